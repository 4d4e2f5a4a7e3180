#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/RecordProtocol.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;

namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// What the two list bases share: the tool bar with New / Change / Delete / Filter / Print / Close, the
// context menu, the rights read when the window shows, the list report and the close button. The
// "5" tool bar has glyphs above the captions, the Localiza and (hidden) Pesquisa buttons, separators
// and a trailing panel.
class ListWindow : public QDialog
{
    Q_OBJECT
public:
    using Generation = RecordProtocol::Generation;
    ListWindow(Generation generation, QWidget *parent);

    Generation generation() const { return m_generation; }

    // The control the list report is built from; the subclass sets one of them.
    korva::ui::DBGrid *Grid = nullptr;
    QObject *cxGridTV = nullptr;
    QObject *cxGridBandTV = nullptr;

    QFrame *Panel_ToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QWidget *Template_Panel1 = nullptr; // "5" only
    QToolButton *B_Novo = nullptr;
    QToolButton *B_Altera = nullptr;
    QToolButton *B_Exclui = nullptr;
    QToolButton *B_Localiza = nullptr;           // "5" only
    QToolButton *B_Pesquisa_Principal = nullptr; // "5" only, hidden
    QToolButton *B_Filtro = nullptr;
    QToolButton *B_Print = nullptr;
    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Altera1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *Filtro1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;

    // Run when the window shows; an error closes the window.
    virtual void FormShow() = 0;
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() = 0;
    // The list report of `Grid`, or of the grid-suite view when no data grid is set; nothing without
    // either. The "2" window prints a data grid with the "2" report.
    virtual void B_PrintClick();
    virtual void B_SairClick();

protected:
    // The current user's rights, read by readRights().
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    void readRights();

    // The title of the list report.
    virtual QString listReportTitle() const = 0;

    void showEvent(QShowEvent *event) override;
    ToolBarLayout m_layout;

private:
    Generation m_generation;
};

} // namespace korva::forms
