// The trip-monitoring window: driven by a manager without being shown, and shown to a clerk who sends a
// Trafegus trip and cancels it, and a Ravex invoiced trip and cancels it.

#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "tests/integrations/core/ApisulFixture.h"
#include "tests/integrations/core/MonitoramentoFixture.h"
#include "standins/monitoramento/RavexStandin.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

using namespace korva;
using integrations::TF_IntegracaoMonitoramentoViagens;

namespace {

// Gives each test its own window on top of the data MonitoramentoTest sets up. The Trafegus and
// Ravex tests share it; what differs is the layout stored in the database.
class JanelaMonitoramento : public test::MonitoramentoTest
{
protected:
    // Hands back a window that is owned by the caller, not shown and not yet loaded. The caller
    // then either calls FormShow itself or shows the window.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> cria()
    {
        auto w = std::make_unique<TF_IntegracaoMonitoramentoViagens>();
        w->monitoramento().setCodigoAppTrafegus(QString::fromLatin1(standins::TrafegusStandin::CodigoApp));
        // Company and trip number are set before the form loads, because they choose what it
        // displays: 10 here is the "10" later read from lblRomaneio.
        w->vCodigoEmpresa = 1;
        w->vSequencialRomaneio = 10;
        return w;
    }
};

} // namespace

TEST_F(JanelaMonitoramento, GerenciadorUsaSemMostrar)
{
    auto w = cria();
    // No show() happens here, so the loading step is called by hand, and it has to precede the
    // send.
    w->FormShow();
    // Calling the handler directly bypasses the button, so this test does not cover the signal
    // connection; the clerk tests do, through click().
    w->btn_EnviaClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->vViagemFaturada());
    EXPECT_EQ(w->memoRetorno->toPlainText(), w->monitoramento().textoLog());
    EXPECT_TRUE(w->memoRetorno->toPlainText().endsWith(QStringLiteral("Viagem Efetivada com sucesso!")));
    EXPECT_EQ(estadoRomaneio(), 2);
}

TEST_F(JanelaMonitoramento, BalconistaEnviaECancela)
{
    auto w = cria();
    w->show();
    // Lets the pending show events run before the labels are read.
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Integração Monioramento de Viagem - Trafegus"));
    EXPECT_EQ(w->lblRomaneio->text(), QStringLiteral("10"));
    EXPECT_EQ(w->lblPlaca->text(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(w->lblIdMotorista->text(), QStringLiteral("501"));
    EXPECT_EQ(w->lblNomeMotorista->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(test::windowFaults(w.get()), QStringList());

    w->btn_Envia->click();
    EXPECT_TRUE(w->vViagemFaturada());
    // Steps in black and regular, success in green and bold.
    const QTextDocument *doc = w->memoRetorno->document();
    // Blocks count from zero, so 1 is the second line of the log. The format checks look at the
    // first fragment of the line only.
    const QTextBlock passo = doc->findBlockByNumber(1);
    EXPECT_EQ(passo.text(), QStringLiteral("Buscando veículo"));
    EXPECT_EQ(passo.begin().fragment().charFormat().foreground().color(), QColor(Qt::black));
    EXPECT_NE(passo.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // The final message must be the last block: a trailing line break in the log would leave an
    // empty block here and fail the check.
    const QTextBlock sucesso = doc->lastBlock();
    EXPECT_EQ(sucesso.text(), QStringLiteral("Viagem Efetivada com sucesso!"));
    EXPECT_EQ(sucesso.begin().fragment().charFormat().foreground().color(), integrations::MonitoramentoViagens::corSucesso());
    EXPECT_EQ(sucesso.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(w->btn_Envia->isEnabled());

    w->resize(test::MaxWindowSize);
    QApplication::processEvents();
    w->grab().save(QDir::tempPath() + QStringLiteral("/h5-monitoramento-viagens.png"));

    // click() returns only after the cancellation has run, so whatever confirma() prepares must be
    // in place first.
    confirma();
    w->btnCancela->click();
    // doc was fetched before the cancellation, so the memo has to keep the same document and
    // append to it.
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("Viagem Cancelada com sucesso!"));
    EXPECT_EQ(estadoRomaneio(), 3);
}

namespace {

// Adds nothing to ApisulTest except a suite name of its own for the window test.
class JanelaApisul : public test::ApisulTest
{
};

} // namespace

// Layout "A": the clerk's three operations run the hidden cargo risk-management buttons' exchanges.
TEST_F(JanelaApisul, BalconistaEnviaConsultaECancelaASmp)
{
    auto w = std::make_unique<TF_IntegracaoMonitoramentoViagens>();
    w->monitoramento().setEnderecoApisul(apisul.url());
    w->monitoramento().setTempoLimiteMs(5000);
    w->vCodigoEmpresa = 1;
    w->vSequencialRomaneio = 10;
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Integração Monioramento de Viagem - ApisulLog"));
    for (QPushButton *oculto : {w->btnApisulEnvia, w->btnApisulCancela, w->btnApisulBusca}) {
        ASSERT_NE(oculto, nullptr);
        // A child of an unshown window is never visible, so this check means something only after
        // show().
        EXPECT_FALSE(oculto->isVisible()) << oculto->objectName().toStdString();
    }
    EXPECT_EQ(w->btnApisulEnvia->text(), QStringLiteral("Envia Apisul"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("btnApisulBusca")), w->btnApisulBusca);
    EXPECT_EQ(test::windowFaults(w.get()), QStringList());

    w->btn_Envia->click();
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
    const QTextBlock inserido = w->memoRetorno->document()->lastBlock();
    EXPECT_EQ(inserido.text(), QStringLiteral("SMP Inserido"));
    EXPECT_EQ(inserido.begin().fragment().charFormat().foreground().color(), integrations::MonitoramentoViagens::corSucesso());
    EXPECT_EQ(inserido.begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // The status is set under 5001 and 2026, the same pair the send stored in "7|5001/2026", and
    // before the query that must bring it back.
    apisul.setStatus(5001, 2026, QStringLiteral("Em viagem"));
    w->btnCorrige->click();
    EXPECT_EQ(w->memoRetorno->document()->lastBlock().text(), QStringLiteral("Em viagem"));
    // The hidden button runs the same query.
    w->btnApisulBusca->click();
    // One call for the send, one for btnCorrige and one for the hidden button make 3. click()
    // works on a hidden button as long as it is enabled.
    EXPECT_EQ(apisul.calls().size(), 3);

    confirma();
    w->btnCancela->click();
    EXPECT_EQ(w->memoRetorno->document()->lastBlock().text(), QStringLiteral("Cancelamento SMP Concluído"));
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("0|"));
    EXPECT_EQ(w->memoRetorno->toPlainText(), w->monitoramento().textoLog());
    EXPECT_TRUE(w->btn_Envia->isEnabled());
}

TEST_F(JanelaMonitoramento, BalconistaEnviaECancelaViagemFaturadaRavex)
{
    // Declared before the window, so it is destroyed after it and outlives any use the window
    // makes of it.
    standins::RavexStandin ravex;
    ASSERT_TRUE(ravex.listen());
    // The 9 registered here must match the ID_API_RAVEX written to the parameters below.
    ravex.registra(conn(), 9);
    // Runs before the window is shown, since the layout decides which provider the title names and
    // the buttons use.
    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 9"));
    exec(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', SERIE = '1'"));
    auto w = cria();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Integração Monioramento de Viagem - Ravex"));

    w->btn_Envia->click();
    EXPECT_TRUE(w->vViagemFaturada()) << w->memoRetorno->toPlainText().toStdString();
    const QTextDocument *doc = w->memoRetorno->document();
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("Notas Fiscal Concluída"));
    EXPECT_EQ(doc->lastBlock().begin().fragment().charFormat().foreground().color(), integrations::MonitoramentoViagens::corSucesso());
    EXPECT_EQ(ravex.viagens().size(), 1);
    EXPECT_EQ(ravex.idsEntregas().size(), 2);
    EXPECT_EQ(ravex.idsNotas().size(), 2);

    confirma();
    w->btnCancela->click();
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("Viagem Faturada cancelada com sucesso"));
    EXPECT_EQ(ravex.viagens().begin()->estado, QStringLiteral("CANCELADA"));
    EXPECT_TRUE(coluna(QStringLiteral("SELECT ID_VIAGEM_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10")).isEmpty());
}
