// The native console's receipts' buttons, through the frame's shared receipts.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"

#include <QToolButton>

namespace korva::edoc_native {

void TF_eDoc_Nativo::conectaComprovantes()
{
    for (QToolButton *b : {btnComprovante, btnComprovantePy})
        connect(b, &QToolButton::clicked, this, [this] { btnComprovanteClick(); });
}

void TF_eDoc_Nativo::btnComprovanteClick()
{
    imprimeComprovantesSelecao(
        [this](bool &comprovante, bool &canhotos, bool &visualiza) { return fiscal_services::escolheComprovantes(this, comprovante, canhotos, visualiza); });
}

} // namespace korva::edoc_native
