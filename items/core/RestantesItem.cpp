/*
 * Builds two read-only statements for the caller to run and performs one write of its own. The
 * unit search travels with its bound material in a PesquisaItem, while the format list is plain
 * SQL without parameters. The grade copy reads its source rows first, then inserts them one by one
 * inside a single transaction, so the two tables are linked only by column position between the
 * SELECT and the loop.
 */
#include "items/core/RestantesItem.h"

#include "platform/db/Connection.h"

namespace korva::items {

using db::ParamType;
using db::Params;

// The LEFT JOIN keeps a conversion whose unit has no row in UNIDADE_MEDIDA; it is listed with a
// null description instead of disappearing.
PesquisaItem PesquisaUnidadeCompra(const QString &material)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT /*PRG #1757*/ C.UNIDADE_MEDIDA_CONVERSAO \"Código\", U.DESCRICAO \"Descrição\" "
                           "FROM KORVA_MAT.CONVERSAO_UNIDADE C "
                           "LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO "
                           "WHERE C.CODIGO_MATERIAL = :CODIGO_MATERIAL ORDER BY C.UNIDADE_MEDIDA_CONVERSAO");
    p.params.set(QStringLiteral("CODIGO_MATERIAL"), material, ParamType::String);
    p.resultado = 1;
    return p;
}

QString SqlFormatosIcmsStRetido()
{
    // The constant ORDEM puts the blank row first wherever the database sorts nulls, which
    // ordering by CODIGO alone would not ensure. The CASTs give that row's columns a type for the
    // UNION.
    return QStringLiteral("SELECT /*PRG #1757*/ CODIGO, DESCRICAO FROM ("
                          "SELECT 0 ORDEM, CAST(NULL AS INTEGER) CODIGO, CAST('' AS VARCHAR(100)) DESCRICAO "
                          "UNION ALL SELECT 1 ORDEM, F.CODIGO, F.DESCRICAO FROM KORVA_FIS.VW_FORMATO_ICMS_ST_RETIDO F) X "
                          "ORDER BY ORDEM, CODIGO");
}

int InsereGradeItemEntrada(db::Connection &conexao, double sequencialNota, double sequencialItem, const QString &material)
{
    // The loop below reads this result by position: 0 to 9 are T1 to T10, 10 is DESTINO and 11 is
    // TIPO. A column added in the middle of the list would shift values into the wrong fields.
    const db::ResultSet grade = conexao.query(
        QStringLiteral("SELECT /*PRG #1757*/ G.T1, G.T2, G.T3, G.T4, G.T5, G.T6, G.T7, G.T8, G.T9, G.T10, G.DESTINO, G.TIPO "
                       "FROM KORVA_MAT.ITEM_COMPRA_GRADE G "
                       "JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ID_ITEM_COMPRA = G.ID_ITEM_COMPRA "
                       "JOIN KORVA_MAT.ORDEM_COMPRA_ENTREGUE O ON O.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA "
                       "AND O.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA "
                       "WHERE O.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND IC.CODIGO_MATERIAL = :MATERIAL ORDER BY G.ID_ITEM_COMPRA_GRADE"),
        Params{}.set(QStringLiteral("NOTA"), sequencialNota, ParamType::Float).set(QStringLiteral("MATERIAL"), material, ParamType::String));
    // With no grade rows the loop is skipped, an empty transaction is committed and 0 is returned.
    // Rows the item already has are neither checked nor removed, so a second call adds the same
    // rows under new keys.
    db::Transaction t(conexao);
    for (int r = 0; r < grade.rowCount(); ++r) {
        Params p;
        p.set(QStringLiteral("K"), double(conexao.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA_GRADE"))), ParamType::Float);
        p.set(QStringLiteral("I"), sequencialItem, ParamType::Float);
        // Column 0 fills T1 and column 9 fills T10; a value is passed on as read, so a null is not
        // turned into 0.
        for (int c = 0; c < 10; ++c)
            p.set(QStringLiteral("T%1").arg(c + 1), grade.value(r, c), ParamType::Float);
        p.set(QStringLiteral("DESTINO"), grade.value(r, 10), ParamType::String);
        p.set(QStringLiteral("TIPO"), grade.value(r, 11), ParamType::String);
        conexao.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_GRADE (ID_ITEM_ENTRADA_GRADE, SEQUENCIAL_ITEM_ENTRADA, "
                                       "T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, DESTINO, TIPO) "
                                       "VALUES (:K, :I, :T1, :T2, :T3, :T4, :T5, :T6, :T7, :T8, :T9, :T10, :DESTINO, :TIPO)"),
                        p);
    }
    t.commit();
    return grade.rowCount();
}

} // namespace korva::items
