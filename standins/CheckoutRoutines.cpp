#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Routines.h"

#include <cmath>

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;

// The order package's routines the card checkout calls:
// - ATUALIZA_PERC_PRE_AUTORIZACAO(p_sequencial_pedido): the order takes its collection kind's surcharge of
//   the pre-authorisation (PREC_ACRESC_PRE_AUTORIZADO, 0 without one) as PERC_PRE_AUTORIZACAO;
// - BUSCA_VALOR_PRE_AUTORIZACAO(p_sequencial_pedido): the order's VALOR_TOTAL with that surcharge, in
//   cents rounded half up; null for an order without total;
// - INSERIR_NOTIFICACAO_LINK_PGTO(p_sequencial_pedido): the client's notice of a new link is the ERP's own
//   e-mail service, outside the module: nothing to do here.
void registerCheckoutRoutines(RoutineRegistry &r)
{
    const QString pedido = QStringLiteral("P_SEQUENCIAL_PEDIDO");
    r.addRoutine(Routine{
        QStringLiteral("KORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO"),
        {pedido},
        [pedido](Connection &c, Params &p) {
            const Params chave = Params{}.set(QStringLiteral("P"), p.value(pedido).toLongLong(), ParamType::Integer);
            const QVariant acrescimo = c.scalar(QStringLiteral("SELECT E.PREC_ACRESC_PRE_AUTORIZADO FROM KORVA_VEN.PEDIDO P, KORVA_FIN.ESPECIE_COBRANCA E "
                                                               "WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND P.SEQUENCIAL_PEDIDO = :P"),
                                                chave);
            c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET PERC_PRE_AUTORIZACAO = :PERC WHERE SEQUENCIAL_PEDIDO = :P"),
                      Params(chave).set(QStringLiteral("PERC"), acrescimo.isNull() ? 0.0 : acrescimo.toDouble(), ParamType::Float));
        },
        {}});
    r.addRoutine(Routine{
        QStringLiteral("KORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO"),
        {pedido},
        [pedido](Connection &c, Params &p) {
            const db::ResultSet v = c.query(QStringLiteral("SELECT VALOR_TOTAL, NVL(PERC_PRE_AUTORIZACAO, 0) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                                            Params{}.set(QStringLiteral("P"), p.value(pedido).toLongLong(), ParamType::Integer));
            if (v.isEmpty() || v.value(0, 0).isNull()) {
                p.set(QStringLiteral("RESULT"), QVariant());
                return;
            }
            const double centavos = std::round(v.value(0, 0).toDouble() * (100.0 + v.value(0, 1).toDouble()));
            p.set(QStringLiteral("RESULT"), centavos / 100.0);
        },
        QStringLiteral("RESULT")});
    r.addRoutine(Routine{QStringLiteral("KORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO"), {pedido}, [](Connection &, Params &) {}, {}});
}

} // namespace korva::standins
