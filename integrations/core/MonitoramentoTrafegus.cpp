// The Trafegus calls of the trip monitoring: the vehicle, driver, assistant and carrier looked up and, when
// the service does not know them, registered; the trip inserted, put into progress and cancelled.

#include "integrations/core/Conexao.h"
#include "integrations/core/MonitoramentoViagens.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdlib>

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::linha;
using internal::NoJson;
using internal::texto;
using internal::numeroTexto;
using internal::semAcentosDeNome;

namespace {

// The value under a key of the reply as JSON text (an array or object compact, a text as it is).
QString valorComoTexto(const QString &resposta, const QString &chave)
{
    // A reply that is not a JSON object and one that lacks the key both give a null text, so the
    // callers treat a malformed reply like one that reports nothing.
    bool ok = false;
    const QJsonObject o = internal::objetoJson(resposta, &ok);
    if (!ok || !o.contains(chave))
        return QString();
    return internal::textoJson(o.value(chave));
}

// What is shown of a refusal: the service's messages, or its whole reply when it sent none.
QString ouResposta(const QString &mensagens, const QString &resposta)
{
    // The service's own messages win. A refusal without messages shows the raw reply, and only a
    // reply with no text at all falls to the fixed sentence, so the log line is not left blank.
    if (!mensagens.isEmpty())
        return mensagens;
    return resposta.isEmpty() ? QStringLiteral("o serviço não respondeu") : resposta;
}

} // namespace

// Joins street and number as "street,number", cutting the street rather than the number when the
// whole would pass 50 characters. The comma is written even when the number is empty.
QString MonitoramentoViagens::logradouroComNumero(const QString &rua, const QString &numero)
{
    const QString r = rua.trimmed();
    const QString n = numero.trimmed();
    if (r.size() + 1 + n.size() <= 50)
        return r + QLatin1Char(',') + n;
    // A street of 60 characters with the number "1234" needs 65, so the street is cut to 49 - 4 =
    // 45 and the result is 45 + 1 + 4 = 50. A street of 47 with the same number needs 52 and is
    // cut to 43, giving 48.
    const qsizetype l = std::min<qsizetype>(r.size(), 49);
    // The lower bound of 0 matters: QString::left() returns the whole string for a negative
    // length, so a number longer than the street would otherwise bring the full street back.
    return r.left(std::max<qsizetype>(0, l - n.size())) + QLatin1Char(',') + n;
}

// --- Master data -------------------------------------------------------------------------------------------

namespace internal {

// Only the capitals Ç, Ã and Õ are replaced; lower-case letters and other accents pass through.
// Each replacement is one character for one, so the length stays the same and cutting the text
// before or after gives the same result. The text is taken by value, which leaves the caller's
// copy as it was.
QString semAcentosDeNome(QString t)
{
    t.replace(QChar(u'Ç'), QLatin1Char('C')).replace(QChar(u'Ã'), QLatin1Char('A')).replace(QChar(u'Õ'), QLatin1Char('O'));
    return t;
}

// A value of the database as the service reads it: the shortest text of the number, with a point.
QString numeroTexto(const QVariant &v)
{
    // A null column stays a null text and does not turn into "0".
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    // Whole values lose their decimals (4521.0 gives "4521"), others keep up to 15 significant
    // digits (1234.5 gives "1234.5"), which hides binary noise such as 0.30000000000000004.
    // Everything goes through a double, so whole numbers are exact only up to 2^53; keep that in
    // mind before using it for longer identifiers.
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

// Describes one lookup for busca(): what to ask, what to show and log, and what to do with the
// answer. The Buscar methods differ only in how they fill it, so a change in the flow itself
// belongs in busca().
struct Busca
{
    // passo, recurso and w go to verificaRecurso(), and w also names the entry made by pendente().
    // sufixo is appended to the resource address as one path segment. identificador and chave are
    // used for the log row, not for the request.
    QString passo, recurso, w, sufixo, identificador, chave;
    // Handed on unchanged to verificaRecurso(); of the lookups here, only the driver's sets it.
    bool levantaRecursoPendente = false;
    bool logSempre = false;     // a row for every reply that passes the status check, before the code is looked at
    bool mexeMsgRetorno = true; // "Sucesso" / "Falha" in the result word
    QString achou;
    QColor corAchou;
    QString naoAchou;
    QColor corNaoAchou;
    // The request text handed to pendente() when the lookup fails. The vehicle and driver lookups
    // leave it unset, while the assistant and carrier give "{}".
    QString envioNaFalha;
    QString falha;
    // Optional: stores the service's code after a hit. busca() tests it before calling, and the
    // carrier lookup leaves it empty.
    std::function<void(const QString &)> grava;
    // Required: busca() calls it without a test when the service does not know the record, and
    // calling an empty std::function throws std::bad_function_call.
    std::function<bool()> registra;
    // When false, busca() answers true after the registration whatever that returned, so a failure
    // there reaches the caller only as an exception.
    bool usaResultadoDoRegistro = false;
};

// Describes one registration for cadastra(). corpo is both what is posted and what is logged, and
// chaveCodigo names the reply field whose presence means success.
struct Cadastro
{
    QString passo, recurso, w, corpo, identificador, chave, chaveCodigo;
    // Selects how "error" is read from the reply. ValorDoErro and ListaDoErro are handled alike,
    // taking the value as JSON text through valorComoTexto(), while CampoErro reads it as a field
    // through getCamposJsonString().
    enum class Erro { ValorDoErro, ListaDoErro, CampoErro } erro = Erro::CampoErro;
    // Writes a row before the code is looked at, and the success path then skips its own. A
    // refusal still adds its 999 row, so with this flag it leaves two rows.
    bool logSempre = false;
    // Whether a refusal raises vErro. The assistant's registration turns it off, so a refused
    // assistant is shown and logged without setting that flag.
    bool marcaErro = true;
    bool mexeMsgRetorno = true;
    QString sucesso;
    QString falha;
    std::function<void(const QString &)> grava;
};

} // namespace internal

namespace {

// Wraps the object in the one-element array the requests use, such as {"veiculo":[{...}]}.
QString corpoEmbrulhado(const QString &chave, const ObjetoJson &objeto)
{
    // Only the key goes through arg(). The object's text is appended afterwards, so a "%1" inside
    // a name or plate is sent as it is and not taken for a placeholder.
    return QStringLiteral("{\"%1\":[").arg(chave) + objeto.text() + QStringLiteral("]}");
}

} // namespace

// Fills a Busca keyed by the plate and leaves the work to busca(): a hit stores the service's code
// on the vehicle, a miss runs EnviarVeiculoTrafegus(). m_romaneio must already hold the shipping
// list's row, since the plate and the vehicle's key are read from it.
bool MonitoramentoViagens::BuscarVeiculoTrafegus(const QString &recurso, int idApi)
{
    Q_UNUSED(idApi);
    const QString placa = texto(m_romaneio, "placa_veiculo");
    internal::Busca b;
    b.passo = QStringLiteral("Buscando veículo");
    b.recurso = recurso;
    b.w = QStringLiteral("BuscarVeiculo");
    b.sufixo = placa;
    b.identificador = QStringLiteral("BuscarVeiculo Placa: ") + placa;
    b.chave = chaveRomaneio();
    b.achou = QStringLiteral("Veículo encontrado, iniciando atualização do veículo");
    b.corAchou = corSucesso();
    b.naoAchou = QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo");
    b.corNaoAchou = corPasso();
    b.falha = QStringLiteral("Atenção! Falha na Busca de Veículo - ");
    b.grava = gravaVeiculo();
    // The closure uses this and runs inside busca(), before this method returns, so it does not
    // outlive the object. It names the registration's resource itself, because recurso here is the
    // lookup's.
    b.registra = [this, idApi] { return EnviarVeiculoTrafegus(QStringLiteral("EnviarVeiculo"), idApi); };
    // The vehicle is the one lookup here that passes the registration's own answer on to its
    // caller.
    b.usaResultadoDoRegistro = true;
    return busca(b);
}

// Registers the vehicle with its plate and wheel type from the shipping list. It is reached from
// the lookup's miss but takes nothing from it, reading m_romaneio again.
bool MonitoramentoViagens::EnviarVeiculoTrafegus(const QString &recurso, int idApi)
{
    Q_UNUSED(idApi);
    const QString placa = texto(m_romaneio, "placa_veiculo");
    ObjetoJson o;
    o.add(QStringLiteral("placa"), placa).add(QStringLiteral("tipo_veiculo"), texto(m_romaneio, "tipo_rodado"));
    internal::Cadastro c;
    c.passo = QStringLiteral("Enviando veículo");
    c.recurso = recurso;
    c.w = QStringLiteral("EnviarVeiculo");
    c.corpo = corpoEmbrulhado(QStringLiteral("veiculo"), o);
    c.identificador = QStringLiteral("EnviarVeiculo Placa: ") + placa;
    c.chave = chaveRomaneio();
    // Each registration answers under its own field name, while the lookups share "codigo". A
    // wrong name here would make an accepted registration look like a refusal.
    c.chaveCodigo = QStringLiteral("codigo_veiculo");
    c.erro = internal::Cadastro::Erro::ValorDoErro;
    c.sucesso = QStringLiteral("Veículo enviado com sucesso!");
    c.falha = QStringLiteral("Atenção! Falha no Envio de Veículo - ");
    c.grava = gravaVeiculo();
    return cadastra(c);
}

// Looks the driver up by CPF. The log identifies the shipping list but is keyed by the driver's
// entity id, unlike the vehicle's rows, which are keyed by the shipping list.
bool MonitoramentoViagens::BuscarMotorista(const QString &recurso, int idApi)
{
    // The map is read by its upper-case column name, as value() matches keys exactly; the id is
    // kept as a QVariant so that a null stays null when it is bound in the update.
    const QVariant entidade = m_romaneio.value(QStringLiteral("ID_ENTIDADE_MOTORISTA"));
    internal::Busca b;
    b.passo = QStringLiteral("Buscando motorista");
    b.recurso = recurso;
    b.w = QStringLiteral("BuscarMotorista");
    b.sufixo = texto(m_romaneio, "cpf_cnpj_motorista");
    b.identificador = QStringLiteral("BuscarMotorista Romaneio: ") + chaveRomaneio();
    b.chave = texto(m_romaneio, "id_entidade_motorista");
    b.levantaRecursoPendente = true;
    b.achou = QStringLiteral("Motorista encontrado, iniciando atualização do motorista");
    b.corAchou = corSucesso();
    b.naoAchou = QStringLiteral("Motorista não encontrado, iniciando inclusão do motorista");
    b.corNaoAchou = corPasso();
    b.falha = QStringLiteral("Atenção! Falha na Busca de Motorista - ");
    b.grava = gravaPessoa(entidade);
    b.registra = [this, idApi] { return EnviarMotorista(QStringLiteral("EnviarMotorista"), idApi); };
    return busca(b);
}

// Registers the driver by CPF and name. The entity is read here again, so the code returned is
// stored on the same person the lookup was about as long as m_romaneio has not changed in between.
bool MonitoramentoViagens::EnviarMotorista(const QString &recurso, int idApi)
{
    Q_UNUSED(idApi);
    const QVariant entidade = m_romaneio.value(QStringLiteral("ID_ENTIDADE_MOTORISTA"));
    ObjetoJson o;
    o.add(QStringLiteral("cpf_motorista"), texto(m_romaneio, "cpf_cnpj_motorista")).add(QStringLiteral("nome"), texto(m_romaneio, "nome"));
    internal::Cadastro c;
    c.passo = QStringLiteral("Enviando Motorista");
    c.recurso = recurso;
    c.w = QStringLiteral("EnviarMotorista");
    c.corpo = corpoEmbrulhado(QStringLiteral("motorista"), o);
    c.identificador = QStringLiteral("EnviarMotorista Romaneio: ") + chaveRomaneio();
    c.chave = texto(m_romaneio, "id_entidade_motorista");
    c.chaveCodigo = QStringLiteral("codigo_motorista");
    c.erro = internal::Cadastro::Erro::ListaDoErro;
    c.sucesso = QStringLiteral("Motorista enviado com sucesso!");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Motorista - ");
    c.grava = gravaPessoa(entidade);
    return cadastra(c);
}

bool MonitoramentoViagens::BuscarAjudante(const QString &recurso, int idApi)
{
    // The assistant that is set: the first, else the second (a lookup by an empty CPF finds nobody).
    const bool primeiro = !m_ajudante.value(QStringLiteral("ID_ENTIDADE_ENTREGADOR")).isNull();
    // The choice rests on the first assistant's entity id, not on the CPF, and the id and CPF must
    // come from the same pair of columns. EnviarAjudante() repeats the same test; if the two ever
    // differ, one person is looked up and another registered.
    const QVariant entidade = m_ajudante.value(primeiro ? QStringLiteral("ID_ENTIDADE_ENTREGADOR") : QStringLiteral("ID_ENTIDADE_ENTREGADOR2"));
    internal::Busca b;
    b.passo = QStringLiteral("Buscando Ajudante");
    b.recurso = recurso;
    b.w = QStringLiteral("BuscarAjudante");
    b.sufixo = texto(m_ajudante, primeiro ? "cpf_cnpj_entregador" : "cpf_cnpj_entregador2");
    b.identificador = QStringLiteral("BuscarAjudante Romaneio:") + chaveRomaneio();
    b.chave = numeroTexto(entidade);
    // The row is written before the code is read, so found and not found both leave exactly one
    // row, without the later calls in busca().
    b.logSempre = true;
    // vMsgRetorno keeps the word an earlier step put there, so the assistant's outcome does not
    // overwrite it.
    b.mexeMsgRetorno = false;
    b.achou = QStringLiteral("Ajudante encontrado, iniciando atualização do ajudante");
    b.corAchou = corPasso();
    b.naoAchou = QStringLiteral("Ajudante não encontrado, iniciando inclusão do ajudante");
    b.corNaoAchou = corSucesso();
    b.envioNaFalha = QStringLiteral("{}");
    b.falha = QStringLiteral("Atenção! Falha na Busca do Ajudante - ");
    b.grava = gravaPessoa(entidade);
    b.registra = [this, idApi] { return EnviarAjudante(QStringLiteral("EnviarAjudante"), idApi); };
    return busca(b);
}

// Registers the assistant chosen by the same rule as the lookup. A refusal neither raises vErro
// nor touches vMsgRetorno; it shows only on screen and in the log.
bool MonitoramentoViagens::EnviarAjudante(const QString &recurso, int idApi)
{
    Q_UNUSED(idApi);
    const bool primeiro = !m_ajudante.value(QStringLiteral("ID_ENTIDADE_ENTREGADOR")).isNull();
    const QVariant entidade = m_ajudante.value(primeiro ? QStringLiteral("ID_ENTIDADE_ENTREGADOR") : QStringLiteral("ID_ENTIDADE_ENTREGADOR2"));
    ObjetoJson o;
    // CPF and name switch together between the first and second assistant's columns, so the two
    // values sent belong to the same person.
    o.add(QStringLiteral("cpf_ajudante"), texto(m_ajudante, primeiro ? "cpf_cnpj_entregador" : "cpf_cnpj_entregador2"))
        .add(QStringLiteral("nome"), texto(m_ajudante, primeiro ? "entregador_nome" : "entregador_nome2"));
    internal::Cadastro c;
    c.passo = QStringLiteral("Enviando ajudante");
    c.recurso = recurso;
    c.w = QStringLiteral("EnviarAjudante");
    c.corpo = corpoEmbrulhado(QStringLiteral("ajudante"), o);
    c.identificador = QStringLiteral("EnviarAjudante Romaneio: ") + chaveRomaneio();
    c.chave = numeroTexto(entidade);
    // The assistant's code comes back under this name, which does not follow the pattern of the
    // other registrations.
    c.chaveCodigo = QStringLiteral("codigo_embarcador");
    c.logSempre = true;
    c.marcaErro = false;
    c.mexeMsgRetorno = false;
    c.sucesso = QStringLiteral("Ajudante enviado com sucesso!");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Ajudante - ");
    c.grava = gravaPessoa(entidade);
    return cadastra(c);
}

// Looks the carrier up by its document, taken from the first row of the trip header and not from
// m_romaneio. No grava is set: the code found is not stored, it only proves that the service knows
// the carrier.
bool MonitoramentoViagens::BuscarTransportador(const QString &recurso, int idApi)
{
    const QVariantMap cabecalho = linha(cabecalhoViagem(), 0);
    const QString documento = texto(cabecalho, "documento_transportador");
    internal::Busca b;
    b.passo = QStringLiteral("Buscando Transportador");
    b.recurso = recurso;
    b.w = QStringLiteral("BuscarTransportador");
    b.sufixo = documento;
    b.identificador = QStringLiteral("BuscarTransportador Romaneio: ") + chaveRomaneio();
    b.chave = documento;
    b.achou = QStringLiteral("Transportador encontrado");
    b.corAchou = corSucesso();
    b.naoAchou = QStringLiteral("Transportador não encontrado, iniciando inclusão do transportador");
    b.corNaoAchou = corSucesso();
    b.envioNaFalha = QStringLiteral("{}");
    b.falha = QStringLiteral("Atenção! Falha na Busca do Transportador - ");
    b.registra = [this, idApi] { return EnviarTransportador(QStringLiteral("EnviarTransportador"), idApi); };
    return busca(b);
}

// Registers the carrier from the same header query, run again here. The person type is fixed as
// "pjur", and the legal name is sent both as "nome" and as "razao_social".
bool MonitoramentoViagens::EnviarTransportador(const QString &recurso, int idApi)
{
    Q_UNUSED(idApi);
    const QVariantMap cabecalho = linha(cabecalhoViagem(), 0);
    const QString documento = texto(cabecalho, "documento_transportador");
    ObjetoJson o;
    o.add(QStringLiteral("documento_transportador"), documento)
        .add(QStringLiteral("tipo_pessoa"), QStringLiteral("pjur"))
        .add(QStringLiteral("nome"), texto(cabecalho, "razao_social"))
        .add(QStringLiteral("razao_social"), texto(cabecalho, "razao_social"));
    internal::Cadastro c;
    c.passo = QStringLiteral("Enviando Transportador");
    c.recurso = recurso;
    c.w = QStringLiteral("EnviarTransportador");
    c.corpo = corpoEmbrulhado(QStringLiteral("transportador"), o);
    c.identificador = QStringLiteral("EnviarTransportador Romaneio: ") + chaveRomaneio();
    c.chave = documento;
    // With no grava set, this code serves only as the sign of success and is then dropped.
    c.chaveCodigo = QStringLiteral("codigo_transportador");
    c.sucesso = QStringLiteral("Transportador enviado com sucesso!");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Transportador - ");
    return cadastra(c);
}

// The service's code of the shipping list's vehicle, of a person (driver or assistant).
std::function<void(const QString &)> MonitoramentoViagens::gravaVeiculo()
{
    // The vehicle's key is read from m_romaneio when the closure runs, not when it is made, so
    // m_romaneio must still hold the same shipping list at that moment.
    return [this](const QString &codigo) {
        gravaCodigo(QStringLiteral("korva_fro.equipamento"), QStringLiteral("id_integracao_trafegus"), QStringLiteral("codigo_equipamento"), codigo,
                    m_romaneio.value(QStringLiteral("CODIGO_VEICULO")));
    };
}

std::function<void(const QString &)> MonitoramentoViagens::gravaPessoa(const QVariant &entidade)
{
    // The entity is copied into the closure, which ties the update to the person chosen when the
    // request was prepared, whatever the member maps hold by the time the reply arrives.
    return [this, entidade](const QString &codigo) {
        gravaCodigo(QStringLiteral("korva_rh.funcionario"), QStringLiteral("id_motorista_trafegus"), QStringLiteral("id_entidade"), codigo, entidade);
    };
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text and must
// stay constants of the code. The code and the key, which are data, are bound.
void MonitoramentoViagens::gravaCodigo(const QString &tabela, const QString &coluna, const QString &chave, const QString &codigo, const QVariant &valorChave)
{
    // For a vehicle this gives "update korva_fro.equipamento set id_integracao_trafegus = :codigo
    // where codigo_equipamento = :chave". A null key matches no row, since "= null" is not true in
    // SQL, so the update then changes nothing.
    m_c.execute(QStringLiteral("update %1 set %2 = :codigo where %3 = :chave").arg(tabela, coluna, chave),
                Params{}.set(QStringLiteral("codigo"), codigo, ParamType::String).set(QStringLiteral("chave"), valorChave));
}

// Asks the service, and on a non-empty "codigo" stores it and returns true; otherwise it goes on
// to registra. A reply without a code is not an error here, whereas a rejected status or a broken
// call is recorded as pending and rethrown.
bool MonitoramentoViagens::busca(const internal::Busca &b)
{
    // Runs before the try, so an exception from it goes straight to the caller without a pending
    // entry or a failure message.
    const Registro reg = verificaRecurso(b.passo, b.recurso, b.w, b.levantaRecursoPendente);
    const QString url = reg.recurso + internal::segmento(b.sufixo);
    // Declared outside the try because the handlers read its status and text. When envia() throws
    // before the assignment, they see the default values.
    Resposta resposta;
    QString codigo;
    try {
        resposta = envia(Verbo::Get, url, QStringLiteral("{}"));
        // Comes before the code is read, so a reply whose status is rejected goes to the handler
        // below and cannot be mistaken for "not found", which would start a registration.
        VerificarStatusHttp(resposta.status);
        if (b.mexeMsgRetorno)
            vMsgRetorno.clear();
        if (b.logSempre)
            GravarLogIntegracao(b.recurso, 2, b.identificador, resposta.texto, url, b.chave, resposta.status, vIdApi);
        codigo = getCamposJsonString(resposta.texto, QStringLiteral("codigo"));
        if (!codigo.isEmpty()) {
            exibirLog(b.achou, b.corAchou);
            if (b.mexeMsgRetorno)
                vMsgRetorno = QStringLiteral("Sucesso");
            if (!b.logSempre)
                GravarLogIntegracao(b.recurso, 2, b.identificador, resposta.texto, url, b.chave, resposta.status, vIdApi);
            // The row is already logged when the code is stored, so a failing update leaves the
            // log call made. A database error from the update leaves through the first handler.
            if (b.grava)
                b.grava(codigo);
            return true;
        }
        // Not found is an answer too: the lookup keeps its row.
        if (!b.logSempre)
            GravarLogIntegracao(b.recurso, 2, b.identificador, resposta.texto, url, b.chave, resposta.status, vIdApi);
    } catch (const db::DatabaseError &) {
        // A database failure passes through untouched, with no pending entry, result word or
        // message. This handler must stay before the catch-all, which would otherwise treat it as
        // a failure of the service.
        throw;
    } catch (...) {
        // Other failures are recorded as pending under b.w, then shown with whatever reply text
        // arrived, and the original exception goes on to the caller.
        pendente(resposta.status, b.w, b.envioNaFalha, b.identificador);
        if (b.mexeMsgRetorno)
            vMsgRetorno = QStringLiteral("Falha");
        exibirLog(b.falha + resposta.texto, corErro());
        throw;
    }
    // Reached only when the service answered without a code. The registration runs outside the
    // try, so its failure is reported once by cadastra() and not a second time as a failed lookup.
    exibirLog(b.naoAchou, b.corNaoAchou);
    const bool registrado = b.registra();
    return b.usaResultadoDoRegistro ? registrado : true;
}

// Posts the registration and ends in one of three ways: a code in the reply is success; a reply
// without one is a refusal, shown and logged but still answered with true; an exception is
// recorded as pending and ends in aborta(). Callers therefore cannot tell a refusal from success
// by the return value and must look at vErro or vMsgRetorno, where the request sets them.
bool MonitoramentoViagens::cadastra(const internal::Cadastro &c)
{
    const Registro reg = verificaRecurso(c.passo, c.recurso, c.w);
    Resposta resposta;
    // Kept outside the try so that a message already read from the reply survives an exception
    // thrown later.
    QString erro;
    try {
        resposta = envia(Verbo::Post, reg.recurso, c.corpo);
        switch (c.erro) {
        case internal::Cadastro::Erro::ValorDoErro:
        case internal::Cadastro::Erro::ListaDoErro:
            erro = valorComoTexto(resposta.texto, QStringLiteral("error"));
            break;
        case internal::Cadastro::Erro::CampoErro:
            erro = getCamposJsonString(resposta.texto, QStringLiteral("error"));
            break;
        }
        if (c.logSempre)
            GravarLogIntegracao(c.recurso, 0, c.identificador, resposta.texto, c.corpo, c.chave, resposta.status, vIdApi);
        // Whatever the status, the code decides.
        const QString codigo = getCamposJsonString(resposta.texto, c.chaveCodigo);
        // An error status that still brings the code counts as success, because the status is not
        // checked on this path.
        if (!codigo.isEmpty()) {
            // The code is stored before the success row and message, so when the update fails
            // neither claims a registration that was not saved here. With logSempre the row was
            // already written above.
            if (c.grava)
                c.grava(codigo);
            if (c.mexeMsgRetorno)
                vMsgRetorno = QStringLiteral("Sucesso");
            if (!c.logSempre)
                GravarLogIntegracao(c.recurso, 0, c.identificador, resposta.texto, c.corpo, c.chave, resposta.status, vIdApi);
            exibirLog(c.sucesso, corSucesso());
            return true;
        }
        exibirLog(QStringLiteral("Falha! ") + ouResposta(erro, resposta.texto), corErro());
        if (c.marcaErro)
            vErro = true;
        if (c.mexeMsgRetorno)
            vMsgRetorno = QStringLiteral("Falha");
        // The row carries 999 in place of the HTTP status, which sets a refusal apart from an
        // accepted reply even when the service answered both with the same status.
        GravarLogIntegracao(c.recurso, 0, c.identificador, resposta.texto, c.corpo, c.chave, 999, vIdApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        // The exception's text is used only when the reply gave no message. It has to be read
        // inside the handler, as std::current_exception() is null once the handler ends.
        if (erro.isEmpty())
            erro = core::exceptionMessage(std::current_exception());
    }
    // Unlike busca(), the exception is not rethrown: the handler has ended, and the flow leaves
    // through aborta() after the failure is recorded and shown.
    pendente(resposta.status, c.w, c.corpo, c.identificador);
    if (c.mexeMsgRetorno)
        vMsgRetorno = QStringLiteral("Falha");
    exibirLog(c.falha + erro, corErro());
    // aborta() must not return: nothing follows it in a function that has to give a bool.
    aborta();
}

// --- The trip ----------------------------------------------------------------------------------------------

db::ResultSet MonitoramentoViagens::cabecalhoViagem()
{
    // Sums the invoices of the shipping list. interestadual is 1 as soon as one invoice goes to
    // another state: rows SP to SP and SP to MG give 0 and 1, so max() gives 1. A null situacao
    // counts as 'A', company 0 means all companies, and a list without invoices gives no row
    // because of the inner join. The carrier calls and documentoViagem() both read this query, so
    // a renamed column affects them all.
    return m_c.query(QStringLiteral("select r.sequencial_romaneio viag_codigo_externo,\n"
                                    "       max(case when ns.uf_dest <> ns.uf then 1 else 0 end) interestadual,\n"
                                    "       pa.codigo_pgr_padrao viag_pgpg_codigo, t.cgc documento_transportador, t.razao_social, t.id_entidade,\n"
                                    "       sum(nvl(ns.valor_total, 0)) viag_valor_carga\n"
                                    "  from korva_mat.nota_saida ns\n"
                                    "  join korva_ven.romaneio r on r.sequencial_romaneio = ns.sequencial_romaneio and nvl(r.situacao, 'A') <> 'C'\n"
                                    "  join korva_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora\n"
                                    "  left join korva_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa\n"
                                    " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                    "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                                    " group by r.sequencial_romaneio, pa.codigo_pgr_padrao, t.cgc, t.razao_social, t.id_entidade\n"
                                    " order by t.cgc"),
                     Params{}
                         .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
                         .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float));
}

// Builds the JSON body of the trip: each query is read once into memory, then nested as NF-e
// inside CT-e, CT-e inside places, and places inside the trip.
QString MonitoramentoViagens::documentoViagem()
{
    const Params chave = Params{}
                             .set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer)
                             .set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float);
    const db::ResultSet cabecalho = cabecalhoViagem();
    const db::ResultSet veiculos = m_c.query(QStringLiteral("select e.numero_placa placa, e.uf_placa from korva_fro.equipamento e\n"
                                                            "  join korva_ven.romaneio r on r.codigo_veiculo = e.codigo_equipamento\n"
                                                            " where r.sequencial_romaneio = :sequencial_romaneio"),
                                             chave);
    // The entity is left-joined, so a driver without one still appears in the list, only without a
    // CPF.
    const db::ResultSet motoristas = m_c.query(QStringLiteral("select f.nome motorista_nome, ent.cpf_cnpj cpf_moto from korva_ven.romaneio r\n"
                                                              "  join korva_rh.funcionario f on f.codigo_funcionario = r.codigo_motorista\n"
                                                              "  left join korva_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
                                                              " where r.sequencial_romaneio = :sequencial_romaneio"),
                                               chave);
    // The origin is the company's own address. Its coordinates come from the client registered
    // under the same CGC, when there is one; if several share it, the order by codigo_cliente
    // decides, since only the first row is used.
    const db::ResultSet origem = m_c.query(QStringLiteral("select e.nome_fantasia, e.endereco, e.cep, e.numero, e.bairro, ci.descricao cidade, e.uf,\n"
                                                          "       c.latitude refe_latitude, c.longitude refe_longitude, c.codigo_cliente\n"
                                                          "  from korva_ven.romaneio r\n"
                                                          "  join korva_fis.empresa e on e.codigo_empresa = r.codigo_empresa\n"
                                                          "  left join korva_fin.cidade ci on ci.id_cidade = e.id_cidade\n"
                                                          "  left join korva_fin.cliente c on c.cgc = e.cgc\n"
                                                          " where r.sequencial_romaneio = :sequencial_romaneio\n"
                                                          " order by c.codigo_cliente"),
                                           chave);
    // Every delivery of the shipping list with its address: the order's delivery place, else its client's
    // (the remittance client when the order has one); deliveries abroad are left out.
    const db::ResultSet entregas = m_c.query(
        QStringLiteral("select p.ordem_carregamento, c.codigo_cliente, c.nome_fantazia, c.cgc,\n"
                       "       case when p.sequencial_local_entrega is not null then le.endereco else c.endereco end endereco,\n"
                       "       case when p.sequencial_local_entrega is not null then le.numero else c.numero end numero,\n"
                       "       case when p.sequencial_local_entrega is not null then le.bairro else c.bairro end bairro,\n"
                       "       korva.so_numero(case when p.sequencial_local_entrega is not null then le.cep else c.cep end) cep,\n"
                       "       case when p.sequencial_local_entrega is not null then le.uf else c.uf end estado,\n"
                       "       case when p.sequencial_local_entrega is not null then le.latitude else c.latitude end latitude,\n"
                       "       case when p.sequencial_local_entrega is not null then le.longitude else c.longitude end longitude,\n"
                       "       ci.codigo_municipio_ibge\n"
                       "  from korva_ven.pedido p\n"
                       "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                       "  join korva_fin.cliente c on c.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)\n"
                       "  left join korva_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega\n"
                       "  left join korva_fin.cidade ci on ci.id_cidade = case when p.sequencial_local_entrega is not null then le.codigo_cidade else c.codigo_cidade end\n"
                       " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       "   and nvl(case when p.sequencial_local_entrega is not null then le.uf else c.uf end, ' ') <> 'EX'\n"
                       " order by p.ordem_carregamento, p.sequencial_pedido"),
        chave);
    // The authorised CT-e of the shipping list's invoices, and the NF-e each covers.
    const db::ResultSet ctes = m_c.query(QStringLiteral("select distinct c.id_cte, c.numero_documento, c.valor_prestacao_servico_total, ns.codigo_cliente, p.ordem_carregamento\n"
                                                        "  from korva_fis.cte c\n"
                                                        "  join korva_fis.cte_viagem_pedido vp on vp.id_cte = c.id_cte\n"
                                                        "  join korva_mat.nota_saida ns on ns.sequencial_nota_saida = vp.sequencial_nota_saida\n"
                                                        "  left join korva_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido\n"
                                                        " where (:codigo_empresa = 0 or ns.codigo_empresa = :codigo_empresa)\n"
                                                        "   and ns.sequencial_romaneio = :sequencial_romaneio\n"
                                                        "   and c.situacao = 'A'\n"
                                                        " order by c.id_cte"),
                                         chave);
    // Unlike the CT-e query, this one does not filter by the CT-e's situation. The extra rows do
    // no harm: notes are fetched by the id of a CT-e already selected, so those of other CT-e are
    // left unread.
    const db::ResultSet nfes = m_c.query(QStringLiteral("select vp.id_cte, nf.numero_documento vnfi_numero, ns.sequencial_pedido vnfi_pedido, nf.valor_total vnfi_valor\n"
                                                        "  from korva_fis.cte_viagem_pedido vp\n"
                                                        "  join korva_mat.nota_saida ns on ns.sequencial_nota_saida = vp.sequencial_nota_saida\n"
                                                        "  join korva_nfe.nota_fiscal nf on nf.id_nota_fiscal = ns.id_nota_fiscal\n"
                                                        " where (:codigo_empresa = 0 or ns.codigo_empresa = :codigo_empresa)\n"
                                                        "   and ns.sequencial_romaneio = :sequencial_romaneio\n"
                                                        " order by vp.id_cte, nf.numero_documento"),
                                         chave);

    // Notes grouped by CT-e so that each CT-e finds its own without another query. The key is the
    // text of id_cte on both the filling and the reading side, and the note number order of the
    // query is kept within each group.
    QHash<QString, QList<NoJson>> notasDoCte;
    for (int i = 0; i < nfes.rowCount(); ++i) {
        const QVariantMap m = linha(nfes, i);
        NoJson n = NoJson::objeto();
        n.add(QStringLiteral("vnfi_numero"), texto(m, "vnfi_numero"))
            .add(QStringLiteral("vnfi_pedido"), texto(m, "vnfi_pedido"))
            .add(QStringLiteral("vnfi_valor"), numeroTexto(m.value(QStringLiteral("VNFI_VALOR"))));
        notasDoCte[texto(m, "id_cte")].append(n);
    }
    // value() gives an empty list for a CT-e without notes, so "notas_fiscais" is then sent as an
    // empty array and not left out.
    auto objetoCte = [&](const QVariantMap &m) {
        NoJson lista = NoJson::lista();
        for (const NoJson &n : notasDoCte.value(texto(m, "id_cte")))
            lista.append(n);
        NoJson o = NoJson::objeto();
        o.add(QStringLiteral("vlco_numero"), texto(m, "numero_documento"))
            .add(QStringLiteral("vlco_valor"), numeroTexto(m.value(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL"))))
            .add(QStringLiteral("notas_fiscais"), lista);
        return o;
    };
    // The one shape shared by origin, delivery places and destination. The nine arguments are all
    // texts, so the compiler will not notice two swapped ones. "complemento" and "pais" are always
    // sent empty.
    auto lugar = [](const QString &descricao, const QString &logradouro, const QString &cep, const QString &numero, const QString &bairro, const QString &cidade,
                    const QString &estado, const QString &latitude, const QString &longitude) {
        NoJson o = NoJson::objeto();
        o.add(QStringLiteral("vloc_descricao"), descricao)
            .add(QStringLiteral("logradouro"), logradouro)
            .add(QStringLiteral("complemento"), QString())
            .add(QStringLiteral("cep"), cep)
            .add(QStringLiteral("numero"), numero)
            .add(QStringLiteral("bairro"), bairro)
            .add(QStringLiteral("cida_descricao_ibge"), cidade)
            .add(QStringLiteral("sigla_estado"), estado)
            .add(QStringLiteral("pais"), QString())
            .add(QStringLiteral("refe_latitude"), latitude)
            .add(QStringLiteral("refe_longitude"), longitude);
        return o;
    };
    struct Entrega
    {
        QString cliente, nome, rua, numero, bairro, cep, estado, latitude, longitude, ibge;
    };
    // Cuts the fields to fixed lengths: 30 for name and district, 10 for the coordinates, so
    // "-23.5505199" becomes "-23.550519". The street is not cut here; logradouroComNumero() does
    // that for the delivery places.
    auto entrega = [](const QVariantMap &m) {
        Entrega e;
        e.cliente = texto(m, "codigo_cliente");
        e.nome = semAcentosDeNome(texto(m, "nome_fantazia")).left(30);
        e.rua = semAcentosDeNome(texto(m, "endereco"));
        e.numero = texto(m, "numero");
        e.bairro = texto(m, "bairro").left(30);
        e.cep = texto(m, "cep");
        e.estado = texto(m, "estado");
        e.latitude = texto(m, "latitude").left(10);
        e.longitude = texto(m, "longitude").left(10);
        e.ibge = texto(m, "codigo_municipio_ibge");
        return e;
    };

    NoJson locais = NoJson::lista();
    QSet<QString> vistos;
    for (int i = 0; i < entregas.rowCount(); ++i) {
        const QVariantMap m = linha(entregas, i);
        const Entrega e = entrega(m);
        const QString logradouro = logradouroComNumero(e.rua, e.numero);
        // Orders for the same client, loading position and address collapse into one place; the
        // same address under two loading positions stays as two. The street number takes part
        // through logradouro. The separator 0x1f keeps neighbouring fields apart, so "1" + "23"
        // and "12" + "3" do not give the same key.
        const QStringList chaveLugar{e.cliente, texto(m, "ordem_carregamento"), logradouro, e.bairro, e.cep, e.estado, e.latitude, e.longitude, e.ibge};
        if (vistos.contains(chaveLugar.join(QChar(0x1f))))
            continue;
        vistos.insert(chaveLugar.join(QChar(0x1f)));
        NoJson o = lugar(e.nome, logradouro, e.cep, e.numero, e.bairro, e.ibge, e.estado, e.latitude, e.longitude);
        NoJson conhecimentos = NoJson::lista();
        // CT-e are matched by client code alone, so a client with two delivery places carries the
        // same CT-e under both.
        for (int k = 0; k < ctes.rowCount(); ++k)
            if (texto(linha(ctes, k), "codigo_cliente") == e.cliente)
                conhecimentos.append(objetoCte(linha(ctes, k)));
        // Without a CT-e the key is left out altogether and not sent as an empty list.
        if (!conhecimentos.itens.isEmpty())
            o.add(QStringLiteral("conhecimentos"), conhecimentos);
        locais.append(o);
    }

    NoJson destino = NoJson::objeto();
    // The destination is the first delivery row, the one with the lowest loading position. Here
    // the street goes without the number appended, and with no deliveries "destino" stays an empty
    // object.
    if (entregas.rowCount() > 0) {
        const Entrega e = entrega(linha(entregas, 0));
        destino = lugar(e.nome, e.rua, e.cep, e.numero, e.bairro, e.ibge, e.estado, e.latitude, e.longitude);
        // The CT-e of the delivery loaded first.
        int melhor = -1;
        for (int k = 0; k < ctes.rowCount(); ++k) {
            const QVariant ordem = linha(ctes, k).value(QStringLiteral("ORDEM_CARREGAMENTO"));
            // A CT-e without an order has no loading position. Converted to a number, its null
            // would become 0 and win over real positions, so it is skipped.
            if (ordem.isNull())
                continue;
            // The strict comparison keeps the earlier row on a tie, which is the lower id_cte.
            // Positions 3, null, 1, 1 give index 0, then skip, then index 2, and the last 1 does
            // not replace it.
            if (melhor < 0 || ordem.toLongLong() < linha(ctes, melhor).value(QStringLiteral("ORDEM_CARREGAMENTO")).toLongLong())
                melhor = k;
        }
        if (melhor >= 0)
            destino.add(QStringLiteral("conhecimentos"), NoJson::lista().append(objetoCte(linha(ctes, melhor))));
    }

    // Only the first row is taken. Unlike the deliveries, the origin's texts go as stored, without
    // cutting or replacing accents, and its city is passed by name where the deliveries pass the
    // IBGE code.
    const QVariantMap o = linha(origem, 0);
    const NoJson objetoOrigem = lugar(texto(o, "nome_fantasia"), texto(o, "endereco"), texto(o, "cep"), texto(o, "numero"), texto(o, "bairro"),
                                      texto(o, "cidade"), texto(o, "uf"), texto(o, "refe_latitude"), texto(o, "refe_longitude"));
    // The planned times in local time with its offset.
    const QDateTime agora = core::Clock::now();
    auto dataHora = [](const QDateTime &t) -> QString {
        const int segundos = t.offsetFromUtc();
        // The sign is taken from the seconds and the digits from the absolute value, so the minus
        // appears only once: -10800 s gives 180 minutes and "-03:00", and -12600 s gives 210
        // minutes and "-03:30".
        const int minutos = std::abs(segundos) / 60;
        return t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (segundos < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
               QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
    };
    NoJson viagens = NoJson::lista();
    // One trip per header row, each with the same vehicles, drivers and places. With no header row
    // "viagem" goes out as an empty array.
    for (int i = 0; i < cabecalho.rowCount(); ++i) {
        const QVariantMap c = linha(cabecalho, i);
        NoJson listaVeiculos = NoJson::lista();
        for (int k = 0; k < veiculos.rowCount(); ++k)
            listaVeiculos.append(NoJson::objeto().add(QStringLiteral("placa"), texto(linha(veiculos, k), "placa")));
        NoJson listaMotoristas = NoJson::lista();
        for (int k = 0; k < motoristas.rowCount(); ++k)
            listaMotoristas.append(NoJson::objeto().add(QStringLiteral("cpf_moto"), texto(linha(motoristas, k), "cpf_moto")));
        NoJson v = NoJson::objeto();
        // "viag_ttra_codigo" is "2" for an interstate load and "1" otherwise. The cargo value
        // always has two decimals (1500 gives "1500.00"), unlike the note and CT-e values from
        // numeroTexto(). Both planned times come from the same instant: at 14:00 the trip is
        // planned to start at 14:10 and end at 14:00 the next day. The route comes from
        // m_romaneio, which must be loaded by then.
        v.add(QStringLiteral("viag_codigo_externo"), texto(c, "viag_codigo_externo"))
            .add(QStringLiteral("viag_ttra_codigo"), texto(c, "interestadual") == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"))
            .add(QStringLiteral("viag_pgpg_codigo"), texto(c, "viag_pgpg_codigo"))
            .add(QStringLiteral("documento_transportador"), texto(c, "documento_transportador"))
            .add(QStringLiteral("viag_valor_carga"), QString::number(c.value(QStringLiteral("VIAG_VALOR_CARGA")).toDouble(), 'f', 2))
            .add(QStringLiteral("veiculos"), listaVeiculos)
            .add(QStringLiteral("motoristas"), listaMotoristas)
            .add(QStringLiteral("viag_previsao_inicio"), dataHora(agora.addSecs(600)))
            .add(QStringLiteral("viag_previsao_fim"), dataHora(agora.addSecs(24 * 3600)))
            .add(QStringLiteral("coordenadas"), texto(m_romaneio, "polyline_roteirizador"))
            .add(QStringLiteral("origem"), objetoOrigem)
            .add(QStringLiteral("locais"), locais)
            .add(QStringLiteral("destino"), destino);
        viagens.append(v);
    }
    return NoJson::objeto().add(QStringLiteral("viagem"), viagens).indentado();
}

// Posts the trip and, when the reply brings "cod_viagem", writes it to the shipping list, from
// where idViagem() later takes it to put the trip into progress or cancel it. A refusal also
// returns true and is told apart by vErro and vMsgRetorno.
bool MonitoramentoViagens::InserirViagem(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Viagem"), recurso, QStringLiteral("InserirViagem"));
    // The document is built before the try, so a failure while gathering the data is not recorded
    // as a pending call to the service.
    const QString documento = documentoViagem();
    const QString identificador = QStringLiteral("InserirViagem Romaneio: ") + chaveRomaneio();
    vMsgRetorno.clear();
    Resposta resposta;
    QString mensagens;
    try {
        resposta = envia(Verbo::Post, reg.recurso, documento);
        // The service's messages: the array under "mensagem", or else the one under "error".
        mensagens = valorComoTexto(resposta.texto, QStringLiteral("mensagem"));
        // The messages are read before the status check, because a rejected status jumps to the
        // handler, which shows them.
        if (mensagens.isEmpty())
            mensagens = valorComoTexto(resposta.texto, QStringLiteral("error"));
        VerificarStatusHttp(resposta.status);
        const QString codigo = getCamposJsonString(resposta.texto, QStringLiteral("cod_viagem"));
        if (!codigo.isEmpty()) {
            vStatusCode = resposta.status;
            // Within these calls the shipping list's status_monitoramento becomes '1' on
            // insertion, '2' when the trip is put into progress and '3' when it is cancelled.
            // ":v0" stands for the first value of the list that follows.
            gravaRomaneio(QStringLiteral("status_monitoramento = '1', id_viagem_trafegus = :v0"), {codigo});
            exibirLog(QStringLiteral("Viagem enviado com sucesso!"), corSucesso());
            vMsgRetorno = QStringLiteral("Sucesso");
            // Set only after the shipping list has been updated, so it is not raised when that
            // update throws.
            vViagemFaturada = true;
            GravarLogIntegracao(recurso, 0, identificador, resposta.texto, documento, chaveRomaneio(), resposta.status, idApi);
            return true;
        }
        // The status was accepted but no trip code came. The refusal is shown and logged with 999
        // instead of the real status, as in cadastra().
        exibirLog(ouResposta(mensagens, resposta.texto), corErro());
        vErro = true;
        vMsgRetorno = QStringLiteral("Falha");
        GravarLogIntegracao(recurso, 0, identificador, resposta.texto, documento, chaveRomaneio(), 999, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(resposta.status, QStringLiteral("InserirViagem"), documento, identificador);
        vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QStringLiteral("Atenção! Falha no Envio de Viagem - ") + ouResposta(mensagens, resposta.texto), corErro());
        // The original exception goes on to the caller after the pending entry, unlike
        // CancelarViagem(), which answers false.
        throw;
    }
}

// Reloads the shipping list first, because InserirViagem() stores the trip's id through
// gravaRomaneio() and does not set it in m_romaneio itself. As a side effect the member is
// refreshed for the rest of the caller. Without a stored id the answer is "0", and the request is
// still sent with that in its address.
QString MonitoramentoViagens::idViagem()
{
    carregaRomaneio();
    const QString id = texto(m_romaneio, "id_viagem_trafegus");
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Cancels the trip by setting its status to 2. The return value tells only whether the call went
// through: a refusal gives true with the reply shown, an exception gives false. Neither vErro nor
// vMsgRetorno is touched here.
bool MonitoramentoViagens::CancelarViagem(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("CancelarViagem"), recurso, QStringLiteral("CancelarViagem"));
    // replace() changes the string in place, so it works on a copy of the resource; reg stays as
    // it was. idViagem() runs here, outside the try, and its exceptions go straight to the caller.
    const QString url = QString(reg.recurso).replace(QStringLiteral(":id_viagem"), internal::segmento(idViagem()));
    Resposta resposta;
    try {
        resposta = envia(Verbo::Put, url, QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": 2}}"));
        // Exactly 201 counts as done. Another status, 200 included, is shown as a refusal and
        // leaves the shipping list's status unchanged.
        if (resposta.status == 201) {
            vStatusCode = 201;
            gravaRomaneio(QStringLiteral("status_monitoramento = '3'"), {});
            exibirLog(QStringLiteral("Viagem Cancelada com sucesso!"), corSucesso());
            // The row keeps "{}" as the text sent, not the status body used in the request.
            GravarLogIntegracao(recurso, 0, QStringLiteral("Cancelamento viagem"), resposta.texto, QStringLiteral("{}"), chaveRomaneio(), 201, idApi);
            return true;
        }
        exibirLog(resposta.texto, corErro());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Cancelamento viagem"), resposta.texto, QStringLiteral("{}"), chaveRomaneio(), resposta.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(resposta.status, QStringLiteral("CancelarViagem"), QStringLiteral("{}"), QStringLiteral("Cancelamento viagem Pendente"));
        // The reply's text is preferred, and the exception's message stands in when nothing
        // arrived. It is worked out inside the handler, where the current exception is still
        // available.
        const QString retorno = resposta.texto.isEmpty() ? core::exceptionMessage(std::current_exception()) : resposta.texto;
        exibirLog(QStringLiteral("Atenção! Falha no cancelamento da viagem - ") + retorno + QStringLiteral(", verique no console de integração"), corErro());
        // Besides the pending entry, a failed cancellation also leaves a log row, which a failure
        // in AtualizarViagem() does not.
        GravarLogIntegracao(recurso, 0, QStringLiteral("Cancelamento viagem Pendente"), retorno, QStringLiteral("{}"), chaveRomaneio(), resposta.status, idApi);
        return false;
    }
}

// Puts the trip into progress by setting its status to 1, with the same address and the same 201
// rule as the cancellation. It differs in the ending: vMsgRetorno carries the outcome, and a
// failed call ends in aborta() where the cancellation returns false.
bool MonitoramentoViagens::AtualizarViagem(const QString &recurso, int idApi)
{
    // The resource's name is also used as the call's name, here and in pendente(), so both follow
    // whatever the caller passes.
    const Registro reg = verificaRecurso(QStringLiteral("Efetivando Viagem"), recurso, recurso);
    const QString url = QString(reg.recurso).replace(QStringLiteral(":id_viagem"), internal::segmento(idViagem()));
    // Kept in a variable because the same text is sent, logged and handed to pendente().
    const QString corpo = QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": 1}}");
    vMsgRetorno.clear();
    Resposta resposta;
    try {
        resposta = envia(Verbo::Put, url, corpo);
        if (resposta.status == 201) {
            gravaRomaneio(QStringLiteral("status_monitoramento = '2'"), {});
            exibirLog(QStringLiteral("Viagem Efetivada com sucesso!"), corSucesso());
            vMsgRetorno = QStringLiteral("Sucesso");
            GravarLogIntegracao(recurso, 0, QStringLiteral("Efetivando viagem"), resposta.texto, corpo, chaveRomaneio(), 201, idApi);
            return true;
        }
        exibirLog(resposta.texto, corErro());
        vMsgRetorno = QStringLiteral("Falha");
        GravarLogIntegracao(recurso, 0, QStringLiteral("Efetivando viagem"), resposta.texto, corpo, chaveRomaneio(), resposta.status, idApi);
        // A refusal returns true as well; only "Falha" in vMsgRetorno tells the caller that the
        // shipping list did not move to '2'.
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(resposta.status, recurso, corpo, QStringLiteral("Efetivando viagem Pendente"));
        vMsgRetorno = QStringLiteral("Falha");
        const QString retorno = resposta.texto.isEmpty() ? core::exceptionMessage(std::current_exception()) : resposta.texto;
        exibirLog(QStringLiteral("Atenção! Falha na efetivação da viagem - ") + retorno, corErro());
    }
    // Reached only from the catch-all, as the paths in the try return and a database error is
    // rethrown. It must not return, since no value follows.
    aborta();
}

} // namespace korva::integrations
