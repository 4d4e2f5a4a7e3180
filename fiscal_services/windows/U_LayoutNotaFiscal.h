#pragma once

#include "forms/bases/U_EntryGrid5.h"

namespace korva::ui {
class DBGrid;
}

namespace korva::fiscal_services {

class TF_LayoutNotaFiscalDetalhe;

// The invoice print layouts: code and name of each, a new one numbered from its sequence, its template
// edited in the detail window. The managers also create it, unshown, to choose the paper form of the
// pre-printed invoices (SetCustomForm "Custom", 18 by 18 centimetres).
class TF_LayoutNotaFiscal : public korva::forms::TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_LayoutNotaFiscal(QWidget *parent = nullptr);
    ~TF_LayoutNotaFiscal() override;

    korva::ui::DBGrid *DBGrid1 = nullptr;
    TF_LayoutNotaFiscalDetalhe *F_LayoutNotaFiscalDetalhe = nullptr;

    void FormShow() override;
    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The paper form of ax by ay centimetres for the jobs that follow (the printer's settings stay).
    void SetCustomForm(const QString &FormName, int ax, int ay);
    void SetFormToPrinter(const QString &FormName);
};

} // namespace korva::fiscal_services
