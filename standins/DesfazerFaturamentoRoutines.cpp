// What the consoles call in the database when the billing of a shipping list's invoice is undone, and the
// Supplier Pay package the NF-e actions call.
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

// KORVA_VEN.PKG_SUPPLIER_PAY.<operation>(p_id_nota_fiscal): the exchange with the Supplier Pay service, recorded in
// KORVA_VEN.SUPPLIER_PAY_REQUISICAO; a refusal a test put in KORVA_VEN.SUPPLIER_PAY_RECUSA for the invoice and the
// operation is raised as the service's message. A cancellation accepted is recorded on the invoice.
Routine rotinaSupplierPay(const QString &operacao)
{
    return Routine{QStringLiteral("KORVA_VEN.PKG_SUPPLIER_PAY.") + operacao.toUpper(), {QStringLiteral("P_ID_NOTA_FISCAL")},
                   [operacao](Connection &c, Params &p) {
                       const Params k = Params{}
                                            .set(QStringLiteral("I"), p.value(QStringLiteral("P_ID_NOTA_FISCAL")).toDouble(), ParamType::Float)
                                            .set(QStringLiteral("O"), operacao, ParamType::String);
                       const QVariant recusa = c.scalar(
                           QStringLiteral("SELECT MAX(MENSAGEM) FROM KORVA_VEN.SUPPLIER_PAY_RECUSA WHERE ID_NOTA_FISCAL = :I AND OPERACAO = :O"), k);
                       if (!recusa.isNull())
                           throw db::DatabaseError(QStringLiteral("ORA-20090: ") + recusa.toString());
                       c.execute(QStringLiteral("INSERT INTO KORVA_VEN.SUPPLIER_PAY_REQUISICAO (ID_NOTA_FISCAL, OPERACAO, DATA) VALUES (:I, :O, CURRENT_TIMESTAMP)"), k);
                       if (operacao == QLatin1String("cancelarfaturamento"))
                           c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = CURRENT_TIMESTAMP WHERE ID_NOTA_FISCAL = :I"),
                                     Params{}.set(QStringLiteral("I"), p.value(QStringLiteral("P_ID_NOTA_FISCAL")).toDouble(), ParamType::Float));
                   },
                   {}};
}

} // namespace

void registerDesfazerFaturamentoRoutines(RoutineRegistry &r)
{
    for (const char *operacao : {"revalidarpreautorizacao", "enviarfaturamento", "solicitarboletos", "cancelarfaturamento"})
        r.addRoutine(rotinaSupplierPay(QString::fromLatin1(operacao)));
    r.addRoutine(Routine{QStringLiteral("KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"),
                         {QStringLiteral("SEQ_ROMANEIO"), QStringLiteral("SEQUENCIAL_PEDIDO")}, desfazerFaturamento, {}});
}

} // namespace korva::standins
