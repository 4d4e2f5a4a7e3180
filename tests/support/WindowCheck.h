#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace korva::test {

// The largest window a clerk's screen holds.
inline constexpr QSize MaxWindowSize{1366, 768};

// Whether a caption reads like a name from the code rather than a text for the clerk: upper-case words
// joined by underscores ("VALOR_UNITARIO_ITEM"), any word with an underscore ("B_Grava"), a camel-case
// identifier ("TabCreditoCCBB", "rgTipoServicoBB.0"), a control's default name ("Label3", "DBEdit12").
bool looksLikeCodeName(const QString &caption);

// The layout faults of a shown window, one line each ("<class> <object name>: <fault>"):
// - a visible caption (a label with a buddy), button, check box, radio button, radio group or checkable
//   group title, tab caption or grid header that is empty or reads like a name from the code (a button
//   with an icon and a tooltip needs no text; a check box captioned by a label needs none either);
// - a visible grid header narrower than its caption (the caption would show cut);
// - visible sibling controls that overlap;
// - a control cut by its container or by the window (controls inside a scroll area are left alone);
// - a window larger than MaxWindowSize.
// The inner parts of compound controls (a line edit's buttons, a combo box's list, a spin box's arrows,
// a grid's cells and scroll bars, a tab bar's scroll buttons) are not controls of the window.
QStringList windowFaults(QWidget *window);

// KORVA_WINDOW_SHOTS=<folder> keeps a picture of what a test drew, under the given file name, to look at;
// without it nothing is written.
void keepShot(QWidget *widget, const QString &name);
// The same for a picture already on disk (a page of a PDF drawn to PNG).
void keepShotFile(const QString &file, const QString &name);

} // namespace korva::test
