#pragma once

// What the TX2 converters of the fiscal kit share besides their element tree (Tx2Arvore.h): the text's lines,
// names compared without case and the value types of the field dictionaries. Internal to the fiscal kit.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

namespace korva::fiscal::internal {

// One line of a TX2 text that is not blank: its text without the blanks around it, and its number from 1.
struct LinhaTx2
{
    std::string_view texto;
    int numero;
};
// The lines of the text (LF, CR LF or CR end each); `total` receives the number of lines, the last one included.
std::vector<LinhaTx2> linhasTx2(std::string_view texto, int *total = nullptr);

std::string upper(std::string_view s);
bool iequals(std::string_view a, const char *b);

// What a field's type accepts, read from the dictionary's code:
//   "T:min:max"      text of min to max characters;
//   "N:min:max"      min to max digits;
//   "D:i:dmin:dmax"  decimal with at most i integer digits, no leading zero, and no decimals or dmin to dmax;
//                    "D:i:dmin:dmax:1" the same, above zero only; "D:i:dmin:dmax:2" zero only written with its
//                    decimals ("0.00", never "0": the optional rates of the layout);
//   "H"              date and time with its zone (AAAA-MM-DDThh:mm:ss-03:00); "A" date (AAAA-MM-DD);
//   "U"              state abbreviation; "G" GTIN ("SEM GTIN", 8, 12, 13 or 14 digits, or empty);
//   "B"              Base64 of 20 bytes; "P" vehicle plate;
//   "C"              CNPJ, numeric or alphanumeric ([A-Z0-9]{12} and two check digits);
//   "K"              access key whose CNPJ may be alphanumeric ([0-9]{6}[A-Z0-9]{12}[0-9]{26});
//   "I"              state registration of a recipient or an owner: up to 14 digits, "ISENTO" or "PR" and 4 to 8
//                    digits, or empty (written as an empty element: the layout requires it and takes it empty);
//   "L:a|b|c"        one of the values listed.
// A type that takes the empty value ("G", "I", "N:0:n") is written empty when its field is blank.
struct Tipo
{
    char kind = 'T';
    int a = 0, b = 0, c = 0;
    bool naoZero = false;         // a decimal the layout takes only when above zero
    bool zeroComDecimais = false; // a decimal whose zero must carry its decimals ("0.00")
    std::string_view valores;     // "L": the values, separated by '|'
};

Tipo lerTipo(const char *code);
// The type in Portuguese, for the messages.
QString descricaoTipo(const Tipo &t);
bool aceita(const Tipo &t, std::string_view v);
bool digits(std::string_view s, size_t from = 0, size_t to = std::string_view::npos);
// An empty value, or zero written with or without decimals.
bool zero(std::string_view v);
// What is wrong with the check digit of an access key of the key's shape written in the field `campo`, for the
// converter's message ("o campo ID_A03 traz a chave de acesso ..., cujo dígito verificador é 5; o calculado sobre
// as 43 primeiras posições é 2"); empty when the digit is right. The authority refuses a key whose digit is not
// its own, so the document is refused before it is signed.
QString erroDigitoChave(std::string_view chave, const char *campo);

} // namespace korva::fiscal::internal
