#pragma once

namespace korva::module {

// Puts the eighteen customer print exports in the module's export table.
void registerPrintExports();

} // namespace korva::module
