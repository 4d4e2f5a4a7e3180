// What the server-mode document manager calls in the database when it sends an NF-e: the carrier rule of
// the invoice, and the ERP's denial of an invoice the authority denied.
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

Params nota(Params &p)
{
    return Params{}.set(QStringLiteral("I"), p.value(QStringLiteral("P_ID_NOTA")).toDouble(), ParamType::Float);
}

// A freight paid by the issuer or the recipient (modes 0, 1 and 2) needs the carrier's tax number.
void validaRegraTransportadora(Connection &c, Params &p)
{
    const QVariant falta = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA = :I AND MODALIDADE_FRETE IN ('0', '1', '2') "
                                                   "AND (TRANSP_DOCUMENTO IS NULL OR TRIM(TRANSP_DOCUMENTO) = '')"),
                                    nota(p));
    if (falta.toInt() > 0)
        throw db::DatabaseError(QString::fromUtf8("ORA-20001: Transportadora não informada para a modalidade de frete da nota."));
}

void denegarNFe(Connection &c, Params &p)
{
    const Params k = nota(p);
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = :I"), k);
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NFE_DENEGADA_ERP (ID_NOTA_FISCAL, DATA) VALUES (:I, CURRENT_TIMESTAMP)"), k);
}

} // namespace

void registerEdocServidorRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA"), {QStringLiteral("P_ID_NOTA")}, validaRegraTransportadora, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE"), {QStringLiteral("P_ID_NOTA")}, denegarNFe, {}});
}

} // namespace korva::standins
