/*
 * Links an entry invoice to purchase, cattle and supply orders, and builds the SQL its lists and
 * look-ups run. The functions keep no state between calls: each gets the connection, or just
 * returns query text whose named parameters the caller binds. For purchase orders,
 * recusaNovaOrdemCompra answers from flags before a link is started, verificaVinculoOrdemCompra
 * then checks the chosen number against the database, and GeraItensDasOrdens works from links
 * already stored. Cattle links are rows of their own table, while a supply order carries the
 * invoice key in its own row. GeraItensDasOrdens opens its own transaction; the single-statement
 * writes do not.
 */
#include "entry_invoice/core/OrdemCompraNota.h"

#include "entry_invoice/core/ChaveAcessoNota.h"

#include "items/core/DialogosNota.h"
#include "platform/db/Connection.h"

namespace korva::entry_invoice {

using db::ParamType;
using db::Params;

namespace {

// Shared by the early refusal and the full check, so the user reads the same text whichever one
// stops the link.
const QString kMensagemVariasOrdens =
    QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra para a mesma "
                   "nota fiscal. Por favor verifique.");

} // namespace

// Blanks count as no head office: a cgcMatriz of three spaces yields cgcFornecedor. Trimming
// serves the test alone; the number is returned as it was stored.
QString chaveGrupoOrdem(const NotaVinculoOrdem &nota)
{
    return nota.cgcMatriz.trimmed().isEmpty() ? nota.cgcFornecedor : nota.cgcMatriz;
}

// An invoice without a category skips the query and the rule is off. A NULL setting also means
// off, and just the value 1 turns it on.
bool validarEmissaoCompra(db::Connection &c, const QVariant &sequencialCategoria)
{
    if (sequencialCategoria.isNull())
        return false;
    const QVariant v = c.scalar(QStringLiteral("SELECT C.VALIDAR_EMISSAO_ORDEM_COMPRA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C "
                                               " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA"),
                                Params{}.set(QStringLiteral("SEQUENCIAL_CATEGORIA"), sequencialCategoria.toDouble(), ParamType::Float));
    return !v.isNull() && v.toInt() == 1;
}

// Callers must test aborta rather than recusa, since a blank number is refused with no message.
// The ordem member stays empty in every refusal except the issue-date one, where the order has
// already been found. Nothing is written here; the caller stores the link.
ResultadoVinculoOrdem verificaVinculoOrdemCompra(db::Connection &c, const NotaVinculoOrdem &nota, const QVariant &numeroOrdem)
{
    ResultadoVinculoOrdem r;
    const bool semNumero = numeroOrdem.isNull() || numeroOrdem.toString().trimmed().isEmpty();
    // A blank number is left out of this test so that it ends in the silent refusal below, even
    // when the invoice already has an order.
    if (!nota.permiteVariasOrdens && !semNumero) {
        const bool temVinculo = !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE OC WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :S"),
                                         Params{}.set(QStringLiteral("S"), nota.sequencial, ParamType::Float))
                                     .isEmpty();
        if (temVinculo) {
            r.aborta = true;
            r.recusa = kMensagemVariasOrdens;
            return r;
        }
    }
    if (semNumero) {
        r.aborta = true;
        return r;
    }
    // Both sides of the number are trimmed, here and by TRIM in the SQL. One FORNECEDOR value
    // serves four places in the query. If the key is a head office, the first SELECT finds it and
    // the last finds its branches. If the key is a branch, the second finds the branches under the
    // same head office and the third the head office itself. UNION drops the repeats.
    Params p;
    p.set(QStringLiteral("NUMERO_ORDEM"), numeroOrdem.toString().trimmed(), ParamType::String);
    p.set(QStringLiteral("FORNECEDOR"), chaveGrupoOrdem(nota), ParamType::String);
    // The supplier group of :FORNECEDOR: itself, the suppliers of its head office, the head office, and
    // the branches of a head office.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPENHO, O.DATA_EMISSAO, ") + items::sqlPrazoPagamentoOrdem() +
            QStringLiteral(" PRAZO_PAGAMENTO FROM KORVA_MAT.ORDEM_COMPRA O "
                           " WHERE TRIM(O.NUMERO_ORDEM) = :NUMERO_ORDEM AND O.CODIGO_FORNECEDOR IN ("
                           "   SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :FORNECEDOR "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ IN "
                           "     (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :FORNECEDOR) "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC IN "
                           "     (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :FORNECEDOR) "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ = :FORNECEDOR) "
                           " ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA"),
        p);
    // No row covers two cases that the message joins: the number does not exist, or it belongs to
    // a supplier outside the group.
    if (rs.isEmpty()) {
        r.aborta = true;
        r.recusa = QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !");
        return r;
    }
    // Row 0 is taken even when several orders in the group share the printed number. The ORDER BY
    // makes that choice stable: the lowest year, then the lowest internal number. Columns are read
    // by position, so the SELECT list and these indexes must change together.
    OrdemVinculada o;
    o.ano = rs.value(0, 0).toInt();
    o.numero = rs.value(0, 1).toInt();
    o.codigoEmpenho = rs.value(0, 2);
    o.dataEmissao = dataDoValor(rs.value(0, 3));
    o.prazoPagamento = rs.value(0, 4).toString();
    r.ordem = o;
    // The rule applies only when both dates are valid; a missing date lets the link pass. An order
    // issued on the same day as the invoice is accepted, and one issued a day later is refused.
    if (validarEmissaoCompra(c, nota.sequencialCategoria) && nota.dataEmissao.isValid() && o.dataEmissao.isValid() && nota.dataEmissao < o.dataEmissao) {
        r.aborta = true;
        r.recusa = QStringLiteral("A emissão da ordem compra (") + o.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(") não pode ser maior que a emissão da nota (") + nota.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(") !");
    }
    return r;
}

// Any non-zero setting allows several orders, whereas validarEmissaoCompra accepts just 1. The
// result is what NotaVinculoOrdem carries as permiteVariasOrdens.
bool permiteVariasOrdensCompra(db::Connection &c, const QVariant &codigoEmpresa)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(PERMITE_VARIAS_ORDENS_COMPRA, 0) FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                    Params{}.set(QStringLiteral("E"), codigoEmpresa.toDouble(), ParamType::Float))
               .toInt() != 0;
}

// The LEFT JOIN keeps a link visible when its order row is not found, with the order's columns
// NULL. As in verificaVinculoOrdemCompra, ORDEM_COMPRA has the alias O where the shared
// payment-terms expression is inserted; keep that alias in both queries.
QString sqlOrdensCompraNota()
{
    return QStringLiteral("SELECT /*PRG #1754*/ OC.ID_ORDEM_COMPRA_ENTREGUE, OC.SEQUENCIAL_NOTA_ENTRADA, OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, "
                          "O.NUMERO_ORDEM, O.CODIGO_EMPENHO, O.VALOR_TOTAL, ") +
           items::sqlPrazoPagamentoOrdem() +
           QStringLiteral(" PRAZO_PAGAMENTO FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE OC "
                          " LEFT JOIN KORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA "
                          " WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY OC.ID_ORDEM_COMPRA_ENTREGUE");
}

// Just one combination refuses: several orders not allowed and one already linked. This answers
// from the flags it is given and runs no query, so verificaVinculoOrdemCompra looks at the stored
// links again.
QString recusaNovaOrdemCompra(bool permiteVariasOrdens, bool temOrdem)
{
    return !permiteVariasOrdens && temOrdem ? kMensagemVariasOrdens : QString();
}

// A NULL or blank material code returns false without touching the database.
bool materialNasOrdensDaNota(db::Connection &c, double sequencialNota, const QVariant &codigoMaterial)
{
    const QString material = codigoMaterial.isNull() ? QString() : codigoMaterial.toString().trimmed();
    if (material.isEmpty())
        return false;
    // MIN without GROUP BY gives one row in every case, NULL when nothing matches, so the answer
    // comes from the value and not from a row count. It also folds a material found in several
    // orders into one value.
    const QVariant v = c.scalar(QStringLiteral("SELECT MIN(IC.CODIGO_MATERIAL) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OC, KORVA_MAT.ITEM_COMPRA IC "
                                               " WHERE IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA AND IC.CODIGO_MATERIAL = :CODIGO_MATERIAL "
                                               "   AND IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                Params{}
                                    .set(QStringLiteral("CODIGO_MATERIAL"), material, ParamType::String)
                                    .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, ParamType::Float));
    // The column is trimmed before comparing, so a code padded with blanks still equals the
    // trimmed one.
    return !v.isNull() && v.toString().trimmed() == material;
}

// One row comes back per order line, so a material repeated in an order appears once for each
// line. QUANTIDADE_SALDO treats NULL as 0: 100 ordered with nothing recorded as received leaves
// 100, and 100 ordered with 30 received leaves 70. Receiving 120 of 100 gives -20, because the
// balance is not cut off at zero.
QString sqlItensOrdemCompra()
{
    return QStringLiteral("SELECT OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, IC.ID_ITEM_COMPRA, IC.CODIGO_MATERIAL, M.NOME DESCR_MATERIAL, "
                          "IC.QUANTIDADE, IC.QUANTIDADE_RECEBIDA, IC.CODIGO_UNIDADE_MEDIDA, IC.VALOR_UNITARIO, IC.FRETE, "
                          "IC.VALOR_ICMS_ST + IC.VALOR_IPI VALOR_IMPOSTOS, IC.DESCONTO_VALOR, IC.ACRESCIMO_VALOR, IC.VALOR_TOTAL, "
                          "CAST(OC.ANO_ORDEM_COMPRA AS VARCHAR(10)) || '/' || CAST(OC.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) ANO_NUMERO_ORDEM_COMPRA, "
                          "COALESCE(IC.QUANTIDADE, 0) - COALESCE(IC.QUANTIDADE_RECEBIDA, 0) QUANTIDADE_SALDO, "
                          "IC.CODIGO_MATERIAL || ' - ' || M.NOME CODIGO_DESCRICAO_MATERIAL "
                          "FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OC "
                          " JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA "
                          " LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL "
                          "WHERE IC.CODIGO_MATERIAL = :CODIGO_MATERIAL AND OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                          "ORDER BY OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA, IC.ID_ITEM_COMPRA");
}

// The order of the CASE branches matters: a filled DATA_BAIXA_DIVERGENCIA wins over SITUACAO, so
// an invoice in 'D' whose divergence was settled reads FECHADA and not DIVERGÊNCIAS. The material
// filter sits in the ON clause of the item join; in the WHERE clause it would drop linked invoices
// lacking that material, which now appear with NULL item columns. An invoice with two items of the
// material gives two rows.
QString sqlNotasItemOrdemCompra()
{
    return QStringLiteral("SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_ENTRADA, COALESCE(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO, N.ESPECIE, N.SERIE, "
                          "N.NOTA_ENTRADA, N.DATA_EMISSAO, N.DATA_ENTRADA, "
                          "CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NOT NULL THEN 'FECHADA' WHEN N.SITUACAO = 'A' THEN 'ABERTA' "
                          "     WHEN N.SITUACAO = 'C' THEN 'CANCELADA' WHEN N.SITUACAO = 'R' THEN 'DENEGADA' "
                          "     WHEN N.SITUACAO = 'D' THEN 'DIVERGÊNCIAS' WHEN N.SITUACAO = 'V' THEN 'ADVERTÊNCIAS' ELSE 'FECHADA' END DESCRICAO_SITUACAO, "
                          "CASE WHEN N.CODIGO_FORNECEDOR IS NOT NULL THEN N.CODIGO_FORNECEDOR ELSE N.CODIGO_CLIENTE END CODIGO_REMETENTE, "
                          "CASE WHEN N.CODIGO_FORNECEDOR IS NOT NULL THEN F.RAZAO_SOCIAL ELSE CL.RAZAO_SOCIAL END NOME_REMETENTE, "
                          "IE.QUANTIDADE, IE.UNIDADE_ENTRADA, IE.VALOR_UNITARIO_ITEM, IE.VALOR_TOTAL "
                          "FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE OC "
                          " JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = OC.SEQUENCIAL_NOTA_ENTRADA "
                          " LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                          " LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD "
                          " LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD "
                          " LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                          " LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                          " LEFT JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND IE.CODIGO_MATERIAL = :CODIGO_MATERIAL "
                          "WHERE OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA "
                          "ORDER BY N.NOTA_ENTRADA DESC, IE.SEQUENCIAL_ITEM_ENTRADA");
}

// The LEFT JOINs keep every link of the invoice in the list, even where the order, property or
// breeder is not found. The first column is the link's own key, the one excluiVinculoOrdemGado
// expects.
QString sqlOrdensGadoNota()
{
    return QStringLiteral("SELECT /*PRG #1754*/ NOG.ID_NOTA_ENTRADA_ORD_COMP_GADO, NOG.SEQUENCIAL_NOTA_ENTRADA, NOG.ID_ORDEM_COMPRA_GADO, "
                          "O.VALOR_TOTAL, P.DESCRICAO PROPRIEDADE, ENT.NOME PECUARISTA "
                          "FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NOG "
                          " LEFT JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = NOG.ID_ORDEM_COMPRA_GADO "
                          " LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
                          " LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = P.ID_ENTIDADE "
                          "WHERE NOG.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY NOG.ID_NOTA_ENTRADA_ORD_COMP_GADO");
}

// NOT EXISTS looks at this invoice alone: an order linked to invoice 10 is hidden when searching
// for invoice 10 but still offered for invoice 11. A NULL VALOR_TOTAL counts as 0 and leaves the
// order out.
QString sqlPesquisaOrdemGado()
{
    return QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO, O.VALOR_TOTAL VALOR, E.ID_PECUARISTA, ENT.NOME PECUARISTA, "
                          "P.DESCRICAO PROPRIEDADE FROM KORVA_PEC.ORDEM_COMPRA_GADO O "
                          " LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
                          " LEFT JOIN KORVA_PEC.PECUARISTA E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
                          " LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = E.ID_ENTIDADE "
                          "WHERE COALESCE(O.VALOR_TOTAL, 0) > 0 AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NOG "
                          " WHERE NOG.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND NOG.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) "
                          " ORDER BY O.DATA_EMISSAO DESC");
}

// The key is drawn from the sequence before the INSERT, so it can be returned without reading the
// row back. A NULL idOrdemGado would be sent as 0, so call this with an order already chosen. The
// filter against linking the same order twice is in sqlPesquisaOrdemGado, not here.
double vinculaOrdemGado(db::Connection &c, double sequencialNota, const QVariant &idOrdemGado)
{
    const double id = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO")));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                             "ID_ORDEM_COMPRA_GADO) VALUES (:ID, :NOTA, :ORDEM)"),
              Params{}
                  .set(QStringLiteral("ID"), id, ParamType::Float)
                  .set(QStringLiteral("NOTA"), sequencialNota, ParamType::Float)
                  .set(QStringLiteral("ORDEM"), idOrdemGado.toDouble(), ParamType::Float));
    return id;
}

// Takes the key of the link, as returned by vinculaOrdemGado, not the key of the cattle order. The
// order itself is untouched, so the look-up can offer it again.
void excluiVinculoOrdemGado(db::Connection &c, double idVinculo)
{
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :ID"),
              Params{}.set(QStringLiteral("ID"), idVinculo, ParamType::Float));
}

// The link is the invoice key held in the supply order's row, so a row can point to one invoice at
// a time. DATA_CANCELAMENTO is returned but not filtered, which keeps cancelled orders in this
// list.
QString sqlOrdensAbastecimentoNota()
{
    return QStringLiteral("SELECT /*PRG #1754*/ VA.ID_CTE_VIAGEM_ABASTECIMENTO, VA.CODIGO_ORDEM_ABASTECIMENTO, VA.CODIGO_FORNECEDOR, "
                          "VA.DATA_CANCELAMENTO, VA.SEQUENCIAL_NOTA_ENTRADA, V.ID_CTE_VIAGEM, V.DATA_EMISSAO "
                          "FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO VA JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM "
                          "WHERE VA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY VA.CODIGO_ORDEM_ABASTECIMENTO");
}

// The NULL test on SEQUENCIAL_NOTA_ENTRADA makes an order leave this look-up once
// vinculaOrdemAbastecimento fills the column, and come back after desvinculaOrdemAbastecimento
// clears it, provided it is not cancelled. This differs from the cattle look-up, where a link to
// another invoice does not hide the order.
QString sqlPesquisaOrdemAbastecimento()
{
    return QStringLiteral("SELECT VA.CODIGO_ORDEM_ABASTECIMENTO, V.ID_CTE_VIAGEM, V.DATA_EMISSAO "
                          "FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO VA JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM "
                          "WHERE VA.DATA_CANCELAMENTO IS NULL AND VA.SEQUENCIAL_NOTA_ENTRADA IS NULL AND VA.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR "
                          "ORDER BY VA.CODIGO_ORDEM_ABASTECIMENTO");
}

// Finds the row by the order code, the first column of sqlPesquisaOrdemAbastecimento.
void vinculaOrdemAbastecimento(db::Connection &c, double sequencialNota, const QVariant &codigoOrdem)
{
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                             "WHERE CODIGO_ORDEM_ABASTECIMENTO = :CODIGO_ORDEM_ABASTECIMENTO"),
              Params{}
                  .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, ParamType::Float)
                  .set(QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO"), codigoOrdem.toDouble(), ParamType::Float));
}

// Expects the row key ID_CTE_VIAGEM_ABASTECIMENTO, not the order code used for linking; passing
// the code would clear a different row or none. The row stays and just loses its invoice key.
void desvinculaOrdemAbastecimento(db::Connection &c, const QVariant &idViagemAbastecimento)
{
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = NULL "
                             "WHERE ID_CTE_VIAGEM_ABASTECIMENTO = :ID_CTE_VIAGEM_ABASTECIMENTO"),
              Params{}.set(QStringLiteral("ID_CTE_VIAGEM_ABASTECIMENTO"), idViagemAbastecimento.toDouble(), ParamType::Float));
}

} // namespace korva::entry_invoice

namespace korva::entry_invoice {

// The links must already be stored, since only the invoice key is passed and the package finds the
// orders from it.
void GeraItensDasOrdens(db::Connection &c, double sequencialNota)
{
    // The package walks the orders the invoice delivers; the block's own COMMIT is the transaction's, taken
    // once by its owner, so that a failure leaves none of the orders' items.
    db::Connection::DeferCommits semCommitNoBloco(c);
    // Declared after the guard, so it is destroyed first and the commits stay deferred for the
    // whole life of the transaction. Swapping the two declarations would end the deferral while
    // the transaction is still open.
    db::Transaction t(c);
    c.execute(QStringLiteral("BEGIN\n  korva_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota);\n  COMMIT; \nEND;"),
              db::Params{}.set(QStringLiteral("sequencial_nota"), sequencialNota, db::ParamType::Float));
    // Reached only if the block ran without an exception; a failure in the package skips it.
    t.commit();
}

} // namespace korva::entry_invoice
