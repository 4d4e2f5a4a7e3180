#pragma once

namespace korva::ui {

// Puts the on-screen message boxes and input boxes in place for the message service (korva::core).
// Without a screen (offscreen tests, automatic runs) they answer nothing and the service hands the dialog
// to its unscripted-dialog handler. Called once by whatever starts the user interface: the module when
// the host attaches it, the launcher and the test mains; calling it again changes nothing.
void installScreenDialogs();

} // namespace korva::ui
