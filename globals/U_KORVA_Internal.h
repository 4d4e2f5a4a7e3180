#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

// Shared by the implementation files of the global routines.
namespace korva::globals::internal {

// The module's connection "Data_Base"; ConnectionError when the data module is not there.
korva::db::Connection &dataBase();
// A number as the database compares it with a text column: integers without decimals ("5102").
QString numberText(double value);

} // namespace korva::globals::internal
