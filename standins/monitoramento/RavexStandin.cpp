/*
 * Plays a trip-monitoring service under "/ravex" from memory: login, master data, trips with their
 * deliveries, invoices and items, and planned routes. atende checks token and body, then hands the
 * split path to viagem, roteirizacao or cadastros. Many records must name an earlier one, so a
 * client has to create them in order, for example trip, delivery, invoice, item. The key tables
 * and confere hold most posted bodies to exact keys, order and types. The test's methods seed and
 * read the same state under the server's lock, and recusa makes chosen steps fail.
 */
#include "standins/monitoramento/RavexStandin.h"

#include "platform/db/Connection.h"
#include "standins/kit/Bodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace korva::standins {

namespace ravex {

const QString kBaseRavex = QStringLiteral("/ravex");

// "data" is present in both outcomes, null on refusals, while "message" is left out when it is
// empty.
CannedResponse resposta(int status, bool sucesso, const QJsonValue &dados, const QString &mensagem = QString())
{
    QJsonObject o{{QStringLiteral("success"), sucesso}, {QStringLiteral("data"), dados}};
    if (!mensagem.isEmpty())
        o.insert(QStringLiteral("message"), mensagem);
    return jsonAnswer(QJsonDocument(o), status);
}

// The default status is 200: a refusal on business grounds (unknown record, trip already active)
// is told apart only by "success": false. Malformed or misdirected calls pass a 4xx status
// instead.
CannedResponse negada(const QString &mensagem, int status = 200)
{
    return resposta(status, false, QJsonValue::Null, mensagem);
}

// The JSON type each key of a body must have: a text, a text holding a number written with a point (or
// empty), a number, a Boolean, null, an ISO date and time with milliseconds and "Z" (or null).
enum class Tipo { Texto, Decimal, Numero, Logico, Nulo, Iso, IsoOuNulo };

// An optional key may be missing, but when present it is held to its type and its place like the
// others.
struct Chave
{
    const char *nome;
    Tipo tipo;
    bool opcional = false;
};

// The order of the entries is part of the rule, since confere demands the keys in this sequence;
// moving an entry changes which bodies are accepted. Texto says nothing of the content, so an
// empty text passes too.
const QList<Chave> kViagem = {
    {"identificador", Tipo::Texto},      {"estimativaInicio", Tipo::Iso},      {"estimativaFim", Tipo::Iso},
    {"temperaturaMinima", Tipo::Texto},  {"temperaturaMaxima", Tipo::Texto},   {"produto", Tipo::Texto},
    {"observacoes", Tipo::Texto},        {"tipo", Tipo::Texto},                {"pesoBrutoTotal", Tipo::Decimal},
    {"pesoLiquidoTotal", Tipo::Decimal}, {"valor", Tipo::Decimal},             {"numeroOrdemCarregamento", Tipo::Texto},
    {"kmEstimado", Tipo::Texto},         {"quantidadeCaixas", Tipo::Texto},    {"possuiOrdemEspecial", Tipo::Logico},
    {"divisaoEmpresarial", Tipo::Texto}, {"computarIndicador", Tipo::Logico},  {"origemId", Tipo::Texto},
    {"destinoId", Tipo::Texto},          {"tabelaFreteId", Tipo::Texto},       {"motoristaId", Tipo::Texto},
    {"embarcadorId", Tipo::Texto},       {"unidadeId", Tipo::Texto},           {"cooperativaId", Tipo::Texto},
    {"transportadoraId", Tipo::Texto},   {"veiculoId", Tipo::Texto},           {"viagemPlanejadaId", Tipo::Texto},
    {"projetoId", Tipo::Texto},
};

// Tipo::Nulo still demands the key: the date keys here must be sent, with null as their value, and
// a real date in them is refused.
const QList<Chave> kEntrega = {
    {"sequencia", Tipo::Texto},         {"quantidadeEstimadaNotasFiscais", Tipo::Texto}, {"latitude", Tipo::Texto},
    {"longitude", Tipo::Texto},         {"dataEstimadaInicioEntrega", Tipo::Nulo},       {"dataEstimadaFimEntrega", Tipo::Nulo},
    {"pesoBruto", Tipo::Decimal},       {"pesoLiquido", Tipo::Decimal},                  {"cubagem", Tipo::Numero},
    {"tipoCliente", Tipo::Texto},       {"cidade", Tipo::Texto},                         {"bairro", Tipo::Texto},
    {"pontoReferenciaId", Tipo::Texto}, {"agendamentoDataHora", Tipo::Nulo},
};

// The three optional keys are judged one by one, so a body may carry one of them without the
// others. numeroPedido has a second rule in viagem, where it must equal the id of the delivery.
const QList<Chave> kNota = {
    {"sequencia", Tipo::Texto},       {"numero", Tipo::Texto},        {"serie", Tipo::Texto},
    {"tipoOperacao", Tipo::Texto},    {"estimativaInicio", Tipo::Nulo}, {"estimativaFim", Tipo::Nulo},
    {"pesoBruto", Tipo::Decimal},     {"pesoLiquido", Tipo::Decimal}, {"cubagem", Tipo::Numero},
    {"valor", Tipo::Decimal},         {"quantidadeCaixas", Tipo::Decimal}, {"observacoes", Tipo::Nulo},
    {"numeroOrdem", Tipo::Nulo},      {"ordemEspecial", Tipo::Logico}, {"numeroCte", Tipo::Texto, true},
    {"dataEmissaoCte", Tipo::IsoOuNulo, true}, {"valorCte", Tipo::Decimal, true}, {"remetenteId", Tipo::Texto},
    {"quantidadeEstimadaItens", Tipo::Decimal}, {"gerenteId", Tipo::Numero}, {"supervisorId", Tipo::Numero},
    {"vendedorId", Tipo::Numero},     {"numeroPedido", Tipo::Texto},
};

const QList<Chave> kItem = {
    {"sequencia", Tipo::Texto},     {"referenciaItem", Tipo::Texto}, {"descricaoItem", Tipo::Texto}, {"unidade", Tipo::Texto},
    {"valorUnitario", Tipo::Decimal}, {"quantidade", Tipo::Decimal}, {"pesoBruto", Tipo::Decimal},   {"pesoLiquido", Tipo::Decimal},
    {"prioridade", Tipo::Texto},    {"validoAte", Tipo::Nulo},       {"dataFabricacao", Tipo::Nulo}, {"produtoId", Tipo::Texto},
};

// Here peso and tara may be any text, while kVeiculo wants the same two names as decimals.
const QList<Chave> kTipoVeiculo = {
    {"nome", Tipo::Texto}, {"peso", Tipo::Texto}, {"cubagem", Tipo::Texto}, {"tara", Tipo::Texto}, {"descricao", Tipo::Texto}, {"ehCavalo", Tipo::Logico},
};

// Applies to the POST that creates a vehicle; the PUT that changes one merges its keys without
// this table.
const QList<Chave> kVeiculo = {
    {"transportadoraId", Tipo::Texto}, {"tipoVeiculoId", Tipo::Texto}, {"frota", Tipo::Texto},  {"placa", Tipo::Texto},
    {"peso", Tipo::Decimal},           {"cubagem", Tipo::Texto},       {"tara", Tipo::Decimal}, {"eixos", Tipo::Texto},
    {"spot", Tipo::Logico},            {"estrangeiro", Tipo::Logico},
};

// Key names are compared with case, so "cnPjCpf" has to be sent in exactly this spelling.
const QList<Chave> kPontoReferencia = {
    {"codigo", Tipo::Texto},   {"tipoPessoa", Tipo::Texto}, {"cnPjCpf", Tipo::Texto},     {"numeroIdentificacao", Tipo::Texto},
    {"nome", Tipo::Texto},     {"telefone", Tipo::Texto},   {"email", Tipo::Texto},       {"contato", Tipo::Texto},
    {"endereco", Tipo::Texto}, {"complemento", Tipo::Texto}, {"bairro", Tipo::Texto},     {"cep", Tipo::Texto},
    {"latitude", Tipo::Texto}, {"longitude", Tipo::Texto},  {"grupoReferenciaId", Tipo::Texto}, {"cidadeId", Tipo::Texto},
};

const QList<Chave> kProduto = {
    {"codigo", Tipo::Texto}, {"descricao", Tipo::Texto}, {"unidade", Tipo::Texto}, {"pesoLiquido", Tipo::Decimal}, {"pesoBruto", Tipo::Decimal},
};

// Of the two dates only estimativaEntrega may be null; dataPedido must be a full date and time.
const QList<Chave> kPedido = {
    {"numero", Tipo::Texto},      {"estimativaEntrega", Tipo::IsoOuNulo}, {"dataPedido", Tipo::Iso},   {"pesoBruto", Tipo::Decimal},
    {"pesoLiquido", Tipo::Decimal}, {"valorPedido", Tipo::Decimal}, {"observacoes", Tipo::Texto}, {"unidadeId", Tipo::Texto},
    {"pontoReferenciaId", Tipo::Texto},
};

const QList<Chave> kItemPedido = {
    {"quantidade", Tipo::Decimal}, {"valorUnitario", Tipo::Decimal}, {"produtoId", Tipo::Texto},
};

bool tipoCerto(const QJsonValue &v, Tipo t)
{
    // Accepts "12", "-3" and "12.50"; refuses "12,50", ".5" and "12.", because digits must stand
    // on both sides of the point.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    // Checks the shape alone: exactly three digits of milliseconds and a final "Z" are required,
    // but a month 13 would match.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z$"));
    switch (t) {
    case Tipo::Texto: return v.isString();
    // The empty text passes as a decimal, so a client can send a number it does not have as "".
    case Tipo::Decimal: return v.isString() && (v.toString().isEmpty() || decimal.match(v.toString()).hasMatch());
    case Tipo::Numero: return v.isDouble();
    case Tipo::Logico: return v.isBool();
    case Tipo::Nulo: return v.isNull();
    case Tipo::Iso: return v.isString() && iso.match(v.toString()).hasMatch();
    case Tipo::IsoOuNulo: return v.isNull() || (v.isString() && iso.match(v.toString()).hasMatch());
    }
    return false;
}

// Empty when the body has exactly these keys, in this order, each of its type; otherwise what is wrong.
QString confere(const QByteArray &bruto, const QJsonObject &o, const QList<Chave> &chaves)
{
    // Position in the raw body of the last key accepted; -1 lets the first key stand anywhere. The
    // raw bytes are needed because QJsonObject sorts its keys and no longer knows the order in
    // which they were sent.
    qsizetype ultimo = -1;
    qsizetype presentes = 0;
    for (const Chave &c : chaves) {
        const QString nome = QString::fromLatin1(c.nome);
        if (!o.contains(nome)) {
            if (c.opcional)
                continue;
            return QStringLiteral("missing key ") + nome;
        }
        ++presentes;
        if (!tipoCerto(o.value(nome), c.tipo))
            return QStringLiteral("wrong value for ") + nome;
        // The colon must follow the key's quote directly, so the body has to be compact JSON: with
        // a space before the colon indexOf gives -1, which is never above `ultimo`, and the key is
        // reported as out of order. For kProduto, a body beginning {"descricao":"x","codigo": has
        // codigo at 17 and descricao at 1, so descricao is refused.
        const qsizetype pos = bruto.indexOf(QByteArray("\"").append(c.nome).append("\":"));
        if (pos <= ultimo)
            return QStringLiteral("key out of order: ") + nome;
        ultimo = pos;
    }
    // Keys outside the table show up only as a difference in count, so the message cannot name
    // them. A missing or wrong key is reported before this point.
    if (presentes != o.size())
        return QStringLiteral("unexpected keys");
    return QString();
}

// The clients write the plant's local clock marked as UTC: read back as that clock.
QDateTime lerIso(const QString &t)
{
    if (!t.endsWith(QLatin1Char('Z')))
        return {};
    // The "Z" is cut off first so that the text is read as a bare clock time, and the next line
    // marks that same reading as UTC: 08:00 stays 08:00 whatever the zone of the machine. Bad
    // input gives an invalid QDateTime, which the caller must test.
    const QDateTime d = QDateTime::fromString(t.chopped(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return d.isValid() ? QDateTime(d.date(), d.time(), QTimeZone::utc()) : QDateTime();
}

} // namespace ravex

using namespace ravex;

RavexStandin::RavexStandin()
{
    m_http.setFallback([this](const RecordedRequest &r) { return atende(r); });
}

// Stops the server while the state its handler uses still exists; members are destroyed only after
// this body.
RavexStandin::~RavexStandin()
{
    m_http.stop();
}

QString RavexStandin::endereco() const
{
    return m_http.baseUrl() + kBaseRavex;
}

void RavexStandin::registra(db::Connection &c, int idApi) const
{
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA) VALUES (:I, 'Ravex', :U, 1, :USU, :SEN)"),
              db::Params{}
                  .set(QStringLiteral("I"), idApi)
                  .set(QStringLiteral("U"), endereco())
                  .set(QStringLiteral("USU"), QString::fromLatin1(Usuario))
                  .set(QStringLiteral("SEN"), QString::fromUtf8(Senha)));
    const QString v = QStringLiteral("/api/viagens-faturadas");
    // The paths are templates: those ending in "/" or "?" expect the value or the query to be
    // appended, and the parts beginning with ":" stand for values to fill in. Each must lead, once
    // filled, to a path that atende routes.
    const QList<std::pair<QString, QString>> recursos = {
        {QStringLiteral("Authenticate"), QStringLiteral("/token")},
        {QStringLiteral("localizarViagemFaturadaIdentificador"), v + QStringLiteral("/identificador/")},
        {QStringLiteral("enviarViagemFaturada"), v},
        {QStringLiteral("localizarEntrega"), v + QStringLiteral("/:id_viagem_monitoramento/entregas/referencia/:id_integracao_ravex_pedido")},
        {QStringLiteral("enviarEntregas"), v + QStringLiteral("/:id_viagem_monitoramento/entregas")},
        {QStringLiteral("enviarNotasFiscais"), v + QStringLiteral("/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais")},
        {QStringLiteral("enviarItensNotasFiscais"),
         v + QStringLiteral("/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais/:id_integracao_monitoramento_nota/itens")},
        {QStringLiteral("cancelarViagemFaturada"), v + QStringLiteral("/:id_viagem_monitoramento/cancelar")},
        {QStringLiteral("enviarTipoVeiculo"), QStringLiteral("/api/tipos-veiculo")},
        {QStringLiteral("localizarTransportadora"), QStringLiteral("/api/transportadoras/")},
        {QStringLiteral("enviarVeiculo"), QStringLiteral("/api/veiculos")},
        {QStringLiteral("alterarVeiculo"), QStringLiteral("/api/veiculos/")},
        {QStringLiteral("enviarGrupoReferencia"), QStringLiteral("/api/grupos-referencia")},
        {QStringLiteral("obterEstado"), QStringLiteral("/api/estados/:sigla/:pais")},
        {QStringLiteral("obterCidade"), QStringLiteral("/api/cidades/:estadoId/:nome")},
        {QStringLiteral("enviarPontoReferencia"), QStringLiteral("/api/pontos-referencia")},
        {QStringLiteral("enviarProdutos"), QStringLiteral("/api/produtos")},
        {QStringLiteral("enviarPedido"), QStringLiteral("/api/pedidos")},
        {QStringLiteral("enviarItensPedido"), QStringLiteral("/api/pedidos/:id_pedido/itens")},
        {QStringLiteral("obterRotas"), QStringLiteral("/api/roteirizacao/rotas?")},
        {QStringLiteral("obterItensRota"), QStringLiteral("/api/roteirizacao/rotas/:id_rota/pedidos")},
        {QStringLiteral("cancelarRota"), QStringLiteral("/api/roteirizacao/:roteiro_integracao_ravex/cancelar")},
        {QStringLiteral("cancelarPedido"), QStringLiteral("/api/roteirizacao/:roteiro_integracao_ravex/pedidos/cancelar")},
    };
    int i = 0;
    // With idApi 3 the ids run from 301 to 323. They follow the position in the list, so an entry
    // inserted in the middle shifts those after it.
    for (const auto &[nome, caminho] : recursos)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                                 "VALUES (:R, :I, :N, :S)"),
                  db::Params{}.set(QStringLiteral("R"), idApi * 100 + ++i).set(QStringLiteral("I"), idApi).set(QStringLiteral("N"), nome).set(QStringLiteral("S"), caminho));
}

// Gives a copy taken under the lock, so the test can go through it while further requests change
// the original. Cancelled trips are still in it, with their state and reason.
QHash<QString, RavexStandin::Viagem> RavexStandin::viagens() const
{
    const auto guard = m_http.lock();
    return m_viagens;
}
// The ids in order of creation, which the hash given by entregas() does not keep.
QStringList RavexStandin::idsEntregas() const
{
    const auto guard = m_http.lock();
    return m_idsEntregas;
}
QHash<QString, RavexStandin::Entrega> RavexStandin::entregas() const
{
    const auto guard = m_http.lock();
    return m_entregas;
}
QStringList RavexStandin::idsNotas() const
{
    const auto guard = m_http.lock();
    return m_idsNotas;
}
QHash<QString, RavexStandin::Nota> RavexStandin::notas() const
{
    const auto guard = m_http.lock();
    return m_notas;
}
QStringList RavexStandin::idsItens() const
{
    const auto guard = m_http.lock();
    return m_idsItens;
}
QHash<QString, RavexStandin::Item> RavexStandin::itens() const
{
    const auto guard = m_http.lock();
    return m_itens;
}

// Routes are appended without a look for duplicates: a repeated id is listed twice, but its orders
// are those of the first. Only the clock reading of `quando` counts, not its zone, and a negative
// loading order is answered as null.
void RavexStandin::planejaRota(const QString &id, const QDateTime &quando, const QString &placa, double metros, const QList<std::pair<qint64, int>> &pedidos)
{
    const auto guard = m_http.lock();
    m_rotas.append({id, Rota{quando, placa, metros, pedidos}});
}

QStringList RavexStandin::rotasCanceladas() const
{
    const auto guard = m_http.lock();
    return m_rotasCanceladas;
}

QStringList RavexStandin::pedidosCancelados() const
{
    const auto guard = m_http.lock();
    return m_pedidosCancelados;
}

// `etapa` must be one of the names the handlers pass to recusada, such as "viagem", "entrega" or
// "nota"; another name has no effect. A new call replaces the count left from the last one. With
// status 503 and `vezes` 2, the next two calls of the step fail and the third is handled normally.
void RavexStandin::recusa(const QString &etapa, int status, int vezes)
{
    const auto guard = m_http.lock();
    m_recusas.insert(etapa, {status, vezes});
}

void RavexStandin::conheceTransportadora(const QString &documento, const QString &id)
{
    const auto guard = m_http.lock();
    m_transportadoras.insert(documento, id);
}

QHash<QString, QJsonObject> RavexStandin::tiposVeiculo() const
{
    const auto guard = m_http.lock();
    return m_tipos;
}

QHash<QString, QJsonObject> RavexStandin::veiculos() const
{
    const auto guard = m_http.lock();
    return m_veiculos;
}

void RavexStandin::conheceCidade(const QString &sigla, const QString &idEstado, const QString &nome, const QString &idCidade)
{
    const auto guard = m_http.lock();
    m_estados.insert(sigla, idEstado);
    // The city is filed under the state's id, not its abbreviation: "SP" with id "35" and the city
    // "Campinas" gives the key "35/Campinas". Equal city names in two states therefore stay apart.
    m_cidades.insert(idEstado + QLatin1Char('/') + nome, idCidade);
}

// The types are the names that cadastros files under: "grupos", "pontos", "produtos", "pedidos"
// and "itens". Another name gives an empty list; the entries are in order of creation.
QList<std::pair<QString, QJsonObject>> RavexStandin::registrados(const QString &tipo) const
{
    const auto guard = m_http.lock();
    return m_registros.value(tipo);
}

int RavexStandin::logins() const
{
    const auto guard = m_http.lock();
    return m_logins;
}

// Uses up one of the planned refusals of the step. `r` is written only when the result is true, so
// the caller must return it just then. The handlers ask before they check the body, which means a
// malformed request also uses up a refusal.
bool RavexStandin::recusada(const QString &etapa, CannedResponse &r)
{
    auto it = m_recusas.find(etapa);
    if (it == m_recusas.end() || it->second <= 0)
        return false;
    --it->second;
    r = negada(QStringLiteral("recusado pelo serviço: ") + etapa, it->first);
    return true;
}

CannedResponse RavexStandin::atende(const RecordedRequest &r)
{
    const QString caminho = r.urlPath();
    if (!caminho.startsWith(kBaseRavex))
        return negada(QStringLiteral("not found"), 404);
    const QString rota = caminho.mid(kBaseRavex.size());

    // The login comes before the token check, as the call that cannot have a token yet. It takes a
    // form instead of JSON, and its errors are {"error": ...} without the "success" and "data" of
    // the other answers.
    if (rota == QLatin1String("/token")) {
        if (r.method != "POST" || !r.header("content-type").startsWith("application/x-www-form-urlencoded"))
            return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_request")}}), 400);
        const FormFields f = parseForm(r.body);
        if (f.value(QStringLiteral("grant_type"), Qt::CaseSensitive) != QLatin1String("password") ||
            f.value(QStringLiteral("username"), Qt::CaseSensitive) != QLatin1String(Usuario) ||
            f.value(QStringLiteral("password"), Qt::CaseSensitive) != QString::fromUtf8(Senha))
            return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}), 400);
        // Each login adds a token, "RX-1", "RX-2" and so on. Earlier ones stay valid and
        // expires_in is only reported, so a client is not forced to log in again.
        ++m_logins;
        const QString token = QStringLiteral("RX-%1").arg(m_logins);
        m_tokens << token;
        return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("access_token"), token},
                                                    {QStringLiteral("token_type"), QStringLiteral("bearer")},
                                                    {QStringLiteral("expires_in"), 7200}}));
    }
    const QByteArray autorizacao = r.header("authorization");
    // The 7 is the length of "Bearer ". The token is checked before content type and body, so an
    // unauthorized call gets 401 however malformed it is.
    if (!autorizacao.startsWith("Bearer ") || !m_tokens.contains(QString::fromUtf8(autorizacao.mid(7))))
        return negada(QStringLiteral("unauthorized"), 401);
    if (!r.header("content-type").startsWith("application/json"))
        return negada(QStringLiteral("content type must be application/json"), 415);
    QString erro;
    const QJsonDocument corpo = parseJson(r.body, &erro);
    // The rule holds for a GET too: it must send an object, and the next test wants that object
    // empty.
    if (!erro.isEmpty() || !corpo.isObject())
        return negada(QStringLiteral("body is not a JSON object"), 400);
    const QJsonObject o = corpo.object();
    if (r.method == "GET" && !o.isEmpty())
        return negada(QStringLiteral("a GET carries {}"), 400);

    static const QString viagens = QStringLiteral("/api/viagens-faturadas");
    static const QString rotas = QStringLiteral("/api/roteirizacao");
    // The slash in the prefix keeps a longer resource name from matching. For the bare path, mid()
    // starts past the end and gives an empty string, which splits into one empty part; viagem
    // takes that as "new trip". "/api/viagens-faturadas/12/entregas" becomes "12", "entregas".
    if (rota == viagens || rota.startsWith(viagens + QLatin1Char('/')))
        return viagem(r, rota.mid(viagens.size() + 1).split(QLatin1Char('/'), Qt::KeepEmptyParts), o);
    // Must stay ahead of the general "/api/" test below, which would also match these paths and
    // send them to cadastros.
    if (rota.startsWith(rotas + QLatin1Char('/')))
        return roteirizacao(r, rota.mid(rotas.size() + 1).split(QLatin1Char('/')));
    if (rota.startsWith(QLatin1String("/api/")))
        return cadastros(r, rota.mid(5).split(QLatin1Char('/')), o);
    return negada(QStringLiteral("not found"), 404);
}

CannedResponse RavexStandin::cadastros(const RecordedRequest &r, const QStringList &p, const QJsonObject &o)
{
    CannedResponse refusal;
    // The counter is shared with viagem, so an id is unique across all kinds of record, and a
    // vehicle's id sent where a product's belongs is not found. Refused calls use up no number,
    // since the id is drawn after the checks.
    const auto novoId = [this] { return QString::number(++m_proximoId); };
    // The whole list of parts is compared, so a trailing slash adds an empty part and the path
    // ends in the 404 at the bottom.
    if (r.method == "POST" && p == QStringList{QStringLiteral("tipos-veiculo")}) {
        if (recusada(QStringLiteral("tipoVeiculo"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kTipoVeiculo); !e.isEmpty())
            return negada(e, 400);
        const QString id = novoId();
        m_tipos.insert(id, o);
        return resposta(200, true, id);
    }
    if (r.method == "GET" && p.size() == 2 && p.at(0) == QLatin1String("transportadoras")) {
        // Carriers are not created over HTTP; they exist only through conheceTransportadora, keyed
        // by the document exactly as it stands in the path.
        if (!m_transportadoras.contains(p.at(1)))
            return negada(QStringLiteral("transportadora não encontrada"));
        return resposta(200, true, QJsonObject{{QStringLiteral("id"), m_transportadoras.value(p.at(1))}, {QStringLiteral("documento"), p.at(1)}});
    }
    if (r.method == "POST" && p == QStringList{QStringLiteral("veiculos")}) {
        if (recusada(QStringLiteral("veiculo"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kVeiculo); !e.isEmpty())
            return negada(e, 400);
        // The vehicle type must have been posted first. The carrier's id is not looked up; for it
        // confere's demand for a text is enough.
        if (!m_tipos.contains(o.value(QLatin1String("tipoVeiculoId")).toString()))
            return negada(QStringLiteral("tipo de veículo desconhecido"));
        const QString id = novoId();
        m_veiculos.insert(id, o);
        return resposta(200, true, id);
    }
    const auto registrado = [this](const QString &tipo, const QString &id) {
        // operator[] leaves an empty list behind for a type not yet used, which registrados
        // reports just like a missing one.
        for (const auto &[chave, corpo] : std::as_const(m_registros[tipo]))
            if (chave == id)
                return true;
        return false;
    };
    // Files the body under the type and answers with the new id. Inside this method the name hides
    // the member registra, which writes to the database.
    const auto registra = [&](const QString &tipo) {
        const QString id = novoId();
        m_registros[tipo].append({id, o});
        return resposta(200, true, id);
    };
    if (r.method == "POST" && p == QStringList{QStringLiteral("grupos-referencia")}) {
        if (recusada(QStringLiteral("grupo"), refusal))
            return refusal;
        // This body has no key table: it must hold "nome" alone. A value that is not a text reads
        // as an empty string and is refused by the same test.
        if (o.keys() != QStringList{QStringLiteral("nome")} || o.value(QLatin1String("nome")).toString().isEmpty())
            return negada(QStringLiteral("nome esperado"), 400);
        return registra(QStringLiteral("grupos"));
    }
    if (r.method == "GET" && p.size() == 3 && p.at(0) == QLatin1String("estados")) {
        // The path is estados/<abbreviation>/<country>, and "Brasil" is the one country known.
        if (p.at(2) != QLatin1String("Brasil") || !m_estados.contains(p.at(1)))
            return negada(QStringLiteral("estado não encontrado"));
        return resposta(200, true, QJsonObject{{QStringLiteral("id"), m_estados.value(p.at(1))}, {QStringLiteral("sigla"), p.at(1)}});
    }
    if (r.method == "GET" && p.size() == 3 && p.at(0) == QLatin1String("cidades")) {
        // Must be built exactly as conheceCidade builds it. The first part is the state's id, so a
        // client has to ask for the state before the city.
        const QString chave = p.at(1) + QLatin1Char('/') + p.at(2);
        if (!m_cidades.contains(chave))
            return negada(QStringLiteral("cidade não encontrada"));
        return resposta(200, true, QJsonObject{{QStringLiteral("id"), m_cidades.value(chave)}, {QStringLiteral("nome"), p.at(2)}});
    }
    if (r.method == "POST" && p == QStringList{QStringLiteral("pontos-referencia")}) {
        if (recusada(QStringLiteral("ponto"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kPontoReferencia); !e.isEmpty())
            return negada(e, 400);
        // Searches the ids, not the keys: the point must name a city id that conheceCidade was
        // given.
        if (!m_cidades.values().contains(o.value(QLatin1String("cidadeId")).toString()))
            return negada(QStringLiteral("cidade desconhecida"));
        return registra(QStringLiteral("pontos"));
    }
    if (r.method == "POST" && p == QStringList{QStringLiteral("produtos")}) {
        if (recusada(QStringLiteral("produto"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kProduto); !e.isEmpty())
            return negada(e, 400);
        return registra(QStringLiteral("produtos"));
    }
    if (r.method == "POST" && p == QStringList{QStringLiteral("pedidos")}) {
        if (recusada(QStringLiteral("pedido"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kPedido); !e.isEmpty())
            return negada(e, 400);
        // An order needs a reference point posted earlier, and that point needed a known city, so
        // the client has to create them in this sequence.
        if (!registrado(QStringLiteral("pontos"), o.value(QLatin1String("pontoReferenciaId")).toString()))
            return negada(QStringLiteral("ponto de referência desconhecido"));
        return registra(QStringLiteral("pedidos"));
    }
    if (r.method == "POST" && p.size() == 3 && p.at(0) == QLatin1String("pedidos") && p.at(2) == QLatin1String("itens")) {
        if (recusada(QStringLiteral("itemPedido"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kItemPedido); !e.isEmpty())
            return negada(e, 400);
        // The order comes from the path and the product from the body; both must exist. Only the
        // body is kept, so registrados("itens") does not tell which order an item went to.
        if (!registrado(QStringLiteral("pedidos"), p.at(1)) || !registrado(QStringLiteral("produtos"), o.value(QLatin1String("produtoId")).toString()))
            return negada(QStringLiteral("pedido ou produto desconhecido"));
        return registra(QStringLiteral("itens"));
    }
    if (r.method == "PUT" && p.size() == 2 && p.at(0) == QLatin1String("veiculos")) {
        if (!m_veiculos.contains(p.at(1)))
            return negada(QStringLiteral("veículo não encontrado"));
        // Merges key by key: a body with only "placa" changes the plate and leaves the rest.
        // Neither the names nor the types of the keys are checked, and the answer repeats the
        // vehicle's own id.
        for (auto it = o.begin(); it != o.end(); ++it)
            m_veiculos[p.at(1)].insert(it.key(), it.value());
        return resposta(200, true, p.at(1));
    }
    return negada(QStringLiteral("not found"), 404);
}

CannedResponse RavexStandin::viagem(const RecordedRequest &r, const QStringList &p, const QJsonObject &o)
{
    CannedResponse refusal;
    // A cancelled trip stays in m_viagens but counts as absent here, which closes it to new
    // deliveries, invoices and items.
    const auto ativa = [this](const QString &id) { return m_viagens.contains(id) && m_viagens.value(id).estado == QLatin1String("ATIVA"); };
    const auto novoId = [this] { return QString::number(++m_proximoId); };
    // GET identificador/<romaneio>
    if (r.method == "GET" && p.size() == 2 && p.at(0) == QLatin1String("identificador")) {
        // The hash has no useful order, but that does not matter: creation refuses a second active
        // trip with the same identifier, so one at most can match.
        for (auto it = m_viagens.cbegin(); it != m_viagens.cend(); ++it)
            if (it->identificador == p.at(1) && it->estado == QLatin1String("ATIVA"))
                return resposta(200, true, QJsonObject{{QStringLiteral("id"), it.key()}, {QStringLiteral("identificador"), it->identificador}});
        return negada(QStringLiteral("viagem não encontrada"));
    }
    // POST "" : a new trip
    if (r.method == "POST" && p == QStringList{QString()}) {
        if (recusada(QStringLiteral("viagem"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kViagem); !e.isEmpty())
            return negada(e, 400);
        const QString identificador = o.value(QLatin1String("identificador")).toString();
        // Only active trips block the identifier. After a cancellation the same identifier may be
        // posted again and becomes a new trip with a new id.
        for (const Viagem &v : std::as_const(m_viagens))
            if (v.identificador == identificador && v.estado == QLatin1String("ATIVA"))
                return negada(QStringLiteral("já existe viagem ativa com o identificador ") + identificador);
        const QString id = novoId();
        m_viagens.insert(id, Viagem{identificador, QStringLiteral("ATIVA"), 0, o});
        return resposta(200, true, id);
    }
    const QString idViagem = p.value(0);
    if (r.method == "PUT" && p.size() == 2 && p.at(1) == QLatin1String("cancelar")) {
        if (recusada(QStringLiteral("cancelar"), refusal))
            return refusal;
        // The reason must be the only key and a JSON number; the text "3" is refused.
        if (o.keys() != QStringList{QStringLiteral("motivoId")} || !o.value(QLatin1String("motivoId")).isDouble())
            return negada(QStringLiteral("motivoId esperado"), 400);
        // Cancelling twice is refused, because the first time has already taken the trip out of
        // the active state.
        if (!ativa(idViagem))
            return negada(QStringLiteral("viagem ") + idViagem + QStringLiteral(" não encontrada ou já cancelada"));
        m_viagens[idViagem].estado = QStringLiteral("CANCELADA");
        m_viagens[idViagem].motivo = o.value(QLatin1String("motivoId")).toInt();
        return resposta(200, true, idViagem);
    }
    if (p.value(1) != QLatin1String("entregas"))
        return negada(QStringLiteral("not found"), 404);
    // Guards everything below: deliveries, invoices and items are reached only through an active
    // trip.
    if (!ativa(idViagem))
        return negada(QStringLiteral("viagem ") + idViagem + QStringLiteral(" não encontrada"));
    // GET <viagem>/entregas/referencia/<ponto>
    if (r.method == "GET" && p.size() == 4 && p.at(2) == QLatin1String("referencia")) {
        // Goes through the list of ids rather than the hash, so that of several deliveries to the
        // same point the oldest is answered each time. Deliveries are not checked for repeated
        // points when they are created.
        for (const QString &id : std::as_const(m_idsEntregas)) {
            const Entrega &e = m_entregas[id];
            if (e.viagem == idViagem && e.corpo.value(QLatin1String("pontoReferenciaId")).toString() == p.at(3))
                return resposta(200, true, QJsonObject{{QStringLiteral("id"), id}});
        }
        return negada(QStringLiteral("entrega não encontrada"));
    }
    if (r.method != "POST")
        return negada(QStringLiteral("method not allowed"), 405);
    // Two parts, <trip>/entregas, create a delivery; longer paths go on to the delivery named in
    // the third part.
    if (p.size() == 2) {
        if (recusada(QStringLiteral("entrega"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kEntrega); !e.isEmpty())
            return negada(e, 400);
        const QString id = novoId();
        // The id goes into both the list and the hash; the lookup by reference point reads the
        // hash with operator[] and relies on finding an entry for each listed id.
        m_idsEntregas << id;
        m_entregas.insert(id, Entrega{idViagem, o});
        return resposta(200, true, id);
    }
    const QString idEntrega = p.value(2);
    // The delivery must exist and hang on the trip of this path; the id of another trip's delivery
    // is refused as well.
    if (!m_entregas.contains(idEntrega) || m_entregas.value(idEntrega).viagem != idViagem)
        return negada(QStringLiteral("entrega ") + idEntrega + QStringLiteral(" não pertence à viagem ") + idViagem);
    if (p.size() == 4 && p.at(3) == QLatin1String("notas-fiscais")) {
        if (recusada(QStringLiteral("nota"), refusal))
            return refusal;
        if (const QString e = confere(r.body, o, kNota); !e.isEmpty())
            return negada(e, 400);
        // Although its name speaks of an order, the key has to carry the id this service gave the
        // delivery, compared as text.
        if (o.value(QLatin1String("numeroPedido")).toString() != idEntrega)
            return negada(QStringLiteral("numeroPedido difere da entrega"), 400);
        const QString id = novoId();
        m_idsNotas << id;
        m_notas.insert(id, Nota{idViagem, idEntrega, o});
        return resposta(200, true, id);
    }
    // <trip>/entregas/<delivery>/notas-fiscais/<invoice>/itens makes six parts, with the invoice's
    // id at index 4.
    if (p.size() == 6 && p.at(3) == QLatin1String("notas-fiscais") && p.at(5) == QLatin1String("itens")) {
        const QString idNota = p.at(4);
        if (recusada(QStringLiteral("item"), refusal))
            return refusal;
        // Here the owner is checked before the body, so an item for a foreign invoice is refused
        // with status 200 even when its body is malformed too. With the tests above, the whole
        // chain of trip, delivery and invoice is verified.
        if (!m_notas.contains(idNota) || m_notas.value(idNota).entrega != idEntrega)
            return negada(QStringLiteral("nota ") + idNota + QStringLiteral(" não pertence à entrega ") + idEntrega);
        if (const QString e = confere(r.body, o, kItem); !e.isEmpty())
            return negada(e, 400);
        const QString id = novoId();
        m_idsItens << id;
        m_itens.insert(id, Item{idNota, o});
        return resposta(200, true, id);
    }
    return negada(QStringLiteral("not found"), 404);
}

CannedResponse RavexStandin::roteirizacao(const RecordedRequest &r, const QStringList &p)
{
    CannedResponse refusal;
    if (r.method == "GET" && p == QStringList{QStringLiteral("rotas")}) {
        if (recusada(QStringLiteral("rotas"), refusal))
            return refusal;
        const QDateTime inicio = lerIso(r.queryValue(QStringLiteral("pDataInicial"), Qt::CaseSensitive));
        const QDateTime fim = lerIso(r.queryValue(QStringLiteral("pDataFinal"), Qt::CaseSensitive));
        // An empty or reversed period is an error, not an empty result; a missing or unreadable
        // parameter arrives here as an invalid date.
        if (!inicio.isValid() || !fim.isValid() || fim <= inicio)
            return negada(QStringLiteral("período inválido"), 400);
        QJsonArray dados;
        for (const auto &[id, rota] : std::as_const(m_rotas)) {
            // Marks the planned clock reading as UTC, just as lerIso does with the limits, so that
            // the comparison is between plain clock times.
            const QDateTime quando(rota.quando.date(), rota.quando.time(), QTimeZone::utc());
            // The start belongs to the period and the end does not: from 06:00 to 12:00, a route
            // at 06:00 is listed and one at 12:00 is not. Adjacent periods thus never list a route
            // twice.
            if (quando < inicio || quando >= fim)
                continue;
            dados.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("veiculo"), QJsonObject{{QStringLiteral("Placa"), rota.placa}}},
                                     {QStringLiteral("distanciaAjustadaemMetros"), rota.metros},
                                     {QStringLiteral("quantidadePedidos"), rota.pedidos.size()}});
        }
        return resposta(200, true, dados);
    }
    if (r.method == "GET" && p.size() == 3 && p.at(0) == QLatin1String("rotas") && p.at(2) == QLatin1String("pedidos")) {
        if (recusada(QStringLiteral("pedidosRota"), refusal))
            return refusal;
        for (const auto &[id, rota] : std::as_const(m_rotas)) {
            // The first route with the id answers; one without orders gives an empty list and
            // still succeeds.
            if (id != p.at(1))
                continue;
            QJsonArray dados;
            int n = 0;
            // Entries are numbered from 1 within the route: route "R9" gives "R9-1", "R9-2". The
            // order number goes out as a JSON number, exact up to 2^53. A loading order below 0
            // becomes null, while 0 is sent as 0.
            for (const auto &[pedido, ordem] : rota.pedidos)
                dados.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("%1-%2").arg(id).arg(++n)},
                                         {QStringLiteral("pedido"), QJsonObject{{QStringLiteral("numero"), double(pedido)},
                                                                                {QStringLiteral("ordemCarregamento"), ordem < 0 ? QJsonValue() : QJsonValue(ordem)}}}});
            return resposta(200, true, dados);
        }
        return negada(QStringLiteral("rota ") + p.at(1) + QStringLiteral(" não encontrada"));
    }
    if (r.method == "PUT" && p.size() == 2 && p.at(1) == QLatin1String("cancelar")) {
        if (recusada(QStringLiteral("cancelarRota"), refusal))
            return refusal;
        // The id is not looked up among the planned routes, so an unknown one is accepted, and a
        // repeated cancellation is recorded again. The route itself stays in m_rotas and goes on
        // being listed.
        m_rotasCanceladas << p.at(0);
        return resposta(200, true, QString(QStringLiteral("Roteirização ") + p.at(0) + QStringLiteral(" cancelada")));
    }
    if (r.method == "PUT" && p.size() == 3 && p.at(1) == QLatin1String("pedidos") && p.at(2) == QLatin1String("cancelar")) {
        if (recusada(QStringLiteral("cancelarPedidos"), refusal))
            return refusal;
        // Fixes the order of the two calls: the route must be cancelled first, then its orders.
        if (!m_rotasCanceladas.contains(p.at(0)))
            return negada(QStringLiteral("roteirização ") + p.at(0) + QStringLiteral(" não cancelada"));
        m_pedidosCancelados << p.at(0);
        return resposta(200, true, QString(QStringLiteral("Pedidos da roteirização ") + p.at(0) + QStringLiteral(" cancelados")));
    }
    return negada(QStringLiteral("not found"), 404);
}

} // namespace korva::standins
