/*
 * Tests the file helpers: scrambling text, merging PDFs, opening and printing files, and loading
 * libraries. The tests work on real files in temporary folders but replace what lies outside the
 * process: ScopedEnv sets the environment, UrlCatcher takes the desktop's place,
 * ImmediatePrintQueue the print service's, and DialogScript answers and records the dialogs.
 * Expected dialogs are queued with answer just before the call that shows them, and the recorded
 * list is then counted, so a surprise message also fails. UrlCatcher is declared in this source,
 * which is why the moc output is included at the end.
 */
#include "globals/ErroRotina.h"
#include "tests/globals/ErrorOf.h"
#include "tests/support/Files.h"
#include "tests/support/ImmediatePrintQueue.h"
#include "tests/support/ScopedEnv.h"
#include "globals/U_Controles.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

// Only the current qpdf pointer API is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>

using namespace korva::globals;

using namespace korva::dataset;
using namespace korva::ui;
using namespace korva::core;
using korva::test::ImmediatePrintQueue;
using korva::test::readFile;

using korva::test::errorOf;
using korva::test::ScopedEnv;

namespace {

// Handed to each DialogScript so that whatever it reports fails the running test; ADD_FAILURE does
// not stop it, and the remaining checks still run.
auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// --- Text scrambler

TEST(EmbaralhaTexto, RestoresWhatItScrambledWithTheSameKey)
{
    // The key suffix comes from the environment, so each test sets its own and does not depend on
    // the machine.
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "Zq8#mW2!pL5@xR9$tY3%vB7^nC1&kD4*hF6(jG0)sA-=+_");
    const QString texts[] = {QStringLiteral("123456"), QStringLiteral("Conta 0001-9 / Carteira 17"),
                             QStringLiteral("çãé ÀÿÖ ~{}|"), QString()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString scrambled = EmbaralhaTexto(QStringLiteral("E"), text, QStringLiteral("BOLETO"));
        // Two hex digits for the seed and two for each character: "123456" gives 14, an empty text
        // just the 2 of the seed.
        EXPECT_EQ(scrambled.size(), 2 * text.size() + 2);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]*$")).match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), scrambled, QStringLiteral("BOLETO")), text);
        // Another key must not bring the text back. An empty text stays empty under any key, so it
        // is compared with "x" to let the check pass.
        EXPECT_NE(EmbaralhaTexto(QStringLiteral("D"), scrambled, QStringLiteral("OUTRA")), text.isEmpty() ? QStringLiteral("x") : text);
    }
    QSet<QString> forms;
    // The seed differs between calls, so exact scrambled values cannot be expected; twenty calls
    // need only give two different forms.
    for (int i = 0; i < 20; ++i)
        forms.insert(EmbaralhaTexto(QStringLiteral("E"), QStringLiteral("abc"), QStringLiteral("K")));
    EXPECT_GT(forms.size(), 1) << "the scrambled form changes from call to call";
}

// Fixed values are checked in the "D" direction only, since "E" picks a new seed each time.
TEST(EmbaralhaTexto, FollowsTheModulesAlgorithmWithTheKeySuffixFromTheSettings)
{
    // Seed 0x10, character 'B' (66), key 'A' (65): ((16 + 66) mod 255) xor 65 = 19.
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "A");
    // Read backwards: 0x13 is 19, 19 xor 65 = 82, and 82 - 16 = 66, which is 'B'. When the
    // difference is not positive, 255 is added.
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("1013"), QString()), QStringLiteral("B"));
    // A seed of 0xff: the restored code is d - b + 255.
    // 'a' (97): ((255 + 97) mod 255) xor 65 = 97 xor 65 = 32 (0x20).
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("ff20"), QString()), QStringLiteral("a"));
    // 'ÿ' (255) after a seed of 0xff: ((255 + 255) mod 255) xor 65 = 65 (0x41); the difference is 0, which
    // no text holds, so it is 'ÿ' again.
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("ff41"), QString()), QString(QChar(0xFF)));
    // The caller's key comes first: with caller key "A" and suffix "A" the key cycles through "AA".
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("1013"), QStringLiteral("A")), QStringLiteral("B"));
}

TEST(EmbaralhaTexto, RefusesOtherModesBadTextsAndAMissingKey)
{
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "chave");
    // Modes are case-sensitive, and an unknown one gives an empty text rather than an error.
    for (const char *mode : {"e", "d", "X", ""})
        EXPECT_EQ(EmbaralhaTexto(QLatin1String(mode), QStringLiteral("abc"), QStringLiteral("K")), QString()) << mode;
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("10zz"), QString()); }).isEmpty());
    // A general number parser would accept "-1" as a hex number, so the digits themselves must be
    // checked.
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("-1"), QString()); }).isEmpty());
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QString(), QString()); }).isEmpty());

    ScopedEnv none("KORVA_CHAVE_EMBARALHAMENTO", "");
    EXPECT_EQ(errorOf([] { EmbaralhaTexto(QStringLiteral("E"), QStringLiteral("abc"), QString()); }),
              QStringLiteral("A chave de embaralhamento não está configurada."));
}

// --- PDF merge

QString makePdf(const QString &file, int pages)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // QPdfWriter starts with a page already open; calling newPage for the first one too would
        // add a blank page.
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Página %1 de %2").arg(i + 1).arg(file));
    }
    // Ending the painter completes the PDF, so the file is whole when its path is returned.
    painter.end();
    return file;
}

// Counts with qpdf instead of Qt, which wrote the source files; a file qpdf cannot read throws and
// fails the test.
int pageCount(const QString &file)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file).constData());
    return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
}

TEST(JuntaPDFs, MergesThePagesOfAllFilesInOrderIntoAPrivateFolder)
{
    QTemporaryDir folder;
    const QString one = makePdf(folder.filePath(QStringLiteral("um.pdf")), 1);
    const QString two = makePdf(folder.filePath(QStringLiteral("dois.pdf")), 2);

    // Given as two pages, then one, so the result must have 2 + 1 = 3.
    const QString merged = JuntaPDFs({two, one}, QStringLiteral("boletos.pdf"));
    EXPECT_EQ(QFileInfo(merged).fileName(), QStringLiteral("boletos.pdf"));
    EXPECT_EQ(pageCount(merged), 3);
    const QFileInfo dir(QFileInfo(merged).absolutePath());
    EXPECT_TRUE(dir.absoluteFilePath().startsWith(QDir::tempPath()));
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // The separator in the wanted name becomes '-', so "../boletos.pdf" stays inside the new
    // folder as "..-boletos.pdf".
    const QString again = JuntaPDFs({one}, QStringLiteral("../boletos.pdf"));
    EXPECT_NE(QFileInfo(again).absolutePath(), dir.absoluteFilePath()) << "each merge gets a folder of its own";
    EXPECT_EQ(QFileInfo(again).fileName(), QStringLiteral("..-boletos.pdf"));
    EXPECT_EQ(pageCount(again), 1);
    // JuntaPDFs leaves its result for the caller, so the test removes both folders itself.
    for (const QString &f : {merged, again})
        QDir(QFileInfo(f).absolutePath()).removeRecursively();
}

TEST(JuntaPDFs, RefusesMissingFilesAndFilesThatAreNotPdf)
{
    QTemporaryDir folder;
    const QString one = makePdf(folder.filePath(QStringLiteral("um.pdf")), 1);
    const QString text = folder.filePath(QStringLiteral("nota.pdf"));
    // The name ends in .pdf but the content is plain text, so only reading the file can reveal it.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    const QString missing = folder.filePath(QStringLiteral("falta.pdf"));
    EXPECT_EQ(errorOf([&] { JuntaPDFs({one, missing}, QStringLiteral("x.pdf")); }),
              QStringLiteral("Arquivo PDF não encontrado: ") + missing);
    // Only the start is compared, up to the path of the offending file; the reason that follows is
    // left open.
    EXPECT_TRUE(errorOf([&] { JuntaPDFs({one, text}, QStringLiteral("x.pdf")); })
                    .startsWith(QStringLiteral("Não foi possível juntar os arquivos PDF (") + text));
    EXPECT_FALSE(errorOf([&] { JuntaPDFs({}, QStringLiteral("x.pdf")); }).isEmpty());
}

// --- Opening and printing files

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Must remain a slot taking a QUrl: QDesktopServices calls it by the name given to
    // setUrlHandler.
    void open(const QUrl &url) { opened << url; }
};

TEST(AbreArquivo, OpensExistingFilesThroughTheDesktopAndNeverRunsPrograms)
{
    QTemporaryDir folder;
    UrlCatcher catcher;
    // The handler holds for the whole process, so it is removed below while the local catcher
    // still exists.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString pdf = makePdf(folder.filePath(QStringLiteral("nota.pdf")), 1);
    const QString script = folder.filePath(QStringLiteral("nota.sh"));
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\ntouch ran\n");
    s.close();
    // With the execute bit set, the script is one the desktop could really run, so the refusal is
    // put to the test.
    s.setPermissions(s.permissions() | QFile::ExeOwner);

    DialogScript dialogs(failTest);
    EXPECT_TRUE(AbreArquivo(pdf));
    EXPECT_FALSE(AbreArquivo(folder.filePath(QStringLiteral("falta.pdf"))));
    // Queued only now: the missing file above must return false without a dialog, while the script
    // brings up one warning.
    dialogs.answer(mrOk);
    EXPECT_FALSE(AbreArquivo(script));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(pdf));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().type, mtWarning);
    EXPECT_TRUE(dialogs.shown().front().text.contains(script));
}

// The file goes to the default queue of the print service through its interface, byte for byte (a raw
// queue passes it on as it is), as one job, with no program run; no service gives the clerk a message.
TEST(ImprimeArquivo, SendsTheFileToTheDefaultQueueOrSaysWhyNot)
{
    QTemporaryDir folder;
    // The leading dash would be taken for an option if the name ever reached a command line.
    const QString pdf = makePdf(folder.filePath(QStringLiteral("-nota.pdf")), 1);
    DialogScript dialogs(failTest);
    {
        ImmediatePrintQueue queue;
        ASSERT_TRUE(queue.start());
        ScopedEnv server("CUPS_SERVER", queue.server().constData());
        // Points PATH at a folder that was never created, so a print command looked up by name
        // could not be found.
        ScopedEnv path("PATH", folder.filePath(QStringLiteral("vazio")).toLocal8Bit());
        EXPECT_TRUE(ImprimeArquivo(pdf));
        EXPECT_FALSE(ImprimeArquivo(folder.filePath(QStringLiteral("falta.pdf"))));
        EXPECT_EQ(queue.documents(), readFile(pdf));
        // The missing file must not produce a job, so the count stays at one.
        EXPECT_EQ(queue.jobs(), 1);
        EXPECT_TRUE(dialogs.shown().empty());
    }

    dialogs.answer(mrOk);
    {
        // No socket exists at this path, so connecting to the print service fails and the error
        // dialog queued above is used.
        ScopedEnv server("CUPS_SERVER", folder.filePath(QStringLiteral("nenhum.sock")).toLocal8Bit());
        EXPECT_FALSE(ImprimeArquivo(pdf));
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().type, mtError);
    EXPECT_TRUE(dialogs.shown().front().text.startsWith(QStringLiteral("Não foi possível imprimir o arquivo ") + pdf + QStringLiteral(":\nNão foi possível conectar ao spooler de impressão")))
        << dialogs.shown().front().text.toStdString();
}

// --- Libraries

TEST(Bibliotecas, ALibraryIsAvailableWhenItLoadsAndNeedsNoRegistration)
{
    // The C math library of glibc, present on any Linux system that uses it.
    const QString math = QStringLiteral("libm.so.6");
    const QString missing = QStringLiteral("/nao/existe/PDFSplitMerge.so");
    EXPECT_TRUE(DLLDisponivel(math));
    EXPECT_FALSE(DLLDisponivel(missing));

    DialogScript dialogs(failTest);
    // The four calls below may show this one message between them; the missing library and the PDF
    // components must stay silent.
    dialogs.answer(mrOk, QStringLiteral("DLL libm.so.6 registrada com sucesso!"));
    RegistraDLL(math, true, true);
    RegistraDLL(math, false, false);
    RegistraDLL(missing, true, true);
    InstalaComponentesPDF(true);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // Nothing left pending means the queued answer was really used.
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

#include "test_arquivos.moc"
