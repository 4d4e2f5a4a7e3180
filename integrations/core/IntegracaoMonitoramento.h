#pragma once

#include "platform/soap/SoapValue.h"

#include <QString>

#include <memory>

class QXmlStreamWriter;

namespace korva::db {
class Connection;
}

namespace korva::integrations {

// The trip of a shipping list at the trip-monitoring SOAP service (port type SiviraFullWebServiceSoap of
// soap_interfaces/WSIntegracaoRavex.h), for the companies whose integration layout is "R": the trip
// assembled from the shipping list's deliveries, invoices, items and batches, its send and cancellation,
// and the readable copies of the envelopes kept on the shipping list (KORVA_VEN.ROMANEIO).

// The two exchanges whose envelopes are stored; the names are the element names.
enum class TServico { ImportarViagem, CancelarViagem };
QString nomeServico(TServico servico);

// The stored copy of an exchange: the XML declaration, "soap:Envelope", "Body", the operation element in
// namespace ns ("<servico>" for a request, with "Login" = usuario and an empty "Senha"; "<servico>Response"
// for a reply), and the record rendered by SerializaObjetoXML. The password is never written. When arquivo
// is not empty and its folder exists, the text is also saved there (a path without a file name part gets
// "XMLEnvioViagem.xml"); otherwise nothing is saved. Throws core::Error when the file cannot be written.
QString GeraEnvelopeMonitoramento(const soap::Contract &registro, const QString &usuario, const QString &arquivo,
    TServico servico, bool retorno, const QString &ns);

// Writes the record's element at the writer's position: named after the record's XML type for a request,
// "<servico>Response" for a reply, with one child element per field in declaration order, whether the
// field was assigned or not: texts and numbers as they are, booleans "True"/"False", date-times as their
// local reading "yyyy-MM-dd hh:mm:ss", decimals in their plain text ("." separator, no trailing zeros), an
// absent value as an empty element; the entries of Entregas, NotasFiscais and Itens inside their list
// element, each named after its record type; other lists empty.
void SerializaObjetoXML(QXmlStreamWriter &xml, const soap::Contract &registro, TServico servico, bool retorno);

// Outcome of a send or a cancellation. status is -1 when the service was not called (or did not answer),
// else the Id of its reply (> 0: accepted).
struct RetornoMonitoramento
{
    qint32 status = -1;
    QString mensagem;
    QString xmlEnvio;   // the stored request envelope (send only)
    QString xmlRetorno; // the stored reply envelope
};

class TIntegracaoMonitoramento
{
public:
    // Queries and updates go through the connection; each call to the service may take timeoutMs.
    explicit TIntegracaoMonitoramento(db::Connection &connection, int timeoutMs = 30000);

    // Fills the empty Viagem (a record of the registered trip service) for the shipping list: the trip,
    // one Entrega per delivery place (or per client without one), its invoices in situation 'I' with their
    // items, summed weights and values, and the trip's window. False, with the Viagem untouched, when the
    // shipping list does not exist. Database errors propagate.
    bool MontaViagemMonitoramento(soap::Contract &viagem, qint64 sequencialRomaneio);

    // Sends the shipping list's trip (ImportarViagem) with the company's settings and, with gravar, records
    // the outcome on the shipping list: accepted "A" with the server's time, the connected user and the
    // trip's Id as protocol; refused "P" with those three empty; both envelopes in either case. Nothing is
    // done (status -1, empty message) when the company does not monitor trips or its layout is not "R".
    RetornoMonitoramento EnviarViagemMonitoramento(bool gravar, qint64 sequencialRomaneio, qint64 codigoEmpresa);

    // Cancels a trip at the service (CancelarViagem, with the company's cancellation code as Anomalia)
    // and, with gravar and an accepted reply, marks the shipping list whose key is identificador "C" with
    // the server's time and the connected user. A refused cancellation writes nothing.
    RetornoMonitoramento CancelarViagemMonitoramento(qint32 idViagem, const QString &identificador, const QString &cnpj,
        bool gravar, qint64 codigoEmpresa);

private:
    void GravaEnvioMonitoramento(const QString &xmlEnvio, const QString &xmlRetorno, qint32 status, qint64 sequencialRomaneio);
    void GravaCancelamentoMonitoramento(qint32 status, qint64 sequencialRomaneio);

    db::Connection &m_c;
    int m_timeoutMs;
};

} // namespace korva::integrations
