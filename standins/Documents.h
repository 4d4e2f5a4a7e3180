#pragma once

#include <QString>

namespace korva::standins {

// A CNPJ (14 digits) from its first 12 digits, with both check digits.
QString cnpjWithDigits(const QString &base12);
// A CPF (11 digits) from its first 9 digits, with both check digits.
QString cpfWithDigits(const QString &base9);

} // namespace korva::standins
