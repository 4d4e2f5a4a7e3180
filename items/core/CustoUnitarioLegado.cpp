/*
 * Costs an invoice row with its own share and ICMS rules, then hands the summing and the division
 * to CalculaCustoUnitario by passing somarValorItemSemCreditos as the row cost. The depreciation
 * base is delegated whole to BaseDepreciacaoBem. Only the DIFAL calculation needs the database
 * connection.
 */
#include "items/core/CustoUnitarioLegado.h"

#include "platform/formats/Rounding.h"

#include <cmath>

namespace korva::items {

namespace {

double r(double value)
{
    return korva::formats::RoundHalfAwayFromZero(value, 2);
}

} // namespace

double truncarDuasCasas(double x)
{
    const double inteira = std::trunc(x);
    // The 0.0001 makes up for binary fractions: 12.29 leaves a fraction just under 0.29, which
    // would otherwise be cut to 28. A true third decimal is still dropped, so 33.339 gives 33.33.
    // The scaled fraction stays within about 100 either way, which fits the 16 bits.
    const auto centavos = static_cast<qint16>(std::trunc((x - inteira) * 100 + 0.0001));
    return inteira + double(centavos) / 100;
}

double somarValorItemSemCreditos(const ItemCusto &i)
{
    const ParcelasCusto p = ParcelasComunsCusto(i);
    const double bruto = r(i.valorMercadoria + i.valorDescontoItem);
    // Goods of 95 plus a discount of 5 in products of 300 give 33.33, not 33.3333, so an invoice
    // discount of 1000 is shared as 333.30.
    const double share = i.totalProdutosNota != 0 ? truncarDuasCasas((i.valorMercadoria + i.valorDescontoItem) * 100 / i.totalProdutosNota) : 0;
    const double desconto = r(i.descontosNota * share / 100);
    const double despesas = r(i.despesasAcessoriasNota * share / 100);
    double icmsCredito = 0;
    if (i.creditaIcms) {
        const double liquido = bruto - desconto;
        const double base = r(liquido - i.reducaoIcms * liquido / 100);
        icmsCredito = base != 0 ? r(i.icms * base / 100) : r(i.icms * liquido / 100);
    }
    // The sum itself is not rounded here; CalculaCustoUnitario rounds when it adds it to the
    // running total.
    return bruto + r(i.valorIpi) - p.ipiCredito - icmsCredito - p.pisCredito - p.cofinsCredito - desconto + despesas + p.frete + p.st +
           p.stRetido + p.difal;
}

CustoUnitarioResultado calcularCustoUnitarioItem(const std::vector<ItemCusto> &cadeia)
{
    return CalculaCustoUnitario(cadeia, somarValorItemSemCreditos);
}

double atualizarBaseDepreciacao(double baseAtual, bool entradasInalteradas, double valorUnitario, double valorBaseCiap)
{
    return BaseDepreciacaoBem(baseAtual, entradasInalteradas, valorUnitario, valorBaseCiap);
}

DifalItemLegadoResultado calcularDifalItem(db::Connection &conexao, const DifalItemLegado &item)
{
    DifalItemLegadoResultado out;
    out.forma = BuscaFormaCalculoDifal(conexao, item.forma);
    out.base = item.baseDigitada;
    out.valor = item.valorAtual;
    // Without a positive goods value, the typed base and the present value go back unchanged, next
    // to the form just looked up.
    if (item.valorMercadoria > 0) {
        const DifalResultado d = CalculaDifal(conexao, out.forma, item.baseIcms, item.diferencialAliquota, item.aliquotaEstadoOrigem,
                                              item.aliquotaIcmsInterno, item.liberaBase ? 1 : 0, item.baseDigitada);
        out.base = d.base;
        out.valor = d.valor;
    }
    return out;
}

} // namespace korva::items
