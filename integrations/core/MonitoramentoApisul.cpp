// The cargo risk-management exchange of a shipping list (layout "A"): its monitoring request (SMP)
// registered, looked up and cancelled at the service's port type ISMP.

#include "integrations/core/MonitoramentoViagens.h"

#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/ApisulLogProd.h"
#include "soap_interfaces/HttpRio.h"

#include <QRegularExpression>

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::linha;
using internal::texto;

namespace {

const QString kRecursoApisul = QStringLiteral("SMP");

// The access code never reaches the log: the value of the request's token element becomes asterisks.
QString tokenMascarado(const QString &envelope)
{
    static const QRegularExpression re(QStringLiteral("(<(?:[A-Za-z_][\\w.-]*:)?token>)[^<]*(</(?:[A-Za-z_][\\w.-]*:)?token>)"));
    QString t = envelope;
    return t.replace(re, QStringLiteral("\\1********\\2"));
}

// "Código: 12 - Mensagem: texto" (errors) or "Código: 12 - texto" (confirmations and warnings).
QStringList mensagens(const soap::Contract &retorno, const QString &lista, const QString &separador)
{
    QStringList l;
    if (!retorno.isSpecified(lista))
        return l;
    const soap::Array &itens = retorno.array(lista);
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const soap::Contract *m = itens.at(i).toContract();
        if (m == nullptr)
            continue;
        l << QStringLiteral("Código: ") + QString::number(m->intValue(QStringLiteral("Codigo"))) + separador + m->string(QStringLiteral("Mensagem"));
    }
    return l;
}

// The number of a text as a decimal with a point ("1.500,25" is not a form the database gives: its text
// has at most the decimal comma).
soap::Decimal decimalDe(const QVariant &valor)
{
    QString t = internal::numeroTexto(valor);
    if (t.isEmpty())
        t = QStringLiteral("0");
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<soap::Decimal> d = soap::Decimal::fromString(t);
    if (!d)
        throw core::Error(QStringLiteral("O valor \"%1\" da carga não é um número.").arg(t));
    return *d;
}

qint32 inteiro(const QString &texto, const char *oque)
{
    bool ok = false;
    const qint32 n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw core::Error(QStringLiteral("%1 \"%2\" não é um número inteiro.").arg(QString::fromUtf8(oque), texto));
    return n;
}

struct SmpDoRomaneio
{
    QString status;
    QString numero;
    QString ano;
};

} // namespace

bool MonitoramentoViagens::operacaoApisul(int idApi, void (MonitoramentoViagens::*botaoApisul)())
{
    if (!ValidaParametrizacao(QStringLiteral("A"), idApi) || !Autenticacao(kRecursoApisul, idApi))
        return false;
    (this->*botaoApisul)();
    return !vErro;
}

QString MonitoramentoViagens::ObterFusoHorario(const QString &uf)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select fuso_horario from korva_mat.estado where uf = :uf"),
                                      Params{}.set(QStringLiteral("uf"), uf, ParamType::String));
    return r.isEmpty() ? QString() : r.value(0, 0).toString().trimmed();
}

namespace {

// Q_ValidaStatusRomaneio: the list's monitoring state and its SMP's number and year, the text before the
// first "/" of id_integracao_apisul and the text after it.
SmpDoRomaneio smpDoRomaneio(db::Connection &c, int codigoEmpresa, double sequencialRomaneio)
{
    const db::ResultSet r = c.query(QStringLiteral("select nvl(r.status_monitoramento, '0') status_monitoramento, r.id_integracao_apisul\n"
                                                   "  from korva_ven.romaneio r\n"
                                                   " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                   "   and r.sequencial_romaneio = :sequencial_romaneio"),
                                    Params{}
                                        .set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Integer)
                                        .set(QStringLiteral("sequencial_romaneio"), sequencialRomaneio, ParamType::Float));
    SmpDoRomaneio s;
    const QVariantMap m = linha(r, 0);
    s.status = m.isEmpty() ? QStringLiteral("0") : texto(m, "status_monitoramento");
    const QString id = texto(m, "id_integracao_apisul");
    const qsizetype barra = id.indexOf(QLatin1Char('/'));
    s.numero = barra < 0 ? QString() : id.left(barra);
    s.ano = barra < 0 ? id : id.mid(barra + 1);
    return s;
}

} // namespace

void MonitoramentoViagens::gravaLogApisul(const QString &identificador, const QString &retorno, const QString &envio, int status)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select ia.id_integracao_api, ir.nome_recurso from korva_mat.integracao_api ia\n"
                                                     "  join korva_mat.integracao_recurso ir on ir.id_integracao_api = ia.id_integracao_api\n"
                                                     " where ia.id_integracao_api = :id and upper(ir.nome_recurso) = :nome\n"
                                                     " order by ir.id_integracao_recurso"),
                                      Params{}.set(QStringLiteral("id"), vIdApi, ParamType::Integer).set(QStringLiteral("nome"), kRecursoApisul, ParamType::String));
    const QVariantMap m = linha(r, 0);
    GravarLogIntegracao(texto(m, "nome_recurso"), 0, identificador, retorno, envio, chaveRomaneio(), status, m.value(QStringLiteral("ID_INTEGRACAO_API")).toDouble());
}

// One call of an exchange. A call that does not get through writes "Erro: " and its text in red, a row with
// statusFalha, and ends the operation in silence; a refusal writes the service's errors in red and a row
// with status 400, and gives null.
soap::ContractPtr MonitoramentoViagens::chamaApisul(const QString &identificador, int statusFalha, const std::function<QString()> &envio,
                                                    const std::function<soap::ContractPtr()> &chamada)
{
    soap::ContractPtr retorno;
    try {
        retorno = chamada();
    } catch (const soap::SoapError &e) {
        exibirLog(QStringLiteral("Erro: ") + e.message(), corErro());
        gravaLogApisul(identificador, QStringLiteral("Erro: ") + e.message(), envio(), statusFalha);
        vErro = true;
        aborta();
    }
    if (retorno->boolValue(QStringLiteral("TransacaoOk")))
        return retorno;
    for (const QString &l : mensagens(*retorno, QStringLiteral("MensagensErro"), QStringLiteral(" - Mensagem: ")))
        exibirLog(l, corErro());
    gravaLogApisul(identificador, textoLog(), envio(), 400);
    vErro = true;
    return nullptr;
}

namespace {

// Q_ParametrosIntegracao's token of the resource "SMP", as a whole number.
qint32 tokenApisul(db::Connection &c, int idApi)
{
    const db::ResultSet r = c.query(QStringLiteral("select ia.token from korva_mat.integracao_api ia\n"
                                                   "  join korva_mat.integracao_recurso ir on ir.id_integracao_api = ia.id_integracao_api\n"
                                                   " where ia.id_integracao_api = :id and upper(ir.nome_recurso) = :nome"),
                                    Params{}.set(QStringLiteral("id"), idApi, ParamType::Integer).set(QStringLiteral("nome"), kRecursoApisul, ParamType::String));
    return inteiro(r.isEmpty() ? QString() : r.value(0, 0).toString(), "O token do serviço de gerenciamento de risco");
}

} // namespace

soap::ContractPtr MonitoramentoViagens::montaSmpApisul()
{
    const Params chave = Params{}
                             .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
                             .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float);
    // Q_RomaneioApisul.
    const db::ResultSet romaneio = m_c.query(QStringLiteral("select r.data_saida, r.horario_saida, r.observacoes, e.uf, r.id_tipo_operacao_transp,\n"
                                                            "       t.cgc transportadora_cnpj\n"
                                                            "  from korva_ven.romaneio r\n"
                                                            "  join korva_fis.empresa e on e.codigo_empresa = r.codigo_empresa\n"
                                                            "  left join korva_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora\n"
                                                            " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                            "   and r.sequencial_romaneio = :sequencial_romaneio"),
                                             chave);
    if (romaneio.isEmpty())
        throw core::Error(QStringLiteral("O romaneio %1 não foi encontrado.").arg(chaveRomaneio()));
    const QVariantMap rom = linha(romaneio, 0);
    const QVariant dataSaida = rom.value(QStringLiteral("DATA_SAIDA"));
    const QDate data = dataSaida.toDateTime().isValid() ? dataSaida.toDateTime().date() : dataSaida.toDate();
    if (!data.isValid())
        throw core::Error(QStringLiteral("O romaneio %1 não tem data de saída.").arg(chaveRomaneio()));
    const QVariant horario = rom.value(QStringLiteral("HORARIO_SAIDA"));
    const QTime hora = horario.isNull() ? QTime(0, 0) : horario.toDateTime().time();
    // The trip starts at the list's departure in the company's state's offset (local time without one).
    const QString inicioTexto = data.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + hora.toString(QStringLiteral("HH:mm:ss")) +
                                QStringLiteral(".000") + ObterFusoHorario(texto(rom, "uf"));
    const QDateTime inicio = QDateTime::fromString(inicioTexto, Qt::ISODateWithMs);
    if (!inicio.isValid())
        throw core::Error(QStringLiteral("A data de início da viagem \"%1\" não é uma data válida.").arg(inicioTexto));

    const db::ResultSet tipoOperacao = m_c.query(QStringLiteral("select codigo_integracao_apisullog from korva_ven.tipo_operacao_transp\n"
                                                                " where id_tipo_operacao_transp = :id_tipo_operacao_transp"),
                                                 Params{}.set(QStringLiteral("id_tipo_operacao_transp"), rom.value(QStringLiteral("ID_TIPO_OPERACAO_TRANSP"))));
    const QString transportadora = texto(rom, "transportadora_cnpj");

    soap::ContractPtr smp = soap_interfaces::newApisulRecord(QStringLiteral("SMPModeloIntegracao2"));
    smp->setDateTime(QStringLiteral("DataInicioViagem"), inicio);
    smp->setInt(QStringLiteral("IdTipoOperacao"), tipoOperacao.isEmpty() ? 0 : tipoOperacao.value(0, 0).toInt());
    smp->setString(QStringLiteral("CNPJEmbarcador"), texto(m_parametros, "cnpj_embarcador_apisullog"));
    smp->setString(QStringLiteral("CNPJTransportadora"), transportadora);
    smp->setString(QStringLiteral("Observacao"), texto(rom, "observacoes"));

    // Q_VeiculoApisul: the list's vehicle with its fleet type and tracker.
    const db::ResultSet veiculo = m_c.query(QStringLiteral("select replace(replace(r.placa, ' ', ''), '-', '') placa, e.uf_placa, e.codigo_tipo, tf.descricao tipofrota,\n"
                                                           "       t.cgc transportadora_cnpj, e.rastreador, e.id_fabricante, e.id_tipo_comunicacao\n"
                                                           "  from korva_ven.romaneio r\n"
                                                           "  join korva_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo\n"
                                                           "  left join korva_fro.tipo_frota tf on tf.codigo_tipo = e.codigo_tipo\n"
                                                           "  left join korva_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora\n"
                                                           " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                           "   and r.sequencial_romaneio = :sequencial_romaneio"),
                                            chave);
    if (!veiculo.isEmpty()) {
        const QVariantMap v = linha(veiculo, 0);
        soap::Contract &veic = smp->list(QStringLiteral("Veiculos")).appendContract();
        veic.setString(QStringLiteral("EmitenteCNPJ"), texto(v, "transportadora_cnpj"));
        veic.setInt(QStringLiteral("IdTipoClassificacao"), 1);
        veic.setString(QStringLiteral("TipoVeiculo"), texto(v, "tipofrota"));
        veic.setInt(QStringLiteral("IdPerfil"), 1);
        veic.setInt(QStringLiteral("IdTipoFaturamento"), 2);
        veic.setString(QStringLiteral("Placa"), texto(v, "placa"));
        veic.setBool(QStringLiteral("Autonomo"), true);
        soap::Contract &rastreador = veic.list(QStringLiteral("Rastreadores")).appendContract();
        rastreador.setInt(QStringLiteral("IdFabricante"), v.value(QStringLiteral("ID_FABRICANTE")).toInt());
        rastreador.setString(QStringLiteral("EmitenteCNPJ"), texto(v, "transportadora_cnpj"));
        rastreador.setString(QStringLiteral("Numero"), texto(v, "rastreador"));
        rastreador.setInt(QStringLiteral("IdTipoComunicacao"), v.value(QStringLiteral("ID_TIPO_COMUNICACAO")).toInt());
    }

    // Q_MotoristaApisul.
    const db::ResultSet motoristas = m_c.query(QStringLiteral("select f.nome motorista_nome, ent.cpf_cnpj cpf_cnpj_moto,\n"
                                                              "       case when ent.tipo_entidade = 'J' then 2 else 1 end tipo_motorista\n"
                                                              "  from korva_ven.romaneio r\n"
                                                              "  join korva_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista\n"
                                                              "  left join korva_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
                                                              " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                              "   and r.sequencial_romaneio = :sequencial_romaneio"),
                                               chave);
    for (int i = 0; i < motoristas.rowCount(); ++i) {
        const QVariantMap m = linha(motoristas, i);
        soap::Contract &mot = smp->list(QStringLiteral("Motoristas")).appendContract();
        mot.setString(QStringLiteral("Nome"), texto(m, "motorista_nome"));
        mot.setInt(QStringLiteral("IdTipoMotorista"), 1);
        mot.setString(QStringLiteral("NumeroDocumento"), texto(m, "cpf_cnpj_moto"));
        mot.setInt(QStringLiteral("IdTipoDocumento"), m.value(QStringLiteral("TIPO_MOTORISTA")).toInt());
    }

    // Q_LocalEntregaApisul: the company, where the trip starts, then each delivery address of the list's
    // orders once (the order's delivery place, else the remittance client's or the client's address;
    // addresses abroad left out), with the value of the orders' invoices; orders by loading order, last
    // loaded first.
    struct Ponto
    {
        QString codigo, nome, rua, numero, municipio, estado, cep;
        QVariant valor;
        bool empresa = false;
    };
    QList<Ponto> pontos;
    const db::ResultSet empresa = m_c.query(QStringLiteral("select e.codigo_empresa, e.razao_social, e.endereco, e.numero, e.cidade, e.uf, korva.so_numero(e.cep) cep\n"
                                                           "  from korva_fis.empresa e where e.codigo_empresa = :codigo_empresa"),
                                            Params{}.set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer));
    if (!empresa.isEmpty()) {
        const QVariantMap e = linha(empresa, 0);
        pontos.append({texto(e, "codigo_empresa"), texto(e, "razao_social"), texto(e, "endereco"), texto(e, "numero"), texto(e, "cidade"), texto(e, "uf"),
                       texto(e, "cep"), QVariant(), true});
    }
    const db::ResultSet entregas = m_c.query(
        QStringLiteral("select c.codigo_cliente, c.nome_fantazia,\n"
                       "       case when p.sequencial_local_entrega is not null then le.endereco else c.endereco end endereco,\n"
                       "       case when p.sequencial_local_entrega is not null then le.numero else c.numero end numero,\n"
                       "       case when p.sequencial_local_entrega is not null then le.cidade else c.cidade end municipio,\n"
                       "       case when p.sequencial_local_entrega is not null then le.uf else c.uf end estado,\n"
                       "       korva.so_numero(case when p.sequencial_local_entrega is not null then le.cep else c.cep end) cep,\n"
                       "       (select sum(nvl(ns.valor_total, 0)) from korva_mat.nota_saida ns where ns.sequencial_pedido = p.sequencial_pedido) valor\n"
                       "  from korva_ven.pedido p\n"
                       "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                       "  join korva_fin.cliente c on c.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)\n"
                       "  left join korva_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega\n"
                       " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       "   and nvl(case when p.sequencial_local_entrega is not null then le.uf else c.uf end, ' ') <> 'EX'\n"
                       " order by p.ordem_carregamento desc, p.sequencial_pedido"),
        chave);
    QHash<QString, qsizetype> porEndereco;
    for (int i = 0; i < entregas.rowCount(); ++i) {
        const QVariantMap m = linha(entregas, i);
        Ponto p{texto(m, "codigo_cliente"),
                internal::semAcentosDeNome(texto(m, "nome_fantazia").left(30)),
                internal::semAcentosDeNome(texto(m, "endereco")),
                texto(m, "numero"),
                texto(m, "municipio").left(30),
                texto(m, "estado"),
                texto(m, "cep"),
                m.value(QStringLiteral("VALOR")),
                false};
        const QString k = QStringList{p.codigo, p.nome, p.rua, p.numero, p.municipio, p.estado, p.cep}.join(QChar(0x1f));
        if (const auto it = porEndereco.constFind(k); it != porEndereco.cend()) {
            Ponto &grupo = pontos[*it];
            grupo.valor = grupo.valor.toDouble() + p.valor.toDouble();
            continue;
        }
        porEndereco.insert(k, pontos.size());
        pontos.append(p);
    }
    for (qsizetype i = 0; i < pontos.size(); ++i) {
        const Ponto &p = pontos.at(i);
        soap::Contract &ponto = smp->list(QStringLiteral("Pontos")).appendContract();
        ponto.setString(QStringLiteral("Identificador"), p.codigo + QStringLiteral(" - ") + p.nome);
        ponto.setString(QStringLiteral("Apelido"), p.nome);
        ponto.setString(QStringLiteral("Endereco"), p.empresa ? p.rua.trimmed() + QLatin1Char(',') + p.numero : logradouroComNumero(p.rua, p.numero));
        ponto.setString(QStringLiteral("Cidade"), p.municipio);
        ponto.setString(QStringLiteral("Estado"), p.estado);
        ponto.setString(QStringLiteral("Pais"), QStringLiteral("BR"));
        ponto.setString(QStringLiteral("CEP"), p.cep);
        ponto.setInt(QStringLiteral("TempoPermanencia"), 1);
        ponto.setInt(QStringLiteral("IdTipoPontoSMP"), i == 0 ? 1 : 2);
        if (i > 0) {
            soap::Contract &carga = ponto.list(QStringLiteral("Cargas")).appendContract();
            carga.setString(QStringLiteral("Projeto"), QStringLiteral("DEMAIS PERCURSOS"));
            carga.setString(QStringLiteral("TipoCarga"), QStringLiteral("DIVERSOS"));
            carga.setDecimal(QStringLiteral("ValorCarga"), decimalDe(p.valor));
        }
    }
    return smp;
}

void MonitoramentoViagens::btnApisulEnviaClick()
{
    const SmpDoRomaneio atual = smpDoRomaneio(m_c, vCodigoEmpresa, vSequencialRomaneio);
    if (!atual.ano.isEmpty()) {
        exibirLog(QStringLiteral("Romaneio já possui SMP"), corSucesso());
        return;
    }
    exibirLog(QStringLiteral("Enviando Romaneio:") + chaveRomaneio(), corPasso());
    mmRequest.clear();
    try {
        token = tokenApisul(m_c, vIdApi);
        soap::ContractPtr smp = montaSmpApisul();
        soap_interfaces::HttpRio rio;
        soap::ClientOptions opcoes;
        opcoes.timeoutMs = m_tempoLimiteMs;
        rio.setOptions(opcoes);
        rio.setOnBeforeExecute([this](const QString &, const QByteArray &pedido) { mmRequest = QString::fromUtf8(pedido); });
        const soap::ContractPtr retorno = chamaApisul(QStringLiteral("InsereSMP"), 500, [this] { return tokenMascarado(mmRequest); },
                                                      [&] { return soap_interfaces::GetISMP(false, m_enderecoApisul, &rio)->InsereSMP(token, *smp); });
        if (!retorno)
            return;
        const QString numero = QString::number(retorno->intValue(QStringLiteral("NumeroSMP")));
        const QString ano = QString::number(retorno->intValue(QStringLiteral("AnoSMP")));
        for (const QString &l : mensagens(*retorno, QStringLiteral("MensagensSucesso"), QStringLiteral(" - ")))
            exibirLog(l, corSucesso());
        // The SMP is the list's as soon as the service accepts it with its number and year, with or without
        // a confirmation message: otherwise it would be lost and a later send would register it again.
        if (retorno->isSpecified(QStringLiteral("NumeroSMP")) && retorno->isSpecified(QStringLiteral("AnoSMP")))
            gravaRomaneio(QStringLiteral("status_monitoramento = :v0, id_integracao_apisul = :v1"), QVariantList{QStringLiteral("7"), QString(numero + QLatin1Char('/') + ano)});
        for (const QString &l : mensagens(*retorno, QStringLiteral("MensagensAviso"), QStringLiteral(" - ")))
            exibirLog(l, corDestaque());
        exibirLog(QStringLiteral("SMP Inserido"), corSucesso());
        gravaLogApisul(QStringLiteral("InsereSMP"), textoLog(), tokenMascarado(mmRequest), 200);
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        if (core::isSilentAbort(erro))
            throw;
        const QString texto = core::exceptionMessage(erro);
        exibirLog(QStringLiteral("Erro: ") + texto, corErro());
        gravaLogApisul(QStringLiteral("InsereSMP"), QStringLiteral("Erro: ") + texto, tokenMascarado(mmRequest), 500);
        vErro = true;
    }
}

void MonitoramentoViagens::btnApisulBuscaClick()
{
    const SmpDoRomaneio atual = smpDoRomaneio(m_c, vCodigoEmpresa, vSequencialRomaneio);
    if (atual.numero.isEmpty()) {
        exibirLog(QStringLiteral("Romaneio não possui SMP, necessita ser enviado"), corDestaque());
        return;
    }
    exibirLog(QStringLiteral("Iniciando Busca Romaneio:") + chaveRomaneio(), corPasso());
    token = tokenApisul(m_c, vIdApi);
    soap::ContractPtr busca = soap_interfaces::newApisulRecord(QStringLiteral("BuscaSMPModeloIntegracao2"));
    busca->setInt(QStringLiteral("NumeroSMP"), inteiro(atual.numero, "O número da SMP"));
    busca->setInt(QStringLiteral("AnoSMP"), inteiro(atual.ano, "O ano da SMP"));
    const soap::ContractPtr retorno = chamaApisul(QStringLiteral("BuscaSMP"), 500, [] { return QString(); }, [&] {
        return soap_interfaces::GetISMP(false, m_enderecoApisul, nullptr, m_tempoLimiteMs)->BuscaSMP(token, *busca);
    });
    if (!retorno)
        return;
    const soap::Contract *smp = retorno->contract(QStringLiteral("SMP"));
    const QString status = smp != nullptr ? smp->string(QStringLiteral("Status")) : QString();
    exibirLog(status, corSucesso());
    if (status == QLatin1String("Cancelada") || status == QStringLiteral("Não aprovada") || status == QLatin1String("Recusada")) {
        exibirLog(QStringLiteral("Executando update para reutilização do SMP"), corDestaque());
        gravaRomaneio(QStringLiteral("status_monitoramento = '0', id_integracao_apisul = null"), {});
        exibirLog(QStringLiteral("Update concluído"), corSucesso());
    }
    gravaLogApisul(QStringLiteral("BuscaSMP"), textoLog(), QString(), 200);
}

void MonitoramentoViagens::btnApisulCancelaClick()
{
    token = tokenApisul(m_c, vIdApi);
    const SmpDoRomaneio atual = smpDoRomaneio(m_c, vCodigoEmpresa, vSequencialRomaneio);
    if (atual.numero.isEmpty()) {
        exibirLog(QStringLiteral("Romaneio não possui SMP, necessita ser enviado"), corDestaque());
        return;
    }
    exibirLog(QStringLiteral("Cancelando Romaneio:") + chaveRomaneio(), corPasso());
    soap::ContractPtr cancela = soap_interfaces::newApisulRecord(QStringLiteral("CancelaSMPModeloIntegracao2"));
    cancela->setInt(QStringLiteral("NumeroSMP"), inteiro(atual.numero, "O número da SMP"));
    cancela->setInt(QStringLiteral("AnoSMP"), inteiro(atual.ano, "O ano da SMP"));
    // A cancellation that does not get through is logged as refused (400), as the service's refusals are.
    const soap::ContractPtr retorno = chamaApisul(QStringLiteral("CancelamentoSMP"), 400, [] { return QString(); }, [&] {
        return soap_interfaces::GetISMP(false, m_enderecoApisul, nullptr, m_tempoLimiteMs)->CancelaSMP(token, *cancela);
    });
    if (!retorno)
        return;
    if (!retorno->boolValue(QStringLiteral("SMPCancelada")))
        return;
    gravaRomaneio(QStringLiteral("status_monitoramento = '0', id_integracao_apisul = null"), {});
    gravaLogApisul(QStringLiteral("CancelamentoSMP"), textoLog(), QString(), 200);
    exibirLog(QStringLiteral("Cancelamento SMP Concluído"), corSucesso());
}

} // namespace korva::integrations
