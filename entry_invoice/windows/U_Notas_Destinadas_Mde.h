#pragma once

#include "forms/bases/U_Filter5.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

namespace korva::entry_invoice {

// "Manifestação do Destinatário": the keys to manifest (one a line), the event, its justification and the
// time zone; "Envia" closes it with the OK result and the list window sends the event.
class TF_Notas_Destinadas_Mde : public korva::forms::TFilter5
{
    Q_OBJECT
public:
    explicit TF_Notas_Destinadas_Mde(QWidget *parent = nullptr);

    QLineEdit *edFuso = nullptr;       // "-03:00"
    QPlainTextEdit *Memo1 = nullptr;   // the keys, read only
    QComboBox *ComboBox1 = nullptr;    // the events, in the order of EventosManifesto()
    QPlainTextEdit *Memo2 = nullptr;   // justification
    QDateTimeEdit *cxDataEvento = nullptr;
};

} // namespace korva::entry_invoice
