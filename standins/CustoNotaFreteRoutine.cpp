// korva_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete: the financial distribution of a freight invoice,
// taken from the invoices it carried.
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Routines.h"

#include <QtMath>

#include <vector>

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;

namespace {

double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The freight invoice's cost rows follow the cost rows of the invoices it carried (KORVA_MAT.FRETE_NOTA_ENTRADA):
// each account, cost object and commitment of theirs gets the freight invoice's total in the proportion of
// what they distributed to it, to the cent, the last row taking what the rounding left. The rows the clerk
// typed (ORIGEM other than 'A') are the clerk's: an invoice that has one is left as it is; the automatic
// rows of an earlier run are replaced. An invoice that carried no invoice, or whose invoices distributed
// nothing, keeps what it has.
void geraCustoNotaFrete(Connection &c, Params &p)
{
    const Params nota = Params{}.set(QStringLiteral("N"), numero(p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"))), ParamType::Float);
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND COALESCE(ORIGEM, 'M') <> 'A'"), nota)
             .isEmpty())
        return;
    const db::ResultSet origem = c.query(
        QStringLiteral("SELECT C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.CODIGO_CONTA_CONTABIL, SUM(C.VALOR) "
                       "FROM KORVA_MAT.FRETE_NOTA_ENTRADA F JOIN KORVA_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA "
                       "WHERE F.SEQUENCIAL_NOTA_FRETE = :N "
                       "GROUP BY C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.CODIGO_CONTA_CONTABIL "
                       "ORDER BY COALESCE(C.CODIGO_EMPENHO, 0), COALESCE(C.CODIGO_OBJETO_CUSTO, 0), COALESCE(C.CODIGO_CONTA_CONTABIL, '')"),
        nota);
    double pesoTotal = 0.0;
    for (int i = 0; i < origem.rowCount(); ++i)
        pesoTotal += numero(origem.value(i, 3));
    if (pesoTotal <= 0.0)
        return;
    const qint64 totalCentavos =
        qRound64(numero(c.scalar(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), nota)) * 100.0);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ORIGEM = 'A'"), nota);
    qint64 distribuidos = 0;
    for (int i = 0; i < origem.rowCount(); ++i) {
        const qint64 centavos = i + 1 == origem.rowCount() ? totalCentavos - distribuidos
                                                            : qRound64(double(totalCentavos) * numero(origem.value(i, 3)) / pesoTotal);
        distribuidos += centavos;
        Params linha = nota;
        linha.set(QStringLiteral("I"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO"))), ParamType::Float);
        linha.set(QStringLiteral("O"), origem.value(i, 0), ParamType::Float);
        linha.set(QStringLiteral("E"), origem.value(i, 1), ParamType::Float);
        linha.set(QStringLiteral("C"), origem.value(i, 2), ParamType::String);
        linha.set(QStringLiteral("V"), double(centavos) / 100.0, ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, "
                                 "CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES (:I, :N, :O, :E, :C, :V, 'A')"),
                  linha);
    }
}

} // namespace

void registerCustoNotaFreteRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"), {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
                         geraCustoNotaFrete, {}});
}

} // namespace korva::standins
