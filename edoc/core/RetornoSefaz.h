#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korva::edoc {

// The tax authority's replies read into one answer record, the situation letters of its status codes and
// the date-time texts of the replies.

struct TRetornoManager
{
    double id_documento = 0;
    QString recibo;
    QString protocolo;
    QString chaveAcesso;
    QString digitoChaveAcesso;
    QString formaEmissao;
    QString modeloDocumento;
    QString codigoRetorno;
    QString descricaoRetorno;
    QString situacao;
    QString descricaoSituacao;
    QString eMailEnviado;
    QString destinatariosEmail;
    QString descricaoFormaEmissao;
    QString dataCancelamento;
    QString dataAutorizacao;
    QString numero_documento;
    QString serie_documento;
    QString protocoloCancelamento;
    QString xmlDestinatario;
    QString dataEncerramento;
    QString protocoloEncerramento;
    QString retorno_completo;
    bool EPEC = false;
    // The whole reply, one line each; absent when the reply had no root element.
    std::optional<QStringList> XML;
};

using TArrayRetornoSefaz = std::vector<TRetornoManager>;

struct TRetornoRecibo
{
    QString nRec;
    QString cStat;
    QString xMotivo;
    QString cUF; // never filled by the reader
    QString dhRecbto;
    TArrayRetornoSefaz protNFe;
};

// A reply's bytes as received, as text: decoded by its byte-order mark, else by the encoding its XML
// declaration names, else as UTF-8. An encoding that cannot be read, or bytes that are not in the encoding
// named, raise the XML layer's parse error.
QString DecodificaRetorno(const QByteArray &retorno);

// What the XML parser reads of an XML document that is already text: without its byte-order mark and XML
// declaration (which names the encoding of bytes it no longer is in), in UTF-8, lines kept.
QByteArray textoXmlParaLeitura(QStringView texto);

// Reply readers, over the reply as text. Its XML declaration, which names the encoding of the bytes the text
// was decoded from, is not applied again; a byte-order mark and blanks before it are passed over. A reply
// that is not well-formed XML raises the XML layer's error; missing elements leave their fields empty.
TRetornoManager LerRetornoStatusServico(const QString &retorno);
TRetornoManager LerRetornoEnvioLote(const QString &retorno);
TRetornoManager LerRetornoEventoCTe(const QString &retorno);
TRetornoManager LerRetornoSefaz(const QString &retorno);
// The reason of a parsed answer for the clerk's message: its descricaoSituacao, or, for an answer that gives
// none, a text saying so with the status code when there is one.
QString MotivoRetornoSefaz(const TRetornoManager &lido);
TRetornoRecibo LerRetornoRecibo(const QString &retorno, int quantidadeDocumentos);
TRetornoManager LerRetornoEvento(const QString &retorno);
TRetornoManager LerRetornoInutilizacao(const QString &retorno);
// The consultation's own cStat is kept over its protocol's: a document cancelled by event answers 101 with
// its authorisation protocol (cStat 100) beside it; the protocol's status counts only when the reply has none.
TRetornoManager LerRetornoConsultaSituacao(const QString &retorno);

// The one-letter situation of a status code ("A", "C", "P", "G", "E", "X"; "D" for any other).
QString RetornaSituacaoPorStatus(int status);
// "yyyy-mm-ddThh:nn:ss[zone]" as "dd/mm/yyyy hh:nn:ss".
QString ConverteDataHoraSefaz(const QString &dataHora);
// The moment `instante` as the wall time of a state's zone `fuso` ("-04:00"), the form a document's dates are
// kept in; the moment's own wall time when the zone is empty or unreadable.
QDateTime HoraNoFusoDoEstado(const QDateTime &instante, const QString &fuso);
// "yyyy-mm-ddThh:nn:ss" followed by the zone designator when given ("-03:00").
QString FormataDataHoraTZD(const QDateTime &dataHora, const QString &tzd);
// The text between an opening-tag prefix ("<cStat") and a closing-tag prefix ("</cStat"), by plain search.
QString RetornaValorTag(const QString &xml, const QString &abertura, const QString &fechamento);
// The Base64 text of the docZip of a distribution reply, empty when there is none.
QString ExtrairDocZip(const QString &retorno);

// The answer of a document registered in the contingency of `modo`, whatever its family and console: in
// processing (P, "Processamento"), code 999 (FS-DA, CONTINGENCIA) or 124 (DPEC, EPEC), the contingency's text
// ("NFe emitida em Contingência " + the mode; for CONTINGENCIA "MDFe emitido em Contingência") and the mode as its
// emission form.
void marcarRegistradoEmContingencia(TRetornoManager &r, const QString &modo);

} // namespace korva::edoc
