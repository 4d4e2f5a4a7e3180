#include "forms/kit/U_Controles.h"
#include "globals/ErroRotina.h"
#include "tests/globals/ErrorOf.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <QStandardPaths>

#include <map>

using namespace korva::globals;
using namespace korva::forms;

using namespace korva::dataset;
using namespace korva::ui;
using namespace korva::core;

using korva::test::errorOf;

namespace {

auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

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

} // namespace
