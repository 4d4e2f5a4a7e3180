/*
 * Turns situation codes, invoice flags and release-box marks into maps, structs or refusal
 * messages that the caller applies; no control is touched here. No state is kept between calls, so
 * each result depends on the arguments and, for the functions that take a connection, on what
 * their SELECTs return. Field states and default values for monophasic fuel both branch on the
 * last two characters of the CST together with the stMonofasica mark, so a code takes the same
 * path in both. A column missing from the map of defaults is one the caller gets no new value for.
 */
#include "items/core/AbasImpostoItem.h"

#include "items/core/CalculoImpostos.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/Rounding.h"

namespace korva::items {

using db::Params;
using db::ParamType;

bool ImpostosAlteraveis(const QString &situacaoNota)
{
    return !NotaFechadaParaImpostos(situacaoNota);
}

// --- Monophasic fuel ICMS -----------------------------------------------------------------------------------

namespace {

QString sufixo(const QString &cst)
{
    // Trimmed first, since padding would take the last two places: "015 " gives "15". A code
    // shorter than two characters comes back whole and matches no suffix.
    return cst.trimmed().right(2);
}

bool sufixoMonofasico(const QString &s)
{
    // The suffix does not decide alone: both callers also test stMonofasica, so "102" without the
    // mark is treated as not monophasic although it ends in 02.
    return s == QLatin1String("02") || s == QLatin1String("15") || s == QLatin1String("53") || s == QLatin1String("61");
}

// For an amount whose group belongs to another suffix: the box mark still opens or closes it, but
// with the plain look.
EstadoMonofasico por(bool marcada)
{
    return marcada ? EstadoMonofasico::Habilitado : EstadoMonofasico::Desabilitado;
}

// For an amount of the current suffix's own group, where the look also tells whether its release
// box is marked.
EstadoMonofasico aparencia(bool marcada)
{
    return marcada ? EstadoMonofasico::Liberado : EstadoMonofasico::Travado;
}

EstadoMonofasico habilitado(bool v)
{
    return v ? EstadoMonofasico::Habilitado : EstadoMonofasico::Desabilitado;
}

} // namespace

// Each path fills in all the controls, so "leave it alone" is an explicit Mantem and not a missing
// key. A control added to the enum needs an entry in both the monophasic and the non-monophasic
// part.
QMap<ControleMonofasico, EstadoMonofasico> HabilitaCamposMonofasico(const EntradaMonofasico &e)
{
    using C = ControleMonofasico;
    using E = EstadoMonofasico;
    QMap<C, E> m;
    const bool automatico = e.impostoEntradaAutomatico;
    const QString s = sufixo(e.cst);
    if (!e.stMonofasica || !sufixoMonofasico(s)) {
        m[C::Aliquota] = habilitado(!automatico);
        m[C::Base] = E::Habilitado;
        m[C::CaixaBase] = E::Mantem;
        m[C::Reducao] = E::Mantem;
        m[C::Diferimento] = E::Mantem;
        m[C::Desoneracao] = E::Habilitado;
        // The reduction itself is Mantem on this path, so the caller has to take the state the
        // reduction edit really has at that moment.
        m[C::CaixaDesoneracao] = E::ComoReducao;
        m[C::IcmsDestacado] = E::Mantem;
        m[C::CaixasRetencao] = E::Mantem;
        m[C::CaixasRetido] = E::Mantem;
        // Only the edits of the two retention groups are closed; their release boxes were set to
        // Mantem above.
        for (C c : {C::QbcMonoReten, C::PercentualDestino, C::AdRemReten, C::VicmsMonoReten, C::MotivoAdRem, C::QbcMonoRet, C::AdRemRet,
                    C::VicmsMonoRet})
            m[c] = E::Desabilitado;
        return m;
    }
    const bool s02 = s == QLatin1String("02");
    const bool s15 = s == QLatin1String("15");
    const bool s53 = s == QLatin1String("53");
    const bool s61 = s == QLatin1String("61");
    m[C::Aliquota] = s61 && automatico ? E::Desabilitado : E::Mantem;
    m[C::Base] = s61 ? E::Desabilitado : E::Mantem;
    m[C::CaixaBase] = habilitado(!s61);
    // Only suffix 15 can open the reduction, and either automatic entry taxation or the occurrence
    // report closes it again. On 53 it stays closed and the deferral is the field that may open.
    m[C::Reducao] = habilitado(s15 && !automatico && !e.solicitaBoletimOcorrencia);
    m[C::Diferimento] = habilitado(s53 && !automatico);
    m[C::Desoneracao] = E::Desabilitado;
    // The relief box follows the relief value (15) or the reduction (53), both disabled there.
    m[C::CaixaDesoneracao] = E::Desabilitado;
    m[C::IcmsDestacado] = E::Desabilitado;
    m[C::CaixasRetencao] = habilitado(s15);
    // Automatic taxation closes these three edits, while the release boxes of the same group stay
    // enabled on 15.
    m[C::PercentualDestino] = habilitado(s15 && !automatico);
    m[C::AdRemReten] = m[C::PercentualDestino];
    m[C::MotivoAdRem] = m[C::PercentualDestino];
    m[C::CaixasRetido] = habilitado(s61);
    m[C::AdRemRet] = habilitado(s61 && !automatico);
    // Suffix 02 uses neither retention group, so leftover box marks are ignored. Without this
    // early return a marked liberaQbcMonoReten would open its amount through por().
    if (s02) {
        for (C c : {C::QbcMonoReten, C::VicmsMonoReten, C::QbcMonoRet, C::VicmsMonoRet})
            m[c] = E::Desabilitado;
        return m;
    }
    // With the box marked, suffix 15 gives Liberado and suffix 53 gives Habilitado; unmarked, they
    // give Travado and Desabilitado. The retained pair below does the same with suffix 61 in the
    // place of 15.
    m[C::QbcMonoReten] = s15 ? aparencia(e.liberaQbcMonoReten) : por(e.liberaQbcMonoReten);
    m[C::VicmsMonoReten] = s15 ? aparencia(e.liberaVicmsMonoReten) : por(e.liberaVicmsMonoReten);
    m[C::QbcMonoRet] = s61 ? aparencia(e.liberaQbcMonoRet) : por(e.liberaQbcMonoRet);
    m[C::VicmsMonoRet] = s61 ? aparencia(e.liberaVicmsMonoRet) : por(e.liberaVicmsMonoRet);
    return m;
}

QMap<QString, double> CarregaTributacaoMonofasica(const QString &cst, bool stMonofasica, const PadroesMonofasico &p)
{
    // REDUCAO_ICMS and ICMS_DIFERIDO are not in this list, so the paths that zero the whole list
    // leave both columns out of the map.
    static const char *const todas[] = {"ICMS", "QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET",
                                        "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"};
    QMap<QString, double> m;
    const auto zera = [&m](std::initializer_list<const char *> colunas) {
        for (const char *c : colunas)
            m[QString::fromLatin1(c)] = 0;
    };
    const QString s = sufixo(cst);
    // ICMS is in the list too, so a code that is not monophasic comes back with rate 0, not with
    // the rate the item had.
    if (!stMonofasica || !sufixoMonofasico(s)) {
        for (const char *c : todas)
            m[QString::fromLatin1(c)] = 0;
        m[QStringLiteral("MOTREDADREM")] = 9;
        return m;
    }
    if (s == QLatin1String("02")) {
        // Zeroing comes first because the list contains ICMS; the other way round the ad-rem rate
        // would be lost.
        for (const char *c : todas)
            m[QString::fromLatin1(c)] = 0;
        m[QStringLiteral("ICMS")] = p.adRem;
        m[QStringLiteral("MOTREDADREM")] = 9;
    } else if (s == QLatin1String("15")) {
        // The rate is stored already reduced: 1.2571 with a 5 % reduction is 1.2571 - 0.062855 =
        // 1.194245, rounded to 1.1942. QBCMONORETEN and VICMSMONORETEN are left out of the map on
        // this suffix, so amounts the item has are not overwritten from here.
        m[QStringLiteral("ICMS")] = formats::DatabaseRound(p.adRem - p.adRem * p.reducao / 100, 4);
        m[QStringLiteral("ADREMICMSRETEN")] = formats::DatabaseRound(p.adRemRetencao, 4);
        m[QStringLiteral("REDUCAO_ICMS")] = p.reducao;
        m[QStringLiteral("MOTREDADREM")] = p.motivo;
        m[QStringLiteral("PERCENTUAL_INDICE_MISTURA")] = p.indiceMistura;
        m[QStringLiteral("PERCENTUAL_DESTINO")] = p.percentualDestino;
        zera({"QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"});
    } else if (s == QLatin1String("53")) {
        // Unlike suffix 15, the full rate is stored, with the reduction and the deferral beside it
        // in their own columns.
        m[QStringLiteral("ICMS")] = p.adRem;
        m[QStringLiteral("REDUCAO_ICMS")] = p.reducao;
        m[QStringLiteral("ICMS_DIFERIDO")] = p.diferimento;
        m[QStringLiteral("MOTREDADREM")] = 9;
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP",
              "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
    } else {
        // Only 61 reaches this branch, because sufixoMonofasico let through just four suffixes.
        // One added there without a branch here would be loaded as 61. QBCMONORET and VICMSMONORET
        // are left out of the map, so they get no new value.
        m[QStringLiteral("ICMS")] = 0;
        m[QStringLiteral("ADREMICMSRET")] = p.adRemRetido;
        m[QStringLiteral("MOTREDADREM")] = 9;
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "VICMSMONOOP", "VICMSMONODIF", "PERCENTUAL_INDICE_MISTURA",
              "PERCENTUAL_DESTINO"});
    }
    return m;
}

std::optional<QString> ValidaTrocaCstMonofasica(bool itemGravado, bool origemMonofasica, const QString &novaCst)
{
    if (!itemGravado)
        return std::nullopt;
    // The new code is judged by TributacaoMonofasicaCst, not by the suffix test above. The stored
    // side comes in as a flag, and a change within the same kind passes both checks below.
    const bool nova = TributacaoMonofasicaCst(novaCst.trimmed());
    if (origemMonofasica && !nova)
        return QStringLiteral("Não é possível gravar! A Situação Tributária de ICMS deste item é de Tributação Monofásica e não pode ser "
                              "modificada para outra que não seja do mesmo tipo!");
    if (!origemMonofasica && nova)
        return QStringLiteral("Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de Tributação Monofásica e não pode ser "
                              "modificada para uma que seja do tipo Monofásico. A alteração deve ser feita para uma situação tributária do "
                              "mesmo tipo.");
    return std::nullopt;
}

// --- ICMS relief ----------------------------------------------------------------------------------------------

EstadoDesoneracao HabilitaDesoneracao(const EntradaHabilitaDesoneracao &e)
{
    EstadoDesoneracao r;
    // The other fields keep their false defaults here and say nothing about the controls, so the
    // caller must look at mantem first.
    if (e.monofasico) {
        r.mantem = true;
        return r;
    }
    if (e.solicitaBoletimOcorrencia)
        r.aliquotaHabilitada = e.possuiMotivo || e.exigeBeneficio || e.regimeEspecial;
    else
        r.aliquotaHabilitada = e.regimeEspecial;
    // Depends on the release box alone, so the value can be open while the rate is closed.
    r.valorHabilitado = e.caixaMarcada;
    // Narrower than "rate disabled": with a reason but no special regime and no occurrence report,
    // the rate is closed yet the stored relief stays. A required benefit alone does not prevent
    // the zeroing.
    r.zera = !e.solicitaBoletimOcorrencia && !e.possuiMotivo && !e.regimeEspecial;
    return r;
}

std::optional<QString> ValidaAliquotaDesoneracao(double aliquota)
{
    // The limits are uneven: 0 and 99.99 pass, 100 and -0.01 are refused.
    if (aliquota >= 100 || aliquota < 0)
        return MensagemAliquotaDesoneracao();
    return std::nullopt;
}

ContextoDesoneracao LeContextoDesoneracao(db::Connection &c, double codigoEmpresa, const QString &cst, const QString &ufEmpresa, int categoria)
{
    ContextoDesoneracao r;
    // Read without a filter, so the billing method is one setting for the whole installation and
    // not per company.
    r.metodo = c.scalar(QStringLiteral("SELECT /*PRG #1757*/ CALCULO_FATURAMENTO FROM KORVA.CONFIG_KORVA")).toString().trimmed();
    Params empresa;
    empresa.set(QStringLiteral("E"), codigoEmpresa, ParamType::Float);
    r.exigeBeneficio =
        c.scalar(QStringLiteral("SELECT COALESCE(EXIGE_BENEFICIO_FISCAL_ICMS, 0) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"), empresa).toInt() == 1;
    // A copy, so the company stays bound as :E and only the situation code is added for the second
    // query.
    Params beneficio = empresa;
    beneficio.set(QStringLiteral("C"), cst, ParamType::String);
    // Only the existence of a row counts: the constant 1 means a benefit is registered, a null
    // result means none.
    r.possuiBeneficio = !c.scalar(QStringLiteral("SELECT 1 FROM KORVA_FIS.EMPRESA_BENEFICIO_ICMS WHERE CODIGO_EMPRESA = :E "
                                                 "AND CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                  beneficio)
                             .isNull();
    Params ajuste;
    ajuste.set(QStringLiteral("U"), ufEmpresa, ParamType::String);
    ajuste.set(QStringLiteral("K"), categoria, ParamType::Integer);
    // More than one adjustment code may match; the ordering makes the first, and so the default,
    // the same on each read. With no row codigoAjuste stays empty.
    const db::ResultSet a = c.query(QStringLiteral("SELECT CODIGO_AJUSTE FROM KORVA_MAT.CATEGORIA_AJUSTES_EFD WHERE UF = :U AND FINALIDADE = 'ID' "
                                                   "AND SEQUENCIAL_CATEGORIA_ENTRADA = :K ORDER BY CODIGO_AJUSTE"),
                                    ajuste);
    if (!a.isEmpty())
        r.codigoAjuste = a.value(0, 0).toString();
    return r;
}

// --- ICMS ST ---------------------------------------------------------------------------------------------------

double ValorIcmsStAposSaida(int formatoRetido, double valorRetido, double valorSt)
{
    // With retained 30 and ST 50, format 2 gives 30 and format 0 gives 50.
    return formatoRetido == 1 || formatoRetido == 2 ? valorRetido : valorSt;
}

// --- IPI, PIS/COFINS and ISS edits -----------------------------------------------------------------------------

SaidaCampoImposto SaiCampoImposto(CampoImposto campo, bool mudou, const CaixasImposto &caixas)
{
    SaidaCampoImposto r;
    // An alias into the result: the first switch writes the resets through it, and the lines after
    // that switch read them back.
    CaixasImposto &z = r.reinicia;
    switch (campo) {
    case CampoImposto::AliquotaIpi:
    case CampoImposto::BaseIpi: z.ipi = mudou; break;
    // Editing the PIS base also resets the COFINS box, but not the reverse: the COFINS base resets
    // its own box only.
    case CampoImposto::BasePis: z.pis = z.cofins = mudou; break;
    case CampoImposto::BaseCofins:
    case CampoImposto::AliquotaCofins: z.cofins = mudou; break;
    case CampoImposto::AliquotaPis: z.pis = mudou; break;
    case CampoImposto::BaseIss:
    case CampoImposto::AliquotaIss: z.iss = mudou; break;
    }
    // A box still protects its value only if it was marked and is not being reset now. Leaving the
    // PIS base with both boxes marked: changed, both resets are true and both values may be
    // recomputed; unchanged, both stay protected.
    const bool ipi = caixas.ipi && !z.ipi;
    const bool pis = caixas.pis && !z.pis;
    const bool cofins = caixas.cofins && !z.cofins;
    const bool iss = caixas.iss && !z.iss;
    switch (campo) {
    case CampoImposto::AliquotaIpi:
        // The rate adds the unit cost and then falls into the base case for the flag the two
        // share.
        r.valorUnitario = true;
        [[fallthrough]];
    case CampoImposto::BaseIpi: r.flags.atualizaValorIpi = !ipi; break;
    // Either base sets the flags of both taxes, so after a COFINS base edit PIS is recomputed too
    // unless its box is marked. Flags not named in a case keep the defaults of FlagsRecalculo.
    case CampoImposto::BasePis:
    case CampoImposto::BaseCofins:
        r.flags.atualizaValorPis = !pis;
        r.flags.atualizaValorCofins = !cofins;
        break;
    case CampoImposto::AliquotaPis:
        r.flags.atualizaValorPis = !pis;
        r.valorUnitario = true;
        break;
    case CampoImposto::AliquotaCofins:
        r.flags.atualizaValorCofins = !cofins;
        r.valorUnitario = true;
        break;
    case CampoImposto::BaseIss:
    case CampoImposto::AliquotaIss: r.flags.atualizaValorIss = !iss; break;
    }
    return r;
}

std::optional<SituacaoPisCofinsEmpresa> LeSituacaoPisCofinsEmpresa(db::Connection &c, const QString &cst, double codigoEmpresa)
{
    Params p;
    p.set(QStringLiteral("CODIGO"), cst, ParamType::String);
    p.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float);
    // The two tables are not joined to each other; each is narrowed by its own code. If either
    // code finds no row the product is empty, which is why one emptiness test covers both.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #1757*/ COALESCE(S.CODIGO_TIPO_TRIBUTACAO, 0), COALESCE(S.INCIDE_CUSTO_MEDIO, 0), "
                       "COALESCE(S.POSSUI_EXCECAO_BASE_PIS_COFINS, 0), COALESCE(S.DEDUZ_ICMS_BASE_PIS, 0), COALESCE(S.DEDUZ_ICMS_BASE_COFINS, 0), "
                       "COALESCE(S.DEDUZ_FECP_BASE_PIS, 0), COALESCE(S.DEDUZ_FECP_BASE_COFINS, 0), "
                       "CASE WHEN COALESCE(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO ELSE S.ALIQ_PIS_CUMULATIVO END, "
                       "CASE WHEN COALESCE(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO ELSE S.ALIQ_COFINS_CUMULATIVO END "
                       "FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, KORVA_FIS.EMPRESA E "
                       "WHERE S.CODIGO_SITUACAO_PIS_COFINS = :CODIGO AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        p);
    if (r.isEmpty())
        return std::nullopt;
    SituacaoPisCofinsEmpresa s;
    s.tipoTributacao = r.value(0, 0).toInt();
    s.incideCustoMedio = r.value(0, 1).toInt();
    s.possuiExcecaoBase = r.value(0, 2).toInt();
    s.deduzIcmsPis = r.value(0, 3).toInt();
    s.deduzIcmsCofins = r.value(0, 4).toInt();
    s.deduzFecpPis = r.value(0, 5).toInt();
    s.deduzFecpCofins = r.value(0, 6).toInt();
    s.aliquotaPisPadrao = r.value(0, 7).toDouble();
    s.aliquotaCofinsPadrao = r.value(0, 8).toDouble();
    return s;
}

// --- DIFAL -----------------------------------------------------------------------------------------------------

bool VerificaDifalCte(db::Connection &c, const QString &modeloDocumento, double sequencialNota)
{
    // Other models are answered without a trip to the database.
    if (modeloDocumento.trimmed() != QLatin1String("57"))
        return false;
    const QVariant v = c.scalar(QStringLiteral("SELECT /*PRG #1757*/ KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) "
                                               "FROM KORVA.DUAL"),
                                Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, ParamType::Float));
    // The function's result is used only for its sign: null and 0 both give false.
    return v.toDouble() > 0;
}

} // namespace korva::items
