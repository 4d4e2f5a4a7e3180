/*
 * Sends CT-e to the insurance endorsement service and records the answers on the CT-e and on the
 * MDF-e that carry them. A run handles the caller's list first and then the pending cancellations,
 * which it picks from the database; averbarCTes chooses the operation, calls the service and
 * passes the answer to gravarAverbacaoCTe. Lists of keys travel through KORVA.CLAUSULA_IN,
 * separated by key and database session, so they must be written and read on the same connection.
 * Writes go through executa, which commits as it goes, so a run that stops halfway keeps what it
 * had already saved.
 */
#include "fiscal_services/core/AverbacaoSeguroGerenciador.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>

#include <cstdlib>

namespace korva::fiscal_services {

namespace {

QString n(const char *texto) { return QString::fromUtf8(texto); }

const QColor Verde = Qt::darkGreen;
const QColor Vermelho = Qt::red;

// Reads by position: key, situation, number. A query passed here must select them in that order.
// The situation is trimmed because it is later compared with exactly "C".
QList<CTeAverbacao> leCTe(const db::ResultSet &rs)
{
    QList<CTeAverbacao> lista;
    for (int r = 0; r < rs.rowCount(); ++r)
        lista.append({rs.value(r, 0).toDouble(), rs.value(r, 1).toString().trimmed(), rs.value(r, 2).toString().trimmed()});
    return lista;
}

} // namespace

// The caller must have put the keys in CLAUSULA_IN under this number and in this session
// beforehand; with none there the list is empty.
QList<CTeAverbacao> cteSelecionadosAverbacao(db::Connection &conexao, int chave)
{
    return leCTe(conexao.query(
        QStringLiteral("SELECT ID_CTE, SITUACAO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE "
                       "WHERE ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                       "ORDER BY DATA_EMISSAO, SERIE, NUMERO_DOCUMENTO")
            .arg(chave)));
}

QString mensagemAverbacaoSemControle()
{
    return n("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle.");
}

GerenciadorAverbacao::GerenciadorAverbacao(db::Connection &conexao, Log log, Servico servico)
    : m_conexao(conexao), m_log(std::move(log)), m_servico(std::move(servico))
{
    // Without a service from the caller the real one is used. The lambda holds this object's
    // address, so it must not outlive the object.
    if (!m_servico)
        m_servico = [this](quint8 tipo, TXMLAverbacao &resultado, double idCte) { AverbarSeguroCTe(m_conexao, tipo, resultado, idCte); };
}

QList<CTeAverbacao> GerenciadorAverbacao::gerenciarAverbacaoSeguro(const QList<CTeAverbacao> &cte, bool aposOperacao,
                                                                   const std::function<void()> &consultarStatus,
                                                                   const std::function<void()> &remarcar)
{
    QList<CTeAverbacao> pendentes;
    try {
        // The status is consulted only right after an operation and only when there is something
        // to consult, and before anything is sent.
        if (!cte.isEmpty() && aposOperacao && consultarStatus)
            consultarStatus();
        averbarCTes(cte);
        // Selected after the first pass, so the query sees the states that pass has just saved.
        pendentes = selecionarCTeAverbacaoPendente();
        averbarCTes(pendentes);
        if (remarcar)
            remarcar();
    } catch (const std::exception &) {
        // An error does not leave this method: it ends as a red log line, and the list returned is
        // whatever had been selected by then, empty if the first pass failed.
        const QString mensagem = core::exceptionMessage(std::current_exception());
        // The callback runs after a failed run as well. If it was the callback itself that threw,
        // this is a second attempt.
        if (remarcar) {
            try {
                remarcar();
            } catch (const std::exception &) {
                // The run's own error is the one to show.
            }
        }
        m_log(mensagem, Vermelho);
    }
    return pendentes;
}

void GerenciadorAverbacao::averbarCTes(const QList<CTeAverbacao> &cte)
{
    // An exception from the service or the database leaves the loop, so the remaining CT-e of the
    // list are not sent in this pass.
    for (const CTeAverbacao &c : cte) {
        const bool cancelamento = c.situacao == QLatin1String("C");
        const QString operacao = cancelamento ? n("Cancelamento Averbação") : QStringLiteral("Averbado");
        // Made anew for each CT-e so that no protocol or error text from the previous answer
        // carries over.
        TXMLAverbacao r;
        m_servico(cancelamento ? AverbacaoCancelamento : AverbacaoCTe, r, c.idCte);
        switch (r.tipoRetorno) {
        case TTipoRetorno::trAverbado:
            m_log(QString(), Verde);
            // Saved before the message, so success is announced only once the answer is in the
            // database.
            gravarAverbacaoCTe(r, cancelamento, c.idCte);
            m_log(n("Averbação Seguro. CTe ") + r.NumDoc + QLatin1Char(' ') + operacao + n(" com Sucesso! Protocolo Averbação: ") + r.ProtocoloAverbacao,
                  Verde);
            break;
        case TTipoRetorno::trErroAverbacao:
            m_log(QString(), Vermelho);
            // Error "001" is only logged and the stored situation stays as it was. Other codes go
            // through gravarAverbacaoCTe, which marks the CT-e as pending.
            if (r.CodigoErro == QLatin1String("001")) {
                m_log(n("Averbação Seguro. CTe ") + r.NumDoc + n(". Erro: 001 | ") + r.DescCompletaErro, Vermelho);
            } else {
                gravarAverbacaoCTe(r, cancelamento, c.idCte);
                m_log(n("Averbação Seguro. CTe ") + c.numeroDocumento + n(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") + r.DescCompletaErro,
                      Vermelho);
            }
            break;
        case TTipoRetorno::trTeste:
            m_log(QString(), Verde);
            gravarAverbacaoCTe(r, cancelamento, c.idCte);
            m_log(n("Averbação Seguro. CTe ") + r.NumDoc + n(" Averbado com Sucesso! Protocolo Averbação: ") + r.ProtocoloAverbacao, Verde);
            break;
        // Without a web service or an insurer there is nothing to record, and the CT-e passes
        // without a log line.
        case TTipoRetorno::trNaoUtilizaWebService:
        case TTipoRetorno::trNaoPossuiSeguradora:
            break;
        }
    }
}

void GerenciadorAverbacao::executa(const QString &sql, const QList<std::pair<QString, QVariant>> &valores)
{
    db::Params p;
    // The variant's type picks the binding: QDateTime as date and time, double as number, anything
    // else as text. Numeric keys must therefore arrive as double; a qint64 would be bound as a
    // string.
    for (const auto &[nome, valor] : valores)
        p.set(nome, valor, valor.typeId() == QMetaType::QDateTime ? db::ParamType::DateTime
                         : valor.typeId() == QMetaType::Double  ? db::ParamType::Float
                                                                 : db::ParamType::String);
    m_conexao.execute(sql, p);
    // Commits whatever transaction is open on the connection, including work done before this
    // call. Each statement is final on its own, and a later failure does not undo it.
    if (m_conexao.inTransaction())
        m_conexao.commit();
}

void GerenciadorAverbacao::gravarAverbacaoCTe(const TXMLAverbacao &retorno, bool cancelamento, double idCte)
{
    // A test answer is stored just like a real acceptance.
    const bool aceito = retorno.tipoRetorno == TTipoRetorno::trAverbado || retorno.tipoRetorno == TTipoRetorno::trTeste;
    const QVariant id(idCte);
    // A refusal only sets 'P' on the insurance lines of the CT-e, without touching the stored
    // protocol and answers. That is the state selecionarCTeAverbacaoPendente looks for.
    if (!aceito) {
        executa(QStringLiteral("UPDATE KORVA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = :ID_CTE"), {{QStringLiteral("ID_CTE"), id}});
        return;
    }
    // The service's date and time; the server's when it sent none (or one that cannot be read).
    QDateTime data;
    // Date and time are parsed as one text that must match the whole format, so a date sent
    // without its time also falls back to the server's clock.
    if (!retorno.DataAverbacao.trimmed().isEmpty())
        data = QDateTime::fromString(retorno.DataAverbacao.trimmed() + QLatin1Char(' ') + retorno.HoraAverbacao.trimmed(),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!data.isValid())
        data = m_conexao.serverDateTime();
    const QVariant protocolo(retorno.ProtocoloAverbacao);
    const QVariant xml(retorno.XML);
    if (cancelamento) {
        // The cancellation answer has its own columns, so the XML of the original endorsement
        // stays; the protocol number, however, is replaced.
        executa(QStringLiteral("UPDATE KORVA_FIS.CTE_SEGURO SET XML_RETORNO_CANCELAMENTO = :XML, NUMERO_AVERBACAO = :PROTOCOLO, "
                               "USUARIO_CANCELAMENTO = USER, DATA_CANCELAMENTO = :DATA, SITUACAO_AVERBACAO = 'C' WHERE ID_CTE = :ID_CTE"),
                {{QStringLiteral("XML"), xml}, {QStringLiteral("PROTOCOLO"), protocolo}, {QStringLiteral("DATA"), data}, {QStringLiteral("ID_CTE"), id}});
        // Finds the line that the endorsement had added to an MDF-e. It matches on the protocol of
        // this answer, so a line stored under another number is left in place.
        const db::ResultSet mdfe = m_conexao.query(
            QStringLiteral("SELECT A.ID_MDFE_SEGURO_AVERBACAO FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A "
                           "JOIN KORVA_FIS.MDFE_SEGURO S ON S.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO "
                           "JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = S.ID_MDFE "
                           "WHERE D.ID_CTE = :ID_CTE AND A.NUMERO_AVERBACAO = :PROTOCOLO ORDER BY A.ID_MDFE_SEGURO_AVERBACAO"),
            db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float).set(QStringLiteral("PROTOCOLO"), protocolo, db::ParamType::String));
        if (!mdfe.isEmpty())
            executa(QStringLiteral("DELETE FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = :ID"),
                    {{QStringLiteral("ID"), QVariant(mdfe.value(0, 0).toDouble())}});
        return;
    }
    executa(QStringLiteral("UPDATE KORVA_FIS.CTE_SEGURO SET ORIGEM_AVERBACAO = 'A', XML_RETORNO_AVERBACAO = :XML, NUMERO_AVERBACAO = :PROTOCOLO, "
                           "USUARIO_AVERBACAO = USER, DATA_AVERBACAO = :DATA, SITUACAO_AVERBACAO = 'A' WHERE ID_CTE = :ID_CTE"),
            {{QStringLiteral("XML"), xml}, {QStringLiteral("PROTOCOLO"), protocolo}, {QStringLiteral("DATA"), data}, {QStringLiteral("ID_CTE"), id}});
    // Repeats the protocol on the CT-e's trip orders, limited to the insurers that the CT-e itself
    // has.
    executa(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO SET NUMERO_AVERBACAO = :PROTOCOLO "
                           "WHERE ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP WHERE VP.ID_CTE = :ID_CTE) "
                           "AND ID_SEGURADORA IN (SELECT CS.ID_SEGURADORA FROM KORVA_FIS.CTE_SEGURO CS WHERE CS.ID_CTE = :ID_CTE)"),
            {{QStringLiteral("PROTOCOLO"), protocolo}, {QStringLiteral("ID_CTE"), id}});
    // The MDF-e that carry the CT-e get the protocol once, on their first insurance line; a line that already
    // has it (an earlier run, an endorsement answered "001") means it is there.
    const db::Params doCTe =
        db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float).set(QStringLiteral("PROTOCOLO"), protocolo, db::ParamType::String);
    const QVariant jaAverbado = m_conexao.scalar(
        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A JOIN KORVA_FIS.MDFE_SEGURO S ON S.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO "
                       "WHERE A.NUMERO_AVERBACAO = :PROTOCOLO "
                       "AND S.ID_MDFE IN (SELECT D.ID_MDFE FROM KORVA_FIS.MDFE_DOCUMENTO D WHERE D.ID_CTE = :ID_CTE)"),
        doCTe);
    if (jaAverbado.toInt() > 0)
        return;
    const db::ResultSet seguros = m_conexao.query(
        QStringLiteral("SELECT S.ID_MDFE_SEGURO FROM KORVA_FIS.MDFE_SEGURO S "
                       "WHERE S.ID_MDFE IN (SELECT D.ID_MDFE FROM KORVA_FIS.MDFE_DOCUMENTO D WHERE D.ID_CTE = :ID_CTE) ORDER BY S.ID_MDFE_SEGURO"),
        db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float));
    // A CT-e not yet on an MDF-e, or on one without insurance lines, ends here with its own tables
    // already updated.
    if (seguros.isEmpty())
        return;
    // Drawn only after the checks above, so repeated runs do not use up sequence numbers.
    const qint64 novo = m_conexao.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_SEGURO_AVERBACAO"));
    executa(QStringLiteral("INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO) "
                           "VALUES (:ID, :SEGURO, :PROTOCOLO)"),
            {{QStringLiteral("ID"), QVariant(double(novo))}, {QStringLiteral("SEGURO"), QVariant(seguros.value(0, 0).toDouble())},
             {QStringLiteral("PROTOCOLO"), protocolo}});
}

QList<CTeAverbacao> GerenciadorAverbacao::selecionarCTeAverbacaoPendente()
{
    const int chave = ChaveAverbacaoPendente;
    // Clears what an earlier run left under this key in the session; otherwise old CT-e would be
    // sent again with the new ones.
    executa(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR").arg(chave), {});
    // The first insurance line of each cancelled CT-e among the carrier's pending ones with an answer kept.
    const db::ResultSet rs = m_conexao.query(
        QStringLiteral("SELECT C.ID_CTE, C.DATA_EMISSAO, SEG.NUMERO_DIA_ENVIO FROM KORVA_FIS.CTE C "
                       "JOIN KORVA_FIS.CTE_SEGURO CS ON CS.ID_CTE = C.ID_CTE "
                       "JOIN KORVA_FIS.SEGURADORA SEG ON SEG.ID_SEGURADORA = CS.ID_SEGURADORA "
                       "WHERE C.SITUACAO = 'C' AND COALESCE(SEG.BO_ENVIAR_AVERBACAO_PENDENTE, 0) = 1 "
                       "AND CS.ID_CTE_SEGURO = (SELECT MIN(P.ID_CTE_SEGURO) FROM KORVA_FIS.CTE_SEGURO P WHERE P.ID_CTE = C.ID_CTE "
                       "AND P.RESPONSAVEL_SEGURO = 4 AND P.SITUACAO_AVERBACAO = 'P' AND P.XML_RETORNO_AVERBACAO IS NOT NULL)"));
    const QDate hoje = m_conexao.serverDateTime().date();
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QDate emissao = rs.value(r, 1).toDateTime().date();
        // The insurer's number of days is inclusive and counts in both directions: with 30, a CT-e
        // issued 30 days ago is kept and one of 31 days is skipped; with 0 only today's pass. A
        // null limit or issue date excludes the CT-e.
        if (!emissao.isValid() || rs.value(r, 2).isNull() || std::llabs(emissao.daysTo(hoje)) > rs.value(r, 2).toLongLong())
            continue;
        executa(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (%1, :NUMERO, KORVA.PKG_SESSAO.IDENTIFICADOR)").arg(chave),
                {{QStringLiteral("NUMERO"), rs.value(r, 0).toDouble()}});
    }
    // Reads the keys just inserted back through the common query, which adds situation and number
    // and sorts them by issue date.
    return cteSelecionadosAverbacao(m_conexao, chave);
}

} // namespace korva::fiscal_services
