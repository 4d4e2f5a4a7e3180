#include "tests/fiscal_services/CasosBoleto.h"
#include "tests/fiscal_services/CodigosReais.h"

#include "payables/core/CodigoBarras.h"
#include "payables/core/FormaLancamento.h"

#include <QSet>

#include <gtest/gtest.h>

#include <utility>

using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

TEST(CodigoBoleto, EachBankMatchesItsLayout)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        const CodigoBoleto r = CalculaCodigoBoleto(dados(c));
        EXPECT_EQ(r.codigoBarras.toStdString(), c.barras);
        EXPECT_EQ(r.linhaDigitavel.toStdString(), c.linha);
        EXPECT_EQ(r.nossoNumeroImpresso.toStdString(), c.nossoNumeroImpresso);
        EXPECT_EQ(r.campoLivre, r.codigoBarras.mid(19));
    }
}

// The payables' decoder reads every boleto back: the line gives the bar code, and both carry their digits.
TEST(CodigoBoleto, ThePayablesDecoderReadsItBack)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        const CodigoBoleto r = CalculaCodigoBoleto(dados(c));
        EXPECT_EQ(korva::payables::LinhaDigitavelParaCodBarra(r.linhaDigitavel).toStdString(), r.codigoBarras.toStdString());
        EXPECT_EQ(korva::payables::VerificaCodigoBoleto(r.linhaDigitavel, true).toStdString(), "");
        EXPECT_EQ(korva::payables::VerificaCodigoBoleto(r.codigoBarras, false).toStdString(), "");
    }
}

// The examples of the banks' own manuals: Itaú's agency 0057, account 12345, wallet 110 and nosso número
// 12345678 carry the digits 8 (nosso número) and 7 (account); Bradesco's wallet 19 and nosso número 2, the
// digit 8.
TEST(CodigoBoleto, DigitsOfTheBanksManuals)
{
    DadosBoleto itau;
    itau.conta.banco = QStringLiteral("341");
    itau.conta.agencia = QStringLiteral("0057");
    itau.conta.conta = QStringLiteral("12345");
    itau.conta.carteira = QStringLiteral("110");
    itau.nossoNumero = QStringLiteral("12345678");
    itau.dataVencimento = QDate(2026, 1, 5);
    CodigoBoleto r = CalculaCodigoBoleto(itau);
    EXPECT_EQ(r.nossoNumeroImpresso.toStdString(), "110/12345678-8");
    EXPECT_EQ(r.agenciaCodigoCedente.toStdString(), "0057/12345-7");
    DadosBoleto bradesco;
    bradesco.conta.banco = QStringLiteral("237");
    bradesco.conta.agencia = QStringLiteral("1234");
    bradesco.conta.conta = QStringLiteral("1");
    bradesco.conta.carteira = QStringLiteral("19");
    bradesco.nossoNumero = QStringLiteral("2");
    bradesco.dataVencimento = QDate(2026, 1, 5);
    r = CalculaCodigoBoleto(bradesco);
    EXPECT_EQ(r.nossoNumeroImpresso.toStdString(), "19/00000000002-8");
}

TEST(CodigoBoleto, EveryBankOfTheListIsCovered)
{
    for (int banco : {1, 33, 104, 107, 224, 237, 246, 320, 341, 399, 422, 453, 604, 643, 707, 741, 756}) {
        SCOPED_TRACE(banco);
        EXPECT_TRUE(BancoBoletoConhecido(QString::number(banco)));
        int linhas = 0;
        for (const Caso &c : kCasos)
            linhas += c.banco == banco;
        EXPECT_GE(linhas, 2);
    }
    EXPECT_EQ(BancoCodigoBarras(QStringLiteral("741")), QStringLiteral("237"));
    EXPECT_EQ(BancoCodigoBarras(QStringLiteral("107")), QStringLiteral("237"));
    EXPECT_EQ(BancoCodigoBarras(QStringLiteral("33")), QStringLiteral("033"));
}

// Published codes of every bank this module codes that the public suites hold: the fields split out of each
// code give back its bar code and digitable line.
TEST(CodigoBoleto, RealCodesOfEachBank)
{
    QSet<int> bancos;
    for (const CodigoReal &c : kCodigosReais) {
        SCOPED_TRACE(c.fonte);
        bancos.insert(c.banco);
        try {
            const CodigoBoleto r = CalculaCodigoBoleto(dados(c));
            EXPECT_EQ(r.codigoBarras.toStdString(), c.barras);
            EXPECT_EQ(r.linhaDigitavel.toStdString(), c.linha);
        } catch (const BoletoError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    EXPECT_EQ(bancos, (QSet<int>{1, 33, 104, 237, 341, 399, 756}));
    // Banks of other layouts: the line is the bar code's.
    for (const auto &c : kSoConversao) {
        SCOPED_TRACE(c.fonte);
        EXPECT_EQ(LinhaDigitavelDoCodigo(q(c.barras)).toStdString(), c.linha);
    }
}

// The digits of the edges of each rule: Bradesco's remainder 1 prints "P" and remainder 0 prints "0" (both
// leave the bar code as it is); Sicoob's remainders 0 and 1 give the digit 0, never a two-digit "10" or "11";
// Itaú's wallets 126, 131, 146 and 150 take the digit over wallet and number, the others (168 among them)
// over agency, account, wallet and number. Worked out by hand from each bank's rule.
TEST(CodigoBoleto, CheckDigitsAtTheEdgesOfEachRule)
{
    DadosBoleto b;
    b.conta.banco = QStringLiteral("237");
    b.conta.agencia = QStringLiteral("1234");
    b.conta.conta = QStringLiteral("7654321");
    b.conta.carteira = QStringLiteral("09");
    b.dataVencimento = QDate(2026, 1, 5);
    b.valor = 10;
    for (const auto &k : {std::pair{"2", "09/00000000002-P"}, std::pair{"7", "09/00000000007-0"}}) {
        b.nossoNumero = QString::fromLatin1(k.first);
        const CodigoBoleto r = CalculaCodigoBoleto(b);
        EXPECT_EQ(r.nossoNumeroImpresso.toStdString(), k.second);
        EXPECT_EQ(r.campoLivre, QStringLiteral("123409") + QStringLiteral("%1").arg(b.nossoNumero, 11, QLatin1Char('0')) + QStringLiteral("76543210"));
    }

    DadosBoleto s;
    s.conta.banco = QStringLiteral("756");
    s.conta.agencia = QStringLiteral("4327");
    s.conta.codigoCedente = QStringLiteral("0123456");
    s.conta.carteira = QStringLiteral("1");
    s.dataVencimento = QDate(2026, 1, 5);
    s.valor = 10;
    for (const char *nn : {"0000001", "0000008"}) { // remainders 1 and 0
        SCOPED_TRACE(nn);
        s.nossoNumero = QString::fromLatin1(nn);
        const CodigoBoleto r = CalculaCodigoBoleto(s);
        EXPECT_EQ(r.nossoNumeroImpresso, s.nossoNumero + QStringLiteral("-0"));
        EXPECT_EQ(r.campoLivre, QStringLiteral("1432701") + QStringLiteral("0123456") + s.nossoNumero + QStringLiteral("0001"));
        EXPECT_EQ(r.codigoBarras.size(), 44);
    }

    DadosBoleto i;
    i.conta.banco = QStringLiteral("341");
    i.conta.agencia = QStringLiteral("0057");
    i.conta.conta = QStringLiteral("12345");
    i.nossoNumero = QStringLiteral("12345678");
    i.dataVencimento = QDate(2026, 1, 5);
    const struct
    {
        const char *carteira;
        const char *impresso;
    } itau[] = {{"126", "126/12345678-5"}, {"131", "131/12345678-5"}, {"146", "146/12345678-3"}, {"150", "150/12345678-5"},
                {"168", "168/12345678-6"}, {"109", "109/12345678-0"}};
    for (const auto &k : itau) {
        SCOPED_TRACE(k.carteira);
        i.conta.carteira = QString::fromLatin1(k.carteira);
        const CodigoBoleto r = CalculaCodigoBoleto(i);
        EXPECT_EQ(r.nossoNumeroImpresso.toStdString(), k.impresso);
        EXPECT_EQ(r.campoLivre.mid(11, 1), r.nossoNumeroImpresso.right(1));
    }
}

// What would carry a code the bank does not read, or another nosso número than the title's, is refused.
TEST(CodigoBoleto, RefusesLayoutsItDoesNotCode)
{
    struct Recusa
    {
        const char *nome;
        void (*muda)(DadosBoleto &);
        const char *mensagem;
    };
    const Recusa recusas[] = {
        {"BB convênio of 6, nosso número of 10 digits",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("1"); d.conta.codigoConvenio = QStringLiteral("555444"); d.nossoNumero = QStringLiteral("1234567890"); },
         "O nosso número (1234567890) não serve ao convênio de 6 dígitos do Banco do Brasil: ele leva até 5 dígitos (nosso número de 11 com o "
         "convênio) ou 17 (nosso número livre)."},
        {"BB convênio of 6, nosso número of 16 digits",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("1"); d.conta.codigoConvenio = QStringLiteral("555444"); d.nossoNumero = QStringLiteral("1234567891123456"); },
         "O nosso número (1234567891123456) não serve ao convênio de 6 dígitos do Banco do Brasil: ele leva até 5 dígitos (nosso número de 11 com o "
         "convênio) ou 17 (nosso número livre)."},
        {"Caixa, SICOB beneficiary code",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("104"); d.conta.codigoCedente = QStringLiteral("870.00000123"); d.nossoNumero = QStringLiteral("8212345678"); },
         "O código do beneficiário da Caixa (870.00000123) é do leiaute antigo (SICOB/SINCO), que não é gerado: o boleto da Caixa sai no leiaute "
         "SIGCB, com o código do beneficiário de 6 ou 7 dígitos."},
        {"Caixa, 17-digit nosso número of another type",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("104"); d.conta.codigoCedente = QStringLiteral("124211"); d.nossoNumero = QStringLiteral("80000000157460299"); },
         "O nosso número da Caixa (80000000157460299) não é do leiaute SIGCB (17 dígitos começando por 14, registrada, ou 24, sem registro): o "
         "boleto não pode ser gerado."},
        {"Itaú seu-número wallet without document number",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("341"); d.conta.carteira = QStringLiteral("198"); d.conta.codigoCedente = QStringLiteral("12345"); d.numeroDocumento.clear(); },
         "Informe o número do documento do título: a carteira 198 do Itaú o leva no código de barras (seu número)."},
        {"Itaú seu-número wallet, document of 8 digits",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("341"); d.conta.carteira = QStringLiteral("107"); d.conta.codigoCedente = QStringLiteral("12345"); d.numeroDocumento = QStringLiteral("1234567-8"); },
         "O número do documento (seu número) (12345678) tem mais de 7 dígitos, o que o boleto do banco 341 não comporta."},
        {"BB without convênio, a 17-digit nosso número",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("1"); d.conta.codigoConvenio.clear(); d.nossoNumero = QStringLiteral("12345670000000123"); },
         "Informe o convênio do Banco do Brasil (Código Empresa Banco) da conta de cobrança: sem ele o boleto não pode ser gerado."},
        {"BB with a convênio of blanks, an 11-digit nosso número",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("1"); d.conta.codigoConvenio = QStringLiteral("   "); d.nossoNumero = QStringLiteral("12345600001"); },
         "Informe o convênio do Banco do Brasil (Código Empresa Banco) da conta de cobrança: sem ele o boleto não pode ser gerado."},
        {"Itaú seu-número wallet without client code",
         [](DadosBoleto &d) { d.conta.banco = QStringLiteral("341"); d.conta.carteira = QStringLiteral("142"); d.conta.codigoCedente.clear(); d.numeroDocumento = QStringLiteral("1234"); },
         "Informe o código do cliente da conta de cobrança do boleto do banco 341."},
    };
    for (const Recusa &r : recusas) {
        SCOPED_TRACE(r.nome);
        DadosBoleto d;
        d.conta.agencia = QStringLiteral("0810");
        d.conta.conta = QStringLiteral("53678");
        d.conta.carteira = QStringLiteral("18");
        d.nossoNumero = QStringLiteral("258281");
        d.dataVencimento = QDate(2026, 1, 5);
        r.muda(d);
        try {
            CalculaCodigoBoleto(d);
            ADD_FAILURE() << "accepted";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.message().toStdString(), r.mensagem);
        }
    }
}

// A nosso número of zeros, or none, is refused for every bank, naming the title; the smallest number, 1,
// is coded.
TEST(CodigoBoleto, RefusesANossoNumeroOfZerosNamingTheTitle)
{
    QSet<int> bancos;
    for (const Caso &c : kCasos) {
        if (bancos.contains(c.banco))
            continue;
        bancos.insert(c.banco);
        SCOPED_TRACE(c.nome);
        const struct
        {
            const char *nossoNumero;
            const char *documento;
            const char *mensagem;
        } casos[] = {
            {"0", "1235/1", "Nosso Número em branco ou Inválido (0) no título 1235/1: o boleto não pode ser gerado."},
            {"00000000000000000", "1235/1", "Nosso Número em branco ou Inválido (00000000000000000) no título 1235/1: o boleto não pode ser gerado."},
            {"", "PED-1", "Nosso Número em branco ou Inválido () no título PED-1: o boleto não pode ser gerado."},
            {" 0 ", "", "Nosso Número em branco ou Inválido (0): o boleto não pode ser gerado."},
        };
        for (const auto &k : casos) {
            SCOPED_TRACE(k.nossoNumero);
            DadosBoleto d = dados(c);
            d.nossoNumero = QString::fromLatin1(k.nossoNumero);
            d.numeroDocumento = QString::fromLatin1(k.documento);
            try {
                CalculaCodigoBoleto(d);
                ADD_FAILURE() << "accepted";
            } catch (const BoletoError &e) {
                EXPECT_EQ(e.message().toStdString(), k.mensagem);
            }
        }
        DadosBoleto um = dados(c);
        um.nossoNumero = QStringLiteral("1");
        um.numeroDocumento = QStringLiteral("1235/1");
        EXPECT_NO_THROW(CalculaCodigoBoleto(um));
    }
    EXPECT_EQ(bancos.size(), 17);
}

TEST(FatorVencimento, RestartsAtOneThousandOnFebruary22nd2025)
{
    const struct
    {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(1997, 10, 7), 0},     {QDate(2000, 7, 3), 1000},   {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},  {QDate(2025, 2, 23), 1001},  {QDate(2049, 10, 13), 9999},
        {QDate(2049, 10, 14), 1000},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FatorVencimento(c.data), c.fator);
    }
    EXPECT_THROW(FatorVencimento(QDate(1997, 10, 6)), BoletoError);
    EXPECT_THROW(FatorVencimento(QDate()), BoletoError);
}

TEST(CodigoBoleto, RefusesWhatNoBankWouldRead)
{
    const DadosBoleto base = dados(kCasos[0]);
    struct Recusa
    {
        const char *nome;
        void (*muda)(DadosBoleto &);
        const char *mensagem;
    };
    const Recusa recusas[] = {
        {"unknown bank", [](DadosBoleto &d) { d.conta.banco = QStringLiteral("999"); },
         "O banco 999 não tem leiaute de boleto conhecido: o boleto não pode ser gerado. Verifique o banco do título."},
        {"no bank", [](DadosBoleto &d) { d.conta.banco.clear(); },
         "O banco (em branco) não tem leiaute de boleto conhecido: o boleto não pode ser gerado. Verifique o banco do título."},
        {"value too large", [](DadosBoleto &d) { d.valor = 100000000.00; },
         "O valor do boleto não cabe no código de barras (de R$ 0,00 a R$ 99.999.999,99)."},
        {"negative value", [](DadosBoleto &d) { d.valor = -1; },
         "O valor do boleto não cabe no código de barras (de R$ 0,00 a R$ 99.999.999,99)."},
        {"nosso número too long", [](DadosBoleto &d) { d.nossoNumero = QStringLiteral("123456789012"); },
         "O nosso número (123456789012) tem mais de 11 dígitos, o que o boleto do banco 237 não comporta."},
        {"no agency", [](DadosBoleto &d) { d.conta.agencia.clear(); },
         "Informe a agência da conta de cobrança do boleto do banco 237."},
        {"no due date", [](DadosBoleto &d) { d.dataVencimento = QDate(); }, "Informe a data de vencimento do boleto."},
        {"bad BB convênio", [](DadosBoleto &d) { d.conta.banco = QStringLiteral("1"); d.conta.codigoConvenio = QStringLiteral("12345"); },
         "O convênio do Banco do Brasil (12345) deve ter 4, 6 ou 7 dígitos."},
    };
    for (const Recusa &r : recusas) {
        SCOPED_TRACE(r.nome);
        DadosBoleto d = base;
        r.muda(d);
        try {
            CalculaCodigoBoleto(d);
            ADD_FAILURE() << "accepted";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.message().toStdString(), r.mensagem);
        }
    }
    // Zeros on the left beyond a field's width are only padding: the code is the same.
    DadosBoleto d = base;
    d.nossoNumero = QStringLiteral("000") + d.nossoNumero;
    EXPECT_EQ(CalculaCodigoBoleto(d).codigoBarras, q(kCasos[0].barras));
}

TEST(LinhaDigitavel, PrintedInItsGroups)
{
    EXPECT_EQ(LinhaDigitavelFormatada(QStringLiteral("23791234059123456789801765432107199990000123456")),
              QStringLiteral("23791.23405 91234.567898 01765.432107 1 99990000123456"));
    EXPECT_EQ(LinhaDigitavelFormatada(QStringLiteral("123")), QStringLiteral("123"));
}

} // namespace
