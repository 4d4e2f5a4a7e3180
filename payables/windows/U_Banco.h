#pragma once

#include "forms/bases/U_EntryGrid2.h"

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::payables {

class TF_Banco_Detalhe;

// The bank register's list ("Banco"): the banks with their settings (Q_Banco, which the detail window
// and its dialogs edit), New / Change / Delete through the detail window, the filter and the list report.
// The detail window is created with the list and released with it.
class TF_Banco : public korva::forms::TF_EntryGrid2
{
    Q_OBJECT
public:
    // Creates the window (and its detail window) and makes it the current F_Banco.
    static TF_Banco *create(QWidget *parent = nullptr);
    // Shows the register modally over `owner` and releases it afterwards (the payment-modality window's
    // "Cadastrar Bancos").
    static void abre(QWidget *owner);
    ~TF_Banco() override;

    korva::dataset::Query *Q_Banco = nullptr;
    korva::dataset::UpdateSQL *UpdateSQL1 = nullptr;
    korva::dataset::DataSource *DS_Banco = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr;

    TF_Banco_Detalhe *F_Banco_Detalhe = nullptr;

    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

private:
    explicit TF_Banco(QWidget *parent);
    void FormCreate();
};

extern TF_Banco *F_Banco;

} // namespace korva::payables
