/*
 * Answers, on the kit's HTTP server, the JSON calls of a trip service: vehicles, drivers, helpers
 * and carriers are looked up and registered, and trips are created and change state. Requests
 * enter through atende(), which checks credentials and format, then splits the path and hands over
 * to cadastro(), viagem() or status(). A trip that names a vehicle, driver or carrier missing from
 * m_cadastros is refused, so these must be registered first, over HTTP or through adiciona().
 * registra() writes the database rows that point a client here, and the remaining methods seed or
 * read the same state under the server's lock.
 */
#include "standins/monitoramento/TrafegusStandin.h"

#include "platform/db/Connection.h"
#include "standins/kit/Bodies.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace korva::standins {

namespace trafegus {

// Must stay equal to the "/trafegus" of endereco() plus the "/api/" that opens the paths in
// registra(). The closing slash matters: atende() cuts the prefix off by its length and expects
// the kind right after it.
const QString kBaseTrafegus = QStringLiteral("/trafegus/api/");

CannedResponse respostaTrafegus(int status, const QJsonObject &o)
{
    return jsonAnswer(QJsonDocument(o), status);
}

// One entry of an "error" array. viagem() gathers several of them in one answer, while recusa()
// sends a single one.
QJsonObject erro(const QString &campo, const QString &mensagem)
{
    return QJsonObject{{QStringLiteral("campo"), campo}, {QStringLiteral("mensagem"), mensagem}};
}

// A refusal for one reason: {"error": [{"campo": ..., "mensagem": ...}]}, an array even though it
// holds one entry, so a client reads it like the longer lists of viagem().
CannedResponse recusa(int status, const QString &campo, const QString &mensagem)
{
    return respostaTrafegus(status, QJsonObject{{QStringLiteral("error"), QJsonArray{erro(campo, mensagem)}}});
}

bool soDigitos(const QString &t, int tamanho)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return t.size() == tamanho && digitos.match(t).hasMatch();
}

// The field of the registration each kind of master data carries its key in.
QString campoChave(const QString &tipo)
{
    if (tipo == QLatin1String("veiculo"))
        return QStringLiteral("placa");
    if (tipo == QLatin1String("motorista"))
        return QStringLiteral("cpf_motorista");
    if (tipo == QLatin1String("ajudante"))
        return QStringLiteral("cpf_ajudante");
    // Whatever is not one of the three kinds above counts as a carrier; atende() lets only the
    // four known kinds get this far.
    return QStringLiteral("documento_transportador");
}

// The key under which cadastro() returns the code it has just assigned. It differs by kind,
// whereas the lookup in atende() returns that code as "codigo" for all four.
QString campoCodigo(const QString &tipo)
{
    if (tipo == QLatin1String("veiculo"))
        return QStringLiteral("codigo_veiculo");
    if (tipo == QLatin1String("motorista"))
        return QStringLiteral("codigo_motorista");
    if (tipo == QLatin1String("ajudante"))
        return QStringLiteral("codigo_embarcador");
    return QStringLiteral("codigo_transportador");
}

} // namespace trafegus

using namespace trafegus;

TrafegusStandin::TrafegusStandin()
{
    // The handler keeps a raw pointer to this object, so the object must outlive the serving of
    // requests.
    m_http.setFallback([this](const RecordedRequest &r) { return atende(r); });
}

TrafegusStandin::~TrafegusStandin()
{
    // Stopped before the members go, since a request still being answered would use the
    // registrations and trips through the captured pointer.
    m_http.stop();
}

QString TrafegusStandin::endereco() const
{
    return m_http.baseUrl() + QStringLiteral("/trafegus");
}

// Adds one API row and a row per resource through the caller's connection, without committing
// here. endereco() is stored as it is at this moment, so the server should already have its
// address.
void TrafegusStandin::registra(db::Connection &c, int idApi) const
{
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA) "
                             "VALUES (:I, 'Trafegus', :U, 1, :USU, :SEN)"),
              db::Params{}
                  .set(QStringLiteral("I"), idApi)
                  .set(QStringLiteral("U"), endereco())
                  .set(QStringLiteral("USU"), QString::fromLatin1(Usuario))
                  .set(QStringLiteral("SEN"), QString::fromLatin1(Senha)));
    // A path ending in a slash gets the key appended ("/api/veiculo/" + "ABC1D23"); atende() tells
    // lookup from registration by the method and that extra part. The last two resources share one
    // path, and the status number in the body tells them apart.
    const QList<std::pair<QString, QString>> recursos = {
        {QStringLiteral("Authenticate"), QStringLiteral("/api/login")},
        {QStringLiteral("BuscarVeiculo"), QStringLiteral("/api/veiculo/")},
        {QStringLiteral("EnviarVeiculo"), QStringLiteral("/api/veiculo")},
        {QStringLiteral("BuscarMotorista"), QStringLiteral("/api/motorista/")},
        {QStringLiteral("EnviarMotorista"), QStringLiteral("/api/motorista")},
        {QStringLiteral("BuscarAjudante"), QStringLiteral("/api/ajudante/")},
        {QStringLiteral("EnviarAjudante"), QStringLiteral("/api/ajudante")},
        {QStringLiteral("BuscarTransportador"), QStringLiteral("/api/transportador/")},
        {QStringLiteral("EnviarTransportador"), QStringLiteral("/api/transportador")},
        {QStringLiteral("InserirViagem"), QStringLiteral("/api/viagem")},
        {QStringLiteral("AtualizarViagem"), QStringLiteral("/api/viagem/:id_viagem/status")},
        {QStringLiteral("cancelarViagem"), QStringLiteral("/api/viagem/:id_viagem/status")},
    };
    int i = 0;
    // Resource ids derive from the API's: with idApi 3 the rows get 301, 302 and so on up to 312.
    // Fewer than 100 resources keeps the ids of two APIs from overlapping.
    for (const auto &[nome, caminho] : recursos)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                                 "VALUES (:R, :I, :N, :S)"),
                  db::Params{}.set(QStringLiteral("R"), idApi * 100 + ++i).set(QStringLiteral("I"), idApi).set(QStringLiteral("N"), nome).set(QStringLiteral("S"), caminho));
}

// Skips the checks of cadastro() and replaces the code of a key already there. A key added here
// makes a later POST of the same key a duplicate.
void TrafegusStandin::adiciona(const QString &tipo, const QString &chave, const QString &codigo)
{
    const auto guard = m_http.lock();
    m_cadastros[tipo][chave] = codigo;
}

bool TrafegusStandin::conhece(const QString &tipo, const QString &chave) const
{
    const auto guard = m_http.lock();
    return m_cadastros.value(tipo).contains(chave);
}

// Gives an empty string for an id that no trip has.
QString TrafegusStandin::estadoViagem(const QString &id) const
{
    const auto guard = m_http.lock();
    return m_estados.value(id);
}

// The trips as received, in order of creation and cancelled ones included: trip 5003 is at index
// 2.
QList<QJsonObject> TrafegusStandin::viagens() const
{
    const auto guard = m_http.lock();
    return m_viagens;
}

// The checks run in a fixed order, so a request with several faults gets the answer of the first:
// credentials, application code, content type, body, path. Lookups pass through them too and must
// therefore carry a JSON object, an empty one.
CannedResponse TrafegusStandin::atende(const RecordedRequest &r)
{
    QString usuario, senha;
    if (!basicCredentials(r, usuario, senha) || usuario != QLatin1String(Usuario) || senha != QLatin1String(Senha))
        return recusa(401, QStringLiteral("Authorization"), QStringLiteral("Usuário ou senha inválidos"));
    if (r.header("x-app-trafegus") != CodigoApp)
        return recusa(401, QStringLiteral("X-App-Trafegus"), QStringLiteral("Aplicação não autorizada"));
    if (!r.header("content-type").startsWith("application/json"))
        return recusa(415, QStringLiteral("Content-Type"), QStringLiteral("Conteúdo deve ser application/json"));
    QString falha;
    const QJsonDocument doc = parseJson(r.body, &falha);
    if (!falha.isEmpty() || !doc.isObject())
        return recusa(400, QStringLiteral("body"), QStringLiteral("JSON inválido"));
    const QJsonObject corpo = doc.object();
    const QString caminho = r.urlPath();
    if (!caminho.startsWith(kBaseTrafegus))
        return recusa(404, QStringLiteral("url"), QStringLiteral("Recurso inexistente"));
    // After the prefix, "veiculo/ABC1D23" gives two parts and "viagem/5001/status" three. The
    // routes below test the exact count, so a trailing slash, which adds an empty part, ends in
    // 404.
    const QStringList partes = caminho.mid(kBaseTrafegus.size()).split(QLatin1Char('/'));
    const QString tipo = partes.value(0);
    static const QStringList tipos = {QStringLiteral("veiculo"), QStringLiteral("motorista"), QStringLiteral("ajudante"), QStringLiteral("transportador")};
    if (r.method == "GET" && tipos.contains(tipo) && partes.size() == 2) {
        if (!corpo.isEmpty())
            return recusa(400, QStringLiteral("body"), QStringLiteral("Consulta não leva corpo"));
        const QString chave = partes.at(1);
        // Not found is still HTTP 200, with "error" in place of the kind's own key; a client has
        // to look at the body to tell the two apart.
        if (!m_cadastros.value(tipo).contains(chave))
            return respostaTrafegus(200, QJsonObject{{QStringLiteral("error"), QJsonArray{erro(tipo, QStringLiteral("Cadastro %1 não encontrado").arg(chave))}}});
        return respostaTrafegus(200, QJsonObject{{tipo, QJsonArray{QJsonObject{{QStringLiteral("codigo"), m_cadastros.value(tipo).value(chave)}, {campoChave(tipo), chave}}}}});
    }
    if (r.method == "POST" && tipos.contains(tipo) && partes.size() == 1)
        return cadastro(tipo, corpo);
    if (r.method == "POST" && tipo == QLatin1String("viagem") && partes.size() == 1)
        return viagem(corpo);
    if (r.method == "PUT" && tipo == QLatin1String("viagem") && partes.size() == 3 && partes.at(2) == QLatin1String("status"))
        return status(partes.at(1), corpo);
    return recusa(404, QStringLiteral("url"), QStringLiteral("Recurso inexistente"));
}

// Expects {"<tipo>": [{...}]} with exactly one registration. A missing key reads as an empty array
// and is refused the same way. Nothing is stored and no code is used up until all checks have
// passed.
CannedResponse TrafegusStandin::cadastro(const QString &tipo, const QJsonObject &corpo)
{
    const QJsonArray lista = corpo.value(tipo).toArray();
    if (lista.size() != 1 || !lista.first().isObject())
        return recusa(400, tipo, QStringLiteral("Informe um cadastro"));
    const QJsonObject o = lista.first().toObject();
    // Numbers, booleans and nulls are refused, naming the key: {"tipo_veiculo": 1} fails where
    // {"tipo_veiculo": "1"} passes.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isString())
            return recusa(400, it.key(), QStringLiteral("Valor deve ser texto"));
    const QString chave = o.value(campoChave(tipo)).toString();
    if (tipo == QLatin1String("veiculo")) {
        // Accepts both plate patterns, ABC1234 and ABC1D23, in capitals and without a hyphen.
        static const QRegularExpression placa(QStringLiteral("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"));
        if (!placa.match(chave).hasMatch())
            return recusa(400, QStringLiteral("placa"), QStringLiteral("Placa inválida"));
        // "4" is not in the list, and a missing type reads as empty text, so both are refused.
        if (!QStringList{"1", "2", "3", "5", "6", "7"}.contains(o.value(QLatin1String("tipo_veiculo")).toString()))
            return recusa(400, QStringLiteral("tipo_veiculo"), QStringLiteral("Tipo de veículo inválido"));
    } else if (tipo == QLatin1String("motorista") || tipo == QLatin1String("ajudante")) {
        // Only length and digits count; the check digits are not computed, so made-up numbers will
        // do.
        if (!soDigitos(chave, 11))
            return recusa(400, campoChave(tipo), QStringLiteral("CPF inválido"));
        if (o.value(QLatin1String("nome")).toString().trimmed().isEmpty())
            return recusa(400, QStringLiteral("nome"), QStringLiteral("Nome obrigatório"));
    } else {
        if (!soDigitos(chave, 14) || o.value(QLatin1String("tipo_pessoa")).toString() != QLatin1String("pjur"))
            return recusa(400, QStringLiteral("documento_transportador"), QStringLiteral("CNPJ inválido"));
    }
    // An existing registration is never overwritten from here; the client is expected to look the
    // key up before sending it.
    if (m_cadastros.value(tipo).contains(chave))
        return recusa(400, campoChave(tipo), QStringLiteral("Já cadastrado"));
    const QString codigo = QString::number(++m_proximo);
    m_cadastros[tipo][chave] = codigo;
    return respostaTrafegus(200, QJsonObject{{campoCodigo(tipo), codigo}});
}

// Validates in two rounds with different answers: errors in the trip's own fields give 422 with an
// "error" list, and only a well-formed trip goes on to the registrations, whose gaps give 400 with
// a "mensagem" list. Each round collects all its findings before refusing.
CannedResponse TrafegusStandin::viagem(const QJsonObject &corpo)
{
    const QJsonArray lista = corpo.value(QLatin1String("viagem")).toArray();
    if (lista.size() != 1 || !lista.first().isObject())
        return recusa(422, QStringLiteral("viagem"), QStringLiteral("Informe uma viagem"));
    const QJsonObject v = lista.first().toObject();
    QJsonArray erros;
    // toString() gives empty text for anything that is not a string, so a numeric
    // "viag_valor_carga" such as 1500.5 counts as missing.
    for (const char *campo : {"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo", "documento_transportador", "viag_valor_carga"})
        if (v.value(QLatin1String(campo)).toString().isEmpty())
            erros.append(erro(QLatin1String(campo), QStringLiteral("Campo obrigatório")));
    for (const char *campo : {"viag_previsao_inicio", "viag_previsao_fim"})
        if (!QDateTime::fromString(v.value(QLatin1String(campo)).toString(), Qt::ISODate).isValid())
            erros.append(erro(QLatin1String(campo), QStringLiteral("Data inválida")));
    // Whichever of the three is absent or of the wrong type, there is one error, under "locais".
    // An empty array of stops passes.
    if (!v.value(QLatin1String("origem")).isObject() || !v.value(QLatin1String("destino")).isObject() || !v.value(QLatin1String("locais")).isArray())
        erros.append(erro(QStringLiteral("locais"), QStringLiteral("Origem, locais e destino obrigatórios")));
    if (!erros.isEmpty())
        return respostaTrafegus(422, QJsonObject{{QStringLiteral("error"), erros}});
    QJsonArray mensagens;
    // An absent or empty list has nothing to check and passes, here and for the drivers; the
    // carrier below is a required field and is always looked up.
    for (const QJsonValue &x : v.value(QLatin1String("veiculos")).toArray())
        if (!m_cadastros.value(QStringLiteral("veiculo")).contains(x.toObject().value(QLatin1String("placa")).toString()))
            mensagens.append(QStringLiteral("Veículo %1 não cadastrado").arg(x.toObject().value(QLatin1String("placa")).toString()));
    for (const QJsonValue &x : v.value(QLatin1String("motoristas")).toArray())
        if (!m_cadastros.value(QStringLiteral("motorista")).contains(x.toObject().value(QLatin1String("cpf_moto")).toString()))
            mensagens.append(QStringLiteral("Motorista %1 não cadastrado").arg(x.toObject().value(QLatin1String("cpf_moto")).toString()));
    if (!m_cadastros.value(QStringLiteral("transportador")).contains(v.value(QLatin1String("documento_transportador")).toString()))
        mensagens.append(QStringLiteral("Transportador %1 não cadastrado").arg(v.value(QLatin1String("documento_transportador")).toString()));
    if (!mensagens.isEmpty())
        return respostaTrafegus(400, QJsonObject{{QStringLiteral("mensagem"), mensagens}});
    // Taken before the append: the first trip gets 5001, the second 5002. Ids stay unique because
    // trips are never removed from the list; cancelling changes only m_estados.
    const QString id = QString::number(5000 + m_viagens.size() + 1);
    m_viagens.append(v);
    m_estados[id] = QStringLiteral("agendada");
    return respostaTrafegus(200, QJsonObject{{QStringLiteral("viagem"), QJsonArray{QJsonObject{{QStringLiteral("cod_viagem"), id},
                                                                                       {QStringLiteral("viag_codigo_externo"), v.value(QLatin1String("viag_codigo_externo"))}}}}});
}

// The moves allowed are 1, from "agendada" to "em andamento", and 2, from either of those to
// "cancelada". Everything else is 409 and leaves the state as it was, so cancelling twice or
// starting a cancelled trip is refused.
CannedResponse TrafegusStandin::status(const QString &id, const QJsonObject &corpo)
{
    if (!m_estados.contains(id))
        return recusa(404, QStringLiteral("id_viagem"), QStringLiteral("Viagem %1 não encontrada").arg(id));
    const QJsonValue novo = corpo.value(QLatin1String("status_viagem")).toObject().value(QLatin1String("id_novo_status"));
    // The status must be a JSON number; "2" as text is refused. A fraction such as 1.5 passes this
    // test, but toInt() turns it into 0, which ends in the 409 below.
    if (!novo.isDouble())
        return recusa(400, QStringLiteral("id_novo_status"), QStringLiteral("Status obrigatório"));
    // A reference, so the assignments below change the stored state directly. The lookup above has
    // made sure the id exists; otherwise [] would create an entry for an unknown trip.
    QString &estado = m_estados[id];
    if (novo.toInt() == 1 && estado == QLatin1String("agendada"))
        estado = QStringLiteral("em andamento");
    else if (novo.toInt() == 2 && estado != QLatin1String("cancelada"))
        estado = QStringLiteral("cancelada");
    else
        return recusa(409, QStringLiteral("id_novo_status"), QStringLiteral("Viagem %1 não pode passar de %2 para o status %3").arg(id, estado).arg(novo.toInt()));
    return respostaTrafegus(201, QJsonObject{{QStringLiteral("mensagem"), QStringLiteral("Status da viagem alterado")}});
}

} // namespace korva::standins
