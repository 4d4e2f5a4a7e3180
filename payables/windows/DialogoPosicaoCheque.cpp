/*
 * Builds the line and column edits of a cheque-position dialog, both bound to the bank record
 * behind the data source given. A deriving dialog names the two fields and may add rows of its own
 * through edicao and m_form.
 */
#include "payables/windows/DialogoPosicaoCheque.h"

#include "forms/kit/FormKit.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QIntValidator>

namespace korva::payables {

using namespace korva;

DialogoPosicaoCheque::DialogoPosicaoCheque(QWidget *parent, dataset::DataSource *dsBanco, const char *nome, const QString &titulo, const char *campoLinha,
                                           const char *campoColuna, bool focaLinha)
    : TF_Single_Form(parent), m_dsBanco(dsBanco), m_focaLinha(focaLinha)
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(titulo);
    m_form = new QFormLayout(Client);
    m_form->addRow(QStringLiteral("Linha"), SpinEditLinha = edicao("SpinEditLinha", campoLinha));
    m_form->addRow(QStringLiteral("Coluna"), SpinEditColuna = edicao("SpinEditColuna", campoColuna));
}

ui::DBEdit *DialogoPosicaoCheque::edicao(const char *nome, const char *campo, bool numerica)
{
    auto *e = forms::control<ui::DBEdit>(Client, nome, numerica ? ui::ControlKind::TcxDBSpinEdit : ui::ControlKind::None);
    e->SetDataSource(m_dsBanco);
    e->SetDataField(QString::fromLatin1(campo));
    // Accepts whole numbers from 0 to 9999; a minus sign or 12345 cannot be typed. The edit owns
    // the validator and deletes it. With `numerica` false the edit gets neither the spin kind nor
    // this limit.
    if (numerica)
        e->setValidator(new QIntValidator(0, 9999, e));
    return e;
}

void DialogoPosicaoCheque::FormShow()
{
    if (m_focaLinha)
        SpinEditLinha->setFocus();
}

void DialogoPosicaoCheque::B_SairClick()
{
    forms::takeFocusAway(this);
    TF_Single_Form::B_SairClick();
}

} // namespace korva::payables
