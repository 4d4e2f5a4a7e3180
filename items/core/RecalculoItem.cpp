/*
 * Recalculates the taxes of an entry invoice item and derives from its tax situations which fields
 * are open and which taxes give credit. LeSituacoesItem reads the situation rows once, and the
 * resulting LinhasSituacao feeds the decision functions and RecalculaImpostosItem, which do not
 * query through a connection of their own. In the recalculation, ICMS comes first because it also
 * yields the item's share of the invoice's expenses and discount, which IPI, PIS/COFINS and ISS
 * then use. The relief amount comes last, since it needs the final ICMS base and rate.
 */
#include "items/core/RecalculoItem.h"

#include "globals/U_KORVA.h"
#include "items/core/CalculoImpostos.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

// Null reads as 0, which the tests for 1 in this code treat as "no".
int inteiro(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

// Codes are trimmed and bound as strings, so leading zeros survive. An ICMS or PIS/COFINS code
// without a row leaves its fields at the struct's defaults instead of failing.
LinhasSituacao LeSituacoesItem(db::Connection &c, const QString &cstIcms, const QString &cstIpi, const QString &cstPisCofins)
{
    LinhasSituacao s;
    const db::ResultSet icms = c.query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO, DIFERIMENTO "
                                                      "FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                       Params{}.set(QStringLiteral("C"), cstIcms.trimmed(), ParamType::String));
    if (!icms.isEmpty()) {
        s.tipoIcms = inteiro(icms.value(0, 0));
        s.substituicao = inteiro(icms.value(0, 1));
        s.tipoReducao = inteiro(icms.value(0, 2));
        s.diferimento = inteiro(icms.value(0, 3));
    }
    s.tipoIpi = inteiro(c.scalar(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :C"),
                                 Params{}.set(QStringLiteral("C"), cstIpi.trimmed(), ParamType::String)));
    const db::ResultSet pis = c.query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, COALESCE(INCIDE_CUSTO_MEDIO, 0) "
                                                     "FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :C"),
                                      Params{}.set(QStringLiteral("C"), cstPisCofins.trimmed(), ParamType::String));
    if (!pis.isEmpty()) {
        s.tipoPisCofins = inteiro(pis.value(0, 0));
        s.incideCustoMedio = inteiro(pis.value(0, 1));
    }
    return s;
}

// A blank CFOP returns an empty string without a query; a null result gives the same, so callers
// cannot tell the two apart.
QString TipoNaturezaCfop(db::Connection &c, const QString &cfop)
{
    if (cfop.trimmed().isEmpty())
        return QString();
    const QVariant v = c.scalar(QStringLiteral("SELECT /*PRG #1757*/ TIPO_NATUREZA FROM KORVA_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = :C"),
                                Params{}.set(QStringLiteral("C"), cfop.trimmed(), ParamType::String));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Compares the full three-character code: " 061 " matches after trimming, "61" does not.
bool TributacaoMonofasicaCst(const QString &cst)
{
    const QString c = cst.trimmed();
    return c == QLatin1String("002") || c == QLatin1String("015") || c == QLatin1String("053") || c == QLatin1String("061");
}

bool ExibeAbaDifal(const QString &cfop, bool cteDifal)
{
    const QString c = cfop.trimmed();
    // The emptiness test must come before at(0), which needs at least one character. CFOP 2102
    // shows the tab; 1102 shows it only when cteDifal is set.
    return cteDifal || (!c.isEmpty() && (c.at(0) == QLatin1Char('2') || c.at(0) == QLatin1Char('3')));
}

// Pure decision: it returns states and reset requests, and the caller applies them. With automatic
// entry tax, the rate, reduction and ST credit rate fields are not assigned and keep the defaults
// of EstadosSituacao, so callers must be able to handle those.
EstadosSituacao EstadosPorSituacao(const EntradaEstados &e)
{
    using E = EstadoCampo;
    EstadosSituacao r;
    const LinhasSituacao &s = e.situacao;
    const bool automatico = e.impostoEntradaAutomatico;
    if (!automatico) {
        r.diferencialAliquota = E::Bloqueado;
        r.aliquotaIcmsInterno = e.foraEstado ? E::Utilizavel : E::Bloqueado;
        r.aliquotaEstadoOrigem = e.foraEstado ? E::Utilizavel : E::Bloqueado;
    }
    r.baseDifal = e.foraEstado ? E::Utilizavel : E::Bloqueado;

    if (!automatico) {
        // The reduction is open only for taxation type 1 with a reduction type. Any other type
        // also asks for a zero reduction and the initial rate; type 1 without a reduction type
        // clears the reduction only while editing, so viewing an item leaves its stored value
        // alone.
        if (s.tipoIcms != 1) {
            r.reducaoIcms = E::Bloqueado;
            r.zeraReducao = true;
            r.aliquotaInicial = true;
        } else if (s.tipoReducao != 0) {
            r.reducaoIcms = E::Utilizavel;
        } else {
            r.reducaoIcms = E::Bloqueado;
            r.zeraReducao = e.editando;
        }
    }

    // The two ST groups exclude each other: opening one blocks the other and requests the reset of
    // its values, so amounts do not linger in a closed group.
    if (s.substituicao == 1) {
        r.grupoStCredito = E::Utilizavel;
        r.baseValorStCredito = E::Utilizavel;
        if (!automatico)
            r.aliquotasStCredito = E::Utilizavel;
        r.grupoStSemCredito = E::Bloqueado;
        r.formatoEValorStRetido = E::Bloqueado;
        r.basesStRetido = E::Bloqueado;
        r.limpaStRetido = true;
    } else {
        r.grupoStCredito = E::Bloqueado;
        r.baseValorStCredito = E::Bloqueado;
        if (!automatico)
            r.aliquotasStCredito = E::Bloqueado;
        r.zeraStCredito = true;
        r.grupoStSemCredito = E::Utilizavel;
        r.formatoEValorStRetido = E::Utilizavel;
        // Formats 1 and 2 open the withheld bases and at the same time ask for the ST value
        // without withholding to be zeroed. With format 0 the bases stay blocked and that value is
        // kept.
        const bool comRetido = e.formatoStRetido == 1 || e.formatoStRetido == 2;
        r.basesStRetido = comRetido ? E::Utilizavel : E::Bloqueado;
        r.zeraValorStSemRetido = comRetido;
    }
    r.diferimento = s.diferimento == 1 ? E::Utilizavel : E::Bloqueado;
    return r;
}

// ICMS and IPI need both the category's consent and taxation type 1. ST, PIS and COFINS ignore the
// category; for example, type 1 with incideCustoMedio 0 gives no PIS or COFINS credit.
CreditosImpostos MarcaCreditosImpostos(int categoriaCreditaIcms, int categoriaCreditaIpi, const LinhasSituacao &s)
{
    CreditosImpostos c;
    c.icms = categoriaCreditaIcms == 1 && s.tipoIcms == 1;
    c.icmsSt = s.substituicao == 1;
    c.ipi = categoriaCreditaIpi == 1 && s.tipoIpi == 1;
    c.pis = c.cofins = s.tipoPisCofins == 1 && s.incideCustoMedio == 1;
    return c;
}

ResultadoRecalculo RecalculaImpostosItem(const ItemRecalculo &i, const CabecalhoRecalculo &h, const LinhasSituacao &s, const FlagsRecalculo &f,
                                         bool impostoEntradaAutomatico)
{
    // The result starts as a copy of the item's ICMS figures, so whatever the steps below skip
    // comes back unchanged.
    ResultadoRecalculo r;
    r.icms = i.icms;
    r.reducaoIcms = i.reducaoIcms;
    r.baseIcms = i.baseIcms;
    r.valorIcms = i.valorIcms;
    r.despesas = i.despesas;
    r.descontoNota = i.descontoNota;
    r.codigoTipoTributacao = i.codigoTipoTributacao;
    r.monofasico = TributacaoMonofasicaCst(i.cstIcms);
    // Both conditions are needed; this flag later picks the header's typed rate and the typed-base
    // rule of the ICMS calculation.
    const bool transferencia = h.categoriaEspecial && i.cstIcms.trimmed() == QLatin1String("090");

    // The rate and reduction the CST allows.
    EntradaEstados estados;
    // foraEstado and formatoStRetido are left unset because the two answers used here,
    // aliquotaInicial and zeraReducao, do not depend on them.
    estados.situacao = s;
    estados.impostoEntradaAutomatico = impostoEntradaAutomatico;
    estados.editando = i.editando;
    const EstadosSituacao campos = EstadosPorSituacao(estados);
    // Runs before the ICMS call so that the calculation sees the corrected rate. In manual mode
    // with a taxation type other than 1, a rate of 18 becomes 0, or 12 on a transfer whose header
    // has 12 typed.
    if (campos.aliquotaInicial)
        r.icms = transferencia ? h.aliquotaDigitada : 0;
    if (campos.zeraReducao)
        r.reducaoIcms = 0;

    // Shares passed on to the other taxes. They stay 0 when creditoCiap is not 0, even though the
    // result then still carries the item's own expenses and discount.
    double despesas = 0;
    double desconto = 0;
    if (h.creditoCiap == 0) {
        globals::IcmsItemEntrada e;
        e.aliquota = r.icms;
        e.reducao = r.reducaoIcms;
        e.baseCalculo = r.baseIcms;
        e.valorIcms = r.valorIcms;
        e.descontoNota = h.descontoARatear;
        e.valorMercadoria = i.valorMercadoria;
        e.totalNota = h.totalNota;
        e.despesasNota = h.despesasNota;
        e.valorFrete = i.valorFrete;
        e.valorIpi = i.destacaIpiBaseIcms == 1 ? i.valorIpi : 0;
        e.tipoTributacao = i.codigoTipoTributacao;
        e.rateiaResiduo = h.rateiaResiduo;
        e.recalculaBase = f.atualizaBase;
        e.calculaValor = true;
        e.sequencialNotaEntrada = i.sequencialNota;
        e.sequencialItemEntrada = i.sequencialItem;
        e.ignoraDesconto = i.naoConsideraDesconto;
        e.regraBaseDigitada = transferencia ? 1 : 0;
        e.percentualDiferido = i.icmsDiferido;
        e.descontoItem = i.valorDescontoItem;
        e.modalidadeBase = i.modalidadeIcms;
        // The reference price counts only when positive: 10 units at 2.50 give 25.00, and a price
        // of 0 passes 0.
        e.valorPauta = i.valorUnitarioPauta > 0 ? formats::DatabaseRound(i.quantidadeConversao * i.valorUnitarioPauta, 2) : 0;
        const globals::IcmsItemEntradaResultado icms = globals::CalculaIcmsItemEntrada(e);
        // A monophasic CST keeps its rate, reduction, base and value; the calculation still had to
        // run for the apportioned expenses and discount taken below.
        if (!r.monofasico) {
            r.icms = icms.aliquota;
            r.reducaoIcms = icms.reducao;
            // A base already present survives unless the header asks for a fresh one: 500 stays
            // 500 with buscaBaseIcms off, while 0 is filled in.
            if (h.buscaBaseIcms || r.baseIcms == 0)
                r.baseIcms = icms.baseCalculo;
            if (f.atualizaValorImposto)
                r.valorIcms = icms.valorIcms;
        }
        r.despesas = despesas = icms.despesasRateadas;
        r.descontoNota = desconto = icms.descontoRateado;
        r.codigoTipoTributacao = s.tipoIcms;
    }

    // Two IPI amounts travel here: valorIpi is input only, whereas valorIpiNfe goes in as the
    // current value and is the one replaced by the result.
    IpiItem ipi;
    ipi.tipoTributacao = s.tipoIpi;
    ipi.aliquota = i.ipi;
    ipi.valorMercadoria = i.valorMercadoria;
    ipi.despesas = despesas;
    ipi.frete = i.valorFrete;
    ipi.descontoNota = desconto;
    ipi.valorIpi = i.valorIpi;
    ipi.naoConsideraDesconto = i.naoConsideraDesconto;
    ipi.atualizaBase = f.atualizaBaseIpi;
    ipi.atualizaValor = f.atualizaValorIpi;
    ipi.base = i.baseIpi;
    ipi.valor = i.valorIpiNfe;
    const IpiResultado ri = CalculaIpiItem(ipi);
    r.ipi = ri.aliquota;
    r.baseIpi = ri.base;
    r.valorIpiNfe = ri.valor;

    PisCofinsItem pis;
    pis.tipoTributacao = s.tipoPisCofins;
    pis.aliquotaPis = i.aliquotaPis;
    pis.aliquotaCofins = i.aliquotaCofins;
    pis.valorMercadoria = i.valorMercadoria;
    pis.despesas = despesas;
    pis.descontoNota = desconto;
    pis.frete = i.valorFrete;
    // A nonzero categoriaComplemento switches off the base update, while the flags for the PIS and
    // COFINS values pass through unchanged.
    pis.atualizaBase = f.atualizaBasePisCofins && h.categoriaComplemento == 0;
    pis.atualizaValorPis = f.atualizaValorPis;
    pis.atualizaValorCofins = f.atualizaValorCofins;
    pis.basePis = i.basePis;
    pis.baseCofins = i.baseCofins;
    pis.valorPis = i.valorPis;
    pis.valorCofins = i.valorCofins;
    pis.valorIcmsDestacado = i.valorIcmsDestacado;
    const PisCofinsResultado rp = CalculaPisCofinsItem(pis);
    r.aliquotaPis = rp.aliquotaPis;
    r.aliquotaCofins = rp.aliquotaCofins;
    r.basePis = rp.basePis;
    r.baseCofins = rp.baseCofins;
    r.valorPis = rp.valorPis;
    r.valorCofins = rp.valorCofins;

    // Unlike the IPI and PIS/COFINS inputs, this one gets no freight, and only base and value come
    // back.
    IssItem iss;
    iss.aliquota = i.aliquotaIss;
    iss.valorMercadoria = i.valorMercadoria;
    iss.despesas = despesas;
    iss.descontoNota = desconto;
    iss.naoConsideraDesconto = i.naoConsideraDesconto;
    iss.atualizaBase = f.atualizaBaseIss;
    iss.atualizaValor = f.atualizaValorIss;
    iss.base = i.baseIss;
    iss.valor = i.valorIss;
    const IssResultado rs = CalculaIssItem(iss);
    r.baseIss = rs.base;
    r.valorIss = rs.valor;

    r.valorDesoneracao = i.valorDesoneracao;
    // Uses r.baseIcms and r.icms, not the item's originals, so it must stay after the ICMS step.
    // An empty result leaves the relief amount as it came in.
    if (f.atualizaValorDesoneracao && h.regimeEspecial && i.editando) {
        if (const auto d = CalculaDesoneracaoRegimeEspecial(r.baseIcms, r.icms, i.aliquotaDesoneracao, i.valorDesoneracao)) {
            // The ICMS value is optional within the result; when absent, the one computed above
            // stands.
            if (d->valorIcms)
                r.valorIcms = *d->valorIcms;
            r.valorDesoneracao = d->valorDesoneracao;
        }
    }
    return r;
}

} // namespace korva::items
