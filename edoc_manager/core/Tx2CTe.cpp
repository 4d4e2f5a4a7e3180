/*
 * Turns one stored CT-e into its TX2 text, a list of lines in which each section is framed by
 * "incluir" and "salvar". A single query brings the main row, a field table turns it into the main
 * section, and further queries append the remaining sections, the optional e-mail line and last a
 * stored copy of the result. The layout read from VERSAO_MODAL and the CT-e type decide which
 * fields and sections appear, so both are read before anything is written. The vehicle and ICMS
 * check works from its own queries and does not need the text to have been built.
 */
#include "edoc_manager/core/Tx2CTe.h"

#include "edoc_manager/core/CamposTx2.h"
#include "globals/ErroRotina.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

// ---------------------------------------------------------------------------------------------------------
// The main section: one row of the data view with the CT-e's own row, the substituted CT-e and the company's
// parameters, and the field table that decides, per layout, what each field writes.

const char *const SqlPrincipal =
    "SELECT V.*, C.CHAVE_ACESSO AS CHAVE_CTE, C.CONTINGENCIA_DATA, C.CONTINGENCIA_JUSTIFICATIVA, "
    "       S.TOMADOR_PAPEL AS SUB_TOMADOR_PAPEL, S.TOMADOR_ID_ENTIDADE AS SUB_TOMADOR_ID_ENTIDADE, "
    "       P.CNPJ_RESP_TECNICO, P.NOME_RESP_TECNICO, P.EMAIL_RESP_TECNICO, P.FONE_RESP_TECNICO, "
    "       COALESCE(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA_HASH_RESP_TECNICO, P.ID_CSRT_RESP_TECNICO "
    "  FROM KORVA_FIS.V_CTE V "
    "  JOIN KORVA_FIS.CTE C ON C.ID_CTE = V.ID_CTE "
    "  LEFT JOIN KORVA_FIS.CTE S ON S.ID_CTE = V.ID_CTE_SUBSTITUIDO "
    "  LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    " WHERE V.ID_CTE = :ID_CTE";

// One bit per layout, so a field's set of layouts is an OR and membership is a single AND: L34 is
// 6, and 6 & L3 is 2, so a 3.00 CT-e takes the field. A document itself has exactly one bit.
enum Leiaute : unsigned { L2 = 1, L3 = 2, L4 = 4, L34 = L3 | L4, Todos = L2 | L3 | L4 };

// Stands in for a party's name outside production in the layouts before 4.00; see nomeParte.
const QString Homologacao = QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// The row of the main query and what the rules read from it.
struct Linha
{
    // Held by reference: the result set must outlive this object and every rule run on it.
    const db::ResultSet &rs;
    // A single bit and not a union such as L34, because the rules compare it with ==.
    unsigned leiaute = L2;
    // Computed by montar before the field table runs; the rule of hashCSRT_476 only passes it on.
    QString hashCSRT;

    // Reads row 0 without a check: montar has already refused an empty result.
    QVariant v(const char *coluna) const { return rs.value(0, QString::fromLatin1(coluna)); }
    // Null and blank both come out as an empty string, so the rules can test isEmpty() for either.
    QString t(const char *coluna) const { return v(coluna).toString().trimmed(); }
    // An integer column; `nulo` when it is null or blank.
    int i(const char *coluna, int nulo = -1) const
    {
        // The number is read through its text, so a numeric and a text column behave alike. "3"
        // gives 3, while "", "3.00" or a word fail the conversion and give `nulo`.
        const QVariant x = v(coluna);
        bool ok = false;
        // A null leaves `ok` false, which leads to the same `nulo` as an unreadable text.
        const int n = x.isNull() ? 0 : x.toString().trimmed().toInt(&ok);
        return ok ? n : nulo;
    }
    // A null type counts as 0, the normal CT-e.
    int tipo() const { return i("TIPO_CTE", 0); }
    // Without a stored role this is -1, which fails each test for the roles 0 to 4.
    int toma() const { return i("TOMADOR_PAPEL"); }
    bool normalOuSubstituto() const { return tipo() == 0 || tipo() == 3; }
    QString cst() const { return t("CST_ICMS"); }
    // ICMS groups only for a CT-e that says it is not under the simplified regime.
    bool icmsNormal() const { return i("ICMS_SIMPLES_NACIONAL") >= 0 && i("ICMS_SIMPLES_NACIONAL") != 1; }
    // The ICMS groups share the same view columns (VBC_ICMS, PICMS, VICMS), so this test is what
    // keeps them apart: with CST 20 the fields of the 00, 60 and 90 groups come out null and only
    // the 20 group is filled.
    bool cstEm(std::initializer_list<const char *> csts) const
    {
        // A null or unreadable ICMS_SIMPLES_NACIONAL reads as -1, and 1 is the simplified regime;
        // both leave every ICMS group empty, whatever the CST says.
        if (!icmsNormal())
            return false;
        // Compared as text, leading zero included: "0" does not match "00".
        for (const char *c : csts)
            if (cst() == QLatin1String(c))
                return true;
        return false;
    }
    // Anything but 1 counts as a test environment, a missing value included, so the parties' names
    // are then replaced.
    bool producao() const { return i("TIPO_AMBIENTE") == 1; }
};

using Regra = QVariant (*)(const Linha &);

// One field of the main section. The rules capture nothing and work from the Linha alone, so a
// plain function pointer is enough and the table can be constant data.
struct Campo
{
    // Besides being the TX2 name, it gives the column to read when there is no rule: "serie_11"
    // reads SERIE_11. Renaming such an entry changes what it reads.
    const char *nome;
    unsigned leiautes;
    Regra regra; // nullptr: the view's column of the field's name
};

// An invalid QVariant is how a rule says that the field has no value.
QVariant nulo()
{
    return QVariant();
}

// Both arguments are evaluated before the call, so `valor` must be harmless to compute even when
// the condition is false: toma_36 formats the role -1 and then discards it.
QVariant se(bool condicao, const QVariant &valor)
{
    return condicao ? valor : nulo();
}

// The CT-e's emission as the view formats it ("yyyy-MM-ddTHH:mm:ss") is a date-time of the database server, which
// keeps Brasilia's time: written with the server's offset it is the instant it stands for, in every state (with the
// state's offset an MS CT-e of the server's 10:00 would stand at 11:00 of Brasilia). A text the layout cannot read as
// a bare date-time keeps the view's zone after it, as the view gives it.
QVariant emissaoDoServidor(const Linha &l)
{
    const QString texto = l.t("DHEMI_13");
    // The pattern must match the whole text, so a value that already ends in an offset or in
    // fractions of a second is not parsed and takes the fallback below.
    const QDateTime data = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!data.isValid())
        return QString(texto + l.t("FUSO_HORARIO"));
    return fiscal::TspdComponent::DataHoraDoServidor(data);
}

// A party's name: in production its own; outside it the homologation text, or in 4.00 the sender's name.
QVariant nomeParte(const Linha &l, const char *coluna)
{
    if (l.producao())
        return l.v(coluna);
    // In 4.00 the sender's name is used for whichever party is asked, the issuer's xNome_97
    // included, so `coluna` only matters in production.
    return l.leiaute == L4 ? l.v("XNOME_115") : QVariant(Homologacao);
}

// The taker's ICMS indicator: 9 not a contributor, 2 exempt ("ISENTO"), 1 any other registration.
QVariant indicadorIEToma(const Linha &l)
{
    // Both tables are indexed by the taker's role: 0 sender, 1 shipper, 2 receiver, 3 recipient, 4
    // another party. Their orders must stay in step.
    static const char *const flags[] = {"REM_NAOCONTRIBUINTE_ICMS", "EXP_NAOCONTRIBUINTE_ICMS", "REC_NAOCONTRIBUINTE_ICMS",
                                        "DEST_NAOCONTRIBUINTE_ICMS", "TOM_NAOCONTRIBUINTE_ICMS"};
    static const char *const ies[] = {"IE_114", "IE_167", "IE_184", "IE_201", "IE_41"};
    const int p = l.toma();
    // Also keeps a missing role, -1, from indexing the tables.
    if (p < 0 || p > 4)
        return nulo();
    // The flag has three outcomes: 1 settles the answer whatever the registration holds, 0 moves
    // on to the registration, and a null, read as -1, leaves the field without a value.
    const int flag = l.i(flags[p]);
    if (flag == 1)
        return QStringLiteral("9");
    const QVariant ie = l.v(ies[p]);
    if (flag != 0 || ie.isNull())
        return nulo();
    return ie.toString().trimmed() == QLatin1String("ISENTO") ? QStringLiteral("2") : QStringLiteral("1");
}

double numeroDecimal(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The destination state's rate is the switch for all the DIFAL fields of the table: null, blank or
// zero leaves them out together.
bool comDifal(const Linha &l)
{
    return numeroDecimal(l.t("DIFA_ALIQUOTA_UF_DESTINO")) > 0;
}

// ICMS 90 of a service starting in the issuer's state (`mesmaUF`) or in another one.
bool icms90(const Linha &l, bool mesmaUF)
{
    // Comparing the equality with `mesmaUF` makes the two ICMS 90 groups exclusive. With start and
    // issuer both in SP the comparison is true, so the call with true holds and the one with false
    // does not; with SP and MG it is the other way round.
    return l.cstEm({"90"}) && (l.t("UFINI_29") == l.t("UF_107")) == mesmaUF;
}

// Gates both idCSRT_475 and hashCSRT_476, so the identifier and the hash are switched on and off
// together.
bool csrt(const Linha &l)
{
    return l.i("ENVIA_HASH_RESP_TECNICO", 0) == 1;
}

bool tomaAlterado(const Linha &l)
{
    // A change of role is enough, even for the same entity; with equal roles the entity ids
    // decide, a null id counting as 0. When the left join finds no substituted CT-e the former
    // role reads -1 and differs from any role from 0 to 4.
    const int anterior = l.i("SUB_TOMADOR_PAPEL");
    return anterior != l.toma() || l.i("SUB_TOMADOR_ID_ENTIDADE", 0) != l.i("TOMADOR_ID_ENTIDADE", 0);
}

// Common condition of the fields that cite a document issued by the taker: a substitute CT-e, a
// taker marked as under ICMS, and the column named by `flag` set to 1. The flag is what chooses
// between the NF-e key, the CT-e key and the typed-in invoice data.
bool substitutoContribuinte(const Linha &l, const char *flag)
{
    return l.tipo() == 3 && l.i("CTESUB_TOMADOR_ICMS") == 1 && l.i(flag) == 1;
}

// Wraps an expression over `l` in a lambda without captures, which converts to Regra; the stated
// return type turns a QString result into a QVariant. The preprocessor splits arguments at commas
// outside parentheses, so a list is fine inside a call, as in cstEm({"40", "41"}), but not bare.
#define R(expr) [](const Linha &l) -> QVariant { return expr; }
#define COLUNA(nome) l.v(nome)
// A field of the taker's "another party" group (role 4).
#define TOMA4(campo) {campo, Todos, R(se(l.toma() == 4, l.v(campo)))}
// A field of the pickup place (old layout, a different pickup place).
#define RETIRADA(campo) {campo, L2, R(se(l.i("RETIRADA_DIFERENTE") == 1, l.v(campo)))}
#define DIFAL(campo) {campo, Todos, R(se(comDifal(l), l.v(campo)))}

// montar hands the fields to escreverCamposTx2 in this order. Several entries read the same data
// and rely on conditions that exclude each other: role 3 fills toma_36 and role 4 fills toma_38;
// one CST fills one ICMS group. A new field needs its layouts and, when its name is not a view
// column or it depends on type, role or CST, a rule. The emission goes out as the view gives it in
// 2.00 and with an offset in the later layouts.
const Campo kCampos[] = {
    {"versao_2", Todos, R(l.leiaute == L2 ? QVariant(QStringLiteral("2.00")) : l.v("VERSAO_MODAL"))},
    {"id_3", Todos, R(QString(QStringLiteral("CTe") + l.t("CHAVE_ACESSO")))},
    {"cUF_5", Todos, nullptr},
    {"cCT_6", Todos, nullptr},
    {"CFOP_7", Todos, nullptr},
    {"natOp_8", Todos, nullptr},
    {"forpag_9", L2, nullptr},
    {"mod_10", Todos, nullptr},
    {"serie_11", Todos, nullptr},
    {"nCT_12", Todos, nullptr},
    {"dhEmi_13", Todos, R(l.leiaute == L2 ? l.v("DHEMI_13") : emissaoDoServidor(l))},
    {"tpImp_14", Todos, nullptr},
    {"tpEmis_15", Todos, nullptr},
    {"cDV_16", Todos, nullptr},
    {"tpAmb_17", Todos, nullptr},
    {"tpCTE_18", Todos, nullptr},
    {"chCTE_1414", L3, R(se(l.tipo() == 1, l.v("CHAVE_ACESSO_COMPLEMENTO")))},
    {"procEmi_19", Todos, nullptr},
    {"verProc_20", Todos, nullptr},
    {"RefCTE_21", L2, nullptr},
    {"cMunEnv_672", Todos, nullptr},
    {"xMunEnv_673", Todos, nullptr},
    {"UFEnv_674", Todos, nullptr},
    {"modal_25", Todos, nullptr},
    {"tpServ_26", Todos, nullptr},
    {"cMunIni_27", Todos, nullptr},
    {"xMunIni_28", Todos, nullptr},
    {"UFini_29", Todos, nullptr},
    {"cMunFim_30", Todos, nullptr},
    {"xMunFim_31", Todos, nullptr},
    {"UFFim_32", Todos, nullptr},
    {"retira_33", Todos, nullptr},
    {"indIEToma_1406", L34, R(indicadorIEToma(l))},
    {"toma_36", Todos, R(se(l.toma() >= 0 && l.toma() <= 3, QString::number(l.toma())))},
    {"toma_38", Todos, R(se(l.toma() == 4, QStringLiteral("4")))},
    TOMA4("cnpj_39"), TOMA4("cpf_40"), TOMA4("IE_41"), TOMA4("xNome_42"), TOMA4("xFant_43"), TOMA4("fone_44"), TOMA4("xlgr_46"),
    TOMA4("nro_47"), TOMA4("xcpl_48"), TOMA4("xBairro_49"), TOMA4("cMun_50"), TOMA4("xMun_51"), TOMA4("cep_52"), TOMA4("uf_53"),
    TOMA4("cPais_54"), TOMA4("xPais_55"), TOMA4("Email_601"),
    // The moment the CT-e went into contingency, kept from the database server's clock: with the server's offset.
    {"dhCont_602", Todos,
     R(l.v("CONTINGENCIA_DATA").isNull() ? nulo() : QVariant(fiscal::TspdComponent::DataHoraDoServidor(l.v("CONTINGENCIA_DATA").toDateTime())))},
    {"xJust_603", Todos, R(l.v("CONTINGENCIA_JUSTIFICATIVA"))},
    {"xObs_87", Todos, nullptr},
    {"cnpj_95", Todos, nullptr},
    {"ie_96", Todos, nullptr},
    {"xNome_97", Todos, R(nomeParte(l, "XNOME_97"))},
    {"xFant_98", Todos, nullptr},
    {"xLgr_100", Todos, nullptr},
    {"nro_101", Todos, nullptr},
    {"xCpl_102", Todos, nullptr},
    {"xBairro_103", Todos, nullptr},
    {"cMun_104", Todos, nullptr},
    {"xMun_105", Todos, nullptr},
    {"cep_106", Todos, nullptr},
    {"uf_107", Todos, nullptr},
    {"fone_110", Todos, nullptr},
    {"CRT_1573", L4, R(l.v("REGIME_TRIBUTARIO"))},
    {"cnpj_112", Todos, nullptr},
    {"cpf_113", Todos, nullptr},
    {"ie_114", Todos, nullptr},
    {"xNome_115", Todos, R(nomeParte(l, "XNOME_115"))},
    {"xFant_116", Todos, nullptr},
    {"fone_117", Todos, nullptr},
    {"xLgr_119", Todos, nullptr},
    {"nro_120", Todos, nullptr},
    {"xCpl_121", Todos, nullptr},
    {"xBairro_122", Todos, nullptr},
    {"cMun_123", Todos, nullptr},
    {"xMun_124", Todos, nullptr},
    {"cep_125", Todos, nullptr},
    {"uf_126", Todos, nullptr},
    {"cPais_127", Todos, nullptr},
    {"xPais_128", Todos, nullptr},
    {"email_604", Todos, nullptr},
    {"cnpj_165", Todos, nullptr},
    {"cpf_166", Todos, nullptr},
    {"ie_167", Todos, nullptr},
    {"xNome_168", Todos, R(se(!l.t("CNPJ_165").isEmpty() || !l.t("CPF_166").isEmpty(), nomeParte(l, "XNOME_168")))},
    {"fone_169", Todos, nullptr},
    {"xLgr_171", Todos, nullptr},
    {"nro_172", Todos, nullptr},
    {"xCpl_173", Todos, nullptr},
    {"xBairro_174", Todos, nullptr},
    {"cMun_175", Todos, nullptr},
    {"xMun_176", Todos, nullptr},
    {"CEP_177", Todos, nullptr},
    {"UF_178", Todos, nullptr},
    {"cpais_179", Todos, nullptr},
    {"xPais_180", Todos, nullptr},
    {"cnpj_182", Todos, nullptr},
    {"cpf_183", Todos, nullptr},
    {"ie_184", Todos, nullptr},
    {"xNome_185", Todos, R(se(!l.t("CNPJ_182").isEmpty() || !l.t("CPF_183").isEmpty(), nomeParte(l, "XNOME_185")))},
    {"fone_186", Todos, nullptr},
    {"xLgr_188", Todos, nullptr},
    {"nro_189", Todos, nullptr},
    {"xCpl_190", Todos, nullptr},
    {"xBairro_191", Todos, nullptr},
    {"cMun_192", Todos, nullptr},
    {"xMun_193", Todos, nullptr},
    {"CEP_194", Todos, nullptr},
    {"UF_195", Todos, nullptr},
    {"cpais_196", Todos, nullptr},
    {"xPais_197", Todos, nullptr},
    {"cnpj_199", Todos, nullptr},
    {"cpf_200", Todos, nullptr},
    {"ie_201", Todos, nullptr},
    {"xNome_202", Todos, R(nomeParte(l, "XNOME_202"))},
    {"fone_203", Todos, nullptr},
    {"isuf_204", Todos, nullptr},
    {"xLgr_206", Todos, nullptr},
    {"nro_207", Todos, nullptr},
    {"xCpl_208", Todos, nullptr},
    {"xBairro_209", Todos, nullptr},
    {"cMun_210", Todos, nullptr},
    {"xMun_211", Todos, nullptr},
    {"cep_212", Todos, nullptr},
    {"uf_213", Todos, nullptr},
    {"cPais_214", Todos, nullptr},
    {"xPais_215", Todos, nullptr},
    {"email_608", Todos, nullptr},
    RETIRADA("cnpj_217"), RETIRADA("xNome_219"), RETIRADA("xLgr_220"), RETIRADA("nro_221"), RETIRADA("xBairro_223"),
    RETIRADA("cMun_224"), RETIRADA("xMun_225"), RETIRADA("uf_226"),
    {"vTPrest_228", Todos, nullptr},
    {"vRec_229", Todos, nullptr},
    // ICMS 00
    {"cst_609", Todos, R(se(l.cstEm({"00"}), l.cst()))},
    {"vBC_610", Todos, R(se(l.cstEm({"00"}), l.v("VBC_ICMS")))},
    {"pICMS_611", Todos, R(se(l.cstEm({"00"}), l.v("PICMS")))},
    {"vICMS_612", Todos, R(se(l.cstEm({"00"}), l.v("VICMS")))},
    // ICMS 20
    {"cst_613", Todos, R(se(l.cstEm({"20"}), l.cst()))},
    {"pRedBC_614", Todos, R(se(l.cstEm({"20"}), l.v("PRED_BC_ICMS")))},
    {"vBC_615", Todos, R(se(l.cstEm({"20"}), l.v("VBC_ICMS")))},
    {"pICMS_616", Todos, R(se(l.cstEm({"20"}), l.v("PICMS")))},
    {"vICMS_617", Todos, R(se(l.cstEm({"20"}), l.v("VICMS")))},
    {"vICMSDeson_522", L34, R(se(l.cstEm({"20"}), l.v("VICMS_DESONERADO")))},
    {"cBenef_523", L34, R(se(l.cstEm({"20"}), l.v("CBENEF")))},
    // ICMS 40, 41, 51 (and 45 for the relieved value)
    {"cst_618", Todos, R(se(l.cstEm({"40", "41", "51"}), l.cst()))},
    {"vICMSDeson_524", L34, R(se(l.cstEm({"40", "41", "51", "45"}), l.v("VICMS_DESONERADO")))},
    {"cBenef_525", L34, R(se(l.cstEm({"40", "41", "51", "45"}), l.v("CBENEF")))},
    // ICMS 60
    {"cst_619", Todos, R(se(l.cstEm({"60"}), l.cst()))},
    {"vBCSTRet_620", Todos, R(se(l.cstEm({"60"}), l.v("VBC_ICMS")))},
    {"vICMSSTRet_621", Todos, R(se(l.cstEm({"60"}), l.v("VICMS")))},
    {"pICMSSTRet_622", Todos, R(se(l.cstEm({"60"}), l.v("PICMS")))},
    {"vICMSDeson_526", L34, R(se(l.cstEm({"60"}), l.v("VICMS_DESONERADO")))},
    {"cBenef_527", L34, R(se(l.cstEm({"60"}), l.v("CBENEF")))},
    // ICMS 90, the service starting in the issuer's state
    {"cst_624", Todos, R(se(icms90(l, true), l.cst()))},
    {"pRedBC_625", Todos, R(se(icms90(l, true), l.v("PRED_BC_ICMS")))},
    {"vBC_626", Todos, R(se(icms90(l, true), l.v("VBC_ICMS")))},
    {"pICMS_627", Todos, R(se(icms90(l, true), l.v("PICMS")))},
    {"vICMS_628", Todos, R(se(icms90(l, true), l.v("VICMS")))},
    {"vICMSDeson_528", L34, R(se(icms90(l, true), l.v("VICMS_DESONERADO")))},
    {"cBenef_529", L34, R(se(icms90(l, true), l.v("CBENEF")))},
    // ICMS 90, starting in another state
    {"cst_630", Todos, R(se(icms90(l, false), l.cst()))},
    {"pRedBCOutraUF_631", Todos, R(se(icms90(l, false), l.v("PRED_BC_ICMS")))},
    {"vBCOutraUF_632", Todos, R(se(icms90(l, false), l.v("VBC_ICMS")))},
    {"pICMSOutraUF_633", Todos, R(se(icms90(l, false), l.v("PICMS")))},
    {"vICMSOutraUF_634", Todos, R(se(icms90(l, false), l.v("VICMS")))},
    {"vICMSDeson_530", L34, R(se(icms90(l, false), l.v("VICMS_DESONERADO")))},
    {"cBenef_531", L34, R(se(icms90(l, false), l.v("CBENEF")))},
    {"indSN_635", Todos, R(se(l.i("ICMS_SIMPLES_NACIONAL") == 1, QStringLiteral("1")))},
    {"infAdFisco_267", Todos, nullptr},
    {"vCarga_671", Todos, R(se(l.normalOuSubstituto(), l.v("VCARGA_671")))},
    {"proPred_271", Todos, R(se(l.normalOuSubstituto(), l.v("PROPRED_271")))},
    {"versaoModal_636", Todos, R(se(l.normalOuSubstituto(), l.v("VERSAO_MODAL")))},
    {"nfat_637", Todos, R(se(l.normalOuSubstituto(), l.v("NCT_12")))},
    {"vOrig_638", Todos, R(se(l.normalOuSubstituto(), l.v("VTPREST_228")))},
    {"vDesc_639", Todos, R(nulo())},
    {"vLiq_640", Todos, R(se(l.normalOuSubstituto(), l.v("VTPREST_228")))},
    {"chcte_452", Todos, R(se(l.tipo() == 3, l.v("CHCTE_452")))},
    {"indAlteraToma_1412", L4, R(se(l.tipo() == 3 && tomaAlterado(l), QStringLiteral("1")))},
    {"refNFe_454", Todos, R(se(substitutoContribuinte(l, "CTESUB_CHV_NFE_EMITIDO_TOMADOR"), l.v("REFNFE_454")))},
    {"refCTe_463", L2 | L3, R(se(substitutoContribuinte(l, "CTESUB_CHV_CTE_EMITIDO_TOMADOR"), l.v("REFCTE_463")))},
    {"cnpj_456", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("CNPJ_456")))},
    {"mod_457", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("MOD_457")))},
    {"serie_458", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("SERIE_458")))},
    {"nro_460", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("NRO_460")))},
    {"valor_461", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("VALOR_461")))},
    {"dEmi_462", Todos, R(se(substitutoContribuinte(l, "CTESUB_INF_NFE_CTE_TOMADOR"), l.v("DEMI_462")))},
    {"refCTeAnu_465", L2, R(se(l.tipo() == 3 && l.i("CTESUB_TOMADOR_ICMS") == 0, l.v("REFCTEANU_465")))},
    {"chCTe_509", L2 | L3, R(se(l.tipo() == 2, l.v("CHCTE_509")))},
    {"dEmi_510", L2 | L3, R(se(l.tipo() == 2, l.v("DEMI_510")))},
    {"rntrc_305", Todos, R(se(l.normalOuSubstituto(), l.v("RNTRC_305")))},
    {"dPrev_306", L2, R(se(l.normalOuSubstituto(), l.v("DPREV_306")))},
    {"lota_307", L2, R(se(l.normalOuSubstituto(), l.v("LOTA_307")))},
    {"CIOT_1001", L2, nullptr},
    {"xNome_354", Todos, nullptr},
    {"cpf_355", Todos, nullptr},
    {"chave_467", L2, R(l.v("CHAVE_ACESSO_COMPLEMENTO"))},
    DIFAL("vBCUFFim_676"), DIFAL("pICMSUFFim_677"), DIFAL("pICMSInter_678"), DIFAL("pICMSInterPart_679"), DIFAL("vICMSUFFim_680"),
    DIFAL("vICMSUFIni_681"), DIFAL("pFCPUFFim_682"), DIFAL("vFCPUFFim_683"),
    {"CNPJ_471", Todos, R(l.v("CNPJ_RESP_TECNICO"))},
    {"xContato_472", Todos, R(l.v("NOME_RESP_TECNICO"))},
    {"email_473", Todos, R(l.v("EMAIL_RESP_TECNICO"))},
    {"fone_474", Todos, R(l.v("FONE_RESP_TECNICO"))},
    // The layout's three digits.
    {"idCSRT_475", Todos, R(se(csrt(l), QString::number(l.i("ID_CSRT_RESP_TECNICO", 0)).rightJustified(3, QLatin1Char('0'))))},
    {"hashCSRT_476", Todos, R(se(csrt(l), l.hashCSRT))},
};

#undef DIFAL
#undef RETIRADA
#undef TOMA4
#undef COLUNA
#undef R

// Exact match after trimming: "4.00" gives L4 and "3.00" gives L3. Any other text, such as "2.00",
// "4.0" or an empty one, is handled as the old layout. montar and validarVeiculosCTe both use it,
// so they agree on the layout of a CT-e.
unsigned leiauteDe(const QString &versaoModal)
{
    const QString v = versaoModal.trimmed();
    if (v == QLatin1String("4.00"))
        return L4;
    if (v == QLatin1String("3.00"))
        return L3;
    return L2;
}

// ---------------------------------------------------------------------------------------------------------
// The sections after the main one.

QString valor2(const QVariant &v)
{
    // Null gives an empty text here, whereas valorOuNulo gives a null value. QString::number
    // ignores the locale, so the separator is a point: 1234.5 gives "1234.50".
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

// `casas` is the fixed number of decimals: 10.5 gives "10.50" by default and "10.5000" for the
// cargo quantity, which asks for 4.
QVariant valorOuNulo(const QVariant &v, int casas = 2)
{
    return v.isNull() ? QVariant() : QVariant(QString::number(v.toDouble(), 'f', casas));
}

QVariant dataOuNula(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    // A text is cut to its first ten characters, so a time after the ISO date is ignored; other
    // types go through toDate(). What still is no date becomes null rather than a malformed text.
    const QDate d = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

QString doisDigitos(const QVariant &modelo)
{
    // 4 gives "04" and 55 stays "55"; a null model gives "00", because toInt() yields 0.
    return QString::number(modelo.toInt()).rightJustified(2, QLatin1Char('0'));
}

// Appends the sections of one CT-e to m_cte.CTe. montar is the only entry point: it stores layout,
// type, service type and complemented key in the members, and the section methods decide by them,
// so none may run before that.
class Montador
{
public:
    // Keeps references only: connection, CT-e and context must outlive the object.
    Montador(db::Connection &c, TCTe &cte, const ContextoTx2CTe &contexto) : m_c(c), m_cte(cte), m_ctx(contexto) {}

    // Replaces cte.CTe and sets cte.chave_acesso. Throws ErroRotina when the CT-e has no row or no
    // access key; at that point the old text is already gone and no new line has been added.
    void montar()
    {
        // Everything below appends, so without this a second run on the same TCTe would double the
        // text.
        m_cte.CTe.clear();
        const db::Params id = db::Params{}.set(QStringLiteral("ID_CTE"), m_cte.id_cte, db::ParamType::Float);
        const db::ResultSet rs = m_c.query(QString::fromLatin1(SqlPrincipal), id);
        // A CT-e the query does not return is reported with the same message as one without a key.
        if (rs.isEmpty())
            throw globals::ErroRotina(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
        Linha l{rs, L2, QString()};
        // Has to be set before the field loop: the layout mask and several rules read it.
        l.leiaute = leiauteDe(rs.value(0, QStringLiteral("VERSAO_MODAL")).toString());
        const QString chave = rs.value(0, QStringLiteral("CHAVE_ACESSO")).toString().trimmed();
        if (chave.isEmpty())
            throw globals::ErroRotina(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
        // 44 characters is the length of a CT-e access key; whatever follows is dropped.
        m_cte.chave_acesso = chave.left(44);
        // The hash takes the key stored in the CTE table. The query renames it CHAVE_CTE because
        // V.* already brings a column CHAVE_ACESSO.
        l.hashCSRT = HashCSRTDocumento(l.i("ENVIA_HASH_RESP_TECNICO", 0), rs.value(0, QStringLiteral("CHAVE_CTE")).toString().trimmed(),
                                       m_ctx.codigoCsrt);
        // From here on the values live in members, since the section methods do not receive `l`.
        m_leiaute = l.leiaute;
        m_tipo = l.tipo();
        // Null becomes 0, which servicoComDocumentos accepts as a service that lists documents.
        m_tipoServico = l.i("TIPO_SERVICO", 0);
        m_complementado = l.t("CHAVE_ACESSO_COMPLEMENTO");

        LinhaConsulta principal;
        for (const Campo &f : kCampos) {
            // A field of another layout is passed on as null instead of being left out, so the
            // list holds the same names in the same order for each layout.
            if (!(f.leiautes & l.leiaute)) {
                principal.append({QLatin1String(f.nome), QVariant()});
                continue;
            }
            // Without a rule the name in upper case is the column: "cUF_5" reads CUF_5. The
            // temporary byte array lives until the end of the full expression, so the pointer
            // given to v() stays valid during the call.
            principal.append({QLatin1String(f.nome), f.regra ? f.regra(l) : l.v(QString::fromLatin1(f.nome).toUpper().toLatin1().constData())});
        }
        // Added by hand because it comes from the object and not from the row.
        principal.append({QStringLiteral("id_cte"), m_cte.id_cte});
        bloco(QStringLiteral("CTe"), principal);
        // The main section is already closed here; the other sections follow it rather than sit
        // inside it.
        partes(rs);
        if (m_ctx.emailDestinatario)
            escreverEmailDestinatarioCTe(m_c, m_cte, m_ctx);
        // Runs last so that the stored copy holds all the sections and the e-mail line. A database
        // failure in it does not undo the text built.
        gravarTx2CTe(m_c, m_cte);
    }

private:
    // Frames one section: bloco("Comp", ...) gives "incluirComp", the fields and "salvarComp". It
    // closes what it opens, so a section with others nested in it cannot use it.
    void bloco(const QString &nome, const LinhaConsulta &linha)
    {
        m_cte.CTe << QStringLiteral("incluir") + nome;
        escreverCamposTx2(m_cte.CTe, linha);
        m_cte.CTe << QStringLiteral("salvar") + nome;
    }

    // A negative `valor` means this CT-e's own id, so callers that query by another key must pass
    // a value of zero or more together with the parameter's name, as complementos does with "ID".
    db::ResultSet consulta(const char *sql, const char *param = "ID_CTE", double valor = -1) const
    {
        return m_c.query(QString::fromLatin1(sql), db::Params{}.set(QString::fromLatin1(param), valor < 0 ? m_cte.id_cte : valor,
                                                                     db::ParamType::Float));
    }

    // The same test as Linha::normalOuSubstituto, on the type kept by montar; the two must stay
    // equal or the main section and the later ones would disagree.
    bool normalOuSubstituto() const { return m_tipo == 0 || m_tipo == 3; }
    // Shared by documentos and documentosAnteriores: service types 3 and 4 get neither section.
    bool servicoComDocumentos() const { return m_tipoServico != 3 && m_tipoServico != 4; }

    // Chooses the sections and fixes their order. A 4.00 complement (type 1) of service type 0,
    // for example, can get previous documents and complements but no components, cargo, vehicles
    // or drivers; a normal 2.00 CT-e adds insurance and toll vouchers to what it has in common
    // with the newer layouts.
    void partes(const db::ResultSet &principal)
    {
        documentos();
        // A complement is left out here because its components go with each complemented CT-e, in
        // complementos.
        if (m_tipo != 1)
            componentes();
        if (normalOuSubstituto())
            carga();
        if (normalOuSubstituto() && m_leiaute == L2)
            seguros();
        documentosAnteriores(principal);
        // documentosAnteriores writes nothing for service type 4, so the keys of the CT-e's own
        // list go out once, as multimodal references.
        if (m_tipoServico == 4)
            for (const QString &chave : chavesAnteriores())
                bloco(QStringLiteral("infCTeMultimodal"), {{QStringLiteral("ChCTeMultimodal_1415"), chave}, {QStringLiteral("id"), 0}});
        if (m_tipo == 1)
            complementos();
        if (normalOuSubstituto() && m_leiaute == L2)
            valesPedagio();
        if (normalOuSubstituto()) {
            // In 3.00 and 4.00 vehicles and drivers both become ObsCont blocks, so this order puts
            // the plates before the drivers' names.
            veiculos();
            motoristas();
        }
    }

    // Writes the documents being carried, sorted by model into electronic invoices, paper invoices
    // and others. A model that fits none of the branches is passed over without a message.
    void documentos()
    {
        if (m_tipo == 1 || !servicoComDocumentos())
            return;
        const db::ResultSet rs = consulta("SELECT * FROM KORVA_FIS.CTE_DOCUMENTO WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_DOCUMENTO");
        // Row numbers of the other documents, held back so that their blocks come after all the
        // InfNFe and InfNF ones.
        QList<int> outros;
        for (int r = 0; r < rs.rowCount(); ++r) {
            // A null or non-numeric model reads as 0 and therefore ends up among the other
            // documents.
            const int modelo = rs.value(r, QStringLiteral("MODELO")).toInt();
            // Model 55 is the NF-e, cited by its key alone; the paper models 1 and 4 have no key
            // and need their data written out. Neither kind goes on a CT-e of type 2, which can
            // still list other documents.
            if (modelo == 55 && m_tipo != 2) {
                bloco(QStringLiteral("InfNFe"), {{QStringLiteral("chave_156"), rs.value(r, QStringLiteral("CHAVE_ACESSO"))},
                                                 {QStringLiteral("pin_157"), rs.value(r, QStringLiteral("PIN_SUFRAMA"))},
                                                 {QStringLiteral("id"), 0}});
            } else if ((modelo == 1 || modelo == 4) && m_tipo != 2) {
                // Shortens the column reads of this row. It captures by reference, so it is only
                // for use inside the iteration.
                const auto v = [&](const char *c) { return rs.value(r, QString::fromLatin1(c)); };
                bloco(QStringLiteral("InfNF"), {{QStringLiteral("mod_605"), doisDigitos(v("MODELO"))},
                                                {QStringLiteral("serie_132"), v("SERIE")},
                                                {QStringLiteral("nDoc_133"), v("NUMERO")},
                                                {QStringLiteral("dEmi_134"), dataOuNula(v("DATA_EMISSAO"))},
                                                {QStringLiteral("vBC_135"), valorOuNulo(v("VALOR_BASE_ICMS"))},
                                                {QStringLiteral("vICMS_136"), valorOuNulo(v("VALOR_ICMS"))},
                                                {QStringLiteral("vBCST_137"), valorOuNulo(v("VALOR_BASE_ST"))},
                                                {QStringLiteral("vST_138"), valorOuNulo(v("VALOR_ST"))},
                                                {QStringLiteral("vProd_139"), valorOuNulo(v("VALOR_PRODUTOS"))},
                                                {QStringLiteral("vNF_140"), valorOuNulo(v("VALOR_NOTA"))},
                                                {QStringLiteral("nCFOP_141"), v("CFOP")},
                                                {QStringLiteral("id"), 0}});
            } else if (modelo == 0 || modelo == 10 || modelo == 99) {
                outros.append(r);
            }
        }
        for (int r : outros) {
            const auto v = [&](const char *c) { return rs.value(r, QString::fromLatin1(c)); };
            // Goes to doisDigitos as a number, so a null model is written as "00" and 99 stays
            // "99".
            const int modelo = v("MODELO").toInt();
            // Model 99 gets the fixed description; 0 and 10 bring the one stored with the
            // document.
            bloco(QStringLiteral("InfOutros"), {{QStringLiteral("tpDoc_159"), doisDigitos(modelo)},
                                                {QStringLiteral("descOutros_160"), modelo == 99 ? QVariant(QStringLiteral("Outros")) : v("DESCRICAO_OUTROS")},
                                                {QStringLiteral("nDoc_161"), v("NUMERO")},
                                                {QStringLiteral("dEmi_162"), dataOuNula(v("DATA_EMISSAO"))},
                                                {QStringLiteral("vDocFisc_163"), valorOuNulo(v("VALOR_NOTA"))},
                                                {QStringLiteral("dPrev_801"), dataOuNula(v("DATA_PREVISTA_ENTREGA"))},
                                                {QStringLiteral("id"), 0}});
        }
    }

    void componentes()
    {
        // The name is limited to 15 characters: "TAXA DE ENTREGA URBANA" goes out as "TAXA DE
        // ENTREGA". The amount goes through valor2, so a null one becomes an empty text.
        const db::ResultSet rs =
            consulta("SELECT NOME_MATERIAL, VALOR FROM KORVA_FIS.CTE_SERVICO_COMPONENTE WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_SERVICO_COMPONENTE");
        for (int r = 0; r < rs.rowCount(); ++r)
            bloco(QStringLiteral("Comp"), {{QStringLiteral("xNome_231"), rs.value(r, 0).toString().left(15)},
                                           {QStringLiteral("vComp_232"), valor2(rs.value(r, 1))},
                                           {QStringLiteral("id"), 0}});
    }

    void carga()
    {
        // The measure type registered for the unit takes precedence; the one stored on the cargo
        // line serves when the view has none for that unit. The left join keeps lines whose unit
        // is not in the view.
        const db::ResultSet rs = consulta("SELECT G.CODIGO_UNIDADE, COALESCE(M.TIPO_MEDIDA, G.TIPO_MEDIDA), G.QUANTIDADE "
                                          "  FROM KORVA_FIS.CTE_CARGA G LEFT JOIN KORVA_FIS.V_CTE_TIPO_MEDIDA M ON M.CODIGO_UNIDADE = G.CODIGO_UNIDADE "
                                          " WHERE G.ID_CTE = :ID_CTE ORDER BY G.ID_CTE_CARGA");
        for (int r = 0; r < rs.rowCount(); ++r)
            bloco(QStringLiteral("infQ"), {{QStringLiteral("cUnid_274"), rs.value(r, 0)},
                                           {QStringLiteral("tpMed_275"), rs.value(r, 1)},
                                           {QStringLiteral("qCarga_276"), valorOuNulo(rs.value(r, 2), 4)},
                                           {QStringLiteral("id"), 0}});
    }

    // The old layout's insurance lines: who is responsible, the insurer, the policy, the endorsement (only on a
    // normal CT-e) and the insured cargo value (none when it is zero).
    void seguros()
    {
        // The left join keeps an insurance line whose insurer is not registered; its name is then
        // null.
        const db::ResultSet rs = consulta("SELECT S.RESPONSAVEL_SEGURO, G.NOME, S.NUMERO_APOLICE, S.NUMERO_AVERBACAO, S.VALOR_CARGA "
                                          "  FROM KORVA_FIS.CTE_SEGURO S LEFT JOIN KORVA_FIS.SEGURADORA G ON G.ID_SEGURADORA = S.ID_SEGURADORA "
                                          " WHERE S.ID_CTE = :ID_CTE ORDER BY S.ID_CTE_SEGURO");
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QVariant carga = rs.value(r, 4);
            bloco(QStringLiteral("seg"), {{QStringLiteral("respSeg_299"), rs.value(r, 0)},
                                          {QStringLiteral("xSeg_300"), rs.value(r, 1)},
                                          {QStringLiteral("nApol_301"), rs.value(r, 2)},
                                          {QStringLiteral("nAver_302"), m_tipo == 0 ? rs.value(r, 3) : QVariant()},
                                          {QStringLiteral("vCarga_675"), carga.isNull() || carga.toDouble() == 0 ? QVariant() : valorOuNulo(carga)},
                                          {QStringLiteral("id"), 0}});
        }
    }

    // The old layout's toll vouchers. The CNPJs go as the layout's 14 characters (a stored number that lost its
    // leading zero gets it back).
    void valesPedagio()
    {
        const db::ResultSet rs = consulta("SELECT CNPJ_FORNECEDOR, NUMERO_COMPRA, CNPJ_PAGADOR FROM KORVA_FIS.CTE_VALE_PEDAGIO "
                                          "WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_VALE_PEDAGIO");
        const auto cnpj = [](const QVariant &v) {
            // The mask is removed before padding, otherwise dots, slash and dash would count
            // towards the 14 characters. A number stored with 13 digits gets one zero in front; a
            // null stays null.
            return v.isNull() ? QVariant() : QVariant(fiscal::documentoSemMascara(v.toString()).rightJustified(14, QLatin1Char('0')));
        };
        for (int r = 0; r < rs.rowCount(); ++r)
            bloco(QStringLiteral("valePed"), {{QStringLiteral("CNPJForn_1002"), cnpj(rs.value(r, 0))},
                                              {QStringLiteral("nCompra_1003"), rs.value(r, 1)},
                                              {QStringLiteral("CNPJPg_1004"), cnpj(rs.value(r, 2))},
                                              {QStringLiteral("id"), 0}});
    }

    // The keys of the CT-e's own list of previous documents.
    QStringList chavesAnteriores() const
    {
        // Serves both the multimodal blocks and documentosAnteriores. A repeated key stays in this
        // list: the latter drops repeats when it merges, the former writes one block for each
        // entry.
        QStringList chaves;
        const db::ResultSet rs = consulta("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE_DOCANTERIOR WHERE ID_CTE = :ID_CTE "
                                          "AND CHAVE_ACESSO IS NOT NULL ORDER BY ID_CTE_DOCANTERIOR");
        for (int r = 0; r < rs.rowCount(); ++r)
            if (!rs.value(r, 0).toString().trimmed().isEmpty())
                chaves << rs.value(r, 0).toString().trimmed();
        return chaves;
    }

    // The keys of the previous documents the CT-e's trip orders carry (the orders naming the CT-e and the one it is
    // linked through), in the orders' order.
    QStringList chavesAnterioresViagem() const
    {
        QStringList chaves;
        // An order is reached either because it names the CT-e or because the CT-e points to it.
        // The two conditions are joined by OR on the same row, so an order that meets both is not
        // read twice.
        const db::ResultSet rs = consulta("SELECT D.CHAVE_ACESSO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                                          "  JOIN KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR D ON D.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO "
                                          " WHERE (VP.ID_CTE = :ID_CTE OR VP.ID_CTE_VIAGEM_PEDIDO = (SELECT C.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE C WHERE C.ID_CTE = :ID_CTE)) "
                                          "   AND D.CHAVE_ACESSO IS NOT NULL "
                                          " ORDER BY VP.ID_CTE_VIAGEM_PEDIDO, D.ID_VIAGEM_PEDIDO_DOCANTERIOR");
        // The same key on two orders is kept once, at its first position.
        for (int r = 0; r < rs.rowCount(); ++r)
            if (const QString chave = rs.value(r, 0).toString().trimmed(); !chave.isEmpty() && !chaves.contains(chave))
                chaves << chave;
        return chaves;
    }

    // Whether a trip order names the CT-e or the CT-e is linked through one.
    bool temPedidoViagem() const
    {
        // Follows the same two links as chavesAnterioresViagem but does not join the documents, so
        // an order without previous documents counts as well.
        return !consulta("SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                         " WHERE VP.ID_CTE = :ID_CTE OR VP.ID_CTE_VIAGEM_PEDIDO = "
                         "       (SELECT C.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE C WHERE C.ID_CTE = :ID_CTE)")
                    .isEmpty();
    }

    // The CT-e's party in a role (0 sender, 1 shipper, 2 receiver, 3 recipient, 4 another party) as the
    // issuer of previous documents; outside those roles the tax number the key carries, nothing else.
    static LinhaConsulta emissorNoPapel(const db::ResultSet &principal, int papel, const QString &chave)
    {
        // One row per role, with the main query's columns for tax number, state registration,
        // state and name, in the order the lambda below indexes them.
        static const char *const partes[5][4] = {{"CNPJ_112", "IE_114", "UF_126", "XNOME_115"},
                                                 {"CNPJ_165", "IE_167", "UF_178", "XNOME_168"},
                                                 {"CNPJ_182", "IE_184", "UF_195", "XNOME_185"},
                                                 {"CNPJ_199", "IE_201", "UF_213", "XNOME_202"},
                                                 {"CNPJ_39", "IE_41", "UF_53", "XNOME_42"}};
        // An access key starts with two digits of state and four of year and month, followed by
        // the issuer's 14-digit CNPJ, hence mid(6, 14).
        if (papel < 0 || papel > 4)
            return {{QStringLiteral("CNPJ_284"), chave.mid(6, 14)}, {QStringLiteral("IE_286"), QVariant()},
                    {QStringLiteral("UF_287"), QVariant()}, {QStringLiteral("xNome_288"), QVariant()}};
        const auto v = [&](int k) { return principal.value(0, QString::fromLatin1(partes[papel][k])); };
        return {{QStringLiteral("CNPJ_284"), v(0)}, {QStringLiteral("IE_286"), v(1)}, {QStringLiteral("UF_287"), v(2)},
                {QStringLiteral("xNome_288"), v(3)}};
    }

    // The issuer of the previous documents, whose keys come from the CT-e's trip orders and from its own
    // list: the party in the role the trip order names, else (a CT-e without trip order) the party in the
    // role the CT-e names, else the entity whose tax number a key carries. Only the first issuer is written,
    // with every previous key (both sources, each once) inside it.
    void documentosAnteriores(const db::ResultSet &principal)
    {
        // Service type 4 has its keys written by partes instead.
        if (!servicoComDocumentos())
            return;
        const QStringList proprias = chavesAnteriores();
        const QStringList daViagem = chavesAnterioresViagem();
        // The trip orders' keys come first and the CT-e's own are added after them.
        QStringList chaves = daViagem;
        // With the context's option on and a trip order present, the CT-e's own list is ignored,
        // even if the order has no previous documents. The option is tested first, so the extra
        // query is skipped when it is off.
        const bool comPedido = m_ctx.anterioresSoDoPedido && temPedidoViagem();
        // Trip keys A, B and own keys B, C give A, B, C; with comPedido set they stay A, B.
        for (const QString &c : proprias)
            if (!comPedido && !chaves.contains(c))
                chaves << c;
        if (chaves.isEmpty())
            return;
        const db::Params id = db::Params{}.set(QStringLiteral("ID_CTE"), m_cte.id_cte, db::ParamType::Float);
        const QVariant papelCte = m_c.scalar(QStringLiteral("SELECT EMISSOR_DOC_ANTERIOR_PAPEL FROM KORVA_FIS.CTE WHERE ID_CTE = :ID_CTE"), id);
        const db::ResultSet pedidos = m_c.query(QStringLiteral("SELECT VP.EMISSOR_DOC_ANTERIOR_PAPEL FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                                                               " WHERE VP.ID_CTE = :ID_CTE OR VP.ID_CTE_VIAGEM_PEDIDO = "
                                                               "       (SELECT C.ID_CTE_VIAGEM_PEDIDO FROM KORVA_FIS.CTE C WHERE C.ID_CTE = :ID_CTE) "
                                                               " ORDER BY VP.ID_CTE_VIAGEM_PEDIDO"),
                                                id);
        // The first order that names a role decides, in order of id; later ones are not consulted.
        QVariant papelViagem;
        for (int r = 0; r < pedidos.rowCount() && papelViagem.isNull(); ++r)
            papelViagem = pedidos.value(r, 0);
        // Stays empty when no branch below finds an issuer, and then the whole section is left
        // out, keys included.
        LinhaConsulta emissor;
        // Each branch needs keys from its own source: the order's role goes with the trip keys,
        // the CT-e's role with its own list and only when there is no order. The first key is
        // passed along because a role outside 0 to 4 takes the tax number from it.
        if (!pedidos.isEmpty() && !papelViagem.isNull() && !daViagem.isEmpty()) {
            emissor = emissorNoPapel(principal, papelViagem.toInt(), daViagem.first());
        } else if (pedidos.isEmpty() && !papelCte.isNull() && !proprias.isEmpty()) {
            emissor = emissorNoPapel(principal, papelCte.toInt(), proprias.first());
        } else if (papelCte.isNull()) {
            // Goes through the keys until one has a registered issuer. The lookup compares the 14
            // bare characters from the key, so it finds entities whose tax number is stored
            // without a mask.
            for (const QString &chave : chaves) {
                const db::ResultSet e = m_c.query(QStringLiteral("SELECT RG_INSCRICAO, UF, NOME FROM KORVA_VEN.ENTIDADE WHERE CPF_CNPJ = :CNPJ"),
                                                  db::Params{{QStringLiteral("CNPJ"), chave.mid(6, 14)}});
                if (e.isEmpty())
                    continue;
                emissor = {{QStringLiteral("CNPJ_284"), chave.mid(6, 14)}, {QStringLiteral("IE_286"), e.value(0, 0)},
                           {QStringLiteral("UF_287"), e.value(0, 1)}, {QStringLiteral("xNome_288"), e.value(0, 2)}};
                // One issuer is enough: its block will hold all the keys, also those that were
                // tried without success.
                break;
            }
        }
        if (emissor.isEmpty())
            return;
        emissor.append({QStringLiteral("id"), 0});
        // Opened and closed by hand, not through bloco, because the idDocAntEle blocks have to go
        // between the issuer's fields and the closing line.
        m_cte.CTe << QStringLiteral("incluiremiDocAnt");
        escreverCamposTx2(m_cte.CTe, emissor);
        for (const QString &chave : chaves)
            bloco(QStringLiteral("idDocAntEle"), {{QStringLiteral("chCTe_1410"), chave}, {QStringLiteral("id"), 0}});
        m_cte.CTe << QStringLiteral("salvaremiDocAnt");
    }

    // One block per complemented CT-e with its components; from layout 4.00 on, one more with the key stored on
    // the CT-e itself (without components).
    void complementos()
    {
        const db::ResultSet rs = consulta("SELECT ID_CTE_COMPLEMENTO, CHAVE_ACESSO FROM KORVA_FIS.CTE_COMPLEMENTO WHERE ID_CTE = :ID_CTE "
                                          "ORDER BY ID_CTE_COMPLEMENTO");
        for (int r = 0; r < rs.rowCount(); ++r) {
            // A null id becomes 0 and then skips the query for components below.
            const double idComplemento = rs.value(r, 0).toDouble();
            // Each infCTeComp block fills one of the two key fields and leaves the other null:
            // chave_467 here, chCTE_1414 in the extra 4.00 block at the end.
            bloco(QStringLiteral("infCTeComp"), {{QStringLiteral("chave_467"), rs.value(r, 1)}, {QStringLiteral("chCTE_1414"), QVariant()},
                                                 {QStringLiteral("id"), idComplemento}});
            if (idComplemento > 0) {
                // Queries by the complement's id instead of the CT-e's; consulta would take a
                // negative number for "this CT-e", which the test above rules out.
                const db::ResultSet comp = consulta("SELECT NOME_MATERIAL, VALOR FROM KORVA_FIS.CTE_COMPLEMENTO_COMPONENTE "
                                                    "WHERE ID_CTE_COMPLEMENTO = :ID ORDER BY ID_CTE_COMPLEMENTO_COMPONENTE",
                                                    "ID", idComplemento);
                for (int k = 0; k < comp.rowCount(); ++k)
                    bloco(QStringLiteral("compComp"), {{QStringLiteral("xNome_471"), comp.value(k, 0)},
                                                       {QStringLiteral("vComp_472"), valor2(comp.value(k, 1))},
                                                       {QStringLiteral("id"), 0}});
            }
        }
        // This is the key montar kept from CHAVE_ACESSO_COMPLEMENTO. In 3.00 the same key goes out
        // in the main section's chCTE_1414, which is why this block is only for 4.00.
        if (m_leiaute == L4 && !m_complementado.isEmpty())
            bloco(QStringLiteral("infCTeComp"), {{QStringLiteral("chave_467"), QVariant()}, {QStringLiteral("chCTE_1414"), m_complementado},
                                                 {QStringLiteral("id"), 0}});
    }

    // At most four vehicles, the traction ones (tpVeic 1) first; in 3.00 and 4.00 only the plate, as an observation.
    void veiculos()
    {
        const db::ResultSet rs = consulta("SELECT * FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_VEICULO");
        struct Veiculo
        {
            // `linha` is the row in the result set, needed because sorting changes the positions;
            // `tracao` is both the sort key and the value written to tpVeic_339.
            int linha, tracao;
        };
        QList<Veiculo> vs;
        // The limit counts rows in id order and is applied before sorting, so the fifth row is
        // never considered. validarVeiculosCTe uses the same limit.
        for (int r = 0; r < rs.rowCount() && r < 4; ++r) {
            const QString rodado = rs.value(r, QStringLiteral("TIPO_RODADO")).toString().trimmed();
            // A blank or "00" TIPO_RODADO gives 1, any other value gives 0.
            vs.append({r, rodado.isEmpty() || rodado == QLatin1String("00") ? 1 : 0});
        }
        // Puts the ones before the zeros and, being stable, keeps the id order inside each group:
        // values 0, 1, 0, 1 in rows 0 to 3 come out as rows 1, 3, 0, 2.
        std::stable_sort(vs.begin(), vs.end(), [](const Veiculo &a, const Veiculo &b) { return a.tracao > b.tracao; });
        for (const Veiculo &ve : vs)
            m_leiaute == L2 ? bloco(QStringLiteral("veic"), veiculoCompleto(rs, ve.linha, ve.tracao))
                            : bloco(QStringLiteral("ObsCont"), {{QStringLiteral("xCampo_89"), QStringLiteral("PLACA")},
                                                                {QStringLiteral("xTexto_90"), rs.value(ve.linha, QStringLiteral("PLACA"))},
                                                                {QStringLiteral("id"), 0}});
    }

    // All the fields of a vehicle in the old layout. It is static and works from one row plus the
    // value veiculos has worked out for tpVeic_339.
    static LinhaConsulta veiculoCompleto(const db::ResultSet &rs, int r, int tracao)
    {
        const auto v = [&](const char *c) { return rs.value(r, QString::fromLatin1(c)); };
        const auto vazio00 = [](const QVariant &x) { return x.toString().trimmed().isEmpty() ? QStringLiteral("00") : x.toString().trimmed(); };
        // The owner's fields are filled only for property type "T"; otherwise they are all null.
        // The owner's kind then decides between CPF ("F") and CNPJ ("J"), so at most one of the
        // two is written.
        const bool terceiro = v("TIPO_PROPRIEDADE_VEICULO").toString() == QLatin1String("T");
        const QString dono = fiscal::documentoSemMascara(v("PROPRIETARIO_DOCUMENTO").toString());
        const QString tipoDono = v("PROPRIETARIO_TIPO").toString();
        const QString ie = v("PROPRIETARIO_IE").toString().trimmed();
        // The paddings give back leading zeros: RENAVAM to 9 characters, CPF to 11, CNPJ to 14,
        // RNTRC to 8. rightJustified does not cut by default, so a longer value passes whole. A
        // missing volume is written as 0, and the owner's registration keeps the word ISENTO while
        // any other text goes through SomenteNumeros.
        return {{QStringLiteral("cInt_332"), v("CODIGO_EQUIPAMENTO")},
                {QStringLiteral("renavam_333"), v("RENAVAM").isNull() ? QVariant() : QVariant(v("RENAVAM").toString().rightJustified(9, QLatin1Char('0')))},
                {QStringLiteral("placa_334"), v("PLACA")},
                {QStringLiteral("tara_335"), v("TARA")},
                {QStringLiteral("capKG_336"), v("CAPACIDADE_KG")},
                {QStringLiteral("capM3_337"), v("CAPACIDADE_M3").isNull() ? QVariant(0) : v("CAPACIDADE_M3")},
                {QStringLiteral("tpProp_338"), v("TIPO_PROPRIEDADE_VEICULO")},
                {QStringLiteral("tpVeic_339"), QString::number(tracao)},
                {QStringLiteral("tpRod_340"), vazio00(v("TIPO_RODADO"))},
                {QStringLiteral("tpCar_341"), vazio00(v("TIPO_CARROCERIA"))},
                {QStringLiteral("uf_342"), v("UF_PLACA")},
                {QStringLiteral("CPF_344"), terceiro && tipoDono == QLatin1String("F") ? QVariant(dono.rightJustified(11, QLatin1Char('0'))) : QVariant()},
                {QStringLiteral("CNPJ_345"), terceiro && tipoDono == QLatin1String("J") ? QVariant(dono.rightJustified(14, QLatin1Char('0'))) : QVariant()},
                {QStringLiteral("RNTRC_346"), terceiro ? QVariant(v("PROPRIETARIO_RNTRC").toString().rightJustified(8, QLatin1Char('0'))) : QVariant()},
                {QStringLiteral("xNome_347"), terceiro ? v("PROPRIETARIO_NOME") : QVariant()},
                {QStringLiteral("IE_348"), terceiro ? QVariant(ie == QLatin1String("ISENTO") ? ie : globals::SomenteNumeros(ie)) : QVariant()},
                {QStringLiteral("UF_349"), terceiro ? v("PROPRIETARIO_UF") : QVariant()},
                {QStringLiteral("tpProp_350"), terceiro ? QVariant(QStringLiteral("2")) : QVariant()},
                {QStringLiteral("xCampo_89"), QVariant()},
                {QStringLiteral("xTexto_90"), QVariant()},
                {QStringLiteral("id"), 0}};
    }

    void motoristas()
    {
        const db::ResultSet rs = consulta("SELECT NOME, CPF FROM KORVA_FIS.CTE_MOTORISTA WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_MOTORISTA");
        for (int r = 0; r < rs.rowCount(); ++r) {
            // The old layout has a driver section with name and CPF; the later ones get an
            // observation with the name only, and there the CPF read by the query is not used.
            if (m_leiaute == L2)
                bloco(QStringLiteral("moto"), {{QStringLiteral("xNome_354"), rs.value(r, 0)},
                                               {QStringLiteral("CPF_355"), globals::SomenteNumeros(rs.value(r, 1).toString()).rightJustified(11, QLatin1Char('0'))},
                                               {QStringLiteral("id"), 0}});
            else
                bloco(QStringLiteral("ObsCont"), {{QStringLiteral("xCampo_89"), QStringLiteral("MOTORISTA")},
                                                  {QStringLiteral("xTexto_90"), rs.value(r, 0)},
                                                  {QStringLiteral("id"), 0}});
        }
    }

    db::Connection &m_c;
    // Source of the id for the queries and target of every line written.
    TCTe &m_cte;
    const ContextoTx2CTe &m_ctx;
    // This and the three members below are set by montar before any section runs; the initial
    // values only keep them defined until then.
    unsigned m_leiaute = L2;
    int m_tipo = 0, m_tipoServico = 0;
    // Trimmed key of the complemented CT-e, empty when there is none; complementos tests it.
    QString m_complementado;
};

} // namespace

void montarTx2CTe(db::Connection &c, TCTe &cte, const ContextoTx2CTe &contexto)
{
    // A new Montador for each call, so nothing carries over from one CT-e to the next. Its
    // ErroRotina reaches the caller.
    Montador(c, cte, contexto).montar();
}

qint64 montarLoteCTe(db::Connection &c, const QString &versaoCteModal, QStringList &lote)
{
    // The number is drawn for 4.00 too, since it is also the return value; each call uses one up,
    // whether or not lines are added.
    const qint64 numero = c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_CTE_NUMERO_LOTE"));
    // 4.00 gets no batch envelope and `lote` stays as it was. For the others, number 57 and
    // version 3.00 append "incluirenviCTe", "idLote=57", "versao=3.00" and "salvarenviCTe" to
    // whatever the list already holds.
    if (versaoCteModal.trimmed() != QLatin1String("4.00"))
        lote << QStringLiteral("incluirenviCTe") << QStringLiteral("idLote=") + QString::number(numero)
             << QStringLiteral("versao=") + versaoCteModal << QStringLiteral("salvarenviCTe");
    return numero;
}

void gravarTx2CTe(db::Connection &c, const TCTe &cte)
{
    // Covers the building of the parameters as well as the update. Only exceptions derived from
    // std::exception are absorbed; any other type would still reach the caller.
    try {
        db::Params p;
        // The lines are joined by CR LF into one text, without a break after the last.
        p.set(QStringLiteral("TX2"), cte.CTe.join(QStringLiteral("\r\n")), db::ParamType::String);
        p.set(QStringLiteral("ID_CTE"), cte.id_cte, db::ParamType::Float);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ARQUIVO_TX2 = :TX2 WHERE ID_CTE = :ID_CTE"), p);
    } catch (const std::exception &) {
        // The stored copy is for reference only: the send goes on without it.
    }
}

// Adds a single line to cte.CTe and needs only its id_cte. montar calls it after the last section
// and before the copy is stored, so the line is part of that copy.
void escreverEmailDestinatarioCTe(db::Connection &c, TCTe &cte, const ContextoTx2CTe &contexto)
{
    // The taker's role picks its entity; every billing address of it, or one empty row when it has none.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT X.ENTIDADE, X.ID_ENTIDADE, E.NOME, M.EMAIL "
                       "  FROM (SELECT CASE C.TOMADOR_PAPEL WHEN 0 THEN 'Remetente' WHEN 1 THEN 'Expedidor' WHEN 2 THEN 'Recebedor' "
                       "                                    WHEN 3 THEN 'Destinatario' WHEN 4 THEN 'Tomador' END AS ENTIDADE, "
                       "               CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_ID_ENTIDADE WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE "
                       "                                    WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE "
                       "                                    WHEN 4 THEN C.TOMADOR_ID_ENTIDADE END AS ID_ENTIDADE "
                       "          FROM KORVA_FIS.CTE C WHERE C.ID_CTE = :ID_CTE) X "
                       "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = X.ID_ENTIDADE "
                       "  LEFT JOIN KORVA_VEN.ENTIDADE_EMAIL M ON M.ID_ENTIDADE = X.ID_ENTIDADE AND M.TIPO_MAIL = 'FA' "
                       " WHERE X.ENTIDADE IS NOT NULL ORDER BY M.ID_ENTIDADE_EMAIL"),
        db::Params{}.set(QStringLiteral("ID_CTE"), cte.id_cte, db::ParamType::Float));
    // A role that is null or outside 0 to 4 is removed by the query's last condition: there are
    // then no rows, nothing is logged and the list stays empty.
    QStringList enderecos;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString email = rs.value(r, 3).toString().trimmed();
        // The left join yields a row with a null address for a taker without a billing e-mail;
        // such rows are reported below instead of being added.
        if (!email.isEmpty()) {
            enderecos << email;
            continue;
        }
        // The log is optional. A missing address is only reported and never stops the CT-e.
        if (contexto.log) {
            contexto.log(QString::fromUtf8("Email não enviado ao ") + rs.value(r, 0).toString(), true);
            contexto.log(QString::fromUtf8("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""), true);
            contexto.log(rs.value(r, 0).toString() + QStringLiteral(": ") + rs.value(r, 1).toString() + QStringLiteral(" - ") +
                             rs.value(r, 2).toString(),
                         true);
        }
    }
    // Written even without an address, and then ends at the equals sign. Two addresses are
    // separated by a comma with no space.
    cte.CTe << QStringLiteral("emaildestinatario=") + enderecos.join(QLatin1Char(','));
}

bool ufValida(const QString &uf)
{
    // Whether a state is required is not decided here: validarVeiculosCTe relies on the empty text
    // passing for vehicles that need no owner.
    if (uf.isEmpty())
        return true;
    // The two-letter codes stand side by side, each starting at an even position; a new one must
    // be added as a whole pair to keep that.
    static const QString Estados = QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO");
    // Its first occurrence must begin a pair: a text that first appears across two codes is no state.
    const qsizetype i = Estados.indexOf(uf.toUpper());
    // "MG" is found at position 2 and accepted; "PM" is first found at 1, across SP and MG, and
    // refused. Lower case is accepted because of toUpper().
    return i >= 0 && i % 2 == 0;
}

// Goes on after a failure, so one run logs all the problems it finds. The result becomes false
// through `falha` alone. It reads the database and not the TX2 text, so it can run before
// montarTx2CTe.
bool validarVeiculosCTe(db::Connection &c, const QString &identificador, double idCte, const std::function<void(const QString &, bool)> &log)
{
    bool valido = true;
    // The first failure puts an empty line ahead of its message. `valido` still being true is what
    // marks it as the first, so it is cleared only after that test. Without a log the failures
    // still count.
    const auto falha = [&](const QString &texto) {
        if (valido && log)
            log(QString(), true);
        valido = false;
        if (log)
            log(QStringLiteral("ERRO TAG CTe ") + identificador + texto, true);
    };
    // The vehicles as the text writes them (the old layout's full vehicle; 3.00 and 4.00 only carry the plate).
    const db::Params id = db::Params{}.set(QStringLiteral("ID_CTE"), idCte, db::ParamType::Float);
    const db::ResultSet versao = c.query(QStringLiteral("SELECT VERSAO_MODAL, TIPO_CTE FROM KORVA_FIS.V_CTE WHERE ID_CTE = :ID_CTE"), id);
    // Uses leiauteDe as montar does, so the full vehicle is checked exactly when it would be
    // written.
    const bool antigo = !versao.isEmpty() && leiauteDe(versao.value(0, 0).toString()) == L2;
    const int tipo = versao.isEmpty() ? 0 : versao.value(0, 1).toInt();
    // Only types 0 and 3 have vehicles in the text; for the others the query is skipped and an
    // empty result set takes its place.
    const db::ResultSet veiculos = (tipo == 0 || tipo == 3)
                                       ? c.query(QStringLiteral("SELECT PLACA, CAPACIDADE_KG, UF_PLACA, TIPO_PROPRIEDADE_VEICULO, PROPRIETARIO_UF "
                                                                "FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = :ID_CTE ORDER BY ID_CTE_VEICULO"),
                                                 id)
                                       : db::ResultSet();
    if (veiculos.isEmpty() && log)
        log(QStringLiteral("ERRO CTE: ") + identificador + QString::fromUtf8(". É necessário informar um veículo."), false);
    if (antigo) {
        // The same four rows that veiculos takes; further vehicles are not written and not
        // checked.
        for (int r = 0; r < veiculos.rowCount() && r < 4; ++r) {
            const QString placa = veiculos.value(r, 0).toString();
            // Counts the characters of the value as text: 999999 fits and 1000000 does not.
            if (veiculos.value(r, 1).toString().size() > 6)
                falha(QString::fromUtf8(".O campo Capacidade (KG) do Veículo ") + placa + QStringLiteral(" ultrapassou 6 caracteres."));
            if (!ufValida(veiculos.value(r, 2).toString()))
                falha(QStringLiteral(".O campo UF Placa do Veículo ") + placa + QString::fromUtf8(" está incorreto."));
            // The owner's state is only written for property type "T"; for the rest an empty text
            // is passed, which ufValida accepts.
            const QString ufDono = veiculos.value(r, 3).toString() == QLatin1String("T") ? veiculos.value(r, 4).toString() : QString();
            if (!ufValida(ufDono))
                falha(QString::fromUtf8(".O campo UF do Proprietário do Veículo ") + placa + QString::fromUtf8(" está incorreto."));
        }
    }
    const db::ResultSet icms = c.query(QStringLiteral("SELECT CST_ICMS, VBC_ICMS, PRED_BC_ICMS, PICMS, VICMS, COALESCE(ICMS_SIMPLES_NACIONAL, -1) "
                                                      "FROM KORVA_FIS.V_CTE WHERE ID_CTE = :ID_CTE"),
                                       id);
    // COALESCE turns a null into -1. As in Linha::icmsNormal, neither -1 nor 1 gets an ICMS group,
    // so there is nothing to check.
    if (!icms.isEmpty() && icms.value(0, 5).toInt() != 1 && icms.value(0, 5).toInt() != -1) {
        const QString cst = icms.value(0, 0).toString().trimmed();
        // Blank means null or only spaces; a zero counts as filled in.
        const auto vazio = [&](int col) { return icms.value(0, col).toString().trimmed().isEmpty(); };
        const QString base = QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido.");
        const QString aliquota = QString::fromUtf8(".O campo Alíquota ICMS deverá ser preenchido.");
        const QString valor = QString::fromUtf8(".O campo Valor Imposto ICMS deverá ser preenchido.");
        // Each branch requires the columns that the field table writes for that CST. Other codes,
        // 40 and 90 among them, go through without a check.
        if (cst == QLatin1String("00")) {
            if (vazio(1))
                falha(base);
            if (vazio(3))
                falha(aliquota);
            if (vazio(4))
                falha(valor);
        } else if (cst == QLatin1String("20")) {
            const QString reducao = icms.value(0, 2).toString().trimmed();
            // The reduction is the one value for which the text "0.00" also counts as not filled
            // in.
            if (reducao.isEmpty() || reducao == QLatin1String("0.00"))
                falha(QString::fromUtf8(".O campo Alíquota Redução ICMS deverá ser preenchido."));
            if (vazio(1))
                falha(base);
            if (vazio(3))
                falha(aliquota);
            if (vazio(4))
                falha(valor);
        } else if (cst == QLatin1String("60")) {
            // For CST 60 these same columns feed the withheld amounts: vBCSTRet_620,
            // vICMSSTRet_621 and pICMSSTRet_622.
            if (vazio(1))
                falha(base);
            if (vazio(4))
                falha(valor);
            if (vazio(3))
                falha(aliquota);
        }
    }
    return valido;
}

} // namespace korva::edoc_manager
