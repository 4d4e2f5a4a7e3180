#include "edoc_manager/core/SituacaoCTe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

db::Params cte(double idCte)
{
    return db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float);
}

// Runs `passo` in a transaction of its own (or the caller's) and commits; a failure is raised again after
// `abertura` and a carriage return.
template <typename F>
void registra(db::Connection &conexao, const char *abertura, F &&passo)
{
    try {
        db::Transaction t(conexao);
        passo();
        t.commit();
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8(abertura) + QLatin1Char('\r') + e.message());
    }
}

} // namespace


namespace {

void pacoteCancelamento(db::Connection &conexao, double idCte, const char *letra)
{
    conexao.execute(QStringLiteral("BEGIN KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, :LETRA); END;"),
                    cte(idCte).set(QStringLiteral("LETRA"), QString::fromLatin1(letra)));
}

} // namespace

QDateTime dataDoServidor(const QString &texto)
{
    return QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QVariant dataDoServidorOuNula(const QString &texto)
{
    const QDateTime d = dataDoServidor(texto);
    return d.isValid() ? QVariant(d) : QVariant();
}

namespace {

// A change of the CT-e's situation by the transition table (edoc/core/GravacaoSituacao.h), committed.
edoc::ResultadoSituacao situacaoCTe(db::Connection &conexao, const char *abertura, double idCte, edoc::SituacaoDocumento para,
                                    const QString &atribuicoes = {}, const db::Params &p = {}, const edoc::ExecutaSituacao &executa = {})
{
    edoc::ResultadoSituacao r;
    registra(conexao, abertura, [&] { r = edoc::GravaSituacao(conexao, edoc::DocumentoCTe, idCte, para, atribuicoes, p, executa); });
    return r;
}

} // namespace

edoc::ResultadoSituacao setarSituacaoCTeProcessamento(db::Connection &conexao, double idCte)
{
    return situacaoCTe(conexao, "Problemas ao setar a CTe em processamento", idCte, edoc::SituacaoDocumento::Processamento,
                       QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
}

edoc::ResultadoSituacao reservarCTeParaEnvio(db::Connection &conexao, double idCte, const QString &situacaoLida)
{
    edoc::ResultadoSituacao r;
    registra(conexao, "Problemas ao setar a CTe em processamento", [&] {
        r = edoc::ReservaParaEnvio(conexao, edoc::DocumentoCTe, idCte, situacaoLida, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
    });
    return r;
}

edoc::ResultadoSituacao reterCTeEmProcessamento(db::Connection &conexao, double idCte)
{
    edoc::ResultadoSituacao r;
    registra(conexao, "Problemas ao setar a CTe em processamento",
             [&] { r = edoc::RetemEmProcessamento(conexao, edoc::DocumentoCTe, idCte, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)")); });
    return r;
}

edoc::ResultadoSituacao setarSituacaoCTeDigitacao(db::Connection &conexao, double idCte)
{
    return situacaoCTe(conexao, "Problemas ao setar a CTe em digitação", idCte, edoc::SituacaoDocumento::Digitacao, QStringLiteral("FORMA_EMISSAO = 1"));
}

edoc::ResultadoSituacao setarSituacaoCTeAutorizada(db::Connection &conexao, const edoc::TRetornoManager &r)
{
    if (r.situacao != QLatin1String("A"))
        return {};
    return situacaoCTe(conexao, "Problemas ao setar a CTe para Autorizada", r.id_documento, edoc::SituacaoDocumento::Autorizada,
                       QStringLiteral("DATA_AUTORIZACAO = :DATA_AUTORIZACAO, NUMERO_PROTOCOLO = :NUMERO_PROTOCOLO"),
                       db::Params{}
                           .set(QStringLiteral("DATA_AUTORIZACAO"), dataDoServidorOuNula(r.dataAutorizacao), db::ParamType::DateTime)
                           .set(QStringLiteral("NUMERO_PROTOCOLO"), r.protocolo));
}

edoc::ResultadoSituacao setarSituacaoCTeDenegado(db::Connection &conexao, double idCte)
{
    // The letter and the ERP's package in one commit: a denied CT-e is never left without its reversal; one the
    // table keeps where it is gets neither.
    edoc::ResultadoSituacao r;
    registra(conexao, "Problemas ao setar a CTe para Denegada", [&] {
        r = edoc::GravaSituacao(conexao, edoc::DocumentoCTe, idCte, edoc::SituacaoDocumento::Denegada, {}, {}, executaSemReplicacao);
        if (r)
            pacoteCancelamento(conexao, idCte, "G");
    });
    return r;
}

edoc::ResultadoSituacao gravarSituacaoCTeCancelado(db::Connection &conexao, double idCte, const QString &xml, const QString &dataCancelamento,
                                                   const QString &tipo)
{
    // C and, for a cancellation found by a resolve or a consultation, the ERP's package, in one commit: a
    // cancelled CT-e is never left without its reversal (nor reversed while not cancelled).
    edoc::ResultadoSituacao r;
    registra(conexao, "Problemas ao setar a CTe Cancelado", [&] {
        r = edoc::GravaSituacao(conexao, edoc::DocumentoCTe, idCte, edoc::SituacaoDocumento::Cancelada,
                                QStringLiteral("XML_CANCELAMENTO = COALESCE(:XML, XML_CANCELAMENTO), DATA_CANCELAMENTO = :DATA"),
                                db::Params{}
                                    .set(QStringLiteral("XML"), xml.isEmpty() ? QVariant() : QVariant(xml), db::ParamType::String)
                                    .set(QStringLiteral("DATA"), dataDoServidorOuNula(dataCancelamento), db::ParamType::DateTime),
                                executaSemReplicacao);
        if (r && tipo == QLatin1String("R"))
            pacoteCancelamento(conexao, idCte, "C");
    });
    return r;
}

QString fusoDoEstadoDoDocumento(db::Connection &conexao, const QString &tabela, const QString &coluna, double id)
{
    return conexao
        .scalar(QStringLiteral("SELECT ES.FUSO_HORARIO FROM %1 D JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA "
                               "JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF WHERE D.%2 = :ID")
                    .arg(tabela, coluna),
                db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Float))
        .toString()
        .trimmed();
}

QString dataDoServidorNoFuso(const QString &texto, const QString &fuso)
{
    const QDateTime lida = dataDoServidor(texto);
    if (!lida.isValid() || fuso.isEmpty())
        return texto;
    return edoc::HoraNoFusoDoEstado(lida, fuso).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

QString dataNoFusoDoCTe(db::Connection &conexao, double idCte, const QString &texto)
{
    return dataDoServidor(texto).isValid() ? dataDoServidorNoFuso(texto, fusoDoEstadoDoDocumento(conexao, QStringLiteral("KORVA_FIS.CTE"),
                                                                                                  QStringLiteral("ID_CTE"), idCte))
                                           : texto;
}

} // namespace

edoc::ResultadoSituacao setarSituacaoCTeAutorizadaPeloManager(db::Connection &conexao, const edoc::TRetornoManager &retorno)
{
    edoc::TRetornoManager r = retorno;
    r.dataAutorizacao = dataNoFusoDoCTe(conexao, r.id_documento, r.dataAutorizacao);
    return setarSituacaoCTeAutorizada(conexao, r);
}

edoc::ResultadoSituacao gravarSituacaoCTeCanceladoPeloManager(db::Connection &conexao, double idCte, const QString &xml, const QString &dataCancelamento,
                                                              const QString &tipo)
{
    return gravarSituacaoCTeCancelado(conexao, idCte, xml, dataNoFusoDoCTe(conexao, idCte, dataCancelamento), tipo);
}

QString sqlChaveAcessoCTe(const QString &alias)
{
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.CHAVE_ACESSO), ''), (SELECT V.CHAVE_ACESSO FROM KORVA_FIS.V_CTE V WHERE V.ID_CTE = %1.ID_CTE))")
        .arg(alias);
}

} // namespace korva::edoc_manager
