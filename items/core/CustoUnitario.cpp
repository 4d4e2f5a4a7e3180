/*
 * Turns an item's quantities, discounts and taxes into its goods value, unit value and stock unit
 * cost, by arithmetic alone and with no state kept between calls. For the cost,
 * ParcelasComunsCusto gives the parts that need no share of the invoice, CustoUnitarioNota adds
 * the shared ones, and CalculaCustoUnitario sums the rows and divides. Rounding happens inside the
 * steps, so moving or merging one can change the cents of the result.
 */
#include "items/core/CustoUnitario.h"

#include "platform/formats/Rounding.h"

#include <algorithm>

namespace korva::items {

namespace {

// Formatted with "0.00" and read back: cents, half away from zero.
double r(double value)
{
    return korva::formats::RoundHalfAwayFromZero(value, 2);
}

} // namespace

QString AvisoDescontoMaiorQueTotal()
{
    return QStringLiteral("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços.");
}

ValoresItemResultado CalculaValoresItem(const ValoresItem &e)
{
    ValoresItemResultado out;
    out.total = korva::formats::DatabaseRound(e.quantidadeConversao * e.valorUnitarioItem, 2);
    out.valorDesconto = e.valorDesconto;
    out.valorMercadoria = e.valorMercadoria;
    // A discount equal to the total is accepted. A larger one sets the warning but does not stop
    // the calculation, which goes on with a discount value of 0.
    if (out.valorDesconto > out.total) {
        out.aviso = AvisoDescontoMaiorQueTotal();
        out.valorDesconto = 0;
    }
    // With 3 x 10.00 and 10 percent, the total is 30.00, the discount 3.00 and the goods value
    // 27.00, whatever discount value was given.
    out.desconto = e.percentualDesconto != 0 ? out.total * e.percentualDesconto / 100 : out.valorDesconto;
    if (out.total != 0)
        out.valorMercadoria = out.total - out.desconto;
    return out;
}

std::optional<double> ValorUnitarioItem(const ValoresItem &e)
{
    // Written as a negation so that a NaN goods value is turned away too.
    if (!(e.valorMercadoria > 0) || e.valorUnitarioItem > 0 || e.quantidadeConversao == 0)
        return std::nullopt;
    double bruto = 0;
    // Goods of 90 at 10 percent give 90 / 0.9 = 100 gross; over a quantity of 4 that is 25. From
    // 100 percent up there is no gross to recover.
    if (e.percentualDesconto <= 0)
        bruto = e.valorMercadoria + e.valorDesconto;
    else if (e.percentualDesconto < 100)
        bruto = e.valorMercadoria / ((100 - e.percentualDesconto) / 100);
    else
        return std::nullopt;
    return bruto / e.quantidadeConversao;
}

ParcelasCusto ParcelasComunsCusto(const ItemCusto &i)
{
    ParcelasCusto p;
    p.frete = r(i.valorFrete);
    p.ipiCredito = i.creditaIpi ? r(i.ipi * i.valorMercadoria / 100) : 0;
    p.pisCredito = i.creditaPis ? r(i.valorPis) : 0;
    p.cofinsCredito = i.creditaCofins ? r(i.valorCofins) : 0;
    if (i.creditaIcmsSt) {
        p.st = r(i.valorIcmsSt);
        // The retained ST stands in only for a missing ST, so the two are not both added to a
        // cost.
        if (i.valorIcmsStRetido > 0 && i.valorIcmsSt == 0)
            p.stRetido = r(i.valorIcmsStRetido);
    }
    p.difal = r(i.valorDiferencialAliquota);
    return p;
}

double CustoUnitarioNota(const ItemCusto &i)
{
    const ParcelasCusto p = ParcelasComunsCusto(i);
    const double vm = r(i.valorMercadoria);
    // A percentage, left unrounded: goods of 250 in products of 1000 give 25, so an invoice
    // discount of 40 costs this row 10.00. Products of 0 give no share instead of a division by
    // zero.
    const double share = i.totalProdutosNota != 0 ? i.valorMercadoria * 100 / i.totalProdutosNota : 0;
    const double desconto = r(i.descontosNota * share / 100);
    const double despesas = r(i.despesasAcessoriasNota * share / 100);
    double icmsCredito = 0;
    if (i.creditaIcms) {
        const double liquido = vm - desconto;
        // A net value of 200 with a reduction of 40 gives a base of 120, and at 18 percent a
        // credit of 21.60. A base of 0 makes the credit fall on the net value.
        const double base = r(liquido - liquido * r(i.reducaoIcms) / 100);
        icmsCredito = base != 0 ? r(r(i.icms) * base / 100) : r(liquido * r(i.icms) / 100);
    }
    return r(vm + r(i.valorIpi) - p.ipiCredito - icmsCredito - p.pisCredito - p.cofinsCredito - desconto + despesas + p.frete + p.st +
             p.stRetido + p.difal);
}

CustoUnitarioResultado CalculaCustoUnitario(const std::vector<ItemCusto> &cadeia, const std::function<double(const ItemCusto &)> &custo)
{
    CustoUnitarioResultado out;
    double quantidade = 0;
    for (const ItemCusto &item : cadeia) {
        out.total = r(out.total + custo(item));
        // Overwritten on each pass, so the caller's row order decides the divisor.
        quantidade = item.quantidadeUnd;
    }
    out.quantidade = quantidade == 0 ? 1 : quantidade;
    out.valorUnitario = out.total / out.quantidade;
    return out;
}

std::vector<double> PercorreCadeiaNotas(double inicio, const std::function<std::optional<double>(double)> &proxima)
{
    std::vector<double> chaves{inicio};
    for (std::optional<double> k = proxima(inicio); k; k = proxima(*k)) {
        // Tested before it is added, so no key appears twice: 5, 3, 5 gives {5, 3}. Keys are
        // compared by exact equality.
        if (std::find(chaves.begin(), chaves.end(), *k) != chaves.end())
            break;
        chaves.push_back(*k);
    }
    return chaves;
}

double BaseDepreciacaoBem(double baseAtual, bool entradasInalteradas, double valorUnitario, double valorBaseCiap)
{
    // A base of 0 counts as not set and is computed even when the inputs are unchanged.
    if (baseAtual != 0 && entradasInalteradas)
        return baseAtual;
    return valorUnitario - valorBaseCiap;
}

} // namespace korva::items
