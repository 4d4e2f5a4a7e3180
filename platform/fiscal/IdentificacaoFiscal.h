#pragma once

// The national identifiers of the parties and documents: the CNPJ, whose first 12 characters may be letters
// (upper case) or digits and whose last two are its check digits, and the access key, which carries the issuer's
// CNPJ (or CPF) in its positions 7 to 20. The check digits are the modulo-11 ones, each character worth its code
// minus 48 ('0' to '9' worth 0 to 9, 'A' 17 ... 'Z' 42): a CNPJ or key of digits gets the digits it always had.
// CPFs are digits only and are not checked here.

#include <QString>

namespace korva::fiscal {

// The shape of a CNPJ and of an access key, for use inside a regular expression.
inline constexpr char PadraoCnpj[] = "[A-Z0-9]{12}[0-9]{2}";
inline constexpr char PadraoChaveAcesso[] = "[0-9]{6}[A-Z0-9]{12}[0-9]{26}";
// The edit mask of an access key typed in parts (state, year and month, CNPJ, model, series, number, form and code,
// check digit): the CNPJ's first 12 characters letters, shown in upper case, or digits; the rest digits.
inline constexpr char MascaraChaveAcesso[] = "99-9999->aa.aaa.aaa/aaaa<>-99-99-999-999999999-999999999-9;0;_";

// The two check digits of the 12 characters of a CNPJ ("12ABC34501DE" gives "35"); empty when the text is not
// 12 upper-case letters or digits.
QString digitosCnpj(const QString &base);
// 14 characters of the CNPJ's shape whose last two are the check digits of the first 12. A CNPJ of one repeated
// digit passes: whoever refuses it says so.
bool cnpjValido(const QString &cnpj);
// The CNPJ's shape only, without its check digits.
bool formatoCnpj(const QString &cnpj);

// The check digit of the first 43 characters of an access key; empty when they are not of the key's shape.
QString digitoChaveAcesso(const QString &chave43);
// 44 characters of the key's shape whose last is the check digit of the others.
bool chaveAcessoValida(const QString &chave);
// The key's shape only, without its check digit.
bool formatoChaveAcesso(const QString &chave);

// The modulo-11 check digit of a text of letters and digits (weights 2 to 9 from the right, each character worth
// its code minus 48), as the CNPJ and the key take it; the DANFE's contingency data take it too.
QString digitoModulo11(const QString &caracteres);

// A CNPJ or CPF as typed or stored, without its mask: the letters and digits it holds, letters in upper case
// ("12.abc.345/01de-35" gives "12ABC34501DE35", "123.456.789-09" gives "12345678909").
QString documentoSemMascara(const QString &documento);

} // namespace korva::fiscal
