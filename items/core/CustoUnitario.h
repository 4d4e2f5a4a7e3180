#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The values and the stock unit cost of an entry-invoice item, as pure functions. The unit cost is the
// item's cost summed over the chain of complement invoices (each invoice that complements another by its
// number and series, with the same partner) divided by the stock quantity of the earliest invoice that
// carries the material.
namespace korva::items {

// --- Item values ----------------------------------------------------------------------------------------------

struct ValoresItem
{
    double quantidadeConversao = 0;  // QUANTIDADE_CONVERSAO
    double valorUnitarioItem = 0;    // VALOR_UNITARIO_ITEM
    double percentualDesconto = 0;   // PERCENTUAL_DESCONTO_ITEM
    double valorDesconto = 0;        // VALOR_DESCONTO_ITEM
    double valorMercadoria = 0;      // VALOR_MERCADORIA as it stands
};

struct ValoresItemResultado
{
    double total = 0;                // quantity x unit value, database round to cents
    double valorDesconto = 0;        // VALOR_DESCONTO_ITEM (0 when it exceeded the total)
    double desconto = 0;             // the discount taken off (the percentage wins over the value)
    double valorMercadoria = 0;      // total - discount when the total is not 0, else as it stood
    QString aviso{};                   // the discount exceeded the total
};

ValoresItemResultado CalculaValoresItem(const ValoresItem &entrada);

// "O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."
QString AvisoDescontoMaiorQueTotal();

// The unit value from a typed goods value, only when the goods value is above 0 and the unit value not:
// gross = goods + discount value (no percentage) or goods / ((100 - percentage) / 100), divided by the
// purchase quantity. Unrounded. Nothing (nullopt) when it does not apply or a divisor is 0.
std::optional<double> ValorUnitarioItem(const ValoresItem &entrada);

// --- Unit cost -------------------------------------------------------------------------------------------------

// One item row of an invoice of the chain, with the copies of its invoice's header totals.
struct ItemCusto
{
    double valorMercadoria = 0;      // VALOR_MERCADORIA
    double valorDescontoItem = 0;    // VALOR_DESCONTO_ITEM (used by the legacy cost only)
    double totalProdutosNota = 0;    // TOTAL_PRODUTOS_NOTA
    double descontosNota = 0;        // DESCONTOS_NOTA
    double despesasAcessoriasNota = 0; // DESPESAS_ACESSORIAS_NOTA
    double valorFrete = 0;           // VALOR_FRETE
    double ipi = 0;                  // IPI rate
    double valorIpi = 0;             // VALOR_IPI
    bool creditaIpi = false;
    double icms = 0;                 // ICMS rate
    double reducaoIcms = 0;          // REDUCAO_ICMS
    bool creditaIcms = false;
    double valorPis = 0;             // VALOR_PIS_NFE
    bool creditaPis = false;
    double valorCofins = 0;          // VALOR_COFINS_NFE
    bool creditaCofins = false;
    double valorIcmsSt = 0;          // VALOR_ICMS_ST
    double valorIcmsStRetido = 0;    // VALOR_ICMS_ST_RETIDO
    bool creditaIcmsSt = false;
    double valorDiferencialAliquota = 0; // VALOR_DIFERENCIAL_ALIQUOTA
    double quantidadeUnd = 0;        // QUANTIDADE_UND
};

// The parts both unit costs (the item window's and the legacy one) take alike from a row, each rounded to
// cents half away from zero: freight, the IPI credit, the PIS and COFINS credits, the ST (and the retained ST
// when no ST is stated) of a row that credits it, and the DIFAL.
struct ParcelasCusto
{
    double frete = 0;
    double ipiCredito = 0;
    double pisCredito = 0;
    double cofinsCredito = 0;
    double st = 0;
    double stRetido = 0;
    double difal = 0;
};
ParcelasCusto ParcelasComunsCusto(const ItemCusto &item);

// The item window's cost of one row: goods + IPI - IPI, ICMS, PIS and COFINS credits - discount share +
// surcharge share + freight + ST + retained ST + DIFAL, every amount rounded to cents half away from zero
// (formatted "0.00"). The share is the goods value's percentage of the invoice's products.
double CustoUnitarioNota(const ItemCusto &item);

struct CustoUnitarioResultado
{
    double total = 0;                // the chain's cost
    double quantidade = 1;           // the divisor (1 for a quantity of 0)
    double valorUnitario = 0;        // VALOR_UNITARIO = total / quantity, unrounded
};

// The unit cost over the chain's rows in the order they are costed, newest invoice first: the running
// total is rounded to cents (half away from zero) after each addition, the quantity is the last row's.
// `custo` costs one row (CustoUnitarioNota for the item window). An empty chain costs 0.
CustoUnitarioResultado CalculaCustoUnitario(const std::vector<ItemCusto> &cadeia,
                                            const std::function<double(const ItemCusto &)> &custo = CustoUnitarioNota);

// The keys of a chain of invoices from `inicio`, following `proxima` (nullopt ends the chain); a key met
// a second time ends it too, so references that loop back cannot walk forever. `inicio` comes first.
std::vector<double> PercorreCadeiaNotas(double inicio, const std::function<std::optional<double>(double)> &proxima);

// The depreciation base of an item under fixed-asset control: kept when it is set and its inputs did not
// change since the item was loaded; else unit cost - CIAP base.
double BaseDepreciacaoBem(double baseAtual, bool entradasInalteradas, double valorUnitario, double valorBaseCiap);

} // namespace korva::items
