#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QString>

#include <functional>

namespace korva::payables::internal {

// A refused rule: its message (with an OK button), the focus for the field concerned, then the silent
// abort that leaves the record as it was typed.
[[noreturn]] inline void recusa(const QString &texto, korva::core::TMsgDlgType tipo, const std::function<void()> &foco = {})
{
    korva::core::MessageDlg(texto, tipo, korva::core::mbOK);
    if (foco)
        foco();
    korva::core::Abort();
}

} // namespace korva::payables::internal
