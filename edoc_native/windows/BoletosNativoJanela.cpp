// The native window's boleto step: the window lends the step its tabs, progress log, cursor and the
// invoice boleto dialog.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "fiscal_services/windows/DialogoBoletosGerenciador.h"

namespace korva::edoc_native {

BoletosGerenciador &TF_eDoc_Nativo::boletos()
{
    if (!m_boletos) {
        m_janelaBoletos = std::make_shared<fiscal_services::JanelaBoletosConsole>(*this);
        m_boletos = std::make_shared<BoletosGerenciador>(*m_janelaBoletos);
    }
    return *m_boletos;
}

void TF_eDoc_Nativo::gerenciarBoletos(dataset::DataSet &query)
{
    boletos().gerenciarBoletos(query);
}

void TF_eDoc_Nativo::gerarBoletos(dataset::DataSet &query, OperacaoBoleto operacao)
{
    boletos().gerarBoletos(query, operacao);
}

QString TF_eDoc_Nativo::obterTipoRemessaBoleto()
{
    return boletos().obterTipoRemessaBoleto();
}

bool TF_eDoc_Nativo::verificarHomologacaoBoletos()
{
    return boletos().verificarHomologacaoBoletos();
}

void TF_eDoc_Nativo::enviarBoletosPlugBoleto()
{
    boletos().enviarBoletosPlugBoleto();
}

} // namespace korva::edoc_native
