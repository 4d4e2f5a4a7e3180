// The item window as a clerk sees it at 1366 x 768, offscreen: every tax tab and lower tab without a caption
// that is a column name, an overlapping control or a control cut off, look-up buttons beside their edits,
// check boxes with their texts, and the window on the screen.
#include "items/windows/DisposicaoItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/WindowCheck.h"

#include <QCheckBox>
#include <cstdlib>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

class ItemDisposicaoWindow : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        // Every lower tab shown: a category with a distribution, assets and imports, a lot material.
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1, CONTROLE_PATRIMONIAL = 1, "
                            "OPERACAO_CONTROLE_PATRIMONIAL = 'A', IMPORTACAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
        itemNoBanco(1000, 100, 1, 100, 100, 1);
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, "
                            "CODIGO_SITUACAO_TRIBUTARIA = '000' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    }
    // The faults of the window with each page of `abas` in front in turn.
    QStringList faltasPorAba(QTabWidget *abas)
    {
        QStringList faltas;
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            if (auto *rolagem = janela->findChild<QScrollArea *>(QStringLiteral("sbItem")))
                rolagem->ensureWidgetVisible(abas, 0, 0);
            QApplication::processEvents();
            for (const QString &f : test::windowFaults(janela.get()))
                faltas << abas->tabText(i) + QStringLiteral(": ") + f;
            if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOTS"))
                korva::test::keepShot(janela.get(), QStringLiteral("item-%1-%2.png").arg(abas->objectName()).arg(i));
        }
        return faltas;
    }
};

TEST_F(ItemDisposicaoWindow, EveryTabFitsTheScreenUnderItsCaptions)
{
    abreItem([&] {
        // The largest window the screen holds, frame included.
        const QSize moldura = janela->frameGeometry().size() - janela->size();
        janela->resize(test::MaxWindowSize - moldura);
        QApplication::processEvents();
        QStringList faltas = faltasPorAba(janela->PageControl4);
        faltas << faltasPorAba(janela->PageControl1);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(janela->frameGeometry().bottom(), janela->screen()->geometry().bottom()) << "the window opens on the screen";
        EXPECT_GE(janela->frameGeometry().top(), 0);
    });
}

// Captions read as a clerk reads them, the look-up buttons sit beside their edits with the search hint,
// and the check boxes carry texts.
TEST_F(ItemDisposicaoWindow, EditsHaveTheirCaptionsAndTheirButtonsBeside)
{
    abreItem([&] {
        const struct
        {
            QWidget *campo;
            QString legenda;
        } legendas[] = {{janela->DBEdit14, QStringLiteral("Valor Unitário")},
                        {janela->DBEdit15, QStringLiteral("Valor Total")},
                        {janela->DBEdit16, QStringLiteral("Aliquota Redução %")},
                        {janela->DBEdit13, QStringLiteral("Quantidade Compra")},
                        {janela->DBEdit_QtdeCaixa, QStringLiteral("Quantidade Caixas / Peças")},
                        {janela->DBEdit_Rubro, QStringLiteral("Rubro")},
                        {janela->DBEdit_CST, QStringLiteral("Sit. Tributária ICMS")},
                        {janela->DBMemo_Detalhes, QStringLiteral("Detalhes")}};
        for (const auto &l : legendas) {
            auto *rotulo = qobject_cast<QLabel *>(disposicao::rotuloDe(l.campo));
            ASSERT_NE(rotulo, nullptr) << l.campo->objectName().toStdString();
            EXPECT_EQ(rotulo->text(), l.legenda) << l.campo->objectName().toStdString();
        }
        for (QToolButton *b : {janela->b_fornecedor, janela->b_almoxarifado, janela->b_cfop, janela->b_cst, janela->b_cstIpi, janela->b_cstPis})
            EXPECT_EQ(b->toolTip(), QStringLiteral("Pesquisar (F3)")) << b->objectName().toStdString();
        // Each button shares its row with its edit, right of it.
        for (auto [e, b] : {std::pair{static_cast<QWidget *>(janela->DBEdit1), janela->b_fornecedor}, {janela->DBEdit11, janela->b_almoxarifado},
                            {janela->DBEdit18, janela->b_cfop}, {janela->DBEdit_CST, janela->b_cst}}) {
            EXPECT_EQ(b->parentWidget(), e->parentWidget()) << b->objectName().toStdString();
            EXPECT_GE(b->x(), e->x() + e->width()) << b->objectName().toStdString();
        }
        for (QCheckBox *c : janela->findChildren<QCheckBox *>())
            EXPECT_FALSE(c->text().isEmpty()) << c->objectName().toStdString();
    });
}

// The name a code reads sits on the code's row, right of its look-up button, with no caption of its own.
TEST_F(ItemDisposicaoWindow, DescriptionsSitBesideTheirCodes)
{
    abreItem([&] {
        const struct
        {
            QWidget *codigo;
            QToolButton *botao;
            QWidget *descricao;
        } pares[] = {{janela->DBEdit1, janela->b_fornecedor, janela->DBEdit2},
                     {janela->DBEdit11, janela->b_almoxarifado, janela->DBEdit_NomeAlmoxarifado},
                     {janela->DBEdit18, janela->b_cfop, janela->DBEdit_NomeCfop},
                     {janela->DBEdit_ObsCst, janela->b_obsCst, janela->lblDescCstObs}};
        for (const auto &p : pares) {
            SCOPED_TRACE(p.descricao->objectName().toStdString());
            EXPECT_EQ(p.descricao->parentWidget(), p.codigo->parentWidget());
            EXPECT_GE(p.descricao->x(), p.botao->x() + p.botao->width());
            EXPECT_LT(std::abs(p.descricao->geometry().center().y() - p.codigo->geometry().center().y()), 4) << "on the code's row";
            EXPECT_EQ(disposicao::rotuloDe(p.descricao), nullptr);
        }
    });
}

} // namespace
