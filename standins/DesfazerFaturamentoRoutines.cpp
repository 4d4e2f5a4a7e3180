// What the consoles call in the database when the billing of a shipping list's invoice is undone.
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

// KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(seq_romaneio, sequencial_pedido): the order goes back to the
// state before billing: the outgoing notes its billing made in that shipping list and their NF-e are removed
// and the order's SITUACAO is "L" (released for billing) again. A cancelled order (SITUACAO "C") is refused.
// Nothing is committed here.
void desfazerFaturamento(Connection &c, Params &p)
{
    const Params k = Params{}
                         .set(QStringLiteral("R"), p.value(QStringLiteral("SEQ_ROMANEIO")).toDouble(), ParamType::Float)
                         .set(QStringLiteral("P"), p.value(QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble(), ParamType::Float);
    const QVariant situacao = c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), k);
    if (situacao.toString() == QLatin1String("C"))
        throw db::DatabaseError(QString::fromUtf8("ORA-20031: O pedido %1 está cancelado e não pode ter o faturamento desfeito.")
                                    .arg(qint64(p.value(QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble())));
    c.execute(QStringLiteral("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (SELECT NS.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA NS "
                             "WHERE NS.SEQUENCIAL_PEDIDO = :P AND NS.SEQUENCIAL_ROMANEIO = :R)"),
              k);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_ROMANEIO = :R"), k);
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'L' WHERE SEQUENCIAL_PEDIDO = :P"), k);
}

} // namespace

void registerDesfazerFaturamentoRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"),
                         {QStringLiteral("SEQ_ROMANEIO"), QStringLiteral("SEQUENCIAL_PEDIDO")}, desfazerFaturamento, {}});
}

} // namespace korva::standins
