#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <vector>

namespace korva::fiscal {

class Certificate;

// Why a call to the tax authority's web service failed, in Portuguese: no answer within the time allowed,
// a connection or TLS failure, an HTTP error or SOAP fault, or a reply that is not the message expected.
class ComunicacaoSefazError : public core::Error
{
public:
    using core::Error::Error;
};

// One operation of a web service: the WSDL namespace, the SOAP action's operation name, the element that carries
// the message and whether that element goes inside one of the operation's name (the distribution services).
struct OperacaoWsdl
{
    const char *wsdl;
    const char *operacao;
    const char *dadosMsg;
    bool embrulhada = false;
};

// One call to a web service of the tax authority.
struct ChamadaSefaz
{
    QUrl endereco;
    QByteArray acao;        // the operation's SOAP action, sent as the action parameter of the content type
    QByteArray envelope;    // the SOAP 1.2 envelope
    int timeoutMs = 30000;  // for the whole call: connection, TLS handshake, request and reply
    // PEM file of the certificate authorities trusted for the server besides the system's; empty: the system's.
    QString certificadosConfiaveis;
};

// Posts the envelope over HTTPS (http is refused) with the certificate and its key as the TLS client
// certificate, the server's certificate checked, and returns the body of the reply. Runs a local event
// loop while it waits. Throws ComunicacaoSefazError on a timeout, a network or TLS failure, a reply above
// 16 MiB or an HTTP status other than 200 (a SOAP fault's reason is in the message). Logs nothing.
QByteArray EnviarSoap(const ChamadaSefaz &chamada, const Certificate &certificado);

// A SOAP 1.2 envelope around `corpo` (XML without declaration).
QByteArray EnvelopeSoap12(const QByteArray &corpo);

// The national message `mensagem` (its local name) inside the SOAP body of a reply, found below the WSDL's
// wrapper elements, serialised on its own (UTF-8, with its namespace declared, no XML declaration); with
// `comElementoPai` the element that holds it instead (the wrapper of the web service's result). Throws
// ComunicacaoSefazError when the reply is not XML, is not a SOAP envelope, is a SOAP fault or lacks the message.
QByteArray MensagemDoRetorno(const QByteArray &resposta, const QString &mensagem, bool comElementoPai = false);

// The element `elemento` (local name, first in document order) of an XML text serialised on its own as
// above; empty when the text is not XML or has no such element.
QByteArray ElementoXml(const QByteArray &xml, const QString &elemento);

// Every element `elemento` of the text (not looking inside one found), in document order, each serialised on its own.
std::vector<QByteArray> ElementosXml(const QByteArray &xml, const QString &elemento);

} // namespace korva::fiscal
