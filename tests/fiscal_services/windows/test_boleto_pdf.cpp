#include "fiscal_services/windows/BoletoPdf.h"
#include "tests/fiscal_services/CasosBoleto.h"
#include "tests/fiscal_services/CodigosReais.h"
#include "tests/platform/fiscal_print/PdfChecks.h"

#include "platform/formats/Numbers.h"

#include <gtest/gtest.h>

using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

QString semEspacos(QString s)
{
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\n'));
    return s;
}

// Every title of the table printed: zbar reads the 44 digits of its bar code from the page, and the page's
// text holds the digitable line in its groups, the payer, the amount and the due date.
TEST(BoletoPdf, BarCodeAndTextsReadBackFromThePage)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.nome);
        const TgbTitulo gb = titulo(c);
        const PdfExterno pdf(GeraPdfBoleto(gb));
        EXPECT_EQ(pdf.paginas(), 1);
        EXPECT_EQ(pdf.simbolos(1, 300).join(QLatin1Char('|')).toStdString(), std::string("I2/5:") + c.barras);
        const QString texto = pdf.texto(1);
        EXPECT_TRUE(texto.contains(LinhaDigitavelFormatada(q(c.linha)))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("AÇOUGUE SÃO JOÃO LTDA")));
        EXPECT_TRUE(texto.contains(korva::formats::FormatFloat(QStringLiteral(",0.00"), double(c.centavos) / 100.0)));
        EXPECT_TRUE(texto.contains(gb.DataVencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        EXPECT_TRUE(semEspacos(texto).contains(q(c.nossoNumeroImpresso)));
    }
}

// The published codes printed from their fields: zbar reads each one's bar code back from the page, and the
// page shows its digitable line.
TEST(BoletoPdf, RealCodesReadBackFromThePage)
{
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    for (const CodigoReal &c : kCodigosReais) {
        SCOPED_TRACE(c.fonte);
        const PdfExterno pdf(GeraPdfBoleto(titulo(c)));
        EXPECT_EQ(pdf.simbolos(1, 300).join(QLatin1Char('|')).toStdString(), std::string("I2/5:") + c.barras);
        EXPECT_TRUE(pdf.texto(1).contains(LinhaDigitavelFormatada(q(c.linha))));
    }
}

TEST(BoletoPdf, BankCodeWithItsDigit)
{
    const struct
    {
        const char *banco;
        const char *impresso;
    } casos[] = {{"1", "001-9"}, {"33", "033-7"}, {"104", "104-0"}, {"237", "237-2"}, {"741", "237-2"},
                 {"341", "341-7"}, {"399", "399-9"}, {"756", "756-0"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.banco);
        EXPECT_EQ(CodigoBancoComDigito(QString::fromLatin1(k.banco)), QString::fromLatin1(k.impresso));
    }
}

TEST(BoletoPdf, TitleOfUnknownBankGivesNoPage)
{
    TgbTitulo gb = titulo(kCasos[0]);
    gb.Cedente.ContaBancaria.BancoCodigo = QStringLiteral("999");
    EXPECT_THROW(GeraPdfBoleto(gb), BoletoError);
}

} // namespace
