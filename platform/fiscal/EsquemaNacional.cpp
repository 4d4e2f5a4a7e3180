/*
 * Checks fiscal documents against the national XML schemas with libxml2, both those generated here
 * before they are signed and the processed ones received back. The checks return a text of errors,
 * empty when the document is accepted, and raise core::Error when a schema file is missing or
 * unreadable. conferirEsquemaNacional settles the schema folder and turns both outcomes into one
 * exception for its callers. Parsed schemas are shared through a locked cache, while each
 * validation has a context of its own. A road modal group is checked separately, after the main
 * schema has accepted the document.
 */
#include "platform/fiscal/EsquemaNacional.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace korva::fiscal {

namespace {

// A signature of the right shape, put where the signed document has its own, so that the check of an unsigned
// document speaks of its content only.
constexpr const char kAssinaturaDeForma[] =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#ID\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue>"
    "</Reference></SignedInfo><SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA</X509Certificate>"
    "</X509Data></KeyInfo></Signature>";

// Paths are relative to the schema folder. A null modal means that the document has no second
// check.
struct Esquema
{
    const char *principal;  // the document's schema
    const char *modal;      // the road modal's schema, checked on the element inside infModal
    const char *raiz;       // root element
    const char *elementoModal;
};

const Esquema &esquemaDe(DocumentoEsquema tipo)
{
    static const Esquema kNFe{"nfe_v4.00/nfe_v4.00.xsd", nullptr, "NFe", nullptr};
    static const Esquema kCTe{"cte_v4.00/cte_v4.00.xsd", "cte_v4.00/cteModalRodoviario_v4.00.xsd", "CTe", "rodo"};
    static const Esquema kMDFe{"mdfe_v3.00/mdfe_v3.00.xsd", "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd", "MDFe", "rodo"};
    // Whatever is neither NFe nor CTe is taken as MDFe, so a new document kind needs its own
    // branch here.
    return tipo == DocumentoEsquema::NFe ? kNFe : tipo == DocumentoEsquema::CTe ? kCTe : kMDFe;
}

// The schemas read, one parse each for the life of the process.
class Esquemas
{
public:
    static Esquemas &instancia()
    {
        static Esquemas e;
        return e;
    }

    // The lock is held during the parse, so two threads asking for the same schema do not parse it
    // twice. Entries are not removed, which keeps the returned pointer valid without the caller
    // owning it.
    xmlSchemaPtr obter(const QString &caminho)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        auto it = m_lidos.find(caminho);
        if (it != m_lidos.end())
            return it->second.get();
        // Failures are thrown before anything is stored, so a file put in place later is found by
        // the next call.
        if (!QFileInfo::exists(caminho))
            throw core::Error(QStringLiteral("O esquema nacional %1 não foi encontrado: o documento não pode ser conferido antes da assinatura.")
                                  .arg(QDir::toNativeSeparators(caminho)));
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(caminho).constData());
        // The empty handler keeps libxml2 from printing its messages to stderr; the caller gets
        // the exception below instead.
        if (parser)
            xmlSchemaSetParserStructuredErrors(parser, [](void *, xmlErrorPtr) {}, nullptr);
        xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
        xmlSchemaFreeParserCtxt(parser);
        if (!schema)
            throw core::Error(QStringLiteral("O esquema nacional %1 não pôde ser lido.").arg(QDir::toNativeSeparators(caminho)));
        return m_lidos.emplace(caminho, std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)>(schema, xmlSchemaFree)).first->second.get();
    }

private:
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)>> m_lidos;
};

// The element's path from the root, with the position of a repeated element ("det[2]").
QString caminhoDe(xmlNodePtr no)
{
    QString caminho;
    // Climbs from the element to the root and stops at the document node, which is not an element.
    // Each name goes in front of the path so far, giving for example "NFe/infNFe/det[2]/prod".
    for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        QString nome = QString::fromUtf8(reinterpret_cast<const char *>(n->name));
        int posicao = 0, iguais = 0;
        // Counts the siblings of the same name and notes where this one falls among them. The
        // second of three det elements gets posicao 2 and iguais 3; a lone element has iguais 1
        // and no index.
        if (n->parent && n->parent->type == XML_ELEMENT_NODE)
            for (xmlNodePtr irmao = n->parent->children; irmao; irmao = irmao->next)
                if (irmao->type == XML_ELEMENT_NODE && xmlStrEqual(irmao->name, n->name)) {
                    ++iguais;
                    if (irmao == n)
                        posicao = iguais;
                }
        if (iguais > 1)
            nome += QStringLiteral("[%1]").arg(posicao);
        caminho = caminho.isEmpty() ? nome : nome + QLatin1Char('/') + caminho;
    }
    return caminho;
}

struct Erros
{
    QString texto;
    int quantos = 0;
};

// Called by libxml2 for each error. The first three are written out and the rest just counted, so
// five errors give three messages and "(e mais 2 erros)" from validar.
void anotar(void *dados, xmlErrorPtr e)
{
    auto *erros = static_cast<Erros *>(dados);
    if (++erros->quantos > 3)
        return;
    // libxml2 ends its messages with a line break, which would split the joined text.
    const QString mensagem = QString::fromUtf8(e->message ? e->message : "").trimmed();
    const QString elemento = e->node ? caminhoDe(static_cast<xmlNodePtr>(e->node)) : QString();
    if (!erros->texto.isEmpty())
        erros->texto += QLatin1Char(' ');
    erros->texto += elemento.isEmpty() ? mensagem : QStringLiteral("elemento %1: %2").arg(elemento, mensagem);
}

// An empty result means that the document is valid; the callers rely on this.
QString validar(xmlSchemaPtr schema, xmlDocPtr doc)
{
    Erros erros;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(ctx, anotar, &erros);
    const int r = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    // A refusal or an internal failure can come without a message. It needs a text of its own, or
    // it would read as acceptance.
    if (r != 0 && erros.texto.isEmpty())
        erros.texto = QStringLiteral("documento recusado pelo esquema.");
    if (erros.quantos > 3)
        erros.texto += QStringLiteral(" (e mais %1 erros)").arg(erros.quantos - 3);
    return erros.texto;
}

// Finds the first child element with that name, or the first of whatever name when nome is null. A
// null pai gives null, so calls can be nested without testing each level. Names are compared
// without their namespace.
xmlNodePtr filhoElemento(xmlNodePtr pai, const char *nome)
{
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && (!nome || xmlStrEqual(n->name, reinterpret_cast<const xmlChar *>(nome))))
            return n;
    return nullptr;
}

} // namespace

// The caller's folder wins, then the environment variable, then the folder set at build time. The
// last is used if it exists; the first two are returned unchecked, and a wrong one shows up when a
// schema is opened.
QString pastaEsquemasNacionais(const QString &pasta)
{
    if (!pasta.trimmed().isEmpty())
        return pasta.trimmed();
    const QString ambiente = qEnvironmentVariable("KORVA_XSD_DIR");
    if (!ambiente.isEmpty())
        return ambiente;
#ifdef KORVA_XSD_DIR
    if (QFileInfo(QStringLiteral(KORVA_XSD_DIR)).isDir())
        return QStringLiteral(KORVA_XSD_DIR);
#endif
    return {};
}

QString errosEsquemaNacional(const QByteArray &xml, DocumentoEsquema tipo, const QString &pasta)
{
    const Esquema &e = esquemaDe(tipo);
    // Both schemas are loaded before the document is looked at, so a missing modal schema raises
    // an error even for a document the main one would refuse.
    xmlSchemaPtr principal = Esquemas::instancia().obter(pasta + QLatin1Char('/') + QLatin1String(e.principal));
    xmlSchemaPtr modal = e.modal ? Esquemas::instancia().obter(pasta + QLatin1Char('/') + QLatin1String(e.modal)) : nullptr;

    // The signature of the right shape goes last in the root, where the signed document carries it.
    QByteArray documento = xml;
    const QByteArray fim = QByteArray("</") + e.raiz + '>';
    // The last closing tag is the root's own: in "...</infNFe></NFe>" the signature goes between
    // the two. The search is literal, so a prefixed closing tag is reported as missing.
    const qsizetype pos = documento.lastIndexOf(fim);
    if (pos < 0)
        return QStringLiteral("o documento não termina pelo elemento %1.").arg(QLatin1String(e.raiz));
    documento.insert(pos, kAssinaturaDeForma);

    // XML_PARSE_NONET forbids network access during the parse, and the other two flags keep
    // libxml2 from printing; a malformed text comes back as a null document.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(documento.constData(), int(documento.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return QStringLiteral("o documento gerado não é XML bem formado.");
    // The modal is examined when the main schema has no complaint, since the navigation below
    // depends on that structure.
    QString erros = validar(principal, doc.get());
    if (!erros.isEmpty() || !modal)
        return erros;

    // The modal's group is free in the main schema: its own schema checks it, in a document of its own.
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr inf = filhoElemento(raiz, nullptr);
    // The CT-e keeps infModal inside infCTeNorm, the MDF-e directly inside its inf element. A
    // missing level gives null all the way down.
    xmlNodePtr infModal = filhoElemento(tipo == DocumentoEsquema::CTe ? filhoElemento(inf, "infCTeNorm") : inf, "infModal");
    xmlNodePtr grupo = filhoElemento(infModal, nullptr);
    // A document with no infModal at all has nothing more to check and passes. An infModal whose
    // first element is not rodo is an error.
    if (!grupo || !xmlStrEqual(grupo->name, reinterpret_cast<const xmlChar *>(e.elementoModal)))
        return infModal ? QStringLiteral("elemento %1: o grupo do modal rodoviário (rodo) falta.").arg(caminhoDe(infModal)) : QString();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> docModal(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), xmlFreeDoc);
    // A deep copy becomes the root of the new document, which then owns it, so the original tree
    // stays whole and each document frees its own nodes.
    xmlDocSetRootElement(docModal.get(), xmlDocCopyNode(grupo, docModal.get(), 1));
    erros = validar(modal, docModal.get());
    // Paths inside the copy begin at rodo, so the group's place in the original document is put in
    // front.
    if (!erros.isEmpty())
        erros = QStringLiteral("no grupo %1: %2").arg(caminhoDe(grupo), erros);
    return erros;
}

QString errosProcessadoNacional(const QByteArray &processado, DocumentoEsquema tipo, const QString &chave, const QString &pasta)
{
    struct Processado
    {
        const char *esquema, *raiz, *documento, *inf, *prefixo, *protocolo, *chave;
    };
    // The names that differ between the three documents: schema, root, signed document, inf
    // element, Id prefix, protocol and key element. The steps below are the same for all of them.
    const Processado p = tipo == DocumentoEsquema::NFe   ? Processado{"nfe_v4.00/procNFe_v4.00.xsd", "nfeProc", "NFe", "infNFe", "NFe", "protNFe", "chNFe"}
                         : tipo == DocumentoEsquema::CTe ? Processado{"cte_v4.00/procCTe_v4.00.xsd", "cteProc", "CTe", "infCte", "CTe", "protCTe", "chCTe"}
                                                         : Processado{"mdfe_v3.00/procMDFe_v3.00.xsd", "mdfeProc", "MDFe", "infMDFe", "MDFe", "protMDFe", "chMDFe"};
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(processado.constData(), int(processado.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    // Unparseable bytes and a document without a root end in the same message.
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz)
        return QStringLiteral("o documento recebido não é XML bem formado.");
    if (!xmlStrEqual(raiz->name, reinterpret_cast<const xmlChar *>(p.raiz)))
        return QStringLiteral("o documento recebido (%1) não é um %2.").arg(QString::fromUtf8(reinterpret_cast<const char *>(raiz->name)), QLatin1String(p.raiz));
    xmlNodePtr inf = filhoElemento(filhoElemento(raiz, p.documento), p.inf);
    xmlChar *id = inf ? xmlGetProp(inf, reinterpret_cast<const xmlChar *>("Id")) : nullptr;
    const QString lido = id ? QString::fromUtf8(reinterpret_cast<const char *>(id)) : QString();
    xmlFree(id);
    // The Id is the prefix followed by the key, and the message strips the prefix: 3 characters
    // for NFe and CTe, 4 for MDFe. A missing inf element gives an empty Id and is refused here, so
    // inf is not null from this point on.
    if (lido != QLatin1String(p.prefixo) + chave)
        return QStringLiteral("o documento recebido é o da chave %1, não o da chave %2.").arg(lido.isEmpty() ? QStringLiteral("(nenhuma)") : lido.mid(int(qstrlen(p.prefixo))), chave);
    // The protocol must name the same key, so that a document joined to another one's protocol is
    // refused.
    xmlNodePtr chaveProtocolo = filhoElemento(filhoElemento(filhoElemento(raiz, p.protocolo), "infProt"), p.chave);
    xmlChar *ch = chaveProtocolo ? xmlNodeGetContent(chaveProtocolo) : nullptr;
    const QString chaveDoProtocolo = ch ? QString::fromUtf8(reinterpret_cast<const char *>(ch)).trimmed() : QString();
    xmlFree(ch);
    if (chaveDoProtocolo != chave)
        return QStringLiteral("o protocolo recebido não é o da chave %1.").arg(chave);
    // Only the layouts whose schemas the folder holds (CT-e 4.00, NF-e 4.00, MDF-e 3.00) are checked against them.
    xmlChar *versao = xmlGetProp(inf, reinterpret_cast<const xmlChar *>("versao"));
    const QString versaoDocumento = versao ? QString::fromUtf8(reinterpret_cast<const char *>(versao)) : QString();
    xmlFree(versao);
    const bool comEsquema = versaoDocumento == QLatin1String(tipo == DocumentoEsquema::MDFe ? "3.00" : "4.00");
    // The identity checks above have passed by now, so with no folder or another layout version
    // the document is accepted on them alone.
    if (pasta.isEmpty() || !comEsquema)
        return QString();
    // obter can raise core::Error here, which reaches the caller as an exception and not as
    // returned text.
    QString erros = validar(Esquemas::instancia().obter(pasta + QLatin1Char('/') + QLatin1String(p.esquema)), doc.get());
    if (erros.isEmpty() && tipo != DocumentoEsquema::NFe) {
        // The road modal by its own schema, as the document's check does.
        const Esquema &e = esquemaDe(tipo);
        xmlNodePtr infModal = filhoElemento(tipo == DocumentoEsquema::CTe ? filhoElemento(inf, "infCTeNorm") : inf, "infModal");
        xmlNodePtr grupo = filhoElemento(infModal, nullptr);
        // Unlike the check before signing, a received document with another modal, or none, is
        // left to the main schema's verdict.
        if (grupo && xmlStrEqual(grupo->name, reinterpret_cast<const xmlChar *>(e.elementoModal))) {
            std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> docModal(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), xmlFreeDoc);
            xmlDocSetRootElement(docModal.get(), xmlDocCopyNode(grupo, docModal.get(), 1));
            erros = validar(Esquemas::instancia().obter(pasta + QLatin1Char('/') + QLatin1String(e.modal)), docModal.get());
        }
    }
    return erros.isEmpty() ? erros : QStringLiteral("o esquema nacional recusa o documento recebido; ") + erros;
}

// Returns normally when the document is accepted; everything else is raised as ConversaoTx2Error,
// with documento naming the document in the message.
void conferirEsquemaNacional(const QByteArray &xml, DocumentoEsquema tipo, const QString &pasta, const QString &documento)
{
    const QString p = pastaEsquemasNacionais(pasta);
    // Having no folder is an error and not a skipped check, so a document does not go on to be
    // signed unexamined.
    if (p.isEmpty())
        throw ConversaoTx2Error(QStringLiteral("Erro no XML (%1): a pasta dos esquemas nacionais não foi informada (DiretorioEsquemas) nem "
                                               "encontrada; o documento não pode ser conferido antes da assinatura.")
                                    .arg(documento));
    QString erros;
    // A missing or unreadable schema arrives as core::Error and is raised again as the type the
    // callers already get for a refused document.
    try {
        erros = errosEsquemaNacional(xml, tipo, p);
    } catch (const core::Error &e) {
        throw ConversaoTx2Error(QStringLiteral("Erro no XML (%1): %2").arg(documento, e.message()));
    }
    if (!erros.isEmpty())
        throw ConversaoTx2Error(QStringLiteral("Erro no XML (%1): o esquema nacional recusa o documento gerado; %2").arg(documento, erros));
}

} // namespace korva::fiscal
