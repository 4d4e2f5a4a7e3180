/*
 * Backs the cheque request with a scratch list that the functions share: PreparaSolicitacaoCheque
 * fills it, the query reads its titles with their amounts and MarcaPedidoCheque flags those same
 * titles. The list has to be filled before either of the other two is used, and left unchanged
 * between them.
 */
#include "payables/core/SolicitacaoCheque.h"

#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"

using namespace korva::globals;

namespace korva::payables {

QString SQLSolicitacaoCheque()
{
    // With VALOR 1000, MORA_DIARIA 2, DESCONTO 5 and ten days late, VALOR_MORA is 20,
    // VALOR_DESCONTO 50 and VALOR_SOLICITADO 970. The LEFT JOIN keeps titles whose supplier is not
    // found.
    return QStringLiteral(
        "SELECT /*PRG #4043*/ V.SEQUENCIAL_TITULO_PAGAR, V.CODIGO_EMPRESA, V.NUMERO_TITULO, V.CODIGO_ESPECIE, V.CODIGO_FORNECEDOR, "
        "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, V.DATA_EMISSAO, V.DATA_VENCIMENTO, V.VALOR, V.MORA_DIARIA, V.DESCONTO, "
        "       X.VALOR_MORA, X.VALOR_DESCONTO, V.VALOR + X.VALOR_MORA - X.VALOR_DESCONTO VALOR_SOLICITADO "
        "  FROM KORVA_FIN.V_TITULO_PAGAR V "
        "  JOIN (SELECT T.SEQUENCIAL_TITULO_PAGAR, "
        "               COALESCE(T.MORA_DIARIA, 0) * CASE WHEN KORVA.DIAS_ENTRE(T.DATA_VENCIMENTO, :HOJE) > 0 "
        "                                                 THEN KORVA.DIAS_ENTRE(T.DATA_VENCIMENTO, :HOJE) ELSE 0 END VALOR_MORA, "
        "               COALESCE(T.VALOR, 0) * COALESCE(T.DESCONTO, 0) / 100.0 VALOR_DESCONTO "
        "          FROM KORVA_FIN.TITULO_PAGAR T) X ON X.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR "
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = V.CODIGO_FORNECEDOR "
        " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = :CHAVE) "
        " ORDER BY V.DATA_VENCIMENTO, V.NUMERO_TITULO");
}

void PreparaSolicitacaoCheque(const QVariantList &chaves)
{
    // Without this, titles from an earlier request would be listed and marked too.
    LimpaClausulaIn(kClausulaSolicitacaoCheque);
    for (const QVariant &chave : chaves)
        InsereClausulaIn(kClausulaSolicitacaoCheque, chave);
}

void MarcaPedidoCheque(db::Connection &c)
{
    // An empty list updates no row and still commits.
    db::Transaction transacao(c);
    c.execute(QStringLiteral("UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR IN "
                          "(SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = :CHAVE)"),
           db::Params{{QStringLiteral("CHAVE"), kClausulaSolicitacaoCheque}});
    transacao.commit();
}

} // namespace korva::payables
