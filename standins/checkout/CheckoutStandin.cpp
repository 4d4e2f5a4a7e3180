/*
 * Answers the HTTP calls of a card checkout from memory and lets a test set up and read back the
 * state behind them. Requests enter through `atende`, which settles the token and the body before
 * handing the path's parts to `links` or `pedidos`. A link lives in one map and its payments in
 * another, joined only by the link id stored in each payment. `paga` fills the payments that both
 * handlers then read, and captures and voids change those same entries. The test-side methods take
 * the server's lock around this shared state.
 */
#include "standins/checkout/CheckoutStandin.h"

#include "platform/db/Connection.h"
#include "standins/kit/Bodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace korva::standins {

namespace {

// One row of the API's registry: the resource name and its path relative to the base address.
struct Recurso
{
    const char *nome;
    const char *caminho;
};
// The position in this table sets the id `registra` gives a row, so a new entry in the middle
// shifts the ids of those after it.
const Recurso kRecursos[] = {
    {"Token", "oauth/token"},
    {"CriarLinkPagamento", "links"},
    {"AtualizarLinkPagamento", "links"},
    {"ConsultarLinkPagamento", "links"},
    {"ExcluirLinkPagamento", "links"},
    {"ConsultarPagamentoIDLink", "links"},
    {"ConsultarPagamentoCheckoutOrderNumber", "orders"},
    {"CapturarTransacao", "orders"},
    {"CancelarTransacao", "orders"},
};

CannedResponse vazio(int status)
{
    return CannedResponse::text(status, QByteArray());
}

CannedResponse erro(int status, const QString &mensagem)
{
    return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("message"), mensagem}}), status);
}

// True only for a JSON string made of digits: "100" passes, while the JSON number 100, "1.5" and
// an empty string do not.
bool digitos(const QJsonValue &v)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return v.isString() && re.match(v.toString()).hasMatch();
}

// Converts to UTC before formatting, so 21:30 at UTC-3 comes out as 00:30 of the next day, with
// milliseconds and a final Z.
QString iso(const QDateTime &d)
{
    return d.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

CheckoutStandin::CheckoutStandin()
{
    m_http.setFallback([this](const RecordedRequest &r) { return atende(r); });
}

CheckoutStandin::~CheckoutStandin()
{
    // The handler uses this object's maps through the captured `this`, so the server stops before
    // any member is destroyed.
    m_http.stop();
}

QString CheckoutStandin::endereco() const
{
    return m_http.url(QStringLiteral("/api")).toString();
}

void CheckoutStandin::registra(db::Connection &c, int idApi, const QStringList &semRecursos) const
{
    // The base address is stored with a final slash because the resource paths start without one.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA) "
                             "VALUES (:I, 'Checkout', :U, 1, :USU, :SEN)"),
              db::Params{}
                  .set(QStringLiteral("I"), idApi)
                  .set(QStringLiteral("U"), QString(endereco() + QLatin1Char('/')))
                  .set(QStringLiteral("USU"), QString::fromLatin1(Usuario))
                  .set(QStringLiteral("SEN"), QString::fromLatin1(Senha)));
    int n = 0;
    for (const Recurso &r : kRecursos) {
        // Counts before the skip, so leaving a resource out does not renumber the rest: for API 7,
        // AtualizarLinkPagamento is 703 whether or not CriarLinkPagamento (702) is registered.
        ++n;
        if (semRecursos.contains(QString::fromLatin1(r.nome)))
            continue;
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                                 "VALUES (:R, :I, :N, :S)"),
                  db::Params{}
                      .set(QStringLiteral("R"), idApi * 100 + n)
                      .set(QStringLiteral("I"), idApi)
                      .set(QStringLiteral("N"), QString::fromLatin1(r.nome))
                      .set(QStringLiteral("S"), QString::fromLatin1(r.caminho)));
    }
}

void CheckoutStandin::paga(const QString &idLink, const QString &orderNumber, qint64 centavos, const QString &status)
{
    const auto guard = m_http.lock();
    Pagamento p;
    p.linkId = idLink;
    p.autorizado = centavos;
    p.status = status;
    p.criado = QDateTime::currentDateTimeUtc();
    // Replaces the whole entry when the order number already exists, which sets its captured and
    // voided amounts back to zero. The link id is stored without checking that such a link exists.
    m_pagamentos.insert(orderNumber, p);
}

void CheckoutStandin::situacaoPedido(const QString &orderNumber, const QString &status)
{
    const auto guard = m_http.lock();
    // Changes the status alone; the amounts stay as they were. An order number not yet known gets
    // a new entry with zero amounts and no link.
    m_pagamentos[orderNumber].status = status;
}

void CheckoutStandin::setValidadeToken(int segundos)
{
    const auto guard = m_http.lock();
    m_validadeToken = segundos;
}

void CheckoutStandin::setValidadeLink(const QDateTime &validade)
{
    const auto guard = m_http.lock();
    // Read when a link is created, so links that already exist keep the date they have.
    m_validadeLink = validade;
}

void CheckoutStandin::expiraTokens()
{
    const auto guard = m_http.lock();
    m_tokensValidos.clear();
}

int CheckoutStandin::tokensEmitidos() const
{
    const auto guard = m_http.lock();
    return m_tokens;
}

bool CheckoutStandin::linkExiste(const QString &id) const
{
    const auto guard = m_http.lock();
    return m_linksCriados.contains(id);
}

QJsonObject CheckoutStandin::link(const QString &id) const
{
    const auto guard = m_http.lock();
    // An unknown id gives an empty object and adds nothing to the map.
    return m_linksCriados.value(id);
}

qint64 CheckoutStandin::capturado(const QString &orderNumber) const
{
    const auto guard = m_http.lock();
    // Zero for an unknown order as well as for one with nothing captured.
    return m_pagamentos.value(orderNumber).capturado;
}

qint64 CheckoutStandin::cancelado(const QString &orderNumber) const
{
    const auto guard = m_http.lock();
    return m_pagamentos.value(orderNumber).cancelado;
}

CannedResponse CheckoutStandin::atende(const RecordedRequest &r)
{
    const QString caminho = r.urlPath();
    if (!caminho.startsWith(QLatin1String("/api/")))
        return vazio(404);
    // Drops the five characters of "/api/" and ignores empty segments:
    // "/api/links/a1b2c3d4-0001/payments" gives three parts, and "/api/links/" the same single
    // part as "/api/links".
    const QStringList partes = caminho.mid(5).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Comes before the bearer check, since a caller asking for its first token has none to show.
    if (partes == QStringList{QStringLiteral("oauth"), QStringLiteral("token")} && r.method == "POST")
        return token(r);
    const QByteArray autorizacao = r.header("Authorization");
    if (!autorizacao.startsWith("Bearer ") || !m_tokensValidos.contains(QString::fromUtf8(autorizacao.mid(7))))
        return vazio(401);
    // Every call carries a JSON body, "{}" when it has nothing to say.
    QString falha;
    // Applies to GET and DELETE too, and runs before the route is chosen, so an unknown path with
    // a bad body gets 400 rather than 404.
    if (!parseJson(r.body, &falha).isObject())
        return erro(400, QStringLiteral("Corpo não é um objeto JSON."));
    if (!partes.isEmpty() && partes.first() == QLatin1String("links"))
        return links(r, partes);
    if (!partes.isEmpty() && partes.first() == QLatin1String("orders"))
        return pedidos(r, partes);
    return vazio(404);
}

CannedResponse CheckoutStandin::token(const RecordedRequest &r)
{
    QString usuario, senha;
    if (!basicCredentials(r, usuario, senha) || usuario != QLatin1String(Usuario) || senha != QLatin1String(Senha))
        return vazio(401);
    // The counter keeps tokens distinct even when two are issued in the same millisecond. Refused
    // credentials return earlier and are not counted.
    const QString t = QStringLiteral("tk-%1-%2").arg(++m_tokens).arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    m_tokensValidos.insert(t);
    // The lifetime is only reported to the client. No clock is checked here: a token is accepted
    // until `expiraTokens` clears the set.
    return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("access_token"), t},
                                                {QStringLiteral("token_type"), QStringLiteral("bearer")},
                                                {QStringLiteral("expires_in"), m_validadeToken}}),
                      201);
}

CannedResponse CheckoutStandin::links(const RecordedRequest &r, const QStringList &partes)
{
    const QJsonObject corpo = parseJson(r.body).object();
    // Returns the first problem found, or an empty string when the body is acceptable. Creation
    // and update share it, so a PUT must carry the full set of required fields, not just the
    // changed ones.
    auto valida = [&](bool criacao) -> QString {
        for (const char *campo : {"Type", "name", "description", "price", "weight", "SoftDescriptor"})
            if (!corpo.value(QLatin1String(campo)).isString())
                return QStringLiteral("Campo %1 ausente ou não é texto.").arg(QLatin1String(campo));
        if (corpo.value(QLatin1String("Type")).toString() != QLatin1String("Asset"))
            return QStringLiteral("Type inválido.");
        if (!digitos(corpo.value(QLatin1String("price"))) || !digitos(corpo.value(QLatin1String("weight"))))
            return QStringLiteral("price e weight devem ser números inteiros em texto.");
        // A missing shipping object reads as an empty type and is refused here as well.
        if (corpo.value(QLatin1String("shipping")).toObject().value(QLatin1String("type")).toString() != QLatin1String("Free"))
            return QStringLiteral("shipping.type inválido.");
        // One comparison covers both cases: creation is refused without the field, update is
        // refused with it.
        if (criacao != corpo.contains(QLatin1String("showDescription")))
            return QStringLiteral("showDescription só vai na criação.");
        return QString();
    };
    if (partes.size() == 1 && r.method == "POST") {
        const QString problema = valida(true);
        if (!problema.isEmpty())
            return erro(400, problema);
        // The counter is raised first and never lowered, so ids are not reused after a delete: the
        // first link ends in 0001 and its short address in L1.
        const QString id = QStringLiteral("a1b2c3d4-%1").arg(++m_links, 4, 10, QLatin1Char('0'));
        QJsonObject l = corpo;
        // Stored without this field, so later reads of the link do not return it.
        l.remove(QStringLiteral("showDescription"));
        l.insert(QStringLiteral("id"), id);
        l.insert(QStringLiteral("shortUrl"), QStringLiteral("https://pagamento.exemplo/L%1").arg(m_links));
        if (m_validadeLink.isValid())
            l.insert(QStringLiteral("expirationDate"), iso(m_validadeLink));
        m_linksCriados.insert(id, l);
        return jsonAnswer(QJsonDocument(l), 201);
    }
    // A deleted link stops here for its payments too, though its orders stay reachable by number
    // through `pedidos`.
    if (partes.size() < 2 || !m_linksCriados.contains(partes.at(1)))
        return vazio(404);
    const QString id = partes.at(1);
    if (partes.size() == 3 && partes.at(2) == QLatin1String("payments") && r.method == "GET") {
        QJsonArray pedidos;
        // The map is a hash, so the orders of a link come out in no fixed order.
        for (auto i = m_pagamentos.cbegin(); i != m_pagamentos.cend(); ++i) {
            if (i->linkId != id)
                continue;
            pedidos.append(QJsonObject{
                {QStringLiteral("orderNumber"), i.key()},
                {QStringLiteral("createdDate"), iso(i->criado)},
                {QStringLiteral("payment"), QJsonObject{{QStringLiteral("price"), QString::number(i->autorizado)},
                                                         {QStringLiteral("numberOfPayments"), QStringLiteral("1")},
                                                         {QStringLiteral("createdDate"), iso(i->criado)},
                                                         {QStringLiteral("status"), i->status}}}});
        }
        if (pedidos.isEmpty())
            return vazio(404);
        return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("productId"), id}, {QStringLiteral("orders"), pedidos}}));
    }
    if (partes.size() != 2)
        return vazio(404);
    if (r.method == "GET")
        return jsonAnswer(QJsonDocument(m_linksCriados.value(id)));
    if (r.method == "DELETE") {
        m_linksCriados.remove(id);
        return vazio(204);
    }
    if (r.method == "PUT") {
        const QString problema = valida(false);
        if (!problema.isEmpty())
            return erro(400, problema);
        QJsonObject l = m_linksCriados.value(id);
        // Overwrites only the top-level keys sent, so id and shortUrl survive an ordinary update.
        // A nested object such as shipping is replaced whole, not merged.
        for (auto i = corpo.begin(); i != corpo.end(); ++i)
            l.insert(i.key(), i.value());
        m_linksCriados.insert(id, l);
        return jsonAnswer(QJsonDocument(l));
    }
    return vazio(405);
}

CannedResponse CheckoutStandin::pedidos(const RecordedRequest &r, const QStringList &partes)
{
    if (partes.size() < 2 || !m_pagamentos.contains(partes.at(1)))
        return vazio(404);
    // A reference to the stored entry, so the additions below persist. The check above ensures
    // that this lookup never creates an order.
    Pagamento &p = m_pagamentos[partes.at(1)];
    if (partes.size() == 2 && r.method == "GET") {
        const QJsonObject pagamento{{QStringLiteral("status"), p.status},
                                    {QStringLiteral("createdDate"), iso(p.criado)},
                                    {QStringLiteral("finishedDate"), iso(p.criado.addSecs(60))},
                                    {QStringLiteral("brand"), QStringLiteral("Visa")},
                                    {QStringLiteral("authorizationCode"), QStringLiteral("A77120")}};
        return jsonAnswer(QJsonDocument(QJsonObject{
            {QStringLiteral("orderNumber"), partes.at(1)},
            {QStringLiteral("cart"), QJsonObject{{QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("unitPrice"), p.autorizado}}}}}},
            {QStringLiteral("payment"), pagamento}}));
    }
    if (partes.size() != 3 || r.method != "PUT")
        return vazio(404);
    // With no amount in the query, the whole remainder is used: 10000 authorised with 3000
    // captured leaves 7000.
    qint64 valor = p.autorizado - p.capturado - p.cancelado;
    if (r.hasQueryItem(QStringLiteral("amount"), Qt::CaseSensitive)) {
        bool ok = false;
        valor = r.queryValue(QStringLiteral("amount"), Qt::CaseSensitive).toLongLong(&ok);
        if (!ok || valor <= 0)
            return erro(400, QStringLiteral("amount inválido."));
    }
    // Checked before the status, so on a fully captured order an amount of 1 gets 400, while a
    // capture without an amount has 0 left, passes, and reaches the status answer below.
    if (valor > p.autorizado - p.capturado - p.cancelado)
        return erro(400, QStringLiteral("Valor acima do autorizado."));
    if (partes.at(2) == QLatin1String("capture")) {
        // Ignores case, so "Authorized" also passes. Any other status leaves the amounts alone and
        // answers 2 if something was captured before, otherwise 3.
        if (p.status.toUpper() != QLatin1String("AUTHORIZED"))
            return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("status"), p.capturado > 0 ? 2 : 3}}));
        p.capturado += valor;
        // Even a partial capture ends the authorised state: after 3000 of 10000, a second capture
        // adds nothing and answers 2.
        p.status = QStringLiteral("PAID");
        return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("status"), 2}, {QStringLiteral("amount"), valor}}));
    }
    if (partes.at(2) == QLatin1String("void")) {
        // Takes no account of the status, so after that partial capture a void without an amount
        // cancels the remaining 7000.
        p.cancelado += valor;
        p.status = QStringLiteral("VOIDED");
        return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("status"), 5}, {QStringLiteral("amount"), valor}}));
    }
    return vazio(404);
}

} // namespace korva::standins
