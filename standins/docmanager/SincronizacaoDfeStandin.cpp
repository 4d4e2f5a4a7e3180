#include "standins/docmanager/SincronizacaoDfeStandin.h"

#include <QUrl>

namespace korva::standins {

SincronizacaoDfeStandin::SincronizacaoDfeStandin(QObject *parent)
    : QObject(parent)
{
    m_recorder.setResponder([this](const RecordedRequest &r) { return responde(r); });
}

SincronizacaoDfeStandin::~SincronizacaoDfeStandin() = default;

bool SincronizacaoDfeStandin::listen()
{
    return m_recorder.listen();
}

bool SincronizacaoDfeStandin::listen(const QSslConfiguration &tls)
{
    return m_recorder.listen(tls);
}

CannedResponse SincronizacaoDfeStandin::responde(const RecordedRequest &r)
{
    CannedResponse resposta;
    resposta.contentType = "text/html; charset=utf-8";
    if (m_semResposta) {
        resposta.behaviour = CannedResponse::Behaviour::Hang;
        return resposta;
    }
    if (m_statusForcado != 0) {
        resposta.status = m_statusForcado;
        resposta.body = "erro";
        return resposta;
    }
    if (r.method != "POST" || QUrl(QString::fromUtf8(r.path)).path() != QLatin1String("/ManagerAPIWeb/nfe/envia")) {
        resposta.status = 404;
        resposta.body = "nao encontrado";
        return resposta;
    }
    if (m_aoSincronizar)
        m_aoSincronizar();
    resposta.body = m_resposta;
    return resposta;
}

} // namespace korva::standins
