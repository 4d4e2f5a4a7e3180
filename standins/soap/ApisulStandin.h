#pragma once

#include "standins/soap/ContratoSoap.h"
#include "standins/soap/RoteiroSoap.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace korva::standins {

// One call as the cargo risk-management stand-in received it.
struct ApisulCall
{
    QString operation;
    QByteArray soapAction; // as the header carried it, quotes included
    qint32 token = 0;
    // The argument record as read from the request by the service's contract (the SMP, the query, the
    // cancellation); null when the call carried none.
    std::shared_ptr<const RegistroLido> argumento;
    // The whole request body.
    QByteArray body;
};

// A loopback stand-in of the cargo risk-management SOAP service (port type ISMP, document style, WCF
// data contracts) on 127.0.0.1 at a free port, at the service's path "/ApisulLog.Integracao.SMP.svc".
// It takes SOAP 1.1 in UTF-8 ("text/xml; charset=utf-8") only, and answers the three operations the
// trip-monitoring window uses as the service does, with TransacaoOk
// and coded messages:
// - InsereSMP: checks the access code, the SOAPAction ("http://tempuri.org/ISMP/InsereSMP") and the
//   request (shipper and carrier tax numbers, the trip's start, the operation type, at least one point, the
//   first of type 1, the others of type 2 with their loads); accepts with a new number of the year
//   (NumeroSMP 5001, 5002, ..., AnoSMP 2026, IdSMP 90000 + number), status "Aguardando aprovação", a
//   success message (code 1) and, when the request has no driver, a warning (code 10); refuses with the
//   reasons as error messages otherwise;
// - BuscaSMP: the SMP it holds by NumeroSMP and AnoSMP, with its status; an unknown one is refused;
// - CancelaSMP: cancels an SMP it holds (status "Cancelada", SMPCancelada true); one already cancelled
//   gives SMPCancelada false; an unknown one is refused.
// A wrong access code is refused (error code 401). A test can set an SMP's status, answer without success
// messages, refuse every call with a message, answer with a SOAP fault, hang or close the connection.
// Other operations get a client fault. Each request is read first by the service's own contract
// (ContratoSoap: element names, order and namespaces of the three operations and of the SMP with its points,
// loads, documents, vehicles, trackers and drivers); a departure from it is a client fault naming the element.
// The values are read from the request by that contract and the reply is written by the stand-in itself, never
// through the client's declarations.
// Refused calls get TransacaoOk false with the refusal text as error code 99; url() is
// "http://127.0.0.1:<port>/ApisulLog.Integracao.SMP.svc".
class ApisulStandin : public RoteiroSoap
{
    Q_OBJECT
public:
    static constexpr const char *Path = "/ApisulLog.Integracao.SMP.svc";
    static constexpr qint16 Ano = 2026;

    explicit ApisulStandin(qint32 token, QObject *parent = nullptr);

    // An accepted InsereSMP answers without success messages (as the service may).
    void setSemMensagemSucesso(bool sem);
    // The status the service reports for an SMP it holds (or will hold: a later InsereSMP of that number).
    void setStatus(qint32 numero, qint16 ano, const QString &status);

    QList<ApisulCall> calls() const;
    // The SMPs it holds: "numero/ano" -> status.
    QMap<QString, QString> smps() const;

private:
    CannedResponse respond(const RecordedRequest &request) override;
    QStringList checkSmp(const RegistroLido &smp) const;

    qint32 m_token;
    bool m_semSucesso = false;
    qint32 m_nextNumero = 5001;
    QMap<QString, QString> m_smps;
    QList<ApisulCall> m_calls;
};

} // namespace korva::standins
