// Fiscal routines of U_KORVA: ICMS of an entry-invoice item, the access-key check and the tax look-ups.
#include "globals/U_KORVA.h"

#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "globals/U_KORVA_Internal.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConsultasLidas.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/formats/Rounding.h"

#include <QRegularExpression>

#include <cmath>

namespace korva::globals {

using korva::db::ParamType;
using korva::db::Params;
using korva::db::ResultSet;
using korva::globals::internal::dataBase;
using korva::globals::internal::numberText;

namespace {

// Amounts in cents, half to even.
double R2(double value)
{
    // Halves go to the even cent, so 2.125 gives 2.12 and 2.375 gives 2.38.
    return korva::formats::RoundHalfEven(value, 2);
}

// Matches a database value against a number exactly, with no tolerance. Null and values that do
// not convert to a number match nothing, not even 0.
bool isNumber(const QVariant &value, double number)
{
    // A typed null variant can convert to 0 with ok set, so without this test null would match the
    // number 0.
    if (value.isNull())
        return false;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d == number;
}

// Integer read from a run of digits (the caller has checked they are digits).
int digitsValue(const QString &text, int from, int count)
{
    // The longest run read in this code is nine digits, at most 999999999, which fits an int. Text
    // that is not a number would come back as 0.
    return text.mid(from, count).toInt();
}

} // namespace

// --- ICMS of an entry-invoice item -----------------------------------------------------------------------

void RateiaResiduoNota(double &descontoRateado, double &despesasRateadas, double /*valorMercadoria*/, double descontoNota,
                       double despesasNota, double sequencialItemEntrada, double sequencialNotaEntrada)
{
    // Corrects the shares of one item so that the shares of all the items add up to the invoice's
    // amounts. On entry the two references hold this item's own rounded shares. The other items'
    // shares are read as stored, so they have to be in the table already for the difference to be
    // just the rounding residue. Without a discount or expenses on the invoice there is nothing to
    // spread and no query is made.
    if (!(descontoNota > 0 || despesasNota > 0))
        return;
    korva::db::Connection &c = dataBase();
    Params p;
    p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada, ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItemEntrada, ParamType::Float);
    // The group by matters: when no other item exists it yields no row at all, which the emptiness
    // test below relies on. A bare sum would yield one row of nulls instead.
    const ResultSet others = c.query(QStringLiteral("select sum(ie.desconto_nota) DESCONTOS, sum(ie.despesas_acessorias) DESPESAS\n"
                                                    "  from korva_mat.nota_entrada ne\n"
                                                    "  join korva_mat.item_entrada ie on ie.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
                                                    " where ne.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
                                                    "   and ie.sequencial_item_entrada <> :SEQUENCIAL_ITEM_ENTRADA\n"
                                                    " group by ne.sequencial_nota_entrada"),
                                     p);
    if (others.isEmpty())
        return; // this is the invoice's only item
    // The shares are amounts in cents: the differences are taken in cents, as the database's decimal
    // arithmetic gives them. A null sum leaves its difference at 0.
    const QVariant descontos = others.value(0, 0);
    const QVariant despesas = others.value(0, 1);
    // Example: a discount of 10.00 over three equal items gives 3.33 each. The others sum to 6.66
    // and this item adds 3.33, so 0.01 is left over.
    const double difDesconto = descontos.isNull() ? 0 : R2(descontoNota - (descontos.toDouble() + descontoRateado));
    const double difDespesas = despesas.isNull() ? 0 : R2(despesasNota - (despesas.toDouble() + despesasRateadas));
    if (difDesconto == 0 && difDespesas == 0)
        return;
    // One item alone takes the residue: the one with the highest valor_total, null totals last and
    // ties going to the lowest sequencial_item_entrada. The fixed order makes each call for the
    // same invoice pick the same item, so the residue is not added twice.
    const QVariant largest = c.scalar(QStringLiteral("select ie.sequencial_item_entrada\n"
                                                     "  from korva_mat.item_entrada ie\n"
                                                     " where ie.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
                                                     " order by case when ie.valor_total is null then 1 else 0 end, ie.valor_total desc,\n"
                                                     "          ie.sequencial_item_entrada\n"
                                                     " limit 1"),
                                      p);
    if (!isNumber(largest, sequencialItemEntrada))
        return;
    // Continuing the example, the largest item goes from 3.33 to 3.34 and the three shares make
    // 10.00. The difference may also be negative and then lowers the share.
    descontoRateado = R2(descontoRateado + difDesconto);
    despesasRateadas = R2(despesasRateadas + difDespesas);
}

// Collects the settings that CalculaIcmsItemEntrada needs for its final step. The decimals are
// looked up only when empresaExterior is true, because only that branch of the calculation uses
// casas.
ConfiguracaoIcmsEntrada LeConfiguracaoIcmsEntrada(double sequencialNotaEntrada)
{
    ConfiguracaoIcmsEntrada c;
    c.empresaExterior = isNumber(LeConfiguracao(QStringLiteral("codigo_pais_empresa")), 5860);
    if (c.empresaExterior) {
        const QVariant indice = dataBase().scalar(
            QStringLiteral("select n.codigo_indice from korva_mat.nota_entrada n where n.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"),
            Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada, ParamType::Float));
        const QVariant moeda = LeConfiguracao(QStringLiteral("moeda_nacional"));
        // No decimals when the invoice's codigo_indice equals moeda_nacional. If either is null
        // the two cannot match and amounts keep two decimals.
        c.casas = !indice.isNull() && isNumber(moeda, indice.toDouble()) ? 0 : 2;
    }
    return c;
}

// Works on a copy of the incoming rate, reduction, base and value, and changes only what the case
// calls for. The shares come first, as the base formula uses them. Then one of three paths
// applies: typed base, untaxed, or the general one, which also takes tipoTributacao other than 1
// when regraBaseDigitada is neither 0 nor 1.
IcmsItemEntradaResultado CalculaIcmsItemEntrada(const IcmsItemEntrada &e)
{
    IcmsItemEntradaResultado r;
    r.aliquota = e.aliquota;
    r.reducao = e.reducao;
    r.baseCalculo = e.baseCalculo;
    r.valorIcms = e.valorIcms;
    // The item's own discount is added back, so shares and base start from the amount before it.
    // NaN stands for no item discount and counts as 0; otherwise it would spread through every
    // later sum.
    const double bruto = e.valorMercadoria + (std::isnan(e.descontoItem) ? 0 : e.descontoItem);
    // Tested before the divisions by totalNota below. A zero total is accepted when there is
    // neither a discount nor expenses to share out, since nothing is divided then.
    if ((e.descontoNota > 0 || e.despesasNota > 0) && e.totalNota == 0)
        throw ErroRotina(QStringLiteral("O total da nota é zero: não é possível ratear os descontos e as despesas da nota entre os itens."));
    // The share is proportional to the item's weight in the invoice: with bruto 200, a total of
    // 1000 and a discount of 50, the weight is 20 percent and the share 10.00.
    if (e.descontoNota > 0)
        r.descontoRateado = R2(bruto * 100 / e.totalNota * e.descontoNota / 100);
    if (e.despesasNota > 0)
        r.despesasRateadas = R2(bruto * 100 / e.totalNota * e.despesasNota / 100);
    // Runs after both shares are rounded and before the base is computed, so the corrected shares
    // are the ones that enter the base.
    if (e.rateiaResiduo)
        RateiaResiduoNota(r.descontoRateado, r.despesasRateadas, e.valorMercadoria, e.descontoNota, e.despesasNota,
                          e.sequencialItemEntrada, e.sequencialNotaEntrada);

    // Captures by reference, so it reads r.reducao and the shares as they stand when it is called,
    // not when it is defined. Example: 200 goods, 10 IPI, 5 expenses, 5 freight, less 20 discount
    // make 200; a reduction of 10 percent takes off 20.00 and leaves 180.00.
    auto baseFormula = [&] {
        // The valorPauta replaces the goods amount only for modalidadeBase 1 and when it is above
        // zero; IPI, expenses, freight and discount are still applied to it.
        double s = e.modalidadeBase == 1 && e.valorPauta > 0 ? e.valorPauta : bruto;
        s = s + e.valorIpi + r.despesasRateadas + e.valorFrete;
        if (!e.ignoraDesconto)
            s = s - r.descontoRateado;
        // The reduction is rounded to cents by itself before it is subtracted, so the base is the
        // difference of two cent amounts.
        return R2(s - R2(s * r.reducao / 100));
    };

    const bool tributado = e.tipoTributacao == 1;
    if (!tributado && e.regraBaseDigitada == 1) {
        // Typed base: kept as it is; the value follows from it whatever "calcula valor" says.
        r.valorIcms = R2(r.baseCalculo * r.aliquota / 100) * (1 - e.percentualDiferido / 100);
        return r;
    }
    if (!tributado && e.regraBaseDigitada == 0) {
        // Rate and reduction are cleared before baseFormula is called, so the base of an untaxed
        // item comes out without any reduction.
        r.aliquota = 0;
        r.reducao = 0;
        // A base that is already there survives unless recalculaBase asks for a new one; zero
        // counts as not yet computed.
        if (r.baseCalculo == 0 || e.recalculaBase)
            r.baseCalculo = baseFormula();
        // With calculaValor off, the incoming tax value passes through unchanged, although the
        // rate returned is 0.
        if (e.calculaValor)
            r.valorIcms = 0;
        return r;
    }
    // An item with no positive gross amount keeps the base it came with, even when recalculaBase
    // is set.
    if ((r.baseCalculo == 0 || e.recalculaBase) && bruto > 0)
        r.baseCalculo = baseFormula();
    if (!e.calculaValor)
        return r;
    // A configuration supplied by the caller spares the database reads, which helps when many
    // items of one invoice are computed in a row. It has to belong to the same invoice, as casas
    // depends on it.
    const ConfiguracaoIcmsEntrada configuracao = e.configuracao ? *e.configuracao : LeConfiguracaoIcmsEntrada(e.sequencialNotaEntrada);
    if (!configuracao.empresaExterior) {
        r.valorIcms = R2(r.baseCalculo * r.aliquota / 100);
    } else {
        // A company abroad: the amounts include the tax; no decimals in the national currency.
        const int casas = configuracao.casas;
        r.baseCalculo = korva::formats::RoundHalfEven(r.baseCalculo, casas);
        // Takes the tax out of an amount that includes it: 110 at 10 percent is 110 / (110 / 10) =
        // 10, which leaves a base of 100. The test for a zero rate comes first because the rate is
        // a divisor.
        r.valorIcms = r.aliquota == 0 ? 0 : korva::formats::RoundHalfEven(r.baseCalculo / ((100 + r.aliquota) / r.aliquota), casas);
        // Subtracting the rounded tax, rather than rounding the net base separately, keeps base
        // plus tax equal to the rounded gross amount.
        r.baseCalculo = r.baseCalculo - r.valorIcms;
    }
    // The deferred percentage comes off last, for both kinds of company: a tax of 32.40 with 50
    // percent deferred becomes 16.20. The base is not affected.
    r.valorIcms = r.valorIcms * (1 - e.percentualDiferido / 100);
    return r;
}

// Positional form of the calculation above, with in-out parameters. Flags passed as numbers are
// true only when exactly 1. If the calculation throws, rate, reduction, base and tax value keep
// what the caller had, while the two shares are left at 0.
void CalculaIcmsItemEntrada(double &aliquota, double &reducao, double &baseCalculo, double descontoNota,
                            double valorMercadoria, double totalNota, double despesasNota, double valorFrete,
                            double valorIpi, double tipoTributacao, double rateiaResiduo, double &descontoRateado,
                            double &despesasRateadas, double &valorIcms, double recalculaBase, double calculaValor,
                            double sequencialNotaEntrada, double sequencialItemEntrada, double ignoraDesconto,
                            double regraBaseDigitada, double percentualDiferido, double descontoItem,
                            double modalidadeBase, double valorPauta)
{
    // The shares are cleared before anything can fail, as the caller's variables always were.
    descontoRateado = 0;
    despesasRateadas = 0;
    const IcmsItemEntradaResultado r = CalculaIcmsItemEntrada(IcmsItemEntrada{
        .aliquota = aliquota,
        .reducao = reducao,
        .baseCalculo = baseCalculo,
        .descontoNota = descontoNota,
        .valorMercadoria = valorMercadoria,
        .totalNota = totalNota,
        .despesasNota = despesasNota,
        .valorFrete = valorFrete,
        .valorIpi = valorIpi,
        .tipoTributacao = tipoTributacao,
        .rateiaResiduo = rateiaResiduo == 1,
        .valorIcms = valorIcms,
        .recalculaBase = recalculaBase == 1,
        .calculaValor = calculaValor == 1,
        .sequencialNotaEntrada = sequencialNotaEntrada,
        .sequencialItemEntrada = sequencialItemEntrada,
        .ignoraDesconto = ignoraDesconto == 1,
        .regraBaseDigitada = regraBaseDigitada,
        .percentualDiferido = percentualDiferido,
        .descontoItem = descontoItem,
        .modalidadeBase = modalidadeBase,
        .valorPauta = valorPauta,
    });
    // Results are copied back only once the whole calculation has succeeded, so a caller never
    // sees a half-updated set of amounts.
    aliquota = r.aliquota;
    reducao = r.reducao;
    baseCalculo = r.baseCalculo;
    descontoRateado = r.descontoRateado;
    despesasRateadas = r.despesasRateadas;
    valorIcms = r.valorIcms;
}

// --- Access key ------------------------------------------------------------------------------------------

QString ValidaChaveAcesso(const QString &chaveAcesso, int codigoUf, const QString &cnpjCpfEmitente, const QDate &dataEmissao,
                          int modelo, int serie, int numero, const QString &cnpjMatriz)
{
    // An empty result means the key was accepted; otherwise the text is ready to show. Length and
    // validity failures return at once, since the fields cannot be cut out of a malformed key.
    // Later mismatches are gathered, so the user sees all of them in one message.
    const QString nl = QStringLiteral("\n");
    if (chaveAcesso.size() != 44)
        return QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + nl;
    if (!fiscal::chaveAcessoValida(chaveAcesso))
        return QStringLiteral("Chave de Acesso Inválida!") + nl;
    // Without an issuer only the key itself is checked; none of its fields are compared with the
    // invoice.
    if (cnpjCpfEmitente.isEmpty())
        return QString();
    QString lines;
    // Fields are cut by fixed position, counted from 0: state at 0, year at 2, month at 4, issuer
    // at 6, model at 20, series at 22, number at 25. A key starting with 352405 means state 35,
    // year 24, month 05.
    if (digitsValue(chaveAcesso, 0, 2) != codigoUf)
        lines += QStringLiteral("   Estado inválido") + nl;
    // Compared as two-character text, so the leading zero counts. An invalid date formats as empty
    // text and therefore fails both the month and the year test.
    if (chaveAcesso.mid(4, 2) != dataEmissao.toString(QStringLiteral("MM")))
        lines += QStringLiteral("   Mês Inválido") + nl;
    if (chaveAcesso.mid(2, 2) != dataEmissao.toString(QStringLiteral("yy")))
        lines += QStringLiteral("   Ano Inválido") + nl;
    const QString emitente = chaveAcesso.mid(6, 14);
    const int serieChave = digitsValue(chaveAcesso, 22, 3);
    // Series 890 to 899, both ends included, are exempt from the issuer comparison below but not
    // from the other checks.
    const bool serieProdutorRural = serieChave >= 890 && serieChave <= 899;
    // The issuer's number is checked against the head office's: without a head-office number (a company
    // whose head office is not known, the other callers) the key is not held against the issuer.
    if (!cnpjMatriz.isEmpty() && emitente != PreencheZerosEsquerda(cnpjCpfEmitente, 14) && emitente != cnpjMatriz && !serieProdutorRural)
        lines += QStringLiteral("   CNPJ/CPF inválido") + nl;
    if (digitsValue(chaveAcesso, 20, 2) != modelo)
        lines += QStringLiteral("   Modelo inválido") + nl;
    if (serieChave != serie)
        lines += QStringLiteral("   Série inválida") + nl;
    if (digitsValue(chaveAcesso, 25, 9) != numero)
        lines += QStringLiteral("   Número inválido") + nl;
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + nl + lines +
           QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}

// --- Look-ups --------------------------------------------------------------------------------------------

QVariant BuscaOperacaoSTDief(const QString &tiposNatureza, double codigoNaturezaOperacao, double valorImposto, db::ConsultasLidas *lidas)
{
    // The list is given as SQL text ("'DE','FE'"): each code is taken out and bound.
    static const QRegularExpression quoted(QStringLiteral("^\\s*'((?:[^']|'')*)'\\s*$"));
    // Builds one placeholder per code, so 'DE','FE' becomes :p_tipo_1, :p_tipo_2 with DE and FE
    // bound. The codes never enter the SQL text themselves.
    Params p;
    QStringList placeholders;
    for (const QString &item : tiposNatureza.split(QLatin1Char(','))) {
        // Each piece must be a complete quoted literal. An empty list splits into one empty piece
        // and is rejected, and so is a code that contains a comma, as the split cuts it in two.
        const auto m = quoted.match(item);
        if (!m.hasMatch())
            throw ErroRotina(QStringLiteral("Lista de tipos de natureza de operação inválida: %1").arg(tiposNatureza));
        const QString name = QStringLiteral("p_tipo_%1").arg(placeholders.size() + 1);
        placeholders << QLatin1Char(':') + name;
        // Doubled quotes are SQL's escape for a single one; a bound value needs the plain
        // character.
        p.set(name, m.captured(1).replace(QLatin1String("''"), QLatin1String("'")), ParamType::String);
    }
    p.set(QStringLiteral("p_valorImposto"), valorImposto, ParamType::Float);
    p.set(QStringLiteral("p_codigo_natureza"), numberText(codigoNaturezaOperacao), ParamType::String);
    // The tax amount is bound only to choose the column: exactly 0 reads operacao_st_dief_sem,
    // anything else operacao_st_dief.
    return db::consultaLida(dataBase(), lidas,
                            QStringLiteral(" SELECT case when :p_valorImposto = 0 then o.operacao_st_dief_sem else o.operacao_st_dief end operacao_st_dief"
                                           " FROM korva_mat.natureza_operacao o WHERE o.tipo_natureza in (") +
                                placeholders.join(QStringLiteral(", ")) + QStringLiteral(") AND o.codigo_natureza_operacao = :p_codigo_natureza"),
                            p)
        .scalar();
}

bool STMonofasica(const QString &situacaoTributaria)
{
    // Two conditions must both hold: the full code is registered with tributacao_monofasica 1, and
    // its last two digits are 02, 15, 53 or 61. Codes shorter than three characters are refused
    // without a query.
    if (situacaoTributaria.size() < 3)
        return false;
    const bool registered =
        !dataBase()
             .query(QStringLiteral("select 1 from korva_fis.situacao_tributaria\n"
                                   " where codigo_situacao_tributaria = :codigo\n"
                                   "   and nvl(tributacao_monofasica, 0) = 1"),
                    Params{}.set(QStringLiteral("codigo"), situacaoTributaria, ParamType::String))
             .isEmpty();
    if (!registered)
        return false;
    bool ok = false;
    // Only the ending counts: a registered 102 gives 2 and passes, 160 gives 60 and does not. An
    // ending that is not a number becomes 0, which is outside the list.
    int last = situacaoTributaria.right(2).toInt(&ok);
    if (!ok)
        last = 0;
    return last == 2 || last == 15 || last == 53 || last == 61;
}

int ProdutoTributacaoMonofasica(const QString &tipo, double sequencialProduto)
{
    Params p;
    p.set(QStringLiteral("sequencial_produto"), sequencialProduto, ParamType::Float);
    p.set(QStringLiteral("tipo"), tipo, ParamType::String);
    const QVariant v = dataBase().scalar(
        QStringLiteral("select korva_ven.pkg_produto_origem_combustivel.produto_tributacao_monofasica(:sequencial_produto, :tipo) "
                       "TRIBUTACAO_MONOFASICA from korva.dual"),
        p);
    // The decision is made by the database package; a null answer is reported as 0.
    return v.isNull() ? 0 : v.toInt();
}

QString UnidadeTributavelProduto(double sequencialProduto)
{
    // Both joins are inner, so a product without a fiscal classification gives empty text, the
    // same as a null unit.
    return dataBase()
        .scalar(QStringLiteral("select cf.unidade_tributavel\n"
                               "  from korva_ven.produto p\n"
                               "  join korva_fis.classificacao_fiscal cf on cf.id_classificacao_fiscal = p.id_classificacao_fiscal\n"
                               " where p.sequencial_produto = :sequencial_produto"),
                Params{}.set(QStringLiteral("sequencial_produto"), sequencialProduto, ParamType::Float))
        .toString();
}

void BuscaAdRemIcmsCombustivel(double &adRemIcms, double &indiceMistura, double codigoMaterial, const QDateTime &dataEntrada)
{
    // Cleared up front, so a material with no matching rate leaves both at 0 instead of the
    // caller's earlier values.
    adRemIcms = 0;
    indiceMistura = 0;
    // The rate is valid on the entry day: it starts before the day ends and does not end before it begins.
    const QDateTime dia = dataEntrada.date().startOfDay();
    Params p;
    p.set(QStringLiteral("codigo_material"), numberText(codigoMaterial), ParamType::String);
    p.set(QStringLiteral("data_entrada"), dia, ParamType::DateTime);
    p.set(QStringLiteral("dia_seguinte"), dia.addDays(1), ParamType::DateTime);
    // Of several valid rates the one that started last wins, and a rate with no start date is used
    // only when no dated one fits. The product must share the material's unit of measure as well
    // as its code.
    const ResultSet r = dataBase().query(
        QStringLiteral("select c.adrem_icms, c.indice_mistura\n"
                       "  from korva_ven.produto p\n"
                       "  join korva_mat.material m on m.codigo_material = p.codigo_material\n"
                       "                           and m.codigo_unidade_medida = p.codigo_unidade_medida\n"
                       "  join korva_fis.combustiveis_trib_monofasic c on c.codigo_produto_anp = p.codigo_produto_anp\n"
                       " where m.codigo_material = :codigo_material\n"
                       "   and (c.inicio_vigencia < :dia_seguinte or c.inicio_vigencia is null)\n"
                       "   and (c.fim_vigencia >= :data_entrada or c.fim_vigencia is null)\n"
                       " order by case when c.inicio_vigencia is null then 1 else 0 end, c.inicio_vigencia desc\n"
                       " limit 1"),
        p);
    if (r.isEmpty())
        return;
    adRemIcms = r.value(0, 0).toDouble();
    indiceMistura = r.value(0, 1).toDouble();
}

QString RegiaoUFCliente(double codigoCliente)
{
    const ResultSet r = dataBase().query(QStringLiteral("select trim(c.uf) UF, e.codigo_regiao_uf\n"
                                                        "  from korva_fin.cliente c\n"
                                                        "  left join korva_mat.estado e on e.uf = trim(c.uf)\n"
                                                        " where c.codigo_cliente = :codigo_cliente"),
                                         Params{}.set(QStringLiteral("codigo_cliente"), codigoCliente, ParamType::Float));
    // Empty text covers three cases alike: an unknown client, a client without a state, and a
    // state with no region. In the last one the left join still returns the row, with a null
    // region.
    if (r.isEmpty() || r.value(0, 0).toString().isEmpty())
        return QString();
    return r.value(0, 1).toString();
}

int VerificaLiberacaoVencimento(const QString &numeroTitulo, const QString &usuarioLiberado, double codigoEmpresa,
                                double codigoFornecedor, const QDateTime &dataVencimento)
{
    Params p;
    p.set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Float);
    p.set(QStringLiteral("codigo_fornecedor"), codigoFornecedor, ParamType::Float);
    p.set(QStringLiteral("numero_titulo"), numeroTitulo, ParamType::String);
    p.set(QStringLiteral("usuario_liberado"), usuarioLiberado, ParamType::String);
    p.set(QStringLiteral("data_vencimento"), dataVencimento, ParamType::DateTime);
    const QVariant v = dataBase().scalar(
        QStringLiteral("select korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, :numero_titulo, "
                       ":usuario_liberado, :data_vencimento) LIBERACAO from korva.dual"),
        p);
    // Null from the package function is reported as 0; any other answer is passed on as an
    // integer.
    return v.isNull() ? 0 : v.toInt();
}

bool VerificaHomologacaoBoleto(const QString &conta, bool avisa, double sequencialContaCorrente, double idEspecieCobranca)
{
    Params p;
    p.set(QStringLiteral("id_especie_cobranca"), idEspecieCobranca, ParamType::Float);
    p.set(QStringLiteral("sequencial_conta_corrente"), sequencialContaCorrente, ParamType::Float);
    // A row for this pair of charge type and account is what counts as approval. The result is the
    // same whether or not avisa is set, which only controls the message; conta is used in the
    // message text alone.
    const bool homologada = !dataBase()
                                 .query(QStringLiteral("select 1 from korva_fin.homologacao_boleto\n"
                                                       " where id_especie_cobranca = :id_especie_cobranca\n"
                                                       "   and sequencial_conta_corrente = :sequencial_conta_corrente"),
                                        p)
                                 .isEmpty();
    if (!homologada && avisa) {
        // The charge type as "00000": rounded half away from zero, five digits at least.
        const qint64 especie = qint64(korva::formats::RoundHalfAwayFromZero(idEspecieCobranca, 0));
        // The sign is written apart from the padded digits, so it does not use up one of the five
        // places: 7 gives 00007 and -7 gives -00007.
        const QString especieTexto = (especie < 0 ? QStringLiteral("-") : QString()) +
                                     QStringLiteral("%1").arg(std::llabs(especie), 5, 10, QLatin1Char('0'));
        QString texto = QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta +
                        QStringLiteral(", espécie de cobrança ") + especieTexto + QStringLiteral(" #VERSAO_SISTEMA") +
                        QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
        // No system version is kept: the placeholder gives way to nothing.
        texto.replace(QStringLiteral("#VERSAO_SISTEMA"), QString());
        korva::core::showWarning(texto, QStringLiteral(".:: Advertência ::."));
    }
    return homologada;
}

void VerificaPermissaoCTe()
{
    // User is the database session's own user, so the answer depends on the login behind the
    // connection. A null cte_permitir_faturar counts as permitted through nvl; a 0 does not.
    const QVariant v = dataBase().scalar(QStringLiteral("Select nvl(cte_permitir_faturar,1) cte_permitir_faturar\n"
                                                        "  from korva_rh.funcionario\n"
                                                        " where username = TRIM(User) "));
    if (!v.isNull() && v.toInt() != 0)
        return;
    korva::core::showWarning(QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
                                             "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"));
    // The warning comes before this call because Abort is given no text to explain the stop.
    korva::core::Abort();
}

} // namespace korva::globals
