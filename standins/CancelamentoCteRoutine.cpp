// korva_fis.pkg_cte.cancelar_cte: what the ERP does when a CT-e is cancelled or denied at the authority
// (its receivables, costs and books are the ERP's): the stand-in records the call, the CT-e, the date and
// the letter (C cancelled, G denied), once per CT-e and letter.
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;

namespace {

void cancelarCte(Connection &c, Params &p)
{
    const Params linha = Params{}
                             .set(QStringLiteral("I"), p.value(QStringLiteral("P_ID_CTE")).toDouble(), ParamType::Float)
                             .set(QStringLiteral("D"), p.value(QStringLiteral("P_DATA")))
                             .set(QStringLiteral("S"), p.value(QStringLiteral("P_SITUACAO")).toString());
    c.execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_CANCELAMENTO_ERP WHERE ID_CTE = :I AND SITUACAO = :S"), linha);
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CANCELAMENTO_ERP (ID_CTE, DATA, SITUACAO) VALUES (:I, :D, :S)"), linha);
}

} // namespace

void registerCancelamentoCteRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_FIS.PKG_CTE.CANCELAR_CTE"),
                         {QStringLiteral("P_ID_CTE"), QStringLiteral("P_DATA"), QStringLiteral("P_SITUACAO")}, cancelarCte, {}});
}

} // namespace korva::standins
