#pragma once

namespace korva::shell {

// Registers the items subsystem's dialogs of the entry-invoice detail window (purchase-order link and
// the others built so far) with the window's services; each reads the invoice from the detail window
// when it opens, after the window's invoice in edit was saved and put back into edit.
void registerItemDialogs();

} // namespace korva::shell
