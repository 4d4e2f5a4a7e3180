/*
 * Recalculates the taxes of one invoice item, from IPI, PIS/COFINS and ISS to ICMS relief,
 * monophasic fuel, DIFAL and social-security totals. The functions with update flags or release
 * boxes start their result as a copy of the current values and overwrite only what may change, so
 * a kept figure travels through unchanged. Bases are settled before amounts, because an amount is
 * computed from the base already in the result. CalculaDesoneracaoIcms only picks a case; the
 * arithmetic and the refusal of a rate of 100% or more sit in Formulas. RV and Redonda round
 * differently on purpose of their callers' rules and are not interchangeable.
 */
#include "items/core/CalculoImpostos.h"

#include "platform/formats/Rounding.h"

namespace korva::items {

namespace {

using korva::formats::DatabaseRound;
using korva::formats::RoundHalfEven;

// Cents, half to even (the item window's RedondaValores and the 2-place rounding of the DIFAL split).
double RV(double value)
{
    // An exact tie goes to the even cent, so 0.125 becomes 0.12.
    return RoundHalfEven(value, 2);
}

// The database's ROUND (the item window's Redonda).
double Redonda(int casas, double value)
{
    return DatabaseRound(value, casas);
}

// Trimming comes first so that padding does not count as part of the suffix: "015 " gives "15". A
// code shorter than two characters comes back whole and simply matches no rule.
QString sufixo(const QString &situacaoTributaria)
{
    return situacaoTributaria.trimmed().right(2);
}

} // namespace

bool NotaFechadaParaImpostos(const QString &situacao)
{
    // The empty check must come first, since at(0) needs at least one character. The comparison is
    // case-sensitive, so a lower-case "f" does not count as closed.
    return !situacao.isEmpty() && QStringLiteral("CFOR").contains(situacao.at(0));
}

// --- IPI -------------------------------------------------------------------------------------------------

IpiResultado CalculaIpiItem(const IpiItem &i)
{
    IpiResultado r{i.aliquota, i.base, i.valor};
    const double desconto = i.naoConsideraDesconto ? 0 : i.descontoNota;
    if (i.tipoTributacao == 1) {
        // Goods 1000, surcharges 50, freight 30 and discount 80 give a base of 1000; at a rate of
        // 10 the value is then 100.
        if (i.atualizaBase)
            r.base = i.valorMercadoria + i.despesas + i.frete - desconto;
        // Reads r.base, not i.base: the value follows a base recomputed just above, or the kept
        // one when atualizaBase is off.
        if (i.atualizaValor)
            r.valor = r.aliquota * r.base / 100;
        return r;
    }
    // The rate drops to 0 for an untaxed item even when both update flags are off.
    r.aliquota = 0;
    if (i.atualizaBase)
        r.base = i.despesas + i.valorMercadoria + i.valorIpi + i.frete - desconto;
    // Cleared only when the caller lets the value be recomputed: an ICMS-only run keeps the IPI the item
    // carries (an imported one, for instance).
    if (i.atualizaValor)
        r.valor = 0;
    return r;
}

// --- PIS/COFINS --------------------------------------------------------------------------------------------

BasesPisCofins CalculaBasePisCofinsLiminar(const BasePisCofinsLiminar &e)
{
    const double bruto = e.valorMercadoria + e.despesas - e.descontoNota + e.frete;
    BasesPisCofins r;
    // With a gross of 1000, ICMS 180 and poverty fund 20, the base is 800 with both PIS flags set
    // and 1000 with neither. COFINS has its own flags, so the two bases can differ.
    r.basePis = bruto - (e.deduzIcmsPis ? e.valorIcmsDestacado : 0) - (e.deduzFecpPis ? e.valorCombatePobreza : 0);
    r.baseCofins = bruto - (e.deduzIcmsCofins ? e.valorIcmsDestacado : 0) - (e.deduzFecpCofins ? e.valorCombatePobreza : 0);
    // Deductions can exceed a heavily discounted gross: a gross of 10 less ICMS of 18 would give
    // -8.
    if (r.basePis < 0)
        r.basePis = 0;
    if (r.baseCofins < 0)
        r.baseCofins = 0;
    return r;
}

PisCofinsResultado CalculaPisCofinsItem(const PisCofinsItem &i)
{
    PisCofinsResultado r{i.aliquotaPis, i.aliquotaCofins, i.basePis, i.baseCofins, i.valorPis, i.valorCofins};
    if (i.atualizaBase) {
        r.basePis = i.despesas + i.valorMercadoria - i.descontoNota + i.frete;
        r.baseCofins = r.basePis;
    }
    // Does not depend on atualizaBase: the injunction replaces the bases even when they were to be
    // kept. They are rebuilt from the gross instead of being reduced in place, so running the
    // calculation again does not deduct the ICMS twice.
    if (i.valorIcmsDestacado > 0 && i.liminarExcluirIcms) {
        const BasesPisCofins b = CalculaBasePisCofinsLiminar(BasePisCofinsLiminar{
            i.valorMercadoria, i.despesas, i.descontoNota, i.frete, i.valorIcmsDestacado, i.valorCombatePobreza,
            i.deduzIcmsPis, i.deduzIcmsCofins, i.deduzFecpPis, i.deduzFecpCofins});
        r.basePis = b.basePis;
        r.baseCofins = b.baseCofins;
    }
    if (i.tipoTributacao == 1 || i.tipoTributacao == 3) {
        if (i.atualizaValorPis)
            r.valorPis = r.aliquotaPis * r.basePis / 100;
        if (i.atualizaValorCofins) {
            // With no stated ICMS the injunction block has not run, so both taxes share one base.
            // This happens only when the COFINS value is being updated; otherwise the COFINS base
            // stays as set above.
            if (i.valorIcmsDestacado == 0)
                r.baseCofins = r.basePis;
            r.valorCofins = r.aliquotaCofins * r.baseCofins / 100;
        }
        return r;
    }
    // Rates and values are cleared whatever the update flags say, while the bases keep what was
    // computed above.
    r.aliquotaPis = 0;
    r.aliquotaCofins = 0;
    r.valorPis = 0;
    r.valorCofins = 0;
    return r;
}

double BuscaAliquotaPisCofins(double aliquotaObservacao, std::optional<double> creditoPresumidoProduto,
                              std::optional<double> creditoPresumidoMaterial)
{
    // The product's credit wins whenever it is present, even if it is 0: product 0 and material 60
    // with a rate of 1.65 give the full 0.0165, not the reduced fraction.
    const std::optional<double> presumido = creditoPresumidoProduto ? creditoPresumidoProduto : creditoPresumidoMaterial;
    const double fracao = presumido ? *presumido / 100 : 0;
    if (fracao > 0)
        return fracao * aliquotaObservacao / 100;
    return aliquotaObservacao / 100;
}

// --- ISS -------------------------------------------------------------------------------------------------

IssResultado CalculaIssItem(const IssItem &i)
{
    IssResultado r{i.base, i.valor};
    if (i.atualizaBase)
        r.base = i.despesas + i.valorMercadoria - (i.naoConsideraDesconto ? 0 : i.descontoNota);
    // Uses the base in the result, so a kept base still yields a fresh value: base 500 at 5 gives
    // 25.
    if (i.atualizaValor)
        r.valor = i.aliquota * r.base / 100;
    return r;
}

// --- ICMS deferral and relief ------------------------------------------------------------------------------

IcmsDiferidoResultado CalculaIcmsDiferido(double base, double aliquota, double percentualDiferimento)
{
    // Kept unrounded so that each part is rounded only once. Base 1000, rate 18 and deferral 33.33
    // give 120.006, returned as 120.01, and a deferred part of 59.994, returned as 59.99.
    const double icms = (base - base * percentualDiferimento / 100) * aliquota / 100;
    return IcmsDiferidoResultado{RV(icms), RV(base * aliquota / 100 - icms)};
}

std::optional<RegimeEspecialResultado> CalculaDesoneracaoRegimeEspecial(double baseIcms, double aliquotaIcms, double aliquotaDesoneracao,
                                                                        double valorDesoneracaoAtual)
{
    if (aliquotaDesoneracao > 0) {
        const IcmsDiferidoResultado d = CalculaIcmsDiferido(baseIcms, aliquotaIcms, aliquotaDesoneracao);
        return RegimeEspecialResultado{d.valorIcms, d.valorDiferido};
    }
    // The inner nullopt tells the caller to leave the ICMS value alone while the relief goes to 0;
    // the outer nullopt below means there is nothing to write at all.
    if (valorDesoneracaoAtual > 0)
        return RegimeEspecialResultado{std::nullopt, 0};
    return std::nullopt;
}

namespace {

using Acao = DesoneracaoResultado::Acao;

// The relief formulas over one input, with the percentages turned into fractions by a() and r().
// It holds a reference to the input, so it must not outlive it.
struct Formulas
{
    const DesoneracaoIcms &e;
    double a() const { return e.aliquotaDesoneracao / 100; }
    double r() const { return e.reducaoIcms / 100; }

    // A plain percentage of the ICMS base, with no adjustment code: base 1000 at 18 gives 180.
    // There is no division here, so a rate of 100 or more is not refused.
    DesoneracaoResultado f1(int motivo) const { return calcula(a() * e.baseIcms, motivo, false); }
    // Treats the goods value as already net of the relief and grosses it up: 820 at 18 is 820 /
    // 0.82 x 0.18 = 180. At a fraction of 1 the divisor is 0 and above it negative, hence the
    // refusal first.
    DesoneracaoResultado f2(int motivo) const
    {
        if (a() >= 1)
            return recusa();
        return calcula(e.valorMercadoria / (1 - a()) * a(), motivo, true);
    }
    DesoneracaoResultado f3(int motivo) const
    {
        if (a() >= 1)
            return recusa();
        // Gross-up where only the unreduced part counts: goods 820, rate 18 and reduction 50 give
        // 820 x 0.91 / 0.82 - 820 = 90. A reduction of 100 gives the same result as f2, and one of
        // 0 gives no relief.
        return calcula(e.valorMercadoria * (1 - a() * (1 - r())) / (1 - a()) - e.valorMercadoria, motivo, true);
    }
    // Asks for clearing only when a relief is stored, so an item without one is left untouched.
    DesoneracaoResultado limpa() const
    {
        DesoneracaoResultado out;
        out.acao = e.valorAtual > 0 ? Acao::Limpa : Acao::Nenhuma;
        return out;
    }
    static DesoneracaoResultado nada() { return {}; }

    // Taxed CST with a resolution: deferral 1 grosses up, no deferral with a reduction kind grosses up with
    // the reduction, anything else clears.
    DesoneracaoResultado tributadoComResolucao() const
    {
        if (e.diferimento != 0 || e.tipoReducao < 1)
            return e.diferimento == 1 ? f2(9) : limpa();
        // Without a reduction f3 would come out at 0, so the stored relief is cleared together
        // with its motive instead.
        return e.reducaoIcms > 0 ? f3(9) : limpa();
    }

private:
    // A result of 0 or less is still an action to write the value, but it carries no motive and no
    // adjustment code.
    static DesoneracaoResultado calcula(double valor, int motivo, bool comCodigo)
    {
        DesoneracaoResultado out;
        out.acao = Acao::Calcula;
        out.valor = valor;
        if (valor > 0) {
            out.motivo = motivo;
            out.gravaCodigoAjuste = comCodigo;
        }
        return out;
    }
    static DesoneracaoResultado recusa()
    {
        DesoneracaoResultado out;
        out.acao = Acao::Recusa;
        out.mensagem = MensagemAliquotaDesoneracao();
        return out;
    }
};

} // namespace

DesoneracaoResultado CalculaDesoneracaoIcms(const DesoneracaoIcms &e)
{
    const Formulas f{e};
    const QString &m = e.metodo;
    const bool metodoM = m == QLatin1String("METODO_M");
    const bool metodoH = m == QLatin1String("METODO_H");
    const bool metodoE = m == QLatin1String("METODO_E");
    const bool metodoOP = m == QLatin1String("METODO_O") || m == QLatin1String("METODO_P");
    // Method names are compared exactly; an unrecognised one changes nothing, not even a stored
    // relief.
    if (!(metodoM || metodoH || metodoE || metodoOP))
        return Formulas::nada();

    // Decided before the benefit gate, so these customers get the relief even when
    // beneficioLiberado is false. Motive 8 is given only to a public body without a SUFRAMA
    // number; if there is a number the motive is 7.
    if ((metodoM || metodoH) && ((e.possuiSuframa && e.suframaValido) || e.orgaoPublico == 1))
        return f.f1(e.orgaoPublico == 1 && !e.possuiSuframa ? 8 : 7);

    if (metodoM) {
        if (!e.beneficioLiberado)
            return f.limpa();
        if (e.tipoTributacao == 1)
            return e.possuiResolucao == 0 ? f.f1(9) : f.tributadoComResolucao();
        return e.possuiResolucao != 0 ? f.f2(9) : f.f1(9);
    }
    // The number alone is enough here; its validity is not consulted.
    if (metodoOP && e.possuiSuframa)
        return Formulas::nada();
    // METODO_E, METODO_H, and METODO_O / METODO_P without SUFRAMA.
    if (!e.beneficioLiberado)
        return f.limpa();
    // Unlike METODO_M, which falls back to f1 without a resolution, these methods leave the item
    // as it is.
    if (e.possuiResolucao != 1)
        return Formulas::nada();
    return e.tipoTributacao == 1 ? f.tributadoComResolucao() : f.f2(9);
}

// --- Monophasic fuel ICMS -----------------------------------------------------------------------------------

double QuantidadeUnidadeTributavel(const QString &unidadeTributavel, const QString &unidadeItem, double quantidade)
{
    // Both units are normalised before comparing, so " kg" matches "KG"; 2500 KG then becomes 2.5
    // for "TON".
    const QString t = unidadeTributavel.trimmed().toUpper();
    const QString u = unidadeItem.trimmed().toUpper();
    if (t == QLatin1String("TON") && u == QLatin1String("KG"))
        return quantidade / 1000;
    if (t == QLatin1String("G") && u == QLatin1String("KG"))
        return quantidade * 1000;
    return quantidade;
}

IcmsMonofasicoResultado CalculaIcmsMonofasico(const IcmsMonofasico &e)
{
    // Every current value is copied first, so a released field, or a suffix that no branch below
    // handles, returns what came in.
    IcmsMonofasicoResultado r;
    r.base = e.base;
    r.valorIcms = e.valorIcms;
    r.qbcMonoReten = e.qbcMonoReten;
    r.vicmsMonoReten = e.vicmsMonoReten;
    r.qbcMonoRet = e.qbcMonoRet;
    r.vicmsMonoRet = e.vicmsMonoRet;
    r.vicmsMonoOp = e.vicmsMonoOp;
    r.vicmsMonoDif = e.vicmsMonoDif;
    const QString s = sufixo(e.situacaoTributaria);
    const double q = e.quantidade;
    if (s == QLatin1String("02")) {
        if (!e.liberaBase)
            r.base = q;
        if (!e.liberaValor)
            r.valorIcms = Redonda(2, e.aliquotaAdRem * r.base);
    } else if (s == QLatin1String("15")) {
        const double ib = e.percentualIndiceMistura / 100;
        // Takes the blended share out of the quantity: 1000 with an index of 30 leaves 700.
        if (!e.liberaBase)
            r.base = Redonda(4, q - q * ib);
        if (!e.liberaValor)
            r.valorIcms = Redonda(2, e.aliquotaAdRem * r.base);
        // Recovers the blended quantity from the base: 0.3 x 700 / 0.7 = 300. An index of 100 or
        // more would make the divisor 0 or negative, so it gives 0.
        if (!e.liberaQbcMonoReten)
            r.qbcMonoReten = ib < 1 ? Redonda(2, ib * r.base / (1 - ib)) : 0;
        if (!e.liberaVicmsMonoReten) {
            r.vicmsMonoReten = Redonda(2, e.adRemRetencao * r.qbcMonoReten);
            const QString anp = e.codigoProdutoAnp.trimmed();
            // Scales the amount computed just above for these product codes only. It stays inside
            // the release check so that a kept amount is not scaled again on each run. An amount
            // of 300 with a share of 50 becomes 150.
            if (e.percentualDestino > 0 && (anp == QLatin1String("420102004") || anp == QLatin1String("420102005") ||
                                            anp == QLatin1String("420105001"))) {
                // A share up to 2 is a factor as typed; above it, a percentage.
                const double d = e.percentualDestino > 2 ? 100 : 1;
                r.vicmsMonoReten = Redonda(2, e.percentualDestino / d * r.vicmsMonoReten);
            }
        }
    } else if (s == QLatin1String("53")) {
        if (!e.liberaBase)
            r.base = q;
        // The operation and deferred amounts have no release box and are recomputed each time.
        // Base 1000 at 1.5 gives 1500; with 20 deferred, 300 is held back and the ICMS is 1200.
        r.vicmsMonoOp = Redonda(2, e.aliquotaAdRem * r.base);
        r.vicmsMonoDif = e.percentualDiferido > 0 ? Redonda(2, r.vicmsMonoOp * e.percentualDiferido / 100) : 0;
        if (!e.liberaValor)
            r.valorIcms = Redonda(2, r.vicmsMonoOp - r.vicmsMonoDif);
    } else if (s == QLatin1String("61")) {
        // For this suffix the tax was retained earlier, so the item's own base and ICMS go to 0
        // whatever their release boxes say.
        r.base = 0;
        r.valorIcms = 0;
        if (!e.liberaQbcMonoRet)
            r.qbcMonoRet = q;
        if (!e.liberaVicmsMonoRet)
            r.vicmsMonoRet = Redonda(2, e.adRemRetido * r.qbcMonoRet);
    }
    return r;
}

// --- DIFAL split ---------------------------------------------------------------------------------------------

QString MensagemAliquotaDesoneracao()
{
    return QStringLiteral("A alíquota de desoneração deve ser menor que 100%. Por favor verifique!");
}

QString AvisoAliquotaDestinoDifal()
{
    return QStringLiteral("A Alíquota UF Término não foi informada.\r\nPor Favor Verifique!");
}

namespace {

double partilhaUsada(double partilha)
{
    // Only an exact 0 means "not given". A negative share stays negative and makes the split
    // inapplicable.
    return partilha == 0 ? 100 : partilha;
}

double pobrezaUsada(double pobreza)
{
    return pobreza > 0 ? pobreza : 0;
}

} // namespace

bool DifalPartilhaAplicavel(const DifalPartilha &e)
{
    // Tests the same conditions as the two early exits of CalculaDifalPartilha; the two must stay
    // in step, or the split would run without baseFuncao and valorFuncao having been fetched.
    return e.aliquotaDestino > 0 && e.aliquotaInterestadual > 0 && partilhaUsada(e.percentualPartilha) > 0 &&
           e.valorMercadoria > 0;
}

DifalPartilhaResultado CalculaDifalPartilha(const DifalPartilha &e)
{
    DifalPartilhaResultado r;
    const double partilha = partilhaUsada(e.percentualPartilha);
    const double pobreza = pobrezaUsada(e.percentualPobreza);
    const double destino = e.aliquotaDestino;
    const double inter = e.aliquotaInterestadual;
    const double red = e.aliquotaReducaoDestino;
    const double b = e.baseIcms;
    // Set before the early exits so that the caller gets the percentages used even when nothing is
    // calculated.
    r.percentualPartilha = partilha;
    r.percentualPobreza = pobreza;
    if (!(destino > 0 && inter > 0 && partilha > 0)) {
        // Only a missing destination rate produces a warning; a missing interstate rate or a
        // negative share ends without one.
        if (!(destino > 0))
            r.aviso = AvisoAliquotaDestinoDifal();
        return r;
    }
    if (!(e.valorMercadoria > 0)) {
        r.alteraValores = false;
        return r;
    }
    // The interstate ICMS, later subtracted from the destination tax: 12 on 1000 is 120.
    const double w = RV(inter * b / 100);
    double d = 0;
    if (e.forma != QLatin1String("U")) {
        // With neither a reduction nor a poverty rate, the database's base and value are taken as
        // they are.
        if (!(red > 0) && !(pobreza > 0)) {
            r.baseDestino = e.baseFuncao;
            d = e.valorFuncao;
        } else {
            // Strips the interstate tax and then grosses up at the destination rates. With base
            // 1000, interstate 12, destination 18 and poverty 2: g = 880, j = 0.20, l = 880 / 0.80
            // = 1100 and d = 220 - 120 = 100.
            double g = RV(b - w);
            if (red > 0)
                g = RV(g - red * g / 100);
            double j = (pobreza + destino) / 100;
            if (j >= 1 && destino < 100)
                j = destino / 100;
            // Keeps the division below from getting a zero or negative divisor. Nothing has been
            // stored yet, so the four values go back as 0.
            if (1 - j <= 0) {
                r.aviso = QStringLiteral("A Alíquota UF Término mais o % Combate Pobreza deve ser menor que 100%. Por Favor Verifique!");
                return r;
            }
            const double l = RV(g / (1 - j));
            r.baseDestino = l;
            d = RV(j * l) - w;
        }
        r.valorCombatePobreza = pobreza > 0 ? RV(pobreza / 100 * b) : 0;
        // The poverty fund leaves the difference before it is shared, and the origin part is found
        // by subtraction so that the three parts add up to d. With d 100, fund 20 and share 40,
        // the destination gets 32 and the origin 48.
        r.valorDestino = RV((d - r.valorCombatePobreza) * partilha / 100);
        r.valorInicio = RV(d - r.valorCombatePobreza - r.valorDestino);
    } else {
        r.baseDestino = e.baseFuncao;
        double reduzida = e.baseFuncao;
        d = e.valorFuncao;
        // Only the working base is reduced; baseDestino keeps the full one. Base 1000 with
        // reduction 10 gives 900, and at destination 18 less interstate 120 the difference is 42.
        if (red > 0) {
            reduzida = Redonda(2, r.baseDestino - red * r.baseDestino / 100);
            d = RV(destino / 100 * reduzida) - w;
        }
        // In the single-base form the whole difference is shared, and the poverty fund is computed
        // beside it without being taken out.
        r.valorDestino = RV(partilha / 100 * d);
        r.valorInicio = RV(d * (100 - partilha) / 100);
        r.valorCombatePobreza = pobreza > 0 ? RV(pobreza / 100 * reduzida) : 0;
    }
    r.calculado = true;
    return r;
}

// --- Social-security retention ---------------------------------------------------------------------------------

TotaisPrevidencia CalculaTotaisPrevidencia(const RetencaoPrevidencia &e)
{
    TotaisPrevidencia t;
    // Subcontractor retention lowers only the principal total. No total is floored at 0:
    // deductions larger than the retention give a negative figure, which also carries into
    // totalGeral.
    t.totalPrincipal = e.retencaoPrincipal - e.retencaoSubcontratado - e.processoPrincipal;
    t.totalAdicional = e.retencaoAdicional - e.processoAdicional;
    t.totalGeral = t.totalPrincipal + t.totalAdicional;
    return t;
}

double BasePrevidenciaProposta(double valorMercadoria, double despesas, double descontoNota, bool naoConsideraDesconto)
{
    return valorMercadoria + despesas - (naoConsideraDesconto ? 0 : descontoNota);
}

} // namespace korva::items
