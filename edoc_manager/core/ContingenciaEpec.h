#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The company's control of NF-e issued in EPEC contingency and not yet authorised (KORVA_NFE.PARAMETROS:
// ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO in minutes; both 0 when null or without a row).
struct ControleEpec
{
    bool ativo = false;
    int intervaloMinutos = 0;

    // The interval of the console's EPEC timer.
    int intervaloMs() const { return intervaloMinutos * 60000; }
};

ControleEpec leControleEpec(korva::db::Connection &conexao, double codigoEmpresa);

// The company's NF-e (model 55 in the access key) in situation P issued in EPEC (emission type 4).
int contaNFeContingenciaEpec(korva::db::Connection &conexao, double codigoEmpresa);

// The text of the pending-count indicator.
QString textoDocumentosPendentes(int quantidade);

// The warning of an active control without an interval.
QString mensagemIntervaloEpecNaoConfigurado();

// The codes of the emission modes the consoles offer.
inline constexpr int FormaEmissaoNormal = 1;
inline constexpr int FormaEmissaoEpec = 4;
inline constexpr int FormaEmissaoFSDA = 5;

} // namespace korva::edoc_manager
