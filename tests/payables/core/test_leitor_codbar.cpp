/*
 * Checks how the settings of a bar code reader are derived from a stored row and written back to
 * one, how the bytes it sends are cut into packets, and which edit a reading is directed to. A row
 * is applied on top of previous settings, which fill in for values that are not recognised. Packet
 * cutting keeps state between reads, so the order of the calls matters there. The last test reads
 * the row from the database by company and station and applies it in the same way.
 */
#include "tests/globals/GlobalsFixture.h"

#include "payables/core/LeitorCodBar.h"

#include <gtest/gtest.h>

using namespace korva::payables;
using namespace korva;

namespace {

TEST(LeitorCodBar, SettingsFromTheRowStartingFromThePreviousOnes)
{
    const ConfiguracaoLeitor padrao; // COM2, 9600, 8 bits, no parity, one stop bit, hardware flow
    // The port has no expected column because it is taken over exactly as the row holds it. In the
    // fourth case the rate and data bits are null and keep 9600 and 8, but null stop bits do not
    // keep the previous single one: they count as "anything but 1 or 1.5" and give two.
    const struct
    {
        ParametroLeitor linha;
        int velocidade;
        int bits;
        ParadaLeitor parada;
        ParidadeLeitor paridade;
        FluxoLeitor fluxo;
    } casos[] = {
        {{QStringLiteral("/dev/ttyUSB0"), 19200, 7, 1, QStringLiteral("Par"), QStringLiteral("Software")}, 19200, 7, ParadaLeitor::Um, ParidadeLeitor::Par,
         FluxoLeitor::Software},
        // Unknown rate, data bits and flow keep the previous; 2 and anything but 1 or 1.5 are two stop bits; an unknown
        // parity is space.
        {{QStringLiteral("COM3"), 57600, 9, 2, QStringLiteral("Xyz"), QStringLiteral("Outro")}, 9600, 8, ParadaLeitor::Dois, ParidadeLeitor::Espaco,
         FluxoLeitor::Hardware},
        {{QStringLiteral("COM3"), 2400, 5, 1.5, QString::fromUtf8("Ímpar"), QStringLiteral("Nenhum")}, 2400, 5, ParadaLeitor::UmEMeio, ParidadeLeitor::Impar,
         FluxoLeitor::Nenhum},
        {{QStringLiteral("COM3"), QVariant(), QVariant(), QVariant(), QStringLiteral("Marca"), QStringLiteral("Hardware")}, 9600, 8, ParadaLeitor::Dois,
         ParidadeLeitor::Marca, FluxoLeitor::Hardware},
        {{QStringLiteral("COM3"), 14400, 6, 3, QStringLiteral("Nenhum"), QVariant()}, 14400, 6, ParadaLeitor::Dois, ParidadeLeitor::Nenhuma, FluxoLeitor::Hardware},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha.velocidade.toString().toStdString());
        const ConfiguracaoLeitor cfg = AplicaParametroLeitor(c.linha, padrao);
        EXPECT_EQ(cfg.porta, c.linha.porta.toString());
        EXPECT_EQ(cfg.velocidade, c.velocidade);
        EXPECT_EQ(cfg.bitsDados, c.bits);
        EXPECT_EQ(cfg.parada, c.parada);
        EXPECT_EQ(cfg.paridade, c.paridade);
        EXPECT_EQ(cfg.fluxo, c.fluxo);
    }
    // "Previous" is the port's last setting, not the design default.
    ConfiguracaoLeitor anterior;
    anterior.velocidade = 4800;
    // 57600 is not an accepted rate, so the 4800 of the earlier settings stays; falling back to
    // the default would give 9600.
    EXPECT_EQ(AplicaParametroLeitor({QStringLiteral("COM1"), 57600, 8, 1, QStringLiteral("Nenhum"), QStringLiteral("Nenhum")}, anterior).velocidade, 4800);
}

// The set-up dialog writes its choices as a settings row would hold them; applied, they give the settings
// back, whatever the previous ones were.
TEST(LeitorCodBar, SetUpChoicesWrittenAsTheRowHoldsThem)
{
    const ConfiguracaoLeitor padrao;
    const ParametroLeitor p = ParametroDaConfiguracao(padrao);
    EXPECT_EQ(p.porta.toString(), QStringLiteral("COM2"));
    EXPECT_EQ(p.velocidade.toInt(), 9600);
    EXPECT_EQ(p.bitsDados.toInt(), 8);
    // Compared as text, because one and a half stop bits are written as "1,5" with a comma.
    // Reading must accept that text as well as the number 1.5 used in the test above.
    EXPECT_EQ(p.bitsParada.toString(), QStringLiteral("1"));
    EXPECT_EQ(p.paridade.toString(), QStringLiteral("Nenhum"));
    EXPECT_EQ(p.controleFluxo.toString(), QStringLiteral("Hardware"));

    const struct
    {
        ConfiguracaoLeitor cfg;
        const char *parada;
        const char *paridade;
        const char *fluxo;
    } casos[] = {
        {{QStringLiteral("/dev/ttyS1"), 2400, 5, ParadaLeitor::UmEMeio, ParidadeLeitor::Impar, FluxoLeitor::Nenhum}, "1,5", "Ímpar", "Nenhum"},
        {{QStringLiteral("COM4"), 38400, 7, ParadaLeitor::Dois, ParidadeLeitor::Espaco, FluxoLeitor::Software}, "2", "Espaço", "Software"},
        {{QStringLiteral("COM1"), 14400, 6, ParadaLeitor::Um, ParidadeLeitor::Marca, FluxoLeitor::Hardware}, "1", "Marca", "Hardware"},
        {{QStringLiteral("COM1"), 19200, 8, ParadaLeitor::Um, ParidadeLeitor::Par, FluxoLeitor::Nenhum}, "1", "Par", "Nenhum"},
    };
    // Previous settings that differ from the defaults in rate, data bits and flow. If a written
    // value were not recognised when read back, one of these would show through in the comparison.
    ConfiguracaoLeitor outra;
    outra.velocidade = 4800;
    outra.bitsDados = 6;
    outra.fluxo = FluxoLeitor::Software;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cfg.porta.toStdString());
        const ParametroLeitor linha = ParametroDaConfiguracao(c.cfg);
        EXPECT_EQ(linha.bitsParada.toString(), QString::fromUtf8(c.parada));
        EXPECT_EQ(linha.paridade.toString(), QString::fromUtf8(c.paridade));
        EXPECT_EQ(linha.controleFluxo.toString(), QString::fromUtf8(c.fluxo));
        // The full round trip, comparing whole settings: a name spelt differently by the writer
        // and the reader, such as "Ímpar" or "Espaço", would come back as another parity or fail
        // here.
        EXPECT_EQ(AplicaParametroLeitor(linha, outra), c.cfg);
    }
}

TEST(LeitorCodBar, PacketsEndWithCrLfAcrossReads)
{
    // One object serves the whole test, as it keeps the unfinished text from one call to the next
    // and each expectation depends on the calls before it.
    PacotesLeitor p;
    EXPECT_EQ(p.recebe("  123"), QStringList());
    // The CR alone does not end the packet; it is held until the next read shows whether an LF
    // follows.
    EXPECT_EQ(p.recebe("45  \r"), QStringList());
    // The LF completes the pair begun in the previous read and releases "  12345  " with its
    // spaces untouched. Two CR LF pairs in a row yield an empty packet, and "DE" waits for its
    // ending.
    EXPECT_EQ(p.recebe("\nABC\r\n\r\nDE"), (QStringList{QStringLiteral("  12345  "), QStringLiteral("ABC"), QString()}));
    EXPECT_EQ(p.recebe("F\r\n"), QStringList{QStringLiteral("DEF")});
    // A lone CR or LF is part of the text.
    EXPECT_EQ(p.recebe("G\nH\rI\r\n"), QStringList{QStringLiteral("G\nH\rI")});
    p.recebe("sobra");
    // Drops the pending text; without it the next packet would be "sobraJ".
    p.limpa();
    EXPECT_EQ(p.recebe("J\r\n"), QStringList{QStringLiteral("J")});
}

TEST(LeitorCodBar, TheEditAReadingGoesTo)
{
    // Bank 237 takes its own edits only with the "CNAB 240" layout, and otherwise the general
    // ed_Codigo_Barra. For 33, 41, 637 and 756 form "11" leads to a different edit from the other
    // forms, while bank 1 uses one edit for both. A bank that is not handled gives an empty name.
    // The comparison is case sensitive, so "edt" and "Edt" are not interchangeable.
    const struct
    {
        int banco;
        const char *leiaute;
        const char *modalidade;
        const char *campo;
    } casos[] = {
        {1, "", "31", "edtCodBarBB"},
        {1, "", "11", "edtCodBarBB"},
        {33, "", "11", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "", "30", "edtCodBarSantander"},
        {41, "", "30", "edtBanrisulCodBarraTT"},
        {41, "", "11", "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
        {237, "CNAB 240", "30", "edtCodBarBradesco"},
        {237, "CNAB 240", "11", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "", "11", "ed_Codigo_Barra"},
        {237, "PAGFOR", "31", "ed_Codigo_Barra"},
        {341, "", "30", "edtCodBarItau"},
        {356, "", "30", "edtCodBarReal"},
        {399, "", "31", "edtCodBarHSBC"},
        {409, "", "30", "edtCodBarUnb"},
        {422, "", "11", "edtSafraCodBarraTT"},
        {637, "", "11", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {637, "", "31", "edtSofisaCodBarraTT"},
        {745, "", "081", "edtCodBarCtb"},
        {756, "", "11", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
        {756, "", "30", "EdtCodBarraSicoob"},
        {104, "", "30", ""},
        {0, "", "", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CampoLeitorCodBar(c.banco, QString::fromLatin1(c.leiaute), QString::fromLatin1(c.modalidade)), QString::fromLatin1(c.campo))
            << c.banco << " " << c.modalidade;
}

// A fixture with its own name, because GoogleTest does not allow TEST and TEST_F to share one
// suite name.
class LeitorCodBarBanco : public test::GlobalsFixture
{
};

TEST_F(LeitorCodBarBanco, TheRowOfTheCompanyAndStation)
{
    // Two companies have a row for the same station, so a search by station alone could return the
    // wrong one.
    exec(QStringLiteral("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, "
                        "BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES (1, 'CAIXA01', 'COM4', 4800, 7, 1.5, 'Par', 'Nenhum'), "
                        "(2, 'CAIXA01', 'COM9', 9600, 8, 1, 'Nenhum', 'Nenhum')"));
    const std::optional<ParametroLeitor> p = LeParametroLeitor(*c, 1, QStringLiteral("CAIXA01"));
    ASSERT_TRUE(p.has_value());
    // Each of the six values in the row differs from the default settings passed here, so none of
    // the expectations can be met by a value that was merely kept.
    const ConfiguracaoLeitor cfg = AplicaParametroLeitor(*p, {});
    EXPECT_EQ(cfg.porta, QStringLiteral("COM4"));
    EXPECT_EQ(cfg.velocidade, 4800);
    EXPECT_EQ(cfg.bitsDados, 7);
    EXPECT_EQ(cfg.parada, ParadaLeitor::UmEMeio);
    EXPECT_EQ(cfg.paridade, ParidadeLeitor::Par);
    EXPECT_EQ(cfg.fluxo, FluxoLeitor::Nenhum);
    // Without a row for the station, or below for the company, the result is empty and not a set
    // of defaults; choosing a fallback is left to the caller.
    EXPECT_FALSE(LeParametroLeitor(*c, 1, QStringLiteral("CAIXA02")).has_value());
    EXPECT_FALSE(LeParametroLeitor(*c, 3, QStringLiteral("CAIXA01")).has_value());
}

} // namespace
