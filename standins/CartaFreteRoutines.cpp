// What the consoles call in the database when a freight letter becomes a purchase: the entry invoice of the
// CT-e's letter (KORVA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE) from the letter's subcontracted total,
// tied to the letter by SEQUENCIAL_CARTA_FRETE. A CT-e without a letter is refused. Each call makes one
// invoice (whether the letter already has one is the caller's check); nothing is committed here.
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Routines.h"

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;

namespace {

void gerarNotaEntradaCartaFrete(Connection &c, Params &p)
{
    const double idCte = p.value(QStringLiteral("ID_CTE")).toDouble();
    const db::ResultSet carta = c.query(
        QStringLiteral("SELECT F.ID_CTE_CARTA_FRETE, C.CODIGO_EMPRESA, F.TOTAL_SUBCONTRATACAO, C.NUMERO_DOCUMENTO FROM KORVA_FIS.CTE_CARTA_FRETE F "
                       "JOIN KORVA_FIS.CTE C ON C.ID_CTE = F.ID_CTE WHERE F.ID_CTE = :C ORDER BY F.ID_CTE_CARTA_FRETE"),
        Params{}.set(QStringLiteral("C"), idCte, ParamType::Float));
    if (carta.isEmpty())
        throw db::DatabaseError(QString::fromUtf8("ORA-20041: O CT-e %1 não possui carta frete.").arg(qint64(idCte)));
    const qint64 sequencial = c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE, SITUACAO, "
                             "DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, VALOR_SERVICO, SEQUENCIAL_CARTA_FRETE) "
                             "VALUES (:S, :E, :N, 'CF', 'A', SYSDATE, SYSDATE, :V, :V, :F)"),
              Params{}
                  .set(QStringLiteral("S"), sequencial)
                  .set(QStringLiteral("E"), carta.value(0, 1))
                  .set(QStringLiteral("N"), carta.value(0, 3).toString().trimmed().toLongLong())
                  .set(QStringLiteral("V"), carta.value(0, 2).isNull() ? QVariant(0.0) : carta.value(0, 2), ParamType::Float)
                  .set(QStringLiteral("F"), carta.value(0, 0)));
}

} // namespace

void registerCartaFreteRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE"), {QStringLiteral("ID_CTE")},
                         [](Connection &c, Params &p) { gerarNotaEntradaCartaFrete(c, p); }, {}});
}

} // namespace korva::standins
