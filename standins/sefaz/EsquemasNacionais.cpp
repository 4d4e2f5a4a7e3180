/*
 * Validates XML against the XSD files of a folder with libxml2 and returns the complaints as one
 * text. Parsed schemas are kept by full path as untyped pointers that this class owns, so a schema
 * is parsed on first use and freed when the folder changes or the object dies.
 */
#include "standins/sefaz/EsquemasNacionais.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace korva::standins {

EsquemasNacionais::~EsquemasNacionais()
{
    liberar();
}

void EsquemasNacionais::liberar()
{
    for (auto &[nome, esquema] : m_esquemas)
        xmlSchemaFree(static_cast<xmlSchemaPtr>(esquema));
    // Without this, erros would find and use freed schemas.
    m_esquemas.clear();
}

void EsquemasNacionais::setPasta(const QString &pasta)
{
    liberar();
    m_pasta = pasta;
}

QString EsquemasNacionais::erros(const QByteArray &xml, const char *xsd)
{
    if (m_pasta.isEmpty())
        return {};
    const QString caminho = m_pasta + QLatin1Char('/') + QLatin1String(xsd);
    auto it = m_esquemas.find(caminho);
    if (it == m_esquemas.end()) {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(caminho.toLocal8Bit().constData());
        // The empty handler silences parse messages; failure shows as a null schema.
        xmlSchemaSetParserStructuredErrors(parser, [](void *, xmlErrorPtr) {}, nullptr);
        xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
        xmlSchemaFreeParserCtxt(parser);
        // A failure is not cached, so the next call tries the file again.
        if (!schema)
            return QStringLiteral("esquema ilegível: ") + caminho;
        it = m_esquemas.emplace(caminho, schema).first;
    }
    QString mensagens;
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(it->second));
    xmlSchemaSetValidStructuredErrors(
        valid,
        [](void *out, xmlErrorPtr e) {
            auto *text = static_cast<QString *>(out);
            // The limit is tested before appending: at 1990 characters a 50-character message
            // still goes in, giving 2041 with its space.
            if (text->size() < 2000)
                *text += QString::fromUtf8(e->message).trimmed() + QLatin1Char(' ');
        },
        &mensagens);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        mensagens = QStringLiteral("não é XML");
    else if (xmlSchemaValidateDoc(valid, doc) != 0 && mensagens.isEmpty())
        mensagens = QStringLiteral("inválido");
    xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(valid);
    return mensagens.trimmed();
}

} // namespace korva::standins
