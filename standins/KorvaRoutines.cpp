#include "standins/Schema.h"

#include "standins/RotinasInternas.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Lote.h"
#include "platform/db/Routines.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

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
void registerOrdemCompraRoutines(RoutineRegistry &r); // below
void registerTitulosNotaRoutines(RoutineRegistry &r); // below
void registerItemPatrimonioRoutines(RoutineRegistry &r); // ItemPatrimonioRoutines.cpp
void registerImportacaoXmlRoutines(RoutineRegistry &r); // below
void registerDistribuicaoItemRoutines(RoutineRegistry &r); // below
void registerValidacaoNotaRoutines(RoutineRegistry &r); // below
void registerDialogosDetalheRoutines(RoutineRegistry &r); // below
void registerFechamentoNotaRoutines(RoutineRegistry &r); // FechamentoNotaRoutines.cpp
// The lines of an allocation table, each its percentage of a total in cents; 100 % gives the last the rest.
void rateiaTabela(Connection &c, const QVariant &idTabela, qint64 totalCentavos,
                  const std::function<void(const QVariant &empenho, const QVariant &objeto, double valor)> &grava); // below
void registerDicionarioRoutines(RoutineRegistry &r); // GlobalRoutines.cpp
namespace {
void registerItensNotaRoutines(RoutineRegistry &r); // below
}
void registerItemImpostosRoutines(RoutineRegistry &r); // GlobalRoutines.cpp
void registerVinculoAdiantamentoRoutines(RoutineRegistry &r); // FechamentoNotaRoutines.cpp
void registerPesquisaOrdemRoutines(RoutineRegistry &r); // FechamentoNotaRoutines.cpp
void registerImpressaoNotaRoutines(RoutineRegistry &r); // below
void registerCustoNotaFreteRoutines(RoutineRegistry &r); // CustoNotaFreteRoutine.cpp
void registerCancelamentoCteRoutines(RoutineRegistry &r); // CancelamentoCteRoutine.cpp
void registerRegeracaoNFeRoutines(RoutineRegistry &r);   // RegeracaoNFeRoutines.cpp
void registerEdocNativoRoutines(RoutineRegistry &r);    // EdocNativoRoutines.cpp
void registerEdocServidorRoutines(RoutineRegistry &r);  // EdocServidorRoutines.cpp
void registerBoletoRoutines(RoutineRegistry &r);         // BoletoRoutines.cpp
void registerExpedicaoRoutines(RoutineRegistry &r); // ExpedicaoRoutines.cpp
void registerCheckoutRoutines(RoutineRegistry &r);  // CheckoutRoutines.cpp
void registerDesfazerFaturamentoRoutines(RoutineRegistry &r); // DesfazerFaturamentoRoutines.cpp
void registerDesfazerFaturamentoCteRoutines(RoutineRegistry &r); // DesfazerFaturamentoCteRoutines.cpp
void registerCartaFreteRoutines(RoutineRegistry &r);            // CartaFreteRoutines.cpp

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
    registerItensNotaRoutines(r);
    registerDicionarioRoutines(r);
    registerItemImpostosRoutines(r);
    registerOrdemCompraRoutines(r);
    registerTitulosNotaRoutines(r);
    registerItemPatrimonioRoutines(r);
    registerImportacaoXmlRoutines(r);
    registerDistribuicaoItemRoutines(r);
    registerValidacaoNotaRoutines(r);
    registerDialogosDetalheRoutines(r);
    registerFechamentoNotaRoutines(r);
    registerVinculoAdiantamentoRoutines(r);
    registerPesquisaOrdemRoutines(r);
    registerImpressaoNotaRoutines(r);
    registerCustoNotaFreteRoutines(r);
    registerCancelamentoCteRoutines(r);
    registerRegeracaoNFeRoutines(r);
    registerEdocNativoRoutines(r);
    registerEdocServidorRoutines(r);
    registerBoletoRoutines(r);
    registerExpedicaoRoutines(r);
    registerCheckoutRoutines(r);
    registerDesfazerFaturamentoRoutines(r);
    registerDesfazerFaturamentoCteRoutines(r);
    registerCartaFreteRoutines(r);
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
                                                                    "SITUACAO = 'C', VERSAO_REGISTRO = COALESCE(VERSAO_REGISTRO, 0) + 1 WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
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

// --- Entry-invoice items: tax lines, cost distribution, stock quantities -----------------------------------

#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace korva::standins {

namespace {

using internal::valorItem;

// Cents, a tie going to the even neighbour.
double centavos(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

// KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM: (re)creates the invoice's generated lines
// (ORIGEM "A") from its items. Each item gives an ICMS line by the taxation kind of its ICMS CST (3 when
// the CST is not registered), an ICMS ST line (treatment 5) when it has an ST value, and IPI, PIS and
// COFINS lines by the kind of their CSTs when it has them, and an ISS line when it has an ISS base; each
// with the item's stored base, rate and value. Lines of the same kind, treatment, nature and rate are
// summed (to the cent); a line whose base and value are both 0 is not written. The lines added by hand
// and the other taxes are left alone.
void geraTributacaoItem(Connection &c, Params &p)
{
    const double nota = valorItem(p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")));
    Params k;
    k.set(QStringLiteral("N"), nota, db::ParamType::Float);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ORIGEM = 'A'"), k);
    // The items' taxes summed in the database in two steps: the invoice's items read once and summed by
    // what tells their lines apart (the CSTs, the nature and the six rates), each kind's base and value
    // summed only over the items that have that kind (ST with a value, ISS with a base); then each of these
    // few groups taken once for each of the six kinds of line (K), kept where it has that kind, with that
    // kind's columns, its treatment from its CST, and summed by kind, treatment, nature and rate. The kinds
    // are constants, not rows of DUAL: a table the planner has no statistics of would be taken for a large one.
    const auto porTipo = [](const char *const (&colunas)[6]) -> QString {
        QString s = QStringLiteral("CASE K.K");
        for (int k = 0; k < 6; ++k)
            s += QStringLiteral(" WHEN %1 THEN %2").arg(k + 1).arg(QLatin1String(colunas[k]));
        return s + QStringLiteral(" END");
    };
    const QString grupos = QStringLiteral(
        "SELECT I.CODIGO_SITUACAO_TRIBUTARIA CI, I.SITUACAO_TRIBUTARIA_IPI CP, I.SITUACAO_TRIBUTARIA_PIS CS, I.SITUACAO_TRIBUTARIA_COFINS CC, "
        "COALESCE(I.CODIGO_NATUREZA_OPERACAO, '') C, COALESCE(I.ICMS, 0) A1, COALESCE(I.ALIQUOTA_ICMS_ST, 0) A2, COALESCE(I.IPI, 0) A3, "
        "COALESCE(I.ALIQUOTA_PIS, 0) A4, COALESCE(I.ALIQUOTA_COFINS, 0) A5, COALESCE(I.ALIQUOTA_ISS, 0) A6, "
        "SUM(COALESCE(I.BASE_CALCULO_ICMS, 0)) B1, SUM(COALESCE(I.VALOR_ICMS_NFE, 0)) V1, MAX(COALESCE(I.REDUCAO_ICMS, 0)) RB1, "
        "SUM(CASE WHEN I.VALOR_ICMS_ST > 0 THEN COALESCE(I.BASE_CALCULO_ICMS_ST, 0) ELSE 0 END) B2, "
        "SUM(CASE WHEN I.VALOR_ICMS_ST > 0 THEN I.VALOR_ICMS_ST ELSE 0 END) V2, COUNT(CASE WHEN I.VALOR_ICMS_ST > 0 THEN 1 END) N2, "
        "SUM(COALESCE(I.BASE_CALCULO_IPI, 0)) B3, SUM(COALESCE(I.VALOR_IPI_NFE, 0)) V3, "
        "SUM(COALESCE(I.BASE_CALCULO_PIS, 0)) B4, SUM(COALESCE(I.VALOR_PIS_NFE, 0)) V4, "
        "SUM(COALESCE(I.BASE_CALCULO_COFINS, 0)) B5, SUM(COALESCE(I.VALOR_COFINS_NFE, 0)) V5, "
        "SUM(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN I.BASE_CALCULO_ISS ELSE 0 END) B6, "
        "SUM(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN COALESCE(I.VALOR_ISS, 0) ELSE 0 END) V6, COUNT(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN 1 END) N6 "
        "FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :N "
        "GROUP BY I.CODIGO_SITUACAO_TRIBUTARIA, I.SITUACAO_TRIBUTARIA_IPI, I.SITUACAO_TRIBUTARIA_PIS, I.SITUACAO_TRIBUTARIA_COFINS, "
        "COALESCE(I.CODIGO_NATUREZA_OPERACAO, ''), COALESCE(I.ICMS, 0), COALESCE(I.ALIQUOTA_ICMS_ST, 0), COALESCE(I.IPI, 0), "
        "COALESCE(I.ALIQUOTA_PIS, 0), COALESCE(I.ALIQUOTA_COFINS, 0), COALESCE(I.ALIQUOTA_ISS, 0)");
    const char *const tipo[6] = {"1", "1", "2", "3", "4", "11"};
    const char *const tratamento[6] = {"COALESCE(SI.CODIGO_TIPO_TRIBUTACAO, 3)", "5", "COALESCE(SP.CODIGO_TIPO_TRIBUTACAO, 3)",
                                       "COALESCE(SPIS.CODIGO_TIPO_TRIBUTACAO, 3)", "COALESCE(SCOF.CODIGO_TIPO_TRIBUTACAO, 3)", "1"};
    const char *const aliquota[6] = {"G.A1", "G.A2", "G.A3", "G.A4", "G.A5", "G.A6"};
    const char *const base[6] = {"G.B1", "G.B2", "G.B3", "G.B4", "G.B5", "G.B6"};
    const char *const valor[6] = {"G.V1", "G.V2", "G.V3", "G.V4", "G.V5", "G.V6"};
    const char *const reducao[6] = {"G.RB1", "0", "0", "0", "0", "0"};
    const QString linhasGrupos =
        QStringLiteral("SELECT %1 T, %2 R, G.C C, %3 A, %4 B, %5 V, %6 RB FROM (%7) G "
                       "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SI ON SI.CODIGO_SITUACAO_TRIBUTARIA = G.CI "
                       "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SP ON SP.CODIGO_SITUACAO_IPI = G.CP "
                       "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPIS ON SPIS.CODIGO_SITUACAO_PIS_COFINS = G.CS "
                       "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SCOF ON SCOF.CODIGO_SITUACAO_PIS_COFINS = G.CC "
                       "CROSS JOIN (SELECT 1 K UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6) K "
                       "WHERE K.K = 1 OR (K.K = 2 AND G.N2 > 0) OR (K.K = 3 AND TRIM(G.CP) <> '') OR (K.K = 4 AND TRIM(G.CS) <> '') "
                       "OR (K.K = 5 AND TRIM(G.CC) <> '') OR (K.K = 6 AND G.N6 > 0)")
            .arg(porTipo(tipo), porTipo(tratamento), porTipo(aliquota), porTipo(base), porTipo(valor), porTipo(reducao), grupos);
    const db::ResultSet somas = c.query(QStringLiteral("SELECT T, R, C, A, SUM(B), SUM(V), MAX(RB) FROM (") + linhasGrupos + QStringLiteral(") X GROUP BY T, R, C, A"), k);
    struct Soma
    {
        double base = 0, valor = 0, reducao = 0;
    };
    // kind, treatment, nature, rate: the lines in this order
    std::map<std::tuple<int, int, QString, double>, Soma> linhas;
    for (int i = 0; i < somas.rowCount(); ++i) {
        Soma &s = linhas[{int(valorItem(somas.value(i, 0))), int(valorItem(somas.value(i, 1))), somas.value(i, 2).toString(), valorItem(somas.value(i, 3))}];
        s.base += valorItem(somas.value(i, 4));
        s.valor += valorItem(somas.value(i, 5));
        s.reducao = std::max(s.reducao, valorItem(somas.value(i, 6)));
    }
    // The lines to write, their keys drawn at once in the lines' order, and written together.
    std::vector<Params> escrever;
    for (const auto &[chave, s] : linhas) {
        const double base = centavos(s.base), valor = centavos(s.valor);
        if (base == 0 && valor == 0)
            continue;
        Params l;
        l.set(QStringLiteral("N"), nota, db::ParamType::Float);
        l.set(QStringLiteral("T"), std::get<0>(chave), db::ParamType::Integer);
        l.set(QStringLiteral("R"), std::get<1>(chave), db::ParamType::Integer);
        l.set(QStringLiteral("C"), std::get<2>(chave).isEmpty() ? QVariant() : QVariant(std::get<2>(chave)), db::ParamType::String);
        l.set(QStringLiteral("B"), base, db::ParamType::Float);
        l.set(QStringLiteral("A"), std::get<3>(chave), db::ParamType::Float);
        l.set(QStringLiteral("V"), valor, db::ParamType::Float);
        l.set(QStringLiteral("RB"), s.reducao, db::ParamType::Float);
        escrever.push_back(std::move(l));
    }
    const std::vector<qint64> chaves = db::valoresSequencia(c, QStringLiteral("KORVA_MAT.SQ_TRIBUTACAO_ENTRADA"), int(escrever.size()));
    db::Lote lote(c, QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
                                    "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM) "
                                    "VALUES (:K, :N, :T, :R, :C, :B, :A, :V, :V, :RB, 'A')"));
    for (std::size_t i = 0; i < escrever.size(); ++i)
        lote.adiciona(escrever[i].set(QStringLiteral("K"), double(chaves[i]), db::ParamType::Float));
    lote.executa();
}

// KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC: the item's cost-distribution rows follow the
// change of its expense and discount shares: the difference (expenses up, discount down) is spread over
// the rows in proportion to their values, each share to the cent, the last row (highest key) taking what
// the others leave. Many calls at once read the rows of all their items in one go and write the rows
// changed together, each call seeing what the calls before it wrote.
void atualizarDistribuicoesFinanc(Connection &c, std::vector<Params> &chamadas)
{
    const auto numero = [](const Params &p, const char *nome) { return valorItem(p.value(QString::fromLatin1(nome))); };
    std::vector<std::pair<double, double>> mudancas; // item, difference
    QVariantList itens;
    QSet<double> vistos;
    for (const Params &p : chamadas) {
        const double diferenca = (numero(p, "P_NEW_DESPESAS_ACESSORIAS") - numero(p, "P_OLD_DESPESAS_ACESSORIAS")) -
                                 (numero(p, "P_NEW_DESCONTO_NOTA") - numero(p, "P_OLD_DESCONTO_NOTA"));
        if (centavos(diferenca) == 0)
            continue;
        const double item = numero(p, "P_SEQUENCIAL_ITEM_ENTRADA");
        mudancas.emplace_back(item, diferenca);
        if (!vistos.contains(item)) {
            vistos.insert(item);
            itens << item;
        }
    }
    if (mudancas.empty())
        return;
    struct Linha
    {
        double id;
        double valor;
        bool mudou;
    };
    std::map<double, std::vector<Linha>> linhas; // per item, by ascending key
    db::consultaEmLista(c,
                        QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA, ID_OBJETO_CUSTO_ITEM_ENTRADA, VALOR FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
                                       "WHERE SEQUENCIAL_ITEM_ENTRADA IN (:I)"),
                        QStringLiteral("I"), itens, db::ParamType::Float, {},
                        [&](const QVector<QVariant> &r) { linhas[valorItem(r.value(0))].push_back(Linha{valorItem(r.value(1)), valorItem(r.value(2)), false}); });
    for (auto &[item, doItem] : linhas)
        std::sort(doItem.begin(), doItem.end(), [](const Linha &x, const Linha &y) { return x.id < y.id; });
    for (const auto &[item, diferenca] : mudancas) {
        const auto it = linhas.find(item);
        if (it == linhas.end())
            continue;
        std::vector<Linha> &doItem = it->second;
        double total = 0;
        for (const Linha &l : doItem)
            total += l.valor;
        double distribuido = 0;
        for (std::size_t i = 0; i < doItem.size(); ++i) {
            const bool ultima = i + 1 == doItem.size();
            const double parte = ultima ? centavos(diferenca - distribuido) : (total != 0 ? centavos(diferenca * doItem[i].valor / total) : 0.0);
            distribuido += parte;
            doItem[i].valor += parte;
            doItem[i].mudou = true;
        }
    }
    std::vector<Params> escrever;
    for (const auto &[item, doItem] : linhas)
        for (const Linha &l : doItem)
            if (l.mudou)
                escrever.push_back(Params{}
                                       .set(QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA"), l.id, db::ParamType::Float)
                                       .set(QStringLiteral("VALOR"), l.valor, db::ParamType::Float));
    db::atualizaEmLote(c, QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), {QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA")}, {QStringLiteral("VALOR")},
                       escrever);
}

void atualizarDistribuicaoFinanc(Connection &c, Params &p)
{
    std::vector<Params> uma{p};
    atualizarDistribuicoesFinanc(c, uma);
}

void registerItensNotaRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"), {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
                         geraTributacaoItem, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"),
                         {QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("P_OLD_DESCONTO_NOTA"), QStringLiteral("P_OLD_DESPESAS_ACESSORIAS"),
                          QStringLiteral("P_NEW_DESCONTO_NOTA"), QStringLiteral("P_NEW_DESPESAS_ACESSORIAS")},
                         atualizarDistribuicaoFinanc, {}});
    r.addBatch(QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), atualizarDistribuicoesFinanc);
    // The quantity in the material's stock unit: times the material's conversion factor for the unit,
    // the quantity itself in the material's own unit, 0 for a unit the material does not convert.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA"), 3,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("M"), a.value(0).toString(), db::ParamType::String);
            p.set(QStringLiteral("U"), a.value(2).toString(), db::ParamType::String);
            const QVariant fator = c.scalar(QStringLiteral("SELECT FATOR_CONVERSAO FROM KORVA_MAT.CONVERSAO_UNIDADE "
                                                           "WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U"),
                                            p);
            const double quantidade = valorItem(a.value(1));
            if (!fator.isNull())
                return quantidade * valorItem(fator);
            const QVariant unidade = c.scalar(QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"), p);
            return !unidade.isNull() && unidade.toString() == a.value(2).toString() ? quantidade : 0.0;
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.pkg_conta_corrente_estoque__quantidade_convertida(p_mat TEXT, p_qtd NUMERIC, p_und TEXT) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE((SELECT COALESCE(p_qtd, 0) * f.fator_conversao FROM korva_mat.conversao_unidade f "
                       "WHERE f.codigo_material = p_mat AND f.unidade_medida_conversao = p_und LIMIT 1), "
                       "(SELECT COALESCE(p_qtd, 0) FROM korva_mat.material m WHERE m.codigo_material = p_mat AND m.codigo_unidade_medida = p_und LIMIT 1), 0) $$"),
        false});
    // The material's goods value on the invoice less its share of the invoice discount, as the items
    // carry it (the caller divides by the quantity). The invoice key is compared in the column's own type, so
    // that each call finds the invoice's items of the material through their index instead of reading the
    // material's items of every invoice.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.CALCULA_VALOR_UNITARIO"), 4,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("N"), valorItem(a.value(0)), db::ParamType::Float);
            p.set(QStringLiteral("M"), a.value(1).toString(), db::ParamType::String);
            return valorItem(c.scalar(QStringLiteral("SELECT SUM(COALESCE(VALOR_MERCADORIA, 0) - COALESCE(DESCONTO_NOTA, 0)) FROM KORVA_MAT.ITEM_ENTRADA "
                                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M"),
                                      p));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.calcula_valor_unitario(p_nota NUMERIC, p_mat TEXT, p_desc NUMERIC, p_total NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE(SUM(COALESCE(i.valor_mercadoria, 0) - COALESCE(i.desconto_nota, 0)), 0) FROM korva_mat.item_entrada i "
                       "WHERE i.sequencial_nota_entrada = CAST(p_nota AS BIGINT) AND p_nota = TRUNC(p_nota) AND i.codigo_material = p_mat $$"),
        false});
}

} // namespace

} // namespace korva::standins

// --- Purchase orders linked to an entry invoice --------------------------------------------------------------

namespace korva::standins {

// KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA: one invoice item for each approved item of the order with an
// open quantity (ordered less received), carrying that quantity, the order's unit price and their product
// to the cent; an order item the invoice already carries is not generated again. Called with the invoice
// key alone, it does so for every order delivered by the invoice, by year and number.
static void geraItensDaOrdem(Connection &c, double nota, double ano, double ordem);

void registerOrdemCompraRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{
        QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"),
        {QStringLiteral("P_SEQUENCIAL_NOTA"), QStringLiteral("P_ANO"), QStringLiteral("P_ORDEM")},
        [](Connection &c, Params &p) {
            const double nota = p.value(QStringLiteral("P_SEQUENCIAL_NOTA")).toDouble();
            if (!p.value(QStringLiteral("P_ANO")).isNull() || !p.value(QStringLiteral("P_ORDEM")).isNull()) {
                geraItensDaOrdem(c, nota, p.value(QStringLiteral("P_ANO")).toDouble(), p.value(QStringLiteral("P_ORDEM")).toDouble());
                return;
            }
            const db::ResultSet ordens = c.query(QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE "
                                                                "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"),
                                                 Params{}.set(QStringLiteral("N"), nota, db::ParamType::Float));
            for (int i = 0; i < ordens.rowCount(); ++i)
                geraItensDaOrdem(c, nota, ordens.value(i, 0).toDouble(), ordens.value(i, 1).toDouble());
        },
        {}});
    // What other titles already offset of an advance title: the sum paid with it, null when nothing.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return c.scalar(QStringLiteral("SELECT SUM(VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO WHERE SEQUENCIAL_TITULO_ADIANTAMENTO = :T"),
                            Params{}.set(QStringLiteral("T"), valorItem(a.value(0)), db::ParamType::Float));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(p_titulo NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT SUM(p.valor_pago) FROM korva_fin.pagamento_tit_com_adiantamento p WHERE p.sequencial_titulo_adiantamento = p_titulo $$"),
        false});
    // The amount of an advance already reimbursed to the company; 0 for no advance.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return valorItem(c.scalar(QStringLiteral("SELECT VALOR_RESSARCIMENTO FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR WHERE ID_ADIANTAMENTO_FORNECEDOR = :A"),
                                      Params{}.set(QStringLiteral("A"), valorItem(a.value(0)), db::ParamType::Float)));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(p_adiantamento NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE((SELECT a.valor_ressarcimento FROM korva_fin.adiantamento_fornecedor a "
                       "WHERE a.id_adiantamento_fornecedor = p_adiantamento), 0) $$"),
        false});
    // An order's payment term as its instalments' days, "30/60/90"; empty without instalments.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            Params p;
            p.set(QStringLiteral("N"), valorItem(a.value(0)), db::ParamType::Float);
            p.set(QStringLiteral("A"), valorItem(a.value(1)), db::ParamType::Float);
            const db::ResultSet rs = c.query(QStringLiteral("SELECT DIAS FROM KORVA_MAT.PARCELA_ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = :N "
                                                            "AND ANO_ORDEM_COMPRA = :A ORDER BY PARCELA"),
                                             p);
            QStringList dias;
            for (int i = 0; i < rs.rowCount(); ++i)
                dias << QString::number(rs.value(i, 0).toLongLong());
            return dias.join(QLatin1Char('/'));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.pkg_ordem_compra__concatena_forma_pagamento(p_numero NUMERIC, p_ano NUMERIC) "
                       "RETURNS TEXT LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE(string_agg(CAST(p.dias AS TEXT), '/' ORDER BY p.parcela), '') FROM korva_mat.parcela_ordem_compra p "
                       "WHERE p.numero_ordem_compra = p_numero AND p.ano_ordem_compra = p_ano $$"),
        false});
}

static void geraItensDaOrdem(Connection &c, double nota, double ano, double ordem)
{
    Params k;
    k.set(QStringLiteral("N"), nota, db::ParamType::Float);
    k.set(QStringLiteral("A"), ano, db::ParamType::Float);
    k.set(QStringLiteral("O"), ordem, db::ParamType::Float);
    const db::ResultSet itens = c.query(
        QStringLiteral("SELECT I.ID_ITEM_COMPRA, I.CODIGO_MATERIAL, COALESCE(I.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA), "
                       "COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_RECEBIDA, 0), COALESCE(I.VALOR_UNITARIO, 0), "
                       "M.SEQUENCIAL_MATERIAL, M.CODIGO_ALMOXARIFADO "
                       "FROM KORVA_MAT.ITEM_COMPRA I "
                       "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :N "
                       "LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       "WHERE I.ANO_ORDEM_COMPRA = :A AND I.NUMERO_ORDEM_COMPRA = :O AND I.APROVADO = 1 "
                       "AND COALESCE(I.QUANTIDADE, 0) > COALESCE(I.QUANTIDADE_RECEBIDA, 0) "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA E WHERE E.SEQUENCIAL_NOTA_ENTRADA = :N "
                       "AND E.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA) "
                       "ORDER BY I.ID_ITEM_COMPRA"),
        k);
    for (int i = 0; i < itens.rowCount(); ++i) {
        const double quantidade = valorItem(itens.value(i, 3));
        const double unitario = valorItem(itens.value(i, 4));
        const double mercadoria = centavos(quantidade * unitario);
        Params w;
        w.set(QStringLiteral("K"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"))), db::ParamType::Float);
        w.set(QStringLiteral("N"), nota, db::ParamType::Float);
        w.set(QStringLiteral("IC"), itens.value(i, 0).toDouble(), db::ParamType::Float);
        w.set(QStringLiteral("MAT"), itens.value(i, 1).toString(), db::ParamType::String);
        w.set(QStringLiteral("UND"), itens.value(i, 2).toString(), db::ParamType::String);
        w.set(QStringLiteral("Q"), quantidade, db::ParamType::Float);
        w.set(QStringLiteral("U"), unitario, db::ParamType::Float);
        w.set(QStringLiteral("V"), mercadoria, db::ParamType::Float);
        w.set(QStringLiteral("SM"), itens.value(i, 5), db::ParamType::Float);
        w.set(QStringLiteral("ALM"), itens.value(i, 6), db::ParamType::Float);
        w.set(QStringLiteral("A"), k.value(QStringLiteral("A")), db::ParamType::Float);
        w.set(QStringLiteral("O"), k.value(QStringLiteral("O")), db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_ITEM_COMPRA, "
                                 "CODIGO_MATERIAL, SEQUENCIAL_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, "
                                 "QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, "
                                 "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, UTILIZACAO) "
                                 "VALUES (:K, :N, :IC, :MAT, :SM, :ALM, :UND, :UND, :Q, :Q, :Q, :U, :U, :V, :V, :A, :O, 'C')"),
                  w);
    }
}

} // namespace korva::standins

// --- The payable titles of an entry invoice ----------------------------------------------------------------

#include <QCoreApplication>

namespace korva::standins {

void registerTitulosNotaRoutines(RoutineRegistry &r)
{
    // The database session the statement runs in, as a text no other open session shares: the scratch
    // key lists of KORVA.CLAUSULA_IN are kept per session under it.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.PKG_SESSAO.IDENTIFICADOR"), 0,
        [](Connection &c, const QVector<QVariant> &) -> QVariant {
            return QVariant(QString(QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') + c.qtConnectionName()));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva.pkg_sessao__identificador() RETURNS VARCHAR LANGUAGE sql STABLE AS $$\n"
                       "SELECT CAST(pg_backend_pid() AS VARCHAR) || ':' || "
                       "COALESCE(CAST((SELECT a.backend_start FROM pg_stat_activity a WHERE a.pid = pg_backend_pid()) AS VARCHAR), '') $$"),
        false});

    // The number of a payable title made from an entry invoice: the invoice's number, then "/" and the
    // company's complement text when there is one, then "-" and the invoice's complement number when it
    // is above 0.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_FIN.COMPLEMENTO_TITULO"),
        {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("P_COMPLEMENTO_TITULO"), QStringLiteral("P_NUMERO_COMPLEMENTO"),
         QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO")},
        [](Connection &c, Params &p) {
            const QVariant numero = c.scalar(QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                             Params{}.set(QStringLiteral("N"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble(),
                                                          db::ParamType::Float));
            QString texto = numero.isNull() ? QString() : QString::number(qlonglong(numero.toDouble()));
            const QString complemento = p.value(QStringLiteral("P_COMPLEMENTO_TITULO")).toString().trimmed();
            if (!complemento.isEmpty())
                texto += QLatin1Char('/') + complemento;
            const double numeroComplemento = p.value(QStringLiteral("P_NUMERO_COMPLEMENTO")).toDouble();
            if (numeroComplemento > 0)
                texto += QLatin1Char('-') + QString::number(qlonglong(numeroComplemento));
            p.set(QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO"), texto, db::ParamType::String);
        },
        {}});

    // The retained-tax titles of an invoice are dated by the tax lines themselves in the stand-in: after a
    // title of the invoice was removed there is nothing to bring up to date.
    r.addRoutine(Routine{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO"),
                         {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("P_SEQ_TRIBUTACAO_ENTRADA"), QStringLiteral("P_CODIGO_EMPRESA")},
                         [](Connection &, Params &) {}, {}});

    // The lines of a distribution table added to an invoice's distribution, each its percentage of the
    // invoice's value to the cent; a table of 100 % gives the last line what the others left.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO"),
        {QStringLiteral("P_ID_TABELA_RATEIO"), QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
        [](Connection &c, Params &p) {
            const double nota = p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble();
            const qint64 total = qRound64(c.scalar(QStringLiteral("SELECT COALESCE(VALOR_TOTAL, 0) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                                   Params{}.set(QStringLiteral("N"), nota, db::ParamType::Float))
                                              .toDouble() *
                                          100.0);
            rateiaTabela(c, p.value(QStringLiteral("P_ID_TABELA_RATEIO")), total, [&](const QVariant &empenho, const QVariant &objeto, double valor) {
                Params q;
                q.set(QStringLiteral("I"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO"))), db::ParamType::Float);
                q.set(QStringLiteral("N"), nota, db::ParamType::Float);
                q.set(QStringLiteral("E"), empenho, db::ParamType::Float);
                q.set(QStringLiteral("O"), objeto, db::ParamType::Float);
                q.set(QStringLiteral("V"), valor, db::ParamType::Float);
                c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
                                         "CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:I, :N, :E, :O, :V, 'M')"),
                          q);
            });
        },
        {}});
}

} // namespace korva::standins


// --- The supplier-XML import's save ---------------------------------------------------------------------

namespace korva::standins {

// KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA(invoice): the approved lines of the orders delivered by the
// invoice receive the invoice's quantity of their material (never beyond the ordered quantity).
// KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(invoice): the stand-in keeps no transfer
// orders; it refuses an invoice that does not exist, as the package's query would find nothing to count.
void registerImportacaoXmlRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{
        QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA"),
        {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
        [](Connection &c, Params &p) {
            const Params k = Params{}.set(QStringLiteral("N"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble(), db::ParamType::Float);
            c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_COMPRA SET QUANTIDADE_RECEBIDA = "
                                     "CASE WHEN COALESCE(QUANTIDADE_RECEBIDA, 0) + (SELECT COALESCE(SUM(E.QUANTIDADE), 0) FROM KORVA_MAT.ITEM_ENTRADA E "
                                     "  WHERE E.SEQUENCIAL_NOTA_ENTRADA = :N AND E.CODIGO_MATERIAL = KORVA_MAT.ITEM_COMPRA.CODIGO_MATERIAL) > COALESCE(QUANTIDADE, 0) "
                                     "THEN COALESCE(QUANTIDADE, 0) "
                                     "ELSE COALESCE(QUANTIDADE_RECEBIDA, 0) + (SELECT COALESCE(SUM(E.QUANTIDADE), 0) FROM KORVA_MAT.ITEM_ENTRADA E "
                                     "  WHERE E.SEQUENCIAL_NOTA_ENTRADA = :N AND E.CODIGO_MATERIAL = KORVA_MAT.ITEM_COMPRA.CODIGO_MATERIAL) END "
                                     "WHERE APROVADO = 1 AND EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE O WHERE O.SEQUENCIAL_NOTA_ENTRADA = :N "
                                     "  AND O.ANO_ORDEM_COMPRA = KORVA_MAT.ITEM_COMPRA.ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = KORVA_MAT.ITEM_COMPRA.NUMERO_ORDEM_COMPRA)"),
                      k);
        },
        {}});
    r.addRoutine(Routine{
        QStringLiteral("KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA"),
        {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
        [](Connection &c, Params &p) {
            const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                        Params{}.set(QStringLiteral("N"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble(), db::ParamType::Float));
            if (n.toInt() == 0)
                throw core::Error(QStringLiteral("ORA-01403: no data found"));
        },
        {}});
}

} // namespace korva::standins

// --- An entry item's financial distribution ---------------------------------------------------------------

namespace korva::standins {

// KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA(table, warehouse, material, invoice): the
// table's lines added to the distribution of the invoice's items of that material and warehouse, each its
// percentage of the items' amount (value, expenses and freight) to the cent.
void rateiaTabela(Connection &c, const QVariant &idTabela, qint64 totalCentavos,
                  const std::function<void(const QVariant &empenho, const QVariant &objeto, double valor)> &grava)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KORVA_GER.TABELA_RATEIO_ITEM "
                                                    "WHERE ID_TABELA_RATEIO = :R ORDER BY ID_TABELA_RATEIO_ITEM"),
                                     Params{}.set(QStringLiteral("R"), idTabela.toDouble(), db::ParamType::Float));
    double soma = 0.0;
    for (int i = 0; i < rs.rowCount(); ++i)
        soma += rs.value(i, 2).toDouble();
    const bool inteira = std::abs(soma - 100.0) < 1e-9;
    qint64 distribuidos = 0;
    for (int i = 0; i < rs.rowCount(); ++i) {
        const qint64 centavos =
            inteira && i + 1 == rs.rowCount() ? totalCentavos - distribuidos : qRound64(double(totalCentavos) * rs.value(i, 2).toDouble() / 100.0);
        distribuidos += centavos;
        grava(rs.value(i, 0), rs.value(i, 1), double(centavos) / 100.0);
    }
}

void registerDistribuicaoItemRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{
        QStringLiteral("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA"),
        {QStringLiteral("P_ID_TABELA_RATEIO"), QStringLiteral("P_CODIGO_ALMOXARIFADO"), QStringLiteral("P_CODIGO_MATERIAL"),
         QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
        [](Connection &c, Params &p) {
            Params item;
            item.set(QStringLiteral("N"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).toDouble(), db::ParamType::Float);
            item.set(QStringLiteral("A"), p.value(QStringLiteral("P_CODIGO_ALMOXARIFADO")).toDouble(), db::ParamType::Float);
            item.set(QStringLiteral("M"), p.value(QStringLiteral("P_CODIGO_MATERIAL")).toString(), db::ParamType::String);
            const qint64 total = qRound64(c.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(VALOR_TOTAL, 0) + COALESCE(DESPESAS_ACESSORIAS, 0) + "
                                                                  "COALESCE(VALOR_FRETE, 0)), 0) FROM KORVA_MAT.ITEM_ENTRADA "
                                                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_ALMOXARIFADO = :A AND CODIGO_MATERIAL = :M"),
                                                   item)
                                              .toDouble() *
                                          100.0);
            rateiaTabela(c, p.value(QStringLiteral("P_ID_TABELA_RATEIO")), total, [&](const QVariant &empenho, const QVariant &objeto, double valor) {
                Params q = item;
                q.set(QStringLiteral("I"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))), db::ParamType::Float);
                q.set(QStringLiteral("E"), empenho, db::ParamType::Float);
                q.set(QStringLiteral("O"), objeto, db::ParamType::Float);
                q.set(QStringLiteral("V"), valor, db::ParamType::Float);
                c.execute(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                         "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (:I, :N, :M, :A, :E, :O, :V)"),
                          q);
            });
        },
        {}});
}

// --- Validation of an entry invoice -----------------------------------------------------------------------

namespace {

// KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA: rewrites the invoice's divergences. The rows already resolved
// (SITUACAO 'R') stay; the others are removed and the checks below write them again, pending ('P'):
// - mandatory ('O'): the invoice has no item;
// - warning ('A'): the invoice has payable titles (through its due dates, or its own titles when it has
//   none) and their sum differs from the invoice's total by a cent or more (VALOR_A the titles' sum,
//   VALOR_B the invoice's total, both as the Brazilian session writes money, "3.000,00").
// The ERP's package checks much more (orders, receptions, taxes); the stand-in keeps to what the module's
// tests and demo data need to reach each of the three outcomes.
void validarNota(Connection &c, Params &p)
{
    Params k;
    k.set(QStringLiteral("N"), valorItem(p.value(QStringLiteral("P_SEQUENCIAL_NOTA"))), db::ParamType::Float);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                             "AND COALESCE(SITUACAO, 'P') <> 'R'"),
              k);
    const auto grava = [&](const char *tipo, const QString &descricao, const QVariant &a, const QVariant &b) {
        Params d = k;
        d.set(QStringLiteral("K"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA"))), db::ParamType::Float);
        d.set(QStringLiteral("D"), descricao, db::ParamType::String);
        d.set(QStringLiteral("A"), a, db::ParamType::String);
        d.set(QStringLiteral("B"), b, db::ParamType::String);
        d.set(QStringLiteral("T"), QString::fromLatin1(tipo), db::ParamType::String);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, "
                                 "DESCRICAO, VALOR_A, VALOR_B, TIPO, SITUACAO) VALUES (:K, :N, :D, :A, :B, :T, 'P')"),
                  d);
    };
    const double itens = valorItem(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k));
    if (itens == 0)
        grava("O", QStringLiteral("Nota de entrada sem itens."), QVariant(), QVariant());
    const db::ResultSet titulos = c.query(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(T.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR T "
                       "WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                       "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N) "
                       "OR (T.SEQUENCIAL_NOTA_ENTRADA = :N AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                       "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N))"),
        k);
    if (valorItem(titulos.value(0, 0)) > 0) {
        // The ERP's session is Brazilian: the package writes money as "3.000,00".
        const QLocale real(QLocale::Portuguese, QLocale::Brazil);
        const double soma = centavos(valorItem(titulos.value(0, 1)));
        const double total = centavos(valorItem(
            c.scalar(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k)));
        if (std::abs(soma - total) >= 0.005)
            grava("A", QStringLiteral("Valor dos títulos a pagar diferente do valor total da nota."), real.toString(soma, 'f', 2),
                  real.toString(total, 'f', 2));
    }
}

} // namespace

void registerValidacaoNotaRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA"), {QStringLiteral("P_SEQUENCIAL_NOTA")}, validarNota, {}});
}

} // namespace korva::standins

// --- Receivable titles and the reference kind of an entry invoice ------------------------------------------

namespace korva::standins {

void registerDialogosDetalheRoutines(RoutineRegistry &r)
{
    // What is still to be received of a receivable title: its value less what was received; null for no
    // such title.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return c.scalar(QStringLiteral("SELECT COALESCE(VALOR, 0) - COALESCE(VALOR_RECEBIDO, 0) FROM KORVA_FIN.TITULO_RECEBER "
                                           "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                            Params{}.set(QStringLiteral("T"), a.value(0).toDouble(), db::ParamType::Float));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_aberto(p_titulo NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE(t.valor, 0) - COALESCE(t.valor_recebido, 0) FROM korva_fin.titulo_receber t "
                       "WHERE t.sequencial_titulo_receber = p_titulo $$"),
        false});
    // All that was received of a receivable title (its settlements); null for no such title.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return c.scalar(QStringLiteral("SELECT COALESCE(VALOR_RECEBIDO, 0) FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                            Params{}.set(QStringLiteral("T"), a.value(0).toDouble(), db::ParamType::Float));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_recebido_todos(p_titulo NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE(t.valor_recebido, 0) FROM korva_fin.titulo_receber t "
                       "WHERE t.sequencial_titulo_receber = p_titulo $$"),
        false});
    // The reference kind of an entry invoice, which restricts the accounts of its cost lines: 1 when it refers
    // to an entry invoice that has cost lines, else 2 when it refers to an output invoice (goods that left the
    // stock come back), else 0.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            return c.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                                           "JOIN KORVA_MAT.NOTA_ENTRADA_CUSTO NC ON NC.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA "
                                           "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N) THEN 1 "
                                           "WHEN EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N "
                                           "AND D.NOTA_SAIDA_RELACIONADA IS NOT NULL) THEN 2 ELSE 0 END"),
                            Params{}.set(QStringLiteral("N"), a.value(0).toDouble(), db::ParamType::Float));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.pkg_nota_entrada__verificanotareferenciada(p_nota NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_mat.nota_entrada_documentos d "
                       "JOIN korva_mat.nota_entrada_custo nc ON nc.sequencial_nota_entrada = d.nota_entrada_relacionada "
                       "WHERE d.sequencial_nota_entrada = p_nota) THEN 1 "
                       "WHEN EXISTS (SELECT 1 FROM korva_mat.nota_entrada_documentos d WHERE d.sequencial_nota_entrada = p_nota "
                       "AND d.nota_saida_relacionada IS NOT NULL) THEN 2 ELSE 0 END $$"),
        false});
}

} // namespace korva::standins

