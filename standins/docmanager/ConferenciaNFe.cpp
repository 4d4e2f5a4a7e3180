#include "standins/docmanager/ConferenciaNFe.h"

#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/Tx2CTe.h"
#include "platform/fiscal/Tx2MDFe.h"
#include "platform/fiscal/Tx2NFe.h"
#include "standins/sefaz/EsquemasNacionais.h"
#include "standins/sefaz/RegrasAutoridade.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace korva::standins::gerenciador {

namespace {

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

// The first element of that local name under `n` (itself included), depth first.
xmlNode *elemento(xmlNode *n, const char *nome)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, reinterpret_cast<const xmlChar *>(nome)))
            return n;
        if (xmlNode *achado = elemento(n->children, nome))
            return achado;
    }
    return nullptr;
}

QString textoDe(xmlNode *pai, const char *nome)
{
    xmlNode *n = pai ? elemento(pai->children, nome) : nullptr;
    if (!n)
        return {};
    xmlChar *v = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v)).trimmed();
    xmlFree(v);
    return s;
}

// The signature the manager appends before sending, in the shape the national schema asks for: the document
// (root element `raiz`, its Id `id`) is checked as it will leave, without the stand-in computing a signature it
// never sends.
QByteArray comAssinaturaDeForma(const QByteArray &xml, const QString &id, const char *raiz)
{
    const QByteArray assinatura =
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#" +
        id.toLatin1() +
        "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue>"
        "</Reference></SignedInfo><SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA</X509Certificate>"
        "</X509Data></KeyInfo></Signature>";
    const QByteArray fechamento = QByteArray("</") + raiz + '>';
    const qsizetype fim = xml.lastIndexOf(fechamento);
    return fim < 0 ? xml : xml.left(fim) + assinatura + xml.mid(fim);
}

// The names a family gives the parts of its key inside ide: the document's number and its numeric code.
struct CamposDaChave
{
    const char *numero;
    const char *codigo;
};

// The fields of the key the document itself carries, compared one by one with the key of its Id.
std::optional<RejeicaoConteudo> conferirChave(const QByteArray &xml, const QString &chave, const CamposDaChave &nomes)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode *ide = raiz ? elemento(raiz, "ide") : nullptr;
    xmlNode *emit = raiz ? elemento(raiz, "emit") : nullptr;
    const auto erro = [](const char *campo) {
        return RejeicaoConteudo{QStringLiteral("502"), QStringLiteral("Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao "
                                                                      "dos campos correspondentes (%1)")
                                                           .arg(QLatin1String(campo))};
    };
    if (!ide || !emit)
        return erro("ide/emit");
    const QString cnpj = textoDe(emit, "CNPJ");
    const QString emitente = cnpj.isEmpty() ? textoDe(emit, "CPF").rightJustified(14, QLatin1Char('0')) : cnpj;
    const QString emissao = textoDe(ide, "dhEmi").isEmpty() ? textoDe(ide, "dEmi") : textoDe(ide, "dhEmi");
    const struct
    {
        const char *campo;
        QString valor;
        int inicio, tamanho;
    } partes[] = {
        {"cUF", textoDe(ide, "cUF"), 0, 2},
        {"dhEmi", emissao.mid(2, 2) + emissao.mid(5, 2), 2, 4},
        {"CNPJ do emitente", emitente, 6, 14},
        {"mod", textoDe(ide, "mod"), 20, 2},
        {"serie", textoDe(ide, "serie").rightJustified(3, QLatin1Char('0')), 22, 3},
        {nomes.numero, textoDe(ide, nomes.numero).rightJustified(9, QLatin1Char('0')), 25, 9},
        {"tpEmis", textoDe(ide, "tpEmis"), 34, 1},
        {nomes.codigo, textoDe(ide, nomes.codigo).rightJustified(8, QLatin1Char('0')), 35, 8},
        {"cDV", textoDe(ide, "cDV"), 43, 1},
    };
    for (const auto &p : partes)
        if (p.valor != chave.mid(p.inicio, p.tamanho))
            return erro(p.campo);
    return std::nullopt;
}

// The authority's rules of content, once the schema and the key's own fields passed.
std::optional<RejeicaoConteudo> conferirRegras(const QByteArray &xml, const QString &chave, regras::Modelo modelo, const ContextoConferencia &contexto)
{
    regras::Rejeicao r = regras::Conferir(xml, modelo, {contexto.cnpjEmpresa, contexto.instante});
    if (!r)
        r = regras::Duplicidade(modelo, chave, contexto.chavesAutorizadas);
    if (!r)
        return std::nullopt;
    return RejeicaoConteudo{QString::number(r.cStat), r.xMotivo};
}

} // namespace

QString problemaDoArquivo(const QByteArray &corpo)
{
    for (const QByteArray &par : corpo.split('&')) {
        const qsizetype igual = par.indexOf('=');
        if (igual < 0 || par.left(igual).trimmed().toLower() != "arquivo")
            continue;
        const QByteArray valor = par.mid(igual + 1);
        if (valor.contains('=') || valor.contains('\n') || valor.contains('\r'))
            return QStringLiteral("O campo \"arquivo\" do envio não está codificado (URL).");
        if (QUrl::fromPercentEncoding(valor).trimmed().isEmpty())
            return QStringLiteral("O campo \"arquivo\" do envio está vazio.");
        return {};
    }
    return QStringLiteral("O envio não tem o campo \"arquivo\" com o texto do lote.");
}

std::map<QString, DocumentoConferido> conferirLoteNFe(const QString &tx2, const QStringList &chaves, EsquemasNacionais &esquemas,
                                                       const ContextoConferencia &contexto)
{
    // The manager takes the key of ID_A03 after any prefix its clients write ("NFe", "NFCE", "NFE"), and writes the
    // key it made into a document that came without one; the national layout's Id is "NFe" and the key.
    static const QRegularExpression id(QStringLiteral("^\\s*ID_A03\\s*=\\s*[A-Za-z]*(\\d{44})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression temId(QStringLiteral("^\\s*ID_A03\\s*="), QRegularExpression::CaseInsensitiveOption);
    const QStringList linhas = QString(tx2).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    QStringList saida;
    int documento = -1;
    qsizetype inicio = -1;
    bool comId = false;
    for (const QString &linha : linhas) {
        const QString comando = linha.trimmed();
        if (comando.compare(QLatin1String("INCLUIR"), Qt::CaseInsensitive) == 0) {
            ++documento;
            inicio = saida.size();
            comId = false;
        } else if (comando.compare(QLatin1String("SALVAR"), Qt::CaseInsensitive) == 0 && inicio >= 0) {
            if (!comId && documento < chaves.size())
                saida.insert(inicio + 1, QStringLiteral("ID_A03=NFe") + chaves[documento]);
            inicio = -1;
        }
        if (const QRegularExpressionMatch m = id.match(linha); m.hasMatch()) {
            saida << QStringLiteral("ID_A03=NFe") + m.captured(1);
            comId = true;
            continue;
        }
        comId = comId || temId.match(linha).hasMatch();
        saida << linha;
    }
    const QString texto = saida.join(QLatin1Char('\n'));
    std::map<QString, DocumentoConferido> out;
    for (const fiscal::NFeConvertida &nota : fiscal::ConverterTx2NFe(texto).notas) {
        out[nota.chave].xml = nota.xml;
        std::optional<RejeicaoConteudo> &r = out[nota.chave].rejeicao;
        // The authority takes the 4.00 layout only, whose schema the stand-in holds.
        if (nota.versao == QLatin1String("4.00"))
            if (const QString erros = esquemas.erros(comAssinaturaDeForma(nota.xml, QStringLiteral("NFe") + nota.chave, "NFe"), "nfe_v4.00/nfe_v4.00.xsd");
                !erros.isEmpty()) {
                r = RejeicaoConteudo{QStringLiteral("225"), QStringLiteral("Rejeicao: Falha no Schema XML do lote de NFe: ") + erros.left(300)};
                continue;
            }
        r = conferirChave(nota.xml, nota.chave, {"nNF", "cNF"});
        if (!r)
            r = conferirRegras(nota.xml, nota.chave, regras::Modelo::NFe, contexto);
    }
    return out;
}

QStringList documentosDeTransporte(const QString &tx2, const QString &abertura)
{
    // The manager's own lines: the CT-e batch envelope with its number and version, and the instructions a document
    // carries for the manager (the recipients it mails once authorised, the send whatever the mode).
    static const QRegularExpression instrucao(QStringLiteral("^\\s*(emaildestinatario|ignorarmodo)\\s*="), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    QStringList documentos;
    QStringList atual;
    bool envelope = false;
    bool dentro = false;
    const auto fecha = [&] {
        if (dentro)
            documentos << (QStringList{QStringLiteral("Formato=tx2")} + atual).join(QStringLiteral("\r\n"));
        atual.clear();
    };
    for (const QString &linha : tx2.split(quebras)) {
        const QString comando = linha.trimmed();
        if (comando.isEmpty())
            continue;
        if (comando.compare(QLatin1String("incluirenviCTe"), Qt::CaseInsensitive) == 0) {
            envelope = true;
            continue;
        }
        if (envelope) {
            envelope = comando.compare(QLatin1String("salvarenviCTe"), Qt::CaseInsensitive) != 0;
            continue;
        }
        if (comando.compare(abertura, Qt::CaseInsensitive) == 0) {
            fecha();
            dentro = true;
        }
        // The batch's header lines (Formato, the batch number) come before the first document.
        if (!dentro || instrucao.match(comando).hasMatch())
            continue;
        atual << linha;
    }
    fecha();
    return documentos;
}

namespace {

// The authority's check of a transport document the converter built: its schema and its road modal's (the layouts
// whose schemas the stand-in holds), then its key.
std::optional<RejeicaoConteudo> conferirTransporte(const QByteArray &xml, const QString &chave, const char *raiz, const char *esquema,
                                                   const char *esquemaModal, const CamposDaChave &nomes, EsquemasNacionais &esquemas,
                                                   regras::Modelo modelo, const ContextoConferencia &contexto)
{
    if (esquema) {
        QString erros = esquemas.erros(comAssinaturaDeForma(xml, QLatin1String(raiz) + chave, raiz), esquema);
        if (erros.isEmpty()) {
            const QByteArray rodo = fiscal::ElementoXml(xml, QStringLiteral("rodo"));
            erros = rodo.isEmpty() ? QStringLiteral("sem o modal rodoviário") : esquemas.erros(rodo, esquemaModal);
        }
        if (!erros.isEmpty())
            return RejeicaoConteudo{QStringLiteral("215"), QString(QStringLiteral("Rejeicao: Falha no schema XML do %1: ").arg(QLatin1String(raiz)) + erros).left(255)};
    }
    if (std::optional<RejeicaoConteudo> r = conferirChave(xml, chave, nomes))
        return r;
    return conferirRegras(xml, chave, modelo, contexto);
}

} // namespace

std::map<QString, DocumentoConferido> conferirLoteCTe(const QString &tx2, EsquemasNacionais &esquemas, const ContextoConferencia &contexto)
{
    std::map<QString, DocumentoConferido> out;
    for (const QString &texto : documentosDeTransporte(tx2, QStringLiteral("incluirCTe"))) {
        const fiscal::CTeConvertido cte = fiscal::ConverterTx2CTe(texto);
        // The layout 3.00 has no schema in the stand-in's folder: only its key is checked.
        const bool v400 = cte.versao == QLatin1String("4.00");
        out[cte.chave] = {conferirTransporte(cte.xml, cte.chave, "CTe", v400 ? "cte_v4.00/cte_v4.00.xsd" : nullptr,
                                             "cte_v4.00/cteModalRodoviario_v4.00.xsd", {"nCT", "cCT"}, esquemas, regras::Modelo::CTe, contexto),
                          cte.xml};
    }
    return out;
}

std::map<QString, DocumentoConferido> conferirLoteMDFe(const QString &tx2, EsquemasNacionais &esquemas, const ContextoConferencia &contexto)
{
    std::map<QString, DocumentoConferido> out;
    for (const QString &texto : documentosDeTransporte(tx2, QStringLiteral("incluirenviMDFe"))) {
        const fiscal::MDFeConvertido mdfe = fiscal::ConverterTx2MDFe(texto);
        out[mdfe.chave] = {conferirTransporte(mdfe.xml, mdfe.chave, "MDFe", "mdfe_v3.00/mdfe_v3.00.xsd", "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd",
                                              {"nMDF", "cMDF"}, esquemas, regras::Modelo::MDFe, contexto),
                           mdfe.xml};
    }
    return out;
}

} // namespace korva::standins::gerenciador
