/*
 * Converts QString text to and from Windows-1252 bytes and down to plain ASCII. Encoding and
 * decoding share one table for 0x80 to 0x9F, the only range where byte and Unicode numbers differ,
 * so a change to it affects both directions. No conversion reports failure: what cannot be written
 * becomes '?', and a surrogate pair counts as one character.
 */
#include "platform/formats/CodePage.h"

namespace korva::formats {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page defines none.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The euro sign U+20AC sits at index 0 and so becomes byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] != 0 && kFaixa80[i] == c)
            return char(0x80 + i);
    // These five pass through under their own number, so bytes read by DeWindows1252 come back
    // unchanged.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
        return char(c);
    return '?';
}

} // namespace

QByteArray ParaWindows1252(const QString &texto)
{
    QByteArray saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A lone surrogate fails this test and reaches byteDe, which also gives '?'.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i; // one character outside the code page, one '?'
            saida.append('?');
            continue;
        }
        saida.append(byteDe(c.unicode()));
    }
    return saida;
}

QString DeWindows1252(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kFaixa80[u - 0x80] != 0)
            texto.append(QChar(kFaixa80[u - 0x80]));
        else
            texto.append(QChar(u));
    }
    return texto;
}

QString ParaUsAscii(const QString &texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80) {
            saida += c;
            continue;
        }
        // A character outside the basic plane is one '?'.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            saida += QLatin1Char('?');
            ++i;
            continue;
        }
        // The letter the character decomposes into, without its marks; '?' when none is ASCII.
        const QString decomposto = QString(c).normalized(QString::NormalizationForm_D);
        const QChar base = decomposto.isEmpty() ? QChar() : decomposto.at(0);
        // 'ç' splits into 'c' and a cedilla, so 'c' is kept. A character that doesn't split, such
        // as 'ø', has size 1 and becomes '?'.
        saida += base.unicode() < 0x80 && base.unicode() >= 0x20 && decomposto.size() > 1 ? base : QLatin1Char('?');
    }
    return saida;
}

} // namespace korva::formats
