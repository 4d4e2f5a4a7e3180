#include "xml_import/core/DecimaisLeiaute.h"

#include "platform/xml/XmlErrors.h"
#include "xml_import/core/ImportacaoXml.h"

#include <QHash>

namespace korva::xml_import {

namespace internal {

bool decimalDoTipo(QStringView texto, const TipoDecimal &tipo)
{
    texto = texto.trimmed();
    qsizetype i = 0;
    if (tipo.sinal && i < texto.size() && texto[i] == u'-')
        ++i;
    // Leading zeros take no place of their own ("007.50" has one integer digit).
    const qsizetype inicio = i;
    while (i < texto.size() && texto[i] == u'0' && i + 1 < texto.size() && texto[i + 1].isDigit())
        ++i;
    const qsizetype inicioInteiros = i;
    while (i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9')
        ++i;
    const qsizetype inteiros = i - inicioInteiros;
    if (i == inicio || inteiros > tipo.inteiros)
        return false;
    if (i == texto.size())
        return true;
    if (texto[i] != u'.' || tipo.decimais == 0)
        return false;
    const qsizetype inicioDecimais = ++i;
    while (i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9')
        ++i;
    const qsizetype decimais = i - inicioDecimais;
    return i == texto.size() && decimais > 0 && decimais <= tipo.decimais;
}

const TipoDecimal *tipoDoCampo(const QString &caminho)
{
    static const QHash<QString, int> campos = [] {
        QHash<QString, int> h;
        h.reserve(qsizetype(QuantidadeCamposDecimais));
        for (std::size_t i = 0; i < QuantidadeCamposDecimais; ++i)
            h.insert(QString::fromLatin1(CamposDecimais[i].caminho), CamposDecimais[i].tipo);
        return h;
    }();
    const auto achado = campos.constFind(caminho);
    return achado == campos.cend() ? nullptr : &TiposDecimais[*achado];
}

} // namespace internal

namespace {

constexpr const char *EspacoXInclude[] = {"http://www.w3.org/2001/XInclude", "http://www.w3.org/2003/XInclude"};

QString descricaoTipo(const internal::TipoDecimal &tipo)
{
    QString d = QStringLiteral("um número %1com até %2 dígitos inteiros").arg(tipo.sinal ? QString() : QStringLiteral("sem sinal "), QString::number(tipo.inteiros));
    if (tipo.decimais > 0)
        d += QStringLiteral(" e %1 decimais").arg(tipo.decimais);
    return d;
}

void verificaNo(const xml::Node &no, QString &caminho)
{
    for (xml::Node filho = no.firstChild(); !filho.isNull(); filho = filho.nextSibling()) {
        switch (filho.nodeType()) {
        case xml::NodeType::EntityReference:
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele usa a entidade \"&%1;\" em %2, e documentos fiscais não usam entidades.")
                                       .arg(filho.nodeName(), caminho));
        case xml::NodeType::Other:
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele traz uma marca de inclusão em %1.").arg(caminho));
        case xml::NodeType::Element:
            break;
        default:
            continue;
        }
        // Each element's namespace and name are read once: a document of 500 items has tens of thousands of them.
        const QString espacoFilho = filho.namespaceURI();
        for (const char *espaco : EspacoXInclude)
            if (espacoFilho.compare(QLatin1String(espaco), Qt::CaseInsensitive) == 0)
                throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele traz uma inclusão de outro arquivo (XInclude) em %1.").arg(caminho));
        const QString nome = filho.localName();
        const qsizetype tamanho = caminho.size();
        caminho += QLatin1Char('/');
        caminho += nome;
        if (const internal::TipoDecimal *tipo = internal::tipoDoCampo(caminho)) {
            QString texto;
            bool simples = true;
            try {
                texto = filho.text();
            } catch (const xml::EXMLDocError &) {
                simples = false;
            }
            if (!simples || !internal::decimalDoTipo(texto, *tipo))
                throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem o valor \"%3\", e o leiaute pede %4.")
                                           .arg(nome, caminho, simples ? texto.left(40) : QStringLiteral("<elementos>"), descricaoTipo(*tipo)));
        }
        verificaNo(filho, caminho);
        caminho.truncate(tamanho);
    }
}

} // namespace

void verificaDocumentoRecebido(const xml::Node &documento)
{
    const xml::Document doc = documento.document();
    const xml::Node raiz = doc.documentElement();
    // A document type can only declare entities, which no fiscal document uses.
    for (xml::Node antes = raiz.previousSibling(); !antes.isNull(); antes = antes.previousSibling())
        if (antes.nodeType() == xml::NodeType::Other)
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele traz uma declaração de tipo de documento (DOCTYPE), que documentos fiscais não usam."));
    // Entities and inclusions anywhere in the file, the envelope included; decimals under the document.
    QString caminho = raiz.localName();
    if (raiz != documento) {
        for (xml::Node filho = raiz.firstChild(); !filho.isNull(); filho = filho.nextSibling())
            if (filho != documento && filho.isElement()) {
                QString outro = caminho + QLatin1Char('/') + filho.localName();
                verificaNo(filho, outro);
            }
        caminho = documento.localName();
    }
    verificaNo(documento, caminho);
}

} // namespace korva::xml_import
