#include "standins/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Routines.h"

#include <QDateTime>
#include <QHash>

#include <map>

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
void registerNotaEntradaRoutines(RoutineRegistry &r); // below
void registerNotaEntradaListaRoutines(RoutineRegistry &r); // below
void registerPayableRoutines(RoutineRegistry &r); // GlobalRoutines.cpp
void registerItemEntradaRoutines(RoutineRegistry &r); // GlobalRoutines.cpp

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
    registerNotaEntradaRoutines(r);
    registerNotaEntradaListaRoutines(r);
    registerPayableRoutines(r);
    registerItemEntradaRoutines(r);
}

// --- Entry invoices ---------------------------------------------------------------------------------------

namespace {

// The texts of a situation letter: kind "NE" for an entry invoice, "NF" for an electronic document.
QString descricaoSituacao(const QString &situacao, const QString &tipo)
{
    static const QHash<QString, const char *> ne = {
        {QStringLiteral("A"), "ABERTA"},    {QStringLiteral("D"), "DIVERGÊNCIAS"}, {QStringLiteral("V"), "ADVERTÊNCIAS"},
        {QStringLiteral("F"), "FECHADA"},   {QStringLiteral("O"), "AG. ANÁLISE"},  {QStringLiteral("L"), "ANALISADO"},
        {QStringLiteral("C"), "CANCELADA"}, {QStringLiteral("R"), "DENEGADA"}};
    static const QHash<QString, const char *> nf = {
        {QStringLiteral("D"), "DIGITADA"},   {QStringLiteral("P"), "PROCESSANDO"}, {QStringLiteral("A"), "AUTORIZADA"},
        {QStringLiteral("C"), "CANCELADA"},  {QStringLiteral("G"), "DENEGADA"},    {QStringLiteral("E"), "REJEITADA"},
        {QStringLiteral("B"), "INUTILIZADA"}};
    const auto &table = tipo.toUpper() == QLatin1String("NF") ? nf : ne;
    const auto it = table.constFind(situacao.toUpper());
    return it == table.constEnd() ? QString() : QString::fromUtf8(*it);
}

QString descricaoFormaEmissao(int forma)
{
    switch (forma) {
    case 1: return QStringLiteral("NORMAL");
    case 2: return QStringLiteral("CONTINGÊNCIA FS");
    case 3: return QStringLiteral("CONTINGÊNCIA SCAN");
    case 4: return QStringLiteral("CONTINGÊNCIA DPEC");
    case 5: return QStringLiteral("CONTINGÊNCIA FS-DA");
    case 6: return QStringLiteral("CONTINGÊNCIA SVC-AN");
    case 7: return QStringLiteral("CONTINGÊNCIA SVC-RS");
    case 9: return QStringLiteral("CONTINGÊNCIA OFF-LINE");
    default: return QString();
    }
}

QString pgCase(const char *function, const char *args, const char *subject, const QStringList &whens)
{
    QString s = QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ SELECT CASE %3")
                    .arg(QLatin1String(function), QLatin1String(args), QLatin1String(subject));
    for (const QString &w : whens)
        s += QLatin1Char(' ') + w;
    return s + QStringLiteral(" END $$");
}

} // namespace

void registerNotaEntradaRoutines(RoutineRegistry &r)
{
    QStringList ne, nf;
    for (const char *l : {"A", "D", "V", "F", "O", "L", "C", "R"})
        ne << QStringLiteral("WHEN UPPER(p_sit) = '%1' THEN '%2'").arg(QLatin1String(l), descricaoSituacao(QLatin1String(l), QStringLiteral("NE")));
    for (const char *l : {"D", "P", "A", "C", "G", "E", "B"})
        nf << QStringLiteral("WHEN UPPER(p_sit) = '%1' THEN '%2'").arg(QLatin1String(l), descricaoSituacao(QLatin1String(l), QStringLiteral("NF")));
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_NFE.DESCRICAO_SITUACAO"), 2,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            const QString text = descricaoSituacao(a.value(0).toString(), a.value(1).toString());
            return text.isEmpty() ? QVariant() : QVariant(text);
        },
        pgCase("korva_nfe.descricao_situacao", "p_sit TEXT, p_tipo TEXT", "",
               {QStringLiteral("WHEN UPPER(p_tipo) = 'NF' THEN CASE") + QLatin1Char(' ') + nf.join(QLatin1Char(' ')) + QStringLiteral(" END"),
                QStringLiteral("ELSE CASE ") + ne.join(QLatin1Char(' ')) + QStringLiteral(" END")}),
        true});
    QStringList formas;
    for (int f : {1, 2, 3, 4, 5, 6, 7, 9})
        formas << QStringLiteral("WHEN %1 THEN '%2'").arg(f).arg(descricaoFormaEmissao(f));
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_NFE.DESCRICAO_FORMA_EMISSAO"), 1,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            const QString text = a.value(0).isNull() ? QString() : descricaoFormaEmissao(a.value(0).toInt());
            return text.isEmpty() ? QVariant() : QVariant(text);
        },
        pgCase("korva_nfe.descricao_forma_emissao", "p_forma NUMERIC", "CAST(p_forma AS INTEGER)", formas), true});
    // A date and time as "dd/mm/yyyy hh:mm".
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.FORMATA_DATA_HORA"), 1,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            const QVariant &v = a.value(0);
            QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                               : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            return dt.isValid() ? QVariant(dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))) : QVariant();
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva.formata_data_hora(p_data TIMESTAMP) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
                       "SELECT to_char(p_data, 'DD/MM/YYYY HH24:MI') $$"),
        true});
    // The next own number of the company and kind ("NE", "NEP", "DS"). The kind's row is locked until
    // the caller's transaction ends, so that two sessions never take the same number and a session
    // waits only for another one numbering the same company and kind.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_MAT.GERAR_NUMERO_NFE"), {QStringLiteral("P_EMPRESA"), QStringLiteral("P_TIPO")},
        [](Connection &c, Params &p) {
            Params k;
            k.set(QStringLiteral("E"), p.value(QStringLiteral("P_EMPRESA")).toDouble(), db::ParamType::Float);
            k.set(QStringLiteral("T"), p.value(QStringLiteral("P_TIPO")).toString().trimmed().toUpper(), db::ParamType::String);
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, TIPO, ULTIMO_NUMERO) VALUES (:E, :T, 0) "
                                     "ON CONFLICT (CODIGO_EMPRESA, TIPO) DO NOTHING"),
                      k);
            c.execute(QStringLiteral("UPDATE KORVA_MAT.NUMERACAO_NFE SET ULTIMO_NUMERO = ULTIMO_NUMERO + 1 WHERE CODIGO_EMPRESA = :E AND TIPO = :T"), k);
            p.set(QStringLiteral("RESULT"),
                  c.scalar(QStringLiteral("SELECT ULTIMO_NUMERO FROM KORVA_MAT.NUMERACAO_NFE WHERE CODIGO_EMPRESA = :E AND TIPO = :T"), k));
        },
        QStringLiteral("RESULT")});
    // The console occurrences of an invoice are kept outside the stand-in: unlinking them succeeds.
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA"), {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
                         [](Connection &, Params &) {}, {}});
    // 1 when the account has child accounts, else 0. The account comes as its code (the entry invoice's
    // commitment, CODIGO_CONTA_PAI) or as its classification text (the payables' ledger account, CONTA_PAI).
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const QVariant &conta = a.value(0);
            if (conta.isNull())
                return 0;
            bool numero = false;
            const double codigo = conta.toString().trimmed().toDouble(&numero);
            Params p;
            p.set(QStringLiteral("T"), conta.toString().trimmed(), db::ParamType::String);
            p.set(QStringLiteral("C"), numero ? QVariant(codigo) : QVariant(), db::ParamType::Float);
            return c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_PAI = :C OR CONTA_PAI = :T"), p).isEmpty() ? 0 : 1;
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos(p_conta NUMERIC) RETURNS INTEGER LANGUAGE sql STABLE AS $$ "
                       "SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil c WHERE c.codigo_conta_pai = p_conta "
                       "OR c.conta_pai = CAST(p_conta AS TEXT)) THEN 1 ELSE 0 END $$; "
                       "CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos(p_conta TEXT) RETURNS INTEGER LANGUAGE sql STABLE AS $$ "
                       "SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil c WHERE c.conta_pai = p_conta "
                       "OR CAST(c.codigo_conta_pai AS TEXT) = p_conta) THEN 1 ELSE 0 END $$"),
        false});
}

// --- The entry-invoice list window ---------------------------------------------------------------------

namespace {

// SET_NOTA_SUPRIMENTO of each SQLite connection (PostgreSQL keeps it in the session's settings).
std::map<QString, int> &notaSuprimento()
{
    static std::map<QString, int> m;
    return m;
}

// The captions and colour names of the situation filters, by the procedure's own letters.
struct LegendaTela
{
    const char *letra;
    const char *texto;
    const char *cor;
};
constexpr LegendaTela kLegendasTelas[] = {
    {"D", "Abertas", "clBlue"},         {"V", "Advertências", "clOlive"}, {"I", "Divergentes", "clRed"},
    {"C", "Canceladas", "clGray"},      {"R", "Denegadas", "clMaroon"},   {"F", "Fechadas", "clGreen"},
    {"O", "Ag. Análise", "clPurple"},   {"L", "Analisado", "clTeal"},
};

} // namespace

void registerNotaEntradaListaRoutines(RoutineRegistry &r)
{
    const QString pkg = QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.");
    // Marks the session as working with supply invoices (1) or not (0).
    r.addRoutine(Routine{pkg + QStringLiteral("SET_NOTA_SUPRIMENTO"), {QStringLiteral("P_NOTA_SUPRIMENTO")},
                         [](Connection &c, Params &p) {
                             const int valor = p.value(QStringLiteral("P_NOTA_SUPRIMENTO")).toInt();
                             if (c.backend() == db::Backend::PostgreSQL)
                                 c.query(QStringLiteral("SELECT set_config('korva.nota_suprimento', :V, false) FROM DUAL"),
                                         Params{}.set(QStringLiteral("V"), QString::number(valor), db::ParamType::String));
                             else
                                 notaSuprimento()[c.qtConnectionName()] = valor;
                         },
                         {}});
    r.addFunction(ScalarFunction{pkg + QStringLiteral("GET_NOTA_SUPRIMENTO"), 0,
                                 [](Connection &c, const QVector<QVariant> &) {
                                     const auto it = notaSuprimento().find(c.qtConnectionName());
                                     return QVariant(it == notaSuprimento().end() ? 0 : it->second);
                                 },
                                 pgSetting("korva_mat.pkg_nota_entrada__get_nota_suprimento", "korva.nota_suprimento", "INTEGER"), false});
    // Cancels the invoice: its situation becomes C and the one it had is kept. An unknown key is refused.
    r.addRoutine(Routine{pkg + QStringLiteral("CANCELA_NOTA_SUPRIMENTOS"), {QStringLiteral("P_SEQUENCIAL_NOTA")},
                         [](Connection &c, Params &p) {
                             const int n = c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO_ANTERIOR = SITUACAO, "
                                                                    "SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                                     Params{{QStringLiteral("S"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA"))}});
                             if (n == 0)
                                 throw db::DatabaseError(QStringLiteral("ORA-20001: Nota de entrada %1 não encontrada.")
                                                             .arg(p.value(QStringLiteral("P_SEQUENCIAL_NOTA")).toString()));
                         },
                         {}});
    // The caption (SITUACAO in, out) and the colour name (COR_LABEL out) of a situation filter; an unknown
    // letter gives no caption and black.
    r.addRoutine(Routine{QStringLiteral("KORVA_NFE.DESCRICAO_SITUACAO_TELAS"), {QStringLiteral("SITUACAO"), QStringLiteral("COR_LABEL")},
                         [](Connection &, Params &p) {
                             const QString letra = p.value(QStringLiteral("SITUACAO")).toString().trimmed().toUpper();
                             QVariant texto;
                             QString cor = QStringLiteral("clBlack");
                             for (const LegendaTela &l : kLegendasTelas)
                                 if (letra == QLatin1String(l.letra)) {
                                     texto = QString::fromUtf8(l.texto);
                                     cor = QString::fromLatin1(l.cor);
                                 }
                             p.set(QStringLiteral("SITUACAO"), texto);
                             p.set(QStringLiteral("COR_LABEL"), cor);
                         },
                         {}});
}

} // namespace korva::standins
