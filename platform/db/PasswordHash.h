#pragma once

#include <QString>

namespace korva::db {

// Salted password hashes of the stand-in's database users ("pbkdf2-sha256$iterations$salt$hash").
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

} // namespace korva::db
