/*
 * Exchanges one shipping list with a trip-monitoring service, chosen by a layout letter held in
 * the company's parameters. Loading the window reads those parameters, fixes the API id and then
 * loads the shipping list, an order the later steps depend on. A button press goes through one
 * common frame that clears the previous texts, runs an operation and turns an exception into a
 * screen line and a log record. Operations validate, log in and then call the service steps,
 * except for layout A, which branches off first in sending, resolving and cancelling. Steps report
 * through shared members such as the error flag, status, resource and identifier as well as
 * through their return values, and the login leaves the credentials that the HTTP call later
 * attaches.
 */
#include "integrations/core/MonitoramentoViagens.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "globals/ErroRotina.h"
#include "integrations/core/Conexao.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>


namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace internal {

// Copies one row into a map keyed by upper-case column name. An index outside the result gives an
// empty map, so callers pass 0 without first asking whether there are rows. When two columns share
// a name, the later one wins.
QVariantMap linha(const db::ResultSet &r, int i)
{
    QVariantMap m;
    if (i < 0 || i >= r.rowCount())
        return m;
    for (int c = 0; c < r.columnCount(); ++c)
        m.insert(r.columns().at(c).name.toUpper(), r.value(i, c));
    return m;
}

// Reads a column of a row map as text. The name may be given in any case because it is raised to
// match the keys of linha; a column that is absent or null gives a null string.
QString texto(const QVariantMap &m, const char *coluna)
{
    const QVariant v = m.value(QString::fromLatin1(coluna).toUpper());
    if (v.isNull())
        return QString();
    // A whole double is printed through an integer so that identifiers keep plain digits: 1e15
    // becomes "1000000000000000", where the 15-digit format below would give "1e+15". A value such
    // as 12.5 stays "12.5".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

// Flattens a JSON value to text: objects and arrays become compact JSON, scalars their plain
// value. Null and a missing key both give a null string, which is how Autenticacao notices that an
// answer has no token.
QString textoJson(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The same whole-number rule as in texto, so a numeric 42 in an answer reads "42" whether
        // it came as 42 or 42.0.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    return QString();
}

// Parses a text whose root has to be an object. A text like [1] is valid JSON but still sets ok to
// false, and the returned object is then empty. The ok pointer may be null when the caller does
// not need to tell failure from an empty object.
QJsonObject objetoJson(const QString &texto, bool *ok)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (ok)
        *ok = erro.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

} // namespace internal

using internal::linha;
using internal::texto;

namespace {

// FormShow builds the caption from this base each time, so the service name is not appended twice
// when the window is shown again.
const QString kCaption = QStringLiteral("Integração Monioramento de Viagem");
// Shared by the layouts P, X and T in ValidaParametrizacao, shown when the parameter column with
// their API id is null.
const QString kApiNaoParametrizada = QStringLiteral("Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros "
                                                    "Comerciais, aba Sistema Monitoramento");
// In minutes; Autenticacao multiplies it by 60 for the date arithmetic, giving 7200 seconds.
constexpr int kValidadeTokenMin = 120;

// Gives the default constructor its connection. It throws when the database is not registered, so
// no object comes into being without a connection.
db::Connection &conexaoDoModulo()
{
    db::Database *banco = db::Database::byName(QStringLiteral("Data_Base"));
    if (!banco)
        throw globals::ErroRotina(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return banco->connection();
}

// The login's secrets never reach the log: the value of each of those keys becomes asterisks.
QString mascara(const QString &json, const QStringList &chaves)
{
    QString t = json;
    for (const QString &chave : chaves) {
        // Group 1 takes the key up to the opening quote, group 2 the value and group 3 the closing
        // quote. A backslash and the character after it are consumed as a pair, so an escaped
        // quote does not end the value early: {"uuid":"a\"b"} becomes {"uuid":"********"}.
        const QRegularExpression re(QStringLiteral("(\"%1\"\\s*:\\s*\")((?:[^\"\\\\]|\\\\.)*)(\")").arg(QRegularExpression::escape(chave)));
        // The number of asterisks is fixed, so the log does not give away the length of the value.
        t.replace(re, QStringLiteral("\\1********\\3"));
    }
    return t;
}

// What the integration log stores about a status: the text goes to the column situacao and the
// flag to resolve_integracao, with 1 meaning that the integration is still to be resolved.
struct Situacao
{
    QString texto;
    int pendente;
};

// Maps an HTTP status, or the module's own 999, to its log situation. Just 200 to 299 counts as
// done; a status that fits no range, such as 0 or 429, falls to the last line and stays pending.
Situacao situacaoDoStatus(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), 1};
    // 999 is not an HTTP status: the validations here set it for failures that happen before the
    // service is called, and the failed login logs it too.
    if (status == 999)
        return {QStringLiteral("Integração Pendente (Falha)"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), 1};
}

QString palavraOperacao(int tipo)
{
    return TConexao::palavraLog(tipo);
}

} // namespace

QColor MonitoramentoViagens::corPasso() { return QColor(Qt::black); }
QColor MonitoramentoViagens::corErro() { return QColor(255, 0, 0); }
QColor MonitoramentoViagens::corSucesso() { return QColor(0, 128, 0); }
QColor MonitoramentoViagens::corDestaque() { return QColor(0, 120, 215); }

// The application code is read at construction and later sent by envia in a header of its own.
MonitoramentoViagens::MonitoramentoViagens(db::Connection &conexao) : m_c(conexao), m_caption(kCaption), m_codigoApp(core::ModuleSettings::trafegusAppCode()) {}

MonitoramentoViagens::MonitoramentoViagens() : MonitoramentoViagens(conexaoDoModulo()) {}

// The letter that steers the whole class. It comes from the parameters row, so it is empty before
// carregaParametros has run or when the company has no row, and then it matches none of the known
// layouts.
QString MonitoramentoViagens::layout() const
{
    return texto(m_parametros, "layout_integracao");
}

// This and the accessors below read the row kept by carregaRomaneio and give empty text when no
// shipping list was found.
QString MonitoramentoViagens::romaneioTexto() const { return texto(m_romaneio, "sequencial_romaneio"); }
QString MonitoramentoViagens::placaVeiculo() const { return texto(m_romaneio, "placa_veiculo"); }
QString MonitoramentoViagens::idMotoristaTexto() const
{
    // Layout P identifies the driver by the employee code, the other layouts by the entity id, so
    // the result changes with the parameters as well as with the shipping list.
    return texto(m_romaneio, layout() == QLatin1String("P") ? "codigo_motorista" : "id_entidade_motorista");
}
QString MonitoramentoViagens::nomeMotorista() const { return texto(m_romaneio, "nome"); }

QString MonitoramentoViagens::textoLog() const
{
    // Holds just the lines kept in this object; those that exibirLog handed to the server-mode
    // console are not among them.
    QStringList l;
    for (const LinhaLog &linha : m_linhas)
        l << linha.texto;
    return l.join(QLatin1Char('\n'));
}

QString MonitoramentoViagens::chaveRomaneio() const
{
    // The number is held as a double, and formatting it directly would switch to an exponent:
    // 1234567 would become "1.23457e+06". Going through an integer keeps the key readable and
    // equal from one log record to the next.
    return QString::number(qint64(vSequencialRomaneio));
}

void MonitoramentoViagens::exibirLog(const QString &texto, const QColor &cor)
{
    // While the server-mode manager is on the screen its log shows the progress, and this one stays empty.
    if (edoc::IConsoleEdoc *console = edoc::ConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor); console && console->exibindo()) {
        console->exibirLog(texto, cor);
        return;
    }
    m_linhas.append({texto, cor});
    // The listener is optional. Without one the line is still stored, so textoLog can return it
    // later.
    if (m_saida)
        m_saida(m_linhas.last());
}

// --- Window frame ------------------------------------------------------------------------------------------

void MonitoramentoViagens::carregaParametros()
{
    // Needs vCodigoEmpresa to be set beforehand. Without a row for the company the map stays
    // empty, and the null checks in ValidaParametrizacao then treat the API ids as not configured.
    const db::ResultSet r = m_c.query(QStringLiteral("select layout_integracao, id_api_carga_pathfind, id_api_carga_trafegus, codigo_pgr_padrao, id_api_ravex,\n"
                                                     "       id_empresa_ravex, id_embarcador_ravex, id_api_apisul, cnpj_embarcador_apisullog\n"
                                                     "  from korva_ven.parametros where codigo_empresa = :codigo_empresa"),
                                      Params{}.set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer));
    m_parametros = linha(r, 0);
}

// The company and the shipping list number must be set before this call. Parameters come first
// because the layout they hold decides the API id and the caption; a layout that is not in the
// table leaves both as they were.
void MonitoramentoViagens::FormShow()
{
    carregaParametros();
    // Layout letter, then the parameter column that holds the API id, then the name shown in the
    // caption.
    static const QList<std::pair<const char *, std::pair<const char *, const char *>>> layouts = {
        {"P", {"id_api_carga_pathfind", "PathFind"}},
        {"T", {"id_api_carga_trafegus", "Trafegus"}},
        {"X", {"id_api_ravex", "Ravex"}},
        {"A", {"id_api_apisul", "ApisulLog"}},
    };
    for (const auto &[letra, dados] : layouts)
        if (layout() == QLatin1String(letra)) {
            // A null column turns into 0 here. With layout X and an id_api_ravex of 7, vIdApi
            // becomes 7 and the caption ends in " - Ravex".
            vIdApi = m_parametros.value(QString::fromLatin1(dados.first).toUpper()).toInt();
            m_caption = kCaption + QStringLiteral(" - ") + QLatin1String(dados.second);
        }
    CarregaDadosRomaneio(vSequencialRomaneio, vCodigoEmpresa);
}

// Refills m_romaneio from the current company and shipping list number. Company 0 switches the
// company filter off, so the shipping list is then found by its number alone.
void MonitoramentoViagens::carregaRomaneio()
{
    // The first order row of the shipping list; a shipping list without orders, or whose vehicle is not
    // registered, reads as empty.
    const db::ResultSet r = m_c.query(
        QStringLiteral("select nvl(r.id_viagem_trafegus, '0') id_viagem_trafegus, nvl(p.rota_monitoramento_id, '0') rota_monitoramento_id,\n"
                       "       p.sequencial_pedido, nvl(r.status_monitoramento, '0') status_monitoramento, r.sequencial_romaneio,\n"
                       "       case when p.rota_monitoramento_id is null then 1 else 0 end rota_monitoramento_pendente,\n"
                       "       r.codigo_veiculo, r.codigo_motorista, r.placa placa_veiculo, e.tipo_rodado,\n"
                       "       ent.cpf_cnpj cpf_cnpj_motorista, f.nome, f.id_entidade id_entidade_motorista, f.id_motorista_trafegus,\n"
                       "       r.polyline_roteirizador\n"
                       "  from korva_ven.romaneio r\n"
                       "  join korva_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio\n"
                       "  join korva_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo\n"
                       "  left join korva_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista\n"
                       "  left join korva_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
                       " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       " order by p.sequencial_pedido"),
        Params{}
            .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
            .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float));
    m_romaneio = linha(r, 0);
    // Has to come before the inserts below: they would put keys into the map, and a shipping list
    // that was not found would no longer read as empty.
    if (m_romaneio.isEmpty())
        return;
    // Pads the order number with zeros to 15 characters, so 4821 becomes "000000000004821". A
    // longer number is not cut.
    m_romaneio.insert(QStringLiteral("SEQUENCIAL_PEDIDO"), texto(m_romaneio, "sequencial_pedido").rightJustified(15, QLatin1Char('0')));
    // Plates may be stored with a space; "ABC 1234" is kept as "ABC1234".
    m_romaneio.insert(QStringLiteral("PLACA_VEICULO"), texto(m_romaneio, "placa_veiculo").remove(QLatin1Char(' ')));
    // The vehicle types of the service by the fleet's wheel arrangement.
    static const QHash<QString, QString> tipos = {{QStringLiteral("00"), QStringLiteral("1")}, {QStringLiteral("03"), QStringLiteral("2")},
                                                  {QStringLiteral("01"), QStringLiteral("3")}, {QStringLiteral("04"), QStringLiteral("5")},
                                                  {QStringLiteral("05"), QStringLiteral("6")}, {QStringLiteral("02"), QStringLiteral("7")}};
    // The lookup uses two-character text, so "03" gives "2". A code that is not in the table, or a
    // null one, gives an empty text.
    const QString tipo = tipos.value(texto(m_romaneio, "tipo_rodado"));
    // An unmapped arrangement is stored as null instead of the fleet's own code, so readers do not
    // mistake one coding for the other.
    m_romaneio.insert(QStringLiteral("TIPO_RODADO"), tipo.isEmpty() ? QVariant() : QVariant(tipo));
}

// Switches the object to another shipping list. The arguments go into the members first because
// carregaRomaneio and the query below read them from there.
void MonitoramentoViagens::CarregaDadosRomaneio(double sequencialRomaneio, int codigoEmpresa)
{
    vSequencialRomaneio = sequencialRomaneio;
    vCodigoEmpresa = codigoEmpresa;
    carregaRomaneio();
    // Cleared before the early return, so the helpers and the carrier of a previously loaded
    // shipping list do not linger.
    m_ajudante.clear();
    if (!trafegus())
        return;
    // Left joins throughout, so a shipping list without carrier or helpers still yields its row,
    // with nulls in those columns.
    const db::ResultSet r = m_c.query(
        QStringLiteral("select t.razao_social, f.nome motorista_nome,\n"
                       "       a.id_entidade id_entidade_entregador, ea.cpf_cnpj cpf_cnpj_entregador, a.nome entregador_nome,\n"
                       "       a2.id_entidade id_entidade_entregador2, ea2.cpf_cnpj cpf_cnpj_entregador2, a2.nome entregador_nome2,\n"
                       "       case when r.codigo_entregador is null and r.codigo_entregador2 is null then 0 else 1 end possui_entregador\n"
                       "  from korva_ven.romaneio r\n"
                       "  left join korva_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora\n"
                       "  left join korva_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista\n"
                       "  left join korva_rh.funcionario a on a.codigo_funcionario = r.codigo_entregador\n"
                       "  left join korva_ven.entidade ea on ea.id_entidade = a.id_entidade\n"
                       "  left join korva_rh.funcionario a2 on a2.codigo_funcionario = r.codigo_entregador2\n"
                       "  left join korva_ven.entidade ea2 on ea2.id_entidade = a2.id_entidade\n"
                       " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio"),
        Params{}
            .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
            .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float));
    // possui_entregador is 1 as soon as one of the two helper codes is filled in; OperacaoEnvia
    // reads it to decide whether BuscarAjudante has to run.
    m_ajudante = linha(r, 0);
}

// Common frame of the buttons. The word is more than a label: ValidaParametrizacao compares it
// literally to pick its rules, and the error handling below does so to pick the message, so a
// changed word must be changed in those places too.
void MonitoramentoViagens::botao(const QString &palavra, const std::function<bool(const QString &, QString &, int)> &operacao)
{
    actionButton = palavra;
    // Texts of the previous operation are dropped, so a failure log written below does not carry
    // the JSON or identifier of an earlier one.
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    m_ultimoStatus = 0;
    QString saida;
    try {
        // The returned bool is not used. An operation that fails by returning false shows its own
        // messages on the way, while one that throws is shown and logged by the handler below.
        operacao(layout(), saida, vIdApi);
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        // The silent abort of a step has already said what failed: its line stays empty.
        const QString mensagem = core::isSilentAbort(erro) ? QString() : core::exceptionMessage(erro);
        // Copied now because GravarLogIntegracao looks the resource up again and can change the
        // member. By default the record goes under the last resource found by registro; for
        // "Envia" it goes under the one the failing step stored.
        QString recurso = m_ultimoRecursoConsultado;
        const bool envia = palavra == QLatin1String("Envia");
        if (envia || palavra == QLatin1String("Envia Carga")) {
            // envia sets this to 0 before the exchange and to the received status after it, so a
            // failure without an HTTP answer reaches the default branch and shows the exception's
            // own message.
            switch (m_ultimoStatus) {
            case 404:
                // On 404 "Envia" shows the fixed advice about the registered URL, while "Envia
                // Carga" keeps the exception's message.
                vJsonRetorno = envia ? textoStatusHttp(m_ultimoStatus) : mensagem;
                break;
            case 400:
            case 401:
            case 403:
                vJsonRetorno = textoStatusHttp(m_ultimoStatus);
                break;
            default:
                vJsonRetorno = mensagem;
            }
            exibirLog(vJsonRetorno, corErro());
            if (envia)
                recurso = vRecurso;
        } else {
            vJsonRetorno = mensagem;
            exibirLog(vJsonRetorno, corPasso());
        }
        // vStatusCode is what the step left behind: 999 from a failed check is logged as
        // "Integração Pendente (Falha)" with the pending flag at 1.
        GravarLogIntegracao(recurso, 0, vIdentificador, vJsonRetorno, vJsonEnvio, chaveRomaneio(), vStatusCode, vIdApi);
    }
}

void MonitoramentoViagens::btn_EnviaClick()
{
    botao(QStringLiteral("Envia"), [this](const QString &l, QString &s, int id) { return OperacaoEnvia(l, s, id); });
}

void MonitoramentoViagens::btnCorrigeClick()
{
    botao(QStringLiteral("Resolve"), [this](const QString &l, QString &s, int id) { return OperacaoResolve(l, s, id); });
}

void MonitoramentoViagens::btnCancelaClick()
{
    // Without a yes nothing happens at all: botao is not entered, so the texts and state of the
    // previous operation stay as they are.
    if (core::MessageDlg(QStringLiteral("Atenção! Confirma o cancelamento?!"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    botao(QStringLiteral("Cancela"), [this](const QString &l, QString &s, int id) { return OperacaoCancela(l, s, id); });
}

void MonitoramentoViagens::btnEnviaCargaClick()
{
    // This word shares the status messages of "Envia" in botao, but a failure is logged under the
    // last resource looked up.
    botao(QStringLiteral("Envia Carga"), [this](const QString &l, QString &s, int id) { return OperacaoEnviaCarga(l, s, id); });
}

void MonitoramentoViagens::btnEnviaPedidosClick()
{
    botao(QStringLiteral("Envia Pedido"), [this](const QString &l, QString &s, int id) { return OperacaoEnviaPedido(l, s, id); });
}

void MonitoramentoViagens::btnProcessaRetornoClick()
{
    botao(QStringLiteral("Processa Retorno"), [this](const QString &l, QString &s, int id) { return OperacaoRoteirizadorRetorno(l, s, id); });
}

void MonitoramentoViagens::btnCancelaRotaClick()
{
    botao(QStringLiteral("Cancela Rota"), [this](const QString &l, QString &s, int id) { return OperacaoRoteirizadorCancelaRotas(l, s, id); });
}

// --- Validation and dispatch ---------------------------------------------------------------------------------

bool MonitoramentoViagens::ValidaParametrizacao(const QString &layoutLetra, int idApi)
{
    // Checks the parameters and the trip's state against the pressed button before any request. A
    // failed check does not end the method, so more than one message can appear, and the members
    // then describe the last failure.
    Q_UNUSED(idApi);
    const Params chave = Params{}
                             .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
                             .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float);
    // Read from the database again, so a state changed since the shipping list was loaded is taken
    // into account.
    const db::ResultSet status = m_c.query(QStringLiteral("select nvl(r.status_monitoramento, '0') status_monitoramento from korva_ven.romaneio r\n"
                                                          " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                          "   and r.sequencial_romaneio = :sequencial_romaneio"),
                                           chave);
    // A shipping list that is not found counts as state 0, the same as one with a null status.
    const int estado = status.isEmpty() ? 0 : status.value(0, 0).toInt();
    // Kept so that OperacaoResolve and OperacaoCancela choose their step by the very state that
    // was validated here, without another query.
    m_statusValidado = estado;
    const QString n = chaveRomaneio();
    bool ok = true;
    // Shows one failure in red and records it for the log; it neither throws nor returns from the
    // method, which hands back ok at its exits.
    auto falha = [&](const QString &recurso, const QString &identificador, const QString &mensagem) {
        vStatusCode = 999;
        vRecurso = recurso;
        vJsonEnvio.clear();
        vIdentificador = identificador;
        exibirLog(mensagem, corErro());
        vErro = true;
        ok = false;
    };
    // A column missing from the map gives an invalid value that is also null, so a company without
    // a parameters row fails these checks as well.
    auto nulo = [this](const char *coluna) { return m_parametros.value(QString::fromLatin1(coluna).toUpper()).isNull(); };
    const QString &op = actionButton;
    const bool P = layoutLetra == QLatin1String("P"), T = layoutLetra == QLatin1String("T"), X = layoutLetra == QLatin1String("X");
    const QString recursoEstado = P ? QStringLiteral("Validação Romaneio Pathfind") : T ? QStringLiteral("Validação Romaneio Trafegus") : vRecurso;
    if (P) {
        if (nulo("id_api_carga_pathfind"))
            falha(QStringLiteral("Parametrização"), QStringLiteral("API não encontrada"), kApiNaoParametrizada);
        else if (estado != 3 && op == QLatin1String("Cancela"))
            falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"), QStringLiteral("Atenção viagem não liberada!"));
    }
    if (X && nulo("id_api_ravex"))
        falha(QStringLiteral("Parametrização"), QStringLiteral("API não encontrada"), kApiNaoParametrizada);
    // The state numbers depend on the layout. By the messages here, for T 1 is scheduled, 2 sent
    // and 3 cancelled, while for P 2 is in release and 3 released; the same number may therefore
    // allow a button in one layout and block it in the other.
    if (T) {
        if (nulo("id_api_carga_trafegus"))
            falha(QStringLiteral("Parametrização"), QStringLiteral("API não encontrada"), kApiNaoParametrizada);
        else if (nulo("codigo_pgr_padrao"))
            falha(QStringLiteral("Parametrização"), QStringLiteral("Código PGR Padrão não encontrada"),
                  QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros "
                                 "Comerciais, aba Sistema Monitoramento"));
        // A scheduled trip has already been inserted, so sending again is turned away and
        // "Resolve" goes on with AtualizarViagem.
        if (estado == 1 && op == QLatin1String("Envia"))
            falha(QStringLiteral("Validação Romaneio Trafegus"), n, QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
        if (estado == 3 && op == QLatin1String("Cancela"))
            falha(QStringLiteral("Validação Romaneio Trafegus"), n, QStringLiteral("Atenção, Viagem Cancelada"));
    }
    // Layout X depends on its API id alone; the state of the shipping list does not restrict its
    // buttons here.
    if (X)
        return ok;
    // State 0 means nothing was sent yet, so there is nothing to resolve.
    if (estado == 0 && op == QLatin1String("Resolve"))
        falha(recursoEstado, n, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
    if (!P && !T)
        return ok;
    // State 3 is final for sending and resolving in both layouts, but for opposite reasons, hence
    // the two texts.
    if (estado == 3 && (op == QLatin1String("Envia") || op == QLatin1String("Resolve")))
        falha(recursoEstado, n, P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
    if (estado == 2 && op == QLatin1String("Envia"))
        falha(recursoEstado, n, P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve") : QStringLiteral("Atenção Viagem Enviada!"));
    // Layout P needs a route id on each order of the shipping list. The query returns the orders
    // that lack one, and the message names the first by number. This runs whichever button was
    // pressed.
    if (P) {
        const db::ResultSet semRota = m_c.query(QStringLiteral("select p.rota_monitoramento_id, p.sequencial_pedido from korva_ven.pedido p\n"
                                                               "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                                                               " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                               "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                                                               "   and p.rota_monitoramento_id is null\n"
                                                               " order by p.sequencial_pedido"),
                                                chave);
        if (!semRota.isEmpty())
            falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
                  QStringLiteral("Atenção, pedido ") + texto(linha(semRota, 0), "sequencial_pedido") + QStringLiteral(" não possui id de monitoramento informado "));
        // The route points are asked for only when nothing failed before, which spares the lookup
        // and keeps its general message from replacing a more specific one.
        if (ok && internal::pontosDaRota(m_c, vCodigoEmpresa, vSequencialRomaneio).isEmpty())
            falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
                  QStringLiteral("Atenção, pedido  não possui poi de monitoramento informado "));
    }
    return ok;
}

namespace {

// Name under which the login is registered in the API's resources. Its case does not matter,
// because registro and Autenticacao compare it in upper case.
QString recursoAutenticacao(const QString &layout)
{
    return layout == QLatin1String("A") ? QStringLiteral("SMP") : QStringLiteral("Authenticate");
}

} // namespace

bool MonitoramentoViagens::OperacaoEnvia(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    vViagemFaturada = false;
    vErro = false;
    // Layout A leaves here, before the validation and the login that the other layouts share.
    if (l == QLatin1String("A"))
        return operacaoApisul(idApi, &MonitoramentoViagens::btnApisulEnviaClick);
    if (!ValidaParametrizacao(l, idApi))
        return false;
    // Must come before the service steps: it decides which authorization header envia adds to
    // their requests.
    if (!Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    if (l == QLatin1String("X")) {
        // The managers read the flag: set once the trip, its deliveries and its invoices are all at the service.
        vViagemFaturada = viagemRavex(idApi) && !vErro;
        return vViagemFaturada;
    }
    if (l == QLatin1String("P")) {
        exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."), corPasso());
        // The release is asked for only after the loading was confirmed. Its own result is taken
        // from vErro, not from its return value.
        if (!vErro && ConfirmarCarregamento(QStringLiteral("confirmarCarregamento"), idApi) && !vErro)
            LiberarViagem(QStringLiteral("liberarViagem"), idApi);
        return !vErro;
    }
    if (l == QLatin1String("T")) {
        // Each step runs only if the one before returned true and left vErro clear, so a step that
        // sets the flag yet returns true stops the chain too. The trip is thus inserted after
        // vehicle, driver, helpers and carrier have been dealt with.
        if (vErro || !BuscarVeiculoTrafegus(QStringLiteral("BuscarVeiculo"), idApi))
            return false;
        if (vErro || !BuscarMotorista(QStringLiteral("BuscarMotorista"), idApi))
            return false;
        // The comparison with "1" works even when the database delivers the number as a double,
        // because texto prints 1.0 as "1".
        if (texto(m_ajudante, "possui_entregador") == QLatin1String("1"))
            if (vErro || !BuscarAjudante(QStringLiteral("BuscarAjudante"), idApi))
                return false;
        if (vErro || !BuscarTransportador(QStringLiteral("BuscarTransportador"), idApi))
            return false;
        if (vErro || !InserirViagem(QStringLiteral("InserirViagem"), idApi))
            return false;
        // Comes last because it continues the trip that InserirViagem has just created.
        if (vErro || !AtualizarViagem(QStringLiteral("AtualizarViagem"), idApi))
            return false;
    }
    return !vErro;
}

// Takes up a trip at the step where it stopped, chosen by the validated state. Combinations with
// no step to resume return true without calling the service for the trip.
bool MonitoramentoViagens::OperacaoResolve(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    if (l == QLatin1String("A"))
        return operacaoApisul(idApi, &MonitoramentoViagens::btnApisulBuscaClick);
    // The order matters: a shipping list that fails validation causes no login request.
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    if (l == QLatin1String("P")) {
        // For layout P, state 1 still needs the release to be requested, while state 2 has it
        // requested and only asks how it stands.
        if (m_statusValidado == 1)
            return LiberarViagem(QStringLiteral("liberarViagem"), idApi);
        if (m_statusValidado == 2)
            return ConsultarLiberacaoViagem(QStringLiteral("consultaliberacaoViagem"), idApi);
    } else if (l == QLatin1String("T") && m_statusValidado == 1) {
        return AtualizarViagem(QStringLiteral("AtualizarViagem"), idApi);
    }
    return true;
}

bool MonitoramentoViagens::OperacaoCancela(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    if (l == QLatin1String("A"))
        return operacaoApisul(idApi, &MonitoramentoViagens::btnApisulCancelaClick);
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    if (l == QLatin1String("X"))
        return cancelarViagemFaturada(QStringLiteral("cancelarViagemFaturada"), idApi);
    // No state test is needed here, since ValidaParametrizacao lets "Cancela" through for P only
    // in state 3.
    if (l == QLatin1String("P"))
        return ReverterLiberacaoViagem(QStringLiteral("reverterliberacaoViagem"), idApi);
    // For T a state 3 was already turned away in the validation; a state 0 was never sent, so the
    // method returns true with nothing to cancel.
    if (l == QLatin1String("T") && (m_statusValidado == 1 || m_statusValidado == 2))
        return CancelarViagem(QStringLiteral("cancelarViagem"), idApi);
    return true;
}

bool MonitoramentoViagens::OperacaoEnviaCarga(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    // Cleared so that what the flag holds afterwards belongs to this operation and not to an
    // earlier button press.
    vErro = false;
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    return cargaRavex(idApi);
}

bool MonitoramentoViagens::OperacaoEnviaPedido(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    vErro = false;
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    return pedidosRavex(idApi);
}

bool MonitoramentoViagens::OperacaoRoteirizadorRetorno(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    vErro = false;
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    // The resource name also matters to GravarLogIntegracao, which compares it literally and
    // leaves this resource's pointer where it is.
    return obterRotas(QStringLiteral("obterRotas"), idApi);
}

bool MonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const QString &l, QString &saida, int idApi)
{
    Q_UNUSED(saida);
    vErro = false;
    if (!ValidaParametrizacao(l, idApi) || !Autenticacao(recursoAutenticacao(l), idApi))
        return false;
    return cancelarRota(QStringLiteral("cancelarRota"), idApi);
}

// --- The request pattern -------------------------------------------------------------------------------------

MonitoramentoViagens::Registro MonitoramentoViagens::registro(int idApi, const QString &nome)
{
    // Finds a resource of the API by name, ignoring case. If a name is registered twice, the
    // lowest id_integracao_recurso wins because the first row is taken.
    const db::ResultSet r = m_c.query(QStringLiteral("select ia.dominio operador, ia.usuario, ia.senha, upper(ir.nome_recurso) nome_recurso,\n"
                                                     "       ia.url, ir.stored_procedure, ir.id_integracao_recurso\n"
                                                     "  from korva_mat.integracao_api ia\n"
                                                     "  join korva_mat.integracao_recurso ir on ir.id_integracao_api = ia.id_integracao_api\n"
                                                     " where ia.id_integracao_api = :id_integracao_api\n"
                                                     "   and upper(ir.nome_recurso) = :nome_recurso\n"
                                                     " order by ir.id_integracao_recurso"),
                                      Params{}
                                          .set(QStringLiteral("id_integracao_api"), idApi, ParamType::Integer)
                                          .set(QStringLiteral("nome_recurso"), nome.toUpper(), ParamType::String));
    Registro reg;
    if (r.isEmpty())
        return reg;
    const QVariantMap m = linha(r, 0);
    reg.existe = true;
    reg.operador = texto(m, "operador").trimmed();
    // Null is kept apart from text: callers test isNull on the user and the password to report a
    // login that was not configured.
    reg.usuario = m.value(QStringLiteral("USUARIO")).isNull() ? QString() : texto(m, "usuario").trimmed();
    reg.senha = m.value(QStringLiteral("SENHA")).isNull() ? QString() : texto(m, "senha").trimmed();
    reg.nomeRecurso = texto(m, "nome_recurso");
    // The two columns are joined without a separator, so one of them has to bring the slash: a url
    // ending in "/api/" and a stored_procedure "login" give an address ending in "/api/login".
    reg.recurso = texto(m, "url") + texto(m, "stored_procedure");
    reg.idRecurso = m.value(QStringLiteral("ID_INTEGRACAO_RECURSO"));
    // Changed only when the resource exists, so after a failed lookup it still names the last one
    // found, which botao can log under.
    m_ultimoRecursoConsultado = reg.nomeRecurso;
    if (m.value(QStringLiteral("USUARIO")).isNull())
        reg.usuario = QString();
    return reg;
}

// Gate for a service step: it returns the registration only when the resource exists with user and
// password and carries the expected name. Otherwise it records the failure under w with status 999
// and leaves by exception, so the caller needs no check of its own.
MonitoramentoViagens::Registro MonitoramentoViagens::verificaRecurso(const QString &passo, const QString &recurso, const QString &w, bool levantaRecursoPendente)
{
    if (!passo.isEmpty())
        exibirLog(passo, corPasso());
    const Registro reg = registro(vIdApi, recurso);
    const bool semCredencial = !reg.existe || reg.usuario.isNull() || reg.senha.isNull();
    if (semCredencial) {
        pendente(999, w, QString(), QStringLiteral("Autenticação Pendente"));
        // The message is shown before the abort because the abort itself is silent; botao
        // recognises it and adds no second text.
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"), corErro());
        aborta();
    }
    if (reg.nomeRecurso != recurso.toUpper()) {
        pendente(999, w, QString(), QStringLiteral("Recurso Pendente"));
        const QString msg = QStringLiteral("Atenção, recurso ") + recurso + QStringLiteral(" não parametrizado na API ") + QString::number(vIdApi) +
                            QStringLiteral(", verifique no console de Integração.");
        // The caller chooses how the failure surfaces: as an exception whose message is shown by
        // whoever catches it, or as a line shown here followed by the silent abort.
        if (levantaRecursoPendente)
            throw core::Error(msg);
        exibirLog(msg, corErro());
        aborta();
    }
    return reg;
}

// Stores what a later log record needs about a failure. It writes nothing itself; botao passes
// these members on when the exception reaches it.
void MonitoramentoViagens::pendente(int status, const QString &recurso, const QString &envio, const QString &identificador)
{
    vStatusCode = status;
    vRecurso = recurso;
    vJsonEnvio = envio;
    vIdentificador = identificador;
}

void MonitoramentoViagens::aborta()
{
    core::Abort();
}

// Makes one HTTP exchange and returns the answer whatever its status, 4xx and 5xx included. It
// throws when there is no usable answer: a bad or unencrypted address, a timeout, an oversized
// body or a network failure.
MonitoramentoViagens::Resposta MonitoramentoViagens::envia(Verbo verbo, const QString &url, const QString &corpo, const QString &tipoConteudo)
{
    Resposta resposta;
    resposta.url = url;
    // Reset before the checks, so that an exception thrown ahead of the answer is not explained
    // with the status of an earlier request.
    m_ultimoStatus = 0;
    const QUrl endereco(url);
    // QUrl accepts a relative text such as "login" as valid, so the empty host has to be tested as
    // well.
    if (!endereco.isValid() || endereco.host().isEmpty())
        throw core::Error(QStringLiteral("O endereço %1 cadastrado para o serviço de monitoramento não é válido.").arg(url));
    // Credentials and tokens travel only encrypted, or to this machine.
    if (!enderecoSeguro(endereco))
        throw core::Error(QStringLiteral("O serviço de monitoramento está cadastrado com um endereço sem criptografia (http): as credenciais só são enviadas por https."));
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, tipoConteudo.toUtf8());
    pedido.setRawHeader("Accept", "application/json");
    if (trafegus())
        pedido.setRawHeader("X-App-Trafegus", m_codigoApp.toUtf8());
    // Basic sends user and password joined by a colon in Base64, so "u:p" travels as "dTpw". When
    // neither scheme is set no authorization header is added, which is what the token login needs.
    if (m_autenticador == Autenticador::Basico)
        pedido.setRawHeader("Authorization", QByteArrayLiteral("Basic ") + (m_usuarioBasico + QLatin1Char(':') + m_senhaBasica).toUtf8().toBase64());
    else if (m_autenticador == Autenticador::Portador)
        pedido.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + accessToken.toUtf8());
    // This policy follows redirects but refuses one from https to http, in keeping with the
    // address check above.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const QByteArray metodo = verbo == Verbo::Get ? QByteArrayLiteral("GET") : verbo == Verbo::Post ? QByteArrayLiteral("POST") : QByteArrayLiteral("PUT");
    const TrocaHttp troca = trocaHttp(metodo, pedido, corpo.toUtf8(), m_tempoLimiteMs);
    // The limit is kept in milliseconds and shown in seconds with a decimal comma: 2500 reads
    // "2,5".
    if (troca.esgotada)
        throw core::Error(QStringLiteral("O serviço de monitoramento não respondeu dentro do tempo limite de %1 s.")
                              .arg(QString::number(m_tempoLimiteMs / 1000.0, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(','))));
    if (troca.grande)
        throw core::Error(QStringLiteral("A resposta do serviço de monitoramento passou do tamanho aceito."));
    // A status of 0 stands for an exchange that produced no HTTP answer, so the network error text
    // is all there is to report.
    if (troca.status == 0)
        throw core::Error(QStringLiteral("Falha de comunicação com o serviço de monitoramento: %1").arg(troca.textoErroRede));
    resposta.status = troca.status;
    // Kept beyond this call so that botao can choose its message by status when a later step
    // throws.
    m_ultimoStatus = resposta.status;
    resposta.texto = QString::fromUtf8(troca.corpo);
    return resposta;
}

// Gives the user's advice for a 4xx status: 400 and 404 point to the URL, 401 to the credentials,
// 403 to the network rules, and others such as 429 get a general text. Outside 4xx the result is
// null.
QString MonitoramentoViagens::textoStatusHttp(int status)
{
    if (status == 400 || status == 404)
        return QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (status == 401)
        return QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    if (status == 403)
        return QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    if (status >= 400 && status <= 499)
        return QStringLiteral("Falha de Comunicação");
    return QString();
}

void MonitoramentoViagens::VerificarStatusHttp(int status)
{
    // Only 4xx raises an exception. A 500 passes through, so the caller still has to look at the
    // status.
    if (status >= 400 && status <= 499)
        throw core::Error(textoStatusHttp(status));
}

QString MonitoramentoViagens::getCamposJsonString(const QString &json, const QString &chave)
{
    // Characters outside ASCII become one question mark per UTF-16 unit before the search, so
    // "São" is read and returned as "S?o".
    QByteArray ascii;
    ascii.reserve(json.size());
    for (const QChar ch : json)
        ascii.append(ch.unicode() < 128 ? char(ch.unicode()) : '?');
    try {
        return internal::campoNaOrdem(ascii, chave);
    } catch (...) {
        // An exception from the reader becomes a null string, so an unreadable answer does not
        // interrupt the caller.
        return QString();
    }
}

// Draws the next number of a sequence. Each call uses up a number that a rollback does not give
// back, so gaps in the ids are normal.
double MonitoramentoViagens::Sequence(const QString &nome)
{
    const QString n = nome.trimmed();
    try {
        // A sequence name cannot be a bind parameter, so it is joined into the SQL text; the name
        // has to be a fixed one from the code.
        return m_c.scalar(QStringLiteral("SELECT ") + n + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")).toDouble();
    } catch (...) {
        throw core::Error(QStringLiteral("Sequence ") + n + QStringLiteral(" não existe!"));
    }
}

void MonitoramentoViagens::GravarLogIntegracao(const QString &recurso, int tipo, const QString &identificador, const QString &retorno, const QString &envio,
                                               const QString &chave, int status, double idApi)
{
    const QString palavra = palavraOperacao(tipo);
    // The identifier is followed by the operation word, and an empty identifier leaves the word
    // alone.
    const QString ident = identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
    const Situacao situacao = situacaoDoStatus(status);
    // Only the answer is cut to 2000 characters; the sent text is stored whole.
    const QString retornoCurto = retorno.left(2000);
    // For Trafegus the message column takes the text kept in vMsgRetorno, while for the others it
    // repeats the shortened answer.
    const QString mensagem = trafegus() ? vMsgRetorno : retornoCurto;
    const Registro reg = registro(int(idApi), recurso);
    // The record needs the id of a registered resource, so nothing is logged when the name is
    // unknown for this API.
    if (!reg.existe)
        return;
    // A failed login does not count as the start of a token's validity.
    const bool movePonteiro = recurso != QLatin1String("obterRotas") && identificador != QStringLiteral("Atualização Token Falha");
    db::Connection &c = m_c;
    const QVariant idRecurso = reg.idRecurso;
    // The texts and flags are captured as copies, because a new button press may reset the members
    // before this block runs. The object and the connection are captured by reference, so both
    // must still exist then.
    c.afterTransaction([this, &c, idRecurso, ident, chave, situacao, envio, retornoCurto, mensagem, movePonteiro]() {
        // The record and the pointer update share this transaction, so neither is committed
        // without the other.
        db::Transaction transacao(c);
        const double id = Sequence(QStringLiteral("korva_mat.sq_integracao_log"));
        // Taken once, so the time of the record and the pointer are identical.
        const QDateTime agora = core::Clock::now();
        c.execute(QStringLiteral("insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave,\n"
                                 "  situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao)\n"
                                 "values (:id, :recurso, :agora, :identificador, :chave, :situacao, :envio, :retorno, :mensagem, :resolve)"),
                  Params{}
                      .set(QStringLiteral("id"), qint64(id), ParamType::Integer)
                      .set(QStringLiteral("recurso"), idRecurso)
                      .set(QStringLiteral("agora"), agora, ParamType::DateTime)
                      .set(QStringLiteral("identificador"), ident, ParamType::String)
                      .set(QStringLiteral("chave"), chave, ParamType::String)
                      .set(QStringLiteral("situacao"), situacao.texto, ParamType::String)
                      .set(QStringLiteral("envio"), envio, ParamType::String)
                      .set(QStringLiteral("retorno"), retornoCurto, ParamType::String)
                      .set(QStringLiteral("mensagem"), mensagem, ParamType::String)
                      .set(QStringLiteral("resolve"), situacao.pendente, ParamType::Integer));
        // The pointer belongs to the logged resource. On the login resource it is the start from
        // which Autenticacao counts the token's validity, so records of other resources do not
        // prolong it.
        if (movePonteiro)
            c.execute(QStringLiteral("update korva_mat.integracao_recurso set ponteiro_integracao = :agora where id_integracao_recurso = :id"),
                      Params{}.set(QStringLiteral("agora"), agora, ParamType::DateTime).set(QStringLiteral("id"), idRecurso));
        transacao.commit();
    });
}

// Leaves m_autenticador and its credentials ready for envia. T takes the registered user and
// password, P and X reuse a stored token or request one, and other layouts pass without any.
// Failures set vErro and return false; only a database error travels on as an exception.
bool MonitoramentoViagens::Autenticacao(const QString &recurso, int idApi)
{
    exibirLog(QStringLiteral("Executando Autenticação"), corPasso());
    const Registro reg = registro(idApi, recurso);
    if (!reg.existe || reg.usuario.isNull() || reg.senha.isNull()) {
        pendente(999, QStringLiteral("Authenticate"), QString(), QStringLiteral("Autenticação Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"), corErro());
        vErro = true;
        return false;
    }
    if (reg.nomeRecurso != recurso.toUpper()) {
        pendente(999, QStringLiteral("Authenticate"), QString(), QStringLiteral("Recurso Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso ") + recurso + QStringLiteral(" não parametrizado na API ") + QString::number(idApi) +
                      QStringLiteral(", verifique no console de Integração."),
                  corErro());
        vErro = true;
        return false;
    }
    const QString l = layout();
    // No request is made here: the credentials go out with each later call, so a wrong password
    // shows up at the first service step.
    if (l == QLatin1String("T")) {
        m_autenticador = Autenticador::Basico;
        m_usuarioBasico = reg.usuario;
        m_senhaBasica = reg.senha;
        return true;
    }
    const bool ravex = l == QLatin1String("X");
    if (l != QLatin1String("P") && !ravex)
        return true;
    // A token counts as valid until 120 minutes after the last successful login.
    const db::ResultSet t = m_c.query(QStringLiteral("select ia.token, ir.ponteiro_integracao from korva_mat.integracao_api ia\n"
                                                     "  join korva_mat.integracao_recurso ir on ir.id_integracao_api = ia.id_integracao_api\n"
                                                     " where ia.id_integracao_api = :id and upper(ir.nome_recurso) = :nome"),
                                      Params{}.set(QStringLiteral("id"), idApi, ParamType::Integer).set(QStringLiteral("nome"), recurso.toUpper(), ParamType::String));
    const QString token = t.isEmpty() ? QString() : t.value(0, 0).toString().trimmed();
    const QDateTime ponteiro = t.isEmpty() ? QDateTime() : t.value(0, 1).toDateTime();
    // Both a token and a valid time are needed, and the limit itself still counts: a login at
    // 10:00 serves until 12:00 inclusive. Without a row both are missing, which leads to a new
    // login.
    if (!token.isEmpty() && ponteiro.isValid() && core::Clock::now() <= ponteiro.addSecs(kValidadeTokenMin * 60)) {
        accessToken = token;
        m_autenticador = Autenticador::Portador;
        return true;
    }
    // Pathfind logs in with a JSON body, Ravex with an OAuth2 password grant in a form body (its log keeps
    // "{}" as the sent text).
    QString envio;
    QString envioMascarado;
    QString tipoConteudo = QStringLiteral("application/json");
    if (ravex) {
        // Encoding keeps characters with a meaning in forms from splitting a field: a password
        // "a&b" is sent as "a%26b".
        const auto campo = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
        envio = QStringLiteral("password=") + campo(reg.senha) + QStringLiteral("&username=") + campo(reg.usuario) + QStringLiteral("&grant_type=password");
        envioMascarado = QStringLiteral("{}");
        tipoConteudo = QStringLiteral("application/x-www-form-urlencoded");
    } else {
        ObjetoJson corpo;
        corpo.add(QStringLiteral("operationCode"), reg.operador).add(QStringLiteral("userCode"), reg.usuario).add(QStringLiteral("uuid"), reg.senha);
        envio = corpo.text();
        // The registered password travels under the key uuid, so that is the key to mask. The log
        // gets this copy, while envio goes out unchanged.
        envioMascarado = mascara(envio, {QStringLiteral("uuid")});
    }
    const QString chaveToken = ravex ? QStringLiteral("access_token") : QStringLiteral("token");
    // Drops any earlier scheme so the login does not carry an old token. If the login fails it
    // stays this way, and no old credentials are attached afterwards.
    m_autenticador = Autenticador::Nenhum;
    // Declared outside the try so that the handler can still read the answer; an empty text there
    // usually means that envia threw before returning one.
    Resposta resposta;
    try {
        resposta = envia(Verbo::Post, reg.recurso, envio, tipoConteudo);
        bool ok = false;
        const QJsonObject o = internal::objetoJson(resposta.texto, &ok);
        const QString novo = ok ? internal::textoJson(o.value(chaveToken)) : QString();
        // Success is judged by the presence of a token, not by the status. The handler shows the
        // service's answer instead of this text, unless the answer was empty.
        if (!ok || novo.isEmpty())
            throw core::Error(QStringLiteral("token"));
        accessToken = novo;
        // Stored with the API, so later operations and other objects can reuse it while it is
        // valid.
        m_c.execute(QStringLiteral("update korva_mat.integracao_api set token = :token where id_integracao_api = :id"),
                    Params{}.set(QStringLiteral("token"), novo, ParamType::String).set(QStringLiteral("id"), idApi, ParamType::Integer));
        // More than a record: it moves the resource's pointer and so starts the 120 minutes.
        // Without it the stored token would be measured against the previous login.
        GravarLogIntegracao(recurso, 0, QStringLiteral("Atualização Token"), mascara(resposta.texto, {chaveToken}), envioMascarado, chaveRomaneio(),
                            resposta.status, idApi);
    } catch (const db::DatabaseError &) {
        // A database error, for instance while storing the token, says nothing about the login, so
        // it is not reported as a failed one.
        throw;
    } catch (...) {
        // Masked here too, because an answer that ends in the handler can still contain the token.
        const QString retorno = mascara(resposta.texto.isEmpty() ? core::exceptionMessage(std::current_exception()) : resposta.texto, {chaveToken});
        pendente(resposta.status, QStringLiteral("Authenticate"), envioMascarado, QStringLiteral("Validação Token Pendente"));
        exibirLog(QStringLiteral("Erro ao executar ") + retorno, corErro());
        vErro = true;
        // The identifier is compared literally in GravarLogIntegracao to keep the pointer still,
        // so the two texts must change together. Logging 999 marks the attempt as pending even if
        // the service answered 200 without a token.
        GravarLogIntegracao(recurso, 0, QStringLiteral("Atualização Token Falha"), retorno, envioMascarado, chaveRomaneio(), 999, idApi);
        return false;
    }
    // Set only now that accessToken holds the new token.
    m_autenticador = Autenticador::Portador;
    return true;
}

// Updates columns of the current shipping list. The fragment names its values by position as :v0,
// :v1 and so on: "a = :v0, b = :v1" needs two entries in valores, in that order. The fragment
// enters the SQL as it stands, so data belongs in valores.
void MonitoramentoViagens::gravaRomaneio(const QString &sets, const QVariantList &valores)
{
    Params p;
    for (int i = 0; i < valores.size(); ++i)
        p.set(QStringLiteral("v%1").arg(i), valores.at(i));
    p.set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float);
    m_c.execute(QStringLiteral("update korva_ven.romaneio set ") + sets + QStringLiteral(" where sequencial_romaneio = :sequencial_romaneio"), p);
}

} // namespace korva::integrations
