#include "standins/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Routines.h"

namespace korva::standins {

namespace {

using db::Connection;
using db::Params;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;

QString pgSetting(const char *function, const char *setting, const char *type)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS %3 LANGUAGE sql STABLE AS $$ "
                          "SELECT CAST(COALESCE(NULLIF(current_setting('%2', true), ''), '0') AS %3) $$")
        .arg(QLatin1String(function), QLatin1String(setting), QLatin1String(type));
}

void registerPkgKorva(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), {QStringLiteral("P_EMPRESA")},
                         [](Connection &c, Params &p) { c.session().setEmpresa(p.value(QStringLiteral("P_EMPRESA")).toDouble()); },
                         {}});
    // The host's rights flags for the session (1 = forbidden).
    r.addRoutine(Routine{QStringLiteral("KORVA.PKG_KORVA.SET_PERMISSOES"),
                         {QStringLiteral("P_NO_INSERT"), QStringLiteral("P_NO_UPDATE"), QStringLiteral("P_NO_DELETE")},
                         [](Connection &c, Params &p) {
                             c.session().setRights(p.value(QStringLiteral("P_NO_INSERT")).toInt() == 1,
                                                   p.value(QStringLiteral("P_NO_UPDATE")).toInt() == 1,
                                                   p.value(QStringLiteral("P_NO_DELETE")).toInt() == 1);
                         },
                         {}});
    r.addFunction(ScalarFunction{QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"), 0,
                                 [](Connection &c, const QVector<QVariant> &) { return QVariant(c.session().empresa()); },
                                 pgSetting("korva.pkg_korva__get_empresa", "korva.empresa", "NUMERIC"), false});
    struct Flag
    {
        const char *name;
        const char *pgName;
        const char *setting;
        bool (db::Session::*get)() const;
    };
    const Flag flags[] = {
        {"KORVA.PKG_KORVA.GET_NO_INSERT", "korva.pkg_korva__get_no_insert", "korva.no_insert", &db::Session::noInsert},
        {"KORVA.PKG_KORVA.GET_NO_UPDATE", "korva.pkg_korva__get_no_update", "korva.no_update", &db::Session::noUpdate},
        {"KORVA.PKG_KORVA.GET_NO_DELETE", "korva.pkg_korva__get_no_delete", "korva.no_delete", &db::Session::noDelete},
    };
    for (const Flag &f : flags) {
        const auto get = f.get;
        r.addFunction(ScalarFunction{QString::fromLatin1(f.name), 0,
                                     [get](Connection &c, const QVector<QVariant> &) { return QVariant((c.session().*get)() ? 1 : 0); },
                                     pgSetting(f.pgName, f.setting, "INTEGER"), false});
    }
}

void registerNoOps(RoutineRegistry &r)
{
    // Session language and number settings, and the replication switch: nothing to do in the stand-in.
    for (const char *name : {"KORVA.SET_NLS_PARAMETERS", "KORVA.PKG_RPL.ENABLE_REPLICATION_MODE",
                             "KORVA.PKG_RPL.DISABLE_REPLICATION_MODE"})
        r.addRoutine(Routine{QString::fromLatin1(name), {}, [](Connection &, Params &) {}, {}});
}

} // namespace

void registerGlobalRoutines(RoutineRegistry &r); // GlobalRoutines.cpp
void registerDialogRoutines(RoutineRegistry &r); // DialogRoutines.cpp

void registerRoutines()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RoutineRegistry &r = RoutineRegistry::instance();
    registerPkgKorva(r);
    registerNoOps(r);
    registerGlobalRoutines(r);
    registerDialogRoutines(r);
}

} // namespace korva::standins
