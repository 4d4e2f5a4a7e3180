#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QSslConfiguration;

namespace korva::standins {

// A loopback stand-in of the document manager's synchronisation request: HTTP on 127.0.0.1,
// "POST /ManagerAPIWeb/nfe/envia" answers the text a test sets (by default "137|Sincronismo OK|"). A test
// may run a step when the request arrives (to make the XML database stand-in hold the key afterwards),
// make the stand-in never answer, or answer an error status. Other paths answer 404. It may listen over TLS
// with a certificate the test makes, as a server configured with https. Built on the kit's HTTP server: the
// step runs on the server's thread, before the answer is sent.
class SincronizacaoDfeStandin : public QObject
{
    Q_OBJECT
public:
    explicit SincronizacaoDfeStandin(QObject *parent = nullptr);
    ~SincronizacaoDfeStandin() override;

    bool listen();
    // The same over TLS with the certificate and key of the configuration.
    bool listen(const QSslConfiguration &tls);
    quint16 porta() const { return m_http.port(); }

    void setResposta(const QByteArray &corpo);
    void setAoSincronizar(std::function<void()> passo);
    // Accept every request and never answer.
    void setSemResposta(bool sem);
    void setStatusForcado(int status);

    QList<RecordedRequest> requisicoes() const { return m_http.requests(); }

private:
    CannedResponse responde(const RecordedRequest &r);
    QByteArray m_resposta = "137|Sincronismo OK|";
    std::function<void()> m_aoSincronizar;
    bool m_semResposta = false;
    int m_statusForcado = 0;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
