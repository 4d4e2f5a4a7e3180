#include "platform/formats/CodePage.h"

#include <gtest/gtest.h>

namespace korva::formats {
namespace {

// Characters and the byte the workstations' code page gives them: ASCII and Latin-1 as they are, the
// letters and signs of 0x80 to 0x9F from the code page's own table, anything else '?'.
TEST(CodePage, Windows1252BothWays)
{
    const struct
    {
        const char16_t *texto;
        const char *bytes;
    } casos[] = {
        {u"NOTA FISCAL|1|\r", "NOTA FISCAL|1|\r"},
        {u"Müller Ü ç ã é", "M\xFCller \xDC \xE7 \xE3 \xE9"},
        {u"€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž", "\x80 \x82 \x83 \x84 \x85 \x86 \x87 \x88 \x89 \x8A \x8B \x8C \x8E"},
        {u"‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ", "\x91 \x92 \x93 \x94 \x95 \x96 \x97 \x98 \x99 \x9A \x9B \x9C \x9E \x9F"},
        {u"ł Ω 中", "? ? ?"},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(ParaWindows1252(texto), QByteArray(c.bytes));
        if (!texto.contains(QChar(u'ł'))) {
            EXPECT_EQ(DeWindows1252(QByteArray(c.bytes)), texto);
        }
    }
    EXPECT_EQ(ParaWindows1252(QString::fromUtf8("a\xF0\x9F\x90\x82z")), QByteArray("a?z")) << "one character outside the plane, one '?'";
    EXPECT_EQ(DeWindows1252(QByteArray("\x81\x8D")), QString::fromUtf16(u"\u0081\u008D"));
}

// The boleto messages' US-ASCII: letters lose their accents and cedillas, anything else outside ASCII is
// one '?'.
TEST(CodePage, UsAsciiDropsAccents)
{
    const struct
    {
        const char16_t *texto;
        const char *ascii;
    } casos[] = {
        {u"Sujeito a Protesto após 5 dias.", "Sujeito a Protesto apos 5 dias."},
        {u"AÇÃO Ação Ñandú Über", "ACAO Acao Nandu Uber"},
        {u"Preço em € não", "Preco em ? nao"},
        {u"ª º ½ ł 中", "? ? ? ? ?"},
        {u"a🐂z", "a?z"},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(ParaUsAscii(texto), QString::fromLatin1(c.ascii));
    }
}

} // namespace
} // namespace korva::formats
