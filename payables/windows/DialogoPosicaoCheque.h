#pragma once

#include "forms/bases/U_Single_Form.h"

class QFormLayout;

namespace korva::dataset {
class DataSource;
}
namespace korva::ui {
class DBEdit;
}

namespace korva::payables {

// What the bank's cheque-position dialogs share: the line and column of one part of the cheque, bound to
// the list's bank record; the line takes the focus on show (unless the dialog says otherwise); "Sair"
// first takes the focus off the edits, so that a value being typed is stored, then closes. Each dialog
// is created for one click, shown modally and released.
class DialogoPosicaoCheque : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    korva::ui::DBEdit *SpinEditLinha = nullptr;
    korva::ui::DBEdit *SpinEditColuna = nullptr;

    void B_SairClick() override;

protected:
    DialogoPosicaoCheque(QWidget *parent, korva::dataset::DataSource *dsBanco, const char *nome, const QString &titulo, const char *campoLinha,
                         const char *campoColuna, bool focaLinha = true);
    void FormShow() override;
    // A numeric edit of the bank record.
    korva::ui::DBEdit *edicao(const char *nome, const char *campo, bool numerica = true);

    QFormLayout *m_form = nullptr;
    korva::dataset::DataSource *m_dsBanco = nullptr;

private:
    bool m_focaLinha = true;
};

} // namespace korva::payables
