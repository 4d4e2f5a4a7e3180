#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The endorsement (averbação) of a CT-e's cargo insurance at the insurer's service.

// The outcome of an endorsement.
enum class TTipoRetorno {
    trAverbado,             // endorsed
    trErroAverbacao,        // the service refused
    trTeste,                // accepted in test mode
    trNaoUtilizaWebService, // the insurer does not use the service
    trNaoPossuiSeguradora,  // the CT-e has no insurer to endorse with
};

// What the endorsement of one CT-e sends, as its insurer's row gives it.
struct TEnvioAverbacao
{
    bool utilizaWebService = false;
    QString usuario;
    QString senha;
    QString codAtm;
    QString xmlCte;
    QString xmlCteCancel;
    // 1 when the insurer uses the service, 0 when not, -1 when no insurer row was found.
    qint32 retorno = -1;
};

// The service's answer read into its fields (empty unless the answer fills them).
struct TXMLAverbacao
{
    QString XML; // the whole answer text
    QString NumDoc;
    QString SerieDoc;
    QString FilialDoc;
    QString CNPJEmissor;
    QString DataAverbacao;
    QString HoraAverbacao;
    QString ProtocoloAverbacao;
    QString CodigoErro;
    QString ValorEnviado;
    QString ValorEsperado;
    QString Limite;
    QString DescCompletaErro;
    TTipoRetorno tipoRetorno = TTipoRetorno::trErroAverbacao;
};

// The endorsement kinds the managers ask for.
inline constexpr quint8 AverbacaoCTe = 0;
inline constexpr quint8 AverbacaoCancelamento = 1;

// The insurer's data for the CT-e: a normal CT-e (tipo_cte 0) whose insurance is the carrier's own
// (responsavel_seguro 4) and not cancelled at the insurer (situacao_averbacao other than 'C'), with its
// insurer. Without such a row: empty texts, utilizaWebService false and retorno -1.
TEnvioAverbacao LerDadosAverbacao(korva::db::Connection &conexao, double id_cte);

// Reads the service's answer (an XML document as text). The outcome comes from the upper-cased text:
// "<AVERBADO>" endorsed, else "<TESTE>" test, else refused; its element (AVERBADO, TESTE or ERRO, among the
// root's children or the root itself, letter case aside) gives the fields; a refusal with code "001" is
// an earlier endorsement of the same document and counts as endorsed, with the protocol of its error
// detail. An answer whose text names an endorsement or a test without that element is a refusal that says
// so (never an endorsement without its protocol). An answer that is not well-formed XML raises the XML
// layer's parse error.
TXMLAverbacao LerRetornoAverbacao(const QString &resposta);

// AverbarSeguroCTe: endorses the CT-e (kind 0) or its cancellation (kind 1, the stored cancellation XML) at
// the insurer's service when its insurer uses it; otherwise the outcome is trNaoPossuiSeguradora or
// trNaoUtilizaWebService without any call. The service's host and time-out are settings ([AverbacaoSeguro]
// of "korva.ini"); the insurer's user and password come from its row and are neither logged nor shown.
// Transport errors, time-outs, SOAP faults and unreadable answers reach the caller as exceptions; another
// kind raises korva::core::Exception before anything is read.
void AverbarSeguroCTe(quint8 tipo, TXMLAverbacao &resultado, double id_cte);
// The same on a given connection (the shared one when not given).
void AverbarSeguroCTe(korva::db::Connection &conexao, quint8 tipo, TXMLAverbacao &resultado, double id_cte);

} // namespace korva::fiscal_services
