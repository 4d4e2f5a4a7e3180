#include "LayoutFixture.h"

#include "platform/core/Errors.h"

#include <QFile>

using namespace korva;
using namespace korva::test;
using korva::dotmatrix::TRDprint;

namespace {

QStringList linhas(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every dialog of the module's message service must be one the test expects.
core::DialogScript roteiro()
{
    return core::DialogScript([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
}

// The positions of the forms' tables, with the fixture's values worked out by hand.
const char *const TamiskEsperado = R"(1 007 150 [comp12] 001234
1 008 119 XX
1 014 008 COMPRA PARA INDUSTRIALIZACAO
1 014 052 1101
1 017 009  00000042 - FRIGORIFICO EXEMPLO LTDA
1 017 115 12.345.678/0001-95
1 017 150 02/05/2026
1 019 009 RUA DAS FLORES 100
1 019 128 13010-000
1 019 150 03/05/2026
1 021 009 CAMPINAS
1 021 070 1933334444
1 021 098 SP
1 021 120 123456789
1 024 009 1234/1 - 01/06/2026 - 825,381234/2 - 01/07/2026 - 825,37
1 028 006 00101
1 028 018 ACEM BOVINO
1 028 091 000
1 028 099 KG
1 028 110 100,5
1 028 122      10,00
1 028 148   1.005,00
1 028 159 12,00
1 029 006 00202
1 029 018 COSTELA ESPECIAL
1 029 091 020
1 029 099 KG
1 029 110 030
1 029 122      12,50
1 029 148     375,00
1 029 159 7,00
1 030 006 00303
1 030 018 EMBALAGEM
1 030 091 090
1 030 099 UN
1 030 110 002
1 030 122      60,25
1 030 148     120,50
1 030 159 0,00
1 041 007 Entrega parcial. Pedido 77.
1 045 026 1.000,00
1 045 060 120,00
1 045 090 0,00
1 045 120 0,00
1 045 148   1.500,50
1 047 026 100,25
1 047 060 0,00
1 047 090 0,00
1 047 120 50,50
1 047 148   1.650,75
1 050 009 TRANSPORTES SÃO JOÃO
1 050 092 2
1 050 103 [comp12] ABC1D23
1 050 138 98.765.432/0001-10
1 052 009 AV BRASIL 500
1 052 079 SANTOS
1 052 122 SP
1 052 138 987654
1 054 020 132,5
1 054 034 CX
1 054 130   1.234,50
1 054 152   1.200,00
1 068 107 [comp12] 001234
)";

const char *const BrustanEsperado = R"(1 004 124 XX
1 004 144 [comp12] 000057
1 009 002 COMPRA PARA INDUSTRIALIZACAO
1 009 049 1101
1 012 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 012 104 12.345.678/0001-95
1 012 148 02/05/2026
1 014 004 RUA DAS FLORES 100
1 014 124 13010-000
1 014 148 03/05/2026
1 016 004 CAMPINAS
1 016 066 1933334444
1 016 095 SP
1 016 106 123456789
1 019 002 00101
1 019 012 ACEM BOVINO
1 019 081 KG
1 019 087 100,5
1 019 100      10,50
1 019 120   1.005,00
1 019 136 12,0
1 020 002 00202
1 020 012 COSTELA ESPECIAL
1 020 081 KG
1 020 087 030
1 020 100      12,50
1 020 120     375,00
1 020 136 7,0
1 021 002 00303
1 021 012 EMBALAGEM
1 021 081 UN
1 021 087 002
1 021 100      60,25
1 021 120     120,50
1 033 007 Entrega parcial. Pedido 77.
1 039 012 1.000,00
1 039 044 120,00
1 039 080 0,00
1 039 110 0,00
1 039 138   1.500,50
1 041 012 100,25
1 041 044 0,00
1 041 080 0,00
1 041 110 50,50
1 041 138   1.650,75
1 044 002 TRANSPORTES SAO JOAO
1 044 099 2
1 044 102 [comp12] ABC1D23
1 044 128 98.765.432/0001-10
1 046 002 AV BRASIL 500
1 046 082 SANTOS
1 046 120 SP
1 046 128 987654
1 048 012 132,5
1 048 020 CX
1 048 116   1.234,50
1 048 142   1.200,00
1 062 144 [comp12] 000057
)";

const char *const MiravexEsperado = R"(1 003 086 001234
1 004 074 XX
1 011 001 COMPRA PARA INDUSTRIALIZACAO
1 011 033 1101
1 014 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 014 063 12.345.678/0001-95
1 014 086 02/05/2026
1 016 002 RUA DAS FLORES 100
1 016 049 CENTRO
1 016 073 13010-000
1 016 086 03/05/2026
1 018 002 CAMPINAS
1 018 045 1933334444
1 018 059 SP
1 018 063 123456789
1 026 001 00101
1 026 011 ACEM BOVINO
1 026 057 000
1 026 062 KG
1 026 065  100,50
1 026 074   10,50
1 026 084   1.005,00
1 026 095 12
1 027 001 00202
1 027 011 COSTELA ESPECIAL
1 027 057 020
1 027 062 KG
1 027 065   30,00
1 027 074   12,50
1 027 084     375,00
1 027 095 7
1 028 002 Entrega parcial.
1 029 002 Pedido 77.
1 042 005 EMBALAGEM
1 042 050    2,00
1 042 065   60,25
1 042 074     120,50
1 048 084       0,00
1 053 084     120,50
1 058 008 1.000,00
1 058 024 120,00
1 058 050 0,00
1 058 070 0,00
1 058 082   1.500,50
1 060 008 100,25
1 060 024 0,00
1 060 070 50,50
1 060 082   1.650,75
1 063 004 TRANSPORTES SÃO JOÃO
1 063 056 2
1 063 075 98.765.432/0001-10
1 065 004 AV BRASIL 500
1 065 048 SANTOS
1 065 070 SP
1 065 075 987654
1 067 010 132,5
1 067 020 CX
1 067 072   1.234,50
1 067 085   1.200,00
1 084 087 001234
)";

struct GoldenCase
{
    const char *name;
    void (*rotina)(ContextoImpressao &);
    const char *esperado;
    dotmatrix::Geometry geometria;
    // The carrier block without carrier: what replaces the fixture's lines, and the lines that go.
    const char *semCarrier;
    QStringList carrierLines; // prefixes "1 LLL" of the carrier's lines
};

} // namespace

TEST(CustomerLayouts, GoldenPages)
{
    const GoldenCase cases[] = {
        {"tamisk", &imprime_nota_entrada_tamisk, TamiskEsperado, {170, 72, dotmatrix::TLinha::Seis, dotmatrix::TSize::S20cpp},
         "1 050 009 O Mesmo\n1 050 092 2\n1 050 103 [comp12] DVS\n1 050 138 ..-\n", {QStringLiteral("1 050"), QStringLiteral("1 052")}},
        {"brustanCP", &imprime_nota_entrada_brustanCP, BrustanEsperado, {160, 66, dotmatrix::TLinha::Seis, dotmatrix::TSize::S20cpp},
         "1 044 002 O Mesmo\n1 044 099 2\n1 044 102 [comp12] DVS\n1 044 128 ..-\n", {QStringLiteral("1 044"), QStringLiteral("1 046")}},
        {"miravex", &imprime_nota_entrada_miravex, MiravexEsperado, {166, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S12cpp},
         "1 063 004 O Mesmo\n1 063 056 2\n1 063 075 ..-\n", {QStringLiteral("1 063"), QStringLiteral("1 065")}},
    };
    for (const GoldenCase &c : cases) {
        for (const bool comCarrier : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (comCarrier ? " with carrier" : " without carrier"));
            auto script = roteiro();
            KitDeTeste kit;
            FonteMemoria fonte;
            if (!comCarrier)
                fonte.semCarrier();
            TRDprint rd;
            kit.prepara(rd);
            ASSERT_TRUE(roda(c.rotina, rd, fonte));

            QStringList esperado = linhas(c.esperado);
            if (!comCarrier) {
                esperado.removeIf([&](const QString &l) { return c.carrierLines.contains(l.left(5)); });
                esperado += linhas(c.semCarrier);
                std::stable_sort(esperado.begin(), esperado.end(), [](const QString &a, const QString &b) { return a.left(9) < b.left(9); });
            }
            EXPECT_EQ(ordenadas(rd.documento()).join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
            const dotmatrix::Geometry &g = rd.documento().geometry;
            EXPECT_EQ(g.colunas, c.geometria.colunas);
            EXPECT_EQ(g.linhas, c.geometria.linhas);
            EXPECT_EQ(g.lpp, c.geometria.lpp);
            EXPECT_EQ(g.pitch, c.geometria.pitch);
            EXPECT_EQ(fonte.marcas, std::vector<double>{77});
            EXPECT_EQ(rd.estado(), TRDprint::Estado::Fechado);
            EXPECT_FALSE(TRDprint::reportOpen());
        }
    }
}

TEST(CustomerLayouts, EscPJobOfTheTamiskPage)
{
    KitDeTeste kit;
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
    QFile golden(QStringLiteral(KORVA_LAYOUT_DATA "/tamisk_page.escp"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    QFile sent(rd.ArquivoSaida);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll().toHex(' ').toStdString(), golden.readAll().toHex(' ').toStdString());
}
