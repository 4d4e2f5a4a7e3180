#include "edoc_server/core/SituacaoCTe.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

namespace korva::edoc_server {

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

void semReplicacao(db::Connection &conexao, const QString &sql, const db::Params &p)
{
    edoc_manager::executaSemReplicacao(conexao, sql, p);
}

namespace {

void pacoteCancelamento(db::Connection &conexao, double idCte, const char *letra)
{
    conexao.execute(QStringLiteral("BEGIN KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, :LETRA); END;"),
                    cte(idCte).set(QStringLiteral("LETRA"), QString::fromLatin1(letra)));
}

// The fields of a one-line answer of a consultation.
QStringList campos(const QString &resposta, const QString &delimitador)
{
    const QString linha = resposta.section(QStringLiteral("\r\n"), 0, 0).trimmed();
    return delimitador.isEmpty() ? QStringList{linha} : linha.split(delimitador);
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
    registra(conexao, "Problemas ao setar a CTe para Denegada", [&] {
        semReplicacao(conexao, QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE"), cte(idCte));
    });
    registra(conexao, "Problemas ao setar a CTe para Denegada", [&] { pacoteCancelamento(conexao, idCte, "G"); });
}

void setarSituacaoCTeCancelado(db::Connection &conexao, edoc_manager::ClienteManager &cliente, double idCte, const QString &chaveAcesso,
                               const QString &tipo)
{
    const char *abertura = "Problemas ao setar a CTe Cancelado";
    QString dataCancelamento, xml;
    try {
        const QString chave = chaveAcesso.trimmed();
        const QString linha = cliente.get(QStringLiteral("cte/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,emailtomador,"
                                                         "dtCancelamento,dtAutorizacao,numero,serie&Filtro=chave=") +
                                          chave);
        edoc_manager::validaException(linha, cliente.delimitador());
        // A cancellation is recorded only for a CT-e the server holds.
        if (linha.trimmed().isEmpty())
            throw core::Exception(QStringLiteral("O Manager eDoc não encontrou o CT-e de chave %1.").arg(chave));
        dataCancelamento = campos(linha, cliente.delimitador()).value(7);
        const QString resposta = cliente.get(QStringLiteral("cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=") + chave);
        edoc_manager::validaException(resposta, cliente.delimitador());
        xml = extraiXmlCData(resposta, QStringLiteral("</procEventoCTe>"));
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8(abertura) + QLatin1Char('\r') + e.message());
    }
    registra(conexao, abertura, [&] {
        semReplicacao(conexao,
                      QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = :XML, DATA_CANCELAMENTO = :DATA WHERE ID_CTE = :ID_CTE"),
                      cte(idCte)
                          .set(QStringLiteral("XML"), xml.isEmpty() ? QVariant() : QVariant(xml))
                          .set(QStringLiteral("DATA"), dataDoServidorOuNula(dataCancelamento), db::ParamType::DateTime));
    });
    if (tipo == QLatin1String("R"))
        registra(conexao, abertura, [&] { pacoteCancelamento(conexao, idCte, "C"); });
}

RetornoCancelamentoCTe validaRetornoCancelamentoCTe(db::Connection &conexao, const QString &retorno, double idCte, const QString &delimitador,
                                                    const QString &justificativa)
{
    const RetornoCancelamentoCTe r = leRetornoCancelamentoCTe(retorno, delimitador);
    if (!r.aceito())
        throw core::Exception(r.mensagem);
    conexao.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, "
                                   "USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO = 'C' WHERE ID_CTE = :ID_CTE"),
                    cte(idCte).set(QStringLiteral("PROTOCOLO"), r.protocolo).set(QStringLiteral("JUSTIFICATIVA"), justificativa));
    return r;
}

} // namespace korva::edoc_server
