#pragma once

#include "forms/bases/U_EntryGrid2.h"

class QTabWidget;
class QWidget;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

// The entry-invoice list window, opened by the module's main export: the invoices of the current
// company, on the tab "Notas de Entrada".
//
// A list window is two halves. What the list is made of lives in the subsystem's core, without
// widgets: here entry_invoice/core/NotaEntradaLista (the statement with its markers, the parameters,
// the display formats of the fields). The window derives from the list base of its family
// (TF_EntryGrid2: tool bar, rights, filter, list report, title-click sort, opening the list when it
// shows) and only creates and names its controls and wires its handlers. New list windows are copied
// from this one.
class TF_Nota_Entrada_Novo : public korva::forms::TF_EntryGrid2
{
    Q_OBJECT
public:
    // Creates the window, makes it the current F_Nota_Entrada_Novo and then runs its creation handler.
    static TF_Nota_Entrada_Novo *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_Novo() override;

    // Shows the window modally and returns when it is closed.
    void ShowModal();

    // Controls and components, named as everywhere else in the module: the data-access components by
    // their table (Q_ query, DS_ data source), the controls by their role (pg page control, ts tab
    // sheet, view_ grid).
    korva::dataset::Query *Q_Nota_Entrada = nullptr;       // the list; MainTable of the base
    korva::dataset::DataSource *DS_Nota_Entrada = nullptr; // publishes Q_Nota_Entrada to the controls
    QTabWidget *pgPrincipal = nullptr;
    QWidget *tsNotasEntrada = nullptr;
    korva::ui::DBGrid *view_NotasEntrada = nullptr;

    // Reads the current company's invoices into the list again.
    void AtualizaLista();

    // Showing: binds the current company, then the base reads the rights and opens the list.
    void FormShow() override;

Q_SIGNALS:
    void closed();

public Q_SLOTS:
    void done(int result) override;

private:
    explicit TF_Nota_Entrada_Novo(QWidget *parent);
    void FormCreate();
    void view_NotasEntradaDblClick();
    void view_NotasEntradaTitleClick(int column);
};

extern TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo;

} // namespace korva::entry_invoice
