// The detail window's "Itens" and "Impostos" tabs offscreen, through the module as the user reaches them:
// the item window opened from the items grid, the deletion of the selected items, "Processar" and the
// header discount spread over the items.

#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The module over the invoices of NotaEntradaFixture.h with three materials stocked in warehouse 1 of
// company 1, the nature 1102 and the ICMS CST 000 (taxed); invoice 1001 (key 101) is opened through the
// list's Change.
class DetalheItensTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        const char *sqls[] = {
            "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, '101', 'Sal grosso', 'UN')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (2, '102', 'Embalagem a vácuo', 'UN')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (3, '103', 'Faca de desossa', 'UN')",
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('101', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('102', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('103', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
            "VALUES (1102, '1102', 'Compra para comercialização', 'DE', 'E')",
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
            "VALUES (2102, '2102', 'Compra de outro estado', 'FE', 'E')",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('000', 'Tributada integralmente', 1, 0)",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
    }

    // A stored item of invoice 101: `quantidade` units, goods `mercadoria`, ICMS 12 % on its whole value.
    void itemNoBanco(int chave, const char *material, double quantidade, double mercadoria)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                     "CODIGO_ALMOXARIFADO, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, "
                                     "VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, "
                                     "DESCONTO_NOTA, DESPESAS_ACESSORIAS, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, SITUACAO_TRIBUTARIA_IPI, "
                                     "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS) "
                                     "VALUES (:K, 101, :M, 1, 'UN', :Q, :Q, :U, :V, :V, '1102', '000', 12, :V, :I, 0, 0, '1', '0', '0', '0', '03', '70', '70')"),
                      {{QStringLiteral("K"), chave},
                       {QStringLiteral("M"), QString::fromLatin1(material)},
                       {QStringLiteral("Q"), quantidade},
                       {QStringLiteral("U"), mercadoria / quantidade},
                       {QStringLiteral("V"), mercadoria},
                       {QStringLiteral("I"), std::round(mercadoria * 12) / 100}});
    }
    // Runs `passo` in the detail window of invoice 1001; the window is closed without saving afterwards.
    void abre(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo) { naDetalheDaNota(1001, passo); }
    double valor(const QString &sql) { return host->scalar(sql).toDouble(); }
    double icmsGerado() { return valor(QStringLiteral("SELECT SUM(IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1")); }
    static void poe(dataset::DataSet &d, const char *campo, const QVariant &v) { d.FieldByName(QString::fromLatin1(campo)).SetValue(v); }

};

// An item typed in the item window (10 units of 10.00, ICMS 12 %: 12.00) is stored, shows in the grid with
// the names its codes stand for, and the generated ICMS line holds its 12.00; changed to 18 % (18.00) the
// line is made again with the new value, not added to the old one.
TEST_F(DetalheItensTest, AnItemAddedAndChangedThroughTheItemWindowRegeneratesTheTaxLines)
{
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
                ASSERT_NE(janela, nullptr);
                dataset::DataSet &item = *janela->Q_Item_Entrada;
                EXPECT_EQ(&item, d->Q_Item_Entrada) << "the window edits the grid's record";
                for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                         {"CODIGO_MATERIAL", QStringLiteral("101")}, {"CODIGO_ALMOXARIFADO", 1}, {"UNIDADE_ENTRADA", QStringLiteral("UN")},
                         {"QUANTIDADE_CONVERSAO", 10}, {"QUANTIDADE_UND", 10}, {"VALOR_UNITARIO_ITEM", 10}, {"VALOR_MERCADORIA", 100},
                         {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102")}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")}, {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("03")},
                         {"ICMS", 12}, {"BASE_CALCULO_ICMS", 100}, {"VALOR_ICMS_NFE", 12}})
                    poe(item, campo, v);
                janela->B_Grava->click();
            },
            &vistas);
        d->b_adiciona_item->click();
        EXPECT_EQ(vistas, 1);
        dataset::Query &itens = *d->Q_Item_Entrada;
        ASSERT_EQ(itens.RecordCount(), 1);
        EXPECT_EQ(itens.FieldByName(QStringLiteral("NOME_MATERIAL")).AsString(), QStringLiteral("Sal grosso"));
        EXPECT_EQ(itens.FieldByName(QStringLiteral("ALMOXARIFADO")).AsString(), QStringLiteral("1 - CENTRAL"));
        EXPECT_EQ(itens.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).AsString(), QStringLiteral("Tributada integralmente"));
        EXPECT_EQ(itens.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).AsString(), QStringLiteral("Compra para comercialização"));
        EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 100);
        EXPECT_DOUBLE_EQ(icmsGerado(), 12.00);

        onModal([&](QWidget *modal) {
            auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
            ASSERT_NE(janela, nullptr);
            poe(*janela->Q_Item_Entrada, "ICMS", 18);
            poe(*janela->Q_Item_Entrada, "VALOR_ICMS_NFE", 18);
            janela->B_Grava->click();
        });
        d->b_modifica_item->click();
        EXPECT_DOUBLE_EQ(icmsGerado(), 18.00);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1")), 1);
    });
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")), 1);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char(0x7c)).toStdString();
}

// Two of three items selected in the grid: the question first; Yes deletes those two, No nothing.
TEST_F(DetalheItensTest, DeletingTheSelectedItemsAsksFirst)
{
    const struct
    {
        core::TModalResult resposta;
        QList<int> restantes;
    } casos[] = {{core::mrYes, {3}}, {core::mrNo, {1, 2, 3}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(int(caso.resposta));
        host->execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA"));
        itemNoBanco(1, "101", 10, 100);
        itemNoBanco(2, "102", 10, 100);
        itemNoBanco(3, "103", 10, 100);
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 3);
            auto *modelo = d->grdItens->selectionModel();
            ASSERT_NE(modelo, nullptr);
            for (int linha : {0, 1})
                modelo->select(d->grdItens->model()->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            dialogs->answer(caso.resposta, QStringLiteral("Deseja excluir todos os registros selecionados?"));
            d->b_exclui_item->click();
            EXPECT_EQ(dialogs->pending(), 0);
            EXPECT_EQ(d->Q_Item_Entrada->RecordCount(), caso.restantes.size()) << "the grid shows what is stored";
        });
        QList<int> restantes;
        const db::ResultSet r = host->query(QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA ORDER BY 1"));
        for (int i = 0; i < r.rowCount(); ++i)
            restantes << r.value(i, 0).toInt();
        EXPECT_EQ(restantes, caso.restantes);
    }
}

// "Processar" on an invoice of a supplier of another state (PR, the company in SC): the nature 1102 (inside
// the state) is refused with its message and nothing is generated; with 2102 the ICMS line of the two
// stored items, 12 % of 100.00 and of 50.00: 12.00 + 6.00 = 18.00, shown in the tax grid.
TEST_F(DetalheItensTest, ProcessarChecksTheNatureAndFillsTheTaxGrid)
{
    itemNoBanco(1, "101", 10, 100);
    itemNoBanco(2, "102", 5, 50);
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->Edit1->setText(QStringLiteral("1102"));
        ASSERT_TRUE(d->b_gera_tributacao->isEnabled());
        dialogs->answer(core::mrOk, QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!"));
        d->b_gera_tributacao->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_DOUBLE_EQ(icmsGerado(), 0);

        d->Edit1->setText(QStringLiteral("2102"));
        d->b_gera_tributacao->click();
        dataset::Query &grade = *d->Q_Grid_Tributacao;
        ASSERT_TRUE(grade.Active());
        double icms = 0;
        for (grade.First(); !grade.Eof(); grade.Next())
            if (grade.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).AsInteger() == 1)
                icms += grade.FieldByName(QStringLiteral("IMPOSTO_CREDITADO")).AsFloat();
        EXPECT_DOUBLE_EQ(icms, 18.00);
        EXPECT_EQ(d->lblNatureza->text(), QStringLiteral("Compra de outro estado"));
    });
    EXPECT_DOUBLE_EQ(icmsGerado(), 18.00);
}

// The other-tax line of kind 20 on invoice 1001 of total 1000.00: a base of 1000.004 is the total to the
// cent and is stored; 1000.006 is above it, refused with its warning, and nothing of it is stored.
TEST_F(DetalheItensTest, AnOtherTaxBaseAboveTheInvoiceTotalIsRefusedAndNothingSaved)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000, VALOR_TOTAL = 1000 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    if (host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (1058)"));
    else
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 1058"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA, "
                                 "GERA_TITULO_PAGAR) VALUES (20, 'INSS', 1, 0, 0, 0)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1058, 20)"));
    lista->Q_Nota_Entrada->Close();
    lista->Q_Nota_Entrada->Open();
    const struct
    {
        double base;
        const char *aviso; // "": stored
    } casos[] = {{1000.006, "ATENÇÃO: a base de cálculo informada (1000,006) está maior que o total da nota (1000,00)"}, {1000.004, ""}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.base);
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            int vistas = 0;
            onModal(
                [&](QWidget *modal) {
                    auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo *>(modal);
                    ASSERT_NE(janela, nullptr);
                    poe(*janela->Q_Outra_Tributacao, "CODIGO_TIPO_IMPOSTO", 20);
                    janela->DBEdit1Exit();
                    poe(*janela->Q_Outra_Tributacao, "BASE_CALCULO", caso.base);
                    if (*caso.aviso)
                        dialogs->answer(core::mrOk, QString::fromUtf8(caso.aviso));
                    janela->B_Grava->click();
                    if (*caso.aviso) {
                        EXPECT_EQ(dialogs->pending(), 0);
                        EXPECT_TRUE(janela->isVisible()) << "the refused line stays in the window";
                        janela->Q_Outra_Tributacao->Cancel();
                        janela->Q_Outra_Tributacao->CancelUpdates();
                        janela->done(0);
                    }
                },
                &vistas);
            d->b_adiciona_outra->click();
            EXPECT_EQ(vistas, 1);
        });
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 20")).toInt(),
                  *caso.aviso ? 0 : 1);
    }
}

// The other taxes are listed for the company's country, not the configuration's: a company in Brazil
// (code 55) keeps its ICMS line out of the other-tax grid even where the configuration names another
// country (1058), and the INSS line stays.
TEST_F(DetalheItensTest, OtherTaxesFollowTheCompanysCountry)
{
    if (host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (1058)"));
    else
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 1058"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (7, 55, 'BRASIL')"));
    host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 7 WHERE CODIGO_EMPRESA = 1"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, BASE_CALCULO_CUMULATIVA, "
                                 "GERA_TITULO_PAGAR) VALUES (20, 'INSS', 1, 0, 0, 0)"));
    for (const auto &[linha, tipo] : {std::pair{1, 1}, std::pair{2, 20}})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                                     "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) VALUES (:L, 101, :T, 1, 100, 12, 12, 'M')"),
                      {{QStringLiteral("L"), linha}, {QStringLiteral("T"), tipo}});
    lista->Q_Nota_Entrada->Close();
    lista->Q_Nota_Entrada->Open();
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->abreTributacao();
        dataset::Query &outras = *d->Q_Outra_Tributacao;
        ASSERT_EQ(outras.RecordCount(), 1);
        outras.First();
        EXPECT_EQ(outras.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).AsInteger(), 20);
    });
}

// A discount of 10.00 typed in the header over items of 100.00, 100.01 and 100.00 (products 300.01):
// 10.00 x 100.00 / 300.01 = 3.3332 -> 3.33 for each; the residue of 0.01 goes to the largest item, 100.01,
// which takes 3.34; the shares add up to the discount to the cent.
TEST_F(DetalheItensTest, AHeaderDiscountExitSpreadsOverTheItems)
{
    itemNoBanco(1, "101", 10, 100.00);
    itemNoBanco(2, "102", 10, 100.01);
    itemNoBanco(3, "103", 10, 100.00);
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 300.01, DESCONTOS = 0, DESPESAS_ACESSORIAS = 0 "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    lista->Q_Nota_Entrada->Close();
    lista->Q_Nota_Entrada->Open();
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->DBEdit8->isEnabled());
        d->MainTable->FieldByName(QStringLiteral("DESCONTOS")).SetValue(10.00);
        ASSERT_TRUE(d->DBEdit8->OnExit);
        d->DBEdit8->OnExit(d->DBEdit8);
        dataset::Query &itens = *d->Q_Item_Entrada;
        double soma = 0;
        for (itens.First(); !itens.Eof(); itens.Next())
            soma += itens.FieldByName(QStringLiteral("DESCONTO_NOTA")).AsFloat();
        EXPECT_NEAR(soma, 10.00, 1e-9) << "the grid shows the new shares";
    });
    const double esperado[] = {3.33, 3.34, 3.33};
    for (int chave = 1; chave <= 3; ++chave)
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT DESCONTO_NOTA FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = %1").arg(chave)),
                         esperado[chave - 1])
            << chave;
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(DESCONTO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA")), 10.00);
}

// A discount typed on one item (2.50, the other item carries 1.25) locks the header discount, which takes
// the sum of the items' discounts, 3.75; taken back to 0 on both, the header discount is free again.
TEST_F(DetalheItensTest, AnItemDiscountLocksTheHeaderDiscountAndGivesItTheItemsSum)
{
    itemNoBanco(1, "101", 10, 100.00);
    itemNoBanco(2, "102", 10, 100.00);
    host->execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 1.25 WHERE SEQUENCIAL_ITEM_ENTRADA = 2"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_FALSE(d->DBEdit8->isEnabled()) << "an item carries a discount when the window shows";
        dataset::Query &itens = *d->Q_Item_Entrada;
        for (itens.First(); !itens.Eof(); itens.Next())
            if (itens.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).AsInteger() == 1)
                break;
        onModal([&](QWidget *modal) {
            auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
            ASSERT_NE(janela, nullptr);
            poe(*janela->Q_Item_Entrada, "VALOR_DESCONTO_ITEM", 2.50);
            janela->DBEdit17->OnExit(janela->DBEdit17);
            EXPECT_FALSE(d->DBEdit8->isEnabled());
            EXPECT_DOUBLE_EQ(d->MainTable->FieldByName(QStringLiteral("DESCONTOS")).AsFloat(), 3.75);
            host->execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 2"));
            QFocusEvent entra(QEvent::FocusIn); // the edit is entered again: 2.50 is the value it leaves from
            QCoreApplication::sendEvent(janela->DBEdit17, &entra);
            poe(*janela->Q_Item_Entrada, "VALOR_DESCONTO_ITEM", 0);
            janela->DBEdit17->OnExit(janela->DBEdit17);
            EXPECT_TRUE(d->DBEdit8->isEnabled());
            EXPECT_DOUBLE_EQ(d->MainTable->FieldByName(QStringLiteral("DESCONTOS")).AsFloat(), 0);
            janela->B_Grava->click();
        });
        d->b_modifica_item->click();
    });
}

} // namespace

namespace {

// Item 2 of two stored items changed through "Modifica" to the nature 2102 (its credit base and kind
// registered) and saved: the grid shows it with that nature's name, still on it, and the other item as it
// was read when the window showed (item 1's goods value was changed in the database meanwhile: only the
// saved item is read again, not the list).
TEST_F(DetalheItensTest, AnItemChangedThroughTheItemWindowIsReadAgainAlone)
{
    itemNoBanco(1, "101", 10, 100);
    itemNoBanco(2, "102", 10, 50);
    // The nature's credit base and kind, which an item on it needs.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (2102, 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (2102, 2)"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dataset::Query &itens = *d->Q_Item_Entrada;
        const auto item = [&] { return itens.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).AsInteger(); };
        const auto mercadoria = [&](int chave) {
            const int antes = itens.RecNo();
            double v = -1;
            for (itens.First(); !itens.Eof(); itens.Next())
                if (item() == chave)
                    v = itens.FieldByName(QStringLiteral("VALOR_MERCADORIA")).AsFloat();
            itens.SetRecNo(antes);
            return v;
        };
        ASSERT_TRUE(itens.Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 2));
        host->execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 90 WHERE SEQUENCIAL_ITEM_ENTRADA = 1"));
        onModal([&](QWidget *modal) {
            auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
            ASSERT_NE(janela, nullptr);
            poe(*janela->Q_Item_Entrada, "CODIGO_NATUREZA_OPERACAO", QStringLiteral("2102"));
            janela->B_Grava->click();
        });
        d->b_modifica_item->click();
        ASSERT_EQ(itens.RecordCount(), 2);
        EXPECT_EQ(item(), 2) << "the grid stays on the saved item";
        EXPECT_EQ(itens.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).AsString(), QStringLiteral("Compra de outro estado"));
        EXPECT_DOUBLE_EQ(mercadoria(1), 100) << "the other item is not read again";
        EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 2")), 2102);
    });
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char(0x7c)).toStdString();
}

} // namespace
