#include "edoc_manager/core/SituacaoCTe.h"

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

void setarSituacaoCTeProcessamento(db::Connection &conexao, double idCte)
{
    registra(conexao, "Problemas ao setar a CTe em processamento", [&] {
        conexao.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_CTE = :ID_CTE"), cte(idCte));
    });
}

void setarSituacaoCTeDigitacao(db::Connection &conexao, double idCte)
{
    registra(conexao, "Problemas ao setar a CTe em digitação", [&] {
        conexao.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_CTE = :ID_CTE"), cte(idCte));
    });
}

void setarSituacaoCTeAutorizada(db::Connection &conexao, const edoc::TRetornoManager &r)
{
    if (r.situacao != QLatin1String("A"))
        return;
    registra(conexao, "Problemas ao setar a CTe para Autorizada", [&] {
        conexao.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', DATA_AUTORIZACAO = :DATA_AUTORIZACAO, "
                                       "NUMERO_PROTOCOLO = :NUMERO_PROTOCOLO WHERE ID_CTE = :ID_CTE"),
                        cte(r.id_documento)
                            .set(QStringLiteral("DATA_AUTORIZACAO"), dataDoServidorOuNula(r.dataAutorizacao), db::ParamType::DateTime)
                            .set(QStringLiteral("NUMERO_PROTOCOLO"), r.protocolo));
    });
}

void setarSituacaoCTeDenegado(db::Connection &conexao, double idCte)
{
    // The letter and the ERP's package in one commit: a denied CT-e is never left without its reversal.
    registra(conexao, "Problemas ao setar a CTe para Denegada", [&] {
        executaSemReplicacao(conexao, QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE"), cte(idCte));
        pacoteCancelamento(conexao, idCte, "G");
    });
}

void gravarSituacaoCTeCancelado(db::Connection &conexao, double idCte, const QString &xml, const QString &dataCancelamento, const QString &tipo)
{
    // C and, for a cancellation found by a resolve or a consultation, the ERP's package, in one commit: a
    // cancelled CT-e is never left without its reversal (nor reversed while not cancelled).
    registra(conexao, "Problemas ao setar a CTe Cancelado", [&] {
        executaSemReplicacao(conexao,
                      QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = COALESCE(:XML, XML_CANCELAMENTO), "
                                     "DATA_CANCELAMENTO = :DATA WHERE ID_CTE = :ID_CTE"),
                      cte(idCte)
                          .set(QStringLiteral("XML"), xml.isEmpty() ? QVariant() : QVariant(xml), db::ParamType::String)
                          .set(QStringLiteral("DATA"), dataDoServidorOuNula(dataCancelamento), db::ParamType::DateTime));
        if (tipo == QLatin1String("R"))
            pacoteCancelamento(conexao, idCte, "C");
    });
}

} // namespace korva::edoc_manager
