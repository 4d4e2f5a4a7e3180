#pragma once

#include "items/core/DocumentosReferenciados.h"

namespace korva::items {

// The look-ups of the print options dialog, each answering with the code (column 2).
// The customers, with "Razão Social", "Código", "CGC" and "Fantasia".
PesquisaDocumento pesquisaClienteImpressao();
// The rural properties: under billing method "METODO_A" the cooperative's ("Endereço", "Código"), only the
// invoice client's entity's when the invoice has a client; otherwise the register's ("Descrição", "Código").
PesquisaDocumento pesquisaPropriedadeImpressao(const QString &metodoFaturamento, const QVariant &codigoCliente);
// The carriers of the sales-side register (keyed by the carrier code the invoice keeps), with "Razão Social"
// and "Código".
PesquisaDocumento pesquisaTransportadoraImpressao();

} // namespace korva::items
