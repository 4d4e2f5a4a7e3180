/*
 * Starts from the standard shipping-list services and replaces the trip hand-over with a function
 * that fills the integration window, runs its handlers and returns the invoiced trip with the
 * window's reply text.
 */
#include "edoc_manager/windows/EtapasRomaneioJanela.h"

#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva::edoc_manager {

ServicosRomaneio servicosRomaneioJanela(db::Connection &conexao, QWidget *dono)
{
    ServicosRomaneio servicos = ServicosRomaneio::padrao(conexao);
    // The returned function keeps `dono` as a bare pointer, so that widget must outlive the
    // services.
    servicos.integrarViagem = [dono](qint64 romaneio, double empresa) {
        integrations::TF_IntegracaoMonitoramentoViagens janela(dono);
        janela.vCodigoEmpresa = int(empresa);
        janela.vSequencialRomaneio = double(romaneio);
        // No show event fires here, so FormShow is called by hand, after the keys are set and
        // before the send.
        janela.FormShow();
        janela.btn_EnviaClick();
        return std::make_pair(janela.vViagemFaturada(), janela.memoRetorno->toPlainText());
    };
    return servicos;
}

} // namespace korva::edoc_manager
