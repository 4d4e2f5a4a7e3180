#pragma once

namespace korva::shell {

// Registers the items subsystem's dialogs of the entry-invoice detail window (purchase-order link and
// the others built so far) with the window's services; each reads the invoice from the detail window
// when it opens, after the window's invoice in edit was saved and put back into edit. Not yet called by
// the module's load: with the dialogs registered, the modal opening of the list window no longer keeps to
// the server-clock check's timing in the module tests.
void registerItemDialogs();

} // namespace korva::shell
