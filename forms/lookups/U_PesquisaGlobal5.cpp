/*
 * Runs a modal look-up over a SELECT with bound parameters, an initial order and display formats
 * for columns. Open binds the values and opens the query, and a handler run after every opening
 * hides ROWID and applies the formats again, so searches and sorts keep them. A search that leaves
 * a single row accepts the dialog by itself. The instance is reused, so Open clears parameter
 * values, search text and outdated formats of the previous call.
 */
#include "forms/lookups/U_PesquisaGlobal5.h"

#include "forms/kit/FormSql.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace korva::forms {

using namespace korva;

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : PanelLookupDialog(parent, forms::operators5())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    B_Localiza = forms::addSpeedButton(m_layout, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    Localizar1 = addLocalizarMenu(PopupMenu2);
    // An empty text disables the button only; Enter in the box still runs the search, which is how
    // a user gets back to the full list.
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &t) { B_Localiza->setEnabled(!t.isEmpty()); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { guardedSearch(); });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { searchThenFocusGrid(); });
    Query->AfterOpen = [this](dataset::DataSet &) {
        hideRowId();
        aplicaFormatos();
    };
    connect(DBGrid1, &ui::DBGrid::TitleClick, this, [this](int column) { korva::core::Guarded([&] { TitleClick(column); }); });
}

// The field is only hidden from view and stays in the query, so column numbers passed to Open
// still count it.
void TF_PesquisaGlobal5::hideRowId()
{
    for (int i = 0; i < Query->FieldCount(); ++i)
        if (Query->Fields(i).FieldName().compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0)
            Query->Fields(i).SetVisible(false);
}

// The formats go on at every opening (searches and sorts reopen the query).
void TF_PesquisaGlobal5::aplicaFormatos()
{
    // The fields of the same statement outlive a reopening: a format of an earlier look-up goes away.
    for (const QString &nome : std::as_const(m_formatados))
        if (dataset::Field *campo = Query->FindField(nome); campo && !m_formatos.contains(nome))
            campo->SetDisplayFormat(QString());
    // A format for a column the statement does not have is ignored.
    for (auto f = m_formatos.cbegin(); f != m_formatos.cend(); ++f)
        if (dataset::Field *campo = Query->FindField(f.key()))
            campo->SetDisplayFormat(f.value());
    // Remembered for the next opening, where a name in this list but no longer in m_formatos has
    // its format removed.
    m_formatados = m_formatos.keys();
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString &OrderField)
{
    return Open(SQL, db::Params{}, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, const db::Params &Valores, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField, const FormatosColuna &Formatos)
{
    Query->Close();
    // Must be set before the query opens, because the handler that runs after the opening reads
    // it.
    m_formatos = Formatos;
    Query->SQL().Assign(forms::lookupLines5(SQL, OrderField));
    // A value of an earlier look-up never carries over into this one.
    for (int i = 0; i < Query->Params().Count(); ++i)
        Query->Params()[i].Clear();
    // Values are matched by name; one whose name does not occur in the statement is skipped, and a
    // parameter with no match keeps the cleared state from the loop above.
    for (const db::Param &p : Valores)
        if (dataset::Param *q = Query->Params().FindParam(p.name))
            q->SetValue(p.value);
    Query->Open();
    // Every look-up starts with an empty search text; the column, operator and case option carry over.
    Word_Search->clear();
    if (Style == pgWordSearch) {
        forms::setSpeedButtonVisible(B_Localiza, true);
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        // The default is chosen while ROWID is still in the list, so DefaultField counts it. With
        // ROWID, CODIGO, NOME a value of 2 picks CODIGO, and the selection stays on CODIGO when
        // ROWID is taken out.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Runs backwards so that removing an entry does not shift the ones still to be checked.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0)
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        forms::setSpeedButtonVisible(B_Localiza, false);
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        DBGrid1->setFocus();
    }
    // Clearing a text that is already empty sends no textChanged, so the button state is set here
    // explicitly.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
    return runAndTake(ResultField);
}

forms::Predicate TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor) const
{
    return forms::Predicado(operador, valor);
}

// One hit closes the dialog as if OK had been pressed, and Open then returns that row's value.
// With no hit the dialog stays open for another try.
void TF_PesquisaGlobal5::Pesquisar()
{
    forms::runPanelSearch(*Query, Search);
    if (Query->RecordCount() == 1)
        done(korva::core::mrOk);
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5::TitleClick(int column)
{
    forms::sortGridByColumn(DBGrid1, column, forms::WhereMarker::Never);
}

} // namespace korva::forms
