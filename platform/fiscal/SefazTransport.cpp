/*
 * Posts a SOAP 1.2 envelope over TLS with a client certificate and cuts the wanted element out of
 * the XML that comes back. EnviarSoap builds the TLS configuration, waits on a local event loop
 * and returns the raw body; MensagemDoRetorno takes that body, refuses a fault and goes down to
 * the expected message. ElementoXml and ElementosXml do the same cutting on an XML text without an
 * envelope, and answer empty where the two others throw ComunicacaoSefazError. Nothing is kept
 * between calls: each has its own network manager or its own parsed document.
 */
#include "platform/fiscal/SefazTransport.h"

#include "platform/fiscal/Certificate.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace korva::fiscal {

namespace {

// Enforced twice: on the download while it runs, and in parse, where it also keeps the size within
// the int that libxml2 takes.
constexpr qint64 kMaxReply = 16 * 1024 * 1024;
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

// PEM text of what `write` puts into a memory BIO.
template<typename Write>
QByteArray pem(Write write)
{
    // The bytes belong to the BIO, so they are copied before it is freed. A failed write gives an
    // empty array, which the caller notices as a null certificate or key.
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (bio && write(bio) == 1) {
        char *data = nullptr;
        const long len = BIO_get_mem_data(bio, &data);
        out = QByteArray(data, len);
    }
    BIO_free(bio);
    return out;
}

QSslConfiguration tlsFor(const ChamadaSefaz &chamada, const Certificate &certificado)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    const QByteArray certPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, certificado.x509()); });
    // The key's clear PEM lives only in this buffer, which is wiped once Qt has read it.
    QByteArray keyPem = pem([&](BIO *b) { return PEM_write_bio_PrivateKey(b, certificado.privateKey(), nullptr, nullptr, 0, nullptr, nullptr); });
    // QSslKey cannot find the algorithm out from the PEM by itself and has to be told. An EC key
    // is named as such and every other type is tried as RSA; a wrong match gives a null key,
    // refused below.
    const QSsl::KeyAlgorithm algorithm = EVP_PKEY_base_id(certificado.privateKey()) == EVP_PKEY_EC ? QSsl::Ec : QSsl::Rsa;
    const QSslKey key(keyPem, algorithm, QSsl::Pem, QSsl::PrivateKey);
    // Wiped ahead of the null check, so that the buffer is cleared also when the exception is
    // thrown.
    OPENSSL_cleanse(keyPem.data(), size_t(keyPem.size()));
    const QSslCertificate cert(certPem, QSsl::Pem);
    if (key.isNull() || cert.isNull())
        throw ComunicacaoSefazError(QStringLiteral("O certificado digital não pôde ser usado na conexão com a SEFAZ."));
    tls.setLocalCertificate(cert);
    tls.setPrivateKey(key);
    // The file's authorities are added to those of the default configuration and do not replace
    // them. A path that cannot be read, or a file with no PEM certificate, is an error; going on
    // would hide the wrong setting behind a later handshake failure.
    if (!chamada.certificadosConfiaveis.isEmpty()) {
        QFile file(chamada.certificadosConfiaveis);
        if (!file.open(QIODevice::ReadOnly))
            throw ComunicacaoSefazError(
                QStringLiteral("Não foi possível ler os certificados confiáveis da SEFAZ em %1.").arg(chamada.certificadosConfiaveis));
        const QList<QSslCertificate> cas = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (cas.isEmpty())
            throw ComunicacaoSefazError(
                QStringLiteral("O arquivo %1 não tem certificados confiáveis em formato PEM.").arg(chamada.certificadosConfiaveis));
        tls.addCaCertificates(cas);
    }
    return tls;
}

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Null for a text that is too large or not well formed, so callers test the pointer. NONET keeps
// libxml2 from fetching anything over the network, and NOCDATA turns CDATA sections into plain
// text nodes.
DocPtr parse(const QByteArray &xml)
{
    if (xml.size() > kMaxReply)
        return nullptr;
    return DocPtr(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA));
}

// libxml2 keeps the prefix apart from the name, so "soap:Body" and "env:Body" both give "Body".
// All the name comparisons here rest on that.
QString nameOf(const xmlNode *n)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(n->name));
}

QString nsOf(const xmlNode *n)
{
    return n->ns && n->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href)) : QString();
}

xmlNode *firstElement(xmlNode *n)
{
    for (xmlNode *c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// Searches n, its descendants and its following siblings in document order: an element is tested
// before its children, and its children before the next sibling. Passing a node's children
// therefore searches inside that node alone.
xmlNode *find(xmlNode *n, const QString &name)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (nameOf(n) == name)
            return n;
        if (xmlNode *hit = find(n->children, name))
            return hit;
    }
    return nullptr;
}

// The element alone, its namespaces declared on it, without the XML declaration. The element is taken out of
// its document (which the caller discards), so that the namespaces it used from its ancestors are declared on it.
QByteArray serialise(xmlNode *node)
{
    xmlDoc *doc = node->doc;
    // Order matters: the namespaces are reconciled after the unlinking, when the ancestors'
    // declarations are out of reach, and while the document still lives, because the element still
    // points to them.
    xmlUnlinkNode(node);
    xmlDOMWrapReconcileNamespaces(nullptr, node, 0);
    xmlBuffer *buffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation. White space put inside a signed element would
    // change the content its digest was made over.
    xmlNodeDump(buffer, doc, node, 0, 0);
    QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    // Once unlinked, the element is no longer freed with its document, so it is freed here. The
    // caller must not touch the node after this function.
    xmlFreeNode(node);
    return out;
}

QString textOf(xmlNode *n)
{
    xmlChar *t = n ? xmlNodeGetContent(n) : nullptr;
    const QString s = t ? QString::fromUtf8(reinterpret_cast<const char *>(t)).simplified() : QString();
    xmlFree(t);
    return s;
}

// The reason of a SOAP fault in the body, empty when the body holds none.
QString faultReason(xmlNode *body)
{
    // Looks at the first element of the body alone. The reason is taken from SOAP 1.2's Text, then
    // from SOAP 1.1's faultstring, and failing both from all the text of the fault.
    xmlNode *fault = firstElement(body);
    if (!fault || nameOf(fault) != QLatin1String("Fault"))
        return {};
    if (xmlNode *reason = find(fault->children, QStringLiteral("Text")))
        return textOf(reason);
    if (xmlNode *reason = find(fault->children, QStringLiteral("faultstring")))
        return textOf(reason);
    return textOf(fault);
}

xmlNode *bodyOf(xmlDoc *doc)
{
    xmlNode *envelope = xmlDocGetRootElement(doc);
    if (!envelope || nameOf(envelope) != QLatin1String("Envelope"))
        return nullptr;
    for (xmlNode *c = envelope->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nameOf(c) == QLatin1String("Body"))
            return c;
    return nullptr;
}

} // namespace

// The body goes in as it is, without escaping, so it must be well-formed XML or plain text that
// needs none.
QByteArray EnvelopeSoap12(const QByteArray &corpo)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"") +
           kSoap12 + QByteArrayLiteral("\"><soap12:Body>") + corpo + QByteArrayLiteral("</soap12:Body></soap12:Envelope>");
}

namespace {

// Why a request got no answer, in the clerk's words: the refusal of the server's certificate (the first of the
// TLS errors the check found) or the network's failure; never the network layer's English text.
QString motivoSemResposta(QNetworkReply::NetworkError erro, const QList<QSslError> &tls)
{
    // A recorded certificate error goes first, since the network code would say no more than that
    // the handshake failed.
    if (!tls.isEmpty()) {
        switch (tls.first().error()) {
        case QSslError::CertificateExpired:
            return QStringLiteral("o certificado do servidor está vencido");
        case QSslError::CertificateNotYetValid:
            return QStringLiteral("o certificado do servidor ainda não está válido");
        case QSslError::HostNameMismatch:
            return QStringLiteral("o certificado do servidor não é do endereço chamado");
        case QSslError::CertificateRevoked:
            return QStringLiteral("o certificado do servidor foi revogado");
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return QStringLiteral("o certificado do servidor não é de uma autoridade confiável");
        default:
            return QStringLiteral("o certificado do servidor foi recusado");
        }
    }
    switch (erro) {
    // Reached when the handshake failed without an error about the server's certificate, which is
    // why the message points to the company's own.
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("o servidor recusou a conexão segura (verifique o certificado da empresa)");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("o servidor recusou a conexão");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor fechou a conexão antes de responder");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("o servidor não foi encontrado");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("a rede não está disponível");
    default:
        return QStringLiteral("erro de rede %1").arg(int(erro));
    }
}

} // namespace

QByteArray EnviarSoap(const ChamadaSefaz &chamada, const Certificate &certificado)
{
    if (chamada.endereco.scheme() != QLatin1String("https") || chamada.endereco.host().isEmpty())
        throw ComunicacaoSefazError(QStringLiteral("Endereço do serviço da SEFAZ inválido: %1 (é preciso um endereço https).")
                                        .arg(chamada.endereco.toDisplayString(QUrl::RemoveUserInfo)));
    const QString where = chamada.endereco.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    QNetworkRequest request(chamada.endereco);
    request.setSslConfiguration(tlsFor(chamada, certificado));
    // SOAP 1.2 carries the action as a parameter of the content type; there is no separate
    // SOAPAction header.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray(QByteArrayLiteral("application/soap+xml; charset=utf-8; action=\"") + chamada.acao + '"'));
    // A redirect is not followed: its 3xx status ends in the "other than 200" branch, so the
    // envelope is posted to the configured address alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limit starts again whenever bytes move, so a slow trickle could outlast it. The QTimer
    // below bounds the whole call.
    request.setTransferTimeout(chamada.timeoutMs);

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    // Declared after the manager and before the loop, so it is destroyed ahead of the first and
    // after the second. The loop is the context of the connections: once it is gone, no lambda can
    // run on these local variables.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, chamada.envelope));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    // The flag is set before abort, because abort emits finished, which ends the loop. The size
    // limit below leaves by the same way.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxReply) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QList<QSslError> errosTls;
    // The errors are recorded and not ignored, so Qt still refuses the connection; the list serves
    // the message.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &erros) { errosTls = erros; });
    timer.start(chamada.timeoutMs);
    // A reply that has already finished would not emit the signal again and the loop would never
    // end. User input is held back meanwhile, so a click cannot start another action inside this
    // wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const double seconds = chamada.timeoutMs / 1000.0;
    // An expired limit can show as the flag, as TimeoutError or as a cancelled operation. The
    // abort for size is also a cancelled operation, hence the exception for tooLarge.
    if (timedOut || reply->error() == QNetworkReply::TimeoutError || (reply->error() == QNetworkReply::OperationCanceledError && !tooLarge))
        throw ComunicacaoSefazError(QStringLiteral("A SEFAZ não respondeu em %1 segundos (%2).").arg(seconds).arg(where));
    if (tooLarge)
        throw ComunicacaoSefazError(QStringLiteral("O retorno da SEFAZ (%1) passa do tamanho máximo aceito.").arg(where));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // Status 0 means that no HTTP status line arrived, so the failure lies in the connection or in
    // TLS.
    if (status == 0) {
        const bool tls = reply->error() == QNetworkReply::SslHandshakeFailedError || !errosTls.isEmpty();
        throw ComunicacaoSefazError((tls ? QStringLiteral("Falha na conexão segura com a SEFAZ (%1): %2.")
                                         : QStringLiteral("Falha na comunicação com a SEFAZ (%1): %2."))
                                        .arg(where, motivoSemResposta(reply->error(), errosTls)));
    }
    // An error status may still carry a SOAP fault, whose reason tells more than the number. A
    // body that is not XML, such as an HTML error page, leaves the reason empty and the code is
    // shown.
    if (status != 200) {
        QString reason;
        if (DocPtr doc = parse(body))
            if (xmlNode *b = bodyOf(doc.get()))
                reason = faultReason(b);
        throw ComunicacaoSefazError(reason.isEmpty() ? QStringLiteral("A SEFAZ respondeu com o código HTTP %1 (%2).").arg(status).arg(where)
                                                     : QStringLiteral("A SEFAZ recusou a requisição (%1): %2").arg(where, reason));
    }
    return body;
}

QByteArray MensagemDoRetorno(const QByteArray &resposta, const QString &mensagem, bool comElementoPai)
{
    DocPtr doc = parse(resposta);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        throw ComunicacaoSefazError(QStringLiteral("Retorno inválido da SEFAZ: a resposta não é um XML."));
    xmlNode *body = bodyOf(doc.get());
    if (!body)
        throw ComunicacaoSefazError(QStringLiteral("Retorno inválido da SEFAZ: a resposta não é um envelope SOAP."));
    // Tested here as well, because a fault may come with status 200.
    const QString fault = faultReason(body);
    if (!fault.isEmpty())
        throw ComunicacaoSefazError(QStringLiteral("A SEFAZ recusou a requisição: %1").arg(fault));
    // Down the WSDL's wrappers (nfeResultMsg, ...DistDFeInteresseResult) to the national message.
    xmlNode *parent = body;
    xmlNode *node = firstElement(body);
    // Goes down through first children while the namespace contains "/wsdl/". With Body,
    // nfeResultMsg, retConsSitNFe it makes one step: parent becomes nfeResultMsg, and node stops
    // at retConsSitNFe, whose namespace is not a WSDL one.
    while (node && nsOf(node).contains(QLatin1String("/wsdl/")) && nameOf(node) != mensagem) {
        parent = node;
        node = firstElement(node);
    }
    if (!node || nameOf(node) != mensagem)
        throw ComunicacaoSefazError(QStringLiteral("Retorno inválido da SEFAZ: a resposta não traz a mensagem %1.").arg(mensagem));
    // When the message sits directly in the body there is no wrapper to return, so the message
    // itself is given even with comElementoPai.
    return serialise(comElementoPai && parent != body ? parent : node);
}

QByteArray ElementoXml(const QByteArray &xml, const QString &elemento)
{
    DocPtr doc = parse(xml);
    xmlNode *n = doc ? find(xmlDocGetRootElement(doc.get()), elemento) : nullptr;
    return n ? serialise(n) : QByteArray();
}

namespace {

// A found element is not searched further, so no collected node lies inside another. ElementosXml
// depends on this: serialise frees each node, and a nested one would then be a dangling pointer.
void collect(xmlNode *n, const QString &name, std::vector<xmlNode *> &out)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (nameOf(n) == name)
            out.push_back(n);
        else
            collect(n->children, name, out);
    }
}

} // namespace

std::vector<QByteArray> ElementosXml(const QByteArray &xml, const QString &elemento)
{
    DocPtr doc = parse(xml);
    std::vector<xmlNode *> nodes;
    if (doc)
        collect(xmlDocGetRootElement(doc.get()), elemento, nodes);
    std::vector<QByteArray> out;
    out.reserve(nodes.size());
    for (xmlNode *n : nodes)
        out.push_back(serialise(n));
    return out;
}

} // namespace korva::fiscal
