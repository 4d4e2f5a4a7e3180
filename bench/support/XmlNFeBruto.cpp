/*
 * Turns a converted batch into plain element trees and each of these into a signed NFe text, with
 * libxml2 and xmlsec alone. The batch is parsed once and copied out, so the trees outlive its
 * document. Signing then builds a new document per note, signs it, trims its certificates,
 * validates it if a schema is given, and serialises it. That order matters: validation sees the
 * tree exactly as it is written out.
 */
#include "bench/support/XmlNFeBruto.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <stdexcept>

namespace bench_bruto {

namespace {

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// Copies an element recursively. Namespace declarations are not among libxml2's properties, so
// they are dropped here and constroi gives every element the namespace of the new document. Text
// pieces around child elements are joined into one string, so their position among the children is
// not kept.
NoXml copia(xmlNode *n)
{
    NoXml out{reinterpret_cast<const char *>(n->name), {}, {}, {}};
    for (xmlAttr *a = n->properties; a; a = a->next) {
        xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNode *>(a));
        out.atributos.emplace_back(reinterpret_cast<const char *>(a->name), reinterpret_cast<const char *>(v));
        xmlFree(v);
    }
    for (xmlNode *c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            out.filhos.push_back(copia(c));
        else if (c->type == XML_TEXT_NODE)
            out.texto += reinterpret_cast<const char *>(c->content);
    }
    return out;
}

void constroi(xmlNode *pai, const NoXml &n, xmlNs *ns)
{
    xmlNode *e = xmlNewChild(pai, ns, X(n.nome.c_str()), nullptr);
    for (const auto &[k, v] : n.atributos)
        xmlNewProp(e, X(k.c_str()), X(v.c_str()));
    // The text is added apart from xmlNewChild because that call reads its content as markup,
    // where a bare "&" starts an entity; xmlNodeAddContent takes raw text and the serialiser
    // escapes it.
    if (!n.texto.empty())
        xmlNodeAddContent(e, X(n.texto.c_str()));
    for (const NoXml &f : n.filhos)
        constroi(e, f, ns);
}

// Leaves in KeyInfo's X509Data the certificate `certificado` alone.
void soOCertificado(xmlNode *dados, const std::string &certificado)
{
    for (xmlNode *c = dados->children; c;) {
        // Taken before the node may be freed below, as its next pointer is gone afterwards.
        xmlNode *seguinte = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            xmlChar *t = xmlNodeGetContent(c);
            std::string base64(reinterpret_cast<const char *>(t));
            xmlFree(t);
            // xmlsec breaks the base64 into lines, so the comparison is made without whitespace;
            // `certificado` must come unbroken.
            std::erase_if(base64, [](char ch) { return ch == '\n' || ch == '\r' || ch == ' '; });
            if (base64 != certificado) {
                xmlUnlinkNode(c);
                xmlFreeNode(c);
            }
        }
        c = seguinte;
    }
}

} // namespace

std::vector<NoXml> documentosDoLote(const std::string &lote)
{
    std::vector<NoXml> notas;
    xmlDoc *origem = xmlReadMemory(lote.data(), int(lote.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!origem)
        throw std::runtime_error("lote convertido ilegível");
    // Each element under the root is an NFe, and its first child node is taken as the infNFe, so
    // no whitespace may stand between the two tags.
    for (xmlNode *n = xmlDocGetRootElement(origem)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            notas.push_back(copia(n->children));
    xmlFreeDoc(origem);
    return notas;
}

std::string nfeAssinada(const NoXml &infNFe, xmlSecKeyPtr chave, const std::string &certificado, xmlSchemaPtr esquema)
{
    xmlDoc *doc = xmlNewDoc(X("1.0"));
    xmlNode *nfe = xmlNewNode(nullptr, X("NFe"));
    xmlNs *ns = xmlNewNs(nfe, X("http://www.portalfiscal.inf.br/nfe"), nullptr);
    xmlSetNs(nfe, ns);
    xmlDocSetRootElement(doc, nfe);
    constroi(nfe, infNFe, ns);
    xmlNode *inf = nfe->children;
    xmlAttr *id = xmlHasProp(inf, X("Id"));
    xmlChar *valor = xmlNodeListGetString(doc, id->children, 1);
    // Without a DTD libxml2 does not know that "Id" is an identifier. Registering it lets xmlsec
    // resolve the "#<Id>" reference; without it the signing fails.
    xmlAddID(nullptr, doc, valor, id);
    const std::string uri = std::string("#") + reinterpret_cast<const char *>(valor);
    xmlFree(valor);
    xmlNode *assinatura = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(nfe, assinatura);
    xmlNode *ref = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr, X(uri.c_str()), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlNode *dados = xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr));
    // Leaves an empty certificate node that xmlsec fills from the key while signing.
    xmlSecTmplX509DataAddCertificate(dados);
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    // The context destroys its signKey with itself, so it gets a copy and the caller's key can
    // sign the next note.
    ctx->signKey = xmlSecKeyDuplicate(chave);
    const int r = xmlSecDSigCtxSign(ctx, assinatura);
    xmlSecDSigCtxDestroy(ctx);
    if (r < 0) {
        xmlFreeDoc(doc);
        throw std::runtime_error("assinatura xmlsec falhou");
    }
    // Trimming after the signature is sound because the only reference covers infNFe, not KeyInfo.
    if (!certificado.empty())
        soOCertificado(dados, certificado);
    if (esquema) {
        xmlSchemaValidCtxtPtr validacao = xmlSchemaNewValidCtxt(esquema);
        // Zero means valid; a positive code is a schema error and a negative one an internal
        // failure, and both refuse the note.
        const int recusa = xmlSchemaValidateDoc(validacao, doc);
        xmlSchemaFreeValidCtxt(validacao);
        if (recusa != 0) {
            xmlFreeDoc(doc);
            throw std::runtime_error("o esquema nacional recusa o documento");
        }
    }
    xmlBuffer *buffer = xmlBufferCreate();
    // Dumped without indentation, since added whitespace inside infNFe would change the signed
    // digest. Dumping the node rather than the document leaves out the XML declaration.
    xmlNodeDump(buffer, doc, nfe, 0, 0);
    std::string out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
    return out;
}

} // namespace bench_bruto
