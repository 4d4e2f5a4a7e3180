#pragma once

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace korva::globals {

// Plain text, number, check-digit and digest routines of the module (no database, no state).
// Routines that read digits one by one raise ErroRotina with the conversion message on a character that
// is not a digit.

// --- Texts -----------------------------------------------------------------------------------------------

// The characters "0" to "9" of the text, in order.
QString SomenteNumeros(const QString &texto);
// The text without the blanks (spaces only, not tabs) at its start and end.
QString RemoveBrancos(const QString &texto);
// The character repeated `quantidade` times; empty for 0 or less.
QString RepeteCaractere(QChar caractere, int quantidade);
// Blanks for (width - length of the untrimmed text), then the trimmed text: a text with blanks comes
// back shorter than the width, a longer text comes back without filling.
QString AlinhaDireita(const QString &texto, int largura);
// Same with zeros: PreencheZerosEsquerda("12345678901", 14) = "00012345678901".
QString PreencheZerosEsquerda(const QString &texto, int largura);
// The digits of the text as a number of at least 15 digits, zeros on the left ("000000000000000" when
// there is no digit). Works on the digits themselves, so long numbers keep every digit.
QString ZerosEsquerda(const QString &texto);
// Every occurrence of `antigo` replaced by `novo`.
QString TrocaCaractere(const QString &texto, QChar antigo, QChar novo);
// The text without `quantidade` characters from `posicao` (counted from 1); nothing is removed for a
// position outside the text.
QString ApagaTrecho(const QString &texto, int posicao, int quantidade);
// Accents, symbols and quotes replaced character by character for fiscal texts ("Ação" -> "Acao");
// characters outside the table (Ü, ü, š, the en dash...) stay as they are.
QString RemoveAcentos(const QString &texto);

// --- Numbers and dates -----------------------------------------------------------------------------------

// A number typed in the module's format ("1.234,56": '.' groups thousands and is dropped, ',' is the
// decimal separator); `padrao` when the text is not a number. Never fails.
double TextoParaNumero(const QString &texto, double padrao);
// value x 10^decimals (the power of ten in single precision) to the nearest integer, a tie to the even
// neighbour, divided by 10^decimals.
double Arredonda(quint8 casasDecimais, double valor);

struct DataHoraDecodificada
{
    quint16 ano = 0;
    quint16 mes = 0;
    quint16 dia = 0;
    quint16 hora = 0;
    quint16 minuto = 0;
    quint16 segundo = 0;
    quint16 milissegundo = 0;
};
DataHoraDecodificada DecodificaDataHora(const QDateTime &dataHora);

// The value when it is not Null, else the default.
QVariant NvlVariant(const QVariant &valor, const QVariant &padrao);

// --- Check digits ----------------------------------------------------------------------------------------

// Modulus 10 (weights 2, 1, ... from the right, the digits of each product added) or 11 (weights 2 to 9
// from the right, 0 for remainders 0 and 1); characters that are not digits are skipped without using up
// a weight; a sum below 1 gives 0. Any other modulus is refused.
int CalculaDVModulo(const QString &digitos, int modulo);
// Modulus 11 with the weights 2 up to `pesoMaximo` from the right, then 2 again: the remainder itself
// when `retornaResto`, else 0 for remainders 0 and 1 and 11 minus the remainder otherwise.
QString DigitoModulo11(const QString &digitos, int pesoMaximo, bool retornaResto);
// Check digit of a number of up to 7 digits, weights 2, 7, 6, 5, 4, 3, 2 from the left.
QString CalculaDV7Digitos(const QString &numero);
// Whether position 5 of a boleto's 44-digit bar code holds its general check digit; false for a code
// that is not 44 characters long.
bool ValidaDVCodigoBarras(const QString &codigoBarras);
// Whether the three fields of a boleto's 47-digit digitable line carry their check digits (positions 10,
// 21 and 32); false for a line that is not 47 characters long.
bool ValidaDVLinhaDigitavel(const QString &linhaDigitavel);

// --- Digest and encoding ---------------------------------------------------------------------------------

// SHA-1 of the text taken as one byte per character (20 bytes).
QByteArray CalculaSHA1(const QString &texto);
// The digest as lower-case hexadecimal digits, first byte first.
QString SHA1ParaHex(const QByteArray &digest);
// The module's own 6-bit encoding: 8-bit characters written in 6-bit groups, first bit first, with the
// alphabet "0-9A-Za-z+/", the last group filled with zero bits, no filler at the end ("abc" -> "OM9Z").
// A character with a code of 256 or more is refused.
QString CodificaBase64(const QString &texto);

} // namespace korva::globals
