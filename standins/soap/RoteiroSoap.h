#pragma once

#include "standins/kit/HttpStandin.h"

#include <QObject>
#include <QString>

#include <optional>

namespace korva::standins {

// What the document-style SOAP stand-ins share: one path on a loopback HTTP server, and the script a test
// gives them (answer, refuse every call with a text, fault, hang, close).
class RoteiroSoap : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Answer, // check and answer each call
        Refuse, // refuse every call with the refusal text, as the service refuses
        Fault,  // a SOAP fault (HTTP 500) to every call
        Hang,   // accept and never answer
        Close   // close the connection without answering
    };

    ~RoteiroSoap() override;

    bool listen();
    // "http://127.0.0.1:<port>" followed by the path.
    QString url() const;

    void setMode(Mode mode);
    void setRefusal(const QString &text); // and Mode::Refuse
    void setFault(const QString &text);   // and Mode::Fault

protected:
    // Each POST to path is answered by respond, under the server's lock.
    RoteiroSoap(const char *path, QObject *parent);
    virtual CannedResponse respond(const RecordedRequest &request) = 0;

    // The answer the script gives before the request is read: none (nullopt) in the other modes.
    std::optional<CannedResponse> semResposta() const;
    // A SOAP fault under HTTP 500.
    static CannedResponse falha(const QString &code, const QString &text);

    Mode m_mode = Mode::Answer;
    QString m_text;
    // Last, so that it stops first.
    HttpStandin m_http;

private:
    QString m_path;
};

} // namespace korva::standins
