/*
 * Cleans and pads texts, reads and rounds numbers, computes and verifies check digits, and digests
 * or encodes text. Functions take values and return new ones; what stays between calls is constant
 * data such as the replacement table and the number pattern. The padding routines build on
 * RepeteCaractere and RemoveBrancos, and CalculaDV7Digitos builds on the zero padding. The
 * check-digit routines read characters through digitValue, which raises ErroRotina on a non-digit,
 * so a caller of the boleto checks can get an exception as well as false.
 */
#include "globals/U_Strings.h"

#include "globals/ErroRotina.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace korva::globals {

namespace {

bool isDigit(QChar c)
{
    // QChar::isDigit would also accept the decimal digits of other scripts, for which subtracting
    // '0' in digitValue gives no value from 0 to 9.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of a digit that the routine reads as a number; anything else fails as the conversion does.
int digitValue(QChar c)
{
    if (!isDigit(c))
        throw ErroRotina(QStringLiteral("'%1' não é um valor inteiro válido").arg(c));
    return c.unicode() - u'0';
}

} // namespace

QString SomenteNumeros(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (isDigit(c))
            out += c;
    return out;
}

QString RemoveBrancos(const QString &texto)
{
    qsizetype from = 0;
    qsizetype to = texto.size();
    while (from < to && texto[from] == QLatin1Char(' '))
        ++from;
    // A text of blanks alone has already brought `from` up to `to`, so this loop does not run and
    // the result is empty.
    while (to > from && texto[to - 1] == QLatin1Char(' '))
        --to;
    return texto.mid(from, to - from);
}

QString RepeteCaractere(QChar caractere, int quantidade)
{
    // The padding routines pass a negative count when the text is longer than the width; it must
    // give no filling.
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString AlinhaDireita(const QString &texto, int largura)
{
    // The width is measured before trimming: " 12" in width 5 gets 2 blanks and then "12", 4
    // characters in all.
    return RepeteCaractere(QLatin1Char(' '), largura - int(texto.size())) + RemoveBrancos(texto);
}

QString PreencheZerosEsquerda(const QString &texto, int largura)
{
    return RepeteCaractere(QLatin1Char('0'), largura - int(texto.size())) + RemoveBrancos(texto);
}

QString ZerosEsquerda(const QString &texto)
{
    QString digits = SomenteNumeros(texto);
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);
    // "00123" leaves "123" and gets 12 zeros; 15 or more significant digits get none and are not
    // cut.
    return RepeteCaractere(QLatin1Char('0'), 15 - int(digits.size())) + digits;
}

QString TrocaCaractere(const QString &texto, QChar antigo, QChar novo)
{
    QString out = texto;
    out.replace(antigo, novo);
    return out;
}

QString ApagaTrecho(const QString &texto, int posicao, int quantidade)
{
    // Only the start must lie inside the text. A count running past the end removes what is there:
    // "abcdef", 5, 10 gives "abcd".
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0)
        return texto;
    QString out = texto;
    out.remove(posicao - 1, quantidade);
    return out;
}

QString RemoveAcentos(const QString &texto)
{
    // Built on the first call and only read afterwards. One character replaces one, so the length
    // of the text is kept; an accent stored as a separate combining mark is not in the table and
    // stays.
    static const QHash<char16_t, QChar> table = [] {
        QHash<char16_t, QChar> t;
        const struct
        {
            char replacement;
            const char16_t *characters;
        } rows[] = {
            {' ', u"\"'£¤©¬±¶¼½¾¿Þ÷þ\u201D\u2020\u2021"},
            {'A', u"ÀÁÂÃÄÅÆ"},
            {'a', u"¦ªàáâãäåæ"},
            {'C', u"Ç"},
            {'c', u"¢ç"},
            {'D', u"Ð"},
            {'E', u"ÈÉÊË"},
            {'e', u"èéêë"},
            {'I', u"¡ÌÍÎÏ"},
            {'i', u"ìíîï"},
            {'N', u"Ñ"},
            {'n', u"ñ"},
            {'O', u"ÒÓÔÕÖØ"},
            {'o', u"§°ºòóôõöø"},
            {'U', u"ÙÚÛ"},
            {'u', u"µùúû"},
            {'Y', u"Ý\u0178"},
            {'y', u"¥ýÿ"},
            {'b', u"ß"},
            {'R', u"\u0152"},
            {'S', u"\u0153\u0160"},
            {'Z', u"\u017D"},
            {'z', u"\u017E"},
            {'f', u"\u0192"},
            {'2', u"²"},
            {'3', u"³"},
        };
        for (const auto &row : rows)
            for (const char16_t *c = row.characters; *c; ++c)
                t.insert(*c, QLatin1Char(row.replacement));
        return t;
    }();
    QString out = texto;
    for (QChar &c : out) {
        const auto it = table.constFind(c.unicode());
        if (it != table.constEnd())
            c = *it;
    }
    return out;
}

double TextoParaNumero(const QString &texto, double padrao)
{
    // The module's format settings always use ',' for decimals and '.' for thousands.
    QString t = texto;
    // The points must go before the comma becomes one, or the decimal separator would be dropped
    // too: "1.234,56" becomes "1234,56" and then "1234.56". Points are dropped wherever they
    // stand, so "1.5" reads as 15.
    t.remove(QLatin1Char('.'));
    t = RemoveBrancos(t);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return padrao;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : padrao;
}

double Arredonda(quint8 casasDecimais, double valor)
{
    // Extended precision for the product and the quotient, as the run time computes them.
    const long double power = static_cast<float>(std::pow(10.0L, static_cast<long double>(casasDecimais)));
    // nearbyintl follows the current rounding mode, to nearest even by default: 0.125 with 2
    // decimals gives 12.5, then 12, then 0.12.
    return static_cast<double>(std::nearbyintl(static_cast<long double>(valor) * power) / power);
}

DataHoraDecodificada DecodificaDataHora(const QDateTime &dataHora)
{
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    return DataHoraDecodificada{quint16(d.year()), quint16(d.month()),  quint16(d.day()),  quint16(t.hour()),
                                quint16(t.minute()), quint16(t.second()), quint16(t.msec())};
}

QVariant NvlVariant(const QVariant &valor, const QVariant &padrao)
{
    // An invalid QVariant counts as Null too; an empty, non-null text does not and is returned.
    return valor.isNull() ? padrao : valor;
}

int CalculaDVModulo(const QString &digitos, int modulo)
{
    if (modulo != 10 && modulo != 11)
        throw ErroRotina(QStringLiteral("Módulo %1 não suportado para o cálculo do dígito verificador.").arg(modulo));
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (!isDigit(digitos[i]))
            continue;
        const int product = digitValue(digitos[i]) * weight;
        if (modulo == 10) {
            // A product is at most 18, so this adds its two digits: "79" gives 18 -> 9 plus 7 =
            // 16, and the check digit is 4.
            sum += product / 10 + product % 10;
            weight = weight == 2 ? 1 : 2;
        } else {
            sum += product;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    if (sum < 1)
        return 0;
    if (modulo == 10)
        return sum % 10 == 0 ? 0 : 10 - sum % 10;
    const int r = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits. "123" sums 6 + 6 + 4 =
    // 16, remainder 5, digit 6.
    return r <= 1 ? 0 : 11 - r;
}

QString DigitoModulo11(const QString &digitos, int pesoMaximo, bool retornaResto)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        sum += digitValue(digitos[i]) * weight;
        // With a `pesoMaximo` of 2 or less, every weight is 2.
        weight = weight >= pesoMaximo ? 2 : weight + 1;
    }
    const int r = sum % 11;
    // The remainder can take two characters: "19" with weights up to 9 sums 21 and returns "10".
    if (retornaResto)
        return QString::number(r);
    return QString::number(r <= 1 ? 0 : 11 - r);
}

QString CalculaDV7Digitos(const QString &numero)
{
    const QString n = PreencheZerosEsquerda(numero, 7);
    // The loop below indexes exactly seven characters. "1234567" sums 106, remainder 7, digit 4.
    if (n.size() != 7)
        throw ErroRotina(QStringLiteral("O número \"%1\" tem mais de 7 dígitos.").arg(numero));
    static const int weights[7] = {2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digitValue(n[i]) * weights[i];
    const int r = sum % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

bool ValidaDVCodigoBarras(const QString &codigoBarras)
{
    if (codigoBarras.size() != 44)
        return false;
    int sum = 0;
    int weight = 2;
    for (int i = 43; i >= 0; --i) {
        // The check digit itself is left out and uses up no weight, so the weights run on over the
        // other 43 digits.
        if (i == 4)
            continue;
        sum += digitValue(codigoBarras[i]) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    // The digit is never 0 here, unlike in the other modulus 11 routines, so a code with 0 in
    // position 5 fails.
    const int digit = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return digitValue(codigoBarras[4]) == digit;
}

bool ValidaDVLinhaDigitavel(const QString &linhaDigitavel)
{
    if (linhaDigitavel.size() != 47)
        return false;
    // Field i runs from position `from` to `to` (from 1) and is checked by the position after it.
    static const struct
    {
        int from;
        int to;
    } fields[] = {{1, 9}, {11, 20}, {22, 31}};
    bool ok = true;
    // A mismatch does not end the loop, so a non-digit in a later field still raises. Positions 33
    // to 47 are not read.
    for (const auto &f : fields) {
        int sum = 0;
        int weight = 2;
        for (int p = f.to; p >= f.from; --p) {
            const int product = digitValue(linhaDigitavel[p - 1]) * weight;
            sum += product > 9 ? product / 10 + product % 10 : product;
            weight = weight == 2 ? 1 : 2;
        }
        const int digit = sum % 10 == 0 ? 0 : 10 - sum % 10;
        // `to` counts from 1, so used as an index it points at the character just after the field.
        if (digitValue(linhaDigitavel[f.to]) != digit)
            ok = false;
    }
    return ok;
}

QByteArray CalculaSHA1(const QString &texto)
{
    return QCryptographicHash::hash(texto.toLatin1(), QCryptographicHash::Sha1);
}

QString SHA1ParaHex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString CodificaBase64(const QString &texto)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    QString out;
    out.reserve(texto.size() * 4 / 3 + 2);
    quint32 buffer = 0;
    int bits = 0;
    for (QChar c : texto) {
        // A larger code would spill into the bits still waiting in the buffer.
        if (c.unicode() > 0xFF)
            throw ErroRotina(QStringLiteral("O caractere \"%1\" não pode ser codificado.").arg(c));
        // Bits already written are shifted out at the top or masked off below; at most 12 are
        // pending at a time.
        buffer = (buffer << 8) | c.unicode();
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(alphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // One or two characters left over end in an incomplete group: "a" (01100001) gives 011000 =
    // "O", then 01 filled to 010000 = "G".
    if (bits > 0)
        out += QLatin1Char(alphabet[(buffer << (6 - bits)) & 0x3F]);
    return out;
}

} // namespace korva::globals
