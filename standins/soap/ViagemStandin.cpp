#include "standins/soap/ViagemStandin.h"

#include "standins/soap/ContratoSoap.h"

#include "platform/soap/Envelope.h"
#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/WSIntegracaoRavex.h"

namespace korva::standins {

namespace {

// The service's contract for the two operations it answers here: each record's elements in the service's
// order, all in the service's namespace; text elements may be left out, the others (numbers, dates,
// decimals, booleans, nillable or not) are always written; list entries are named after their records.
const ContratoSoap &contratoViagem()
{
    static const ContratoSoap contrato = [] {
        const QString ns = QString::fromLatin1(ViagemStandin::Namespace);
        ContratoSoap c;
        c.operacao(QStringLiteral("ImportarViagem"), ns, {"Login", "Senha", "Viagem:Viagem"});
        c.operacao(QStringLiteral("CancelarViagem"), ns, {"Login", "Senha", "IdViagem!", "Identificador", "Cnpj", "Anomalia"});
        c.registro(QStringLiteral("Viagem"), ns,
            {"Identificador", "EstimativaInicio!", "EstimativaFim!", "IdCliente!", "IdEmbarcador!", "IdUnidade!",
                "CNPJUnidade", "IdCooperativa!", "IdTransportadora!", "CodigoOrigem", "Origem", "CodigoDestino",
                "Destino", "TemperaturaMinima!", "TemperaturaMaxima!", "Produto", "Observacoes", "Motorista", "Placa",
                "FoneMotorista", "Tipo", "Peso!", "Valor!", "Cubagem!", "ViagemPrioritaria!", "Entregas[Entrega]",
                "NumeroOrdemCarregamento", "QtdCaixas!", "PossuiOrdemEspecial!", "InicioCarregamento!",
                "FimCarregamento!", "InicioPreFrio!"});
        c.registro(QStringLiteral("Entrega"), ns,
            {"Sequencia!", "Codigo", "Referencia", "Latitude!", "Longitude!", "EstimativaInicio!", "EstimativaFim!",
                "Peso!", "Cubagem!", "Valor!", "Endereco", "Bairro", "Cidade", "TipoCliente",
                "NotasFiscais[NotaFiscal]", "QtdCaixas!", "TempoEntrega!", "IniRecebManha", "FimRecebManha",
                "IniRecebTarde", "FimRecebTarde"});
        c.registro(QStringLiteral("NotaFiscal"), ns,
            {"Sequencia!", "Numero", "Serie!", "TipoOperacao", "Referencia", "EstimativaInicio!", "EstimativaFim!",
                "Peso!", "PesoLiquido!", "Cubagem!", "Valor!", "Observacoes", "CodigoVendedor", "CodigoPromotor",
                "CodigoSupervisor", "CodigoGerente", "IdVendedor", "NomeVendedor", "FoneVendedor", "EmailVendedor",
                "NomeSupervisor", "FoneSupervisor", "EmailSupervisor", "IdPromotor", "NomePromotor", "FonePromotor",
                "EmailPromotor", "IdGerente", "NomeGerente", "FoneGerente", "EmailGerente", "Itens[Item]",
                "DivisaoEmpresarial!", "NumeroOrdem", "QtdCaixas!", "OrdemEspecial!", "NumeroPedido!"});
        c.registro(QStringLiteral("Item"), ns,
            {"Sequencia!", "Codigo", "Descricao", "Unidade", "Quantidade!", "ValorUnitario!", "PesoUnitario!",
                "PesoTotalBruto!", "PesoTotalLiquido!", "PesoLiquidoUnitario!", "CubagemUnitaria!", "Lote",
                "ValidoAte!", "FabricadoEm!", "DiasValidade!"});
        return c;
    }();
    return contrato;
}

} // namespace

ViagemStandin::ViagemStandin(const QString &login, const QString &senha, QObject *parent)
    : RoteiroSoap(Path, parent)
    , m_login(login)
    , m_senha(senha)
{
}

QList<ViagemCall> ViagemStandin::calls() const
{
    const auto guard = m_http.lock();
    return m_calls;
}

QMap<QString, qint32> ViagemStandin::viagens() const
{
    const auto guard = m_http.lock();
    return m_viagens;
}

QString ViagemStandin::checkViagem(const soap::Contract &viagem) const
{
    if (!viagem.isSpecified(QStringLiteral("Identificador")) || viagem.string(QStringLiteral("Identificador")).trimmed().isEmpty())
        return QStringLiteral("Identificador da viagem não informado.");
    const soap::Array &entregas = viagem.array(QStringLiteral("Entregas"));
    for (qsizetype i = 0; i < entregas.size(); ++i) {
        const soap::Contract *entrega = entregas.at(i).toContract();
        if (entrega == nullptr)
            return QStringLiteral("Entrega %1 vazia.").arg(i + 1);
        const soap::Array &notas = entrega->array(QStringLiteral("NotasFiscais"));
        if (notas.isEmpty())
            return QStringLiteral("Entrega %1 sem notas fiscais.").arg(entrega->string(QStringLiteral("Codigo")));
        for (qsizetype j = 0; j < notas.size(); ++j) {
            const soap::Contract *nota = notas.at(j).toContract();
            if (nota == nullptr || nota->array(QStringLiteral("Itens")).isEmpty())
                return QStringLiteral("Nota fiscal %1 sem itens.").arg(nota ? nota->string(QStringLiteral("Numero")) : QString());
        }
    }
    return {};
}

CannedResponse ViagemStandin::respond(const RecordedRequest &request)
{
    if (std::optional<CannedResponse> script = semResposta())
        return *script;
    CannedResponse r;
    const auto fault = [](const QString &code, const QString &text) { return falha(code, text); };
    const std::shared_ptr<const soap::InterfaceInfo> iface = soap_interfaces::siviraFullWebServiceSoapInfo();
    if (!iface)
        return fault(QStringLiteral("soap:Server"), QStringLiteral("SiviraFullWebServiceSoap não registrada"));
    if (const QString erro = contratoViagem().verifica(request.body); !erro.isEmpty())
        return fault(QStringLiteral("soap:Client"), erro);
    soap::DecodedRequest decoded;
    try {
        decoded = soap::Envelope::readRequest(*iface, request.body);
    } catch (const soap::SoapError &e) {
        return fault(QStringLiteral("soap:Client"), e.message());
    }
    const soap::OperationInfo &op = *decoded.operation;
    ViagemCall call;
    call.operation = op.name();
    call.soapAction = request.header("soapaction");
    call.body = request.body;
    const auto text = [&decoded](size_t i) {
        const soap::Value &v = decoded.args.at(i);
        return v.isNull() ? QString() : v.toString();
    };
    call.login = text(0);
    call.senha = text(1);
    const bool importar = call.operation == u"ImportarViagem";
    const bool cancelar = call.operation == u"CancelarViagem";
    if (importar) {
        if (const soap::Contract *v = decoded.args.at(2).toContract())
            call.viagem = std::shared_ptr<const soap::Contract>(v->clone().release());
    } else if (cancelar) {
        call.idViagem = decoded.args.at(2).isNull() ? 0 : decoded.args.at(2).toInt();
        call.identificador = text(3);
        call.cnpj = text(4);
        call.anomalia = text(5);
    }
    m_calls.append(call);
    if (m_mode == Mode::Fault)
        return fault(QStringLiteral("soap:Server"), m_text);
    if (!importar && !cancelar)
        return fault(QStringLiteral("soap:Client"), QStringLiteral("Operação não atendida: ") + call.operation);

    soap::ContractPtr retorno = soap::Contract::create(soap_interfaces::tripRecordType(QStringLiteral("Retorno2")));
    qint32 id = 0;
    QString mensagem;
    const QByteArray expectedAction = '"' + QByteArray(Namespace) + '/' + call.operation.toUtf8() + '"';
    if (m_mode == Mode::Refuse) {
        mensagem = m_text;
    } else if (call.login != m_login || call.senha != m_senha) {
        mensagem = QStringLiteral("Usuário ou senha inválidos.");
    } else if (call.soapAction != expectedAction) {
        mensagem = QStringLiteral("SOAPAction inesperada: ") + QString::fromUtf8(call.soapAction);
    } else if (importar) {
        if (!call.viagem) {
            mensagem = QStringLiteral("Viagem não informada.");
        } else if (const QString erro = checkViagem(*call.viagem); !erro.isEmpty()) {
            mensagem = erro;
        } else {
            const QString identificador = call.viagem->string(QStringLiteral("Identificador"));
            id = m_viagens.value(identificador, 0);
            if (id == 0) {
                id = m_nextId++;
                m_viagens.insert(identificador, id);
            }
            mensagem = QStringLiteral("Viagem importada com sucesso.");
            retorno->setString(QStringLiteral("Identificador"), identificador);
        }
    } else {
        if (call.anomalia.trimmed().isEmpty()) {
            mensagem = QStringLiteral("Anomalia não informada.");
        } else if (m_viagens.value(call.identificador, 0) != call.idViagem || call.idViagem <= 0) {
            mensagem = QStringLiteral("Viagem %1 não encontrada.").arg(call.idViagem);
        } else {
            m_viagens.remove(call.identificador);
            id = call.idViagem;
            mensagem = QStringLiteral("Viagem cancelada.");
            retorno->setString(QStringLiteral("Identificador"), call.identificador);
        }
    }
    retorno->setInt(QStringLiteral("Id"), id);
    retorno->setString(QStringLiteral("Mensagem"), mensagem);
    r.contentType = QByteArrayLiteral("text/xml; charset=utf-8");
    r.body = soap::Envelope::buildResponse(*iface, op, soap::Value::contract(std::move(retorno)));
    return r;
}

} // namespace korva::standins
