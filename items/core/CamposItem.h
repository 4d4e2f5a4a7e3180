#pragma once

#include "platform/db/Params.h"

#include <QString>
#include <QVariant>

namespace korva::items {

// A record value as a number: null, an empty text and a text that is not a number count as 0.
inline double numeroCampo(const QVariant &v)
{
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok ? d : 0.0;
}

// Null or a text of blanks.
inline bool campoVazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The item key bound as :SEQUENCIAL_ITEM_ENTRADA.
inline db::Params chaveItemEntrada(double sequencialItem)
{
    return db::Params{}.set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItem, db::ParamType::Float);
}

} // namespace korva::items
