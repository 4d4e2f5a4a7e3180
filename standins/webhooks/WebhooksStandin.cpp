#include "standins/webhooks/WebhooksStandin.h"

#include "platform/db/Connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace korva::standins {

namespace {

const QString kServico = QStringLiteral("reclassificacao");

CannedResponse json(int status, const QByteArray &corpo)
{
    CannedResponse r = CannedResponse::text(status, corpo);
    r.contentType = "application/json; charset=utf-8";
    return r;
}

// What the reclassification API asks of a body, as its contract has it: "operacao" one of its three words,
// "id_integracao" a number, and "dados" the document's header (its company a number, its date "YYYY-MM-DD" or
// "YYYY-MM-DD hh:mm:ss", its document) with "itens" last, each item with exactly the eight keys of a
// reclassification line, products and addresses as text, warehouses, quantity and weight as numbers (or
// null). The reason of the first thing missing; empty when the body is one.
QString recusaCorpo(const QJsonObject &corpo)
{
    static const QStringList operacoes{QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")};
    if (!operacoes.contains(corpo.value(QLatin1String("operacao")).toString()))
        return QStringLiteral("Operação inválida.");
    if (!corpo.value(QLatin1String("id_integracao")).isDouble())
        return QStringLiteral("id_integracao deve ser numérico.");
    const QJsonValue d = corpo.value(QLatin1String("dados"));
    if (!d.isObject())
        return QStringLiteral("Dados não informados.");
    const QJsonObject dados = d.toObject();
    const QJsonValue empresa = dados.value(QLatin1String("codigo_empresa"));
    if (!empresa.isDouble() && !empresa.isNull())
        return QStringLiteral("codigo_empresa deve ser numérico.");
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    const QJsonValue dia = dados.value(QLatin1String("data"));
    if (!dia.isNull() && !(dia.isString() && data.match(dia.toString()).hasMatch()))
        return QStringLiteral("data inválida.");
    if (!dados.contains(QLatin1String("documento")))
        return QStringLiteral("documento não informado.");
    const QJsonValue itens = dados.value(QLatin1String("itens"));
    if (!itens.isArray())
        return QStringLiteral("Itens não informados.");
    static const QStringList textos{QStringLiteral("codigo_produto_origem"), QStringLiteral("id_endereco_origem"),
                                    QStringLiteral("codigo_produto_destino"), QStringLiteral("id_endereco_destino")};
    static const QStringList numeros{QStringLiteral("codigo_almoxarifado_origem"), QStringLiteral("codigo_almoxarifado_destino"),
                                     QStringLiteral("quantidade"), QStringLiteral("peso")};
    const QJsonArray lista = itens.toArray();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QJsonObject item = lista.at(i).toObject();
        if (!lista.at(i).isObject() || item.size() != textos.size() + numeros.size())
            return QStringLiteral("Item %1 fora do leiaute.").arg(i + 1);
        for (const QString &k : textos)
            if (!item.value(k).isString() && !item.value(k).isNull())
                return QStringLiteral("Item %1: %2 deve ser texto.").arg(i + 1).arg(k);
        for (const QString &k : numeros)
            if (!item.value(k).isDouble() && !item.value(k).isNull())
                return QStringLiteral("Item %1: %2 deve ser numérico.").arg(i + 1).arg(k);
    }
    return {};
}

QByteArray recusaJson(const QString &mensagem)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("Erro")}, {QStringLiteral("message"), mensagem}}).toJson(QJsonDocument::Compact);
}

} // namespace

WebhooksStandin::WebhooksStandin()
{
    m_texto = R"({"status":"OK","message":"Reclassificação recebida"})";
    m_http.setFallback([this](const RecordedRequest &pedido) { return atende(pedido); });
}

WebhooksStandin::~WebhooksStandin()
{
    m_http.stop();
}

QString WebhooksStandin::endereco() const
{
    return m_http.url(QStringLiteral("/api")).toString();
}

void WebhooksStandin::registra(db::Connection &c, int idApi, const QString &url) const
{
    db::Params p;
    p.set(QStringLiteral("I"), idApi);
    p.set(QStringLiteral("U"), url.isEmpty() ? endereco() : url);
    p.set(QStringLiteral("USU"), QString::fromLatin1(Usuario));
    p.set(QStringLiteral("SEN"), QString::fromLatin1(Senha));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA) "
                             "VALUES (:I, 'BrenvikaWebhooks', :U, 1, :USU, :SEN)"),
              p);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                             "VALUES (:I, :I, 'Reclassificacao', :S)"),
              db::Params{}.set(QStringLiteral("I"), idApi).set(QStringLiteral("S"), kServico));
}

void WebhooksStandin::responde(const QByteArray &texto, int status)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_texto = texto;
    m_status = status;
    m_trava = false;
}

void WebhooksStandin::recusa(const QString &mensagem)
{
    responde(recusaJson(mensagem));
}

void WebhooksStandin::trava()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_trava = true;
}

CannedResponse WebhooksStandin::atende(const RecordedRequest &pedido)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_trava)
        return CannedResponse::hang();
    if (pedido.method != "POST" || pedido.urlPath() != QStringLiteral("/api/") + kServico)
        return json(404, recusaJson(QStringLiteral("Recurso não encontrado.")));
    const QByteArray credenciais = QByteArray(Usuario) + ':' + QByteArray(Senha);
    const QByteArray esperado = "Basic " + credenciais.toBase64();
    if (pedido.header("Authorization") != esperado)
        return CannedResponse::text(403, QByteArray());
    if (!pedido.header("Content-Type").startsWith("application/json"))
        return json(200, recusaJson(QStringLiteral("Conteúdo não é JSON.")));
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(pedido.body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QLatin1String("documento")).toString() != QLatin1String("Reclassificacao") ||
        !doc.object().value(QLatin1String("dados")).isObject())
        return json(200, recusaJson(QStringLiteral("Corpo da reclassificação inválido.")));
    if (const QString motivo = recusaCorpo(doc.object()); !motivo.isEmpty())
        return json(200, recusaJson(motivo));
    m_aceitos << pedido.body;
    return json(m_status, m_texto);
}

QList<QByteArray> WebhooksStandin::corpos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_aceitos;
}

QList<QJsonObject> WebhooksStandin::posts() const
{
    QList<QJsonObject> lista;
    for (const QByteArray &corpo : corpos())
        lista << QJsonDocument::fromJson(corpo).object();
    return lista;
}

} // namespace korva::standins
