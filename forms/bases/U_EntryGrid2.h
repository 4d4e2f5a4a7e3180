#pragma once

#include "forms/kit/ListWindow.h"

namespace korva::dataset {
class Query;
}

namespace korva::forms {

// List window of the "2" generation: the rows of MainTable, New / Change / Delete through a detail
// window, the free-text filter, the list report and the title-click sort.
class TF_EntryGrid2 : public korva::forms::ListWindow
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
    using ListWindow::NO_Insert;
    using ListWindow::NO_Update;
    using ListWindow::NO_Delete;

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
    void FormShow() override;
    void B_FiltroClick() override;

protected:
    QString listReportTitle() const override;

private:
    void runFilter(bool hidden, const QString &condicao);
};

// Title-click sort that other windows call: orders the dataset of the column's field by it.
void OrdenaColunaGrid(korva::ui::DBGrid *&grid, int column);

} // namespace korva::forms
