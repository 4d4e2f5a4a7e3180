#include "forms/reports/U_Exportar.h"

#include "globals/U_Controles.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/reports/Spreadsheet.h"

using namespace korva::globals;

namespace korva::exportar {

namespace {

AbridorArquivo &abridor()
{
    static AbridorArquivo a;
    return a;
}

} // namespace

bool GravaPlanilha(dataset::DataSet &ds, const QString &caminho, QString *erro)
{
    std::vector<reports::SpreadsheetColumn> columns;
    for (int c = 0; c < ds.FieldCount(); ++c)
        columns.push_back({ds.Fields(c).DisplayName(), &ds.Fields(c)});
    try {
        reports::writeSpreadsheet(ds, columns, caminho, {QStringLiteral("Relatório")});
    } catch (const reports::SpreadsheetError &e) {
        if (erro)
            *erro = e.message();
        return false;
    }
    return true;
}

bool AbreArquivo(const QString &caminho)
{
    if (abridor())
        return abridor()(caminho);
    return ::AbreArquivo(caminho);
}

AbridorArquivo SetAbridorArquivo(AbridorArquivo a)
{
    AbridorArquivo previous = std::move(abridor());
    abridor() = std::move(a);
    return previous;
}

} // namespace korva::exportar
