#pragma once

#include <QVariant>

namespace korva::standins::internal {

// A routine's numeric argument: 0 for NULL or a text that is no number.
inline double valorItem(const QVariant &v)
{
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok ? d : 0.0;
}

} // namespace korva::standins::internal
