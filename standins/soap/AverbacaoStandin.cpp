#include "standins/soap/AverbacaoStandin.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"
#include "standins/kit/SoapMessage.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <vector>

namespace korva::standins {

namespace {

QByteArray sha256(const QString &texto)
{
    return QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256);
}

// The first element of that local name in the subtree, depth first; null when there is none.
xml::Node procura(const xml::Node &raiz, QStringView nome)
{
    std::vector<xml::Node> pendentes{raiz};
    while (!pendentes.empty()) {
        const xml::Node n = pendentes.back();
        pendentes.pop_back();
        if (n.nodeType() != xml::NodeType::Element)
            continue;
        if (n.localName() == nome)
            return n;
        std::vector<xml::Node> filhos;
        for (xml::Node f = n.firstChild(); !f.isNull(); f = f.nextSibling())
            filhos.push_back(f);
        pendentes.insert(pendentes.end(), filhos.rbegin(), filhos.rend());
    }
    return {};
}

QString textoDe(const xml::Node &raiz, QStringView nome)
{
    const xml::Node n = procura(raiz, nome);
    if (n.isNull())
        return {};
    try {
        return n.text().trimmed();
    } catch (const xml::XmlError &) {
        return {};
    }
}

QString escapa(const QString &texto)
{
    return texto.toHtmlEscaped();
}

QString elemento(const char *nome, const QString &texto)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), escapa(texto));
}

QString erro(const QString &documento, const RecusaAverbacao &r, const QString &protocolo = {})
{
    QString detalhe = elemento("CODIGO", r.codigo) + elemento("VALORENVIADO", r.valorEnviado) + elemento("VALORESPERADO", r.valorEsperado)
        + elemento("LIMITE", r.limite) + elemento("DESCCOMPLETA", r.descricao) + protocolo;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Resposta><ERRO>") + documento
        + QStringLiteral("<ERRODETALHE>") + detalhe + QStringLiteral("</ERRODETALHE></ERRO></Resposta>");
}

QString protocolo(const QString &data, const QString &hora, const QString &numero)
{
    return QStringLiteral("<PROTOCOLO>") + elemento("DATA", data) + elemento("HORA", hora) + elemento("PROTOCOLONUMERO", numero)
        + QStringLiteral("</PROTOCOLO>");
}

} // namespace

AverbacaoStandin::AverbacaoStandin(const QString &usuario, const QString &senha, const QString &codatm)
    : m_usuario(usuario)
    , m_senhaSha256(sha256(senha))
    , m_codatm(codatm)
{
    m_http.route("POST", QString::fromLatin1(Path), [this](const RecordedRequest &r) { return atende(r); });
}

AverbacaoStandin::~AverbacaoStandin()
{
    m_http.stop();
}

bool AverbacaoStandin::listen()
{
    return m_http.listen();
}

void AverbacaoStandin::setModoTeste(bool teste)
{
    const auto guard = m_http.lock();
    m_teste = teste;
}

void AverbacaoStandin::recusa(const QString &chave, const RecusaAverbacao &recusa)
{
    const auto guard = m_http.lock();
    m_recusas.insert(chave, recusa);
}

QList<AverbacaoRecebida> AverbacaoStandin::averbacoes() const
{
    const auto guard = const_cast<HttpStandin &>(m_http).lock();
    return m_recebidas;
}

CannedResponse AverbacaoStandin::atende(const RecordedRequest &r)
{
    QString motivo;
    const std::optional<SoapCall> chamada = readSoapCall(r, &motivo);
    if (!chamada)
        return soapFault(SoapVersion::Soap11, true, motivo);
    const SoapCall &c = *chamada;
    const auto falha = [&](const QString &texto) { return soapFault(SoapVersion::Soap11, true, texto); };
    if (c.version != SoapVersion::Soap11 || !c.rpcEncoded)
        return falha(QStringLiteral("O serviço fala SOAP 1.1 rpc/encoded."));
    if (c.operation != u"averbaCTe20" || c.operationNamespace != u"urn:ATMWebSvr")
        return falha(QStringLiteral("Operação desconhecida: {%1}%2.").arg(c.operationNamespace, c.operation));
    if (c.soapAction != u"urn:ATMWebSvr#averbaCTe20")
        return falha(QStringLiteral("SOAPAction inesperada: %1.").arg(c.soapAction));
    if (!r.header("content-type").toLower().contains("charset=iso-8859-1"))
        return falha(QStringLiteral("A mensagem deve vir em ISO-8859-1."));
    for (const char *nome : {"usuario", "senha", "codatm", "xmlCTe"}) {
        const SoapParameter *p = c.find(QString::fromLatin1(nome));
        if (p == nullptr || !p->xsdType.endsWith(u":string"))
            return falha(QStringLiteral("O parâmetro %1 falta ou não é xsd:string.").arg(QLatin1String(nome)));
    }
    const QString usuario = c.parameter(QStringLiteral("usuario"));
    const QString senha = c.parameter(QStringLiteral("senha"));
    const QString codatm = c.parameter(QStringLiteral("codatm"));
    const QString xml = c.parameter(QStringLiteral("xmlCTe"));

    AverbacaoRecebida recebida;
    recebida.usuario = usuario;
    recebida.codatm = codatm;
    recebida.xml = xml;
    const auto responde = [&](const QString &documento) {
        m_recebidas.append(recebida);
        SoapParameter resultado;
        resultado.name = QStringLiteral("return");
        resultado.text = documento;
        resultado.xsdType = QStringLiteral("xsd:string");
        return soapAnswer(c, {resultado}, QString(), true);
    };
    if (usuario != m_usuario || sha256(senha) != m_senhaSha256)
        return responde(erro(QString(), {QStringLiteral("900"), QStringLiteral("Usuário ou senha inválidos."), {}, {}, {}}));
    if (codatm != m_codatm)
        return responde(erro(QString(), {QStringLiteral("901"), QStringLiteral("Código ATM não cadastrado."), {}, {}, {}}));

    xml::Document documento;
    try {
        documento = xml::Document::parse(xml.toUtf8());
    } catch (const xml::XmlError &) {
    }
    const xml::Node raiz = documento.isNull() ? xml::Node() : documento.documentElement();
    const QString nomeRaiz = raiz.isNull() ? QString() : raiz.localName();
    QString chave;
    if (nomeRaiz == u"cteProc" || nomeRaiz == u"CTe") {
        const xml::Node inf = procura(raiz, u"infCte");
        chave = inf.isNull() ? QString() : inf.attribute("Id").mid(3);
    } else if ((nomeRaiz == u"procEventoCTe" || nomeRaiz == u"eventoCTe") && textoDe(raiz, u"tpEvento") == u"110111") {
        chave = textoDe(raiz, u"chCTe");
        recebida.cancelamento = true;
    }
    if (chave.size() != 44)
        return responde(erro(QString(), {QStringLiteral("200"), QStringLiteral("O XML enviado não é um CT-e nem o seu cancelamento."), {}, {}, {}}));
    recebida.chave = chave;
    const QString doc = elemento("NUMDOC", chave.mid(25, 9).toInt() > 0 ? QString::number(chave.mid(25, 9).toInt()) : QString())
        + elemento("SERIEDOC", QString::number(chave.mid(22, 3).toInt())) + elemento("FILIALDOC", QStringLiteral("1"))
        + elemento("CNPJEMISSOR", chave.mid(6, 14));
    if (const auto it = m_recusas.constFind(chave); it != m_recusas.cend())
        return responde(erro(doc, *it));
    const QString marca = (recebida.cancelamento ? QStringLiteral("C") : QString()) + chave;
    if (const auto it = m_averbados.constFind(marca); it != m_averbados.cend()) {
        return responde(erro(doc, {QStringLiteral("001"), QStringLiteral("Documento já averbado."), {}, {}, {}},
                             protocolo(it->data, it->hora, it->protocolo)));
    }
    const QDateTime agora = QDateTime::currentDateTime();
    Averbado a{QStringLiteral("0718%1").arg(m_proximoProtocolo++, 11, 10, QLatin1Char('0')), agora.toString(QStringLiteral("dd/MM/yyyy")),
               agora.toString(QStringLiteral("HH:mm:ss"))};
    recebida.protocolo = a.protocolo;
    const QString etiqueta = m_teste ? QStringLiteral("TESTE") : QStringLiteral("AVERBADO");
    if (!m_teste)
        m_averbados.insert(marca, a);
    return responde(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Resposta><%1>").arg(etiqueta) + doc
                    + protocolo(a.data, a.hora, a.protocolo) + QStringLiteral("</%1></Resposta>").arg(etiqueta));
}

} // namespace korva::standins
