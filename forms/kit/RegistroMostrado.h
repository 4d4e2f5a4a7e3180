#pragma once

namespace korva::forms {

class RecordProtocol;

// The stored record a window changes, as the window showed it: what the showing itself wrote (defaults,
// figures worked out again) is not a change of the clerk's, so the close asks "Dados alterados" only when
// the record differs from it. Kept at each showing; a record being inserted is not kept.
void guardaRegistroMostrado(const RecordProtocol &janela);
// Whether the window's record is in edit and holds what its last showing left in it.
bool registroComoMostrado(const RecordProtocol &janela);

} // namespace korva::forms
