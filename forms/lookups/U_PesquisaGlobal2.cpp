/*
 * Runs a modal look-up over a SELECT passed in as text, with an optional search on a column and
 * operator the user picks. Open loads the statement, sets up the panel for the requested style and
 * hands over to runAndTake for the result. The search button, the Enter key and the title clicks
 * work on the same query while the dialog is up.
 */
#include "forms/lookups/U_PesquisaGlobal2.h"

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

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : PanelLookupDialog(parent, forms::operators2())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    B_Pesquisa = forms::addSpeedButton(m_layout, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    Localizar1 = addLocalizarMenu(PopupMenu2);
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guardedSearch(); });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { searchThenFocusGrid(); });
    connect(DBGrid1, &ui::DBGrid::TitleClick, this, [this](int column) { korva::core::Guarded([&] { TitleClick(column); }); });
}

// The query is opened before the panel is filled, since the column box takes its entries from the
// open query's fields.
QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    Query->Close();
    Query->SQL().Assign(forms::lookupLines2(SQL));
    Query->Open();
    // Every look-up starts with an empty search text; the column, operator and case option carry over.
    Word_Search->clear();
    if (Style == pgWordSearch) {
        forms::setSpeedButtonVisible(B_Pesquisa, true);
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        // Both defaults count from 1, so 1 picks the first entry; 0 becomes index -1, which leaves
        // the box with nothing selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        forms::setSpeedButtonVisible(B_Pesquisa, false);
        Panel1->hide();
        Pesquisar1->setEnabled(false);
    }
    // Asks whether the box would be visible once the dialog is shown; a plain isVisible would be
    // false here because the dialog is not on screen yet.
    if (Word_Search->isVisibleTo(this))
        Word_Search->setFocus();
    return runAndTake(ResultField);
}

forms::Predicate TF_PesquisaGlobal2::Predicado(const QString &operador, const QString &valor) const
{
    return forms::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::Pesquisar()
{
    forms::runPanelSearch(*Query, Search);
}

void TF_PesquisaGlobal2::TitleClick(int column)
{
    forms::sortGridByColumn(DBGrid1, column, forms::WhereMarker::Never);
}

} // namespace korva::forms
