/*
 * Sends one REST call to an API found by its key and turns the outcome into a result text, "OK" or
 * an error object. The lookups of an API's resources share one query helper, which answers null
 * when nothing matches. RequestJson reads address and credentials anew on each call, so a token
 * stored just before it is the one sent. The log row is put off until after the transaction and
 * its failures are swallowed, so logging cannot change the result.
 */
#include "integrations/core/CheckoutConn.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <exception>

namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace {

const QString kUrlNaoInformada = QStringLiteral("URL API não informado.");

// Text that is not a whole number, the empty text included, binds -1 instead of raising, so the
// lookups ask for key -1 rather than stopping the caller.
Params chaveApi(const QString &idApi)
{
    bool ok = false;
    const qint64 id = idApi.trimmed().toLongLong(&ok);
    return Params{}.set(QStringLiteral("ID_INTEGRACAO_API"), ok ? id : qint64(-1), ParamType::Integer);
}

// `coluna` goes into the statement text unbound, so callers must pass fixed column names or
// constants. Null means either no matching row or a null column. When several resources share the
// name, the one with the lowest id answers.
QVariant recursoPorChave(db::Connection &c, const QString &coluna, const QString &idApi, const QString &nomeRecurso, bool exigeUrl = true)
{
    const db::ResultSet r = c.query(QStringLiteral("select %1 from korva_mat.integracao_recurso ir, korva_mat.integracao_api ia\n"
                                                   " where ir.id_integracao_api = ia.id_integracao_api\n"
                                                   "   and upper(ir.nome_recurso) = upper(:NOME_RECURSO)\n"
                                                   "   and ia.id_integracao_api = :ID_INTEGRACAO_API\n"
                                                   "%2"
                                                   " order by ir.id_integracao_recurso")
                                        .arg(coluna, exigeUrl ? QStringLiteral("   and ia.url is not null\n") : QString()),
                                    Params(chaveApi(idApi)).set(QStringLiteral("NOME_RECURSO"), nomeRecurso, ParamType::String));
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}

// The numbers are those RetornaVerboHttp gives for the operation letters; a number outside 0 to 3
// is sent as PATCH.
QByteArray verboHttp(int metodo)
{
    switch (metodo) {
    case 0:
        return QByteArrayLiteral("POST");
    case 1:
        return QByteArrayLiteral("PUT");
    case 2:
        return QByteArrayLiteral("GET");
    case 3:
        return QByteArrayLiteral("DELETE");
    default:
        return QByteArrayLiteral("PATCH");
    }
}

} // namespace

TBrenvikaCheckoutConn::TBrenvikaCheckoutConn(db::Connection &conexao, int tempoLimiteMs, Relogio relogio)
    : m_c(conexao), m_tempoLimiteMs(tempoLimiteMs), m_relogio(std::move(relogio))
{
}

bool TBrenvikaCheckoutConn::RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso)
{
    // Selecting the constant 1 makes null mean "no row" and nothing else, which a nullable column
    // could not tell apart.
    return !recursoPorChave(m_c, QStringLiteral("1"), AIdAPI, ANomeRecurso).isNull();
}

QString TBrenvikaCheckoutConn::RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso)
{
    const QVariant servico = recursoPorChave(m_c, QStringLiteral("ir.stored_procedure"), AIdAPI, ANomeRecurso);
    return servico.isNull() ? ANomeRecurso : servico.toString();
}

QString TBrenvikaCheckoutConn::RetornaPagamentoExpirado() const
{
    // One timestamp serves all three dates, so they agree. The checkout's write-back reads the
    // status of the first order's payment, finds "EXPIRED" and takes it as code 4; the empty order
    // number leaves the stored one in place.
    const QString data = agora().toString(Qt::ISODateWithMs);
    ObjetoJson pagamento;
    pagamento.add(QStringLiteral("$id"), QStringLiteral("3"))
        .add(QStringLiteral("price"), QStringLiteral("0"))
        .add(QStringLiteral("numberOfPayments"), QStringLiteral("1"))
        .add(QStringLiteral("createdDate"), data)
        .add(QStringLiteral("status"), QStringLiteral("EXPIRED"));
    ObjetoJson pedido;
    pedido.add(QStringLiteral("$id"), QStringLiteral("2"))
        .add(QStringLiteral("orderNumber"), QString())
        .add(QStringLiteral("createdDate"), data)
        .add(QStringLiteral("payment"), pagamento);
    ObjetoJson r;
    r.add(QStringLiteral("$id"), QStringLiteral("1"))
        .add(QStringLiteral("productId"), QString())
        .add(QStringLiteral("createdDate"), data)
        .add(QStringLiteral("orders"), QList<ObjetoJson>{pedido});
    return r.text();
}

void TBrenvikaCheckoutConn::GravarLogIntegracao(const QString &AIdAPI, const QString &ARecurso, const QString &AJsonRetorno,
                                                const QString &AJsonEnvio, const QString &AChave, int AStatusCode, int AMetodo)
{
    if (ARecurso.trimmed().isEmpty())
        return;
    // The log never changes the call's outcome: a failure to write it is dropped.
    try {
        // The address is not required here: a call refused because the API has no URL must still
        // find its resource and be logged.
        const QVariant idRecurso = recursoPorChave(m_c, QStringLiteral("ir.id_integracao_recurso"), AIdAPI, ARecurso, false);
        if (idRecurso.isNull())
            return;
        // The callback captures the connection and copies of the texts, not `this`, because the
        // client may be a short-lived local that is gone when the transaction ends.
        db::Connection &c = m_c;
        const QString identificador = TConexao::palavraLog(AMetodo);
        c.afterTransaction([&c, idRecurso, identificador, AChave, AStatusCode, AJsonEnvio, AJsonRetorno]() {
            // The callback can run after the outer try has been left, so it needs its own guard.
            try {
                gravaLinhaLogIntegracao(c, idRecurso, identificador, AChave, AStatusCode, AJsonEnvio, AJsonRetorno, AJsonRetorno, false);
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

QString TBrenvikaCheckoutConn::RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico, const QString &ARecurso,
                                           const QString &Aid_integracao, const ObjetoJson &AJson, const QString &AParametro, int &AStatusCode,
                                           QString &AJsonRetorno, const QString &AMetodoLog, TAutenticacao AAutenticacao,
                                           bool AVerificaVigencia, bool ADataVigente)
{
    AJsonRetorno.clear();
    const QString envio = AJson.text();
    const int metodo = TConexao::RetornaVerboHttp(AOperacao);
    const int metodoLog = TConexao::RetornaVerboHttp(AMetodoLog);
    // Empty means success up to the end. Each failure path fills this text, and the returned error
    // object and its log row are made once at the bottom.
    QString falha;
    try {
        const db::ResultSet api = m_c.query(QStringLiteral("select id_integracao_api, nome, url, usuario, senha, token from korva_mat.integracao_api\n"
                                                           " where id_integracao_api = :ID_INTEGRACAO_API"),
                                            chaveApi(AIdAPI));
        if (api.isEmpty() || api.value(0, 2).isNull() || api.value(0, 2).toString().trimmed().isEmpty()) {
            AStatusCode = 500;
            AJsonRetorno = TConexao::RetornaErroJson(kUrlNaoInformada);
            falha = kUrlNaoInformada;
        } else {
            const QString nome = api.value(0, 1).toString();
            QString url = api.value(0, 2).toString().trimmed();
            // One trailing slash is dropped because the path is joined with its own "/" below.
            if (url.endsWith(QLatin1Char('/')))
                url.chop(1);
            QByteArray autorizacao;
            if (AAutenticacao == TAutenticacao::BASIC) {
                const QString credenciais = api.value(0, 3).toString().trimmed() + QLatin1Char(':') + api.value(0, 4).toString().trimmed();
                autorizacao = QByteArrayLiteral("Basic ") + credenciais.toUtf8().toBase64();
            } else {
                autorizacao = QByteArrayLiteral("Bearer ") + api.value(0, 5).toString().trimmed().toUtf8();
            }
            const QString caminho = AParametro.isEmpty() ? AServico : AServico + QLatin1Char('/') + AParametro;
            const RespostaHttp http =
                enviaRequisicaoHttp(verboHttp(metodo), QUrl(url + QLatin1Char('/') + caminho), autorizacao, envio.toUtf8(), m_tempoLimiteMs, nome);
            AJsonRetorno = http.corpo;
            AStatusCode = http.status;
            if (!http.falha.isEmpty()) {
                // No reply came: the failure says why, after the usual words.
                falha = QStringLiteral("Erro ao executar ") + http.falha;
            } else if (AStatusCode > 299) {
                // The status stays 404 even when the synthetic reply makes the call succeed.
                if (AVerificaVigencia && http.corpo.isEmpty() && AStatusCode == 404 && !ADataVigente)
                    AJsonRetorno = RetornaPagamentoExpirado();
                else
                    falha = QStringLiteral("Erro ao executar ") + http.corpo;
            }
            // The body as received is logged, not AJsonRetorno, so an expiry answered by the
            // synthetic payment appears in the log as the empty reply it was.
            if (falha.isEmpty())
                GravarLogIntegracao(AIdAPI, ARecurso, http.corpo, envio, Aid_integracao, AStatusCode, metodoLog);
        }
    } catch (...) {
        // An exception leaves AStatusCode as it stood, which is the caller's own value if the
        // request never finished.
        falha = core::exceptionMessage(std::current_exception());
    }
    if (falha.isEmpty())
        return QStringLiteral("OK");
    const QString resultado = TConexao::RetornaErroJson(falha);
    GravarLogIntegracao(AIdAPI, ARecurso, resultado, envio, Aid_integracao, AStatusCode, metodoLog);
    return resultado;
}

} // namespace korva::integrations
