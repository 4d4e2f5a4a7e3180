#include "edoc_manager/core/DesfazerFaturamento.h"

#include "edoc_manager/core/VerificacoesConsole.h"
#include "globals/U_KORVA.h"
#include "integrations/core/Conexao.h"
#include "integrations/core/Reclassificacao.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::edoc_manager {

using db::Params;
using db::ParamType;

namespace {

Params nota(double sequencialNotaSaida)
{
    return Params{}.set(QStringLiteral("P_NOTA_SAIDA"), sequencialNotaSaida, ParamType::Float);
}

QString idRomaneio(double sequencialRomaneio)
{
    return QString::number(qint64(sequencialRomaneio));
}

} // namespace

void postarReclassificacaoFaturamento(db::Connection &c, double sequencialRomaneio, const QString &operacao, const PostagemReclassificacao &postar)
{
    try {
        if (!romaneioComReclassificacao(c, sequencialRomaneio))
            return;
        integrations::TConexao registro(c);
        if (!registro.RecursoHabilitado(QStringLiteral("BrenvikaWebhooks"), QStringLiteral("Reclassificacao")))
            return;
        QString resposta;
        if (postar) {
            resposta = postar(idRomaneio(sequencialRomaneio), operacao);
        } else {
            integrations::TReclassificacao servico(c);
            resposta = servico.Post_Reclassificacao(idRomaneio(sequencialRomaneio), operacao, QStringLiteral("FAT"), QStringLiteral("N"));
        }
        if (resposta != QLatin1String("OK"))
            throw core::Error(resposta);
    } catch (...) {
        throw core::Error(QStringLiteral("Erro ao comunicar com o WebHooks \r") + core::exceptionMessage(std::current_exception()));
    }
}

bool possuiControleIcmsStRetido(db::Connection &c, double sequencialNotaSaida)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA"),
                    nota(sequencialNotaSaida))
               .toInt() > 0;
}

void recalcularUnidadesIcmsStRetido(db::Connection &c, double sequencialNotaSaida)
{
    // The note's rows with the quantity of their entry item (same entry invoice and material).
    const db::ResultSet linhas = c.query(
        QStringLiteral("SELECT C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL, "
                       "(SELECT SUM(I.QUANTIDADE) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA "
                       "AND I.CODIGO_MATERIAL = C.CODIGO_MATERIAL) QUANTIDADE "
                       "FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO C WHERE C.SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA ORDER BY C.ID_CONTROLE_ICMSST_RETIDO"),
        nota(sequencialNotaSaida));
    if (linhas.isEmpty() || linhas.value(0, 0).toDouble() == 0)
        return;
    for (int i = 0; i < linhas.rowCount(); ++i) {
        const Params p = nota(sequencialNotaSaida)
                             .set(QStringLiteral("NE"), linhas.value(i, 0).toDouble(), ParamType::Float)
                             .set(QStringLiteral("M"), linhas.value(i, 1).toString(), ParamType::String);
        // The other notes' rows of the same entry item, the first one receiving the units still free.
        const db::ResultSet outras = c.query(QStringLiteral("SELECT ID_CONTROLE_ICMSST_RETIDO, UNIDADES_UTILIZADAS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :NE AND CODIGO_MATERIAL = :M "
                                                            "AND SEQUENCIAL_NOTA_SAIDA <> :P_NOTA_SAIDA ORDER BY ID_CONTROLE_ICMSST_RETIDO"),
                                             p);
        if (outras.isEmpty())
            continue;
        double utilizadas = 0;
        for (int j = 0; j < outras.rowCount(); ++j)
            utilizadas += outras.value(j, 1).toDouble();
        const double disponiveis = linhas.value(i, 2).toDouble() - utilizadas;
        if (disponiveis <= 0)
            continue;
        c.execute(QStringLiteral("UPDATE KORVA_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = :D WHERE ID_CONTROLE_ICMSST_RETIDO = :ID"),
                  Params{}
                      .set(QStringLiteral("D"), disponiveis, ParamType::Float)
                      .set(QStringLiteral("ID"), outras.value(0, 0).toDouble(), ParamType::Float));
    }
}

void excluirControleIcmsStRetido(db::Connection &c, double sequencialNotaSaida)
{
    c.execute(QStringLiteral("DELETE FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA"), nota(sequencialNotaSaida));
}

QList<NotaSelecionadaDesfazer> notasDesfazerSelecao(db::Connection &c)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT NS.SEQUENCIAL_ROMANEIO, NS.SEQUENCIAL_PEDIDO, NS.SEQUENCIAL_NOTA_SAIDA, COALESCE(P.REENTREGA, 0) AS REENTREGA, "
                       "NF.NUMERO_DOCUMENTO, NF.SITUACAO, COALESCE(NS.SEQUENCIAL_PEDIDO_FATURADO, 0) AS FATURADO "
                       "FROM KORVA_NFE.NOTA_FISCAL NF JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                       "LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = COALESCE(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO) "
                       "WHERE NF.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                       "ORDER BY NF.NUMERO_DOCUMENTO, NF.ID_NOTA_FISCAL"));
    QList<NotaSelecionadaDesfazer> notas;
    for (int i = 0; i < r.rowCount(); ++i) {
        NotaSelecionadaDesfazer n;
        n.nota.sequencialRomaneio = r.value(i, QStringLiteral("SEQUENCIAL_ROMANEIO")).toDouble();
        n.nota.sequencialPedido = r.value(i, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
        n.nota.sequencialNotaSaida = r.value(i, QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toDouble();
        n.nota.reentrega = r.value(i, QStringLiteral("REENTREGA")).toInt() == 1;
        n.nota.documento = QStringLiteral("NFe ") + r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString();
        n.linha.situacao = r.value(i, QStringLiteral("SITUACAO")).toString();
        n.linha.faturada = r.value(i, QStringLiteral("FATURADO")).toDouble() > 0;
        n.linha.reentrega = n.nota.reentrega;
        notas << n;
    }
    return notas;
}

ResultadoDesfazer DesfazimentoFaturamento::desfazer(const QList<NotaDesfazer> &notas)
{
    ResultadoDesfazer resultado;
    const auto registra = [this](const QString &texto, const QColor &cor) {
        if (log)
            log(texto, cor);
    };
    for (const NotaDesfazer &n : notas) {
        if (recusa) {
            resultado.recusa = recusa(n);
            if (!resultado.recusa.isEmpty())
                break;
        }
        bool avisado = false;
        try {
            db::Transaction tx(m_c);
            m_c.execute(QStringLiteral("BEGIN  KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido); END;"),
                        Params{}
                            .set(QStringLiteral("seq_romaneio"), n.sequencialRomaneio, ParamType::Float)
                            .set(QStringLiteral("sequencial_pedido"), n.sequencialPedido, ParamType::Float));
            if (!n.reentrega && possuiControleIcmsStRetido(m_c, n.sequencialNotaSaida)) {
                recalcularUnidadesIcmsStRetido(m_c, n.sequencialNotaSaida);
                excluirControleIcmsStRetido(m_c, n.sequencialNotaSaida);
            }
            // Told only now that the undo is done but for the commit.
            postarReclassificacaoFaturamento(m_c, n.sequencialRomaneio, QStringLiteral("D"), postar);
            avisado = true;
            if (confirmar)
                confirmar(m_c);
            else
                tx.commit();
            resultado.desfeitas << n.sequencialNotaSaida;
        } catch (...) {
            if (m_c.inTransaction())
                m_c.rollback();
            const QString erro = globals::TraduzMensagemPacote(core::exceptionMessage(std::current_exception()));
            resultado.erros << erro;
            registra(n.documento.isEmpty() ? erro : n.documento + QStringLiteral(" - ") + erro, Qt::red);
            if (avisado) {
                // The notice went out for an undo the database did not keep: the API hears that it is back.
                try {
                    postarReclassificacaoFaturamento(m_c, n.sequencialRomaneio, QStringLiteral("I"), postar);
                    registra(QString::fromUtf8("Reclassificação do Romaneio %1 reenviada ao WebHooks.").arg(idRomaneio(n.sequencialRomaneio)), Qt::black);
                } catch (...) {
                    registra(core::exceptionMessage(std::current_exception()), Qt::red);
                }
            }
            if (pararNaFalha)
                break;
        }
    }
    return resultado;
}

QString recusaDesfazerRemessaContaOrdem(db::Connection &c, double sequencialRomaneio)
{
    const int fechadas =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P "
                                "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
                                "JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                "JOIN KORVA_VEN.NOTA_VENDA_ADQUIRENTE NVA ON NVA.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                                "WHERE P.SEQUENCIAL_ROMANEIO = :R AND CP.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN = 1 "
                                "AND R.DATA_FECHAMENTO_REMESSA IS NOT NULL AND NVA.CHAVE_ACESSO_NOTA_VENDA IS NOT NULL"),
                 Params{}.set(QStringLiteral("R"), sequencialRomaneio, ParamType::Float))
            .toInt();
    if (fechadas == 0)
        return QString();
    return QString::fromUtf8("Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\r"
                             "É necessário \"desfazer o fechamento\" da Remessa por Conta e Ordem desse romaneio para cancelar o faturamento.");
}

} // namespace korva::edoc_manager
