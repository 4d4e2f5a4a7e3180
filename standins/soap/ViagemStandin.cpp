#include "standins/soap/ViagemStandin.h"

#include "standins/soap/ContratoSoap.h"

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

QString ViagemStandin::checkViagem(const RegistroLido &viagem) const
{
    if (viagem.texto(QStringLiteral("Identificador")).trimmed().isEmpty())
        return QStringLiteral("Identificador da viagem não informado.");
    const std::vector<RegistroLido> &entregas = viagem.lista(QStringLiteral("Entregas"));
    for (size_t i = 0; i < entregas.size(); ++i) {
        const RegistroLido &entrega = entregas[i];
        if (entrega.nulo())
            return QStringLiteral("Entrega %1 vazia.").arg(i + 1);
        const std::vector<RegistroLido> &notas = entrega.lista(QStringLiteral("NotasFiscais"));
        if (notas.empty())
            return QStringLiteral("Entrega %1 sem notas fiscais.").arg(entrega.texto(QStringLiteral("Codigo")));
        for (const RegistroLido &nota : notas)
            if (nota.nulo() || nota.lista(QStringLiteral("Itens")).empty())
                return QStringLiteral("Nota fiscal %1 sem itens.").arg(nota.texto(QStringLiteral("Numero")));
    }
    return {};
}

CannedResponse ViagemStandin::respond(const RecordedRequest &request)
{
    if (std::optional<CannedResponse> script = semResposta())
        return *script;
    const auto fault = [](const QString &code, const QString &text) { return falha(code, text); };
    // The request read by the service's own contract: its operation and arguments.
    QString operacao;
    RegistroLido argumentos;
    if (const QString erro = contratoViagem().verifica(request.body, &operacao, &argumentos); !erro.isEmpty())
        return fault(QStringLiteral("soap:Client"), erro);
    ViagemCall call;
    call.operation = operacao;
    call.soapAction = request.header("soapaction");
    call.body = request.body;
    call.login = argumentos.texto(QStringLiteral("Login"));
    call.senha = argumentos.texto(QStringLiteral("Senha"));
    const bool importar = call.operation == u"ImportarViagem";
    const bool cancelar = call.operation == u"CancelarViagem";
    if (importar) {
        if (const RegistroLido *v = argumentos.registro(QStringLiteral("Viagem")))
            call.viagem = std::make_shared<const RegistroLido>(*v);
    } else if (cancelar) {
        call.idViagem = argumentos.texto(QStringLiteral("IdViagem")).trimmed().toInt();
        call.identificador = argumentos.texto(QStringLiteral("Identificador"));
        call.cnpj = argumentos.texto(QStringLiteral("Cnpj"));
        call.anomalia = argumentos.texto(QStringLiteral("Anomalia"));
    }
    m_calls.append(call);
    if (m_mode == Mode::Fault)
        return fault(QStringLiteral("soap:Server"), m_text);
    if (!importar && !cancelar)
        return fault(QStringLiteral("soap:Client"), QStringLiteral("Operação não atendida: ") + call.operation);

    qint32 id = 0;
    QString mensagem;
    QString identificador;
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
            identificador = call.viagem->texto(QStringLiteral("Identificador"));
            id = m_viagens.value(identificador, 0);
            if (id == 0) {
                id = m_nextId++;
                m_viagens.insert(identificador, id);
            }
            mensagem = QStringLiteral("Viagem importada com sucesso.");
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
            identificador = call.identificador;
        }
    }
    // The reply record Retorno in the service's namespace: Id always, Mensagem and Identificador when they have a value.
    const QString ns = QString::fromLatin1(Namespace);
    RespostaSoap resposta(call.operation, {ns});
    resposta.texto(ns, QStringLiteral("Id"), QString::number(id));
    if (!mensagem.isEmpty())
        resposta.texto(ns, QStringLiteral("Mensagem"), mensagem);
    if (!identificador.isEmpty())
        resposta.texto(ns, QStringLiteral("Identificador"), identificador);
    CannedResponse r;
    r.contentType = QByteArrayLiteral("text/xml; charset=utf-8");
    r.body = resposta.termina();
    return r;
}

} // namespace korva::standins
