/*
 * Specialises DetailWindow for Generation::Five by supplying its delete and save questions through
 * overrides, and by sorting grids on a title click. The base asks for the texts; this class only
 * looks them up in siLang.
 */
#include "forms/bases/U_DetailGrid5.h"

#include "forms/kit/FormSql.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/i18n/LangDispatcher.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"

namespace korva::forms {

using namespace korva;

// Entries run Portuguese, Spanish, English, as in IDS_1; a changed text must keep its position.
const QStringList TF_DetailGrid5::IDS_0 = {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
                                           QStringLiteral("Do you delete record?")};
const QStringList TF_DetailGrid5::IDS_1 = {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                           QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?")};

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent) : DetailWindow(Generation::Five, parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
}

void TF_DetailGrid5::CliqueTitulo(ui::DBGrid *grid, int column)
{
    // WhenNoOrderMarker matches the consultation window, while TF_EntryGrid5 passes
    // WhenNoWhereMarker.
    forms::sortGridByColumn(grid, column, forms::WhereMarker::WhenNoOrderMarker);
}

QString TF_DetailGrid5::textExcluir() const
{
    return siLang->text(IDS_0);
}

QString TF_DetailGrid5::textGravar() const
{
    return siLang->text(IDS_1);
}

} // namespace korva::forms
