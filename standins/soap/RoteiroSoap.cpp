#include "standins/soap/RoteiroSoap.h"

#include "platform/soap/Envelope.h"

namespace korva::standins {

RoteiroSoap::RoteiroSoap(const char *path, QObject *parent)
    : QObject(parent)
    , m_path(QString::fromLatin1(path))
{
    m_http.route("POST", m_path, [this](const RecordedRequest &request) { return respond(request); });
}

RoteiroSoap::~RoteiroSoap()
{
    m_http.stop();
}

bool RoteiroSoap::listen()
{
    return m_http.listen();
}

QString RoteiroSoap::url() const
{
    return m_http.baseUrl() + m_path;
}

void RoteiroSoap::setMode(Mode mode)
{
    const auto guard = m_http.lock();
    m_mode = mode;
}

void RoteiroSoap::setRefusal(const QString &text)
{
    const auto guard = m_http.lock();
    m_text = text;
    m_mode = Mode::Refuse;
}

void RoteiroSoap::setFault(const QString &text)
{
    const auto guard = m_http.lock();
    m_text = text;
    m_mode = Mode::Fault;
}

std::optional<CannedResponse> RoteiroSoap::semResposta() const
{
    CannedResponse r;
    if (m_mode == Mode::Hang)
        r.behaviour = CannedResponse::Behaviour::Hang;
    else if (m_mode == Mode::Close)
        r.behaviour = CannedResponse::Behaviour::Close;
    else
        return std::nullopt;
    return r;
}

CannedResponse RoteiroSoap::falha(const QString &code, const QString &text)
{
    CannedResponse r;
    r.status = 500;
    r.body = soap::Envelope::buildFault(code, text);
    return r;
}

} // namespace korva::standins
