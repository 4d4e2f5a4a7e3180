#include "xml_import/core/DecimaisLeiaute.h"

#include "platform/xml/XmlErrors.h"
#include "xml_import/core/ImportacaoXml.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The checked fields' paths as a tree of names: node 0 stands above the document element, each node's
// children by the name of the element they stand for, a node of a decimal field with its type, a node of a text
// field with its maximum. A walk down the document follows it along without building each element's path.
struct NoCampos
{
    std::unordered_map<std::string_view, int> filhos;
    int tipo = -1;
    int maximo = 0;
    int binario = -1;
};

const std::vector<NoCampos> &arvoreCampos()
{
    static const std::vector<NoCampos> arvore = [] {
        std::vector<NoCampos> a(1);
        // The node of the path, made along with the nodes above it.
        const auto noDe = [&a](const std::string_view caminho) {
            int no = 0;
            for (std::size_t inicio = 0; inicio <= caminho.size();) {
                const std::size_t barra = std::min(caminho.find('/', inicio), caminho.size());
                const std::string_view nome = caminho.substr(inicio, barra - inicio);
                const auto achado = a[std::size_t(no)].filhos.find(nome);
                if (achado != a[std::size_t(no)].filhos.end()) {
                    no = achado->second;
                } else {
                    a.emplace_back();
                    const int novo = int(a.size() - 1);
                    a[std::size_t(no)].filhos.emplace(nome, novo);
                    no = novo;
                }
                inicio = barra + 1;
            }
            return std::size_t(no);
        };
        for (std::size_t i = 0; i < QuantidadeCamposDecimais; ++i)
            a[noDe(CamposDecimais[i].caminho)].tipo = CamposDecimais[i].tipo;
        for (std::size_t i = 0; i < QuantidadeCamposTextos; ++i)
            a[noDe(CamposTextos[i].caminho)].maximo = CamposTextos[i].maximo;
        for (std::size_t i = 0; i < QuantidadeCamposBinarios; ++i)
            a[noDe(CamposBinarios[i].caminho)].binario = int(i);
        return a;
    }();
    return arvore;
}

// The node of the child named `nome` of the tree's node `no`; -1 off the tree (no decimal field below).
int filhoCampo(int no, QByteArrayView nome)
{
    if (no < 0)
        return -1;
    const auto &filhos = arvoreCampos()[std::size_t(no)].filhos;
    const auto achado = filhos.find(std::string_view(nome.data(), std::size_t(nome.size())));
    return achado == filhos.end() ? -1 : achado->second;
}

// The type of the field the tree's node `no` stands for; nullptr for the nodes of no field.
const TipoDecimal *tipoDoNo(int no)
{
    const int tipo = no < 0 ? -1 : arvoreCampos()[std::size_t(no)].tipo;
    return tipo < 0 ? nullptr : &TiposDecimais[tipo];
}

// The most characters of the text field the tree's node `no` stands for; 0 for the nodes of no such field.
int maximoDoNo(int no)
{
    return no < 0 ? 0 : arvoreCampos()[std::size_t(no)].maximo;
}

// The binary field the tree's node `no` stands for; nullptr for the nodes of no such field.
const CampoBinario *binarioDoNo(int no)
{
    const int i = no < 0 ? -1 : arvoreCampos()[std::size_t(no)].binario;
    return i < 0 ? nullptr : &CamposBinarios[i];
}

int noDoCaminho(const QString &caminho)
{
    int no = 0;
    for (const QStringView nome : QStringView(caminho).split(u'/'))
        no = filhoCampo(no, QByteArrayView(nome.toUtf8()));
    return no;
}

const TipoDecimal *tipoDoCampo(const QString &caminho)
{
    return tipoDoNo(noDoCaminho(caminho));
}

int maximoDoCampo(const QString &caminho)
{
    return maximoDoNo(noDoCaminho(caminho));
}

const CampoBinario *binarioDoCampo(const QString &caminho)
{
    return binarioDoNo(noDoCaminho(caminho));
}

int octetosBinario(QStringView texto, bool base64)
{
    const auto branco = [](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r'; };
    if (!base64) {
        texto = texto.trimmed();
        if (texto.size() % 2 != 0)
            return -1;
        for (const QChar ch : texto)
            if (!(ch >= u'0' && ch <= u'9') && !(ch >= u'a' && ch <= u'f') && !(ch >= u'A' && ch <= u'F'))
                return -1;
        return int(texto.size() / 2);
    }
    qsizetype letras = 0;
    int preenchimento = 0;
    for (const QChar ch : texto) {
        if (branco(ch))
            continue;
        if (ch == u'=') {
            ++preenchimento;
            ++letras;
            continue;
        }
        const bool alfabeto = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'/';
        // Nothing but padding after the padding.
        if (!alfabeto || preenchimento > 0)
            return -1;
        ++letras;
    }
    if (letras % 4 != 0 || preenchimento > 2)
        return -1;
    return int(letras / 4 * 3 - preenchimento);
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

// Whether the namespace is one of XInclude's, without regard to letter case.
bool espacoXInclude(QByteArrayView espaco)
{
    bool ascii = true;
    for (const char ch : espaco)
        ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    for (const char *x : EspacoXInclude) {
        if (ascii ? qstrnicmp(espaco.data(), espaco.size(), x, -1) == 0
                  : QString::fromUtf8(espaco).compare(QLatin1String(x), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The names of the elements from the walk's start down to the one being checked: the messages' path
// ("NFe/infNFe/det/prod/vProd"), written only when a message needs it.
struct Caminho
{
    std::vector<QByteArrayView> nomes;

    QString texto() const
    {
        QString t;
        for (std::size_t i = 0; i < nomes.size(); ++i) {
            if (i > 0)
                t += QLatin1Char('/');
            t += QString::fromUtf8(nomes[i]);
        }
        return t;
    }
};

// A text field longer than the layout takes. Blanks a collapsing type would drop are not counted against it, so
// a document the schema takes is never refused; an element that holds elements is left to the reading.
void verificaTamanho(const xml::Node &campo, QByteArrayView nome, const Caminho &caminho, int maximo)
{
    QString texto;
    try {
        texto = campo.text();
    } catch (const xml::EXMLDocError &) {
        return;
    }
    // Characters as the layouts count them: one outside the basic plane is one.
    if (texto.size() <= maximo || texto.toUcs4().size() <= maximo)
        return;
    const qsizetype tamanho = texto.simplified().toUcs4().size();
    if (tamanho > maximo)
        throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem %3 caracteres, e o leiaute pede no máximo %4.")
                                   .arg(QString::fromUtf8(nome), caminho.texto())
                                   .arg(tamanho)
                                   .arg(maximo));
}

// The characters of `octetos` octets written in Base64 (with its padding) or in hex.
int caracteresBinario(int octetos, bool base64)
{
    return base64 ? (octetos + 2) / 3 * 4 : octetos * 2;
}

QString descricaoBinario(const internal::CampoBinario &campo)
{
    const QString escrita = campo.base64 ? QStringLiteral("em Base64") : QStringLiteral("em hexadecimal");
    const auto caracteres = [&](int n) { return caracteresBinario(n, campo.base64); };
    if (campo.minimo == campo.maximo)
        return QStringLiteral("%1 octetos %2 (%3 caracteres)").arg(campo.maximo).arg(escrita).arg(caracteres(campo.maximo));
    if (campo.minimo == 0)
        return QStringLiteral("no máximo %1 octetos %2 (%3 caracteres)").arg(campo.maximo).arg(escrita).arg(caracteres(campo.maximo));
    return QStringLiteral("de %1 a %2 octetos %3 (%4 a %5 caracteres)")
        .arg(campo.minimo)
        .arg(campo.maximo)
        .arg(escrita)
        .arg(caracteres(campo.minimo))
        .arg(caracteres(campo.maximo));
}

// A binary field whose text is not Base64 (or hex) or stands for other octets than its layout takes.
void verificaBinario(const xml::Node &campo, QByteArrayView nome, const Caminho &caminho, const internal::CampoBinario &binario)
{
    QString texto;
    bool simples = true;
    try {
        texto = campo.text();
    } catch (const xml::EXMLDocError &) {
        simples = false;
    }
    const int octetos = simples ? internal::octetosBinario(texto, binario.base64) : -1;
    if (octetos >= binario.minimo && octetos <= binario.maximo)
        return;
    if (octetos < 0)
        throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem o valor \"%3\", que não é %4, e o leiaute pede %5.")
                                   .arg(QString::fromUtf8(nome), caminho.texto(), simples ? texto.left(40) : QStringLiteral("<elementos>"),
                                        binario.base64 ? QStringLiteral("Base64") : QStringLiteral("hexadecimal"), descricaoBinario(binario)));
    throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem %3 octetos (%4 caracteres), e o leiaute pede %5.")
                               .arg(QString::fromUtf8(nome), caminho.texto())
                               .arg(octetos)
                               .arg(texto.simplified().remove(QLatin1Char(' ')).size())
                               .arg(descricaoBinario(binario)));
}

// `no` is the tree's node of the element whose children are checked (-1 off the tree).
void verificaNo(const xml::Node &elemento, Caminho &caminho, int no)
{
    for (xml::Node filho = elemento.firstChild(); !filho.isNull(); filho = filho.nextSibling()) {
        switch (filho.nodeType()) {
        case xml::NodeType::EntityReference:
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele usa a entidade \"&%1;\" em %2, e documentos fiscais não usam entidades.")
                                       .arg(filho.nodeName(), caminho.texto()));
        case xml::NodeType::Other:
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele traz uma marca de inclusão em %1.").arg(caminho.texto()));
        case xml::NodeType::Element:
            break;
        default:
            continue;
        }
        // A document of 500 items has tens of thousands of elements: their names are compared where they lie.
        if (espacoXInclude(filho.namespaceURIView()))
            throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele traz uma inclusão de outro arquivo (XInclude) em %1.").arg(caminho.texto()));
        const QByteArrayView nome = filho.localNameView();
        caminho.nomes.push_back(nome);
        const int noFilho = internal::filhoCampo(no, nome);
        if (const internal::TipoDecimal *campo = internal::tipoDoNo(noFilho)) {
            const internal::TipoDecimal &tipo = *campo;
            QString texto;
            bool simples = true;
            try {
                texto = filho.text();
            } catch (const xml::EXMLDocError &) {
                simples = false;
            }
            if (!simples || !internal::decimalDoTipo(texto, tipo))
                throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem o valor \"%3\", e o leiaute pede %4.")
                                           .arg(QString::fromUtf8(nome), caminho.texto(), simples ? texto.left(40) : QStringLiteral("<elementos>"),
                                                descricaoTipo(tipo)));
        } else if (const int maximo = internal::maximoDoNo(noFilho)) {
            verificaTamanho(filho, nome, caminho, maximo);
        } else if (const internal::CampoBinario *binario = internal::binarioDoNo(noFilho)) {
            verificaBinario(filho, nome, caminho, *binario);
        }
        verificaNo(filho, caminho, noFilho);
        caminho.nomes.pop_back();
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
    Caminho caminho;
    caminho.nomes.reserve(32);
    caminho.nomes.push_back(raiz.localNameView());
    if (raiz != documento) {
        const int noRaiz = internal::filhoCampo(0, raiz.localNameView());
        for (xml::Node filho = raiz.firstChild(); !filho.isNull(); filho = filho.nextSibling())
            if (filho != documento && filho.isElement()) {
                caminho.nomes.push_back(filho.localNameView());
                verificaNo(filho, caminho, internal::filhoCampo(noRaiz, filho.localNameView()));
                caminho.nomes.pop_back();
            }
        caminho.nomes.back() = documento.localNameView();
    }
    verificaNo(documento, caminho, internal::filhoCampo(0, documento.localNameView()));
}

} // namespace korva::xml_import
