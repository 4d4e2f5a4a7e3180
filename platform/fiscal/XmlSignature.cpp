/*
 * Signs and verifies enveloped XML signatures on elements that carry an Id, using libxml2 for the
 * trees and xmlsec over OpenSSL for the cryptography. Signing parses the text, finds the target,
 * declares the Ids, appends a signature template to the target's parent and lets xmlsec fill it
 * in, either for one document or for a batch sharing one key. Verification walks the same path
 * backwards: it finds the signature beside the element, checks it against the trusted certificates
 * and then confirms that it covers that very element. Signing reports problems by throwing
 * AssinaturaError, verification by returning a result with its reason. Both depend on a
 * process-wide library start that runs once, before the first parse.
 */
#include "platform/fiscal/XmlSignature.h"

#include "platform/fiscal/Certificate.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <mutex>
#include <vector>

namespace korva::fiscal {

namespace {

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// A null pointer, which libxml gives for a missing attribute, becomes an empty QString, so callers
// test isEmpty() and not null.
QString text(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// Starts libxml and xmlsec on the first call; later calls, from whatever thread, get the stored
// outcome. A failed start is therefore remembered and not retried for the life of the process.
bool initialise()
{
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Silences xmlsec's own error printing; failures are then seen only through return codes
        // and the context's state.
        xmlSecErrorsDefaultCallbackEnableOutput(0);
        // The chain stops at the first failure, and its order matters: the xmlsec core comes up
        // before its OpenSSL back end. xmlSecCheckVersion answers 1 when the loaded library is
        // compatible with the headers.
        ok = xmlSecInit() == 0 && xmlSecCheckVersion() == 1 && xmlSecOpenSSLAppInit(nullptr) == 0 && xmlSecOpenSSLInit() == 0;
    });
    return ok;
}

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Hostile input: no network, no DTD, no entity substitution.
DocPtr parse(const QByteArray &xml)
{
    return DocPtr(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
}

// Collects `node`, its following siblings and all their descendants in document order, parents
// before children. Text, comments and other non-element nodes are left out.
void collect(xmlNode *node, std::vector<xmlNode *> &out)
{
    for (xmlNode *n = node; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            out.push_back(n);
            collect(n->children, out);
        }
}

// The pointers belong to `doc` and die with it. A document without a root gives an empty list.
std::vector<xmlNode *> elementsOf(xmlDoc *doc)
{
    std::vector<xmlNode *> out;
    collect(xmlDocGetRootElement(doc), out);
    return out;
}

// Reads only the attribute spelled "Id" without a namespace, the same one declareIds registers. An
// element without it gives an empty string, like one whose Id is empty.
QString idOf(xmlNode *n)
{
    xmlChar *v = xmlGetNoNsProp(n, X("Id"));
    const QString s = text(v);
    xmlFree(v);
    return s;
}

// Declares every Id attribute as an XML ID, so that "#<id>" references resolve (the documents carry no DTD).
void declareIds(xmlDoc *doc)
{
    for (xmlNode *n : elementsOf(doc))
        if (xmlAttr *attr = xmlHasNsProp(n, X("Id"), nullptr)) {
            xmlChar *v = xmlNodeListGetString(doc, attr->children, 1);
            // A value already registered is left alone, so the first element in document order
            // keeps it.
            if (v && !xmlGetID(doc, v))
                xmlAddID(nullptr, doc, v, attr);
            xmlFree(v);
        }
}

// Writes the whole document with an XML declaration and without indentation: whitespace added
// after signing would change the canonical form and break the digest.
QByteArray serialise(xmlDoc *doc)
{
    xmlChar *out = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &out, &size, "UTF-8");
    QByteArray bytes(reinterpret_cast<const char *>(out), size);
    xmlFree(out);
    return bytes;
}

struct KeyFree
{
    void operator()(xmlSecKey *k) const { xmlSecKeyDestroy(k); }
};
struct CtxFree
{
    void operator()(xmlSecDSigCtx *c) const { xmlSecDSigCtxDestroy(c); }
};
struct MngrFree
{
    void operator()(xmlSecKeysMngr *m) const { xmlSecKeysMngrDestroy(m); }
};

// The certificate's key with the certificate itself as its X509 data, which the signature writes into KeyInfo.
std::unique_ptr<xmlSecKey, KeyFree> signingKey(const Certificate &certificate)
{
    if (!certificate.privateKey() || !certificate.x509())
        throw AssinaturaError(QStringLiteral("O certificado digital não tem chave privada para assinar."));
    // xmlSecOpenSSLEvpKeyAdopt takes over one reference to the key. The extra reference leaves the
    // certificate's own intact; when adoption fails it is still ours and has to be given back.
    EVP_PKEY_up_ref(certificate.privateKey());
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(certificate.privateKey());
    if (!value) {
        EVP_PKEY_free(certificate.privateKey());
        throw AssinaturaError(QStringLiteral("A chave do certificado digital não pode assinar documentos."));
    }
    std::unique_ptr<xmlSecKey, KeyFree> key(xmlSecKeyCreate());
    // On success the xmlSecKey owns `value`; on failure it does not, hence the explicit destroy.
    if (!key || xmlSecKeySetValue(key.get(), value) < 0) {
        xmlSecKeyDataDestroy(value);
        throw AssinaturaError(QStringLiteral("A chave do certificado digital não pode assinar documentos."));
    }
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(key.get(), xmlSecOpenSSLKeyDataX509Id);
    // Each adopt call takes ownership of the X509 it receives, so the key's certificate and the
    // listed one are separate copies. Passing one pointer to both would free it twice.
    X509 *keyCert = X509_dup(certificate.x509());
    if (!x509 || xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, keyCert) < 0) {
        X509_free(keyCert);
        throw AssinaturaError(QStringLiteral("O certificado digital não pode acompanhar a assinatura."));
    }
    X509 *listed = X509_dup(certificate.x509());
    if (xmlSecOpenSSLKeyDataX509AdoptCert(x509, listed) < 0) {
        X509_free(listed);
        throw AssinaturaError(QStringLiteral("O certificado digital não pode acompanhar a assinatura."));
    }
    return key;
}

} // namespace

namespace {

// The throwing form of initialise(), for the signing functions; the verifying ones call
// initialise() directly and return a result instead.
void iniciar()
{
    if (!initialise())
        throw AssinaturaError(QStringLiteral("A biblioteca de assinatura digital não pôde ser iniciada."));
}

// Appends to the parent of `target` the enveloped signature of its Id, made with a copy of `key`.
void assinarElemento(xmlDoc *doc, xmlNode *target, const QString &id, xmlSecKey *key)
{
    // The signature becomes a sibling of the target, so the target cannot be the document's root:
    // in <NFe><infNFe Id="..."/></NFe> the signature goes in after infNFe, inside NFe.
    if (!target->parent || target->parent->type != XML_ELEMENT_NODE)
        throw AssinaturaError(QStringLiteral("O elemento de Id \"%1\" não tem um elemento pai para a assinatura.").arg(id));
    // These algorithms and the two reference transforms below are the ones verificarElemento
    // enables. Changing one here without the other yields signatures that this code itself does
    // not accept.
    xmlNode *signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!signature)
        throw AssinaturaError(QStringLiteral("Não foi possível montar a assinatura do documento."));
    // From here the tree owns the template, so the throws below leak nothing; the half-built
    // signature goes away with the caller's document.
    xmlAddChild(target->parent, signature);
    // For the Id "NFe123" the reference is "#NFe123", the exact text verificarElemento later
    // compares.
    const QByteArray uri = (QLatin1Char('#') + id).toUtf8();
    xmlNode *ref = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr, X(uri.constData()), nullptr);
    xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode *x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    // The certificate node is added empty; xmlSecDSigCtxSign fills it, the digest and the
    // signature value.
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId) || !x509Data || !xmlSecTmplX509DataAddCertificate(x509Data))
        throw AssinaturaError(QStringLiteral("Não foi possível montar a assinatura do documento."));

    std::unique_ptr<xmlSecDSigCtx, CtxFree> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        throw AssinaturaError(QStringLiteral("Não foi possível montar a assinatura do documento."));
    // The context destroys its signKey when it goes away. The duplicate keeps the caller's key
    // alive, which AssinarLote needs as it signs each document with the same one.
    ctx->signKey = xmlSecKeyDuplicate(key);
    if (!ctx->signKey || xmlSecDSigCtxSign(ctx.get(), signature) < 0)
        throw AssinaturaError(QStringLiteral("Não foi possível assinar o documento com o certificado digital."));
}

} // namespace

QByteArray AssinarXml(const QByteArray &xml, const QString &id, const Certificate &certificate)
{
    iniciar();
    DocPtr doc = parse(xml);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        throw AssinaturaError(QStringLiteral("O documento a assinar não é um XML válido."));
    // The search goes through the whole tree and does not stop at the first match, because a
    // repeated Id would make the reference ambiguous. With the Ids A, B, A, asking for A gives a
    // count of 2 and is refused, while B gives 1 and is signed.
    xmlNode *target = nullptr;
    int count = 0;
    for (xmlNode *n : elementsOf(doc.get()))
        if (idOf(n) == id) {
            target = n;
            ++count;
        }
    if (count != 1 || id.isEmpty())
        throw AssinaturaError(count == 0 ? QStringLiteral("O documento a assinar não tem o elemento de Id \"%1\".").arg(id)
                                         : QStringLiteral("O documento a assinar tem mais de um elemento de Id \"%1\".").arg(id));
    declareIds(doc.get());
    // The temporary key lives until the end of this full expression, so the raw pointer stays
    // valid during the call.
    assinarElemento(doc.get(), target, id, signingKey(certificate).get());
    return serialise(doc.get());
}

// Returns the signed documents in the order of `elementos`, without an XML declaration. An error
// in one of them throws and discards those already signed.
std::vector<QByteArray> AssinarLote(const QByteArray &elementos, const char *elemento, const Certificate &certificate)
{
    iniciar();
    // The wrapper gives the sibling documents the single root XML requires. None of them may bring
    // its own XML declaration, which is not allowed inside an element. An empty batch parses as a
    // root without children and returns an empty vector.
    const QByteArray texto = "<lote>" + elementos + "</lote>";
    DocPtr lote = parse(texto);
    xmlNode *root = lote ? xmlDocGetRootElement(lote.get()) : nullptr;
    if (!root)
        throw AssinaturaError(QStringLiteral("O lote a assinar não é um XML válido."));
    const auto key = signingKey(certificate);
    std::vector<QByteArray> out;
    // The batch is read once; each document then moves to a tree of its own before it is signed, so that the
    // canonicalisation of one signature walks that document only and a batch costs the sum of its documents.
    xmlNode *next = nullptr;
    for (xmlNode *child = root->children; child; child = next) {
        // Read before the child is unlinked, since unlinking clears its sibling pointers and the
        // loop would end after one document.
        next = child->next;
        if (child->type != XML_ELEMENT_NODE)
            continue;
        DocPtr doc(xmlNewDoc(X("1.0")));
        if (!doc)
            throw AssinaturaError(QStringLiteral("Não foi possível montar a assinatura do documento."));
        // The names stay in the batch's dictionary, shared by both trees.
        if (lote->dict) {
            doc->dict = lote->dict;
            // Each tree releases its reference to the dictionary when freed. Without sharing it,
            // freeing `doc` would treat names owned by the dictionary as separate allocations.
            xmlDictReference(doc->dict);
        }
        xmlUnlinkNode(child);
        xmlDocSetRootElement(doc.get(), child);
        xmlNode *target = nullptr;
        // Only direct children of the document's element are considered, and the first with that
        // local name is taken, whereas AssinarXml searches at any depth by Id.
        for (xmlNode *n = child->children; n && !target; n = n->next)
            if (n->type == XML_ELEMENT_NODE && text(n->name) == QLatin1String(elemento))
                target = n;
        const QString id = target ? idOf(target) : QString();
        if (id.isEmpty())
            throw AssinaturaError(QStringLiteral("Um documento do lote não tem o elemento %1 com Id.").arg(QLatin1String(elemento)));
        // Ids are registered per tree, after the move, so equal Ids in two documents of the batch
        // do not collide.
        declareIds(doc.get());
        assinarElemento(doc.get(), target, id, key.get());
        xmlBuffer *buffer = xmlBufferCreate();
        // Level 0 and format 0 write the element as it stands, with no indentation that would
        // alter the signed content.
        xmlNodeDump(buffer, doc.get(), child, 0, 0);
        out.emplace_back(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
    return out;
}

namespace {

// Checks the signature of `signed_`, an element with an Id, in a document whose Ids are declared.
VerificacaoAssinatura verificarElemento(xmlNode *signed_, const QString &elemento, const QByteArray &confiaveisPem)
{
    using R = VerificacaoAssinatura::Resultado;
    auto fail = [](R r, const QString &why) { return VerificacaoAssinatura{r, why}; };
    if (!signed_ || !signed_->parent || signed_->parent->type != XML_ELEMENT_NODE)
        return fail(R::ForaDoPadrao, QStringLiteral("O documento não tem o elemento %1 com Id.").arg(elemento));
    // Looks only among the element's siblings, where assinarElemento puts the signature, and keeps
    // the last one found.
    xmlNode *signature = nullptr;
    for (xmlNode *n = signed_->parent->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(n, xmlSecNodeSignature, xmlSecDSigNs))
            signature = n;
    if (!signature)
        return fail(R::Ausente, QStringLiteral("O documento não está assinado."));

    // Declared before the context that uses it, so it is destroyed after it.
    std::unique_ptr<xmlSecKeysMngr, MngrFree> manager(xmlSecKeysMngrCreate());
    if (!manager || xmlSecOpenSSLAppDefaultKeysMngrInit(manager.get()) < 0)
        return fail(R::ForaDoPadrao, QStringLiteral("Não foi possível preparar a verificação da assinatura."));
    if (xmlSecOpenSSLAppKeysMngrCertLoadMemory(manager.get(), reinterpret_cast<const xmlSecByte *>(confiaveisPem.constData()),
                                               static_cast<xmlSecSize>(confiaveisPem.size()), xmlSecKeyDataFormatPem, xmlSecKeyDataTypeTrusted) < 0)
        return fail(R::ForaDoPadrao, QStringLiteral("Os certificados confiáveis não puderam ser lidos."));
    std::unique_ptr<xmlSecDSigCtx, CtxFree> ctx(xmlSecDSigCtxCreate(manager.get()));
    if (!ctx)
        return fail(R::ForaDoPadrao, QStringLiteral("Não foi possível preparar a verificação da assinatura."));
    // Only what the national signature uses: a reference inside the document, the enveloped transform,
    // canonical XML, SHA-1 and RSA-SHA1; anything else (XSLT, XPath, outside references) does not verify.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // An xmlsec context with an empty list accepts every transform; the first entry turns the list
    // into a restriction. SHA-1 is listed for references because xmlsec treats the digest method
    // as a transform too.
    if (xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformEnvelopedId) < 0 ||
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformInclC14NId) < 0 ||
        xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformSha1Id) < 0 ||
        xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformInclC14NId) < 0 ||
        xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformRsaSha1Id) < 0)
        return fail(R::ForaDoPadrao, QStringLiteral("Não foi possível preparar a verificação da assinatura."));
    // A negative code means that processing could not be completed. A digest or signature value
    // that does not match still returns 0 and shows only in ctx->status, so both are examined
    // below.
    const int rc = xmlSecDSigCtxVerify(ctx.get(), signature);
    const xmlSecSize references = xmlSecPtrListGetSize(&ctx->signedInfoReferences);
    // No key: the certificate of KeyInfo is missing or does not chain to a trusted one.
    if (rc < 0 && !ctx->signKey)
        return fail(R::Invalida, QStringLiteral("O certificado da assinatura não é de uma cadeia confiável."));
    // Processing stopped before any reference was recorded, which points to the structure of the
    // signature and not to altered content.
    if (rc < 0 && references == 0)
        return fail(R::ForaDoPadrao, QStringLiteral("A assinatura do documento está fora do padrão."));
    if (references != 1)
        return fail(R::ForaDoPadrao, QStringLiteral("A assinatura deve ter uma só referência."));
    auto *reference = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
    // A signature can be mathematically right and cover another element. For the Id "NFe1" only
    // "#NFe1" passes; "#NFe2" or an empty URI is refused here, even when the cryptographic check
    // succeeded.
    if (!reference || text(reference->uri) != QLatin1Char('#') + idOf(signed_))
        return fail(R::ForaDoPadrao, QStringLiteral("A assinatura não se refere ao elemento %1.").arg(elemento));
    if (rc < 0 || ctx->status != xmlSecDSigStatusSucceeded)
        return fail(R::Invalida, QStringLiteral("A assinatura do documento não confere."));
    return {R::Valida, QString()};
}

} // namespace

// Checks the first element of that name having a non-empty Id; elements of the same name without
// one are passed over. When none is found, the null pointer reaches verificarElemento, which
// answers ForaDoPadrao.
VerificacaoAssinatura VerificarAssinatura(const QByteArray &xml, const QString &elemento, const QByteArray &confiaveisPem)
{
    using R = VerificacaoAssinatura::Resultado;
    if (!initialise())
        return {R::ForaDoPadrao, QStringLiteral("A biblioteca de assinatura digital não pôde ser iniciada.")};
    DocPtr doc = parse(xml);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return {R::ForaDoPadrao, QStringLiteral("O documento não é um XML válido.")};
    xmlNode *signed_ = nullptr;
    for (xmlNode *n : elementsOf(doc.get()))
        if (text(n->name) == elemento && !idOf(n).isEmpty()) {
            signed_ = n;
            break;
        }
    declareIds(doc.get());
    return verificarElemento(signed_, elemento, confiaveisPem);
}

// Gives one result per element of that name, in document order, including those without an Id. A
// failure to start the library or read the XML gives a single result, and an empty vector means
// that no element had the name, not that the signatures were valid.
std::vector<VerificacaoAssinatura> VerificarAssinaturas(const QByteArray &xml, const QString &elemento, const QByteArray &confiaveisPem)
{
    using R = VerificacaoAssinatura::Resultado;
    if (!initialise())
        return {{R::ForaDoPadrao, QStringLiteral("A biblioteca de assinatura digital não pôde ser iniciada.")}};
    DocPtr doc = parse(xml);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return {{R::ForaDoPadrao, QStringLiteral("O documento não é um XML válido.")}};
    declareIds(doc.get());
    std::vector<VerificacaoAssinatura> out;
    for (xmlNode *n : elementsOf(doc.get()))
        if (text(n->name) == elemento)
            out.push_back(idOf(n).isEmpty() ? VerificacaoAssinatura{R::ForaDoPadrao, QStringLiteral("O elemento %1 não tem Id.").arg(elemento)}
                                            : verificarElemento(n, elemento, confiaveisPem));
    return out;
}

} // namespace korva::fiscal
