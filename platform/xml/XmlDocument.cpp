#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlInternal.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>
#include <new>

namespace korva::xml {

using namespace detail;

namespace {

void initialiseParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// No network, no DTD loading, no entity substitution, no "huge" mode; whitespace, comments and CDATA kept.
constexpr int SafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES
    | XML_PARSE_COMPACT;

// libxml2 reports some input errors (encodings, I/O) on the thread's generic error channel, which writes
// to stderr; the parse reports them through its own error instead, so the channel is silenced meanwhile.
class QuietGenericErrors
{
public:
    QuietGenericErrors()
        : m_handler(xmlGenericError)
        , m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &QuietGenericErrors::ignore);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(m_context, m_handler); }
    QuietGenericErrors(const QuietGenericErrors &) = delete;
    QuietGenericErrors &operator=(const QuietGenericErrors &) = delete;

private:
    static void ignore(void *, const char *, ...) {}
    xmlGenericErrorFunc m_handler;
    void *m_context;
};

EXMLParseError tooLarge(qsizetype size, qsizetype limit)
{
    return EXMLParseError(
        QStringLiteral("O documento XML não foi lido: ele tem %1 bytes, acima do limite de %2 bytes.")
            .arg(size)
            .arg(limit),
        QStringLiteral("input of %1 bytes exceeds the limit of %2 bytes").arg(size).arg(limit), 0, 0);
}

// The reader's refusals of entities and of what a document would fetch, for the clerk; nullptr for the
// other errors, whose parser text is shown as it stands.
const char *portugueseReason(int code)
{
    switch (code) {
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return "o documento usa uma entidade que não declara";
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_ENTITY_PROCESSING:
        return "as entidades do documento se expandem demais ou em ciclo";
    case XML_ERR_UNPARSED_ENTITY:
    case XML_ERR_ENTITY_IS_EXTERNAL:
    case XML_ERR_EXT_ENTITY_STANDALONE:
        return "o documento usa uma entidade externa, que não é carregada";
    case XML_ERR_ENTITY_IS_PARAMETER:
    case XML_ERR_ENTITY_PE_INTERNAL:
        return "o documento usa uma entidade de parâmetro, que não é aceita";
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_ENTITY_NOT_STARTED:
    case XML_ERR_ENTITY_NOT_FINISHED:
        return "há uma referência a entidade mal formada (um \"&\" solto no texto?)";
    case XML_IO_NETWORK_ATTEMPT:
        return "o documento tenta carregar um recurso da rede, o que não é permitido";
    default:
        return nullptr;
    }
}

EXMLParseError parseFailure(const xmlError *error)
{
    QString detail = error != nullptr && error->message != nullptr ? QString::fromUtf8(error->message).trimmed()
                                                                   : QStringLiteral("unknown parser error");
    const int line = error != nullptr ? error->line : 0;
    const int column = error != nullptr ? error->int2 : 0;
    const char *reason = error != nullptr ? portugueseReason(error->code) : nullptr;
    // A lone "&" is a reference without a name, which the parser reports as a missing name.
    if (error != nullptr && error->code == XML_ERR_NAME_REQUIRED && detail.contains(QLatin1String("EntityRef")))
        reason = portugueseReason(XML_ERR_ENTITYREF_NO_NAME);
    return EXMLParseError(QStringLiteral("O documento XML não pôde ser lido: %1 (linha %2, coluna %3).")
                              .arg(reason != nullptr ? QString::fromUtf8(reason) : detail)
                              .arg(line)
                              .arg(column),
                          detail, line, column);
}

} // namespace

Document Document::create()
{
    initialiseParser();
    xmlDocPtr doc = xmlNewDoc(xmlChars("1.0"));
    // Names of created elements go to a dictionary too, as those of parsed documents do.
    doc->dict = xmlDictCreate();
    return Document(std::make_shared<DocumentData>(doc));
}

Document Document::parse(QByteArrayView xml, const ParseOptions &options)
{
    initialiseParser();
    const qsizetype limit = std::min<qsizetype>(options.maxBytes, INT_MAX);
    if (xml.size() > limit)
        throw tooLarge(xml.size(), limit);
    const QuietGenericErrors quiet;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        throw std::bad_alloc();
    // An empty view may have no data pointer; the parser then says nothing about why it read nothing.
    const char *bytes = xml.isEmpty() ? "" : xml.data();
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes, int(xml.size()), nullptr, nullptr, SafeParseOptions);
    // A document with an undeclared prefix is well-formed XML but not namespace-well-formed: refused too.
    if (doc == nullptr || !context->wellFormed || !context->nsWellFormed) {
        EXMLParseError error = parseFailure(xmlCtxtGetLastError(context));
        if (doc != nullptr)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(context);
        throw error;
    }
    xmlFreeParserCtxt(context);
    return Document(std::make_shared<DocumentData>(doc));
}

Node Document::documentElement() const
{
    if (!m_data)
        return Node();
    xmlNodePtr root = xmlDocGetRootElement(m_data->doc);
    return root != nullptr ? Node(m_data, root) : Node();
}

Node Document::rootElement(const char *tag, const char *namespaceUri) const
{
    if (!m_data)
        return Node();
    if (xmlNodePtr root = xmlDocGetRootElement(m_data->doc))
        return Node(m_data, root);
    std::shared_ptr<Absent> absent = makeAbsent(*m_data, tag, namespaceUri);
    return Node(m_data, reinterpret_cast<xmlNodePtr>(m_data->doc), std::move(absent));
}

MissingNodes Document::missingNodes() const
{
    return m_data ? m_data->missing : MissingNodes::Empty;
}

void Document::setMissingNodes(MissingNodes policy)
{
    if (m_data)
        m_data->missing = policy;
}

bool Document::isModified() const
{
    return m_data && m_data->modified;
}

void Document::setModified(bool modified)
{
    if (m_data)
        m_data->modified = modified;
}

QByteArray Document::toXml() const
{
    if (!m_data)
        return QByteArray();
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", 0);
    xmlSaveDoc(save, m_data->doc);
    xmlSaveClose(save);
    QByteArray result(chars(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

} // namespace korva::xml
