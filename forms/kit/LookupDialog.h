#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/FormSql.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// Whether a look-up offers its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What the four look-up dialogs share: the tool bar with OK and Cancela, the grid on Query and the
// grid's menu (search F3, OK Enter, Cancela Esc). A double click or Enter in the grid accepts.
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget *parent);
    ~LookupDialog() override;

    std::unique_ptr<dataset::Query> Query;
    dataset::DataSource *DataSource1 = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QWidget *Panel1 = nullptr;

    // Runs the search of the dialog (button, F3, Enter in the search text).
    virtual void Pesquisar() = 0;

protected:
    // Runs one search step with the wait cursor; a failure is reported to the user.
    void guardedSearch();
    // A search from the search text or the search menu; the grid takes the focus afterwards.
    void searchThenFocusGrid();
    // The search menu `PopupMenu2` with its item `Localizar1`, which searches then focuses the grid.
    QAction *addLocalizarMenu(QMenu *&PopupMenu2);
    // Shows the dialog modally; returns column `resultField` (1-based) of the current row on OK, Null
    // otherwise, and closes the query.
    QVariant runAndTake(int resultField);
    // Widens each column to its caption and the dialog to its columns (at least what the caller asked,
    // at most the screen), so that no column is cut; run before the dialog shows.
    void fitToColumns();
    ToolBarLayout m_layout;

private:
    int m_fittedWidth = -1; // the width fitToColumns gave; another one was asked by the caller
};

// The search panel of the SQL-taking dialogs: column, operator, text and case option.
struct SearchPanel
{
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
};
// Builds the panel's controls into `parent`.
SearchPanel buildSearchPanel(QWidget *parent, const QStringList &operators);
// Binds a search's values to the parameters of its condition (a date as a date, any other as a text).
void bindSearchValues(dataset::Query &query, const SearchCondition &condition);
// Puts the panel's condition into `query` (between the markers), binds the text and opens it.
void runPanelSearch(dataset::Query &query, const SearchPanel &panel);

// A look-up dialog that takes the caller's SELECT, with the search panel above the grid.
class PanelLookupDialog : public LookupDialog
{
    Q_OBJECT
public:
    PanelLookupDialog(QWidget *parent, const QStringList &operators);

    SearchPanel Search;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
};

} // namespace korva::forms
