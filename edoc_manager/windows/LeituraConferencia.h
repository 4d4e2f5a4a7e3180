#pragma once

// What the conference reports read from their result sets.
#include "platform/db/ResultSet.h"

#include <QString>
#include <QVariant>

namespace korva::edoc_manager::conferencia {

// The column's text trimmed, empty for a null.
inline QString texto(const db::ResultSet &r, int i, const char *coluna)
{
    const QVariant v = r.value(i, QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace korva::edoc_manager::conferencia
