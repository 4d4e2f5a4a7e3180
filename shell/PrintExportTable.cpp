#include "shell/PrintExportTable.h"

#include "platform/core/Messages.h"

#include <QHash>

#include <stdexcept>

namespace korva::shell {

namespace {

QHash<QString, korva::shell::CustomerLayout> &layouts()
{
    static QHash<QString, korva::shell::CustomerLayout> map;
    return map;
}

} // namespace

std::vector<PrintExport> &exportTable()
{
    static std::vector<PrintExport> table;
    return table;
}

const std::vector<PrintExport> &printExports()
{
    return exportTable();
}

void registerPrintExport(const PrintExport &printExport)
{
    for (PrintExport &e : exportTable())
        if (qstrcmp(e.exportName, printExport.exportName) == 0) {
            e = printExport;
            return;
        }
    exportTable().push_back(printExport);
}

PrintExportRoutine findPrintExport(const QString &exportName)
{
    for (const PrintExport &e : printExports())
        if (exportName == QLatin1String(e.exportName))
            return e.routine;
    return nullptr;
}

void registerCustomerLayout(const QString &layoutName, CustomerLayout layout)
{
    layouts().insert(layoutName, std::move(layout));
}

void printWithLayout(const QString &layoutName, QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    const auto it = layouts().constFind(layoutName);
    if (it == layouts().constEnd())
        throw std::runtime_error(QStringLiteral("Layout de impressão não disponível: %1").arg(layoutName).toStdString());
    (*it)(owner, rdprint, sequencial_nota_entrada);
}

const char *const PrintDispatchError = "Não foi possível executar a impressão da nota!";

bool printByConfiguredName(const QString &configuredName, QObject *owner, korva::dotmatrix::TRDprint *rdprint,
                           double sequencial_nota_entrada)
{
    const PrintExportRoutine routine = findPrintExport(configuredName.trimmed());
    if (!routine || !rdprint) {
        korva::core::MessageDlg(QString::fromUtf8(PrintDispatchError), korva::core::mtError, korva::core::mbOK);
        return false;
    }
    routine(owner, rdprint, sequencial_nota_entrada);
    return true;
}

} // namespace korva::shell
