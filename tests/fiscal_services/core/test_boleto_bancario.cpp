#include "tests/fiscal_services/CasosBoleto.h"

#include "payables/core/CodigoBarras.h"
#include "payables/core/FormaLancamento.h"

#include <gtest/gtest.h>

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
