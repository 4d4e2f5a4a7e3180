/*
 * Drives the boleto window against the fixture's database and checks what it reads, stores and
 * outputs. The tests prepare rows and the selected notes first, then create a window whose output
 * callback appends to a list held by the test, so a print can be inspected as PDF bytes, a name
 * and a print-or-preview flag. Refusals are checked the other way round: the list stays empty and
 * the reason arrives as a message or an exception.
 */
#include "tests/fiscal_services/BoletoFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"

#include "fiscal_services/core/ConsultasBoleto.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "globals/U_KORVA.h"
#include "platform/core/Clock.h"

#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

class JanelaBoleto : public BoletoFixture
{
protected:
    struct Saida
    {
        QByteArray pdf;
        QString nome;
        bool imprimir = false;
    };

    std::unique_ptr<TF_eDocImpressaoBoleto> janela()
    {
        auto w = std::make_unique<TF_eDocImpressaoBoleto>();
        // The callback captures the fixture, so a window must not outlive its test. Each call adds
        // one entry, which lets the list size count the outputs.
        w->saidaBoleto = [this](const QByteArray &pdf, const QString &nome, bool imprimir) { saidas.push_back({pdf, nome, imprimir}); };
        return w;
    }

    std::vector<Saida> saidas;
};

TEST_F(JanelaBoleto, CreationReadsTheSettings)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_B', CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_A'"));
    // Set to true beforehand so that the false expected below can only come from creating the
    // window.
    AvisoNotificacaoExibido = true;
    const auto w = janela();
    EXPECT_EQ(w->objectName(), QStringLiteral("F_eDocImpressaoBoleto"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Detalhe Nota Faturada"));
    EXPECT_FALSE(w->B_OK->isEnabled());
    EXPECT_FALSE(w->B_Cancela->isEnabled());
    // A widget not yet shown is never visible, so isHidden is what proves the button was hidden
    // explicitly.
    EXPECT_TRUE(w->B_ImpressaoLaser->isHidden());
    EXPECT_EQ(w->b_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(w->B_ImpressaoLaser->text(), QStringLiteral("&Impressão"));
    EXPECT_EQ(w->Metodo_Faturamento, QStringLiteral("METODO_B"));
    EXPECT_EQ(w->Calculo_Mora, QStringLiteral("METODO_C"));
    EXPECT_EQ(w->Calculo_Multa, QStringLiteral("METODO_A"));
    EXPECT_EQ(w->Imprimir, 1);
    EXPECT_EQ(w->Faturamento, 0);
    EXPECT_FALSE(AvisoNotificacaoExibido);
    EXPECT_EQ(w->sql_boleto_laser.trimmed(), SqlSelecaoBoleto(TextoSelecaoBoleto::Laser).trimmed());
    EXPECT_EQ(w->sql_boleto_avulso.trimmed(), SqlSelecaoBoleto(TextoSelecaoBoleto::Avulso).trimmed());
    // Goes through the Qt property name: an undeclared name would only create a dynamic property
    // and the getter would not return 1.
    w->setProperty("EnviaBoletoApenasSeNaoExistir", 1);
    EXPECT_EQ(w->EnviaBoletoApenasSeNaoExistir(), 1);
    // Shown, only the way out is on the tool bar.
    w->resize(1366, 768);
    w->show();
    EXPECT_FALSE(w->B_OK->isVisible());
    EXPECT_FALSE(w->B_Cancela->isVisible());
    EXPECT_FALSE(w->B_ImpressaoLaser->isVisible());
    EXPECT_TRUE(w->b_Sair->isVisible());
}

// The direct print of note 900: its one open collection title gets its nosso número from the account's
// range (1000) and is printed; its bar code worked out by hand: bank 237, currency 9, general digit 6,
// factor 1381 (10/03/2026), value 0000123456, agency 1234, wallet 09, nosso número 00000001000, account
// 7654321, "0".
TEST_F(JanelaBoleto, DirectPrintOfTheNotesTitles)
{
    notas({900});
    // Pins the time until the test ends, so the processing date can be compared exactly.
    const core::ScopedClock relogio([] { return QDateTime(QDate(2026, 2, 11), QTime(9, 30)); });
    const auto w = janela();
    w->B_ImpressaoLaserClick();
    // Must be an ASSERT, as the following lines index the first entry.
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].imprimir);
    EXPECT_EQ(w->gbBoleto.DataProcessamento, QDateTime(QDate(2026, 2, 11), QTime(9, 30)));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 101")).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(w->V_DadosAgenciaBoleto, QStringLiteral("1234|5||||"));
    EXPECT_EQ(w->V_ObservacaoBoleto, QStringLiteral("Observacao do banco."));
    EXPECT_EQ(w->gbBoleto.Instrucoes, (QStringList{QStringLiteral("  "), QStringLiteral("Observacao do banco.")}));
    const PdfExterno pdf(saidas[0].pdf);
    // Joining with "|" makes a second symbol on the page fail the comparison too. The due factor
    // counts days from 1000 on 22/02/2025: 10/03/2026 is 381 days later, hence 1381.
    EXPECT_EQ(pdf.simbolos(1, 300).join(QLatin1Char('|')).toStdString(), "I2/5:23796138100001234561234090000000100076543210");
    const QString texto = pdf.texto(1);
    // The typed line regroups the same digits: 2379 plus 12340 takes modulo 10 check digit 5,
    // 9000000010 takes 0 and 0076543210 takes 9; then come the general digit 6, the factor and the
    // value.
    EXPECT_TRUE(texto.contains(QStringLiteral("23791.23405 90000.000100 00765.432109 6 13810000123456"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ACOUGUE DO ZE LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("10/03/2026")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")));
    // Printed again, the title keeps its number; with Imprimir 0 it goes to the preview.
    saidas.clear();
    w->Imprimir = 0;
    w->B_ImpressaoLaserClick();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_FALSE(saidas[0].imprimir);
    // A second draw from the range would show here as a number other than 1000.
    EXPECT_EQ(w->NumeroBoletoTitulo, QStringLiteral("1000"));
}

TEST_F(JanelaBoleto, DirectPrintRefusals)
{
    {
        SCOPED_TRACE("first title without bank");
        notas({901});
        clearMessages();
        const auto w = janela();
        w->B_ImpressaoLaserClick();
        EXPECT_TRUE(saidas.empty());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:O título referente a nota 1235 não esta relacionado a nenhum banco!")});
        // With this flag the same refusal reaches the caller as an exception instead of a message.
        w->ImpressaoBoletoPelaTelaTituloReceber = true;
        try {
            w->B_ImpressaoLaserClick();
            ADD_FAILURE() << "no exception";
        } catch (const core::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("O título referente a nota 1235 não esta relacionado a nenhum banco!"));
        }
    }
    {
        SCOPED_TRACE("no title");
        notas({});
        clearMessages();
        janela()->B_ImpressaoLaserClick();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Não há boletos a serem impressos!")});
    }
    {
        SCOPED_TRACE("a bank without a boleto layout: nothing printed, the clerk told why");
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE) VALUES (999, 'Banco X', 50)"));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 101"));
        notas({900});
        try {
            janela()->B_ImpressaoLaserClick();
            ADD_FAILURE() << "no exception";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.message(), MensagemBancoSemLeiaute(QStringLiteral("999")));
        }
        // The list is not cleared anywhere in this test, so this covers all three refusals.
        EXPECT_TRUE(saidas.empty());
        // No nosso número is spent on it.
        EXPECT_TRUE(c->scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 101")).isNull());
    }
}

} // namespace
