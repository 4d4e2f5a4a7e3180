#pragma once

#include "edoc_native/core/TransmissaoNFe.h"

#include <QString>

#include <optional>
#include <vector>

namespace korva::edoc_native {

// The native console's checks of a selection are the managers' shared ones (edoc_manager/core/SelecaoNFe.h,
// on selecaoGerenciador of the selection); what the console does otherwise is here.

// The e-mail: the shared check, except that nothing is checked when the e-mail goes out right after the
// authorisation.
std::optional<QString> verificaSelecaoReenviarEmail(const std::vector<NFeSelecionada> &selecao, bool enviandoAposAutorizacao);

} // namespace korva::edoc_native
