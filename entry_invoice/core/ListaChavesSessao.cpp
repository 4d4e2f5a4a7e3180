/*
 * Keeps a per-session scratch list of numbers in a database table and builds the SQL condition
 * that tests a column against it. A caller empties the list, inserts its numbers one by one, then
 * reads them back or puts the condition into a query. The list key travels as the bound parameter
 * CHAVE_LISTA throughout.
 */
#include "entry_invoice/core/ListaChavesSessao.h"

#include "entry_invoice/core/ComandosNota.h"

namespace korva::entry_invoice {

using db::Params;
using db::ParamType;

namespace {
Params chave(int k)
{
    return Params{}.set(QStringLiteral("CHAVE_LISTA"), k, ParamType::Integer);
}
} // namespace

void LimpaListaSessao(ComandosNota &cmd, int k)
{
    cmd.executa(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE_LISTA AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"), chave(k));
}

void InsereListaSessao(ComandosNota &cmd, int k, double numero)
{
    Params p = chave(k);
    p.set(QStringLiteral("NUMERO"), numero, ParamType::Float);
    cmd.executa(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:CHAVE_LISTA, :NUMERO, KORVA.PKG_SESSAO.IDENTIFICADOR)"), p);
}

std::vector<double> ListaSessao(ComandosNota &cmd, int k)
{
    const db::ResultSet r = cmd.consulta(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE_LISTA "
                                                        "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR ORDER BY NUMERO"),
                                         chave(k));
    std::vector<double> numeros;
    for (int i = 0; i < r.rowCount(); ++i)
        numeros.push_back(r.value(i, 0).toDouble());
    return numeros;
}

// The column is spliced in as text and needs its table alias: a bare NUMERO would resolve to
// CI.NUMERO and match any non-empty list.
QString CondicaoListaSessao(const QString &coluna)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE_LISTA "
                          "AND CI.SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR AND CI.NUMERO = ") +
           coluna + QLatin1Char(')');
}

} // namespace korva::entry_invoice
