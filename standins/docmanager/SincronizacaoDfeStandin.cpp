#include "standins/docmanager/SincronizacaoDfeStandin.h"

namespace korva::standins {

namespace {

CannedResponse html(int status, const QByteArray &corpo)
{
    CannedResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = corpo;
    return r;
}

} // namespace

SincronizacaoDfeStandin::SincronizacaoDfeStandin(QObject *parent)
    : QObject(parent)
{
    m_http.setFallback([](const RecordedRequest &) { return html(404, "nao encontrado"); });
    m_http.route("POST", QStringLiteral("/ManagerAPIWeb/nfe/envia"), [this](const RecordedRequest &r) { return responde(r); });
    // Added last, so they win over the route: no answer, or a forced status, to every request.
    m_http.routeWhen(
        QByteArray(), QString(), [this](const RecordedRequest &) { return m_statusForcado != 0; },
        [this](const RecordedRequest &) { return html(m_statusForcado, "erro"); });
    // Comes after the forced status and therefore wins over it: with both set, the request hangs.
    m_http.routeWhen(
        QByteArray(), QString(), [this](const RecordedRequest &) { return m_semResposta; },
        [](const RecordedRequest &) { return CannedResponse::hang(); });
}

SincronizacaoDfeStandin::~SincronizacaoDfeStandin()
{
    // The handlers capture this object and read its fields, so the server stops while those still
    // exist.
    m_http.stop();
}

bool SincronizacaoDfeStandin::listen()
{
    return m_http.listen();
}

bool SincronizacaoDfeStandin::listen(const QSslConfiguration &tls)
{
    return m_http.listen(tls);
}

void SincronizacaoDfeStandin::setResposta(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_resposta = corpo;
}

void SincronizacaoDfeStandin::setAoSincronizar(std::function<void()> passo)
{
    const auto guard = m_http.lock();
    m_aoSincronizar = std::move(passo);
}

void SincronizacaoDfeStandin::setSemResposta(bool sem)
{
    const auto guard = m_http.lock();
    m_semResposta = sem;
}

void SincronizacaoDfeStandin::setStatusForcado(int status)
{
    const auto guard = m_http.lock();
    m_statusForcado = status;
}

CannedResponse SincronizacaoDfeStandin::responde(const RecordedRequest &)
{
    // The step runs to its end before the answer is built, so whatever it changes is in place when
    // the client reads the reply. The test is needed because calling an empty std::function
    // throws.
    if (m_aoSincronizar)
        m_aoSincronizar();
    return html(200, m_resposta);
}

} // namespace korva::standins
