#pragma once

#include "soap_interfaces/U_TVQ.h"
#include "standins/kit/HttpStandin.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>

namespace korva::standins {

// One call as the stand-in of the XML database service decoded it.
struct TvqCall
{
    QByteArray path;
    QByteArray soapAction; // as the header carried it, quotes included
    QString operation;
    // The in parameters by name, in the order of the request: texts as QString, integers as int.
    QList<std::pair<QString, QVariant>> args;
    // Parameters the request lacked.
    QStringList missing;

    QVariant arg(const QString &name) const;
};

// A loopback stand-in of the XML database service: ITVQ over rpc-style SOAP on 127.0.0.1 at a free port,
// at the service's SOAP path, with its WSDL description (whose port address points back at the stand-in)
// at the WSDL path. ConsultaNotasDestinadas answers the rows a test sets (at most limit of them) or what
// a handler makes of the call; XmlArmazenado answers the byte a test sets. A test can make every call
// fail with a SOAP fault, hang or close the connection. The data-provider calls and unknown operations
// get a client fault. Runs on the kit's HTTP server, in a thread of its own; its state is kept under the
// server's lock, and a consultation handler runs on that thread.
class TvqStandin : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Answer, // answer each call
        Fault,  // a SOAP fault (HTTP 500) to every call
        Hang,   // accept and never answer
        Close   // close the connection without answering
    };

    explicit TvqStandin(QObject *parent = nullptr);
    ~TvqStandin() override;

    // Starts listening; false when that fails. Registers the port type when it is not registered.
    bool listen();
    // The same over TLS with the certificate and key of the configuration.
    bool listen(const QSslConfiguration &tls);
    quint16 port() const { return m_http.port(); }
    // The service's endpoint ("http://127.0.0.1:<port>", https over TLS), and the SOAP and WSDL addresses
    // below it.
    QString endpoint() const;
    QString soapUrl() const;
    QString wsdlUrl() const;

    void setNotas(const soap_interfaces::NFeStructArray &rows);
    // Takes precedence over setNotas.
    void setConsultaHandler(std::function<soap_interfaces::NFeStructArray(const TvqCall &)> handler);
    void setXmlArmazenado(quint8 answer);
    void setMode(Mode mode);
    void setFault(const QString &code, const QString &text);

    // The SOAP calls received, decoded (requests that were no usable call are left out).
    QList<TvqCall> calls() const;
    // Every HTTP request as received (the description's included).
    QList<RecordedRequest> requests() const { return m_http.requests(); }
    void clear();

private:
    CannedResponse respond(const RecordedRequest &request);
    QByteArray wsdl() const;

    soap_interfaces::NFeStructArray m_rows;
    std::function<soap_interfaces::NFeStructArray(const TvqCall &)> m_handler;
    quint8 m_stored = 0;
    Mode m_mode = Mode::Answer;
    QString m_faultCode = QStringLiteral("SOAP-ENV:Server");
    QString m_faultText;
    QList<TvqCall> m_calls;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
