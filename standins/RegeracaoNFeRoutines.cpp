// korva_nfe.pkg_nota_fiscal.gerar_nfe and korva_nfe.pkg_item_nota.gerar_item_nfe: what the ERP does when an
// NF-e is rebuilt from its source document (its header and items are the ERP's): the stand-in records each
// call, in order, and refuses an origin it does not know, as the ERP does.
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

// Both routines end up here. The origin is checked before anything is written, so a refused call
// leaves no row behind and uses up no place in the order.
void registra(Connection &c, Params &p, const QVariant &item)
{
    // The origin is compared and stored trimmed and in upper case: " fea " is accepted and
    // recorded as "FEA", while an empty one is refused.
    const QString origem = p.value(QStringLiteral("P_ORIGEM")).toString().trimmed().toUpper();
    static const QStringList Origens = {QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("ES"), QStringLiteral("FEA"),
                                        QStringLiteral("FEM"), QStringLiteral("FE"), QStringLiteral("DS"), QStringLiteral("DE")};
    if (!Origens.contains(origem))
        throw db::DatabaseError(QStringLiteral("ORA-20010: Origem \"%1\" da nota fiscal desconhecida.").arg(origem));
    Params linha;
    const QVariant sequencial = p.value(QStringLiteral("P_SEQUENCIAL"));
    linha.set(QStringLiteral("S"), sequencial.isNull() ? QVariant() : QVariant(sequencial.toDouble()), ParamType::Float);
    linha.set(QStringLiteral("O"), origem, ParamType::String);
    linha.set(QStringLiteral("I"), item, ParamType::Float);
    linha.set(QStringLiteral("T"), p.value(QStringLiteral("P_TIPO")).toInt(), ParamType::Integer);
    // The call's place in the order comes from the table itself: 1 when it is empty, 8 when the
    // highest ORDEM is 7.
    const QVariant ordem = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ORDEM), 0) + 1 FROM KORVA_NFE.REGERACAO_NFE_ERP"));
    linha.set(QStringLiteral("N"), ordem.toInt(), ParamType::Integer);
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.REGERACAO_NFE_ERP (ORDEM, SEQUENCIAL, ORIGEM, ID_ITEM, TIPO) VALUES (:N, :S, :O, :I, :T)"), linha);
}

} // namespace

void registerRegeracaoNFeRoutines(RoutineRegistry &r)
{
    // The header call hands over a null item, which is what tells its row from an item's row.
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.GERAR_NFE"),
                         {QStringLiteral("P_SEQUENCIAL"), QStringLiteral("P_ORIGEM"), QStringLiteral("P_TIPO")},
                         [](Connection &c, Params &p) { registra(c, p, QVariant()); }, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"),
                         {QStringLiteral("P_ITEM"), QStringLiteral("P_ORIGEM"), QStringLiteral("P_TIPO")},
                         [](Connection &c, Params &p) { registra(c, p, p.value(QStringLiteral("P_ITEM")).toDouble()); },
                         {}});
}

} // namespace korva::standins
