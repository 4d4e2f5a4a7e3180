#pragma once

#include "forms/bases/U_Filter5.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace korva::fiscal_services {

// The number of the invoice about to be printed on pre-printed paper, typed by the user: only the number
// the manager expects closes the dialog with OK, so that the paper in the printer and the invoice
// sequence agree.
class TF_eDocValidaNumeroNota : public korva::forms::TFilter5
{
    Q_OBJECT
public:
    explicit TF_eDocValidaNumeroNota(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    // The number expected, set by the caller before showing the dialog.
    double v_numero_nota = 0;

    void SpeedButton2Click() override;
};

} // namespace korva::fiscal_services
