#include "standins/safetrace/SafeTraceStandin.h"

#include "standins/kit/SoapMessage.h"

#include <QXmlStreamReader>

namespace korva::standins {

namespace {

// Whether the document is one order with its number, as the service reads it.
bool pedidoLegivel(const QString &xml)
{
    QXmlStreamReader r(xml);
    bool pedido = false, numero = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!pedido) {
            if (r.name() != QLatin1String("pedido"))
                return false;
            pedido = true;
        } else if (r.name() == QLatin1String("numeroPedido") && !r.readElementText().trimmed().isEmpty()) {
            numero = true;
        }
    }
    return !r.hasError() && pedido && numero;
}

} // namespace

SafeTraceStandin::SafeTraceStandin() : m_resposta(QStringLiteral("Arquivo recebido com sucesso."))
{
    m_http.route("POST", QStringLiteral("/LeitorCarnesWS"), [this](const RecordedRequest &r) { return atende(r); });
}

SafeTraceStandin::~SafeTraceStandin()
{
    m_http.stop();
}

QString SafeTraceStandin::endereco() const
{
    return m_http.url(QStringLiteral("/LeitorCarnesWS")).toString();
}

void SafeTraceStandin::responde(const QString &texto)
{
    const auto guard = m_http.lock();
    m_resposta = texto;
}

QStringList SafeTraceStandin::documentos() const
{
    const auto guard = m_http.lock();
    return m_documentos;
}

CannedResponse SafeTraceStandin::atende(const RecordedRequest &r)
{
    QString erro;
    const std::optional<SoapCall> call = readSoapCall(r, &erro);
    if (!call)
        return soapFault(SoapVersion::Soap11, true, erro);
    if (call->rpcEncoded || call->operation != QLatin1String("xml") || call->operationNamespace != QLatin1String(Namespace))
        return soapFault(call->version, true, QStringLiteral("Operação desconhecida."));
    auto resposta = [&](const QString &texto) { return soapAnswer(*call, {SoapParameter{QStringLiteral("xmlResult"), texto, {}, {}, false}}); };
    if (call->parameter(QStringLiteral("codigoEmpresa")) != QLatin1String(Usuario) || call->parameter(QStringLiteral("senha")) != QLatin1String(Senha))
        return resposta(QStringLiteral("FALHA: usuário ou senha inválidos."));
    const QString xml = call->parameter(QStringLiteral("xml"));
    if (!pedidoLegivel(xml))
        return resposta(QStringLiteral("FALHA: estrutura do XML inválida."));
    m_documentos << xml;
    return resposta(m_resposta);
}

} // namespace korva::standins
