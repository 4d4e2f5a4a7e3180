#pragma once

class QObject;

namespace korva::dotmatrix {
class TRDprint;
}

namespace korva::shell {

// Puts the eighteen customer print exports in the module's export table, and makes that table the one
// the entry-invoice list window's print looks its configured routine up in.
void registerPrintExports();

} // namespace korva::shell
