// The list and detail windows as a clerk's screen shows them: 1366 x 768, offscreen, each tab in turn, with
// no layout fault (captions, overlapping or cut controls, the window's size).
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "platform/ui/DataControls.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The invoices of NotaEntradaFixture.h; category 1 shows every tab that a category may show.
class JanelasNotaEntradaTest : public DetalheNotaFixture
{
protected:
    void dados() override
    {
        host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1, CONTA_DEBITO = 1, INFORMAR_EQUIPAMENTO_ITEM = 1, "
                                     "UTILIZA_INVOICE = 1, RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    }
    // The faults of `janela` on every visible tab of `abas`, its picture saved under the system's temporary
    // folder (for a look at the layout) as `nome` and the tab's number.
    QStringList faltas(QWidget *janela, QTabWidget *abas, const QString &nome)
    {
        QStringList todas;
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            QApplication::processEvents();
            for (const QString &f : windowFaults(janela))
                todas << abas->tabText(i) + QStringLiteral(": ") + f;
            janela->grab().save(QDir::temp().filePath(QStringLiteral("%1-%2.png").arg(nome).arg(i)));
        }
        return todas;
    }
};

TEST_F(JanelasNotaEntradaTest, TheListWindowFitsTheScreenOnEveryTab)
{
    lista->show();
    // The window with its frame as large as the screen.
    lista->resize(MaxWindowSize - (lista->frameGeometry().size() - lista->size()));
    const QStringList f = faltas(lista, lista->pgPrincipal, QStringLiteral("janela-lista-notas"));
    EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();
}

TEST_F(JanelasNotaEntradaTest, TheDetailWindowFitsTheScreenOnEveryTab)
{
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->resize(MaxWindowSize - (d->frameGeometry().size() - d->size()));
        QApplication::processEvents();
        QStringList f = faltas(d, d->PageControl1, QStringLiteral("janela-detalhe-nota"));
        f << faltas(d, d->PageControl2, QStringLiteral("janela-detalhe-nota-inferior"));
        EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();
    });
}

} // namespace
