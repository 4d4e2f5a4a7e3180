#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Routines.h"

namespace korva::standins {

using db::Connection;
using db::Params;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;

// What the native document manager calls in the database: the in-force date of a technical note, the
// emission form (with the contingency reason) of an NF-e, its denial and its database cancellation.
void registerEdocNativoRoutines(RoutineRegistry &r)
{
    // KORVA_PDV.DATAVIGENCIANOTATECNICA(code, company, model, version, environment letter): the date from which
    // the note is in force; null when the table has none for them. On PostgreSQL a procedural function, whose
    // statement the server plans once per session (a document's text asks it for seven notes in one statement).
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_PDV.DATAVIGENCIANOTATECNICA"), 5,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("C"), a.value(0).toString(), db::ParamType::String);
            p.set(QStringLiteral("E"), a.value(1).toDouble(), db::ParamType::Float);
            p.set(QStringLiteral("M"), a.value(2).toString(), db::ParamType::String);
            p.set(QStringLiteral("V"), a.value(3).toDouble(), db::ParamType::Float);
            p.set(QStringLiteral("A"), a.value(4).toString().trimmed().toUpper(), db::ParamType::String);
            return c.scalar(QStringLiteral("SELECT MIN(DATA_VIGENCIA) FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO = :C "
                                           "AND CODIGO_EMPRESA = :E AND MODELO_DOCUMENTO = :M AND VERSAO = :V AND AMBIENTE = :A"),
                            p);
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_pdv.datavigencianotatecnica(p_cod TEXT, p_empresa NUMERIC, p_modelo TEXT, "
                       "p_versao NUMERIC, p_ambiente TEXT) RETURNS TIMESTAMP(0) LANGUAGE plpgsql STABLE AS $$ BEGIN "
                       "RETURN (SELECT MIN(v.data_vigencia) FROM korva_pdv.nota_tecnica_vigencia v WHERE v.codigo_tecnico = p_cod "
                       "AND v.codigo_empresa = p_empresa AND v.modelo_documento = p_modelo AND v.versao = p_versao "
                       "AND v.ambiente = UPPER(TRIM(p_ambiente))); END $$"),
        false});
    // KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(id, form, justification): the emission form an NF-e is sent
    // in and, in contingency, its reason and the moment it entered it (kept while the form stays the same); the
    // normal form has neither.
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO"),
                         {QStringLiteral("P_ID_NOTA"), QStringLiteral("P_FORMA_EMISSAO"), QStringLiteral("P_JUSTIFICATIVA")},
                         [](Connection &c, Params &p) {
                             Params k;
                             k.set(QStringLiteral("I"), p.value(QStringLiteral("P_ID_NOTA")).toDouble(), db::ParamType::Float);
                             k.set(QStringLiteral("F"), p.value(QStringLiteral("P_FORMA_EMISSAO")).toInt(), db::ParamType::Integer);
                             k.set(QStringLiteral("J"), p.value(QStringLiteral("P_JUSTIFICATIVA")).toString(), db::ParamType::String);
                             c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET "
                                                      "JUSTIFICATIVA_CONTINGENCIA = CASE WHEN :F = 1 THEN NULL ELSE :J END, "
                                                      "DATA_CONTINGENCIA = CASE WHEN :F = 1 THEN NULL WHEN FORMA_EMISSAO = :F AND "
                                                      "DATA_CONTINGENCIA IS NOT NULL THEN DATA_CONTINGENCIA ELSE SYSDATE END, "
                                                      "FORMA_EMISSAO = :F WHERE ID_NOTA_FISCAL = :I"),
                                       k);
                         },
                         {}});
    // KORVA.PKG_KORVA.SET_USUARIO(user): the user the ERP's packages record as the author; the session's own here.
    if (!r.routine(QStringLiteral("KORVA.PKG_KORVA.SET_USUARIO")))
        r.addRoutine(Routine{QStringLiteral("KORVA.PKG_KORVA.SET_USUARIO"), {QStringLiteral("P_USUARIO")}, [](Connection &, Params &) {}, {}});
    // KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE is the server console's (EdocServidorRoutines.cpp): both consoles call it.
    // KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(id, reprint, justification, date, reason, reception, destination order):
    // the ERP reverses the invoice's stock and titles; the stand-in records each run (a second run would reverse
    // them twice) and refuses an NF-e it does not know or one already cancelled.
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE"),
                         {QStringLiteral("P_ID_NOTA_FISCAL"), QStringLiteral("P_REIMPRIME_NOTA"), QStringLiteral("P_JUSTIFICATIVA"),
                          QStringLiteral("P_DATA_CANCELAMENTO"), QStringLiteral("P_MOTIVO_CANCELAMENTO"), QStringLiteral("P_ID_RECEPCAO_FISICA"),
                          QStringLiteral("P_SEQUENCIA_PEDIDO_DESTINO")},
                         [](Connection &c, Params &p) {
                             const double id = p.value(QStringLiteral("P_ID_NOTA_FISCAL")).toDouble();
                             const Params k = Params{}.set(QStringLiteral("I"), id, db::ParamType::Float);
                             const QVariant situacao = c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), k);
                             if (!situacao.isValid() || situacao.isNull())
                                 throw db::DatabaseError(QStringLiteral("ORA-20001: Nota fiscal %1 não encontrada.").arg(id));
                             if (situacao.toString() == QLatin1String("C"))
                                 throw db::DatabaseError(QStringLiteral("ORA-20002: A nota fiscal %1 já está cancelada.").arg(id));
                             Params linha = k;
                             linha.set(QStringLiteral("R"), p.value(QStringLiteral("P_REIMPRIME_NOTA")), db::ParamType::Integer)
                                 .set(QStringLiteral("J"), p.value(QStringLiteral("P_JUSTIFICATIVA")), db::ParamType::String)
                                 .set(QStringLiteral("D"), p.value(QStringLiteral("P_DATA_CANCELAMENTO")), db::ParamType::DateTime)
                                 .set(QStringLiteral("M"), p.value(QStringLiteral("P_MOTIVO_CANCELAMENTO")), db::ParamType::String)
                                 .set(QStringLiteral("F"), p.value(QStringLiteral("P_ID_RECEPCAO_FISICA")), db::ParamType::Integer)
                                 .set(QStringLiteral("P"), p.value(QStringLiteral("P_SEQUENCIA_PEDIDO_DESTINO")), db::ParamType::Integer);
                             c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP (ID_NOTA_FISCAL, REIMPRIME_NOTA, JUSTIFICATIVA, "
                                                      "DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO, ID_RECEPCAO_FISICA, SEQUENCIA_PEDIDO_DESTINO) "
                                                      "VALUES (:I, :R, :J, :D, :M, :F, :P)"),
                                       linha);
                             // A whole cancellation cancels the sale's outgoing notes too (a form-only one reprints them).
                             if (p.value(QStringLiteral("P_REIMPRIME_NOTA")).toInt() != 1)
                                 c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = :I"), k);
                         },
                         {}});
}

} // namespace korva::standins
