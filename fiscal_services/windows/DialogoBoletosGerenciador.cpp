#include "fiscal_services/windows/DialogoBoletosGerenciador.h"

#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "forms/kit/U_KORVA.h"

namespace korva::fiscal_services {

bool gerarBoletosNoDialogo(double empresa, OperacaoBoleto operacao, bool notaDevolucao)
{
    TF_eDocImpressaoBoleto dialogo;
    dialogo.Empresa = empresa;
    dialogo.SetEnviaBoletoApenasSeNaoExistir(1);
    if (notaDevolucao)
        dialogo.NotaDevolucao = 1;
    const TOperacaoBoleto op = operacao == OperacaoBoleto::Reenviar ? opReenviar : operacao == OperacaoBoleto::Visualizar ? opVisualizar : opEnviar;
    const bool ok = dialogo.GerenciarGeracaoBoleto(op, true, false);
    forms::FechaConsultasForm(&dialogo);
    return ok;
}

bool abrirBoletoGerado(double sequencialTitulo)
{
    TF_eDocImpressaoBoleto dialogo;
    const bool ok = dialogo.ImprimeBoletoGerado(sequencialTitulo, true);
    forms::FechaConsultasForm(&dialogo);
    return ok;
}

} // namespace korva::fiscal_services
