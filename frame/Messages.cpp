/*
 * Forwards warnings and errors to message boxes with a single OK button; the overload with a title
 * goes through MessageBox, which accepts a caption.
 */
#include "frame/Messages.h"

#include "platform/ui/Messages.h"

namespace korva::frame {

void showWarning(const QString &text)
{
    korva::ui::MessageDlg(text, korva::ui::mtWarning, korva::ui::mbOK);
}

void showError(const QString &text)
{
    korva::ui::MessageDlg(text, korva::ui::mtError, korva::ui::mbOK);
}

void showWarning(const QString &text, const QString &title)
{
    korva::ui::MessageBox(text, title, korva::ui::MB_OK | korva::ui::MB_ICONWARNING);
}

} // namespace korva::frame
