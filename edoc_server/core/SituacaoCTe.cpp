/*
 * Records on a CT-e row that the document was cancelled, by one of two routes. The first consults
 * the server by access key for the cancellation date and XML and hands them to the shared setter
 * of edoc_manager; the second reads the answer of a cancellation just requested. In both, the
 * server's data is checked before anything is written.
 */
#include "edoc_server/core/SituacaoCTe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

namespace korva::edoc_server {

namespace db = korva::db;

namespace {

// The fields of a one-line answer of a consultation.
QStringList campos(const QString &resposta, const QString &delimitador)
{
    // Keeps the first line, which is the single record asked for with limite=1. An empty delimiter
    // is handled apart because split("") would cut the line into single characters.
    const QString linha = resposta.section(QStringLiteral("\r\n"), 0, 0).trimmed();
    return delimitador.isEmpty() ? QStringList{linha} : linha.split(delimitador);
}

} // namespace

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
        // Index 7 is dtCancelamento, counting from 0 in the Campos list above, so the two must
        // change together. value() gives an empty text when the answer has fewer fields.
        dataCancelamento = campos(linha, cliente.delimitador()).value(7);
        const QString resposta = cliente.get(QStringLiteral("cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=") + chave);
        edoc_manager::validaException(resposta, cliente.delimitador());
        xml = extraiXmlCData(resposta, QStringLiteral("</procEventoCTe>"));
    } catch (const core::Error &e) {
        // Puts the same opening line before the server's errors and the not-found refusal.
        throw core::Exception(QString::fromUtf8(abertura) + QLatin1Char('\r') + e.message());
    }
    // Stands outside the try, so a database error keeps its own text.
    edoc_manager::gravarSituacaoCTeCanceladoPeloManager(conexao, idCte, xml, dataCancelamento, tipo);
}

RetornoCancelamentoCTe validaRetornoCancelamentoCTe(db::Connection &conexao, const QString &retorno, double idCte, const QString &delimitador,
                                                    const QString &justificativa)
{
    const RetornoCancelamentoCTe r = leRetornoCancelamentoCTe(retorno, delimitador);
    // Raising here, before GravaSituacao, leaves the row as it was.
    if (!r.aceito())
        throw core::Exception(r.mensagem);
    edoc::GravaSituacao(conexao, edoc::DocumentoCTe, idCte, edoc::SituacaoDocumento::Cancelada,
                        QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, "
                                       "USUARIO_CANCELAMENTO = TRIM(USER)"),
                        db::Params{}.set(QStringLiteral("PROTOCOLO"), r.protocolo).set(QStringLiteral("JUSTIFICATIVA"), justificativa));
    return r;
}

} // namespace korva::edoc_server
