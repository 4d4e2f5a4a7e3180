/*
 * Right after an authorisation it answers nullopt without looking at the selection; otherwise the
 * converted selection goes to the managers' shared check.
 */
#include "edoc_native/core/SelecaoNFeNativo.h"

namespace korva::edoc_native {

std::optional<QString> verificaSelecaoReenviarEmail(const std::vector<NFeSelecionada> &selecao, bool enviandoAposAutorizacao)
{
    if (enviandoAposAutorizacao)
        return std::nullopt;
    return edoc_manager::verificaSelecao(edoc_manager::VerificacaoSituacao::ReenviarEmail, selecaoGerenciador(selecao));
}

} // namespace korva::edoc_native
