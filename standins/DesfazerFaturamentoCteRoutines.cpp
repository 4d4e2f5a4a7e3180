// What the consoles call in the database when the billing of a CT-e is undone: the CT-e made by the billing
// of a trip (KORVA_FIS.PKG_CTE.DESFATURAR_CTE) or of a shipping list's outgoing invoices
// (KORVA_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO, trip 0) leaves its trip orders and is removed. A CT-e already
// authorised or cancelled at the authority is refused; nothing is committed here.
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

void desfaturar(Connection &c, Params &p, bool romaneio)
{
    const double idCte = p.value(QStringLiteral("P_ID_CTE")).toDouble();
    const Params k = Params{}
                         .set(QStringLiteral("C"), idCte, ParamType::Float)
                         .set(QStringLiteral("V"), romaneio ? 0.0 : p.value(QStringLiteral("P_ID_VIAGEM")).toDouble(), ParamType::Float);
    const db::ResultSet cte =
        c.query(QStringLiteral("SELECT SITUACAO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = :C"), Params{}.set(QStringLiteral("C"), idCte, ParamType::Float));
    if (cte.isEmpty())
        throw db::DatabaseError(QString::fromUtf8("ORA-20033: CT-e %1 não encontrado.").arg(qint64(idCte)));
    const QString situacao = cte.value(0, 0).toString().trimmed();
    if (situacao == QLatin1String("A") || situacao == QLatin1String("C"))
        throw db::DatabaseError(QString::fromUtf8("ORA-20032: O CT-e %1 já foi transmitido e não pode ter o faturamento desfeito.")
                                    .arg(cte.value(0, 1).toString().trimmed()));
    const QString trecho = romaneio ? QString() : QStringLiteral(" AND ID_CTE_VIAGEM = :V");
    if (!romaneio && c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = :C") + trecho, k).toInt() == 0)
        throw db::DatabaseError(QString::fromUtf8("ORA-20034: O CT-e %1 não pertence à viagem %2.")
                                    .arg(cte.value(0, 1).toString().trimmed())
                                    .arg(qint64(k.value(QStringLiteral("V")).toDouble())));
    c.execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = :C") + trecho, k);
    c.execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE WHERE ID_CTE = :C"), Params{}.set(QStringLiteral("C"), idCte, ParamType::Float));
}

} // namespace

void registerDesfazerFaturamentoCteRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_FIS.PKG_CTE.DESFATURAR_CTE"), {QStringLiteral("P_ID_VIAGEM"), QStringLiteral("P_ID_CTE")},
                         [](Connection &c, Params &p) { desfaturar(c, p, false); }, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO"), {QStringLiteral("P_ID_VIAGEM"), QStringLiteral("P_ID_CTE")},
                         [](Connection &c, Params &p) { desfaturar(c, p, true); }, {}});
}

} // namespace korva::standins
