#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;

namespace korva::dataset {
class Query;
}
namespace korva::ui {
class DBGrid;
}

// List window of the "2" generation: the rows of MainTable, New / Change / Delete through a detail
// window, the free-text filter, the list report and the title-click sort.
class TF_EntryGrid2 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);
    ~TF_EntryGrid2() override;

    korva::dataset::Query *MainTable = nullptr;       // set up by the subclass
    korva::dataset::Query *MainTableFiltro = nullptr; // the dataset the filter rewrites
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    korva::ui::DBGrid *Grid = nullptr;
    QObject *cxGridTV = nullptr;
    QObject *cxGridBandTV = nullptr;

    QFrame *Panel_ToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QToolButton *B_Novo = nullptr;
    QToolButton *B_Altera = nullptr;
    QToolButton *B_Exclui = nullptr;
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

    void SetMaintableFiltro(korva::dataset::Query *Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    void AplicaFiltro(const QString &Condicao);
    // Reads the current row of MainTable again from the database (key column `pChaveUnica`) into the
    // cached row, without writing anything.
    void AtualizaValueFields(const QString &pChaveUnica);
    // Title click of a data grid: sort by the column, toggling the direction.
    void OnCliqueTitulo(korva::ui::DBGrid *grid, int column);

    // Reads the rights, sets the buttons and opens the list (run when the window shows).
    virtual void FormShow();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();

protected:
    void showEvent(QShowEvent *event) override;
    korva::forms::ToolBarLayout m_layout;

private:
    void runFilter(bool hidden, const QString &condicao);
};

// Title-click sort that other windows call: orders the dataset of the column's field by it.
void OrdenaColunaGrid(korva::ui::DBGrid *&grid, int column);
