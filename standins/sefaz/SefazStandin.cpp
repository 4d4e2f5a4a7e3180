/*
 * Answers the tax authority's NF-e and CT-e services over HTTP from lists held in memory, and
 * passes on to other members what it does not handle itself. A request enters at responder, which
 * finds the service by the message element in the body, calls its handler and wraps the returned
 * XML in SOAP. Handlers check schema, signature, set scenarios and business rules, and change the
 * lists of documents, events, batches and voided ranges once a request is accepted. Queries and
 * distribution read those same lists, so a note sent in one request is found by the next. carregar
 * resets the lists, and the setters that steer the answers take the HTTP server's lock before they
 * write.
 */
#include "standins/sefaz/SefazStandin.h"

#include "standins/sefaz/RegrasAutoridade.h"
#include "standins/sefaz/SefazStandinInternal.h"

#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/XmlSignature.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QSslConfiguration>

#include <zlib.h>

#include <algorithm>

namespace korva::standins {

namespace internal {

const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

// Escapes ampersands, angle brackets and double quotes, so a value can stand in element text or in
// a double-quoted attribute. It is for plain values: XML that is already built would be escaped a
// second time and arrive as text.
QByteArray u(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Shifts the clock to a fixed -03:00, whatever zone the machine is set to, and writes the offset
// with it: 15:00 UTC comes out as 12:00:00-03:00. The fixed offset means no daylight saving is
// applied.
QByteArray agora()
{
    return QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate).toUtf8();
}

// The text of the first element of that local name, in document order; empty when there is none.
QString procura(const xml::Node &n, const QString &tag)
{
    // Depth first: a child is tested before its own children, and its whole subtree before the
    // next sibling, which gives document order.
    for (xml::Node c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.nodeType() != xml::NodeType::Element)
            continue;
        if (c.localName() == tag)
            return c.text();
        const QString inner = procura(c, tag);
        // Null means not found, so the search goes on with the next sibling. A string that is
        // empty but not null would be a match and ends it.
        if (!inner.isNull())
            return inner;
    }
    return QString();
}

// Reads one field by parsing the whole fragment again at each call, testing the root before its
// descendants. Only the local name counts, so a namespace prefix does not matter. XML that fails
// to parse and an absent element both give an empty string, so callers cannot tell them apart. As
// the first match wins, a name that occurs in several groups (CNPJ, xNome) must be read from a
// fragment already narrowed to its group.
QString campo(const QByteArray &xml, const char *tag)
{
    try {
        const xml::Document doc = xml::Document::parse(xml);
        const xml::Node root = doc.documentElement();
        if (root.isNull())
            return {};
        if (root.localName() == QLatin1String(tag))
            return root.text();
        return procura(root, QString::fromLatin1(tag));
    } catch (const xml::XmlError &) {
        return {};
    }
}

// Compresses in a single deflate call, which works because the output buffer is sized beforehand
// for the worst case.
QByteArray gzip(const QByteArray &data)
{
    z_stream zs = {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format. The zeroed stream above gives it the default allocators.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the parameters just set, so it has to come after deflateInit2. With
    // that much room Z_FINISH can end the stream at once, without a loop.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was allocated uninitialised and larger than needed, so it is cut to the bytes
    // actually written.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// The body is inserted as it stands, so it must already be well-formed and escaped, and must carry
// no XML declaration of its own.
QByteArray envelope(const QByteArray &corpo)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") + kSoap12 + "\"><soap:Body>" + corpo +
           "</soap:Body></soap:Envelope>";
}

// The result element is named by the service's family, read from the WSDL namespace: one holding
// /cte/ gives cteResultMsg, any other nfeResultMsg. The same test is made for the opening and
// closing tags, which must agree.
QByteArray resultado(const char *wsdl, const QByteArray &mensagem)
{
    return QByteArray("<") + (QByteArray(wsdl).contains("/cte/") ? "cteResultMsg" : "nfeResultMsg") + " xmlns=\"" + wsdl + "\">" + mensagem +
           "</" + (QByteArray(wsdl).contains("/cte/") ? "cteResultMsg" : "nfeResultMsg") + ">";
}

// Refusals by business rule leave through here too: they are ordinary replies whose cStat tells
// the outcome, not HTTP errors.
CannedResponse soap(const QByteArray &corpo)
{
    CannedResponse r;
    r.contentType = "application/soap+xml; charset=utf-8";
    r.body = envelope(corpo);
    return r;
}

// A SOAP 1.2 fault, sent with HTTP 500. The Sender code blames the message, which fits its use in
// responder for a body that no service recognises.
CannedResponse falha(const QString &motivo)
{
    CannedResponse r;
    r.status = 500;
    r.contentType = "application/soap+xml; charset=utf-8";
    r.body = envelope(QByteArray("<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">") +
                      u(motivo) + "</soap:Text></soap:Reason></soap:Fault>");
    return r;
}

// The 44-digit key holds the state (2 digits), year and month (4), CNPJ (14), model (2), series
// (3) and number (9), so the model starts at index 20. A key too short to have one gives false and
// is treated as an NF-e.
bool ehCte(const QString &chave)
{
    return chave.mid(20, 2) == QLatin1String("57");
}

QByteArray protocoloDoc(bool cte, const DocumentoAutoridade &d)
{
    // Only a denied document changes the text here. A cancelled one still shows 100, because this
    // is the protocol of its authorisation; consulta reports the cancellation above it and in the
    // event.
    const bool denegado = d.situacao == DocumentoAutoridade::Situacao::Denegado;
    const QByteArray cStat = denegado ? "110" : "100";
    const QByteArray motivo = denegado ? "Uso Denegado" : (cte ? "Autorizado o uso do CT-e" : "Autorizado o uso da NF-e");
    const QByteArray tag = cte ? "CTe" : "NFe";
    return "<prot" + tag + " versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><ch" + tag + ">" + u(d.chave) + "</ch" +
           tag + "><dhRecbto>" + u(d.dhRecbto) + "</dhRecbto><nProt>" + u(d.protocolo) + "</nProt><cStat>" + cStat + "</cStat><xMotivo>" +
           motivo + "</xMotivo></infProt></prot" + tag + ">";
}

// Builds the reply to one event, accepted or refused. A refusal passes an empty protocol, and then
// nProt is left out. The root has no namespace: eventoCTe adds it by replacing the exact text of
// the CT-e opening tag, so a change to that tag here must be made there too.
QByteArray retornoEvento(bool cte, const QString &chave, const QString &tipo, const QString &descricao, int seq, int cStat,
                         const QString &motivo, const QString &dhRegEvento, const QString &protocolo)
{
    const QByteArray tag = cte ? "retEventoCTe" : "retEvento";
    const QByteArray versao = cte ? "4.00" : "1.00";
    // A CT-e event is answered by the state named in the key's first two digits, an NF-e event by
    // body 91.
    QByteArray inf = "<infEvento><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cOrgao>" + (cte ? u(chave.left(2)) : QByteArray("91")) +
                     "</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo>";
    if (!chave.isEmpty())
        inf += (cte ? "<chCTe>" : "<chNFe>") + u(chave) + (cte ? "</chCTe>" : "</chNFe>");
    if (!tipo.isEmpty())
        inf += "<tpEvento>" + u(tipo) + "</tpEvento><xEvento>" + u(descricao) + "</xEvento><nSeqEvento>" + QByteArray::number(seq) +
               "</nSeqEvento>";
    inf += "<dhRegEvento>" + u(dhRegEvento) + "</dhRegEvento>";
    if (!protocolo.isEmpty())
        inf += "<nProt>" + u(protocolo) + "</nProt>";
    return "<" + tag + " versao=\"" + versao + "\">" + inf + "</infEvento></" + tag + ">";
}

// Types not listed fall to the generic text at the end. That includes the EPEC, 110140, for which
// epec passes its own description.
QString descricaoEvento(const QString &tipo)
{
    if (tipo == QLatin1String("210200"))
        return QStringLiteral("Confirmacao da Operacao");
    if (tipo == QLatin1String("210210"))
        return QStringLiteral("Ciencia da Operacao");
    if (tipo == QLatin1String("210220"))
        return QStringLiteral("Desconhecimento da Operacao");
    if (tipo == QLatin1String("210240"))
        return QStringLiteral("Operacao nao Realizada");
    if (tipo == QLatin1String("610110"))
        return QStringLiteral("Prestacao do Servico em Desacordo");
    if (tipo == QLatin1String("110111"))
        return QStringLiteral("Cancelamento");
    return QStringLiteral("Evento");
}

} // namespace internal

using namespace internal;

SefazStandin::SefazStandin(QObject *parent) : QObject(parent)
{
#ifdef KORVA_STANDIN_XSD
    // The folder is set at build time but may be absent on the machine that runs the program,
    // hence the test. setDiretorioEsquemas can set another one later.
    if (QDir(QStringLiteral(KORVA_STANDIN_XSD)).exists())
        m_esquemas.setPasta(QStringLiteral(KORVA_STANDIN_XSD));
#endif
    // Every service answers at the address the table of servers gives it: the message decides.
    m_http.setFallback([this](const RecordedRequest &r) { return responder(r); });
}

SefazStandin::~SefazStandin()
{
    // The fallback handler holds this object's pointer, so the server is stopped first, while the
    // members the handler uses still exist.
    m_http.stop();
}

bool SefazStandin::listen(const QSslConfiguration &tls)
{
    return m_http.listen(tls);
}

// The PEM goes to each signature check made through assinatura, so a new set applies from the next
// message and does not touch verdicts already given.
void SefazStandin::setCertificadosConfiaveis(const QByteArray &pem)
{
    const auto guard = m_http.lock();
    m_confiaveis = pem;
}

void SefazStandin::setTamanhoPagina(int tamanho)
{
    const auto guard = m_http.lock();
    // A page of 0 would let the poll by ultNSU return nothing, and distribuicao would then answer
    // 137 and report the highest NSU as reached, so the client would skip its documents.
    m_pagina = tamanho < 1 ? 1 : tamanho;
}

std::vector<EventoRegistrado> SefazStandin::eventos() const
{
    // The list is copied under the lock, so the caller can read it while requests keep adding
    // events.
    const auto guard = m_http.lock();
    return m_eventos;
}

// The code and text are written by the status reply. autorizacao does not consult them: to have
// batches refused as in an outage, set 108 or 109 with setCenario.
void SefazStandin::setStatusServico(int cStat, const QString &xMotivo)
{
    const auto guard = m_http.lock();
    m_status = cStat;
    m_motivoStatus = xMotivo;
}

void SefazStandin::setModo(Modo modo)
{
    const auto guard = m_http.lock();
    m_modo = modo;
}

// Replaces the documents and empties what earlier requests left, then queues each document for its
// recipient. The scenarios, the mode, the page size and the receipt counter stay as they were.
void SefazStandin::carregar(const std::vector<DocumentoAutoridade> &documentos)
{
    const auto guard = m_http.lock();
    m_documentos = documentos;
    m_eventos.clear();
    m_lotes.clear();
    m_inutilizacoes.clear();
    m_epec.clear();
    m_manifestos.clear();
    m_distribuicao.clear();
    // The queue has just been emptied, so numbering can start over: the first entry below gets NSU
    // 1, and the first protocol issued afterwards ends in 1.
    m_nsu = 0;
    m_protocolo = 0;
    for (const DocumentoAutoridade &d : m_documentos) {
        // Without a recipient there is nobody to distribute to, but the document can still be
        // queried, cancelled and found as a duplicate.
        if (d.destinatario.isEmpty())
            continue;
        // A CT-e is distributed complete at once. An NF-e is announced by its summary only;
        // registrar queues the full document after the recipient manifests.
        if (ehCte(d.chave)) {
            distribuir(d.destinatario, d.chave, QStringLiteral("procCTe_v4.00.xsd"), processado(d));
            continue;
        }
        // The summary's situation code: 1 authorised, 2 denied, 3 cancelled.
        const char *sit = d.situacao == DocumentoAutoridade::Situacao::Cancelado ? "3"
                          : d.situacao == DocumentoAutoridade::Situacao::Denegado  ? "2"
                                                                                   : "1";
        // The issuer's CNPJ is cut from the key, 14 digits from index 6. The issue date and the
        // receipt date are both filled from dhRecbto.
        const QByteArray resumo = QByteArray("<resNFe xmlns=\"") + kNFe + "\" versao=\"1.01\"><chNFe>" + u(d.chave) + "</chNFe><CNPJ>" +
                                  u(d.chave.mid(6, 14)) + "</CNPJ><xNome>" + u(d.nomeEmitente) + "</xNome><IE>ISENTO</IE><dhEmi>" +
                                  u(d.dhRecbto) + "</dhEmi><tpNF>1</tpNF><vNF>" + u(d.valor) +
                                  "</vNF><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><dhRecbto>" + u(d.dhRecbto) + "</dhRecbto><nProt>" +
                                  u(d.protocolo) + "</nProt><cSitNFe>" + sit + "</cSitNFe></resNFe>";
        distribuir(d.destinatario, d.chave, QStringLiteral("resNFe_v1.01.xsd"), resumo);
    }
}

// One NSU sequence serves all parties and both models, so a single party may see gaps: with
// entries 1 and 3 its own, 2 belongs to another. Entries are only appended, which keeps the list
// in ascending NSU order; the paging in distribuicao relies on that.
void SefazStandin::distribuir(const QString &cnpj, const QString &chave, const QString &schema, const QByteArray &xml)
{
    m_distribuicao.push_back({++m_nsu, cnpj, chave, schema, xml});
}

// The pointer leads into m_documentos and holds only until that list grows or is replaced. It is
// null for a key that is not held, which callers must test.
const DocumentoAutoridade *SefazStandin::documento(const QString &chave) const
{
    for (const DocumentoAutoridade &d : m_documentos)
        if (d.chave == chave)
            return &d;
    return nullptr;
}

// Fifteen digits: a fixed prefix of seven and a counter padded with zeros to eight, so the first
// is 135260000000001. Authorisations, events and voidings draw from the same counter, so no two of
// them share a protocol until carregar resets it.
QString SefazStandin::novoProtocolo()
{
    return QStringLiteral("1352600%1").arg(++m_protocolo, 8, 10, QLatin1Char('0'));
}

QByteArray SefazStandin::processado(const DocumentoAutoridade &d) const
{
    const bool cte = ehCte(d.chave);
    const QByteArray tag = cte ? "CTe" : "NFe";
    QByteArray corpo = d.xml;
    // A record loaded without XML gets a bare element that carries only its key, so the processed
    // document still names what it is about. XML that is present goes in unchanged and must be an
    // element without a declaration.
    if (corpo.isEmpty())
        corpo = "<" + tag + "><inf" + (cte ? QByteArray("Cte") : QByteArray("NFe")) + " Id=\"" + tag + u(d.chave) + "\" versao=\"4.00\"/></" + tag + ">";
    const QByteArray raiz = cte ? "cteProc" : "nfeProc";
    return "<" + raiz + " xmlns=\"" + (cte ? kCTe : kNFe) + "\" versao=\"4.00\">" + corpo + protocoloDoc(cte, d) + "</" + raiz + ">";
}

// Tries the services one after another and answers with the first whose message element is in the
// body. The order of the steps matters: the mode, then the simulated loss of contact, then the
// schema of the queries, then the services.
CannedResponse SefazStandin::responder(const RecordedRequest &request)
{
    // Tested before the body is looked at, so garbage, a hang or a closed connection affects all
    // services alike.
    switch (m_modo) {
    case Modo::Lixo: {
        // Garbage inside a well-formed HTTP answer: the client gets a body that is no SOAP.
        CannedResponse r;
        r.contentType = "text/html";
        r.body = "<html><body>Erro interno <b>sem fechar";
        return r;
    }
    case Modo::Travar:
        return CannedResponse::hang();
    case Modo::Fechar:
        return CannedResponse::close();
    case Modo::Responder:
        break;
    }
    const QByteArray &body = request.body;
    // The company of the transmitting certificate, which every document sent must be issued by.
    m_cnpjCertificado = regras::CnpjDoSujeito(request.clientSubject);
    // Simulates contact lost after sending: a batch with enviNFe is still received and judged,
    // while every other request, including the one for its receipt, finds the connection closed.
    if (m_inalcancavelAposEnvio && !body.contains("enviNFe"))
        return CannedResponse::close();
    using fiscal::ElementoXml;
    // A message that breaks its national schema is answered 215, as the authority does.
    static const struct
    {
        // Each row holds the request element to look for, its schema's path under the schema
        // folder, the service namespace, and the root and version of the reply.
        const char *mensagem;
        const char *xsd;
        const char *wsdl;
        const char *retorno;
        const char *versao;
    } kEsquemas[] = {
        {"consStatServ", "nfe_v4.00/consStatServ_v4.00.xsd", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4", "retConsStatServ", "4.00"},
        {"consSitNFe", "nfe_v4.00/consSitNFe_v4.00.xsd", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", "retConsSitNFe", "4.00"},
        {"consStatServCTe", "cte_v4.00/consStatServCTe_v4.00.xsd", "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4", "retConsStatServCTe", "4.00"},
        {"consSitCTe", "cte_v4.00/consSitCTe_v4.00.xsd", "http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", "retConsSitCTe", "4.00"},
    };
    // Covers the status and key queries only. The NF-e batch, receipt, voiding and event messages
    // are checked in their handlers, because their refusals have other roots or codes, such as 225
    // for a batch.
    for (const auto &e : kEsquemas)
        if (QByteArray m = ElementoXml(body, QLatin1String(e.mensagem)); !m.isEmpty() && !m_esquemas.erros(m, e.xsd).isEmpty()) {
            const bool cte = QByteArray(e.wsdl).contains("/cte/");
            return soap(resultado(e.wsdl, QByteArray("<") + e.retorno + " xmlns=\"" + (cte ? kCTe : kNFe) + "\" versao=\"" + e.versao +
                                              "\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>215</cStat><xMotivo>Rejeicao: Falha no schema "
                                              "XML</xMotivo></" + e.retorno + ">"));
        }
    // consStatServ is also the beginning of consStatServCTe, and both are looked for in turn, so
    // telling them apart rests on how ElementoXml matches a name.
    if (QByteArray m = ElementoXml(body, QStringLiteral("consStatServ")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4", status(false, campo(m, "cUF").toUtf8())));
    if (QByteArray m = ElementoXml(body, QStringLiteral("consStatServCTe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4", status(true, campo(m, "cUF").toUtf8())));
    if (QByteArray m = ElementoXml(body, QStringLiteral("consSitNFe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", consulta(false, campo(m, "chNFe"))));
    if (QByteArray m = ElementoXml(body, QStringLiteral("consSitCTe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", consulta(true, campo(m, "chCTe"))));
    if (QByteArray m = ElementoXml(body, QStringLiteral("enviNFe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4", autorizacao(m)));
    if (QByteArray m = ElementoXml(body, QStringLiteral("consReciNFe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4", retAutorizacao(m)));
    if (QByteArray m = ElementoXml(body, QStringLiteral("inutNFe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4", inutilizacao(m)));
    if (QByteArray m = ElementoXml(body, QStringLiteral("envEvento")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4", eventoNFe(m)));
    if (QByteArray m = ElementoXml(body, QStringLiteral("inutCTe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao", inutilizacaoCTe(m)));
    // SOAP 1.2 carries the action as a parameter of the content type and SOAP 1.1 in a header of
    // its own, so both are passed, joined. An absent result means the message is not for this
    // service, and the tests go on.
    if (const std::optional<QByteArray> ret = recepcaoSincronaCTe(request.header("content-type") + request.header("soapaction"), body))
        return soap(resultado("http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4", *ret));
    if (QByteArray m = ElementoXml(body, QStringLiteral("eventoCTe")); !m.isEmpty())
        return soap(resultado("http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4", eventoCTe(m)));
    if (QByteArray m = ElementoXml(body, QStringLiteral("distDFeInt")); !m.isEmpty()) {
        // Both models use the same request element, so the CT-e namespace inside it decides which
        // distribution is asked for. This service also has its own Response and Result wrappers,
        // which is why resultado is not used.
        const bool cte = m.contains(kCTe);
        const QByteArray op = cte ? "cteDistDFeInteresse" : "nfeDistDFeInteresse";
        const QByteArray wsdl = cte ? "http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe" : "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe";
        return soap("<" + op + "Response xmlns=\"" + wsdl + "\"><" + op + "Result>" + distribuicao(cte, m) + "</" + op + "Result></" + op +
                    "Response>");
    }
    // The MDF-e part returns the content of the SOAP body complete with its wrapper, so it only
    // needs the envelope.
    if (std::optional<QByteArray> m = responderMDFe(body))
        return soap(*m);
    return falha(QStringLiteral("Mensagem não reconhecida pelo serviço."));
}

// Echoes the state asked about and reports whatever setStatusServico last stored, for both models.
QByteArray SefazStandin::status(bool cte, const QByteArray &uf)
{
    const QByteArray raiz = cte ? "retConsStatServCTe" : "retConsStatServ";
    return "<" + raiz + " xmlns=\"" + (cte ? kCTe : kNFe) + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>" +
           QByteArray::number(m_status) + "</cStat><xMotivo>" + u(m_motivoStatus) + "</xMotivo><cUF>" + uf + "</cUF><dhRecbto>" + agora() +
           "</dhRecbto><tMed>1</tMed></" + raiz + ">";
}

// Answers a query by key. A set scenario comes first, then 217 for a key not held, then the
// document's present situation with its protocol and events.
QByteArray SefazStandin::consulta(bool cte, const QString &chave)
{
    const QByteArray raiz = cte ? "retConsSitCTe" : "retConsSitNFe";
    const QByteArray abre = "<" + raiz + " xmlns=\"" + (cte ? kCTe : kNFe) + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic>";
    const QByteArray uf = u(chave.left(2));
    // A scenario wins even over a document that is held, and its reply has neither protocol nor
    // events.
    if (const auto it = m_cenariosConsulta.find(chave); it != m_cenariosConsulta.end()) {
        QByteArray out = abre + "<cStat>" + QByteArray::number(it->second.first) + "</cStat><xMotivo>" + u(it->second.second) + "</xMotivo><cUF>" + uf +
                         "</cUF>";
        // The receipt date and the key belong to the NF-e reply only; the CT-e reply goes without
        // them here and below.
        if (!cte)
            out += "<dhRecbto>" + agora() + "</dhRecbto><chNFe>" + u(chave) + "</chNFe>";
        return out + "</" + raiz + ">";
    }
    const DocumentoAutoridade *d = documento(chave);
    if (!d)
        return abre + "<cStat>217</cStat><xMotivo>Rejeicao: " + (cte ? "CT-e" : "NF-e") + " nao consta na base de dados da SEFAZ</xMotivo><cUF>" +
               uf + "</cUF></" + raiz + ">";
    // The outer code tells the situation now. A cancelled NF-e therefore gives 101 here while the
    // protocol added below keeps the 100 of its authorisation.
    QByteArray cStat = "100";
    QByteArray motivo = cte ? "Autorizado o uso do CT-e" : "Autorizado o uso da NF-e";
    if (d->situacao == DocumentoAutoridade::Situacao::Cancelado) {
        cStat = "101";
        motivo = cte ? "Cancelamento de CT-e homologado" : "Cancelamento de NF-e homologado";
    } else if (d->situacao == DocumentoAutoridade::Situacao::Denegado) {
        cStat = "110";
        motivo = "Uso Denegado";
    }
    QByteArray out = abre + "<cStat>" + cStat + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>" + uf + "</cUF>";
    if (!cte)
        out += "<dhRecbto>" + agora() + "</dhRecbto><chNFe>" + u(chave) + "</chNFe>";
    out += protocoloDoc(cte, *d);
    const QByteArray proc = cte ? "procEventoCTe" : "procEventoNFe";
    const QByteArray versao = cte ? "4.00" : "1.00";
    // Pairs an event with a reply rebuilt from its stored data, with 135 as its code. Where no
    // event XML was kept, an empty event element takes its place so the pair stays complete.
    auto procEvento = [&](const QString &tipo, int seq, const QString &dh, const QString &prot, const QByteArray &evento) -> QByteArray {
        const QByteArray ev = evento.isEmpty() ? (cte ? QByteArray("<eventoCTe versao=\"4.00\"/>") : QByteArray("<evento versao=\"1.00\"/>")) : evento;
        return "<" + proc + " versao=\"" + versao + "\">" + ev +
               retornoEvento(cte, chave, tipo, descricaoEvento(tipo), seq, 135,
                             cte ? QStringLiteral("Evento registrado e vinculado a CT-e") : QStringLiteral("Evento registrado e vinculado a NF-e"),
                             dh, prot) +
               "</" + proc + ">";
    };
    // A document may have been loaded as cancelled, with no event behind it, or cancelled by a
    // request, which stored one. Only in the first case is an event made up from the record's own
    // date and protocol; otherwise the loop below would show the cancellation twice.
    const bool eventoCancelamento = std::any_of(m_eventos.begin(), m_eventos.end(), [&](const EventoRegistrado &e) {
        return e.chave == chave && e.tipo == QLatin1String("110111");
    });
    if (d->situacao == DocumentoAutoridade::Situacao::Cancelado && !eventoCancelamento)
        out += procEvento(QStringLiteral("110111"), 1, d->dhCancelamento, d->protocoloCancelamento, QByteArray());
    // Events follow in the order they were registered. The list keeps no registration time, so
    // each reply carries the moment of this query.
    for (const EventoRegistrado &e : m_eventos)
        if (e.chave == chave)
            out += procEvento(e.tipo, e.sequencia, QString::fromUtf8(agora()), e.protocolo, fiscal::ElementoXml(e.evento, cte ? QStringLiteral("eventoCTe") : QStringLiteral("evento")));
    return out + "</" + raiz + ">";
}

// Registers a manifestation on an NF-e or a disagreement on a CT-e. The checks run in order
// (signature, type, document, duplicate) and the first that fails gives the answer; nothing is
// stored and no protocol is used before all have passed.
QByteArray SefazStandin::registrar(bool cte, const QByteArray &evento, const QString &tipoEsperado)
{
    const QString chave = campo(evento, cte ? "chCTe" : "chNFe");
    const QString tipo = campo(evento, "tpEvento");
    const int seq = campo(evento, "nSeqEvento").toInt();
    const QString dh = QString::fromUtf8(agora());
    auto recusa = [&](int cStat, const QString &motivo) { return retornoEvento(cte, chave, tipo, descricaoEvento(tipo), seq, cStat, motivo, dh, QString()); };
    if (const int a = assinatura(evento, "infEvento"))
        return recusa(a, a == 298 ? QStringLiteral("Rejeicao: Assinatura difere do padrao do Sistema")
                                  : QStringLiteral("Rejeicao: Assinatura difere do calculado"));
    // Compared as a prefix: 2102 admits 210200, 210210, 210220 and 210240, while 610110 admits
    // that one type. An empty expectation admits every type.
    if (!tipoEsperado.isEmpty() && !tipo.startsWith(tipoEsperado))
        return recusa(489, QStringLiteral("Rejeicao: Tipo de evento nao permitido neste servico"));
    const DocumentoAutoridade *d = documento(chave);
    // A key of the other model counts as unknown even when the document is held, so a CT-e key
    // sent to the NF-e service gets 494.
    if (!d || ehCte(chave) != cte)
        return cte ? recusa(217, QStringLiteral("Rejeicao: CT-e nao consta na base de dados da SEFAZ"))
                   : recusa(494, QStringLiteral("Rejeicao: Chave de Acesso inexistente"));
    // An event is a duplicate when key, type and sequence all agree. The same type sent again with
    // nSeqEvento 2 is accepted as a new event.
    for (const EventoRegistrado &e : m_eventos)
        if (e.chave == chave && e.tipo == tipo && e.sequencia == seq)
            return recusa(cte ? 631 : 573, QStringLiteral("Rejeicao: Duplicidade de evento"));
    const QString cnpj = campo(evento, "CNPJ");
    const QString protocolo = novoProtocolo();
    m_eventos.push_back({chave, tipo, seq, cnpj, protocolo, evento});
    // Only confirmation (210200) and awareness (210210), sent by the recipient itself, release the
    // full NF-e. Other types, or another CNPJ, are still registered and answered 135 but add
    // nothing to the distribution queue.
    if (!cte && (tipo == QLatin1String("210200") || tipo == QLatin1String("210210")) && d->destinatario == cnpj) {
        // The full document is queued before the event's summary, so it gets the lower NSU. The
        // pointer d is still valid here, as only the event and distribution lists have grown.
        distribuir(cnpj, chave, QStringLiteral("procNFe_v4.00.xsd"), processado(*d));
        const QByteArray resumo = QByteArray("<resEvento xmlns=\"") + kNFe + "\" versao=\"1.01\"><cOrgao>91</cOrgao><CNPJ>" + u(cnpj) +
                                  "</CNPJ><chNFe>" + u(chave) + "</chNFe><dhEvento>" + u(campo(evento, "dhEvento")) + "</dhEvento><tpEvento>" +
                                  u(tipo) + "</tpEvento><nSeqEvento>" + QByteArray::number(seq) + "</nSeqEvento><xEvento>" +
                                  u(descricaoEvento(tipo)) + "</xEvento><dhRecbto>" + u(dh) + "</dhRecbto><nProt>" + u(protocolo) +
                                  "</nProt></resEvento>";
        distribuir(cnpj, chave, QStringLiteral("resEvento_v1.01.xsd"), resumo);
    }
    return retornoEvento(cte, chave, tipo, descricaoEvento(tipo), seq, 135,
                         cte ? QStringLiteral("Evento registrado e vinculado a CT-e") : QStringLiteral("Evento registrado e vinculado a NF-e"), dh,
                         protocolo);
}

// Takes one event out of the batch, checks the whole batch against the schema of that event's type
// and passes the event to its handler.
QByteArray SefazStandin::eventoNFe(const QByteArray &mensagem)
{
    const QByteArray evento = fiscal::ElementoXml(mensagem, QStringLiteral("evento"));
    const QString tipo = campo(evento, "tpEvento");
    // Each kind of event has its own schema for the batch. A type with none of its own is checked
    // against the generic one, and registrar then refuses it with 489.
    const char *xsd = tipo == QLatin1String("110111")   ? "nfe_evento_cancel/envEventoCancNFe_v1.00.xsd"
                      : tipo == QLatin1String("110140") ? "nfe_epec/envEPEC_v1.00.xsd"
                      : tipo.startsWith(QLatin1String("2102")) ? "nfe_evento_mde/envConfRecebto_v1.00.xsd"
                                                                : "nfe_evento_generico/envEvento_v1.00.xsd";
    const QString orgao = campo(evento, "cOrgao").isEmpty() ? QStringLiteral("91") : campo(evento, "cOrgao");
    // The batch has a code of its own: 128 says only that it was processed. An event refused by
    // its handler still comes inside a 128 batch, with the refusal in its own retEvento.
    auto lote = [&](int cStat, const QString &motivo, const QByteArray &ret) -> QByteArray {
        return QByteArray("<retEnvEvento xmlns=\"") + kNFe + "\" versao=\"1.00\"><idLote>" + u(campo(mensagem, "idLote")) +
               "</idLote><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cOrgao>" + u(orgao) + "</cOrgao><cStat>" + QByteArray::number(cStat) +
               "</cStat><xMotivo>" + u(motivo) + "</xMotivo>" + ret + "</retEnvEvento>";
    };
    // A batch that breaks its schema is refused whole, as the authority does.
    if (evento.isEmpty() || !m_esquemas.erros(mensagem, xsd).isEmpty())
        return lote(225, QStringLiteral("Rejeicao: Falha no Schema XML do lote de eventos"), QByteArray());
    QByteArray ret;
    // Cancellation and EPEC have handlers of their own because they change more than the event
    // list: one alters the document's situation, the other fills m_epec.
    if (tipo == QLatin1String("110111"))
        ret = cancelamento(evento);
    else if (tipo == QLatin1String("110140"))
        ret = epec(evento);
    else
        ret = registrar(false, evento, QStringLiteral("2102"));
    return lote(128, QStringLiteral("Lote de Evento Processado"), ret);
}

// --- NF-e authorisation, receipts, voiding, cancellation and EPEC ------------------------------------------

std::vector<DocumentoAutoridade> SefazStandin::documentos() const
{
    const auto guard = m_http.lock();
    return m_documentos;
}

std::vector<InutilizacaoRegistrada> SefazStandin::inutilizacoes() const
{
    const auto guard = m_http.lock();
    return m_inutilizacoes;
}

void SefazStandin::setDiretorioEsquemas(const QString &pasta)
{
    const auto guard = m_http.lock();
    m_esquemas.setPasta(pasta);
}

// Sets the outcome for one access key or for all notes of an issuer's CNPJ; 0 removes it. Codes
// 108 and 109 refuse the whole batch, others apply to the single note. A scenario replaces the
// content rules: with 100 or 110 the note is recorded even if it breaks one. An empty text is
// filled in by motivoPadrao.
void SefazStandin::setCenario(const QString &chaveOuCnpj, int cStat, const QString &xMotivo)
{
    const auto guard = m_http.lock();
    if (cStat == 0)
        m_cenarios.erase(chaveOuCnpj);
    else
        m_cenarios[chaveOuCnpj] = {cStat, xMotivo};
}

// Changes only what consulta answers for the key. The document itself stays as it is, and 0 brings
// its real situation back.
void SefazStandin::setCenarioConsulta(const QString &chave, int cStat, const QString &xMotivo)
{
    const auto guard = m_http.lock();
    if (cStat == 0)
        m_cenariosConsulta.erase(chave);
    else
        m_cenariosConsulta[chave] = {cStat, xMotivo};
}

// Read by cancelamento and epec, after the signature check. registrar does not look at it, so
// manifestations are not affected.
void SefazStandin::setCenarioEvento(const QString &chave, int cStat, const QString &xMotivo)
{
    const auto guard = m_http.lock();
    if (cStat == 0)
        m_cenariosEvento.erase(chave);
    else
        m_cenariosEvento[chave] = {cStat, xMotivo};
}

// With 2, the first two queries of a receipt get 105 and the third gets the result. The number is
// copied into a batch on arrival, so a change does not reach batches already received. Negative
// values count as 0.
void SefazStandin::setConsultasEmProcessamento(int consultas)
{
    const auto guard = m_http.lock();
    m_emProcessamento = std::max(0, consultas);
}

// While this is false, an NF-e whose key has an EPEC registered is refused with 468, as if the
// EPEC had not yet reached this authority. Once true, the same note passes that check.
void SefazStandin::setEpecCompartilhado(bool compartilhado)
{
    const auto guard = m_http.lock();
    m_epecCompartilhado = compartilhado;
}

void SefazStandin::setInalcancavelAposEnvio(bool inalcancavel)
{
    const auto guard = m_http.lock();
    m_inalcancavelAposEnvio = inalcancavel;
}

// The writable counterpart of documento, with the same limit: the pointer does not outlive a
// change in the size of m_documentos.
DocumentoAutoridade *SefazStandin::documentoMutavel(const QString &chave)
{
    for (DocumentoAutoridade &d : m_documentos)
        if (d.chave == chave)
            return &d;
    return nullptr;
}

// The access key is looked up before the issuer, so a scenario for one note overrides the one set
// for all notes of its CNPJ.
const std::pair<int, QString> *SefazStandin::cenario(const QString &chave, const QString &cnpj) const
{
    if (const auto it = m_cenarios.find(chave); it != m_cenarios.end())
        return &it->second;
    // An issuer without a CNPJ is matched by key only.
    if (const auto it = m_cenarios.find(cnpj); !cnpj.isEmpty() && it != m_cenarios.end())
        return &it->second;
    return nullptr;
}

// Turns the verification into the authority's codes: 0 for a valid signature, 297 when it is found
// invalid and 298 for every other result. Callers use the value as a condition, so 0 must stay the
// only one that means valid.
int SefazStandin::assinatura(const QByteArray &xml, const char *elemento) const
{
    using R = fiscal::VerificacaoAssinatura::Resultado;
    const R r = fiscal::VerificarAssinatura(xml, QLatin1String(elemento), m_confiaveis).resultado;
    return r == R::Valida ? 0 : r == R::Invalida ? 297 : 298;
}

namespace {

// The texts are worded for the NF-e. cancelamento also uses them for a CT-e, but only for 297 and
// 298, which name no document. A code not listed gives its number, as in Rejeicao: 999.
QString motivoPadrao(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso da NF-e");
    case 108: return QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)");
    case 109: return QStringLiteral("Servico Paralisado sem Previsao");
    case 110: return QStringLiteral("Uso Denegado");
    case 204: return QStringLiteral("Rejeicao: Duplicidade de NF-e");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 298: return QStringLiteral("Rejeicao: Assinatura difere do padrao do Sistema");
    case 468: return QStringLiteral("Rejeicao: NF-e com Tipo Emissao = 4, sem EPEC correspondente");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso");
    }
    return QStringLiteral("Rejeicao: %1").arg(cStat);
}

} // namespace

// Applies the business rules first and looks for duplicates only in a document that passes them,
// so a faulty copy of a held note gets the rule's code and not 204.
regras::Rejeicao SefazStandin::conteudo(const QByteArray &documento, regras::Modelo modelo, const QString &chave) const
{
    if (const regras::Rejeicao r = regras::Conferir(documento, modelo, {m_cnpjCertificado, m_instante}))
        return r;
    std::vector<QString> conhecidas;
    // Keys are compared within one model only. The situation is not considered, so a cancelled or
    // denied document still occupies its number.
    for (const DocumentoAutoridade &d : m_documentos)
        if (regras::ModeloDaChave(d.chave) == modelo)
            conhecidas.push_back(d.chave);
    // Manifests are kept in a list of their own, and their keys are added only when an MDF-e is
    // being checked.
    for (const ManifestoAutoridade &m : m_manifestos)
        if (modelo == regras::Modelo::MDFe)
            conhecidas.push_back(m.chave);
    return regras::Duplicidade(modelo, chave, conhecidas);
}

// Fixes the moment of receipt that the issue date is compared with. An invalid value returns to
// the clock. The dates written in the replies come from agora and are not affected.
void SefazStandin::setInstante(const QDateTime &instante)
{
    const auto guard = m_http.lock();
    m_instante = instante;
}

// Judges one note and returns its protocol. The first ground that applies decides: signature,
// scenario, content and duplicates, then a pending EPEC. None of them leaves the initial 100.
QByteArray SefazStandin::protocoloLote(const QByteArray &nfe, const QString &chave, int assinaturaNFe, const QString &cnpj)
{
    int cStat = 100;
    QString motivo;
    if (assinaturaNFe) {
        cStat = assinaturaNFe;
    } else if (const auto *c = cenario(chave, cnpj)) {
        cStat = c->first;
        motivo = c->second;
    } else if (const regras::Rejeicao r = conteudo(nfe, regras::Modelo::NFe, chave)) {
        cStat = r.cStat;
        motivo = r.xMotivo;
    } else if (m_epec.count(chave) && !m_epecCompartilhado) {
        cStat = 468;
    }
    if (motivo.isEmpty())
        motivo = motivoPadrao(cStat);
    const QString dh = QString::fromUtf8(agora());
    QByteArray inf = "<infProt><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><chNFe>" + u(chave) + "</chNFe><dhRecbto>" + u(dh) + "</dhRecbto>";
    // An authorised note and a denied one are both recorded and given a protocol. Any other code
    // leaves no trace, so the note can be corrected and sent again under the same key.
    if (cStat == 100 || cStat == 110) {
        DocumentoAutoridade d;
        d.chave = chave;
        d.situacao = cStat == 100 ? DocumentoAutoridade::Situacao::Autorizado : DocumentoAutoridade::Situacao::Denegado;
        d.protocolo = novoProtocolo();
        d.dhRecbto = dh;
        // Narrowed to the issuer's group first, since xNome also names the recipient elsewhere in
        // the note.
        d.nomeEmitente = campo(fiscal::ElementoXml(nfe, QStringLiteral("emit")), "xNome");
        d.valor = campo(nfe, "vNF");
        d.xml = nfe;
        // A held key normally stops at the duplicate check, so this is reached when a scenario
        // imposed 100 or 110. Replacing the record keeps one per key, which the lookups by key
        // rely on. The new record is given no recipient, and nothing is queued for distribution.
        if (DocumentoAutoridade *old = documentoMutavel(chave))
            *old = d;
        else
            m_documentos.push_back(d);
        inf += "<nProt>" + u(d.protocolo) + "</nProt><digVal>" + u(campo(nfe, "DigestValue")) + "</digVal>";
    }
    return "<protNFe versao=\"4.00\">" + inf + "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo></infProt></protNFe>";
}

// Receives a batch of NF-e. The notes are judged at once, but the reply carries only a receipt
// number; the client fetches the protocols with it through retAutorizacao.
QByteArray SefazStandin::autorizacao(const QByteArray &mensagem)
{
    // The state falls back to 35 when the message names none, because the receipt number below
    // begins with it.
    const QByteArray cUF = campo(mensagem, "cUF").isEmpty() ? QByteArray("35") : u(campo(mensagem, "cUF"));
    auto retorno = [&](int cStat, const QString &motivo, const QByteArray &resto) -> QByteArray {
        return QByteArray("<retEnviNFe xmlns=\"") + kNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>" +
               QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo><cUF>" + cUF + "</cUF><dhRecbto>" + agora() + "</dhRecbto>" +
               resto + "</retEnviNFe>";
    };
    if (!m_esquemas.erros(mensagem, "nfe_v4.00/enviNFe_v4.00.xsd").isEmpty())
        return retorno(225, QStringLiteral("Rejeicao: Falha no Schema XML do lote de NFe"), QByteArray());
    const std::vector<QByteArray> notas = fiscal::ElementosXml(mensagem, QStringLiteral("NFe"));
    std::vector<QString> chaves, cnpjs;
    for (const QByteArray &n : notas) {
        const QByteArray infNFe = fiscal::ElementoXml(n, QStringLiteral("infNFe"));
        const xml::Document doc = xml::Document::parse(infNFe);
        // The Id is the letters NFe followed by the key, so the first three characters are
        // dropped. chaves and cnpjs run parallel to notas, with the same index for the same note.
        chaves.push_back(doc.documentElement().attribute("Id").mid(3));
        cnpjs.push_back(campo(fiscal::ElementoXml(n, QStringLiteral("emit")), "CNPJ"));
    }
    // An outage set for an issuer or a key refuses the whole batch.
    for (size_t i = 0; i < notas.size(); ++i)
        if (const auto *c = cenario(chaves[i], cnpjs[i]); c && (c->first == 108 || c->first == 109))
            return retorno(c->first, c->second.isEmpty() ? motivoPadrao(c->first) : c->second, QByteArray());
    Lote lote;
    // Fifteen digits: the state and a counter padded to thirteen, so the first for state 35 is
    // 350000000000001.
    lote.nRec = QString::fromUtf8(cUF) + QStringLiteral("%1").arg(++m_recibo, 13, 10, QLatin1Char('0'));
    lote.cUF = QString::fromUtf8(cUF);
    lote.consultasPendentes = m_emProcessamento;
    // Notes are judged in order and each is recorded before the next, so the same note twice in
    // one batch is authorised once and then refused as a duplicate. The protocols are final from
    // here: a scenario set later does not change them.
    for (size_t i = 0; i < notas.size(); ++i)
        lote.protocolos += protocoloLote(notas[i], chaves[i], assinatura(notas[i], "infNFe"), cnpjs[i]);
    m_lotes.push_back(lote);
    // 103 says only that the batch arrived. Notes that were refused show it in their own
    // protocols.
    return retorno(103, QStringLiteral("Lote recebido com sucesso"), "<infRec><nRec>" + u(lote.nRec) + "</nRec><tMed>1</tMed></infRec>");
}

// Looks up a batch by its receipt number and returns the protocols made when it arrived.
QByteArray SefazStandin::retAutorizacao(const QByteArray &mensagem)
{
    const QString nRec = campo(mensagem, "nRec");
    auto retorno = [&](int cStat, const QString &motivo, const QByteArray &protocolos) -> QByteArray {
        return QByteArray("<retConsReciNFe xmlns=\"") + kNFe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><nRec>" + u(nRec) +
               "</nRec><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo><cUF>" + u(nRec.left(2)) +
               "</cUF><dhRecbto>" + agora() + "</dhRecbto>" + protocolos + "</retConsReciNFe>";
    };
    if (!m_esquemas.erros(mensagem, "nfe_v4.00/consReciNFe_v4.00.xsd").isEmpty())
        return retorno(215, QStringLiteral("Rejeicao: Falha no schema XML"), QByteArray());
    for (Lote &l : m_lotes) {
        if (l.nRec != nRec)
            continue;
        // Each query uses up one of the waits the batch was given, then the result is returned.
        // The batch is kept, so later queries get the same protocols again.
        if (l.consultasPendentes > 0) {
            --l.consultasPendentes;
            return retorno(105, QStringLiteral("Lote em processamento"), QByteArray());
        }
        return retorno(104, QStringLiteral("Lote processado"), l.protocolos);
    }
    // Also the answer for a receipt issued before carregar, which empties the batches.
    return retorno(106, QStringLiteral("Lote nao localizado"), QByteArray());
}

// Voids a range of unused numbers. It is refused if it overlaps a range already voided or contains
// the number of a document that is held.
QByteArray SefazStandin::inutilizacao(const QByteArray &mensagem)
{
    const QString cnpj = campo(mensagem, "CNPJ");
    const QString ano = campo(mensagem, "ano");
    const int serie = campo(mensagem, "serie").toInt();
    const qint64 ini = campo(mensagem, "nNFIni").toLongLong();
    const qint64 fim = campo(mensagem, "nNFFin").toLongLong();
    auto retorno = [&](int cStat, const QString &motivo, const QString &protocolo) -> QByteArray {
        QByteArray inf = "<infInut><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
                         u(motivo) + "</xMotivo><cUF>" + u(campo(mensagem, "cUF")) + "</cUF>";
        // The range and the protocol are written only when the voiding was granted; a refusal has
        // an empty protocol and shows the code and text alone.
        if (!protocolo.isEmpty())
            inf += "<ano>" + u(ano) + "</ano><CNPJ>" + u(cnpj) + "</CNPJ><mod>" + u(campo(mensagem, "mod")) + "</mod><serie>" +
                   QByteArray::number(serie) + "</serie><nNFIni>" + QByteArray::number(ini) + "</nNFIni><nNFFin>" + QByteArray::number(fim) +
                   "</nNFFin>";
        inf += "<dhRecbto>" + agora() + "</dhRecbto>";
        if (!protocolo.isEmpty())
            inf += "<nProt>" + u(protocolo) + "</nProt>";
        return QByteArray("<retInutNFe xmlns=\"") + kNFe + "\" versao=\"4.00\">" + inf + "</infInut></retInutNFe>";
    };
    if (!m_esquemas.erros(mensagem, "nfe_v4.00/inutNFe_v4.00.xsd").isEmpty())
        return retorno(215, QStringLiteral("Rejeicao: Falha no schema XML"), QString());
    if (const int a = assinatura(mensagem, "infInut"))
        return retorno(a, motivoPadrao(a), QString());
    // Two ranges overlap when each begins no later than the other ends. With 10 to 20 voided, a
    // request for 20 to 30 is refused, since 10 is below 30 and 20 reaches 20; one for 21 to 30
    // passes.
    for (const InutilizacaoRegistrada &i : m_inutilizacoes)
        if (i.cnpj == cnpj && i.ano == ano && i.serie == serie && i.inicial <= fim && ini <= i.final)
            return retorno(256, QStringLiteral("Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ"), QString());
    for (const DocumentoAutoridade &d : m_documentos) {
        // The number is the nine digits from index 25 of the key. Number and series are compared
        // as integers because the key pads them: series 001 there equals 1 in the message.
        const qint64 numero = d.chave.mid(25, 9).toLongLong();
        if (d.chave.mid(6, 14) == cnpj && d.chave.mid(22, 3).toInt() == serie && d.chave.mid(20, 2) == campo(mensagem, "mod") && numero >= ini &&
            numero <= fim)
            return retorno(241, QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado"), QString());
    }
    const QString protocolo = novoProtocolo();
    m_inutilizacoes.push_back({cnpj, ano, serie, ini, fim, protocolo, mensagem});
    return retorno(102, QStringLiteral("Inutilizacao de numero homologado"), protocolo);
}

// Cancels a document of either model. The signature and any scenario are checked before the
// document is looked up, so a scenario can refuse even a key that is not held.
QByteArray SefazStandin::cancelamento(const QByteArray &evento, bool cte)
{
    const QString chave = campo(evento, cte ? "chCTe" : "chNFe");
    const int seq = campo(evento, "nSeqEvento").toInt();
    const QString dh = QString::fromUtf8(agora());
    const QString tipo = QStringLiteral("110111");
    const QString doc = cte ? QStringLiteral("CT-e") : QStringLiteral("NF-e");
    // The ending agrees with the document's gender in Portuguese: cancelado for a CT-e, cancelada
    // for an NF-e.
    const QString o = cte ? QStringLiteral("o") : QStringLiteral("a");
    auto recusa = [&](int cStat, const QString &motivo) { return retornoEvento(cte, chave, tipo, descricaoEvento(tipo), seq, cStat, motivo, dh, QString()); };
    if (const int a = assinatura(evento, "infEvento"))
        return recusa(a, motivoPadrao(a));
    if (const auto it = m_cenariosEvento.find(chave); it != m_cenariosEvento.end())
        return recusa(it->second.first, it->second.second);
    DocumentoAutoridade *d = documentoMutavel(chave);
    if (!d || ehCte(chave) != cte)
        return recusa(217, QStringLiteral("Rejeicao: %1 nao consta na base de dados da SEFAZ").arg(doc));
    if (d->situacao == DocumentoAutoridade::Situacao::Cancelado)
        return recusa(218, QStringLiteral("Rejeicao: %1 ja esta cancelad%2 na base de dados da SEFAZ").arg(doc, o));
    if (d->situacao == DocumentoAutoridade::Situacao::Denegado)
        return recusa(205, QStringLiteral("Rejeicao: %1 esta denegad%2 na base de dados da SEFAZ").arg(doc, o));
    // The event must quote the protocol the authorisation was given. It is read from detEvento,
    // the group that holds the event's own data.
    if (campo(fiscal::ElementoXml(evento, QStringLiteral("detEvento")), "nProt") != d->protocolo)
        return recusa(222, QStringLiteral("Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado"));
    const QString protocolo = novoProtocolo();
    // All checks have passed, so the record and the event list change together. consulta then
    // answers 101 and shows this stored event instead of making one up.
    d->situacao = DocumentoAutoridade::Situacao::Cancelado;
    d->protocoloCancelamento = protocolo;
    d->dhCancelamento = dh;
    m_eventos.push_back({chave, tipo, seq, campo(evento, "CNPJ"), protocolo, evento});
    return retornoEvento(cte, chave, tipo, descricaoEvento(tipo), seq, 135, QStringLiteral("Evento registrado e vinculado a %1").arg(doc), dh, protocolo);
}

// Registers the advance notice of an NF-e that is still to be sent, so the key is not looked up
// among the documents. The key stays in m_epec, where protocoloLote finds it when the note
// arrives.
QByteArray SefazStandin::epec(const QByteArray &evento)
{
    const QString chave = campo(evento, "chNFe");
    const int seq = campo(evento, "nSeqEvento").toInt();
    const QString dh = QString::fromUtf8(agora());
    const QString tipo = QStringLiteral("110140");
    auto recusa = [&](int cStat, const QString &motivo) { return retornoEvento(false, chave, tipo, QStringLiteral("EPEC"), seq, cStat, motivo, dh, QString()); };
    if (const int a = assinatura(evento, "infEvento"))
        return recusa(a, motivoPadrao(a));
    if (const auto it = m_cenariosEvento.find(chave); it != m_cenariosEvento.end())
        return recusa(it->second.first, it->second.second);
    // One EPEC per key, whatever its sequence number, unlike the events in registrar.
    if (m_epec.count(chave))
        return recusa(573, QStringLiteral("Rejeicao: Duplicidade de evento"));
    const QString protocolo = novoProtocolo();
    m_epec.insert(chave);
    m_eventos.push_back({chave, tipo, seq, campo(evento, "CNPJ"), protocolo, evento});
    // An accepted EPEC is answered with 124, not with the 135 of the other events.
    return retornoEvento(false, chave, tipo, QStringLiteral("EPEC"), seq, 124, QStringLiteral("EPEC autorizado"), dh, protocolo);
}

QByteArray SefazStandin::eventoCTe(const QByteArray &mensagem)
{
    // Cancellation goes to its own handler. Of the other types only 610110 is accepted; registrar
    // refuses the rest with 489.
    QByteArray ret = campo(mensagem, "tpEvento") == QLatin1String("110111") ? cancelamentoCTe(mensagem) : registrar(true, mensagem, QStringLiteral("610110"));
    // The reply's root carries the namespace.
    ret.replace("<retEventoCTe versao=\"4.00\">", QByteArray(QByteArray("<retEventoCTe xmlns=\"") + kCTe + "\" versao=\"4.00\">"));
    return ret;
}

// Serves the documents queued for a party, asked for in one of three ways: by key, by a single
// NSU, or all after the last NSU received. If several fields are present, the key wins over the
// NSU, and the NSU over ultNSU.
QByteArray SefazStandin::distribuicao(bool cte, const QByteArray &mensagem)
{
    const QString cnpj = campo(mensagem, "CNPJ");
    const QString ult = campo(mensagem, "ultNSU");
    const QString nsu = campo(mensagem, "NSU");
    const QString chave = campo(mensagem, "chNFe");
    std::vector<const Entrada *> docs;
    qint64 maximo = 0;
    // The highest NSU is taken among this party's entries of this model, not from the common
    // counter, so the client is not sent after numbers that belong to others.
    for (const Entrada &e : m_distribuicao)
        if (e.cnpj == cnpj && ehCte(e.chave) == cte)
            maximo = std::max(maximo, e.nsu);
    int cStat = 138;
    QString motivo = QStringLiteral("Documento localizado");
    qint64 ultimo = maximo;
    if (!chave.isEmpty()) {
        const DocumentoAutoridade *d = documento(chave);
        // 640 is for a document that is held but addressed to someone else. A key that is not held
        // goes to the other branch, finds no entry and ends as 137.
        if (d && d->destinatario != cnpj) {
            cStat = 640;
            motivo = QStringLiteral("Rejeicao: CNPJ/CPF do interessado nao possui permissao para consultar esta NF-e");
        } else {
            // The complete document once the party manifested, else its summary.
            const Entrada *best = nullptr;
            // A full document always replaces the choice so far, while a summary is taken only if
            // nothing was found. With a summary at NSU 1 and the full NF-e at 5, entry 5 is
            // returned. Event summaries match neither test.
            for (const Entrada &e : m_distribuicao)
                if (e.chave == chave && e.cnpj == cnpj && (e.schema.startsWith(QLatin1String("procNFe")) || (!best && e.schema.startsWith(QLatin1String("resNFe")))))
                    best = &e;
            if (best)
                docs.push_back(best);
        }
    } else if (!nsu.isEmpty()) {
        // The NSU has to belong to the party and model that ask; a number given to another party
        // is answered as not found.
        for (const Entrada &e : m_distribuicao)
            if (e.cnpj == cnpj && ehCte(e.chave) == cte && e.nsu == nsu.toLongLong())
                docs.push_back(&e);
    } else {
        const qint64 desde = ult.toLongLong();
        for (const Entrada &e : m_distribuicao)
            if (e.cnpj == cnpj && ehCte(e.chave) == cte && e.nsu > desde && int(docs.size()) < m_pagina)
                docs.push_back(&e);
        // With entries 1, 2 and 3 and a page of 2, a poll from 0 returns 1 and 2 with ultNSU 2 and
        // maxNSU 3, and the next returns 3. When nothing is left, the higher of the client's own
        // position and the maximum is reported, so the position never goes back.
        ultimo = docs.empty() ? std::max(desde, maximo) : docs.back()->nsu;
    }
    // Only a query that was otherwise accepted turns into 137; the refusal 640 keeps its code
    // although it also has no documents.
    if (cStat == 138 && docs.empty()) {
        cStat = 137;
        motivo = QStringLiteral("Nenhum documento localizado");
    }
    // NSUs are written with fifteen digits, padded with zeros: 42 becomes 000000000000042.
    auto n15 = [](qint64 n) { return QByteArray::number(n).rightJustified(15, '0'); };
    QByteArray out = QByteArray("<retDistDFeInt xmlns=\"") + (cte ? kCTe : kNFe) + "\" versao=\"" + (cte ? "1.00" : "1.01") +
                     "\"><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) +
                     "</xMotivo><dhResp>" + agora() + "</dhResp><ultNSU>" + n15(ultimo) + "</ultNSU><maxNSU>" + n15(maximo) + "</maxNSU>";
    if (!docs.empty()) {
        out += "<loteDistDFeInt>";
        // Each document travels compressed with gzip and then in Base64, with its schema's name as
        // an attribute so the client knows what it will unpack.
        for (const Entrada *e : docs)
            out += "<docZip NSU=\"" + n15(e->nsu) + "\" schema=\"" + u(e->schema) + "\">" + gzip(e->xml).toBase64() + "</docZip>";
        out += "</loteDistDFeInt>";
    }
    return out + "</retDistDFeInt>";
}

} // namespace korva::standins
