#pragma once
// The national schemas' check of a stored document in the demo journeys: libxml2's own validation against the
// schema files, never the module's.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korva::test {

// The messages of the national schema `xsd` that `xml` breaks; empty when it validates.
inline QString erroEsquema(const QByteArray &xml, const QString &xsd)
{
    const QByteArray caminho = QFile::encodeName(xsd);
    QString erros;
    xmlSchemaParserCtxtPtr leitor = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaPtr esquema = leitor ? xmlSchemaParse(leitor) : nullptr;
    xmlSchemaFreeParserCtxt(leitor);
    if (!esquema)
        return QStringLiteral("esquema ilegível: ") + xsd;
    xmlSchemaValidCtxtPtr validacao = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(
        validacao, [](void *out, xmlErrorPtr e) { *static_cast<QString *>(out) += QString::fromUtf8(e->message); }, &erros);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        erros = QStringLiteral("não é XML");
    else if (xmlSchemaValidateDoc(validacao, doc) != 0 && erros.isEmpty())
        erros = QStringLiteral("inválido");
    xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(validacao);
    xmlSchemaFree(esquema);
    return erros;
}

} // namespace korva::test
