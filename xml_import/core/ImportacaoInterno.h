#pragma once

#include <QVariant>

namespace korva::db {
class Connection;
}

// Helpers the import's core units share; not part of what the folder offers.
namespace korva::xml_import::internal {

// The module's connection ("Data_Base").
db::Connection &conexao();
// A column's number, null read as 0.
inline double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace korva::xml_import::internal
