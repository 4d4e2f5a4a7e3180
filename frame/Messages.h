#pragma once

#include "platform/ui/Exceptions.h"

#include <QString>

#include <exception>

namespace korva::frame {

// Shortcuts of the module over the message service (korva::ui), which tests script.
void showWarning(const QString &text);
void showError(const QString &text);
// A warning box with a title of its own (".:: Advertência ::.").
void showWarning(const QString &text, const QString &title);

// The silent abort: ends the current action without a message; the error window lets it pass.
using EAbort = korva::ui::EAbort;
using korva::ui::Abort;
using korva::ui::isSilentAbort;

} // namespace korva::frame
