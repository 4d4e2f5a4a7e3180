#pragma once

#include "standins/kit/HttpStandin.h"

#include <QString>
#include <QStringList>

namespace korva::standins {

// A loopback stand-in of the meat-traceability service: SOAP 1.1 document-literal posts of the operation
// `xml` (parameters `xml`, `codigoEmpresa`, `senha`) at "/LeitorCarnesWS". A call with other credentials
// than the registered ones, or whose document is not an order (`<pedido>` with its `numeroPedido`), is
// answered with a text holding "FALHA"; otherwise with the acceptance text, or the refusal a test set.
// It keeps every document it accepted.
class SafeTraceStandin
{
public:
    static constexpr const char *Usuario = "frig01";
    static constexpr const char *Senha = "s3nh4-rastreio";
    static constexpr const char *Namespace = "urn:LeitorCarnesWS";

    SafeTraceStandin();
    ~SafeTraceStandin();

    bool listen() { return m_http.listen(); }
    QString endereco() const;
    // From now on every call is answered with `texto` (a refusal holds "FALHA").
    void responde(const QString &texto);
    QStringList documentos() const;
    HttpStandin &http() { return m_http; }

private:
    CannedResponse atende(const RecordedRequest &r);

    QString m_resposta;
    QStringList m_documentos;
    HttpStandin m_http;
};

} // namespace korva::standins
