/*
 * Runs a modal look-up over a statement the caller has put into Query and gives back one value of
 * the accepted row. Open prepares the search panel, opens the query, shows the dialog and copies
 * the row before closing the query again. Searches keep the statement and change only the
 * WordSearch parameter, while a click on a column title changes the text and keeps the parameters.
 * The instance is reused, so the chosen search mode and the last accepted results carry over
 * between calls.
 */
#include "forms/lookups/U_PesquisaGlobal.h"

#include "forms/kit/FormSql.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace korva::forms {

using namespace korva;

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    auto *g = new QGridLayout(Panel1);
    B_Pesquisa = forms::control<QToolButton>(Panel1, "B_Pesquisa", ui::ControlKind::None);
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    ui::setControlKind(B_Pesquisa, ui::ControlKind::TSpeedButton);
    Label1 = forms::control<QLabel>(Panel1, "Label1", ui::ControlKind::None, QStringLiteral("Modo de Pesquisa:"));
    Word_Search = forms::control<QLineEdit>(Panel1, "Word_Search", ui::ControlKind::TEdit);
    RadioButton1 = forms::control<QRadioButton>(Panel1, "RadioButton1", ui::ControlKind::None, QStringLiteral("Conteúdo"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = forms::control<QRadioButton>(Panel1, "RadioButton2", ui::ControlKind::None, QStringLiteral("Iniciado por"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = forms::control<QRadioButton>(Panel1, "RadioButton3", ui::ControlKind::None, QStringLiteral("Finalizado por"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    g->addWidget(Word_Search, 0, 0, 1, 3);
    g->addWidget(B_Pesquisa, 0, 3);
    g->addWidget(Label1, 1, 0);
    g->addWidget(RadioButton1, 1, 1);
    g->addWidget(RadioButton2, 1, 2);
    g->addWidget(RadioButton3, 1, 3);
    PopupMenu2 = forms::addContextMenu(this, QStringLiteral("PopupMenu2"));
    Pesquisar2 = forms::control<QAction>(this, "Pesquisar2", ui::ControlKind::TMenuItem, QStringLiteral("&Localizar"));
    PopupMenu2->addAction(Pesquisar2);
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guardedSearch(); });
    // Enter in the search text searches and moves to the grid.
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] {
        guardedSearch();
        DBGrid1->setFocus();
    });
    connect(DBGrid1, &ui::DBGrid::TitleClick, this, [this](int column) { korva::core::Guarded([&] { TitleClick(column); }); });
}

// Turns the text into a LIKE pattern by the chosen mode: "ANA" becomes "%ANA%" for content, "ANA%"
// for a beginning and "%ANA" for an ending. The statement must have a WordSearch parameter, so
// Open calls this only when the caller set WordSearch.
void TF_PesquisaGlobal::bindSearch(const QString &text)
{
    QString pattern;
    if (RadioButton2->isChecked())
        pattern = text + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        pattern = QLatin1Char('%') + text;
    else
        pattern = QLatin1Char('%') + text + QLatin1Char('%');
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(pattern);
}

QVariant TF_PesquisaGlobal::Open()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // The parameter needs a value before the query opens; an empty text gives a pattern of
        // wildcards only, so the first listing is not narrowed by any typed text.
        bindSearch(QString());
    } else {
        Panel1->hide();
    }
    Query->Close();
    Query->Open();
    QVariant result;
    fitToColumns();
    // The result stays an invalid QVariant on cancel and also when OK is pressed on an empty list.
    if (exec() == korva::core::mrOk && Query->Active() && !Query->IsEmpty()) {
        // ResultField counts from 1, so 1 reads field 0. A number outside the columns gives no
        // result, yet the whole row is still kept for GetResults.
        const int column = ResultField - 1;
        if (column >= 0 && column < Query->FieldCount())
            result = Query->Fields(column).Value();
        Results.clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results << Query->Fields(i).Value();
    }
    // Closing comes last, because the values above are read from the current row.
    Query->Close();
    return result;
}

// The index counts from 1, as ResultField does. An index outside the kept row gives an invalid
// QVariant.
QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return Results.value(index - 1);
}

// The text is upper-cased and trimmed, so " ana " searches for "ANA"; the comparison in the
// caller's statement has to suit upper-case text.
void TF_PesquisaGlobal::Pesquisar()
{
    bindSearch(Word_Search->text().toUpper().trimmed());
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::TitleClick(int column)
{
    dataset::Field *field = DBGrid1->ColumnField(column);
    if (!field)
        return;
    korva::core::WaitCursor wait;
    // Text and parameter values are both saved before the query is touched: the values are needed
    // again after the new text is set, and both are needed to go back if the sorted statement
    // fails.
    const dataset::ParamList params = Query->Params();
    const QString old = Query->SQL().Text();
    try {
        Query->Close();
        Query->SQL().SetText(forms::lookupTitleClickText(old, field->FieldName()));
        Query->Params().AssignValues(params);
        Query->Open();
    } catch (...) {
        korva::core::MessageDlg(QStringLiteral("Erro no filtro!"), korva::core::mtError, korva::core::mbOK);
        // Puts the former statement and values back and reopens the list, so the user still has
        // rows to choose from after a failed sort.
        Query->Close();
        Query->SQL().SetText(old);
        Query->Params().AssignValues(params);
        Query->Open();
        korva::core::Abort();
    }
}

} // namespace korva::forms
