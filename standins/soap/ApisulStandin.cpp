#include "standins/soap/ApisulStandin.h"

#include "standins/soap/ContratoSoap.h"

#include "platform/soap/Namespaces.h"

#include <QDateTime>

namespace korva::standins {

namespace {

QString chaveSmp(qint32 numero, qint64 ano)
{
    return QString::number(numero) + u'/' + QString::number(ano);
}

// The reply's coded messages (RetornoMensagem: Codigo, Mensagem).
struct MensagemSmp
{
    qint32 codigo;
    QString texto;
};

// The service's namespaces: the port's, the replies' base and messages, the replies, the models.
const QString &nsBase()
{
    static const QString ns = soap::ns::dataContract(QStringLiteral("ApisulLog.Modelo.Retorno"));
    return ns;
}
const QString &nsRetorno()
{
    static const QString ns = soap::ns::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo.Retorno"));
    return ns;
}
const QString &nsModelo()
{
    static const QString ns = soap::ns::dataContract(QStringLiteral("ApisulLog.Integracao.Modelo"));
    return ns;
}

// A list of messages (ArrayOfRetornoMensagem, nillable: left out when empty).
void escreveMensagens(RespostaSoap &r, const QString &lista, const QList<MensagemSmp> &mensagens)
{
    if (mensagens.isEmpty())
        return;
    r.abre(nsBase(), lista);
    for (const MensagemSmp &m : mensagens) {
        r.abre(nsBase(), QStringLiteral("RetornoMensagem"));
        r.texto(nsBase(), QStringLiteral("Codigo"), QString::number(m.codigo));
        r.texto(nsBase(), QStringLiteral("Mensagem"), m.texto);
        r.fecha();
    }
    r.fecha();
}

// An xs:dateTime as the service reads it (with or without fractions and zone).
bool dataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    return QDateTime::fromString(t, Qt::ISODateWithMs).isValid() || QDateTime::fromString(t, Qt::ISODate).isValid();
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

QStringList ApisulStandin::checkSmp(const RegistroLido &smp) const
{
    QStringList erros;
    for (const char *campo : {"CNPJEmbarcador", "CNPJTransportadora"}) {
        const QString nome = QString::fromLatin1(campo);
        if (smp.texto(nome).trimmed().isEmpty())
            erros.append(QStringLiteral("%1 não informado.").arg(nome));
    }
    if (!dataHora(smp.texto(QStringLiteral("DataInicioViagem"))))
        erros.append(QStringLiteral("DataInicioViagem não informada."));
    if (!smp.informado(QStringLiteral("IdTipoOperacao")))
        erros.append(QStringLiteral("IdTipoOperacao não informado."));
    const std::vector<RegistroLido> &pontos = smp.lista(QStringLiteral("Pontos"));
    if (pontos.empty())
        erros.append(QStringLiteral("A SMP não tem pontos."));
    for (size_t i = 0; i < pontos.size(); ++i) {
        const RegistroLido &p = pontos[i];
        const qint32 esperado = i == 0 ? 1 : 2;
        if (p.nulo() || p.texto(QStringLiteral("IdTipoPontoSMP")).trimmed().toInt() != esperado) {
            erros.append(QStringLiteral("O ponto %1 deveria ser do tipo %2.").arg(i + 1).arg(esperado));
            continue;
        }
        if (i > 0 && p.lista(QStringLiteral("Cargas")).empty())
            erros.append(QStringLiteral("O ponto %1 não tem carga.").arg(i + 1));
    }
    return erros;
}

CannedResponse ApisulStandin::respond(const RecordedRequest &request)
{
    if (std::optional<CannedResponse> script = semResposta())
        return *script;
    const auto fault = [](const QString &code, const QString &text) { return falha(code, text); };
    // The service's binding takes SOAP 1.1 in UTF-8 only.
    const QByteArray conteudo = request.header("content-type").toLower();
    if (!conteudo.startsWith("text/xml") || !conteudo.contains("charset=utf-8"))
        return fault(QStringLiteral("s:Client"), QStringLiteral("Content-Type não aceito: ") + QString::fromLatin1(conteudo));
    // The request read by the service's own contract: its operation, the token and the argument record.
    QString operacao;
    RegistroLido argumentos;
    if (const QString erro = contratoSmp().verifica(request.body, &operacao, &argumentos); !erro.isEmpty())
        return fault(QStringLiteral("s:Client"), erro);
    const bool insere = operacao == u"InsereSMP";
    const bool busca = operacao == u"BuscaSMP";
    const bool cancela = operacao == u"CancelaSMP";
    ApisulCall call;
    call.operation = operacao;
    call.soapAction = request.header("soapaction");
    call.body = request.body;
    call.token = argumentos.texto(QStringLiteral("token")).trimmed().toInt();
    const QString nomeArgumento = insere ? QStringLiteral("smp") : busca ? QStringLiteral("buscaSMPModeloIntegracao") : QStringLiteral("cancelaSMPModeloIntegracao");
    if (const RegistroLido *a = argumentos.registro(nomeArgumento))
        call.argumento = std::make_shared<const RegistroLido>(*a);
    m_calls.append(call);
    if (m_mode == Mode::Fault)
        return fault(QStringLiteral("s:Server"), m_text);
    if (!insere && !busca && !cancela)
        return fault(QStringLiteral("s:Client"), QStringLiteral("Operação não atendida: ") + call.operation);

    QList<MensagemSmp> erros, avisos, sucessos;
    bool ok = false;
    // The reply's own fields, by operation: InsereSMP's number, BuscaSMP's SMP, CancelaSMP's flag.
    qint32 numero = 0;
    QString statusBusca;
    qint32 anoBusca = 0, numeroBusca = 0;
    bool cancelada = false;
    const QByteArray acaoEsperada = '"' + (soap::ns::DotNetDefault + QStringLiteral("ISMP/") + call.operation).toUtf8() + '"';
    if (m_mode == Mode::Refuse) {
        erros.append({99, m_text});
    } else if (call.token != m_token) {
        erros.append({401, QStringLiteral("Token inválido.")});
    } else if (call.soapAction != acaoEsperada) {
        erros.append({400, QStringLiteral("SOAPAction inesperada: ") + QString::fromUtf8(call.soapAction)});
    } else if (!call.argumento) {
        erros.append({400, QStringLiteral("Argumento não informado.")});
    } else if (insere) {
        for (const QString &erro : checkSmp(*call.argumento))
            erros.append({20, erro});
        if (erros.isEmpty()) {
            numero = m_nextNumero++;
            const QString k = chaveSmp(numero, Ano);
            if (!m_smps.contains(k))
                m_smps.insert(k, QStringLiteral("Aguardando aprovação"));
            if (!m_semSucesso)
                sucessos.append({1, QStringLiteral("SMP %1 inserida.").arg(k)});
            if (call.argumento->lista(QStringLiteral("Motoristas")).empty())
                avisos.append({10, QStringLiteral("SMP sem motorista.")});
            ok = true;
        }
    } else {
        const RegistroLido &a = *call.argumento;
        anoBusca = a.texto(QStringLiteral("AnoSMP")).trimmed().toInt();
        numeroBusca = a.texto(QStringLiteral("NumeroSMP")).trimmed().toInt();
        const QString k = chaveSmp(numeroBusca, anoBusca);
        const auto it = m_smps.find(k);
        if (!a.informado(QStringLiteral("NumeroSMP")) || !a.informado(QStringLiteral("AnoSMP")) || it == m_smps.end()) {
            erros.append({404, QStringLiteral("SMP %1 não encontrada.").arg(k)});
        } else if (busca) {
            statusBusca = *it;
            ok = true;
        } else {
            cancelada = *it != u"Cancelada";
            *it = QStringLiteral("Cancelada");
            ok = true;
        }
    }

    // The reply as the service's contract writes it: the inherited fields first (RetornoModelo's MensagensErro and
    // TransacaoOk, then RetornoMensagemModelo's MensagensAviso and MensagensSucesso), then the reply's own.
    QStringList prefixos{soap::ns::DotNetDefault, nsBase()};
    if (ok)
        prefixos << nsRetorno();
    if (ok && busca)
        prefixos << nsModelo();
    RespostaSoap r(call.operation, prefixos);
    escreveMensagens(r, QStringLiteral("MensagensErro"), erros);
    r.texto(nsBase(), QStringLiteral("TransacaoOk"), ok ? QStringLiteral("true") : QStringLiteral("false"));
    if (insere) {
        escreveMensagens(r, QStringLiteral("MensagensAviso"), avisos);
        escreveMensagens(r, QStringLiteral("MensagensSucesso"), sucessos);
        if (ok) {
            r.texto(nsRetorno(), QStringLiteral("AnoSMP"), QString::number(Ano));
            r.texto(nsRetorno(), QStringLiteral("IdSMP"), QString::number(90000 + qint64(numero)));
            r.texto(nsRetorno(), QStringLiteral("NumeroSMP"), QString::number(numero));
        }
    } else if (busca && ok) {
        r.abre(nsRetorno(), QStringLiteral("SMP"));
        r.texto(nsModelo(), QStringLiteral("AnoSMP"), QString::number(anoBusca));
        r.texto(nsModelo(), QStringLiteral("NumeroSMP"), QString::number(numeroBusca));
        r.texto(nsModelo(), QStringLiteral("Status"), statusBusca);
        r.fecha();
    } else if (cancela && ok) {
        r.texto(nsRetorno(), QStringLiteral("SMPCancelada"), cancelada ? QStringLiteral("true") : QStringLiteral("false"));
    }
    CannedResponse resposta;
    resposta.contentType = QByteArrayLiteral("text/xml; charset=utf-8");
    resposta.body = r.termina();
    return resposta;
}

} // namespace korva::standins
