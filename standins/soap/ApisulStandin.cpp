#include "standins/soap/ApisulStandin.h"

#include "standins/soap/ContratoSoap.h"

#include "platform/soap/Envelope.h"
#include "platform/soap/Namespaces.h"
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

// The service's contract for the three operations it answers here, as its description gives it (a WCF
// service, document/literal wrapped): the operation element, token and the argument's element in the
// service's namespace, the argument's elements in its data contract's namespace, each contract's elements
// in the service's order (ordinal order of the names), all of them optional, list items named after their
// type.
const ContratoSoap &contratoSmp()
{
    static const ContratoSoap contrato = [] {
        const QString porta = soap::ns::DotNetDefault;
        const QString m = soap::ns::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo"));
        const QString chamada = soap::ns::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo.Chamada"));
        ContratoSoap c;
        c.operacao(QStringLiteral("InsereSMP"), porta, {"token", "smp:SMPModeloIntegracao"});
        c.operacao(QStringLiteral("BuscaSMP"), porta, {"token", "buscaSMPModeloIntegracao:BuscaSMPModeloIntegracao"});
        c.operacao(QStringLiteral("CancelaSMP"), porta, {"token", "cancelaSMPModeloIntegracao:CancelaSMPModeloIntegracao"});
        c.registro(QStringLiteral("BuscaSMPModeloIntegracao"), chamada, {"AnoSMP", "IdSMP", "NumeroSMP"});
        c.registro(QStringLiteral("CancelaSMPModeloIntegracao"), chamada, {"AnoSMP", "NumeroSMP"});
        c.registro(QStringLiteral("SMPModeloIntegracao"), m,
            {"AnoSMP", "CNPJEmbarcador", "CNPJTransportadora", "DataInicioViagem", "DocumentoControle",
                "IdEmitenteEmbarcador", "IdEmitenteTransportadora", "IdRota", "IdSMP", "IdTipoOperacao", "Manifesto",
                "Motoristas[MotoristaModeloIntegracao]", "NomeRota", "NomeSolicitante", "NumeroSMP", "Observacao",
                "Pontos[SMPPontoModeloIntegracao]", "Rastreadores[RastreadorModeloIntegracao]", "Status",
                "Veiculos[VeiculoModeloIntegracao]"});
        c.registro(QStringLiteral("SMPPontoModeloIntegracao"), m,
            {"Apelido", "ApelidoRota", "CEP", "CNPJ", "Cargas[SMPPontoCargaModeloIntegracao]", "Cidade",
                "CodigoIBGECidade", "Coordenadas[Coordenada]", "Documentos[SMPPontoDocumentoSMPModeloIntegracao]",
                "Endereco", "Estado", "IdPontoGeografico", "IdSMPPonto", "IdTipoPontoSMP", "Identificador",
                "JanelaFinal", "JanelaInicial", "NomeRota", "Pais", "PrevisaoChegada", "Raio", "Telefone",
                "TempoPermanencia"});
        c.registro(QStringLiteral("SMPPontoCargaModeloIntegracao"), m,
            {"CNPJRemetente", "IdEmitente", "IdProjeto", "IdSMPPonto", "IdTipoCarga", "Projeto", "TipoCarga", "ValorCarga"});
        c.registro(QStringLiteral("SMPPontoDocumentoSMPModeloIntegracao"), m,
            {"Documento", "IdTipoDocumentoSMP", "ListDocumentoSMP[SMPPontoDocumentoSMPModeloIntegracao]", "Valor"});
        c.registro(QStringLiteral("Coordenada"), m, {"Latitude", "Longitude"});
        c.registro(QStringLiteral("VeiculoModeloIntegracao"), m,
            {"ANTT", "Altura", "AnoFabricacao", "AnoModelo", "Autonomo", "Capacidade", "Chassi", "Emblemado",
                "EmitenteCNPJ", "Frota", "IdCor", "IdPerfil", "IdTipoClassificacao", "IdTipoCombustivel",
                "IdTipoFaturamento", "IdVeiculo", "Largura", "Marca", "Modelo", "Observacao", "Placa", "Profundidade",
                "Rastreadores[RastreadorModeloIntegracao]", "Renavam", "TipoVeiculo", "VelocidadeMedia"});
        c.registro(QStringLiteral("RastreadorModeloIntegracao"), m,
            {"EmitenteCNPJ", "EquipamentoMovel", "IdFabricante", "IdRastreador", "IdTipoComunicacao", "Numero"});
        c.registro(QStringLiteral("MotoristaModeloIntegracao"), m,
            {"Ativo", "DataInclusao", "IdMotorista", "IdPais", "IdTipoDocumento", "IdTipoMotorista", "Nome",
                "NumeroDocumento", "Sobrenome"});
        return c;
    }();
    return contrato;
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
    if (const QString erro = contratoSmp().verifica(request.body); !erro.isEmpty())
        return fault(QStringLiteral("s:Client"), erro);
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
    const QByteArray acaoEsperada = '"' + (soap::ns::DotNetDefault + QStringLiteral("ISMP/") + call.operation).toUtf8() + '"';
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
