#pragma once

namespace korva::fiscalprint {

// Fills the fiscal kit's table of printed documents (platform/fiscal/DocumentosAuxiliares.h) with the
// renderers of this layer and with imprimePdf as its printer. The host and the module call it once at start,
// each for the copy of the kit it links; calling it again changes nothing.
void instalaDocumentosAuxiliares();

} // namespace korva::fiscalprint
