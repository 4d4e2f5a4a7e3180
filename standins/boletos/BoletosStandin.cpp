/*
 * Answers the boleto service's requests from state held in memory. A single catch-all route passes
 * each request to atende, which checks credentials, headers and encoding, reads the environment
 * from the first path segment and picks the handler. Registration fills m_boletos; consultation,
 * printing and discard look their ids up there, always together with the environment. A print
 * request stores a protocol, from which a later request on the collection base builds the PDF. A
 * scenario that affects registration has to be set before the title is sent. The setters and the
 * getters of the recorded state take the HTTP server's lock.
 */
#include "standins/boletos/BoletosStandin.h"

#include "standins/kit/Bodies.h"

#include <QJsonArray>
#include <QStringDecoder>

namespace korva::standins {

namespace {

QJsonObject erro(const QString &mensagem)
{
    return QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}, {QStringLiteral("_mensagem"), mensagem}};
}

// The status defaults to 200 because several failures are reported in the body only: a "_falha"
// entry on registration, or "_status" "erro" on printing.
CannedResponse json(const QJsonObject &o, int status = 200)
{
    return jsonAnswer(QJsonDocument(o), status);
}

bool utf8Valido(const QByteArray &corpo)
{
    // The decoder works lazily: d(corpo) decodes nothing until it is converted to a QString. The
    // conversion is therefore needed although its text is dropped, since hasError reports on what
    // was decoded.
    QStringDecoder d(QStringDecoder::Utf8);
    (void)QString(d(corpo));
    return !d.hasError();
}

} // namespace

BoletosStandin::BoletosStandin()
{
    // The handler captures this, so the object must stay at the same address while the server
    // runs. Methods are told apart in atende, not by the route.
    m_http.routePrefix("", QStringLiteral("/"), [this](const RecordedRequest &r) { return atende(r); });
}

BoletosStandin::~BoletosStandin()
{
    // The server is stopped while the maps and lists still exist, as its handler works on them.
    m_http.stop();
}

bool BoletosStandin::listen(const QSslConfiguration &tls)
{
    return m_http.listen(tls);
}

// The last segment is what atende reads back as the environment, so the names here and there must
// stay equal.
QString BoletosStandin::baseBoletos(bool producao) const
{
    return m_http.baseUrl() + (producao ? QStringLiteral("/producao") : QStringLiteral("/homologacao"));
}

QString BoletosStandin::baseCobranca(bool producao) const
{
    return m_http.baseUrl() + (producao ? QStringLiteral("/cobranca-producao") : QStringLiteral("/cobranca-homologacao"));
}

void BoletosStandin::setCredenciais(const QString &cnpjSh, const QString &tokenSh)
{
    const auto guard = m_http.lock();
    m_cnpjSh = cnpjSh;
    m_tokenSh = tokenSh;
}

// A second call for the same number replaces the first. Registration scenarios are read once, when
// the title arrives, and fix the boleto's situation; the two printing scenarios are read at each
// print request, so they can still be set after registration.
void BoletosStandin::setCenario(const QString &nossoNumero, Cenario cenario, const QString &motivo)
{
    const auto guard = m_http.lock();
    m_cenarios.insert(nossoNumero, {cenario, motivo});
}

// The list comes in id order, which is the order of registration as long as the zero-padded number
// fits its six digits. Discarded boletos and those stored with a failure are included.
QList<BoletosStandin::Boleto> BoletosStandin::boletos() const
{
    const auto guard = m_http.lock();
    return m_boletos.values();
}

BoletosStandin::Boleto BoletosStandin::boleto(const QString &id) const
{
    const auto guard = m_http.lock();
    return m_boletos.value(id);
}

QStringList BoletosStandin::descartados() const
{
    const auto guard = m_http.lock();
    return m_descartados;
}

QList<QJsonObject> BoletosStandin::impressoes() const
{
    const auto guard = m_http.lock();
    return m_impressoes;
}

QByteArray BoletosStandin::pdfDoProtocolo(const QString &protocolo, const QStringList &ids)
{
    // The text goes unescaped into a PDF string in parentheses. This suits ids such as PB000001
    // and numeric protocols; a parenthesis or backslash in an argument would break the string.
    const QByteArray texto = "Boletos " + ids.join(QLatin1Char(' ')).toLatin1() + " protocolo " + protocolo.toLatin1();
    const QByteArray conteudo = "BT /F1 12 Tf 40 800 Td (" + texto + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> posicoes;
    auto objeto = [&](const QByteArray &corpo) {
        // The offset is taken before the object is appended, and the list's size then gives its
        // number. The header is 9 bytes long, so object 1 starts at 9; it takes 49 bytes, so
        // object 2 starts at 58. The references such as "2 0 R" are fixed text, so the calls below
        // must keep their order.
        posicoes << int(pdf.size());
        pdf += QByteArray::number(posicoes.size()) + " 0 obj\n" + corpo + "\nendobj\n";
    };
    objeto("<< /Type /Catalog /Pages 2 0 R >>");
    objeto("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
    // Length counts the content alone, without the line breaks that set it off from "stream" and
    // "endstream".
    objeto("<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream");
    objeto("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The table's own offset, needed by startxref, has to be read before the table is appended.
    const int xref = int(pdf.size());
    // Five objects give a count of 6, because entry 0 is the head of the free list. Each entry
    // must be exactly 20 bytes: ten digits, then ten characters including the space before the
    // line break.
    pdf += "xref\n0 " + QByteArray::number(posicoes.size() + 1) + "\n0000000000 65535 f \n";
    for (int p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(posicoes.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Null means unknown id or other environment alike. A discarded boleto is still returned, so
// callers check descartado themselves. The pointer leads into m_boletos and must not be kept
// across a change to the map.
const BoletosStandin::Boleto *BoletosStandin::doAmbiente(const QString &id, const QString &ambiente) const
{
    const auto it = m_boletos.constFind(id);
    return it != m_boletos.constEnd() && it->ambiente == ambiente ? &*it : nullptr;
}

CannedResponse BoletosStandin::atende(const RecordedRequest &r)
{
    // Without the test for an empty token, a request lacking both headers would match credentials
    // that were never set. The checks run in a fixed order, so a request with several faults gets
    // the answer of the first.
    if (r.header("cnpj-sh") != m_cnpjSh.toUtf8() || r.header("token-sh") != m_tokenSh.toUtf8() || m_tokenSh.isEmpty())
        return json(erro(QStringLiteral("Software house não autorizada.")), 401);
    if (r.header("cnpj-cedente").trimmed().isEmpty())
        return json(erro(QStringLiteral("Cedente não informado no cabeçalho cnpj-cedente.")), 400);
    // Only the start is compared, so "application/json; charset=utf-8" passes. GET requests need
    // no content type.
    if (r.method != "GET" && !r.header("content-type").startsWith("application/json"))
        return json(erro(QStringLiteral("Content-Type deve ser application/json.")), 415);
    if (!utf8Valido(r.body))
        return json(erro(QStringLiteral("O corpo não está em UTF-8.")), 400);

    const QString caminho = r.urlPath();
    // For "/cobranca-producao/api/v1/boletos" the second slash is at 18: the base is the 17
    // characters before it and the rest is "/api/v1/boletos". Without a second slash the whole
    // path is the base and the rest is empty, which matches no operation.
    const qsizetype barra = caminho.indexOf(QLatin1Char('/'), 1);
    const QString base = caminho.mid(1, barra < 0 ? -1 : barra - 1);
    const QString resto = barra < 0 ? QString() : caminho.mid(barra);
    const bool cobranca = base.startsWith(QLatin1String("cobranca-"));
    // 9 is the length of "cobranca-".
    const QString ambiente = cobranca ? base.mid(9) : base;
    if (ambiente != QLatin1String("producao") && ambiente != QLatin1String("homologacao"))
        return json(erro(QStringLiteral("Base desconhecida.")), 404);

    // The collection base serves nothing but the PDF of a protocol; a registration sent there gets
    // 404, as does a PDF request on the boleto base.
    if (cobranca) {
        static const QString prefixo = QStringLiteral("/api/v1/boletos/impressao/lote/");
        if (r.method == "GET" && resto.startsWith(prefixo))
            return protocolo(ambiente, resto.mid(prefixo.size()));
        return json(erro(QStringLiteral("Operação desconhecida.")), 404);
    }
    if (r.method == "POST" && resto == QLatin1String("/api/v1/boletos/lote"))
        return inclui(r, ambiente);
    if (r.method == "GET" && resto == QLatin1String("/api/v1/boletos"))
        return consulta(r, ambiente);
    if (r.method == "POST" && resto == QLatin1String("/api/v1/boletos/impressao/lote"))
        return imprime(r, ambiente);
    if (r.method == "POST" && resto == QLatin1String("/api/v1/boletos/descarta/lote"))
        return descarta(r, ambiente);
    return json(erro(QStringLiteral("Operação desconhecida.")), 404);
}

CannedResponse BoletosStandin::inclui(const RecordedRequest &r, const QString &ambiente)
{
    const QJsonDocument d = parseJson(r.body);
    if (!d.isArray() || d.array().size() != 1 || !d.array().at(0).isObject())
        return json(erro(QStringLiteral("Envie um boleto por requisição, num array.")), 400);
    const QJsonObject b = d.array().at(0).toObject();
    // toString gives an empty text for a JSON value that is not a string, so an account number
    // sent as a number counts as missing.
    for (const char *obrigatorio : {"CedenteContaNumero", "CedenteContaCodigoBanco", "CedenteConvenioNumero"})
        if (b.value(QLatin1String(obrigatorio)).toString().trimmed().isEmpty())
            return json(erro(QStringLiteral("Campo obrigatório %1 não informado.").arg(QLatin1String(obrigatorio))), 400);
    const QString nossoNumero = b.value(QStringLiteral("TituloNossoNumero")).toString();
    const auto [cenario, motivo] = m_cenarios.value(nossoNumero, {Cenario::Registra, QString()});
    if (cenario == Cenario::Recusa400)
        return json(erro(QStringLiteral("Dados do cedente inválidos.")), 400);
    if (cenario == Cenario::Recusa403)
        return json(erro(QStringLiteral("Conta do cedente inválida.")), 403);
    // Both cases answer 200 with the failure in the body. FalhaValidacao stores nothing and uses
    // no number; FalhaComId stores the title in situation "FALHA", so its id can be consulted
    // afterwards.
    if (cenario == Cenario::FalhaValidacao || cenario == Cenario::FalhaComId) {
        QJsonObject falha{{QStringLiteral("_erro"), QJsonObject{{QStringLiteral("erros"), QJsonObject{{QStringLiteral("SacadoCPFCNPJ"), motivo}}}}}};
        if (cenario == Cenario::FalhaComId) {
            const QString id = QStringLiteral("PB%1").arg(m_proximo++, 6, 10, QLatin1Char('0'));
            m_boletos.insert(id, Boleto{id, ambiente, nossoNumero, b, QStringLiteral("FALHA"), motivo, false});
            falha.insert(QStringLiteral("_dados"), QJsonObject{{QStringLiteral("idintegracao"), id}});
        }
        return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("_sucesso"), QJsonArray{}}, {QStringLiteral("_falha"), QJsonArray{falha}}}}});
    }
    // Ids and print protocols draw on the same counter: after a first boleto PB000001, the first
    // protocol is 00000002.
    const QString id = QStringLiteral("PB%1").arg(m_proximo++, 6, 10, QLatin1Char('0'));
    Boleto novo{id, ambiente, nossoNumero, b, QStringLiteral("REGISTRADO"), QString(), false};
    // The answer below says "SALVO" in these cases too; the failure or rejection shows only when
    // the boleto is consulted.
    if (cenario == Cenario::SituacaoFalha) {
        novo.situacao = QStringLiteral("FALHA");
        novo.motivo = motivo;
    } else if (cenario == Cenario::Rejeitado) {
        novo.situacao = QStringLiteral("REJEITADO");
        novo.motivo = motivo;
    }
    m_boletos.insert(id, novo);
    return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                            {QStringLiteral("_dados"),
                             QJsonObject{{QStringLiteral("_sucesso"), QJsonArray{QJsonObject{{QStringLiteral("idintegracao"), id},
                                                                                              {QStringLiteral("situacao"), QStringLiteral("SALVO")},
                                                                                              {QStringLiteral("TituloNossoNumero"), nossoNumero}}}},
                                         {QStringLiteral("_falha"), QJsonArray{}}}}});
}

CannedResponse BoletosStandin::consulta(const RecordedRequest &r, const QString &ambiente)
{
    if (!r.hasQueryItem(QStringLiteral("IdIntegracao")))
        return json(erro(QStringLiteral("Informe IdIntegracao.")), 400);
    QJsonArray dados;
    // An unknown id, one of the other environment and a discarded one all give success with an
    // empty "_dados", not an error.
    if (const Boleto *b = doAmbiente(r.queryValue(QStringLiteral("IdIntegracao")), ambiente); b && !b->descartado)
        dados.append(QJsonObject{{QStringLiteral("idintegracao"), b->id},
                                 {QStringLiteral("situacao"), b->situacao},
                                 {QStringLiteral("motivo"), b->motivo},
                                 {QStringLiteral("TituloNossoNumero"), b->nossoNumero}});
    return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")}, {QStringLiteral("_dados"), dados}});
}

CannedResponse BoletosStandin::imprime(const RecordedRequest &r, const QString &ambiente)
{
    const QJsonObject pedido = parseJson(r.body).object();
    // Recorded before any check, so refused requests are kept as well. A body that is not a JSON
    // object is recorded as an empty one and refused just below.
    m_impressoes << pedido;
    const QJsonArray lista = pedido.value(QStringLiteral("Boletos")).toArray();
    if (lista.isEmpty())
        return json(erro(QStringLiteral("Informe os boletos a imprimir.")), 400);
    QStringList ids;
    // The first boleto that cannot be printed decides the answer for the whole batch, and no
    // protocol is created for the others.
    for (const QJsonValue &v : lista) {
        const Boleto *b = doAmbiente(v.toString(), ambiente);
        if (!b || b->descartado)
            return json(erro(QStringLiteral("Boleto %1 não encontrado.").arg(v.toString())), 400);
        const Cenario cenario = m_cenarios.value(b->nossoNumero, {Cenario::Registra, QString()}).first;
        // This failure goes out with HTTP 200. A boleto in situation "REJEITADO" is not stopped
        // here and prints normally.
        if (cenario == Cenario::ImpressaoFalha || b->situacao == QLatin1String("FALHA"))
            return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")},
                                    {QStringLiteral("_mensagem"), QStringLiteral("FALHA ao gerar a impressão do boleto %1").arg(b->id)}});
        if (cenario == Cenario::ImpressaoSemDados)
            return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                    {QStringLiteral("_mensagem"), QStringLiteral("Solicitação recebida")}});
        ids << b->id;
    }
    const QString numero = QStringLiteral("%1").arg(m_proximo++, 8, 10, QLatin1Char('0'));
    m_protocolos.insert(numero, {ambiente, ids});
    return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                            {QStringLiteral("_mensagem"), QStringLiteral("Impressão em lote PROCESSANDO")},
                            {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("situacao"), QStringLiteral("PROCESSANDO")},
                                                                   {QStringLiteral("protocolo"), numero}}}});
}

CannedResponse BoletosStandin::protocolo(const QString &ambiente, const QString &numero)
{
    // The ids were fixed when the protocol was created, so a boleto discarded since then still
    // appears in the PDF.
    const auto it = m_protocolos.constFind(numero);
    if (it == m_protocolos.constEnd() || it->first != ambiente)
        return json(erro(QStringLiteral("Protocolo %1 não encontrado.").arg(numero)), 404);
    CannedResponse pdf;
    pdf.status = 200;
    pdf.contentType = "application/pdf";
    pdf.body = pdfDoProtocolo(numero, it->second);
    return pdf;
}

CannedResponse BoletosStandin::descarta(const RecordedRequest &r, const QString &ambiente)
{
    const QJsonDocument d = parseJson(r.body);
    if (!d.isArray() || d.array().isEmpty())
        return json(erro(QStringLiteral("Envie os ids a descartar num array.")), 400);
    QJsonArray sucesso, falha;
    // Each id is judged on its own: the answer is 200 with "sucesso" even when every id ends up in
    // "_falha".
    for (const QJsonValue &v : d.array()) {
        const auto it = m_boletos.find(v.toString());
        if (it == m_boletos.end() || it->ambiente != ambiente) {
            falha.append(QJsonObject{{QStringLiteral("idintegracao"), v.toString()}, {QStringLiteral("_erro"), QStringLiteral("não encontrado")}});
            continue;
        }
        // The boleto is only marked and stays in the map. Discarding it again succeeds and lists
        // its id a second time.
        it->descartado = true;
        m_descartados << it->id;
        sucesso.append(QJsonObject{{QStringLiteral("idintegracao"), it->id}});
    }
    return json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                            {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("_sucesso"), sucesso}, {QStringLiteral("_falha"), falha}}}});
}

} // namespace korva::standins
