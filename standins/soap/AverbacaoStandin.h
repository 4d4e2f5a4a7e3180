#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace korva::standins {

// One endorsement as the insurer's stand-in received it.
struct AverbacaoRecebida
{
    QString usuario;
    QString codatm;
    QString chave;        // the CT-e's access key the document carries
    bool cancelamento = false;
    QString xml;          // the document sent
    QString protocolo;    // the protocol answered; empty for a refusal
};

// A refusal a test scripts for a CT-e key.
struct RecusaAverbacao
{
    QString codigo, descricao, valorEnviado, valorEsperado, limite;
};

// A loopback stand-in of the insurer's endorsement service (port type ATMWebSvrPortType, rpc/encoded SOAP
// 1.1 in ISO-8859-1) at "/index.soap" on 127.0.0.1. It answers averbaCTe20 as the service does, with an XML
// document as the string result:
// - the call is checked: SOAP 1.1, rpc/encoded, operation averbaCTe20 in "urn:ATMWebSvr", the SOAPAction
//   "urn:ATMWebSvr#averbaCTe20", the content type in ISO-8859-1, the four parameters typed xsd:string;
//   otherwise a client fault says what was wrong;
// - the login (user, password, ATM code) is checked: a wrong one is an ERRO with code "900";
// - the document must be a CT-e (cteProc or CTe) or its cancellation event (procEventoCTe or eventoCTe,
//   type 110111) with its key: otherwise an ERRO "200";
// - a refusal scripted for the key is an ERRO with its detail; a document already endorsed is an ERRO "001"
//   carrying the first endorsement's protocol in its detail; in test mode a TESTE with a protocol that is
//   not kept; else an AVERBADO with the document's number, series, issuer and a new protocol.
// Passwords are kept only as their SHA-256. Built on the kit's HTTP server (faults and the request record
// through `http()`); handlers run on its thread under its lock, and the setters and getters take it too.
class AverbacaoStandin
{
public:
    static constexpr const char *Path = "/index.soap";

    AverbacaoStandin(const QString &usuario, const QString &senha, const QString &codatm);
    ~AverbacaoStandin();

    bool listen();
    // "http://127.0.0.1:<port>": the host setting of the service.
    QString endereco() const { return m_http.baseUrl(); }
    HttpStandin &http() { return m_http; }

    void setModoTeste(bool teste);
    void recusa(const QString &chave, const RecusaAverbacao &recusa);
    QList<AverbacaoRecebida> averbacoes() const;

private:
    CannedResponse atende(const RecordedRequest &r);

    QString m_usuario;
    QByteArray m_senhaSha256;
    QString m_codatm;
    bool m_teste = false;
    int m_proximoProtocolo = 1;
    QMap<QString, RecusaAverbacao> m_recusas;
    // Endorsed documents by key and kind ("C" + key for cancellations), with their protocol and date-time.
    struct Averbado
    {
        QString protocolo, data, hora;
    };
    QMap<QString, Averbado> m_averbados;
    QList<AverbacaoRecebida> m_recebidas;
    HttpStandin m_http;
};

} // namespace korva::standins
