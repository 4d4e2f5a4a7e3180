#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/EnvioNFCe.h"

#include <QString>

#include <functional>

namespace korva::fiscal_services {

// The point of sale's CF-e SAT through either manager: the coupon sent to the SAT, brought in line with what
// the SAT knows of it, and cancelled in the point of sale's transaction with the cash-closing check. Works on
// the coupon, parameters, tape and connection of the NFC-e operations given (their set-up must have run).
class CFeSATPdv
{
public:
    explicit CFeSATPdv(korva::edoc_manager::EnvioNFCe &envio) : m_envio(envio) {}

    korva::edoc::TRetornoManager EnviarCFeSAT(double idCupom, korva::edoc_manager::FitaCupom *fita, const korva::edoc_manager::TFormaEmissao &forma,
                                              korva::edoc_manager::TTipoEnvioNFCe tipo);
    // A coupon the SAT knows as authorised or cancelled: true (the consultation updated it). Otherwise the coupon
    // in P goes back to D and, with `reenviaPeloSat`, is sent again (true when then authorised); without it the
    // SAT client of the point of sale sends it later, and the answer is false.
    bool ReenviarCFe(double idCupom, korva::edoc_manager::FitaCupom *fita, const korva::edoc_manager::TFormaEmissao &forma, const QString &usuario,
                     korva::edoc_manager::TTipoEnvioNFCe tipo);
    // An authorised coupon cancelled at the SAT ("Cancelamento da CFe."), marked C with `justificativa` and the
    // user; refused after the cash closing. A failure is shown, undone and aborts the caller.
    void CancelarCFe(double idCupom, const QString &chave, const QString &justificativa, korva::edoc_manager::FitaCupom *fita, const QString &usuario,
                     korva::edoc_manager::TTipoEnvioNFCe tipo);

    bool reenviaPeloSat = true;
    // The PDF actions of the SAT's printing (tests replace them).
    std::function<void(const QString &arquivo)> imprimirSat;

private:
    korva::edoc_manager::EnvioNFCe &m_envio;
};

} // namespace korva::fiscal_services
