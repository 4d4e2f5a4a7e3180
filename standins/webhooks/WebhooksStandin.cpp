#include "standins/webhooks/WebhooksStandin.h"

#include "platform/db/Connection.h"

#include <QJsonDocument>

namespace korva::standins {

namespace {

const QString kServico = QStringLiteral("reclassificacao");

CannedResponse json(int status, const QByteArray &corpo)
{
    CannedResponse r = CannedResponse::text(status, corpo);
    r.contentType = "application/json; charset=utf-8";
    return r;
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
