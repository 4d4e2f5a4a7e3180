/*
 * Seeds one item row of an NF-e for the benchmarks: a single insert with its values bound by name,
 * in which only the keys, the item number and the product code change from call to call.
 */
#pragma once
// The NF-e data views the NF-e benchmarks seed: one item of an invoice (CST 00, PIS and COFINS 01).
#include "platform/db/Connection.h"

namespace korva::bench {

inline void insereItemNFe(db::Connection &c, int idItem, int nota, int numeroItem)
{
    // The literals agree with one another: 10 units at 2.00 make 20.00, and on that base 18 % is
    // 3.60, 1.65 % is 0.33 and 7.6 % is 1.52. Changing one means changing those derived from it.
    // Item 3 gets product code 1003.
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_ITEM_NFE2 (ID_ITEM_NOTA, ID_NOTA, NUMERO_ITEM, CODIGO_PRODUTO, EAN, DESCRICAO, NCM, CFOP, UNIDADE, "
                             "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, ORIGEM_ITEM, IND_TOT, TAG_ICMS, MOD_BC, VALOR_BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, "
                             "CODIGO_ENQUADRAMENTO_IPI, CST_IPI, CST_PIS, BASE_PIS, ALIQ_PIS, VALOR_PIS, CST_COFINS, BASE_COFINS, ALIQ_COFINS, "
                             "VALOR_COFINS, PEDIDO_CLIENTE) VALUES (:I, :N, :S, :P, '7891234567895', 'CONTRAFILE BOVINO RESFRIADO', '02013000', "
                             "'5101', 'KG', '10.0000', '2.0000000000', '20.00', 'F', '1', '000', '3', '20.00', '18.0000', '3.60', '999', '53', '01', "
                             "'20.00', '1.6500', '0.33', '01', '20.00', '7.6000', '1.52', 'PC-1')"),
              {{QStringLiteral("I"), idItem}, {QStringLiteral("N"), nota}, {QStringLiteral("S"), numeroItem}, {QStringLiteral("P"), QString::number(1000 + numeroItem)}});
}

} // namespace korva::bench
