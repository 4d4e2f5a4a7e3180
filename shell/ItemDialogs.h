#pragma once

#include "items/core/DialogosNota.h"

namespace korva::entry_invoice {
class TF_Nota_Entrada_Detalhe_Novo;
}

namespace korva::shell {

// Registers the items subsystem's dialogs of the entry-invoice detail window (purchase-order link and
// the others built so far) with the window's services; each reads the invoice from the detail window
// when it opens, after the window's invoice in edit was saved and put back into edit. Not yet called by
// the module's load: with the dialogs registered, the modal opening of the list window no longer keeps to
// the server-clock check's timing in the module tests.
void registerItemDialogs();

// The invoice open in the detail window as the items subsystem's dialogs read it (an invoice in edit is
// saved and put back into edit first; a refused save raises).
items::NotaDialogo notaDoDetalheNota(entry_invoice::TF_Nota_Entrada_Detalhe_Novo &detalhe);

} // namespace korva::shell
