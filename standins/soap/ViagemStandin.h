#pragma once

#include "standins/soap/ContratoSoap.h"
#include "standins/soap/RoteiroSoap.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace korva::standins {

// One call as the trip-monitoring stand-in received it.
struct ViagemCall
{
    QString operation;
    QByteArray soapAction; // as the header carried it, quotes included
    QString login;
    QString senha;
    // ImportarViagem: the trip as read from the request by the service's contract; null for other calls.
    std::shared_ptr<const RegistroLido> viagem;
    // CancelarViagem.
    qint32 idViagem = 0;
    QString identificador;
    QString cnpj;
    QString anomalia;
    // The whole request body.
    QByteArray body;
};

// A loopback stand-in of the trip-monitoring SOAP service (port type SiviraFullWebServiceSoap, document
// style) on 127.0.0.1 at a free port, at the service's path "/sivirafull/Service.asmx". It answers
// ImportarViagem and CancelarViagem with a Retorno ("Id", "Mensagem", "Identificador") as the service does:
// - ImportarViagem: checks the account (Login and Senha), the SOAPAction (namespace, "/", operation) and
//   the trip (an Identificador, every delivery with an invoice, every invoice with items); accepts with a
//   new trip id (1001, 1002, ...), or the one it already gave for that Identificador; refuses with Id 0 and
//   the reason otherwise;
// - CancelarViagem: accepts a trip it knows by IdViagem and Identificador when Anomalia is given, once; else
//   refuses with Id 0.
// A test can make it refuse everything with a message, answer with a SOAP fault, hang or close the
// connection. Other operations get a client fault. Each request is read first by the service's own
// contract (ContratoSoap: element names, order and namespace of the operations and of Viagem, Entrega,
// NotaFiscal, Item); a departure from it is a client fault naming the element. The values are read from the
// request by that contract and the reply is written by the stand-in itself, never through the client's
// declarations.
// Refused calls get Id 0 and the refusal text; url() is "http://127.0.0.1:<port>/sivirafull/Service.asmx".
class ViagemStandin : public RoteiroSoap
{
    Q_OBJECT
public:
    static constexpr const char *Path = "/sivirafull/Service.asmx";
    // The namespace the service declares for its operations and records (and, with "/" and the
    // operation, its SOAPAction).
    static constexpr const char *Namespace = "http://localhost/sivirafull/Service.asmx";

    explicit ViagemStandin(const QString &login, const QString &senha, QObject *parent = nullptr);

    QList<ViagemCall> calls() const;
    // The trips it holds: Identificador -> trip id; cancelled ones are gone.
    QMap<QString, qint32> viagens() const;

private:
    CannedResponse respond(const RecordedRequest &request) override;
    QString checkViagem(const RegistroLido &viagem) const;

    QString m_login;
    QString m_senha;
    qint32 m_nextId = 1001;
    QMap<QString, qint32> m_viagens;
    QList<ViagemCall> m_calls;
};

} // namespace korva::standins
