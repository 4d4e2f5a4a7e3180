#pragma once

#include "standins/kit/HttpStandin.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva::standins {

// An order's document as the traceability service read it: its number, its carcasses (`entrada`) and its
// boxes (`caixa`), each a map of its fields by name (a box's `loteDesossa` is the text of its `inter`).
struct DocumentoSafeTrace
{
    QString numeroPedido;
    QList<QMap<QString, QString>> entradas;
    QList<QMap<QString, QString>> caixas;
};

// A loopback stand-in of the meat-traceability service: SOAP 1.1 document-literal posts of the operation
// `xml` (parameters `xml`, `codigoEmpresa`, `senha`) at "/LeitorCarnesWS". A call with other credentials
// than the registered ones, or whose document is not an order as the service's contract has it (`pedido`
// with its fields in order and its number; its `entradas` and `caixas`, when present, each record with every
// field in order, the integer fields as numbers, a box's `loteDesossa` with its `inter`), is answered with a
// text holding "FALHA"; otherwise with the acceptance text, or the refusal a test set. It keeps every
// document it accepted, and what it read of each.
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
    QList<DocumentoSafeTrace> lidos() const;
    // The service's reading of an order's document; nothing when it is not one.
    static std::optional<DocumentoSafeTrace> le(const QString &xml);
    HttpStandin &http() { return m_http; }

private:
    CannedResponse atende(const RecordedRequest &r);

    QString m_resposta;
    QStringList m_documentos;
    QList<DocumentoSafeTrace> m_lidos;
    HttpStandin m_http;
};

} // namespace korva::standins
