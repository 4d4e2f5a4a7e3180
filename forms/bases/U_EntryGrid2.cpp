/*
 * Drives a list window over a query that the subclass supplies. FormShow saves the starting SQL,
 * applies the user's rights and opens the list; the filter then builds each new statement from
 * that saved SQL, not from the filtered one. The last criteria, sort and extra condition stay in
 * members, so the next filter dialog starts from them. Title clicks rewrite the ORDER BY and
 * update the same sort member.
 */
#include "forms/bases/U_EntryGrid2.h"

#include "forms/kit/FormSql.h"
#include "forms/lookups/U_FiltroGlobal.h"
#include "platform/db/Identifiers.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korva::forms {

using namespace korva;

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent) : ListWindow(Generation::Two, parent) {}

TF_EntryGrid2::~TF_EntryGrid2()
{
    // A subclass's own members are already destroyed at this point, so MainTable must be null or
    // point to a query that outlives them.
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Taken before any filter runs; runFilter and AtualizaValueFields both build on this text.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    korva::core::ProcessMessages();
    readRights();
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the button stays usable, and only its caption turns to viewing.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable)
        MainTable->Open();
}

// Serves both entries: B_FiltroClick reuses the last extra condition, while AplicaFiltro passes
// its own with hidden set and has it remembered.
void TF_EntryGrid2::runFilter(bool hidden, const QString &condicao)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (!MainTableFiltro)
        return;
    const QString kept = MainTableFiltro->SQL().Text();
    auto dialog = std::make_unique<TF_FiltroGlobal>();
    dialog->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialog->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
    dialog->CONDICAO_EXTRA = hidden ? condicao : ULTIMA_CONDICAO_EXTRA;
    dialog->setSortCommaText(ULTIMO_ORDER_BY_Filtro);
    const QString sql = dialog->Filtro(*MainTableFiltro, hidden);
    // Results are copied out here because the dialog is destroyed before the query is touched.
    const QList<QVariantList> params = dialog->ParametersValues;
    const QString criterio = dialog->MemoWhere->toPlainText();
    const QString sort = dialog->sortCommaText();
    dialog.reset();
    // Unchanged SQL means there is nothing to run, and the remembered criteria stay as they were.
    if (sql.trimmed().toLower() == kept.trimmed().toLower())
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = sort;
    if (hidden)
        ULTIMA_CONDICAO_EXTRA = condicao;
    korva::core::WaitCursor wait;
    MainTableFiltro->Close();
    MainTableFiltro->SQL().SetText(sql);
    // Each row holds value, parameter name and type, in that order. It is applied after SetText,
    // to the new statement's parameters; names not found there are skipped.
    for (const QVariantList &row : params) {
        if (dataset::Param *p = MainTableFiltro->FindParam(row.value(1).toString())) {
            p->SetDataType(dataset::TFieldType(row.value(2).toInt()));
            p->SetValue(row.value(0));
        }
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_FiltroClick()
{
    runFilter(false, {});
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    runFilter(true, Condicao);
}

void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    // The column name is joined into the SQL text, so it must pass isSqlName; the key's value
    // travels as a parameter.
    if (!MainTable || !korva::db::isSqlName(pChaveUnica))
        throw korva::core::Exception(QStringLiteral("Chave inválida: %1").arg(pChaveUnica));
    dataset::Query q;
    // For a key ID this gives SELECT * FROM ( initial SQL ) X WHERE ID = :pChaveUnica. Using the
    // initial SQL finds the row even if it no longer meets the filter.
    q.SQL().Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X"));
    q.SQL().Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    for (int i = 0; i < q.ParamCount(); ++i) {
        dataset::Param &p = q.Params()[i];
        if (p.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const dataset::Field &key = MainTable->FieldByName(pChaveUnica);
            p.SetDataType(key.DataType());
            p.SetValue(key.Value());
        } else if (dataset::Param *own = MainTable->FindParam(p.Name())) {
            // The initial SQL's own parameters take MainTable's current values, by name first and
            // by position otherwise.
            p.Assign(*own);
        } else if (i < MainTable->ParamCount()) {
            p.Assign(MainTable->Params()[i]);
        }
    }
    q.Open();
    if (q.IsEmpty())
        return;
    // The cached row takes the database's values; nothing is sent.
    const bool clean = !MainTable->UpdatesPending();
    MainTable->Edit();
    // Fields are matched by position, so MainTable must have the same column order as the initial
    // SQL.
    for (int i = 0; i < q.FieldCount() && i < MainTable->FieldCount(); ++i) {
        dataset::Field &f = MainTable->Fields(i);
        if (!f.ReadOnly())
            f.SetValue(q.Fields(i).Value());
    }
    MainTable->Post();
    // Post leaves the refreshed row pending, so it is committed in the cache. If other changes
    // were pending before, this is skipped so they are not marked as done.
    if (clean)
        MainTable->CommitUpdates();
}

namespace {

// Tries the dataset's parent chain first, then the window holding the grid; null when neither is
// such a list.
TF_EntryGrid2 *owningList(QObject *dataSet, QWidget *grid)
{
    for (QObject *o = dataSet; o; o = o->parent())
        if (auto *w = qobject_cast<TF_EntryGrid2 *>(o))
            return w;
    if (grid)
        return qobject_cast<TF_EntryGrid2 *>(grid->window());
    return nullptr;
}

void sortByColumn(ui::DBGrid *grid, int column, bool toggle)
{
    if (!grid)
        return;
    dataset::Field *field = grid->ColumnField(column);
    auto *q = field ? qobject_cast<dataset::Query *>(field->DataSet()) : nullptr;
    if (!q)
        return;
    korva::core::WaitCursor wait;
    const QString name = field->FieldName();
    const QString text = q->SQL().Text();
    // Without toggle the line has no direction, which SQL reads as ascending, so repeated clicks
    // give the same order.
    const QString line = toggle ? forms::toggledOrderLine(text, name) : QStringLiteral("ORDER BY ") + forms::quotedName(name);
    q->SQL().SetText(forms::replaceOrderText(text, line));
    q->Open();
    // Only a sort of the filtered query is remembered, as other grids must not alter the next
    // filter's order.
    if (TF_EntryGrid2 *list = owningList(q, grid); list && list->MainTableFiltro == q)
        list->ULTIMO_ORDER_BY_Filtro = forms::quotedName(name);
}

} // namespace

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid *grid, int column)
{
    sortByColumn(grid, column, true);
}

void OrdenaColunaGrid(ui::DBGrid *&grid, int column)
{
    sortByColumn(grid, column, false);
}

QString TF_EntryGrid2::listReportTitle() const
{
    return QStringLiteral("Listagem ") + windowTitle();
}

} // namespace korva::forms
