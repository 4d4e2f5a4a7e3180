// Stand-ins of the shipping package's routines that the transfer of shipped boxes calls, and of the
// virtual-composition test of a material.

#include "platform/db/Connection.h"
#include "platform/db/Routines.h"
#include "standins/RotinasInternas.h"

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;
using internal::valorItem;

// KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO (box): the box's order-item id follows the
// order item it now hangs under. ATUALIZA_ITEM_PEDIDO (order item): the item's shipped quantity and weight
// are the sums of its boxes, and it counts as shipped while it has one. KORVA_MAT.COMPOSICAO_VIRTUAL (material): 1 when the
// material is a virtual composition, else 0.
void registerExpedicaoRoutines(RoutineRegistry &r)
{
    // Reads the box's SEQUENCIAL_ITEM_PEDIDO and rewrites only its ID_ITEM_PEDIDO, so a box moved
    // to another item needs its sequential changed before this call.
    r.addRoutine(Routine{QStringLiteral("KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO"),
                         {QStringLiteral("P_ID_ITEM_PEDIDO_LOTE")},
                         [](Connection &c, Params &p) {
                             Params caixa;
                             caixa.set(QStringLiteral("ID"), valorItem(p.value(QStringLiteral("P_ID_ITEM_PEDIDO_LOTE"))), ParamType::Float);
                             // MIN makes the query return one row in every case, with null when
                             // the box does not exist or its sequential matches no order item.
                             const QVariant item = c.scalar(QStringLiteral("SELECT MIN(I.ID_ITEM_PEDIDO) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L "
                                                                           "JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
                                                                           "WHERE L.ID_ITEM_PEDIDO_LOTE = :ID"),
                                                            caixa);
                             // With no item found the box keeps the id it had, instead of having
                             // it overwritten with null.
                             if (item.isNull())
                                 return;
                             // Added to the same parameters, so the update reuses the :ID bound
                             // for the query.
                             caixa.set(QStringLiteral("ITEM"), item, ParamType::Float);
                             c.execute(QStringLiteral("UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET ID_ITEM_PEDIDO = :ITEM WHERE ID_ITEM_PEDIDO_LOTE = :ID"), caixa);
                         },
                         {}});
    // Recomputes the totals from the boxes instead of adding to them, so running it twice changes
    // nothing. Boxes of 10 and 15 give a quantity of 25 and EXPEDIDO 1. It updates a single item,
    // so moving a box between two items takes one call for each. Boxes are matched by
    // SEQUENCIAL_ITEM_PEDIDO, not by the id the routine above maintains, so the order of the two
    // calls does not matter.
    r.addRoutine(Routine{QStringLiteral("KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO"),
                         {QStringLiteral("P_SEQUENCIAL_ITEM_PEDIDO")},
                         [](Connection &c, Params &p) {
                             // SUM over no boxes is null; COALESCE turns it into 0, so an item
                             // that lost its last box ends with 0, 0 and EXPEDIDO 0. A sequential
                             // that matches no item updates no row.
                             c.execute(QStringLiteral("UPDATE KORVA_VEN.ITEM_PEDIDO SET "
                                                      "QUANTIDADE_EXPEDIDO = (SELECT COALESCE(SUM(L.QUANTIDADE), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L "
                                                      "WHERE L.SEQUENCIAL_ITEM_PEDIDO = :S), "
                                                      "PESO_EXPEDIDO = (SELECT COALESCE(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L "
                                                      "WHERE L.SEQUENCIAL_ITEM_PEDIDO = :S), "
                                                      "EXPEDIDO = CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE L "
                                                      "WHERE L.SEQUENCIAL_ITEM_PEDIDO = :S) THEN 1 ELSE 0 END "
                                                      "WHERE SEQUENCIAL_ITEM_PEDIDO = :S"),
                                       Params{}.set(QStringLiteral("S"), valorItem(p.value(QStringLiteral("P_SEQUENCIAL_ITEM_PEDIDO"))),
                                                    ParamType::Float));
                         },
                         {}});
    // The lambda and the PostgreSQL body run the same query and have to change together.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.COMPOSICAO_VIRTUAL"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            // MAX gives one row even when no material has the code, and COALESCE makes that null a
            // 0, so an unknown material and one with a null flag both count as not virtual.
            return c.scalar(QStringLiteral("SELECT COALESCE(MAX(COMPOSICAO_VIRTUAL), 0) FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                            Params{}.set(QStringLiteral("M"), a.value(0).toString(), ParamType::String));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.composicao_virtual(p_material TEXT) RETURNS NUMERIC LANGUAGE sql STABLE AS "
                       "$$ SELECT COALESCE(MAX(m.composicao_virtual), 0) FROM korva_mat.material m WHERE m.codigo_material = p_material $$"),
        false});
}

} // namespace korva::standins
