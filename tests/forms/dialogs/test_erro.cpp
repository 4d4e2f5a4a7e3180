/*
 * Throws exceptions from a button's click handler and checks which window the module's handling
 * opens and what that window shows, copies, prints or deletes. Each test registers its modal
 * action first and only then calls clickThrowing, because the window opens and closes inside that
 * call; the action copies what it reads into locals that are checked afterwards. Accounting errors
 * have two outcomes, decided by the rows that registraInconsistencia wrote on the fixture's host
 * connection: the inconsistency list if there are some, the ordinary error window if there are
 * none.
 */
#include "tests/forms/dialogs/DialogsFixture.h"

#include "forms/dialogs/U_Erro.h"
#include "forms/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/reports/Report.h"
#include "tests/support/ReportTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>

using namespace korva::forms;
using namespace korva::globals;
using namespace korva::shell;

namespace korva::test {
namespace {

class ErroTest : public DialogsFixture
{
protected:
    // A button of a window whose click handler throws, as the module's windows run their handlers.
    void clickThrowing(std::function<void()> raise)
    {
        QPushButton button;
        // Guarded catches what raise throws; Qt does not support an exception leaving a slot.
        // click() emits synchronously, so the handler has run by the time it returns.
        QObject::connect(&button, &QPushButton::clicked, [raise] { korva::core::Guarded(raise); });
        button.click();
        // Delivers events the handling left queued, before the test starts asserting.
        QApplication::processEvents();
    }
    // Writes one row through the package on the host connection, so it belongs to the session
    // whose errors are being handled. Only key and description vary; the fixed values print as "1
    // 05/03/2026 K1 NFE 123" in the report test.
    void registraInconsistencia(const QString &chave, const QString &descricao)
    {
        db::Params p;
        p.set(QStringLiteral("E"), 1.0, db::ParamType::Float);
        p.set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)), db::ParamType::DateTime);
        p.set(QStringLiteral("C"), chave, db::ParamType::String);
        p.set(QStringLiteral("ES"), QStringLiteral("NFE"), db::ParamType::String);
        p.set(QStringLiteral("DO"), QStringLiteral("123"), db::ParamType::String);
        p.set(QStringLiteral("DE"), descricao, db::ParamType::String);
        host->execute(QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(:E, :D, :C, :ES, :DO, :DE); END;"), p);
    }
    int inconsistencias()
    {
        // Counts the rows of all sessions, so a row planted for another session is included.
        return host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt();
    }
    // Reads the error window and closes it with OK.
    void readErrorWindow(QString *memo, QString *clipboard)
    {
        onModal([memo, clipboard](QWidget *w) {
            ASSERT_EQ(w, F_Erro);
            *memo = F_Erro->Memo1->toPlainText();
            // The copy has to be triggered before OK closes the window, and the clipboard read
            // right after it.
            F_Erro->Copiarinformaestcnicas1->trigger();
            *clipboard = QApplication::clipboard()->text();
            F_Erro->SpeedButton1->click();
        });
    }
};

TEST_F(ErroTest, HandlerExceptionShowsTranslatedTextAndCopiesBothTexts)
{
    // The translation drops the "ORA-20001: " prefix and the whole ORA-06512 line, leaving "Nota
    // já fechada"; the technical part of the clipboard keeps both lines unchanged.
    const QString raw = QStringLiteral("ORA-20001: Nota já fechada\nORA-06512: em line 12");
    QString memo, clipboard;
    readErrorWindow(&memo, &clipboard);
    clickThrowing([raw] { throw korva::core::Exception(raw); });
    EXPECT_EQ(modalsSeen, 1);
    EXPECT_EQ(memo, QStringLiteral("Nota já fechada"));
    EXPECT_EQ(clipboard, QStringLiteral("****** Mensagem Exibida ******\nNota já fechada\n\n****** Mensagem Técnica ******\n") + raw +
                             QStringLiteral("\n"));
    // F_Erro outlives its closing, unlike the inconsistency window, so it can still be read here.
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
}

TEST_F(ErroTest, SilentAbortShowsNothing)
{
    // Expected never to run; if a window did open, this would close it and modalsSeen would record
    // it.
    onModal([](QWidget *w) { w->close(); });
    clickThrowing([] { korva::core::Abort(); });
    // Several rounds of events give a window opened from a queued event time to appear, so that
    // the zero below means something.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(modalsSeen, 0);
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(ErroTest, FailingTranslationShowsTheRawMessage)
{
    // Without any DUAL the translation's query fails.
    host->execute(QStringLiteral("DROP TABLE DUAL"));
    // The KORVA schema has a DUAL of its own, which must go too or the query might still find one.
    host->execute(QStringLiteral("DROP TABLE KORVA.DUAL"));
    QString memo, clipboard;
    readErrorWindow(&memo, &clipboard);
    clickThrowing([] { throw korva::core::Exception(QStringLiteral("ORA-20002: Falha qualquer")); });
    // The prefix stays, which shows that the text was not translated.
    EXPECT_EQ(memo, QStringLiteral("ORA-20002: Falha qualquer"));
}

TEST_F(ErroTest, AccountingErrorListsThisSessionsInconsistenciesAndClearsThem)
{
    // Another session's row is not this handling's to show or to delete.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA, SESSAO, CHAVE) VALUES (9999, 'outra', 'X')"));
    registraInconsistencia(QStringLiteral("K2"), QStringLiteral("Conta contábil não informada"));
    registraInconsistencia(QStringLiteral("K1"), QStringLiteral("Centro de custo inválido"));
    // Starts at a value no record count can have, so an action that never ran cannot pass for a
    // result.
    int rows = -1;
    QStringList chaves;
    onModal([&](QWidget *w) {
        ASSERT_EQ(w, F_ProcessarContabilizacaoInconsistencia);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        dataset::Query *q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        rows = q->RecordCount();
        for (q->First(); !q->Eof(); q->Next())
            chaves << q->FieldByName(QStringLiteral("CHAVE")).AsString();
        F_ProcessarContabilizacaoInconsistencia->B_Sair->click();
    });
    // The CTB_ONLINE text together with registered rows leads to the list; without rows the same
    // kind of error shows the ordinary window.
    clickThrowing([] { throw korva::core::Exception(QStringLiteral("ORA-20500: CTB_ONLINE: lançamento recusado")); });
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(chaves.size(), 2);
    // The global pointer is null again once the window has closed, so the action must copy
    // whatever the test needs.
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // Three rows existed and this session's two were deleted, leaving the one of 'outra'.
    EXPECT_EQ(inconsistencias(), 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT SESSAO FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")).toString(), QStringLiteral("outra"));
}

// "&Imprime" of the inconsistency window prints its report: read back from the PDF the print dialog chose,
// the title, the company and period lines (the server's day twice), the column titles, each row (the
// description in full, over as many lines as it needs) and the footer.
TEST_F(ErroTest, TheInconsistencyWindowPrintsItsReport)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext not installed";
    const QString longa = QStringLiteral("Conta contábil de contrapartida não informada para a natureza de operação 1102 do "
                                         "fornecedor SAL BOM LTDA; verifique o cadastro de contas e a regra de contabilização do documento");
    registraInconsistencia(QStringLiteral("K2"), longa);
    registraInconsistencia(QStringLiteral("K1"), QStringLiteral("Centro de custo inválido"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("inconsistencias.pdf"));
    int impressoes = 0;
    // Stands in for the print dialog: sends the output to a PDF file and returns true to go ahead.
    // It captures locals by reference, so the previous chooser is kept to be put back.
    const reports::PrinterChooser anterior = reports::SetPrinterChooser([&](QPrinter &p, QWidget *) {
        ++impressoes;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    QString empresa, periodo;
    // Both keep these starting values if no drawing operation carries the full text, so the checks
    // at the end fail in that case as well.
    double alturaDescricao = 0;
    bool quebrada = false;
    onModal([&](QWidget *w) {
        ASSERT_EQ(w, F_ProcessarContabilizacaoInconsistencia);
        empresa = F_ProcessarContabilizacaoInconsistencia->sEmpresaContabil;
        periodo = F_ProcessarContabilizacaoInconsistencia->sPeriodoContabil;
        F_ProcessarContabilizacaoInconsistencia->B_Imprime->click();
        // The long description's box on the page: broken into lines, taller than one line.
        for (const reports::DrawOp &op : F_ProcessarContabilizacaoInconsistencia->Relatorio->PageAt(0).ops)
            if (op.text == longa) {
                alturaDescricao = op.rect.height();
                quebrada = op.wordWrap;
            }
        F_ProcessarContabilizacaoInconsistencia->B_Sair->click();
    });
    clickThrowing([] { throw korva::core::Exception(QStringLiteral("ORA-20500: CTB_ONLINE: lançamento recusado")); });
    // Restored before the ASSERT below, which could leave the test early with the chooser still
    // pointing at dead locals.
    reports::SetPrinterChooser(anterior);
    EXPECT_EQ(impressoes, 1);
    // Takes the day from the server, as the period does, since the clock of the test machine may
    // differ.
    const QString hoje = host->scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(periodo, hoje + QStringLiteral(" a ") + hoje);
    const QStringList paginas = reporttest::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    reporttest::renderFirstPage(pdf, QStringLiteral("inconsistencias-contabilizacao-p1"));
    QString texto = paginas.first();
    // Wrapped lines and column gaps become single spaces, so the long description can be found as
    // one continuous string.
    texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    texto.replace(QChar(0xFB01), QStringLiteral("fi")); // the PDF's "fi" ligature
    QStringList esperados = {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"), QStringLiteral("Período:"),
                             periodo, QStringLiteral("Empresa Data Chave Espécie Documento Descrição"),
                             QStringLiteral("1 05/03/2026 K1 NFE 123 Centro de custo inválido"), QStringLiteral("1 05/03/2026 K2 NFE 123"),
                             QStringLiteral("Korva - Sistemas Corporativos - RB"), QStringLiteral("Emissão:"), QStringLiteral("Pag.:")};
    // An empty name is contained in every text and would prove nothing.
    if (!empresa.isEmpty())
        esperados << empresa;
    for (const QString &e : esperados)
        EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\nin: " << texto.toStdString();
    // The long description is printed whole, broken over lines.
    EXPECT_TRUE(texto.contains(longa)) << texto.toStdString();
    EXPECT_TRUE(quebrada);
    EXPECT_GT(alturaDescricao, 9.0);
    // Printing does not keep the rows: they are gone after the window closes.
    EXPECT_EQ(inconsistencias(), 0);
}

// With no rows to list, the error falls back to the ordinary window. Only "ORA-20500: " is
// removed; the CTB_ONLINE marker remains in the shown text.
TEST_F(ErroTest, AccountingErrorWithoutInconsistenciesShowsTheError)
{
    QString memo, clipboard;
    readErrorWindow(&memo, &clipboard);
    clickThrowing([] { throw korva::core::Exception(QStringLiteral("ORA-20500: CTB_ONLINE: período fechado")); });
    EXPECT_EQ(modalsSeen, 1);
    EXPECT_EQ(memo, QStringLiteral("CTB_ONLINE: período fechado"));
    EXPECT_EQ(inconsistencias(), 0);
}

} // namespace
} // namespace korva::test
