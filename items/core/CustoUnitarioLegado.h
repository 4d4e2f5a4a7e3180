#pragma once

#include "items/core/CustoUnitario.h"
#include "items/core/ValidacaoImpostos.h"

// The second implementation of an item's unit cost, depreciation base and DIFAL, kept for the oldest
// supplier-XML import, which refreshes the average costs with it after writing an invoice. It differs
// from the item window's (CustoUnitario.h) in the share (goods plus the item's discount, cut to two
// decimals), in the ICMS credit base and the sum (the gross value, with the item's discount), in the DIFAL
// (the form always looked up again, the ICMS base passed as the goods value) and in the depreciation base
// (recomputed after every unit-cost change unless it and its inputs are unchanged). The chain of
// complement invoices, the running total and the division by the quantity are the item window's.
namespace korva::items {

// x cut to two decimals: the integral part plus trunc(fraction x 100 + 0.0001) / 100.
double truncarDuasCasas(double x);

// The item's value without the recoverable taxes, every partial amount rounded to cents half away from
// zero (formatted "0.00").
double somarValorItemSemCreditos(const ItemCusto &item);

// The unit cost over the chain's rows (newest invoice first), each costed by somarValorItemSemCreditos.
CustoUnitarioResultado calcularCustoUnitarioItem(const std::vector<ItemCusto> &cadeia);

// The depreciation base after a unit-cost change (see BaseDepreciacaoBem).
double atualizarBaseDepreciacao(double baseAtual, bool entradasInalteradas, double valorUnitario, double valorBaseCiap);

// The item's DIFAL: the form looked up again, then, when the goods value is above 0, the base and value
// from the ICMS base.
struct DifalItemLegado
{
    FormaCalculoDifal forma{};               // the lookup's arguments
    double valorMercadoria = 0;
    double baseIcms = 0;                   // BASE_CALCULO_ICMS, passed as the goods value
    double diferencialAliquota = 0;
    double aliquotaEstadoOrigem = 0;
    double aliquotaIcmsInterno = 0;
    bool liberaBase = false;               // the base-release box
    double baseDigitada = 0;               // BASE_DIFERENCIAL_ALIQUOTA as typed
    double valorAtual = 0;                 // VALOR_DIFERENCIAL_ALIQUOTA as it stands
};

struct DifalItemLegadoResultado
{
    QString forma{};                         // FORMA_CALCULO_DIFAL
    double base = 0;                       // BASE_DIFERENCIAL_ALIQUOTA
    double valor = 0;                      // VALOR_DIFERENCIAL_ALIQUOTA
};

DifalItemLegadoResultado calcularDifalItem(db::Connection &conexao, const DifalItemLegado &item);

} // namespace korva::items
