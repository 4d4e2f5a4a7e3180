#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/SpdInternal.h"

#include <gtest/gtest.h>

using namespace korva::fiscal;

namespace {

// The CNPJ's check digits, each character worth its code minus 48, weights 2 to 9 from the right.
//
// 12ABC34501DE, the example the tax authority published with the rule:
//   values   1  2  A=17 B=18 C=19 3  4  5  0  1  D=20 E=21
//   first digit, weights 5 4 3 2 9 8 7 6 5 4 3 2:
//     5 + 8 + 51 + 36 + 171 + 24 + 28 + 30 + 0 + 4 + 60 + 42 = 459; 459 = 41 x 11 + 8; 11 - 8 = 3
//   second digit over the 13 characters, weights 6 5 4 3 2 9 8 7 6 5 4 3 2:
//     6 + 10 + 68 + 54 + 38 + 27 + 32 + 35 + 0 + 5 + 80 + 63 + 6 = 424; 424 = 38 x 11 + 6; 11 - 6 = 5
//   -> 12ABC34501DE35
TEST(IdentificacaoFiscal, CheckDigitsOfTheCnpj)
{
    const struct
    {
        const char *base, *digitos;
    } casos[] = {
        {"12ABC34501DE", "35"},
        {"9XK2MPQR0001", "02"}, // the test invoice's issuer
        {"55SG3666AB01", "90"}, // the test CT-e's carrier
        {"ZZZZZZZZZZZZ", "62"}, // every character at its largest value, 42
        // Digits only: what they always gave.
        {"112223330001", "81"},
        {"123456780001", "95"},
        {"024146020001", "10"}, // issuer of a real NF-e of the corpus (33180702414602000110550010007020011000212025)
        {"000000000000", "00"},
        // Not the 12 characters of a CNPJ: no digits.
        {"12abc34501de", ""},
        {"12ABC34501D", ""},
        {"12ABC34501DE3", ""},
        {"12.ABC.345/0", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(digitosCnpj(QString::fromLatin1(c.base)), QString::fromLatin1(c.digitos)) << c.base;
}

TEST(IdentificacaoFiscal, ShapeAndCheckOfTheCnpj)
{
    const struct
    {
        const char *cnpj;
        bool formato, valido;
    } casos[] = {
        {"12ABC34501DE35", true, true},
        {"12ABC34501DE36", true, false},
        {"12ABC34501DE3A", false, false}, // the check digits are digits
        {"12abc34501de35", false, false}, // letters in upper case only
        {"12.ABC.345/01DE-35", false, false},
        {"11222333000181", true, true},
        {"11222333000182", true, false},
        {"1122233300018", false, false},
        {"112223330001810", false, false},
        {"00000000000000", true, true}, // refusing a repeated digit is the caller's rule
        {"", false, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(formatoCnpj(QString::fromLatin1(c.cnpj)), c.formato) << c.cnpj;
        EXPECT_EQ(cnpjValido(QString::fromLatin1(c.cnpj)), c.valido) << c.cnpj;
    }
}

// The key's digit: modulo 11 over the 43 characters, weights 2 to 9 from the right, a letter worth its code
// minus 48. 41 2603 9XK2MPQR000102 55 001 000001234 1 00001234:
//   state, year and month 4 1 2 6 0 3 x 4 3 2 9 8 7:          16 + 3 + 4 + 54 + 0 + 21 = 98
//   CNPJ 9 X=40 K=27 2 M=29 P=32 Q=33 R=34 0 0 0 1 0 2
//        x 6 5 4 3 2 9 8 7 6 5 4 3 2 9:  54 + 200 + 108 + 6 + 58 + 288 + 264 + 238 + 3 + 18 = 1237
//   model to code 5 5 0 0 1 0 0 0 0 0 1 2 3 4 1 0 0 0 0 1 2 3 4
//        x 8 7 6 5 4 3 2 9 8 7 6 5 4 3 2 9 8 7 6 5 4 3 2:        40 + 35 + 4 + 6 + 10 + 12 + 12 + 2 + 5 + 8 + 9 + 8 = 151
//   1486 = 135 x 11 + 1: remainder 1 gives 0.
TEST(IdentificacaoFiscal, CheckDigitOfTheAccessKey)
{
    const struct
    {
        const char *chave;
        bool formato, valida;
        const char *digito; // of the first 43 characters
    } casos[] = {
        {"4126039XK2MPQR000102550010000012341000012340", true, true, "0"},
        {"42260355SG3666AB0190570010000009011000009014", true, true, "4"},
        {"42260355SG3666AB0190570010000009011000009012", true, false, "4"},
        // Real documents of the corpus, digits only.
        {"33180702414602000110550010007020011000212025", true, true, "5"},
        {"41180526972743000117550010001220221814026295", true, true, "5"},
        {"53210424906836000118550010000006651000006663", true, true, "3"},
        {"50230500000000000000570010000008611099999999", true, true, "9"},
        {"33180702414602000110550010007020011000212026", true, false, "5"},
        // Letters only where the CNPJ stands (characters 7 to 18), in upper case.
        {"4A26039XK2MPQR000102550010000012341000012340", false, false, ""},
        {"4126039XK2MPQR0001A2550010000012341000012340", false, false, ""},
        {"4126039XK2MPQR00010255001000001234100001234A", false, false, "0"},
        {"4126039xk2mpqr000102550010000012341000012340", false, false, ""},
        {"4126039XK2MPQR00010255001000001234100001234", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto &c : casos) {
        const QString chave = QString::fromLatin1(c.chave);
        EXPECT_EQ(formatoChaveAcesso(chave), c.formato) << c.chave;
        EXPECT_EQ(chaveAcessoValida(chave), c.valida) << c.chave;
        if (chave.size() == 44) {
            EXPECT_EQ(digitoChaveAcesso(chave.left(43)), QString::fromLatin1(c.digito)) << c.chave;
        }
    }
    EXPECT_EQ(digitoChaveAcesso(QStringLiteral("4126039XK2MPQR0001025500100000123410000123")), QString());
}

TEST(IdentificacaoFiscal, DocumentWithoutItsMask)
{
    const struct
    {
        const char *documento, *semMascara;
    } casos[] = {
        {"12.ABC.345/01DE-35", "12ABC34501DE35"}, {"12.abc.345/01de-35", "12ABC34501DE35"}, {"11.222.333/0001-81", "11222333000181"},
        {" 11222333000181 ", "11222333000181"},   {"529.982.247-25", "52998224725"},       {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(documentoSemMascara(QString::fromLatin1(c.documento)), QString::fromLatin1(c.semMascara)) << c.documento;
}

// The modulo-11 digit of any text of letters and digits, as the DANFE's contingency data take it: "12ABC34501DE"
// weighs 459 (remainder 8, digit 3, as above); "1234567890" weighs 231 = 21 x 11 (digit 0); "0" weighs 0 (digit 0);
// "Z" weighs 42 x 2 = 84 = 7 x 11 + 7 (digit 4).
TEST(IdentificacaoFiscal, ModuloElevenOfAnyText)
{
    const struct
    {
        const char *texto, *digito;
    } casos[] = {{"12ABC34501DE", "3"}, {"12ABC34501DE3", "5"}, {"1234567890", "0"}, {"0", "0"}, {"Z", "4"}};
    for (const auto &c : casos)
        EXPECT_EQ(digitoModulo11(QString::fromLatin1(c.texto)), QString::fromLatin1(c.digito)) << c.texto;
}

// The voiding range's CNPJ: 14 characters of the CNPJ's shape, letters in its first 12, and its Id carries it.
TEST(IdentificacaoFiscal, VoidingRangeOfACnpjWithLetters)
{
    const struct
    {
        const char *cnpj;
        bool aceito;
        const char *id;
    } casos[] = {
        {"12ABC34501DE35", true, "ID352612ABC34501DE3555001000000030000000040"},
        {" 12345678000195 ", true, "ID35261234567800019555001000000030000000040"},
        {"12abc34501de35", false, ""},
        {"12ABC34501DE3A", false, ""},
        {"1234567800019", false, ""},
        {"12.345.678/0001-95", false, ""},
    };
    for (const auto &c : casos) {
        if (!c.aceito) {
            EXPECT_THROW(internal::faixaInutilizacao(QStringLiteral("26"), QString::fromLatin1(c.cnpj), QStringLiteral("1"), QStringLiteral("30"),
                                                     QStringLiteral("40")),
                         OperacaoFiscalError)
                << c.cnpj;
            continue;
        }
        const internal::FaixaInutilizacao f = internal::faixaInutilizacao(QStringLiteral("26"), QString::fromLatin1(c.cnpj), QStringLiteral("1"),
                                                                          QStringLiteral("30"), QStringLiteral("40"));
        EXPECT_EQ(f.cnpj, QString::fromLatin1(c.cnpj).trimmed());
        EXPECT_EQ(f.id(QStringLiteral("35"), QStringLiteral("55")), QString::fromLatin1(c.id)) << c.cnpj;
    }
}

} // namespace
