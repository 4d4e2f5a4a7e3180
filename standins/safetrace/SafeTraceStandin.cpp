/*
 * Reads SOAP order calls, checks credentials and document, and answers each with a text. The HTTP
 * route leads to atende, which hands the `xml` parameter to lePedido. That reader makes one
 * forward pass over the document, with leRegistro and leLista driven by the field tables, so
 * order, presence and number format are checked while the values are collected. Accepted documents
 * go to two parallel lists, which the getters copy under the server's lock.
 */
#include "standins/safetrace/SafeTraceStandin.h"

#include "standins/kit/SoapMessage.h"

#include <QXmlStreamReader>

namespace korva::standins {

namespace {

// The service's reading of an order's document, field by field as its contract lists them.
enum class Tipo { Texto, Int32, Int64, LoteDesossa, Entradas, Caixas };
// One row of a contract table: the element name, matched case-sensitively, and the rule leRegistro
// applies to its content.
struct Campo
{
    const char *nome;
    Tipo tipo;
};
// The order of the rows is the order enforced on the document, so moving a row changes what is
// accepted. Only the rows of type Entradas and Caixas may be missing.
const Campo kPedido[] = {{"tipoProteina", Tipo::Texto}, {"numeroPedido", Tipo::Texto}, {"emailRetorno", Tipo::Texto},
                         {"sifFrigorifico", Tipo::Texto}, {"siglaWebService", Tipo::Texto}, {"entradas", Tipo::Entradas},
                         {"caixas", Tipo::Caixas}};
// Here loteDesossa wraps its text in an `inter` child, while in kEntrada the field of the same
// name is plain text.
const Campo kCaixa[] = {{"codigoArquivo", Tipo::Int32}, {"numeroPedido", Tipo::Texto},  {"codigoProduto", Tipo::Int64},
                        {"nomeProduto", Tipo::Texto},   {"pesoLiquidoProduto", Tipo::Texto}, {"idCaixa", Tipo::Texto},
                        {"dataDesossa", Tipo::Texto},   {"loteDesossa", Tipo::LoteDesossa}, {"sifFrigorifico", Tipo::Texto},
                        {"numeroNota", Tipo::Texto},    {"palete", Tipo::Texto},       {"cnpjDestino", Tipo::Int64}};
const Campo kEntrada[] = {{"codigoArquivo", Tipo::Int32},        {"numeroPedido", Tipo::Texto},          {"dataAbate", Tipo::Texto},
                          {"loteAbate", Tipo::Texto},            {"sequencialAbateLote", Tipo::Texto},   {"sexo", Tipo::Texto},
                          {"idBanda", Tipo::Texto},              {"qtdeDentes", Tipo::Int32},            {"acabamento", Tipo::Texto},
                          {"pesoCarcacaQuente", Tipo::Texto},    {"dataDesossa", Tipo::Texto},           {"loteDesossa", Tipo::Texto},
                          {"nomeQuarto", Tipo::Texto},           {"sifFrigorifico", Tipo::Texto},        {"razaosocialFrigorifico", Tipo::Texto},
                          {"cnpjFrigorifico", Tipo::Int64},      {"ufFrigorifico", Tipo::Texto},         {"municipioFrigorifico", Tipo::Texto},
                          {"nomePropriedade", Tipo::Texto},      {"razaoSocialPropriedade", Tipo::Texto}, {"cnpjPropriedade", Tipo::Int64},
                          {"ufPropriedade", Tipo::Texto},        {"nirfPropriedade", Tipo::Texto},       {"municipioPropriedade", Tipo::Texto},
                          {"latitudePropriedade", Tipo::Texto},  {"longitudePropriedade", Tipo::Texto},  {"CAR", Tipo::Texto},
                          {"codPropriedade", Tipo::Texto},       {"nfPropriedade", Tipo::Texto},         {"GTA", Tipo::Texto},
                          {"sifDesossa", Tipo::Texto}};

// Text that is not a number or overflows 64 bits fails: "12a" gives false, and "" gives whatever
// vazioAceito says.
bool inteiro(const QString &t, bool vazioAceito)
{
    if (t.isEmpty())
        return vazioAceito;
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

// The next start element among the current one's children; false at its end (or on an error).
bool proximoFilho(QXmlStreamReader &r)
{
    // A false result leaves the reader on the token that stopped it. Callers then test
    // isEndElement() to tell a proper end from stray text or an error.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            return true;
        if (r.isEndElement())
            return false;
        if (r.isCharacters() && !r.isWhitespace())
            return false;
    }
    return false;
}

// Declared ahead because leLista and leRegistro call each other.
template <size_t N>
bool leRegistro(QXmlStreamReader &r, const Campo (&campos)[N], DocumentoSafeTrace &doc, QMap<QString, QString> *valores);

// A list of records named `item` (the current element's children).
template <size_t N>
bool leLista(QXmlStreamReader &r, const char *item, const Campo (&campos)[N], DocumentoSafeTrace &doc, QList<QMap<QString, QString>> &lidos)
{
    while (proximoFilho(r)) {
        if (r.name() != QLatin1String(item))
            return false;
        QMap<QString, QString> valores;
        if (!leRegistro(r, campos, doc, &valores))
            return false;
        // Records are added before the rest of the document is checked. A later failure does no
        // harm, since lePedido then drops its whole local `doc`.
        lidos << valores;
    }
    return !r.hasError() && r.isEndElement();
}

// The current element's children, each field in its order (the lists may be absent), then its end.
template <size_t N>
bool leRegistro(QXmlStreamReader &r, const Campo (&campos)[N], DocumentoSafeTrace &doc, QMap<QString, QString> *valores)
{
    // `i` only moves forward, so a repeated or out-of-order field finds no matching row and the
    // record is refused.
    size_t i = 0;
    bool temFilho = proximoFilho(r);
    while (temFilho) {
        // Steps over absent lists only. In a `pedido` without `entradas`, the element `caixas`
        // arrives with i = 5, the loop moves to 6 and it matches; a missing text field stops the
        // loop and fails below.
        while (i < N && r.name() != QLatin1String(campos[i].nome) &&
               (campos[i].tipo == Tipo::Entradas || campos[i].tipo == Tipo::Caixas))
            ++i;
        if (i == N || r.name() != QLatin1String(campos[i].nome))
            return false;
        const Campo &c = campos[i++];
        switch (c.tipo) {
        case Tipo::Texto:
        case Tipo::Int32:
        case Tipo::Int64: {
            // Leaves the reader on the field's own end tag, from which proximoFilho can go on to
            // the next sibling. A nested element raises an error.
            const QString t = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // An Int64 field may be blank but an Int32 may not: an empty cnpjDestino passes, an
            // empty codigoArquivo fails. Trimming serves the check alone; the value is stored as
            // it came.
            if (r.hasError() || (c.tipo != Tipo::Texto && !inteiro(t.trimmed(), c.tipo == Tipo::Int64)))
                return false;
            if (valores)
                valores->insert(QLatin1String(c.nome), t);
            break;
        }
        case Tipo::LoteDesossa: {
            if (!proximoFilho(r) || r.name() != QLatin1String("inter"))
                return false;
            const QString inter = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // `inter` must be the only child, so the next step has to land on the end tag of
            // loteDesossa.
            if (r.hasError() || proximoFilho(r) || !r.isEndElement())
                return false;
            if (valores)
                valores->insert(QStringLiteral("loteDesossa"), inter);
            break;
        }
        case Tipo::Entradas:
            if (!leLista(r, "entrada", kEntrada, doc, doc.entradas))
                return false;
            break;
        case Tipo::Caixas:
            if (!leLista(r, "caixa", kCaixa, doc, doc.caixas))
                return false;
            break;
        }
        temFilho = proximoFilho(r);
    }
    // Every field but the lists is written, empty or not.
    for (; i < N; ++i)
        if (campos[i].tipo != Tipo::Entradas && campos[i].tipo != Tipo::Caixas)
            return false;
    return !r.hasError() && r.isEndElement();
}

// The order of the document as the service reads it: `pedido` with its fields in order, its carcasses
// (`entradas`) and boxes (`caixas`) each with every field of its record in order, the integers as numbers;
// nothing when the document is not one.
std::optional<DocumentoSafeTrace> lePedido(const QString &xml)
{
    QXmlStreamReader r(xml);
    DocumentoSafeTrace doc;
    if (!proximoFilho(r) || r.name() != QLatin1String("pedido"))
        return std::nullopt;
    QMap<QString, QString> pedido;
    // leRegistro accepts empty text fields, so a blank order number has to be refused here.
    if (!leRegistro(r, kPedido, doc, &pedido) || pedido.value(QStringLiteral("numeroPedido")).trimmed().isEmpty())
        return std::nullopt;
    doc.numeroPedido = pedido.value(QStringLiteral("numeroPedido"));
    // The reader reports malformed content only when it gets there, so the rest is read through
    // before the document is accepted.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            return std::nullopt;
    if (r.hasError())
        return std::nullopt;
    return doc;
}

} // namespace

SafeTraceStandin::SafeTraceStandin() : m_resposta(QStringLiteral("Arquivo recebido com sucesso."))
{
    m_http.route("POST", QStringLiteral("/LeitorCarnesWS"), [this](const RecordedRequest &r) { return atende(r); });
}

// The route's handler holds `this` and uses the lists, so the server is stopped before any member
// is destroyed.
SafeTraceStandin::~SafeTraceStandin()
{
    m_http.stop();
}

// The path must stay equal to the one routed in the constructor.
QString SafeTraceStandin::endereco() const
{
    return m_http.url(QStringLiteral("/LeitorCarnesWS")).toString();
}

// The text is used only for calls that pass the credential and structure checks; the others keep
// their fixed refusals.
void SafeTraceStandin::responde(const QString &texto)
{
    const auto guard = m_http.lock();
    m_resposta = texto;
}

QStringList SafeTraceStandin::documentos() const
{
    // The guard lives until the returned copy is made.
    const auto guard = m_http.lock();
    return m_documentos;
}

std::optional<DocumentoSafeTrace> SafeTraceStandin::le(const QString &xml)
{
    return lePedido(xml);
}

QList<DocumentoSafeTrace> SafeTraceStandin::lidos() const
{
    const auto guard = m_http.lock();
    return m_lidos;
}

// Unreadable SOAP or a wrong operation gets a fault. Bad credentials and bad documents get a
// normal answer whose text says "FALHA", so a client has to read the text to notice them.
CannedResponse SafeTraceStandin::atende(const RecordedRequest &r)
{
    QString erro;
    const std::optional<SoapCall> call = readSoapCall(r, &erro);
    if (!call)
        return soapFault(SoapVersion::Soap11, true, erro);
    if (call->rpcEncoded || call->operation != QLatin1String("xml") || call->operationNamespace != QLatin1String(Namespace))
        return soapFault(call->version, true, QStringLiteral("Operação desconhecida."));
    // Dereferences `call`, so it may only be used after the checks above.
    auto resposta = [&](const QString &texto) { return soapAnswer(*call, {SoapParameter{QStringLiteral("xmlResult"), texto, {}, {}, false}}); };
    if (call->parameter(QStringLiteral("codigoEmpresa")) != QLatin1String(Usuario) || call->parameter(QStringLiteral("senha")) != QLatin1String(Senha))
        return resposta(QStringLiteral("FALHA: usuário ou senha inválidos."));
    const QString xml = call->parameter(QStringLiteral("xml"));
    const std::optional<DocumentoSafeTrace> lido = lePedido(xml);
    if (!lido)
        return resposta(QStringLiteral("FALHA: estrutura do XML inválida."));
    // Both lists grow together, so equal indexes belong to the same document. It is recorded even
    // when responde has set a refusal as the answer.
    m_documentos << xml;
    m_lidos << *lido;
    return resposta(m_resposta);
}

} // namespace korva::standins
