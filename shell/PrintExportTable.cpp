/*
 * Holds two registries for the life of the process: print exports by export name, and the layouts
 * that do the printing by layout name. A layout is looked up only when something prints, so
 * exports and layouts may be registered in either order. Both lookups match the exact spelling.
 */
#include "shell/PrintExportTable.h"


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
    // Names are compared by content, not by pointer. A repeated name replaces the entry in its
    // place, so each name occurs once and the order stays.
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

} // namespace korva::shell
