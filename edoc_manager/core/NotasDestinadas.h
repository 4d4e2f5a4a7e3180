#pragma once

#include <QString>

namespace korva::edoc_manager {

// The entry invoice of an NF-e (parameter :ID_NOTA_FISCAL), of a company the user may see, as both consoles
// show an imported supplier invoice: its partner, the supplier (KORVA_MAT.FORNECEDOR) or the customer
// (KORVA_FIN.CLIENTE) of the invoice (code CODIGO_PARCEIRO, name PARCEIRO), its situation letter
// (SITUACAO) and text (SITUACAO_NOTA), the mode "Importação DFe" and the protocol "-".
QString SQLNotasDestinadas();

// The situation text of an entry invoice by its letter, as the entry invoices store them
// (A open, D divergences, V warnings, F closed, O awaiting analysis, L analysed, C cancelled, R denied).
QString situacaoNotaEntrada(const QString &letra);

} // namespace korva::edoc_manager
