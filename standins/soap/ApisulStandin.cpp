#include "standins/soap/ApisulStandin.h"

#include "platform/soap/Envelope.h"
#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/ApisulLogProd.h"

namespace korva::standins {

namespace {

QString chaveSmp(qint32 numero, qint64 ano)
{
    return QString::number(numero) + u'/' + QString::number(ano);
}

void mensagemSmp(soap::Contract &retorno, const QString &lista, qint32 codigo, const QString &texto)
{
    soap::Contract &m = retorno.list(lista).appendContract();
    m.setInt(QStringLiteral("Codigo"), codigo);
    m.setString(QStringLiteral("Mensagem"), texto);
}

} // namespace

ApisulStandin::ApisulStandin(qint32 token, QObject *parent)
    : RoteiroSoap(Path, parent)
    , m_token(token)
{
}

void ApisulStandin::setSemMensagemSucesso(bool sem)
{
    const auto guard = m_http.lock();
    m_semSucesso = sem;
}

void ApisulStandin::setStatus(qint32 numero, qint16 ano, const QString &status)
{
    const auto guard = m_http.lock();
    m_smps.insert(chaveSmp(numero, ano), status);
}

QList<ApisulCall> ApisulStandin::calls() const
{
    const auto guard = m_http.lock();
    return m_calls;
}

QMap<QString, QString> ApisulStandin::smps() const
{
    const auto guard = m_http.lock();
    return m_smps;
}

QStringList ApisulStandin::checkSmp(const soap::Contract &smp) const
{
    QStringList erros;
    for (const char *campo : {"CNPJEmbarcador", "CNPJTransportadora"}) {
        const QString nome = QString::fromLatin1(campo);
        if (!smp.isSpecified(nome) || smp.string(nome).trimmed().isEmpty())
            erros.append(QStringLiteral("%1 não informado.").arg(nome));
    }
    if (!smp.isSpecified(QStringLiteral("DataInicioViagem")) || !smp.dateTime(QStringLiteral("DataInicioViagem")))
        erros.append(QStringLiteral("DataInicioViagem não informada."));
    if (!smp.isSpecified(QStringLiteral("IdTipoOperacao")))
        erros.append(QStringLiteral("IdTipoOperacao não informado."));
    const soap::Array &pontos = smp.array(QStringLiteral("Pontos"));
    if (pontos.isEmpty())
        erros.append(QStringLiteral("A SMP não tem pontos."));
    for (qsizetype i = 0; i < pontos.size(); ++i) {
        const soap::Contract *p = pontos.at(i).toContract();
        const qint32 esperado = i == 0 ? 1 : 2;
        if (p == nullptr || p->intValue(QStringLiteral("IdTipoPontoSMP")) != esperado) {
            erros.append(QStringLiteral("O ponto %1 deveria ser do tipo %2.").arg(i + 1).arg(esperado));
            continue;
        }
        if (i > 0 && p->array(QStringLiteral("Cargas")).isEmpty())
            erros.append(QStringLiteral("O ponto %1 não tem carga.").arg(i + 1));
    }
    return erros;
}

CannedResponse ApisulStandin::respond(const RecordedRequest &request)
{
    if (std::optional<CannedResponse> script = semResposta())
        return *script;
    CannedResponse r;
    const auto fault = [](const QString &code, const QString &text) { return falha(code, text); };
    const std::shared_ptr<const soap::InterfaceInfo> iface = soap_interfaces::ismpInfo();
    if (!iface)
        return fault(QStringLiteral("s:Server"), QStringLiteral("ISMP não registrada"));
    // The service's binding takes SOAP 1.1 in UTF-8 only.
    const QByteArray conteudo = request.header("content-type").toLower();
    if (!conteudo.startsWith("text/xml") || !conteudo.contains("charset=utf-8"))
        return fault(QStringLiteral("s:Client"), QStringLiteral("Content-Type não aceito: ") + QString::fromLatin1(conteudo));
    soap::DecodedRequest decoded;
    try {
        decoded = soap::Envelope::readRequest(*iface, request.body);
    } catch (const soap::SoapError &e) {
        return fault(QStringLiteral("s:Client"), e.message());
    }
    const soap::OperationInfo &op = *decoded.operation;
    ApisulCall call;
    call.operation = op.name();
    call.soapAction = request.header("soapaction");
    call.body = request.body;
    call.token = decoded.args.empty() || decoded.args.at(0).isNull() ? 0 : decoded.args.at(0).toInt();
    if (decoded.args.size() > 1) {
        if (const soap::Contract *a = decoded.args.at(1).toContract())
            call.argumento = std::shared_ptr<const soap::Contract>(a->clone().release());
    }
    m_calls.append(call);
    if (m_mode == Mode::Fault)
        return fault(QStringLiteral("s:Server"), m_text);
    const bool insere = call.operation == u"InsereSMP";
    const bool busca = call.operation == u"BuscaSMP";
    const bool cancela = call.operation == u"CancelaSMP";
    if (!insere && !busca && !cancela)
        return fault(QStringLiteral("s:Client"), QStringLiteral("Operação não atendida: ") + call.operation);

    const QString tipo = insere ? QStringLiteral("RetornoInsereSMP2") : busca ? QStringLiteral("RetornoBuscaSMP2") : QStringLiteral("RetornoCancelaSMP2");
    soap::ContractPtr retorno = soap_interfaces::newApisulRecord(tipo);
    QStringList erros;
    const QByteArray acaoEsperada = '"' + (iface->ns + QStringLiteral("ISMP/") + call.operation).toUtf8() + '"';
    if (m_mode == Mode::Refuse) {
        mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 99, m_text);
    } else if (call.token != m_token) {
        mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 401, QStringLiteral("Token inválido."));
    } else if (call.soapAction != acaoEsperada) {
        mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 400, QStringLiteral("SOAPAction inesperada: ") + QString::fromUtf8(call.soapAction));
    } else if (!call.argumento) {
        mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 400, QStringLiteral("Argumento não informado."));
    } else if (insere) {
        erros = checkSmp(*call.argumento);
        for (const QString &erro : erros)
            mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 20, erro);
        if (erros.isEmpty()) {
            const qint32 numero = m_nextNumero++;
            const QString k = chaveSmp(numero, Ano);
            if (!m_smps.contains(k))
                m_smps.insert(k, QStringLiteral("Aguardando aprovação"));
            retorno->setInt(QStringLiteral("AnoSMP"), Ano);
            retorno->setLong(QStringLiteral("IdSMP"), 90000 + numero);
            retorno->setInt(QStringLiteral("NumeroSMP"), numero);
            if (!m_semSucesso)
                mensagemSmp(*retorno, QStringLiteral("MensagensSucesso"), 1, QStringLiteral("SMP %1 inserida.").arg(k));
            if (call.argumento->array(QStringLiteral("Motoristas")).isEmpty())
                mensagemSmp(*retorno, QStringLiteral("MensagensAviso"), 10, QStringLiteral("SMP sem motorista."));
            retorno->setBool(QStringLiteral("TransacaoOk"), true);
        }
    } else {
        const soap::Contract &a = *call.argumento;
        const QString k = chaveSmp(a.intValue(QStringLiteral("NumeroSMP")), a.intValue(QStringLiteral("AnoSMP")));
        const auto it = m_smps.find(k);
        if (!a.isSpecified(QStringLiteral("NumeroSMP")) || !a.isSpecified(QStringLiteral("AnoSMP")) || it == m_smps.end()) {
            mensagemSmp(*retorno, QStringLiteral("MensagensErro"), 404, QStringLiteral("SMP %1 não encontrada.").arg(k));
        } else if (busca) {
            soap::Contract &smp = retorno->child(QStringLiteral("SMP"));
            smp.setInt(QStringLiteral("AnoSMP"), a.intValue(QStringLiteral("AnoSMP")));
            smp.setInt(QStringLiteral("NumeroSMP"), a.intValue(QStringLiteral("NumeroSMP")));
            smp.setString(QStringLiteral("Status"), *it);
            retorno->setBool(QStringLiteral("TransacaoOk"), true);
        } else {
            const bool cancelada = *it != u"Cancelada";
            *it = QStringLiteral("Cancelada");
            retorno->setBool(QStringLiteral("SMPCancelada"), cancelada);
            retorno->setBool(QStringLiteral("TransacaoOk"), true);
        }
    }
    if (!retorno->boolValue(QStringLiteral("TransacaoOk")))
        retorno->setBool(QStringLiteral("TransacaoOk"), false);
    r.contentType = QByteArrayLiteral("text/xml; charset=utf-8");
    r.body = soap::Envelope::buildResponse(*iface, op, soap::Value::contract(std::move(retorno)));
    return r;
}

} // namespace korva::standins
