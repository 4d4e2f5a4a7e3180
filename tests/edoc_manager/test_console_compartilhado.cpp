/*
 * Exercises the shared console window and its clock-driven timer against a hand-moved clock and a
 * fresh database. The timer tests use TemporizadorConsole alone; the fixture tests open a
 * ConsoleEdocBase subclass and drive its timers, buttons and log directly. Workstation time passes
 * only when a test advances it, and verifica() then makes a timer compare its interval with that
 * clock at once. Dialogs go to a script, so one that a test did not announce is recorded as a
 * failure. Parameters and invoices are written before the call or timer check that reads them.
 */
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace korva;
using korva::edoc_manager::ConsoleEdocBase;
using korva::edoc_manager::TemporizadorConsole;

namespace {

const QDateTime kInicio(QDate(2026, 12, 17), QTime(8, 0));

// A workstation clock the test moves by hand.
struct RelogioManual
{
    // Declared before escopo because members are initialised in declaration order and destroyed in
    // reverse: the clock function never outlives the value it reads.
    QDateTime agora = kInicio;
    // The lambda holds a pointer to this object and reads agora at each call, so avanca() takes
    // effect at once. The object must stay where it was built while the scope lives.
    core::ScopedClock escopo{[this] { return agora; }};
    void avanca(qint64 ms) { agora = agora.addMSecs(ms); }
};

TEST(TemporizadorConsole, FiresOnceEachIntervalOfTheClockWhileEnabled)
{
    // Built before the timer, whose first interval counts from its construction: the first firing
    // is due exactly 180,000 ms after kInicio.
    RelogioManual relogio;
    TemporizadorConsole t(180000, true, nullptr);
    int disparos = 0;
    QObject::connect(&t, &TemporizadorConsole::disparou, [&] { ++disparos; });

    relogio.avanca(179999);
    t.verifica();
    EXPECT_EQ(disparos, 0);
    relogio.avanca(1);
    t.verifica();
    // A second check at the same instant must add nothing, since firing has already begun a new
    // interval.
    t.verifica();
    EXPECT_EQ(disparos, 1) << "once at 180,000 ms";
    relogio.avanca(180000);
    t.verifica();
    EXPECT_EQ(disparos, 2) << "and again one interval later";

    // A new interval counts from the change; a disabled timer never fires.
    relogio.avanca(100000);
    // The change drops the 100,000 ms already run. If they still counted, the check after 299,999
    // ms more, at 399,999, would fire too early.
    t.setIntervalo(300000);
    relogio.avanca(299999);
    t.verifica();
    EXPECT_EQ(disparos, 2);
    relogio.avanca(1);
    t.verifica();
    EXPECT_EQ(disparos, 3);
    t.setAtivo(false);
    relogio.avanca(10 * 300000);
    t.verifica();
    EXPECT_EQ(disparos, 3);
    EXPECT_FALSE(t.ativo());
}

TEST(TemporizadorConsole, TheEventLoopNoticesAMovedClock)
{
    RelogioManual relogio;
    TemporizadorConsole t(180000, true, nullptr);
    int disparos = 0;
    QObject::connect(&t, &TemporizadorConsole::disparou, [&] { ++disparos; });
    // No verifica() follows this jump, so the firing has to come from the timer's own polling
    // inside the event loop.
    relogio.avanca(180000);
    // Measures real time, which goes on while the manual clock stands still; the loop below needs
    // it to end after 5 seconds if nothing fires.
    QElapsedTimer espera;
    espera.start();
    while (disparos == 0 && espera.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(disparos, 1);
    EXPECT_LT(espera.elapsed(), 3000) << "looked at the clock within a second or so";
}

// The console frame over a database with the module loaded; the emission mode is the test's.
class Console : public ConsoleEdocBase
{
public:
    Console() : ConsoleEdocBase(edoc::ModoGerenciadorEdoc::Servidor, 1) {}
    // Read through the override below. A test may change it while the window is open, and the next
    // timer check works with the new mode.
    int forma = edoc_manager::FormaEmissaoNormal;

protected:
    int codigoFormaEmissaoAtual() const override { return forma; }
};

class ConsoleCompartilhado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the module is loaded and the window opened, so that dialogs raised by
        // those steps are caught as well.
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        banco = test::freshDatabase();
        host = banco.connection.get();
        shell::load();
        DBSync(nullptr, host, nullptr);
        // The same company for which controleEpec() writes its row; invoices of other companies
        // must stay out of the EPEC count.
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        // The window goes first, while the module and the connection still exist. The dialog
        // script goes last, so a message raised during shutdown is still reported.
        janela.reset();
        LibExit();
        shell::unload();
        dialogos.reset();
    }
    // Replaces the company's parameter row, so a test can call it repeatedly. A null QVariant
    // stores NULL, which the interval test relies on.
    void controleEpec(const QVariant &ativa, const QVariant &intervalo)
    {
        host->execute(QStringLiteral("DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO) "
                                     "VALUES (1, 'M', :A, :I)"),
                      {{QStringLiteral("A"), ativa}, {QStringLiteral("I"), intervalo}});
    }
    // The document number is 500 + id, so distinct ids give distinct numbers. An empty key is
    // stored as NULL, not as empty text.
    void nfe(int id, int empresa, const QString &chave, const char *situacao, int forma)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                     "CHAVE_ACESSO, FORMA_EMISSAO) VALUES (:I, :E, :N, '1', :S, :C, :F)"),
                      {{QStringLiteral("I"), id},
                       {QStringLiteral("N"), 500 + id},
                       {QStringLiteral("E"), empresa},
                       {QStringLiteral("S"), QString::fromLatin1(situacao)},
                       {QStringLiteral("C"), chave.isEmpty() ? QVariant() : QVariant(chave)},
                       {QStringLiteral("F"), forma}});
    }
    Console &abre()
    {
        // On a second call the new window is built before the old one is destroyed, and references
        // returned earlier then dangle.
        janela = std::make_unique<Console>();
        return *janela;
    }

    // First of the members, hence destroyed last: host is a borrowed pointer into it and the
    // window works on the same database.
    test::FreshDatabase banco;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
    std::unique_ptr<Console> janela;
};

TEST_F(ConsoleCompartilhado, TheStatusButtonComesBackAfterThreeMinutes)
{
    RelogioManual relogio;
    Console &w = abre();
    EXPECT_TRUE(w.btnAtualizaStatus->isEnabled());
    EXPECT_EQ(w.TimerAtualizaStatus->intervalo(), 180000);

    // The clock has not moved since 08:00:00, so the button is due back at exactly 08:03:00; one
    // millisecond earlier it must still be disabled.
    w.aguardaAtualizaStatus();
    EXPECT_FALSE(w.btnAtualizaStatus->isEnabled());
    relogio.avanca(179999);
    w.TimerAtualizaStatus->verifica();
    EXPECT_FALSE(w.btnAtualizaStatus->isEnabled());
    relogio.avanca(1);
    w.TimerAtualizaStatus->verifica();
    EXPECT_TRUE(w.btnAtualizaStatus->isEnabled());
    EXPECT_FALSE(w.TimerAtualizaStatus->ativo()) << "the timer stops itself";
}

TEST_F(ConsoleCompartilhado, TheEpecCountRefreshesOnItsInterval)
{
    RelogioManual relogio;
    // Positions 21 and 22 of an access key hold the document model. nfe() stores no other model,
    // so the key alone makes invoice 3 an NFC-e.
    const QString chave55 = QStringLiteral("35261211222333000181550010000001231123456780");
    const QString chave55b = QStringLiteral("35261211222333000181550010000001254123456801");
    const QString chave65 = QStringLiteral("35261211222333000181650010000004561223344550");
    controleEpec(1, 5);
    // Invoice 1 meets every condition and each of the other five fails one of them. The expected
    // count of 1 would rise if any of those filters were lost.
    nfe(1, 1, chave55, "P", 4);  // pending in EPEC
    nfe(2, 1, chave55b, "A", 4); // authorised
    nfe(3, 1, chave65, "P", 4);  // an NFC-e
    nfe(4, 2, chave55, "P", 4);  // another company's
    nfe(5, 1, chave55, "P", 1);  // normal emission
    nfe(6, 1, QString(), "P", 4); // no key

    Console &w = abre();
    EXPECT_TRUE(w.pnlAlerta->isHidden());
    EXPECT_FALSE(w.pnlAlerta->isEnabled());
    // Takes the interval from the parameters, 5 * 60,000 = 300,000 ms, and starts the timer. It
    // does not count at once: the panel stays hidden until the first interval ends.
    w.HabilitarControleContingenciaEPEC(true);
    EXPECT_TRUE(w.TimerStandBy->ativo());
    EXPECT_EQ(w.TimerStandBy->intervalo(), 300000) << "5 minutes";

    relogio.avanca(299999);
    w.TimerStandBy->verifica();
    EXPECT_TRUE(w.pnlAlerta->isHidden());
    relogio.avanca(1);
    w.TimerStandBy->verifica();
    EXPECT_FALSE(w.pnlAlerta->isHidden());
    EXPECT_TRUE(w.pnlAlerta->isEnabled());
    EXPECT_EQ(w.lblTextoDocumentosPendentes->text(), QStringLiteral("Documentos em Contingência não Autorizados: 1 (Transmitir)"));

    // In EPEC mode the indicator keeps what it showed, though the pending NF-e went.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 1"));
    w.forma = edoc_manager::FormaEmissaoEpec;
    relogio.avanca(300000);
    // A recount here would find 0 and hide the panel, as the next check does on the same rows in
    // normal mode.
    w.TimerStandBy->verifica();
    EXPECT_FALSE(w.pnlAlerta->isHidden());
    EXPECT_EQ(w.lblTextoDocumentosPendentes->text(), QStringLiteral("Documentos em Contingência não Autorizados: 1 (Transmitir)"));

    // Back in normal mode, none pending: the indicator goes.
    w.forma = edoc_manager::FormaEmissaoNormal;
    relogio.avanca(300000);
    w.TimerStandBy->verifica();
    EXPECT_TRUE(w.pnlAlerta->isHidden());
    EXPECT_FALSE(w.pnlAlerta->isEnabled());

    w.HabilitarControleContingenciaEPEC(false);
    EXPECT_FALSE(w.TimerStandBy->ativo());
}

TEST_F(ConsoleCompartilhado, TheEpecControlNeedsAnInterval)
{
    const struct
    {
        const char *caso;
        QVariant ativa, intervalo;
        // True where the call must show the message and leave with EAbort; otherwise it returns
        // quietly. The timer ends up off either way.
        bool aviso;
    } casos[] = {
        {"active without an interval", 1, 0, true},
        {"active with a null interval", 1, QVariant(), true},
        {"not active", 0, 5, false},
        {"null: not active", QVariant(), 5, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        controleEpec(c.ativa, c.intervalo);
        Console &w = abre();
        // Switched on beforehand so that the last check proves the call turns the timer off, not
        // merely that it was never started.
        w.TimerStandBy->setAtivo(true);
        if (c.aviso) {
            // Queued before the call because the message appears inside it; pending() == 0
            // afterwards shows that it really did.
            dialogos->answer(core::mrOk, edoc_manager::mensagemIntervaloEpecNaoConfigurado());
            EXPECT_THROW(w.HabilitarControleContingenciaEPEC(true), core::EAbort);
        } else {
            EXPECT_NO_THROW(w.HabilitarControleContingenciaEPEC(true));
        }
        EXPECT_FALSE(w.TimerStandBy->ativo());
        EXPECT_EQ(dialogos->pending(), 0);
    }
    // The loop takes its expected text from this same function and could not notice a change in
    // it, so the wording is pinned here.
    EXPECT_EQ(edoc_manager::mensagemIntervaloEpecNaoConfigurado(),
              QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por favor Verique!"));
}

TEST_F(ConsoleCompartilhado, TheLogWritesStepsInBlackAndTheRestInBold)
{
    Console &w = abre();
    w.exibirLog(QStringLiteral("Enviando NFe..."), Qt::black);
    w.exibirLog(QStringLiteral("NFe autorizada"), QColor(Qt::darkGreen));
    w.exibirLog(QString(), Qt::black);
    w.exibirLog(QStringLiteral("Rejeição"), Qt::red);
    QTextDocument *doc = w.RichProgresso->document();
    // Four calls give four blocks: the first line fills the document's initial block and the empty
    // line still gets its own. The loop below relies on this count.
    ASSERT_EQ(doc->blockCount(), 4);
    const struct
    {
        QString texto;
        QColor cor;
        bool negrito;
    } esperado[] = {{QStringLiteral("Enviando NFe..."), Qt::black, false},
                    {QStringLiteral("NFe autorizada"), QColor(Qt::darkGreen), true},
                    {QString(), Qt::black, false},
                    {QStringLiteral("Rejeição"), Qt::red, true}};
    QTextBlock b = doc->firstBlock();
    for (const auto &e : esperado) {
        SCOPED_TRACE(e.texto.toStdString());
        EXPECT_EQ(b.text(), e.texto);
        // An empty block has no fragment, so there is no character format to read from it.
        if (!e.texto.isEmpty()) {
            const QTextCharFormat f = b.begin().fragment().charFormat();
            EXPECT_EQ(f.foreground().color(), e.cor);
            EXPECT_EQ(f.fontWeight() == QFont::Bold, e.negrito);
        }
        b = b.next();
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(ConsoleCompartilhado, InCountry5860EveryLogLineIsAlsoAWarning)
{
    // Clears the table so that the inserted row is the only country the look-up can find; both
    // statements run before the window opens.
    host->execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (5860)"));
    Console &w = abre();
    // Only one answer is queued, for the heading, a carriage return and the log text. A warning
    // for the blank line would have none left.
    dialogos->answer(core::mrOk, QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r"
                                                "Enviando email..."));
    w.exibirLog(QStringLiteral("Enviando email..."), Qt::black);
    w.exibirLog(QStringLiteral("  "), Qt::black);
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_EQ(dialogos->shown().size(), 1u) << "a blank line is no warning";
    EXPECT_EQ(dialogos->shown().front().type, core::mtWarning);
}

} // namespace
