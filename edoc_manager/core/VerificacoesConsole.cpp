/*
 * Answers yes-or-no questions about invoices, titles, shipping lists and cattle orders by counting
 * matching rows. Each check builds its SQL and its bound key and hands them to existe, which turns
 * the count into a bool. Nothing is written; titulosReceberBaixados also depends on a key list
 * that must be filled in the same database session before the call.
 */
#include "edoc_manager/core/VerificacoesConsole.h"

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

bool existe(db::Connection &c, const QString &sql, const db::Params &p)
{
    // COUNT gives one row, 0 when nothing matches; a null scalar would also convert to 0 and so to
    // false.
    return c.scalar(sql, p).toInt() > 0;
}

// Keys are bound as Float since most ids reach these checks as double; the int of VerificaBO is
// widened on the way.
db::Params numero(const char *nome, double valor)
{
    return db::Params{}.set(QString::fromLatin1(nome), valor, db::ParamType::Float);
}

} // namespace

bool cteComTituloRecebido(db::Connection &c, double idCte)
{
    return existe(c,
                  QStringLiteral("SELECT COUNT(1) FROM KORVA_FIS.CTE_TITULO_RECEBER CT WHERE CT.ID_CTE = :ID_CTE "
                                 "AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(CT.SEQUENCIAL_TITULO_RECEBER) > 0"),
                  numero("ID_CTE", idCte));
}

bool VerificaBO(db::Connection &c, int AID_NFe)
{
    // The inner join to the item table leaves out a report that has no items.
    return existe(c,
                  QStringLiteral("SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA NS "
                                 "JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV B ON B.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                                 "JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                                 "WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
                  numero("ID_NOTA_FISCAL", AID_NFe));
}

bool titulosReceberBaixados(db::Connection &c)
{
    // Counts the titles still open and negates: one open title among ten gives 1 and so false.
    return !existe(c,
                   QStringLiteral("SELECT COUNT(1) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                                  "JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
                                  "WHERE T.DATA_BAIXA IS NULL AND R.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN "
                                  "WHERE CHAVE = :CHAVE AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                   db::Params{}.set(QStringLiteral("CHAVE"), ChaveNotasSaidaTitulos, db::ParamType::Integer));
}

bool romaneioComReclassificacao(db::Connection &c, double sequencialRomaneio)
{
    // The inner joins drop an order item without an entry current-account row or without a
    // material behind its product; EXISTS then asks just whether a fitting batch row is there.
    return existe(c,
                  QStringLiteral("SELECT COUNT(1) FROM KORVA_VEN.PEDIDO P "
                                 "JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                                 "JOIN KORVA_VEN.CONTA_CORRENTE_PRODUTO CC ON CC.SEQUENCIAL_CONTA_CORRENTE = I.SEQ_CONTA_CORRENTE_ENTRADA "
                                 "JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO "
                                 "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL "
                                 "WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND M.ID_TIPO_ITEM_EFD IS NOT NULL "
                                 "AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE L WHERE L.ID_ITEM_PEDIDO = I.ID_ITEM_PEDIDO "
                                 "AND L.SEQUENCIAL_PRODUTO IS NOT NULL)"),
                  numero("ROMANEIO", sequencialRomaneio));
}

bool existeApuracaoAbateFechada(db::Connection &c, int idOrdemCompra)
{
    // The assessment must match the batch's slaughter date and also list the batch itself.
    // COALESCE is needed because a null situation compared with 'A' gives neither true nor false,
    // which would drop a closed assessment without a situation.
    return existe(c,
                  QStringLiteral("SELECT COUNT(LA.ID_LOTE_ABATE) FROM KORVA_PEC.ACERTO A "
                                 "JOIN KORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO "
                                 "JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = AL.ID_LOTE_ABATE "
                                 "JOIN KORVA_PCP.SIGSIF_APURACAO_ABATE AP ON AP.DATA_APURACAO = LA.DATA_ABATE "
                                 "JOIN KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE APL ON APL.ID_SIGSIF_APURACAO_ABATE = AP.ID_SIGSIF_APURACAO_ABATE "
                                 "AND APL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE "
                                 "WHERE AP.FECHAMENTO_DATA IS NOT NULL AND COALESCE(AP.SITUACAO, ' ') <> 'A' AND A.ID_ORDEM_COMPRA_GADO = :ORDEM"),
                  db::Params{}.set(QStringLiteral("ORDEM"), idOrdemCompra, db::ParamType::Integer));
}

bool verificaGuiaRecolhimento(db::Connection &c, double idOrdemCompraGado, double codigoEmpresa)
{
    const QVariant informa = c.scalar(
        QStringLiteral("SELECT COALESCE(INFORMAR_GUIA_RECOLHIMENTO, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :EMPRESA"),
        numero("EMPRESA", codigoEmpresa));
    // No parameter row gives a null value, which converts to 0: the company counts as not asking
    // and the guides are not queried.
    if (informa.toInt() != 1)
        return false;
    // COUNT of the column skips rows whose NUMERO_GUIA is null, so a guide row without a number
    // does not count.
    return existe(c, QStringLiteral("SELECT COUNT(NUMERO_GUIA) FROM KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS WHERE ID_ORDEM_COMPRA_GADO = :ORDEM"),
                  numero("ORDEM", idOrdemCompraGado));
}

} // namespace korva::edoc_manager
