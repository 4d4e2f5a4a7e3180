/*
 * Builds a window whose single text box fills the client area and starts empty.
 */
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"

#include "forms/kit/FormKit.h"
#include "platform/ui/ControlKind.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace korva::payables {

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(QStringLiteral("Observação"));
    auto *layout = new QVBoxLayout(Client);
    mObservacao = forms::control<QPlainTextEdit>(Client, "mObservacao", ui::ControlKind::None);
    // Read only stops the user's typing; code can still set the text through the public
    // mObservacao.
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    layout->addWidget(mObservacao);
}

} // namespace korva::payables
