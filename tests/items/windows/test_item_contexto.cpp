// What the item window hands the invoice's item rules while it saves: the batch flag, the lot adding mode,
// the asset control of the category, the intermediary type and the call-backs of the lot total, the unit
// cost and the aggregate asset; and what stays once the save is over.
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/windows/ContextoJanelaItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

using namespace korva;
using namespace korva::items;

namespace {

class ItemContextoWindow : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO, DESCRICAO) "
                            "VALUES (1, '100', 'KG', 'P100', 'Sal grosso 1 kg')"));
        // 2 KG at 100.00, goods 200.00, no taxes: a unit cost of 100.00.
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
        for (const auto &[id, quantidade] : {std::pair{1, 0.5}, {2, 1.25}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                                "VALUES (:K, 1000, 1, :Q)"),
                 {{QStringLiteral("K"), id}, {QStringLiteral("Q"), quantidade}});
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (70, 7, 1, 'Balança rodoviária')"));
    }
};

// Each field of the context follows the window: a change in the window shows in what the rules read.
TEST_F(ItemContextoWindow, TheSaveHandsTheRulesWhatTheWindowHolds)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'A', IMPORTACAO = 1 "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    abreItem([&] {
        entry_invoice::ContextoItemEntrada ctx;
        entry_invoice::LigaContextoJanelaItem(ctx, *janela);
        EXPECT_FALSE(ctx.vImportacaoMultiCTe);
        EXPECT_FALSE(ctx.clickAdiciona);
        EXPECT_EQ(ctx.controlePatrimonial, 1);
        EXPECT_EQ(ctx.vOperacaoControlePatrimonial, QStringLiteral("A"));
        ASSERT_TRUE(ctx.quantidadeLote);
        EXPECT_DOUBLE_EQ(ctx.quantidadeLote(1000).value_or(-1), 1.75) << "0.5 + 1.25 in the stock unit";
        ASSERT_TRUE(ctx.recalculaItem);
        entry_invoice::Registro item;
        ctx.recalculaItem(item);
        EXPECT_DOUBLE_EQ(item.value(QStringLiteral("VALOR_UNITARIO")).toDouble(), 100.0);
        EXPECT_DOUBLE_EQ(item.value(QStringLiteral("TOTAL_PRODUTOS_NOTA")).toDouble(), 200.0);
        ASSERT_TRUE(ctx.bemAgregado);
        const auto bem = ctx.bemAgregado(7);
        ASSERT_TRUE(bem.has_value());
        EXPECT_EQ(bem->first, QStringLiteral("Balança rodoviária"));
        EXPECT_DOUBLE_EQ(bem->second, 70.0);
        EXPECT_FALSE(ctx.bemAgregado(8).has_value());
        ASSERT_TRUE(ctx.itemPedidoEmbarqueL);
        EXPECT_FALSE(ctx.itemPedidoEmbarqueL());

        // What the user changes in the window, and the batch flag of a multi-CT-e import.
        janela->ClickAdiciona = true;
        janela->rgTipoIntermediador->SetItemIndex(2);
        entry_invoice::vImportacaoMultiCTe = true;
        entry_invoice::LigaContextoJanelaItem(ctx, *janela);
        entry_invoice::vImportacaoMultiCTe = false;
        EXPECT_TRUE(ctx.clickAdiciona);
        EXPECT_EQ(ctx.tipoIntermediador, 3);
        EXPECT_TRUE(ctx.vImportacaoMultiCTe);

        // After the save: values cleared, call-backs dropped, a copied CFOP still reaching the window.
        entry_invoice::DesligaContextoJanelaItem(ctx, *janela);
        EXPECT_FALSE(ctx.clickAdiciona);
        EXPECT_EQ(ctx.controlePatrimonial, 0);
        EXPECT_FALSE(ctx.quantidadeLote);
        EXPECT_FALSE(ctx.recalculaItem);
        EXPECT_FALSE(ctx.bemAgregado);
        EXPECT_FALSE(ctx.itemPedidoEmbarqueL);
        ASSERT_TRUE(ctx.verificaCfop);
        ctx.verificaCfop(item);
        EXPECT_TRUE(janela->cfopCopiadoPendente);
        janela->cfopCopiadoPendente = false;
    });
}

// The lot total the window hands the rules refuses the save of a lot item whose lots do not add up to its
// stock quantity, and lets it through once they do.
TEST_F(ItemContextoWindow, TheLotTotalOfTheContextDecidesTheSave)
{
    for (const auto &[segundo, gravou] : {std::pair{1.25, false}, {1.5, true}}) {
        SCOPED_TRACE(segundo);
        exec(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET QUANTIDADE = :Q WHERE ID_LOTE_VALIDADE = 2"), {{QStringLiteral("Q"), segundo}});
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_FRETE = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        abreItem([&] {
            janela->GravaItemNota = [this](dataset::Query &q) {
                entry_invoice::ContextoItemEntrada ctx;
                entry_invoice::LigaRateioJanelaItem(ctx, *janela);
                entry_invoice::LigaContextoJanelaItem(ctx, *janela);
                entry_invoice::GravaItemDoDataSet(*c, q, entry_invoice::LeNotaItens(*c, 100), entry_invoice::LeCategoriaItens(*c, 5), ctx);
            };
            campo("VALOR_FRETE").SetValue(3);
            try {
                janela->GravaItemNota(*janela->Q_Item_Entrada);
            } catch (...) {
            }
        });
        EXPECT_DOUBLE_EQ(armazenado("VALOR_FRETE", 1000).toDouble(), gravou ? 3.0 : 0.0);
        EXPECT_EQ(messages().contains(QStringLiteral("error:Quantidade da Nota divergente da Quantidade do Lote!")), !gravou)
            << messages().join(QLatin1Char('|')).toStdString();
        clearMessages();
    }
}

} // namespace

// The item's numbers read in pt-BR in its edits: money with thousands and two places, quantities with
// three, rates with two; keys as they are.
TEST_F(ItemContextoWindow, TheItemsNumbersShowInPtBr)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 42300, QUANTIDADE_CONVERSAO = 42.3, ALIQUOTA_ISS = 5, VALOR_UNITARIO_ITEM = 1000.125 "
                        "WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        janela->DBEdit1->setFocus();
        const struct
        {
            ui::DBEdit *edit;
            QString esperado;
        } casos[] = {{janela->DBEdit15, QStringLiteral("42.300,00")},
                     {janela->DBEdit13, QStringLiteral("42,300")},
                     {janela->DBEdit_AliqISS, QStringLiteral("5,00")},
                     {janela->DBEdit14, QStringLiteral("1.000,125")}};
        for (const auto &caso : casos)
            EXPECT_EQ(caso.edit->text(), caso.esperado) << caso.edit->objectName().toStdString();
        EXPECT_EQ(campo("SEQUENCIAL_ITEM_ENTRADA").DisplayText(), QStringLiteral("1000"));
    });
}

namespace {

using test::ItemNovoWindow;

int contaLinhasDistribuicaoDaNota(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt();
}

// "Aplicação Direta" on a category that asks for no distribution: unchecked with a distribution row it is
// refused and stays checked; unchecked without rows the tab and the description close; checked they open.
TEST_F(ItemNovoWindow, DirectApplicationOpensAndClosesTheDistribution)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET TIPO_MATERIAL = 'M' WHERE CODIGO_MATERIAL = '100'"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (4101, 'Insumos', 1, 1)"));
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                        "CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR) VALUES (1, 100, '100', 3, 4101, 200)"));
    const auto abaDistribuicao = [this] { return janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSDistribuicao)); };
    abreItem([&] {
        ASSERT_TRUE(janela->cbTipoAplicacao->isChecked());
        EXPECT_TRUE(abaDistribuicao());
        EXPECT_TRUE(janela->DBMemo_Detalhes->isEnabled()) << "a direct application opens the description";
        janela->cbTipoAplicacao->click();
        EXPECT_TRUE(janela->cbTipoAplicacao->isChecked()) << "the row keeps the box checked";
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras "
                                                         "relacionadas !")});
        EXPECT_EQ(contaLinhasDistribuicaoDaNota(*c), 1);
        clearMessages();

        // Without rows: unchecking closes, checking opens again.
        exec(QStringLiteral("DELETE FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"));
        janela->abreDistribuicao();
        janela->cbTipoAplicacao->click();
        EXPECT_FALSE(janela->cbTipoAplicacao->isChecked());
        EXPECT_FALSE(abaDistribuicao());
        EXPECT_FALSE(janela->DBMemo_Detalhes->isEnabled());
        janela->cbTipoAplicacao->click();
        EXPECT_TRUE(abaDistribuicao());
        EXPECT_TRUE(janela->DBMemo_Detalhes->isEnabled());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    });
}

// The material's exit copies its lot control and, for a service, the direct application into a new item.
TEST_F(ItemNovoWindow, TheMaterialsLotsAndApplicationComeWithIt)
{
    const struct
    {
        const char *lote;
        const char *tipo;
        bool abaLote;
        QString aplicacao;
    } casos[] = {{"S", "M", true, QStringLiteral("0")}, {"N", "S", false, QStringLiteral("1")}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = :L, TIPO_MATERIAL = :T WHERE CODIGO_MATERIAL = '100'"),
             {{QStringLiteral("L"), QString::fromLatin1(caso.lote)}, {QStringLiteral("T"), QString::fromLatin1(caso.tipo)}});
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                campo("CODIGO_MATERIAL").SetValue(QStringLiteral("100"));
                janela->DBEdit1Exit();
                EXPECT_EQ(campo("UTILIZA_LOTE_VALIDADE").AsString(), QString::fromLatin1(caso.lote));
                EXPECT_EQ(janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSLoteValidade)), caso.abaLote);
                EXPECT_EQ(campo("APLICACAO_DIRETA").AsString(), caso.aplicacao);
                EXPECT_EQ(janela->cbTipoAplicacao->isEnabled(), caso.aplicacao != QLatin1String("1"));
                descarta();
            },
            &vistas);
        abre(nota(), std::nullopt, false);
        EXPECT_EQ(vistas, 1);
    }
}

} // namespace
