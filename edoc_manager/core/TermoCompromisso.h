#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The commitment term of the shipping lists of the selected invoices, printed from the document model the
// company's sales parameters name.

// The warning of a company whose parameters name no model of the term.
QString mensagemTermoCompromissoSemDocumento();
// The shipping lists of the invoices of key list 1, distinct, in the order read, joined by CR LF (the text
// parameter SEQUENCIAL_ROMANEIO of the model); empty when none of them is on a shipping list.
QString sequenciaisRomaneioTermoCompromisso(korva::db::Connection &c);

} // namespace korva::edoc_manager
