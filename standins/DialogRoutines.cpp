// Stand-ins of the database routines behind the module's error window: the message package and the
// accounting inconsistencies of the online accounting.
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace korva::standins {

namespace {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;

// Ends in the dot, so the routine names below are appended to it directly.
const QString kPkg = QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.");

// The message for the user of a raw database message: the text of an application error
// "ORA-20nnn: text" up to the end of its line, else the raw message as it came.
void registerMensagemErro(RoutineRegistry &r)
{
    // The lambda and the SQL body carry the same rule, so a change to the pattern, the trimming or
    // the fallback belongs in both.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PKG_ERRO.MENSAGEM_ERRO"), 1,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            const QString raw = a.value(0).toString();
            static const QRegularExpression re(QStringLiteral("ORA-20[0-9]{3}: *([^\\r\\n]*)"));
            const auto m = re.match(raw);
            QString text = m.hasMatch() ? m.captured(1) : QString();
            // Strips spaces only, as the SQL's RTRIM with ' ' does; a trailing tab stays in both.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            // A code with no text after it also falls back to the raw message. Returning the
            // argument itself, not the string made from it, keeps a null null.
            return text.isEmpty() ? a.value(0) : QVariant(text);
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_mensagem TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$\n"
                       "SELECT COALESCE(NULLIF(RTRIM((regexp_match(p_mensagem, 'ORA-20[0-9]{3}: *([^\\r\\n]*)'))[1], ' '), ''), p_mensagem) $$"),
        true});
}

// The inconsistencies the failed accounting found, kept per session outside any transaction (the
// accounting's own work is rolled back) until grava_inconsistencia writes them.
struct Pendente
{
    // The values stay as the caller passed them and get their parameter types only at the insert.
    // The order matters, because REGISTRA_INCONSISTENCIA fills the struct by position.
    QVariant empresa, data, chave, especie, documento, descricao;
};
// One map for the whole process, created at first use and keyed by the Qt connection name, so each
// connection sees only its own list.
std::map<QString, std::vector<Pendente>> &pendentes()
{
    static std::map<QString, std::vector<Pendente>> map;
    return map;
}

// GRAVA and ZERA both take the id from here, so the rows a session deletes are the ones it wrote.
QString sessao(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.SESSAO FROM DUAL")).toString();
}

// REGISTRA fills the list in memory, GRAVA moves it to the table under the session's id, and ZERA
// empties both. GRAVA has to run after the rollback of the accounting, or its rows could be undone
// with it.
void registerInconsistencia(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        kPkg + QStringLiteral("SESSAO"), 0,
        [](Connection &c, const QVector<QVariant> &) -> QVariant {
            // Process id and connection name, such as "4120:main". The SQL body uses the server
            // process's id with the server's start time, since a process id alone can come back
            // after a restart.
            return QVariant(QString(QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') + c.qtConnectionName()));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__sessao() RETURNS VARCHAR LANGUAGE sql STABLE AS $$\n"
                       "SELECT CAST(pg_backend_pid() AS VARCHAR) || ':' || CAST(pg_postmaster_start_time() AS VARCHAR) $$"),
        false});

    r.addRoutine(Routine{kPkg + QStringLiteral("REGISTRA_INCONSISTENCIA"),
                         {QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_DATA"), QStringLiteral("P_CHAVE"),
                          QStringLiteral("P_ESPECIE"), QStringLiteral("P_DOCUMENTO"), QStringLiteral("P_DESCRICAO_ERRO")},
                         [](Connection &c, Params &p) {
                             // Touches no table, which is why a rollback leaves the entry in
                             // place. The first entry of a connection creates its list, and
                             // repeated entries are all kept.
                             pendentes()[c.qtConnectionName()].push_back(
                                 Pendente{p.value(QStringLiteral("P_CODIGO_EMPRESA")), p.value(QStringLiteral("P_DATA")),
                                          p.value(QStringLiteral("P_CHAVE")), p.value(QStringLiteral("P_ESPECIE")),
                                          p.value(QStringLiteral("P_DOCUMENTO")), p.value(QStringLiteral("P_DESCRICAO_ERRO"))});
                         },
                         {}});

    r.addRoutine(Routine{kPkg + QStringLiteral("GRAVA_INCONSISTENCIA"), {},
                         [](Connection &c, Params &) {
                             auto it = pendentes().find(c.qtConnectionName());
                             // Nothing was registered on this connection since the last write or
                             // reset, so there is nothing to insert.
                             if (it == pendentes().end())
                                 return;
                             // The list is taken out of the map before the first insert, so a
                             // second call cannot write the same rows again; an insert that throws
                             // does not put them back.
                             const std::vector<Pendente> rows = std::move(it->second);
                             pendentes().erase(it);
                             // Read once, so all rows of the batch share one id.
                             const QString s = sessao(c);
                             for (const Pendente &row : rows) {
                                 Params q;
                                 q.set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_INCONSISTENCIA_CONTABIL")),
                                       ParamType::Integer);
                                 q.set(QStringLiteral("S"), s, ParamType::String);
                                 q.set(QStringLiteral("E"), row.empresa, ParamType::Float);
                                 q.set(QStringLiteral("D"), row.data, ParamType::DateTime);
                                 q.set(QStringLiteral("C"), row.chave, ParamType::String);
                                 q.set(QStringLiteral("ES"), row.especie, ParamType::String);
                                 q.set(QStringLiteral("DO"), row.documento, ParamType::String);
                                 q.set(QStringLiteral("DE"), row.descricao, ParamType::String);
                                 c.execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA, SESSAO, "
                                                          "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                                          "VALUES (:ID, :S, :E, :D, :C, :ES, :DO, :DE)"),
                                           q);
                             }
                         },
                         {}});

    r.addRoutine(Routine{kPkg + QStringLiteral("ZERA_INCONSISTENCIA"), {},
                         [](Connection &c, Params &) {
                             // Both places are cleared: entries left in memory would be written by
                             // the next GRAVA_INCONSISTENCIA even though the table had been
                             // emptied. Rows of other sessions stay.
                             pendentes().erase(c.qtConnectionName());
                             c.execute(QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE SESSAO = :S"),
                                       Params{}.set(QStringLiteral("S"), sessao(c), ParamType::String));
                         },
                         {}});
}

} // namespace

void registerDialogRoutines(RoutineRegistry &r)
{
    registerMensagemErro(r);
    registerInconsistencia(r);
}

} // namespace korva::standins
