/*
 * Lists the open receivables that may be offset against an entry invoice and records the chosen
 * ones. titulosCompensacao does the filtering in SQL and leaves out titles already recorded for
 * the invoice. registraCompensacao takes title keys, passes them through a scratch table and
 * writes the links with one INSERT ... SELECT. Once they are committed, the next listing for that
 * invoice no longer shows them.
 */
#include "items/core/CompensacaoTitulos.h"

#include "platform/db/Connection.h"

namespace korva::items {

namespace {
// The deletes, the inserts and the subselect of registraCompensacao must use this same key, or the
// list would be read or emptied under another one.
constexpr int ChaveCompensacao = 3;

// Tells whether a filter is to be left open. Text that is not a number also converts to 0 and so
// counts as no filter.
bool qualquer(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0;
}
} // namespace

std::vector<TituloCompensacao> titulosCompensacao(db::Connection &c, double cliente, const QVariant &moeda, const QVariant &empresa,
                                                  double sequencialNota)
{
    // QM and QE switch their filter off when they are 1. Currency 2 binds QM 0 and MOEDA 2, so the
    // codes must match; a null currency binds QM 1 and a placeholder 0 that no longer decides
    // anything. The left joins keep a title whose species, customer or index row is missing, with
    // those columns null.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, "
                       "T.DATA_EMISSAO, T.DATA_VENCIMENTO, CL.RAZAO_SOCIAL, I.CIFRA, "
                       "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO "
                       "FROM KORVA_FIN.TITULO_RECEBER T "
                       "LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                       "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                       "LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
                       "WHERE T.CODIGO_CLIENTE = :CLIENTE AND T.DATA_BAIXA IS NULL "
                       "AND (:QM = 1 OR T.CODIGO_INDICE = :MOEDA) AND (:QE = 1 OR T.CODIGO_EMPRESA = :EMPRESA) "
                       "AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) > 0 "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO NC WHERE NC.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                       "                AND NC.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) "
                       "ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER"),
        {{QStringLiteral("CLIENTE"), cliente},
         {QStringLiteral("QM"), qualquer(moeda) ? 1 : 0},
         {QStringLiteral("MOEDA"), qualquer(moeda) ? QVariant(0) : moeda},
         {QStringLiteral("QE"), qualquer(empresa) ? 1 : 0},
         {QStringLiteral("EMPRESA"), qualquer(empresa) ? QVariant(0) : empresa},
         {QStringLiteral("NOTA"), sequencialNota}});
    std::vector<TituloCompensacao> titulos;
    for (int i = 0; i < r.rowCount(); ++i) {
        // Columns are read by position, so a change to the SELECT list must be repeated here.
        TituloCompensacao t;
        t.codigoEmpresa = r.value(i, 0).toInt();
        t.codigoEmpresaLocal = r.value(i, 1).toInt();
        t.codigoEspecie = r.value(i, 2).toString();
        t.sequencialTituloReceber = r.value(i, 3).toDouble();
        t.numeroTitulo = r.value(i, 4).toString();
        t.dataEmissao = r.value(i, 5).toDate();
        t.dataVencimento = r.value(i, 6).toDate();
        t.favorecido = r.value(i, 7).toString().left(40);
        t.cifra = r.value(i, 8).toString();
        t.valorAberto = r.value(i, 9).toDouble();
        titulos.push_back(t);
    }
    return titulos;
}

// The filters of titulosCompensacao are not applied again here, so the keys are expected to come
// from its result. An empty list writes no links and returns 0.
int registraCompensacao(db::Connection &c, double sequencialNota, const std::vector<double> &titulos)
{
    const db::Params chave{{QStringLiteral("K"), ChaveCompensacao}};
    db::Transaction t(c);
    // Rows already visible under the key would otherwise be offset together with the chosen
    // titles.
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :K"), chave);
    for (const double titulo : titulos)
        c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:K, :N)"), {{QStringLiteral("K"), ChaveCompensacao}, {QStringLiteral("N"), titulo}});
    // Selecting from the titles with IN, rather than from the list, means a key given twice adds
    // no second link: 10, 10, 12 links titles 10 and 12. A key without a title adds nothing. The
    // row count is kept here because the cleanup that follows is a statement with a count of its
    // own.
    const int gravadas = c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER) "
                                                  "SELECT :NOTA, T.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TITULO_RECEBER T "
                                                  "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = :K) "
                                                  "ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER"),
                                   {{QStringLiteral("NOTA"), sequencialNota}, {QStringLiteral("K"), ChaveCompensacao}});
    // The list is this operation's alone: nothing of it outlives the transaction.
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :K"), chave);
    // Committing after the cleanup makes the links and the emptied list take effect together.
    t.commit();
    return gravadas;
}

} // namespace korva::items
