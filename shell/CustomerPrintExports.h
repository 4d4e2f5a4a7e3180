#pragma once

namespace korva::shell {

// Puts the eighteen customer print exports in the module's export table.
void registerPrintExports();

} // namespace korva::shell
