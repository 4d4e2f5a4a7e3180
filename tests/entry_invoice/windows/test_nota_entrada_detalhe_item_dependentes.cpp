// The detail window's items with what they carry (assets, CIAP instalments, lots) and its ICMS/IPI lines
// typed by hand, offscreen through the module: the item window's save checks and writes the dependants
// with the item, the grid's deletion takes them away, and "Modifica" changes a hand-typed tax line.

#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// Invoice 1001 (key 101) of NotaEntradaFixture.h, its category keeping assets (operation "A"), with the
// material 101 stocked in warehouse 1 and the ICMS CST 000; opened through the list's Change.
class DetalheDependentesTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        for (const char *sql : {
                 "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, '101', 'Serra de carcaça', 'UN')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (2, '102', 'Balança', 'UN')",
                 "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
                 "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('101', 1, 0, '1')",
                 "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('102', 1, 0, '1')",
                 "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                 "VALUES (1102, '1102', 'Compra para comercialização', 'DE', 'E')",
                 "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                 "VALUES ('000', 'Tributada integralmente', 1, 0)",
                 "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'A'",
             })
            host->execute(QString::fromUtf8(sql));
    }

    // A stored item of invoice 101: two units of 50.00, ICMS 12 % (12.00).
    void itemNoBanco(int chave, const char *material)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                     "CODIGO_ALMOXARIFADO, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, "
                                     "VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, "
                                     "DESCONTO_NOTA, DESPESAS_ACESSORIAS, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, SITUACAO_TRIBUTARIA_IPI, "
                                     "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS) "
                                     "VALUES (:K, 101, :M, 1, 'UN', 2, 2, 50, 100, 100, '1102', '000', 12, 100, 12, 0, 0, '1', '0', '0', '0', '03', '70', '70')"),
                      {{QStringLiteral("K"), chave}, {QStringLiteral("M"), QString::fromLatin1(material)}});
    }
    void parcelaCiap(int id, int item, int numero, double valor)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA, VALOR) "
                                     "VALUES (:I, :S, :N, :V)"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("S"), item}, {QStringLiteral("N"), numero}, {QStringLiteral("V"), valor}});
    }
    int conta(const char *tabela, int item)
    {
        return host->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_ITEM_ENTRADA = :S").arg(QLatin1String(tabela)),
                            {{QStringLiteral("S"), item}})
            .toInt();
    }
    double valor(const QString &sql) { return host->scalar(sql).toDouble(); }
    // Runs `passo` in the detail window of invoice 1001, closed without saving afterwards.
    void abre(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        for (q.First(); !q.Eof() && !achou; q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001)
                achou = true;
        for (q.First(); !q.Eof() && q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() != 1001; q.Next()) {
        }
        ASSERT_TRUE(achou);
        int vistas = 0;
        onModal(
            [&](QWidget *) {
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }
    static void poe(dataset::DataSet &d, const char *campo, const QVariant &v) { d.FieldByName(QString::fromLatin1(campo)).SetValue(v); }

};

// Item 1 (two units) changed in the item window to ICMS 18 % with a CIAP credit of 20.00 in two
// instalments. Stored instalments of 10.00 + 15.00 = 25.00 do not match: the save is refused with the
// message and nothing of it is written (the item keeps 12 %, no asset, no tax line). Instalments of
// 10.00 + 10.00 match: the item is stored with 18 % and the ICMS line 18.00.
TEST_F(DetalheDependentesTest, AnItemWhoseCiapInstalmentsDoNotMatchIsRefusedWithNothingWritten)
{
    const struct
    {
        double segundaParcela;
        const char *mensagem; // "": saved
    } casos[] = {{15, "A Soma das parcelas do CIAP (R$ 25,00) não confere com o valor do Crédito (R$ 20,00). \r\n"
                      "Por favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"},
                 {10, ""}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.segundaParcela);
        for (const char *t : {"KORVA_MAT.ITEM_ENTRADA_BEM_CIAP", "KORVA_FIS.BEM", "KORVA_MAT.ITEM_ENTRADA_BEM", "KORVA_MAT.TRIBUTACAO_ENTRADA",
                              "KORVA_MAT.ITEM_ENTRADA"})
            host->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        itemNoBanco(1, "101");
        parcelaCiap(1, 1, 1, 10);
        parcelaCiap(2, 1, 2, caso.segundaParcela);
        const bool recusa = *caso.mensagem != 0;
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            int vistas = 0;
            onModal(
                [&](QWidget *modal) {
                    auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
                    ASSERT_NE(janela, nullptr);
                    dataset::DataSet &item = *janela->Q_Item_Entrada;
                    for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                             {"ICMS", 18}, {"VALOR_ICMS_NFE", 18}, {"GERAR_CIAP_BEM", 1}, {"VALOR_BASE_CIAP_BEM", 20},
                             {"NUMERO_PARCELA_CIAP_BEM", 2}, {"DESCRICAO_BEM", QStringLiteral("SERRA")}})
                        poe(item, campo, v);
                    if (recusa)
                        dialogs->answer(core::mrOk, QString::fromUtf8(caso.mensagem));
                    janela->B_Grava->click();
                    if (recusa) {
                        EXPECT_EQ(dialogs->pending(), 0);
                        EXPECT_TRUE(janela->isVisible()) << "the refused item stays in the window";
                        EXPECT_EQ(item.State(), dataset::dsEdit) << "with what was typed";
                        item.Cancel();
                        janela->done(0);
                    }
                },
                &vistas);
            d->b_modifica_item->click();
            EXPECT_EQ(vistas, 1);
        });
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT ICMS FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 1")), recusa ? 12 : 18);
        // A refused save writes no asset. (An item that was stored without assets and is changed to carry them
        // gets them from the asset generation of a new item only; that case is not settled here.)
        if (recusa) {
            EXPECT_EQ(conta("KORVA_FIS.BEM", 1), 0);
        }
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT COALESCE(SUM(IMPOSTO_CREDITADO), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1")),
                         recusa ? 0 : 18.00);
        EXPECT_EQ(conta("KORVA_MAT.ITEM_ENTRADA_BEM_CIAP", 1), 2) << "the instalments are the user's, kept either way";
    }
}

// Items 1 and 2 each with two assets, their serial-and-plate rows, two CIAP instalments and a lot; item 1
// selected and deleted from the grid: none of its rows is left, item 2 keeps all of its own.
TEST_F(DetalheDependentesTest, DeletingAnItemFromTheGridTakesItsAssetsInstalmentsAndLots)
{
    for (int item : {1, 2}) {
        itemNoBanco(item, item == 1 ? "101" : "102");
        for (int n = 1; n <= 2; ++n) {
            const int id = item * 10 + n;
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA) VALUES (:I, :I, 1, :S)"),
                          {{QStringLiteral("I"), id}, {QStringLiteral("S"), item}});
            host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM) VALUES (:I, :S, :I)"),
                          {{QStringLiteral("I"), id}, {QStringLiteral("S"), item}});
            parcelaCiap(id, item, n, 10);
        }
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) VALUES (:S, :S, 2)"),
                      {{QStringLiteral("S"), item}});
    }
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 2);
        d->grdItens->selectionModel()->select(d->grdItens->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir todos os registros selecionados?"));
        d->b_exclui_item->click();
        EXPECT_EQ(dialogs->pending(), 0);
    });
    const char *tabelas[] = {"KORVA_MAT.ITEM_ENTRADA", "KORVA_FIS.BEM", "KORVA_MAT.ITEM_ENTRADA_BEM", "KORVA_MAT.ITEM_ENTRADA_BEM_CIAP",
                             "KORVA_MAT.LOTE_VALIDADE"};
    const int restantes2[] = {1, 2, 2, 2, 1};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(conta(tabelas[t], 1), 0) << tabelas[t];
        EXPECT_EQ(conta(tabelas[t], 2), restantes2[t]) << tabelas[t];
    }
}

// A hand-typed ICMS line (ORIGEM "M", exempt, base 50.00) is changed in the tax-line dialog through
// "Modifica": the remark typed is stored on the same line, no line is added. A generated line ("A") cannot
// be changed there.
TEST_F(DetalheDependentesTest, ModificaChangesAHandTypedIcmsLineOnly)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                                 "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) "
                                 "VALUES (1, 101, 1, 2, '1102', 50, 0, 0, 'M')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                                 "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) "
                                 "VALUES (2, 101, 1, 1, '1102', 100, 12, 12, 'A')"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->Edit1->setText(QStringLiteral("1102"));
        d->abreTributacao();
        dataset::Query &grade = *d->Q_Grid_Tributacao;
        ASSERT_TRUE(grade.Locate(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 2));
        EXPECT_FALSE(d->b_modifica_tributacao_icms->isEnabled()) << "a generated line";
        ASSERT_TRUE(grade.Locate(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 1));
        ASSERT_TRUE(d->b_modifica_tributacao_icms->isEnabled());
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Tributacao_Novo *>(modal);
                ASSERT_NE(janela, nullptr);
                dataset::Query &linha = *janela->Q_Grid_Tributacao;
                EXPECT_EQ(linha.State(), dataset::dsEdit);
                EXPECT_DOUBLE_EQ(linha.FieldByName(QStringLiteral("BASE_CALCULO")).AsFloat(), 50);
                poe(linha, "OBSERVACOES", QStringLiteral("Isenção conforme convênio"));
                janela->B_Grava->click();
            },
            &vistas);
        d->b_modifica_tributacao_icms->click();
        EXPECT_EQ(vistas, 1);
    });
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 1")).toString(),
              QStringLiteral("Isenção conforme convênio"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT BASE_CALCULO FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 1")), 50);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA")), 2);
}

// The ICMS/IPI buttons refuse what they cannot do: adding without a nature says so; removing with no line says there is none, under the warning caption, and deletes nothing.
TEST_F(DetalheDependentesTest, TaxLineButtonsWithoutANatureOrWithoutALine)
{
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetImpostos);
        d->Edit1->clear();
        d->abreTributacao();
        ASSERT_TRUE(d->Q_Grid_Tributacao->IsEmpty());
        ASSERT_TRUE(d->b_adiciona_tributacao->isEnabled());
        dialogs->answer(core::mrOk, QStringLiteral("Informe a Natureza de Operação!"));
        d->b_adiciona_tributacao->click();
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown().back().type, core::mtError);

        ASSERT_TRUE(d->b_exclui_tributacao->isEnabled());
        dialogs->answer(core::IDOK, QStringLiteral("Não existe Tributação gerada para ser removida!"));
        d->b_exclui_tributacao->click();
        ASSERT_EQ(dialogs->shown().size(), 2u);
        EXPECT_EQ(dialogs->shown().back().caption, QStringLiteral(".:: Advertência ::."));
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA")), 0);
}

} // namespace
