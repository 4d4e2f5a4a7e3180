#include "frame/ErroRotina.h"
#include "frame/U_Controles.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Messages.h"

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

using namespace korva::dataset;
using namespace korva::ui;

namespace {

auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Runs `body` and gives the message of the ErroRotina it raised (empty when none).
template<class F>
QString errorOf(F body)
{
    try {
        body();
    } catch (const ErroRotina &e) {
        return e.message();
    }
    return QString();
}

// Puts an environment variable in place for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// --- Text scrambler

TEST(EmbaralhaTexto, RestoresWhatItScrambledWithTheSameKey)
{
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "Zq8#mW2!pL5@xR9$tY3%vB7^nC1&kD4*hF6(jG0)sA-=+_");
    const QString texts[] = {QStringLiteral("123456"), QStringLiteral("Conta 0001-9 / Carteira 17"),
                             QStringLiteral("çãé ÀÿÖ ~{}|"), QString()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString scrambled = EmbaralhaTexto(QStringLiteral("E"), text, QStringLiteral("BOLETO"));
        EXPECT_EQ(scrambled.size(), 2 * text.size() + 2);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]*$")).match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), scrambled, QStringLiteral("BOLETO")), text);
        EXPECT_NE(EmbaralhaTexto(QStringLiteral("D"), scrambled, QStringLiteral("OUTRA")), text.isEmpty() ? QStringLiteral("x") : text);
    }
    QSet<QString> forms;
    for (int i = 0; i < 20; ++i)
        forms.insert(EmbaralhaTexto(QStringLiteral("E"), QStringLiteral("abc"), QStringLiteral("K")));
    EXPECT_GT(forms.size(), 1) << "the scrambled form changes from call to call";
}

TEST(EmbaralhaTexto, FollowsTheModulesAlgorithmWithTheKeySuffixFromTheSettings)
{
    // Seed 0x10, character 'B' (66), key 'A' (65): ((16 + 66) mod 255) xor 65 = 19.
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "A");
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("1013"), QString()), QStringLiteral("B"));
    // A seed of 0xff: the restored code is d - b + 255.
    // 'a' (97): ((255 + 97) mod 255) xor 65 = 97 xor 65 = 32 (0x20).
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("ff20"), QString()), QStringLiteral("a"));
    // The caller's key comes first: with caller key "A" and suffix "A" the key cycles through "AA".
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("1013"), QStringLiteral("A")), QStringLiteral("B"));
}

TEST(EmbaralhaTexto, RefusesOtherModesBadTextsAndAMissingKey)
{
    ScopedEnv key("KORVA_CHAVE_EMBARALHAMENTO", "chave");
    for (const char *mode : {"e", "d", "X", ""})
        EXPECT_EQ(EmbaralhaTexto(QLatin1String(mode), QStringLiteral("abc"), QStringLiteral("K")), QString()) << mode;
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("10zz"), QString()); }).isEmpty());
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QStringLiteral("-1"), QString()); }).isEmpty());
    EXPECT_FALSE(errorOf([] { EmbaralhaTexto(QStringLiteral("D"), QString(), QString()); }).isEmpty());

    ScopedEnv none("KORVA_CHAVE_EMBARALHAMENTO", "");
    EXPECT_EQ(errorOf([] { EmbaralhaTexto(QStringLiteral("E"), QStringLiteral("abc"), QString()); }),
              QStringLiteral("A chave de embaralhamento não está configurada."));
}

// --- Spreadsheet export

// The cells of the first sheet of an xlsx file, by reference ("A1"), as texts.
std::map<QString, QString> readSheet(const QString &file)
{
    auto part = [&](const char *name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QLatin1String(name)});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    };
    QStringList shared;
    QXmlStreamReader strings(part("xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    std::map<QString, QString> cells;
    QXmlStreamReader sheet(part("xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (sheet.name() == QLatin1String("is")) {
            cells[ref] = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    EXPECT_FALSE(sheet.hasError()) << sheet.errorString().toStdString();
    return cells;
}

class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) << "unzip is needed to read the workbook";
        data.AddFieldDef(QStringLiteral("CODIGO"), ftInteger);
        data.AddFieldDef(QStringLiteral("NOME"), ftString, 40);
        data.AddFieldDef(QStringLiteral("VALOR"), ftFloat);
        data.AddFieldDef(QStringLiteral("EMISSAO"), ftDate);
        data.AddFieldDef(QStringLiteral("INTERNO"), ftString, 10);
        data.Open();
        data.AppendRecord({1, QStringLiteral("BOI GORDO"), 1500.5, QDate(2024, 3, 1), QStringLiteral("x")});
        data.AppendRecord({2, QStringLiteral("NOVILHA & CIA <sul>"), QVariant(), QVariant(), QStringLiteral("y")});
        data.AppendRecord({3, QStringLiteral("BEZERRO"), -0.25, QDate(1999, 12, 31), QStringLiteral("z")});
        data.First();
        data.Next();
        source.SetDataSet(&data);
        grid.SetDataSource(&source);
        grid.AddColumn({QStringLiteral("CODIGO"), QStringLiteral("Código")});
        grid.AddColumn({QStringLiteral("NOME"), QString()});
        grid.AddColumn({QStringLiteral("VALOR"), QStringLiteral("Valor")});
        grid.AddColumn({QStringLiteral("EMISSAO"), QStringLiteral("Emissão")});
        GridColumn hidden{QStringLiteral("INTERNO"), QStringLiteral("Interno")};
        hidden.Visible = false;
        grid.AddColumn(hidden);
    }
    // The save dialog answers with this name and filter.
    ScopedDialogoSalvarArquivo chooses(const QString &name, int filter)
    {
        return ScopedDialogoSalvarArquivo([=](const QString &title, const QStringList &filters) {
            EXPECT_EQ(title, QStringLiteral("Exportar dados do grid"));
            EXPECT_EQ(filters, QStringList({QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
            return std::optional<ArquivoEscolhido>(ArquivoEscolhido{name, filter});
        });
    }
    QString path(const char *name) const { return QDir(folder.path()).filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    MemoryDataSet data;
    DataSource source;
    DBGrid grid;
};

TEST_F(ExportFixture, WritesTheGridsVisibleColumnsAndAllRowsToAWorkbookAReaderOpens)
{
    DialogScript dialogs(failTest);
    dialogs.answer(mrOk, QStringLiteral("Exportação do grid concluída."));
    auto dialog = chooses(path("dados"), 0);
    ExportaGridPlanilha(&grid);

    ASSERT_TRUE(QFileInfo::exists(path("dados.xlsx")));
    EXPECT_EQ(dialogs.shown().back().type, mtInformation);
    const std::map<QString, QString> cells = readSheet(path("dados.xlsx"));
    const std::map<QString, QString> expected = {
        {"A1", "Código"}, {"B1", "NOME"}, {"C1", "Valor"}, {"D1", "Emissão"},
        {"A2", "1"}, {"B2", "BOI GORDO"}, {"C2", "1500.5"}, {"D2", "45352"},
        {"A3", "2"}, {"B3", "NOVILHA & CIA <sul>"},
        {"A4", "3"}, {"B4", "BEZERRO"}, {"C4", "-0.25"}, {"D4", "36525"},
    };
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(data.RecNo(), 2) << "the export does not move the dataset";
}

TEST_F(ExportFixture, AsksBeforeReplacingAFileAndStopsSilentlyOnNoOrCancel)
{
    QFile old(path("dados.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    {
        DialogScript dialogs(failTest);
        dialogs.answer(mrNo, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"));
        auto dialog = chooses(path("dados.xlsx"), 1);
        ExportaGridPlanilha(&grid);
        EXPECT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown().front().type, mtConfirmation);
    }
    EXPECT_EQ(QFileInfo(path("dados.xlsx")).size(), 6);
    {
        DialogScript dialogs(failTest);
        ScopedDialogoSalvarArquivo cancel([](const QString &, const QStringList &) { return std::optional<ArquivoEscolhido>(); });
        ExportaGridPlanilha(&grid);
        EXPECT_TRUE(dialogs.shown().empty());
    }
    {
        DialogScript dialogs(failTest);
        dialogs.answer(mrYes, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"))
            .answer(mrOk, QStringLiteral("Exportação do grid concluída."));
        auto dialog = chooses(path("dados.xlsx"), 0);
        ExportaGridPlanilha(&grid);
    }
    EXPECT_EQ(readSheet(path("dados.xlsx")).at(QStringLiteral("B2")), QStringLiteral("BOI GORDO"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST_F(ExportFixture, RefusesTheOldFormatAndOtherExtensionsWithoutWritingAFile)
{
    struct Row
    {
        const char *typed;
        int filter;
        const char *file;
        QString message;
    };
    const QString oldFormat = QStringLiteral("O formato antigo do Excel (.xls) não pode ser gerado. "
                                             "Escolha o formato Excel XLSX (*.xlsx).");
    const Row rows[] = {
        {"dados", 1, "dados.xls", oldFormat},
        {"dados.XLS", 0, "dados.XLS", oldFormat},
        {"dados.csv", 0, "dados.csv", QStringLiteral("Extensão de arquivo não suportada!")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        DialogScript dialogs(failTest);
        auto dialog = chooses(path(row.typed), row.filter);
        EXPECT_EQ(errorOf([&] { ExportaGridPlanilha(&grid); }), row.message);
        EXPECT_FALSE(QFileInfo::exists(path(row.file)));
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// --- PDF merge

QString makePdf(const QString &file, int pages)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Página %1 de %2").arg(i + 1).arg(file));
    }
    painter.end();
    return file;
}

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

    const QString merged = JuntaPDFs({two, one}, QStringLiteral("boletos.pdf"));
    EXPECT_EQ(QFileInfo(merged).fileName(), QStringLiteral("boletos.pdf"));
    EXPECT_EQ(pageCount(merged), 3);
    const QFileInfo dir(QFileInfo(merged).absolutePath());
    EXPECT_TRUE(dir.absoluteFilePath().startsWith(QDir::tempPath()));
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    const QString again = JuntaPDFs({one}, QStringLiteral("../boletos.pdf"));
    EXPECT_NE(QFileInfo(again).absolutePath(), dir.absoluteFilePath()) << "each merge gets a folder of its own";
    EXPECT_EQ(QFileInfo(again).fileName(), QStringLiteral("..-boletos.pdf"));
    EXPECT_EQ(pageCount(again), 1);
    for (const QString &f : {merged, again})
        QDir(QFileInfo(f).absolutePath()).removeRecursively();
}

TEST(JuntaPDFs, RefusesMissingFilesAndFilesThatAreNotPdf)
{
    QTemporaryDir folder;
    const QString one = makePdf(folder.filePath(QStringLiteral("um.pdf")), 1);
    const QString text = folder.filePath(QStringLiteral("nota.pdf"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    const QString missing = folder.filePath(QStringLiteral("falta.pdf"));
    EXPECT_EQ(errorOf([&] { JuntaPDFs({one, missing}, QStringLiteral("x.pdf")); }),
              QStringLiteral("Arquivo PDF não encontrado: ") + missing);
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
    void open(const QUrl &url) { opened << url; }
};

TEST(AbreArquivo, OpensExistingFilesThroughTheDesktopAndNeverRunsPrograms)
{
    QTemporaryDir folder;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString pdf = makePdf(folder.filePath(QStringLiteral("nota.pdf")), 1);
    const QString script = folder.filePath(QStringLiteral("nota.sh"));
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\ntouch ran\n");
    s.close();
    s.setPermissions(s.permissions() | QFile::ExeOwner);

    DialogScript dialogs(failTest);
    EXPECT_TRUE(AbreArquivo(pdf));
    EXPECT_FALSE(AbreArquivo(folder.filePath(QStringLiteral("falta.pdf"))));
    dialogs.answer(mrOk);
    EXPECT_FALSE(AbreArquivo(script));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl::fromLocalFile(pdf));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().type, mtWarning);
    EXPECT_TRUE(dialogs.shown().front().text.contains(script));
}

TEST(ImprimeArquivo, SendsTheFileToTheSpoolerOrSaysThereIsNone)
{
    QTemporaryDir folder;
    const QString pdf = makePdf(folder.filePath(QStringLiteral("-nota.pdf")), 1);
    const QString bin = folder.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString log = folder.filePath(QStringLiteral("lp.log"));
    QFile lp(QDir(bin).filePath(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n").arg(log).toUtf8());
    lp.close();
    lp.setPermissions(lp.permissions() | QFile::ExeOwner);

    DialogScript dialogs(failTest);
    {
        ScopedEnv path("PATH", bin.toLocal8Bit());
        EXPECT_TRUE(ImprimeArquivo(pdf));
        EXPECT_FALSE(ImprimeArquivo(folder.filePath(QStringLiteral("falta.pdf"))));
    }
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("--\n") + QFileInfo(pdf).absoluteFilePath() + QLatin1Char('\n'));
    EXPECT_TRUE(dialogs.shown().empty());

    dialogs.answer(mrOk);
    {
        ScopedEnv path("PATH", folder.filePath(QStringLiteral("vazio")).toLocal8Bit());
        EXPECT_FALSE(ImprimeArquivo(pdf));
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().type, mtError);
    EXPECT_TRUE(dialogs.shown().front().text.contains(QStringLiteral("(lp)")));
}

// --- Libraries

TEST(Bibliotecas, ALibraryIsAvailableWhenItLoadsAndNeedsNoRegistration)
{
    const QString math = QStringLiteral("libm.so.6");
    const QString missing = QStringLiteral("/nao/existe/PDFSplitMerge.so");
    EXPECT_TRUE(DLLDisponivel(math));
    EXPECT_FALSE(DLLDisponivel(missing));

    DialogScript dialogs(failTest);
    dialogs.answer(mrOk, QStringLiteral("DLL libm.so.6 registrada com sucesso!"));
    RegistraDLL(math, true, true);
    RegistraDLL(math, false, false);
    RegistraDLL(missing, true, true);
    InstalaComponentesPDF(true);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

#include "test_arquivos.moc"
