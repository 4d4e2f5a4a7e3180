// The transit guides' closing blocks (and the Dravend certificate's) against pages worked out by hand from the
// forms' positions, and the products read with their code and SIF for the guide that prints them.
#include "fiscal_services/core/CertificadoInspecao.h"
#include "platform/dotmatrix/PageRenderers.h"
#include "tests/fiscal_services/CertificadoFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

using namespace korva;
using namespace korva::fiscal_services;
using test::Certificado;

namespace {

using BlocoGuia = void (*)(dotmatrix::TRDprint &, const EstadoCertificado &, const CamposCertificado &);

// The placements of a page, in line and column order (the order the block writes them in does not matter).
QStringList emOrdem(const QString &pagina)
{
    QStringList linhas = pagina.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

const char *const kPeso = "        480,750";    // 480.75 with ",0.000" in 15
const char *const kQuantidade = "     18,00";    // 18 with ",0.00" in 10
const char *const kCidade = "                BARRETOS,"; // right-aligned in 24, then ","
const char *const kOrigem = "FRIGORIFICO BOA CARNE- S.I.F 1746";
const char *const kLonga = "FRIGORIFICO BOA CARNE LTDA - FILIAL BARRETOS";

TEST(GuiaTransito, EachCustomersClosingBlockMatchesItsFormsPage)
{
    const struct
    {
        const char *caso;
        BlocoGuia bloco;
        bool metodoC, imprimeDados, diversos;
        int col;
        const char *informado; // edtEstabelecimentoOrigem
        bool nomesLongos;
        QStringList pagina;
    } casos[] = {
        {"Tamisk", ImprimeTotaisGuiaTransitoTamisk, false, false, false, 0, "", false,
         {"1 023 032 [comp17] 4321", "1 023 060 [comp17] 1", QStringLiteral("1 023 076 [comp17] ") + kPeso,
          QStringLiteral("1 023 097 [comp17] ") + kQuantidade, "1 023 113 [comp17] 0 GRAUS", "1 024 031 [comp17] BARRETOS - SP",
          "1 024 095 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 026 097 [comp17] FRIGORIFICO BOA CARNE LTDA", QStringLiteral("1 026 041 [comp17] ") + kOrigem,
          "1 027 033 [comp17] TAMISK", "1 027 103 [comp17] MERCADO CENTRAL LTDA", "1 028 047 [comp17] S.I.F. 1746", "1 028 035 [comp17] CAMINHAO",
          "1 029 096 [comp17] SANTOS - SP", "1 030 047 [comp17] 14:30", "1 030 100 [comp17] L-778", "1 031 087 [comp17] 03",
          "1 034 094 [normal] 17", "1 034 106 [normal] Dezembro", "1 034 135 [normal] 2026"}},
        // METODO_C with the company's data and several consignees, the form two columns to the right.
        {"Tamisk METODO_C", ImprimeTotaisGuiaTransitoTamisk, true, true, true, 2, "", false,
         {"1 023 027 [comp17] 4321", "1 023 057 [comp17] 1", QStringLiteral("1 023 073 [comp17] ") + kPeso,
          QStringLiteral("1 023 094 [comp17] ") + kQuantidade, "1 023 109 [comp17] 0 GRAUS", "1 024 033 [comp17] BARRETOS - SP",
          "1 024 097 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 026 099 [comp17] FRIGORIFICO BOA CARNE LTDA", QStringLiteral("1 026 043 [comp17] ") + kOrigem,
          "1 026 039 [comp17] BARRETOS", "1 026 105 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 025 030 [comp17] TAMISK", "1 025 100 [comp17] DIVERSOS",
          "1 028 049 [comp17] S.I.F. 1746", "1 028 105 [comp17] FRIGORIFICO BOA CARNE LTDA", QString::fromUtf8("1 029 041 [comp17] Rodoviário - CAMINHAO"),
          "1 027 094 [comp17] DIVERSOS", "1 028 042 [comp17] 14:30", "1 028 098 [comp17] L-778", "1 029 082 [comp17] 03",
          QStringLiteral("1 032 027 [normal] ") + kCidade, "1 032 079 [normal] 17", "1 032 097 [normal] Dezembro", "1 032 128 [normal] 2026"}},
        {"Tamisk Selvo", ImprimeTotaisGuiaTransitoTamiskSelvo, false, false, false, 0, "", false,
         {"1 024 025 [comp17] 4321", "1 024 055 [comp17] 1", QStringLiteral("1 024 071 [comp17] ") + kPeso,
          QStringLiteral("1 024 092 [comp17] ") + kQuantidade, "1 024 107 [comp17] 0 GRAUS", "1 026 026 [comp17] BARRETOS - SP",
          "1 026 087 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 028 087 [comp17] FRIGORIFICO BOA CARNE LTDA", QStringLiteral("1 028 027 [comp17] ") + kOrigem,
          "1 027 026 [comp17] TAMISK", "1 027 087 [comp17] MERCADO CENTRAL LTDA", "1 029 026 [comp17] CAMINHAO", "1 029 087 [comp17] SANTOS - SP",
          "1 030 050 [comp17] 14:30", "1 030 087 [comp17] L-778", "1 031 060 [comp17] 03", "1 034 075 [normal] 17", "1 034 095 [normal] Dezembro",
          "1 034 120 [normal] 2026"}},
        // The shipper and the company's name cut to 35 characters; the year in two digits.
        {"Tamisk Selvo METODO_C", ImprimeTotaisGuiaTransitoTamiskSelvo, true, true, true, 0, "", true,
         {"1 024 025 [comp17] 4321", "1 024 055 [comp17] 1", QStringLiteral("1 024 071 [comp17] ") + kPeso,
          QStringLiteral("1 024 092 [comp17] ") + kQuantidade, "1 024 107 [comp17] 0 GRAUS", "1 026 026 [comp17] BARRETOS - SP",
          "1 026 087 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 028 087 [comp17] FRIGORIFICO BOA CARNE LTDA - FILIAL",
          QStringLiteral("1 028 027 [comp17] ") + kOrigem, "1 028 037 [comp17] BARRETOS", "1 027 026 [comp17] TAMISK", "1 027 090 [comp17] DIVERSOS",
          "1 028 103 [comp17] FRIGORIFICO BOA CARNE LTDA - FILIAL", QString::fromUtf8("1 029 026 [comp17] Rodoviário - CAMINHAO"),
          "1 029 087 [comp17] DIVERSOS", "1 030 030 [comp17] 14:30", "1 030 087 [comp17] L-778", "1 031 056 [comp17] 03",
          QStringLiteral("1 034 023 [normal] ") + kCidade, "1 034 070 [normal] 17", "1 034 093 [normal] Dezembro", "1 034 117 [normal] 26"}},
        {"Dravend guide", ImprimeTotaisGuiaTransitoDravend, false, false, false, 0, "", false,
         {"1 038 025 [comp17] 4321", "1 038 083 [comp17] 1", "1 038 135 [comp17] 0 GRAUS", "1 041 034 [comp17] BARRETOS - SP",
          "1 041 101 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 043 100 [comp17] FRIGORIFICO BOA CARNE LTDA", QStringLiteral("1 043 041 [comp17] ") + kOrigem,
          "1 042 103 [comp17] MERCADO CENTRAL LTDA", "1 044 033 [comp17] CAMINHAO", "1 044 098 [comp17] SANTOS - SP", "1 045 048 [comp17] 14:30",
          "1 046 030 [comp17] L-778", "1 047 099 [comp17] 03", QStringLiteral("1 051 068 [normal] ") + kCidade, "1 051 114 [normal] 17",
          "1 051 125 [normal] Dezembro", "1 051 151 [normal] 2026"}},
        // The company's data: no origin line; the road transport line.
        {"Dravend certificate", ImprimeTotaisCertificadoSanitarioDravend, false, true, true, 0, "", false,
         {"1 038 025 [comp17] 4321", "1 038 083 [comp17] 1", "1 038 135 [comp17] 0 GRAUS", "1 041 034 [comp17] BARRETOS - SP",
          "1 041 101 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 043 100 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 042 103 [comp17] DIVERSOS",
          QString::fromUtf8("1 044 033 [comp17] Rodoviário - CAMINHAO"), "1 044 098 [comp17] DIVERSOS", "1 045 048 [comp17] 14:30",
          "1 046 030 [comp17] L-778", "1 047 099 [comp17] 03", QStringLiteral("1 051 068 [normal] ") + kCidade, "1 051 114 [normal] 17",
          "1 051 125 [normal] Dezembro", "1 051 151 [normal] 2026"}},
        // Dated with the invoice's issue date (15 December), not today's.
        {"Pelvrin", ImprimeTotaisGuiaTransitoPelvrin, false, false, false, 0, "", false,
         {"1 024 025 [comp17] 4321", "1 024 055 [comp17] 1", QStringLiteral("1 024 071 [comp17] ") + kPeso,
          QStringLiteral("1 024 089 [comp17] ") + kQuantidade, "1 024 107 [comp17] 0 GRAUS", "1 027 028 [comp17] BARRETOS - SP",
          "1 027 088 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 029 090 [comp17] FRIGORIFICO BOA CARNE LTDA", QStringLiteral("1 029 036 [comp17] ") + kOrigem,
          "1 028 026 [comp17] PELVRIN - S.I.F.: 3107", "1 028 090 [comp17] MERCADO CENTRAL LTDA", "1 029 047 [comp17] S.I.F. 3107",
          "1 030 027 [comp17] CAMINHAO", "1 030 087 [comp17] SANTOS - SP", "1 031 038 [comp17] 14:30", "1 031 089 [comp17] L-778",
          "1 032 078 [comp17] 03", QStringLiteral("1 035 028 [normal] ") + kCidade, "1 035 073 [normal] 15", "1 035 096 [normal] Dezembro",
          "1 035 121 [normal] 2026"}},
        // The establishment the clerk typed replaces the origin line; the company's name on both of its places.
        {"Pelvrin with the company's data", ImprimeTotaisGuiaTransitoPelvrin, false, true, true, 0, "ENTREPOSTO SUL", false,
         {"1 024 025 [comp17] 4321", "1 024 055 [comp17] 1", QStringLiteral("1 024 071 [comp17] ") + kPeso,
          QStringLiteral("1 024 089 [comp17] ") + kQuantidade, "1 024 107 [comp17] 0 GRAUS", "1 027 028 [comp17] BARRETOS - SP",
          "1 027 088 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 029 090 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 029 036 [comp17] ENTREPOSTO SUL",
          "1 029 037 [comp17] BARRETOS", "1 029 103 [comp17] FRIGORIFICO BOA CARNE LTDA", "1 028 026 [comp17] PELVRIN - S.I.F.: 3107",
          "1 028 090 [comp17] DIVERSOS", "1 029 047 [comp17] S.I.F. 3107", "1 029 103 [comp17] FRIGORIFICO BOA CARNE LTDA",
          QString::fromUtf8("1 030 039 [comp17] Rodoviário - CAMINHAO"), "1 030 087 [comp17] DIVERSOS", "1 031 038 [comp17] 14:30",
          "1 031 089 [comp17] L-778", "1 032 078 [comp17] 03", QStringLiteral("1 035 028 [normal] ") + kCidade, "1 035 073 [normal] 15",
          "1 035 096 [normal] Dezembro", "1 035 121 [normal] 2026"}},
    };
    QTemporaryDir dir;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        EstadoCertificado e;
        e.Col = k.col;
        e.Total_Quantidade = 18;
        e.Total_Peso = 480.75;
        e.Consignatario_Ini = QStringLiteral("MERCADO CENTRAL LTDA");
        e.Destino_Ini = QStringLiteral("SANTOS - SP");
        e.ImprimeDiversos = k.diversos;
        CamposCertificado f;
        f.notas = QStringLiteral("4321");
        f.serie = QStringLiteral("1");
        f.grau1 = QStringLiteral("0");
        f.grau2 = QStringLiteral("GRAUS");
        f.pontoEmbarque = QStringLiteral("BARRETOS - SP");
        f.remetente = QStringLiteral("FRIGORIFICO BOA CARNE LTDA");
        f.embarcador = k.nomesLongos ? QString::fromLatin1(kLonga) : f.remetente;
        f.destino = QStringLiteral("SANTOS - SP");
        f.cidade = QStringLiteral("BARRETOS");
        f.nomeEmpresa = k.nomesLongos ? QString::fromLatin1(kLonga) : f.remetente;
        f.meioTransporte = QStringLiteral("CAMINHAO");
        f.numeroLacre = QStringLiteral("L-778");
        f.horaLacre = QTime(14, 30);
        f.vias = 3;
        f.imprimeDados = k.imprimeDados;
        f.metodoC = k.metodoC;
        f.data = QDate(2026, 12, 17);
        f.dataEmissao = QDate(2026, 12, 15);
        f.estabelecimentoOrigem = QStringLiteral("FRIGORIFICO BOA CARNE");
        f.sif = QStringLiteral("1746");
        f.estabelecimentoInformado = QString::fromLatin1(k.informado);

        dotmatrix::TRDprint rd;
        rd.ArquivoSaida = dir.filePath(QStringLiteral("guia.prn"));
        aplicaPagina(rd, paginaGuiaTransito(QStringLiteral("ex_impressao_guia_transito_dravend"), 0));
        rd.Abrir();
        k.bloco(rd, e, f);
        EXPECT_EQ(emOrdem(dotmatrix::renderPlacements(rd.documento())).join(QLatin1Char('\n')).toStdString(),
                  emOrdem(k.pagina.join(QLatin1Char('\n'))).join(QLatin1Char('\n')).toStdString());
        rd.Fechar();
    }
}

// The guide that prints each product's code reads the rows grouped by that code too (one code per product:
// the certificate's rows), each with its code and the plant's SIF ("/" and the SIF for an item without
// product), and without an issue date.
TEST_F(Certificado, TheGuidesStatementCarriesEachProductsCodeWithTheSif)
{
    exec("UPDATE KORVA_VEN.PRODUTO SET CODIGO_PRODUTO = '1001' WHERE SEQUENCIAL_PRODUTO = 1");
    exec("UPDATE KORVA_VEN.PRODUTO SET CODIGO_PRODUTO = '2002' WHERE SEQUENCIAL_PRODUTO = 2");
    const std::vector<LinhaCertificado> linhas = relatorioCertificado(c(), 500, true);
    ASSERT_EQ(linhas.size(), 3u);
    const struct
    {
        const char *descricao, *codigo;
        double quantidade, peso;
    } esperadas[] = {{"CARNE BOVINA RESFRIADA", "1001/1746", 15, 370.75}, {"FIGADO", "2002/1746", 2, 30}, {"SEBO", "/1746", 1, 80}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linhas[i].descricao, QString::fromLatin1(esperadas[i].descricao));
        EXPECT_EQ(linhas[i].codigoProdutoSif, QString::fromLatin1(esperadas[i].codigo));
        EXPECT_DOUBLE_EQ(linhas[i].quantidade, esperadas[i].quantidade);
        EXPECT_DOUBLE_EQ(linhas[i].peso, esperadas[i].peso);
        EXPECT_FALSE(linhas[i].dataEmissao.isValid());
        EXPECT_DOUBLE_EQ(linhas[i].pesoTotal, 480.75);
    }
    EXPECT_EQ(linhas.front().notas, QStringLiteral("4321"));
    EXPECT_TRUE(relatorioCertificado(c(), 500).front().codigoProdutoSif.isEmpty());
}

} // namespace
