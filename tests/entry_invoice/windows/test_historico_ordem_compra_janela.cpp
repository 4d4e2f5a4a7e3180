// The detail window's purchase orders offscreen, on the backend under test: the "Histórico OC" window of
// the current item's material, and the invoice's weights and totals after an order of two items is linked
// (the order dialog generating the items).
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"

#include <QLabel>
#include <QPushButton>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Takes the statement as UTF-8 and runs it as it stands, without parameters, so the values are
// written into the SQL text itself.
void historicoOcExecuta(db::Connection *c, const char *sql)
{
    c->execute(QString::fromUtf8(sql));
}

// Invoice 1001 (key 101) settles order 2026/1, as invoices 1002 (key 102, supplier 702, with warnings) and 1004
// (key 104, cancelled) do. The order bought 10 KG of material "100" at 2.50 (4 received, freight 1.50,
// ICMS-ST 0.70, IPI 0.30, discount 0.25, surcharge 0.10) and material "200". Invoice 1001 carries 2 KG of
// "100" and 1 of "200", invoice 1002 3 KG of "100"; invoice 1004 none.
class HistoricoOcJanela : public test::DetalheNotaFixture
{
protected:
    // Adds to the invoices that the base fixture provides, which is why keys 101, 102 and 104 are
    // used without being inserted here. Each row comes after those it refers to: warehouse and
    // materials, then the order, its links to the invoices, its lines, and last the invoices'
    // items.
    void dados() override
    {
        for (const char *sql : {
                 "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, '100', 'COURO SALGADO', 'KG')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (2, '200', 'SAL GROSSO', 'KG')",
                 "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                 "VALUES (2026, 1, 'OC-1', 1, 701)",
                 "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
                 "VALUES (1, 101, 2026, 1)",
                 "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
                 "VALUES (2, 102, 2026, 1)",
                 "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
                 "VALUES (3, 104, 2026, 1)",
                 "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, "
                 "CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, FRETE, VALOR_ICMS_ST, VALOR_IPI, DESCONTO_VALOR, ACRESCIMO_VALOR, VALOR_TOTAL) "
                 "VALUES (11, 2026, 1, '100', 10, 4, 'KG', 2.5, 1.5, 0.7, 0.3, 0.25, 0.1, 25)",
                 "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, "
                 "VALOR_TOTAL) VALUES (12, 2026, 1, '200', 1, 9, 9)",
                 "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, UNIDADE_ENTRADA, "
                 "VALOR_UNITARIO_ITEM, VALOR_TOTAL, CODIGO_ALMOXARIFADO) VALUES (1, 101, '100', 2, 'KG', 2.5, 5, 1)",
                 "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, UNIDADE_ENTRADA, "
                 "VALOR_UNITARIO_ITEM, VALOR_TOTAL, CODIGO_ALMOXARIFADO) VALUES (2, 101, '200', 1, 'KG', 9, 9, 1)",
                 "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, UNIDADE_ENTRADA, "
                 "VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (3, 102, '100', 3, 'KG', 2.5, 7.5)",
             })
            historicoOcExecuta(host, sql);
    }
};

TEST_F(HistoricoOcJanela, TheItemsMaterialShowsItsOrderLineAndTheInvoicesOfTheOrder)
{
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->Q_Item_Entrada->Locate(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("100")));
        // The button depends on the current item's material, so it is refreshed after Locate has
        // moved to material "100" and before its visibility is checked.
        d->atualizaBotaoHistoricoOC();
        ASSERT_FALSE(d->b_Historico_OC->isHidden()) << "material 100 is in the linked order";
        // Counts the modal windows handled. The checks inside the handler would be skipped without
        // a trace if no window opened, so the count is compared with 1 at the end.
        int vistas = 0;
        test::onModal(
            [&](QWidget *modal) {
                auto *h = qobject_cast<TF_Nota_Entrada_Detalhe_OC_Novo *>(modal);
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->windowTitle(), QStringLiteral("Notas de Entrada vinculadas ao Item da Ordem de Compra"));
                EXPECT_EQ(h->DBText3->text(), QStringLiteral("100 - COURO SALGADO"));
                const struct
                {
                    // Two of these are worked out from the order line rather than stored in it:
                    // the taxes are ICMS-ST 0.70 + IPI 0.30 = 1.00, and the balance is 10 ordered
                    // - 4 received = 6. The texts use the decimal comma, with two places for
                    // values and four for quantities.
                    const char *campo, *texto;
                } rotulos[] = {{"ANO_NUMERO_ORDEM_COMPRA", "2026/1"}, {"VALOR_UNITARIO", "2,50"},        {"VALOR_IMPOSTOS", "1,00"},
                               {"FRETE", "1,50"},                     {"ACRESCIMO_VALOR", "0,10"},       {"DESCONTO_VALOR", "0,25"},
                               {"VALOR_TOTAL", "25,00"},              {"QUANTIDADE", "10,0000 UN"},      {"QUANTIDADE_RECEBIDA", "4,0000 UN"},
                               {"QUANTIDADE_SALDO", "6,0000 UN"}};
                for (const auto &r : rotulos)
                    EXPECT_EQ(h->rotulo(QString::fromLatin1(r.campo))->text(), QString::fromUtf8(r.texto)) << r.campo;
                // Newest number first; the cancelled invoice carries no item of the material.
                dataset::Query &n = *h->Q_Notas;
                QStringList linhas;
                // Each line is number, situation and quantity joined by blanks. Invoice 1004 is
                // listed because it is linked to the order, but its quantity is empty, so its line
                // ends in a blank that the expected text must keep.
                for (n.First(); !n.Eof(); n.Next())
                    linhas << n.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() + QLatin1Char(' ') +
                                  n.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString() + QLatin1Char(' ') +
                                  n.FieldByName(QStringLiteral("QUANTIDADE")).AsString();
                EXPECT_EQ(linhas, (QStringList{QStringLiteral("1004 CANCELADA "), QStringLiteral("1002 ADVERTÊNCIAS 3"), QStringLiteral("1001 ABERTA 2")}));
                // Finds the footer by field name, so the check does not depend on the order of the
                // columns. A missing column gives "?", which matches no expected sum and shows up
                // clearly in the failure message.
                const auto soma = [&](const char *campo) {
                    for (int i = 0; i < h->view_Notas->ColumnCount(); ++i)
                        if (h->view_Notas->Columns(i).FieldName == QLatin1String(campo))
                            return h->view_Notas->FooterText(i);
                    return QStringLiteral("?");
                };
                // 2 KG of invoice 1001 and 3 KG of 1002; the empty quantity of 1004 adds nothing.
                EXPECT_EQ(soma("QUANTIDADE"), QStringLiteral("5,0000"));
                // 5.00 + 7.50. The 9.00 of material "200" on invoice 1001 stays out, as the window
                // is about one material only.
                EXPECT_EQ(soma("VALOR_TOTAL"), QStringLiteral("12,50"));
                // Ends the modal window, which lets the click that opened it return.
                h->B_Sair->click();
            },
            &vistas);
        // Must come after onModal: the click does not return until the window is closed, so the
        // handler has to be in place beforehand.
        d->b_Historico_OC->click();
        EXPECT_EQ(vistas, 1);
    });
}

// Invoice 1001 (key 101, supplier 701), no order linked yet, with the items generated from the orders. Order
// 2026/7 "OC-7" of supplier 701 has two approved lines: 10 KG of material "100" at 2.50 and 4 UN of "200" at
// 10.00, and IPI 3.00. Product "100" weighs by the kilo; product "200" weighs 1.5 net with a 0.2 packing.
class TotaisOrdemCompraJanela : public test::DetalheNotaFixture
{
protected:
    // Nothing has been received of either line, so the whole 10 KG and 4 UN are still open to be
    // generated as items. The order's VALOR_TOTAL of 65 is the sum of its lines, 25 + 40, and
    // leaves out the IPI of 3, which therefore has to be added on the way to the invoice's total.
    // No item is inserted for invoice 1001, so the items counted later can only be generated ones.
    void dados() override
    {
        for (const char *sql : {
                 "INSERT INTO KORVA.CONFIG_KORVA (GERAR_ITEM_ENTRADA) VALUES (1)",
                 "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CONSIDERA_DESC_OC_NE) VALUES (1, 0)",
                 "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, CODIGO_ALMOXARIFADO) "
                 "VALUES (1, '100', 'COURO SALGADO', 'KG', 'M', 1)",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, CODIGO_ALMOXARIFADO) "
                 "VALUES (2, '200', 'SAL GROSSO', 'UN', 'M', 1)",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, PESO_LIQUIDO, APURACAO_QUANTIDADE_EXPEDIDA) VALUES (1, '100', 1, 0)",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, PESO_LIQUIDO, APURACAO_QUANTIDADE_EXPEDIDA, QUANTIDADE_EMBALAGEM, "
                 "EMBALAGEM_INDIVIDUAL) VALUES (2, '200', 1.5, 0, 1, 0.2)",
                 "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                 "ENVIADA, APROVADO, VALOR_TOTAL, VALOR_DESCONTOS, IPI, VALOR_ACRESCIMOS) VALUES (2026, 7, 'OC-7', 1, 701, '2026-03-01', 1, 'S', 65, 0, 3, 0)",
                 "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, QUANTIDADE, "
                 "QUANTIDADE_RECEBIDA, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL) VALUES (71, 2026, 7, '100', 1, 10, 0, 'KG', 2.5, 25)",
                 "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, QUANTIDADE, "
                 "QUANTIDADE_RECEBIDA, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL) VALUES (72, 2026, 7, '200', 1, 4, 0, 'UN', 10, 40)",
             })
            historicoOcExecuta(host, sql);
    }
};

// Links the order through its dialog, as a user would, then reads the invoice back from the
// database after the detail window is done. The figures checked are thus the stored ones, not what
// the window's controls happen to show.
TEST_F(TotaisOrdemCompraJanela, LinkingAnOrderOfTwoItemsSetsTheWeightsAndTotals)
{
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_add_ordem->isEnabled());
        int vistas = 0;
        test::onModal(
            [&](QWidget *modal) {
                auto *o = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(modal);
                ASSERT_NE(o, nullptr);
                // Selecting everything first makes the insert replace any text already in the edit
                // instead of adding to it.
                o->DBEdit1->selectAll();
                o->DBEdit1->insert(QStringLiteral("OC-7"));
                // Typing by code moves no focus, so the two steps of leaving the edit are made by
                // hand and in this order: the text goes to the bound field, then the exit handler
                // looks the order up by it.
                o->DBEdit1->UpdateRecord();
                o->DBEdit1Exit();
                // Accepts the order and closes the dialog, after which the click on b_add_ordem
                // returns.
                o->B_Grava->click();
            },
            &vistas);
        d->b_add_ordem->click();
        EXPECT_EQ(vistas, 1);
        // One item for each line of the order.
        EXPECT_EQ(d->Q_Item_Entrada->RecordCount(), 2) << "the generated items are in the grid";
    });
    // Products 25.00 + 40.00; total = products 65.00 + IPI 3.00. Net weight 10 (by the kilo) + 4 x 1.5;
    // gross adds the 0.2 packing of the second item.
    const db::ResultSet r = host->query(QStringLiteral("SELECT TOTAL_PRODUTOS, VALOR_IPI, VALOR_TOTAL, PESO_LIQUIDO, PESO_BRUTO FROM KORVA_MAT.NOTA_ENTRADA "
                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    // An ASSERT, since the checks below read row 0 and would mean nothing without it.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 65);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), 68);
    EXPECT_DOUBLE_EQ(r.value(0, 3).toDouble(), 16);
    // The packing counts once for the item, not once per unit: 16 + 0.2 = 16.2, where 4 x 0.2
    // would give 16.8. A tolerance is used because 0.2 has no exact binary form, while the whole
    // numbers above do.
    EXPECT_NEAR(r.value(0, 4).toDouble(), 16.2, 1e-9);
    // Exactly one row: the link was stored, and saving did not store it twice.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 101 "
                                          "AND ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 7"))
                  .toInt(),
              1);
}

} // namespace
