// TF_eDoc_Nativo's sanitary certificates: the certificate window once for each selected NF-e.

#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "fiscal_services/core/CertificadoInspecao.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/core/Messages.h"

namespace korva::edoc_native {

// Opens the certificate window for the selected NF-e, one document at a time, in the order
// lerNFeSelecionadas returned them. The whole selection is checked before the first window, so one
// invoice in the wrong situation stops the batch with a warning and opens nothing.
void TF_eDoc_Nativo::BtnCertificadosClick()
{
    if (!selecionarNFe())
        return;
    const std::vector<NFeSelecionada> selecao = lerNFeSelecionadas(conexao());
    // Certificates only of authorised invoices (or of those issued in contingency).
    if (const auto aviso = edoc_manager::verificaSelecao(edoc_manager::VerificacaoSituacao::Autorizada, selecaoGerenciador(selecao))) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    for (const NFeSelecionada &n : selecao) {
        fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao janela(this);
        janela.CodigoEmpresa = n.codigo_empresa;
        // The company comes from the selection first and is replaced by the outgoing note's when
        // one is found; without a note the window still opens, with only CodigoEmpresa set.
        if (const auto nota = fiscal_services::notaSaidaDaNFe(conexao(), n.id_nota_fiscal)) {
            janela.CodigoEmpresa = nota->codigoEmpresa;
            janela.SequencialNotaSaida = nota->sequencialNotaSaida;
            janela.NotaSaida = nota->notaSaida;
        }
        janela.exec();
    }
}

} // namespace korva::edoc_native
