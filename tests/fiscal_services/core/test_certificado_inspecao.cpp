// The sanitary certificate and transit guide of an outgoing invoice: the page each customer routine needs,
// the invoice's products as the forms read them, the certificate's closing block against a page worked out
// by hand.
#include "fiscal_services/core/CertificadoInspecao.h"
#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "forms/kit/NumEdit.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/dotmatrix/PageRenderers.h"
#include "tests/fiscal_services/CertificadoFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;
using dotmatrix::TLinha;
using dotmatrix::TSize;
using test::Certificado;

namespace {

TEST(PaginaCertificado, TheConfiguredRoutineChoosesThePage)
{
    const struct
    {
        bool guia;
        const char *rotina;
        int comestivel;
        PaginaCertificado pagina;
    } casos[] = {
        {true, "ex_impressao_guia_transito_outra", 0, {44, 136, {}, {}}},
        {true, "", 0, {44, 136, {}, {}}},
        {true, "ex_impressao_guia_transito_brustan_para", 0, {51, 136, {}, {}}},
        {true, "ex_ImpressaoGuiaTransitoQuenmarMorvath", 0, {57, 155, TLinha::Oito, TSize::S20cpp}},
        {true, "ex_impressao_guia_transito_morvath", 0, {44, 136, TLinha::Seis, TSize::S20cpp}},
        {true, "ex_impressao_guia_transito_dravend", 0, {64, 160, TLinha::Oito, TSize::S17cpp}},
        {true, "ex_impressao_guia_transito_pelvrin", 0, {51, 136, TLinha::Seis, TSize::S17cpp}},
        {true, "ex_ImpressaoGuiaTransitoKasmuir", 0, {48, 133, TLinha::Seis, TSize::S17cpp}},
        {true, "ex_impressao_guia_transito_tervande", 0, {64, 133, TLinha::Oito, TSize::S17cpp}},
        {true, "ex_impressao_guia_transito_tamisk_selvo", 0, {48, 136, {}, {}}},
        {true, "ex_impressao_guia_transito_lomwick", 1, {63, 140, TLinha::Oito, TSize::S17cpp}},
        {true, "  ex_impressao_guia_transito_lomwick ", 0, {44, 136, TLinha::Seis, TSize::S17cpp}},
        {true, "ex_impressao_guia_transito_ruskel", 1, {44, 136, TLinha::Seis, TSize::S17cpp}},
        {true, "EX_IMPRESSAO_GUIA_TRANSITO_DRAVEND", 0, {44, 136, {}, {}}}, // the spelling counts
        {false, "ex_impressao_certificado_outro", 0, {44, {}, {}, {}}},
        {false, "ex_impressao_certificado_sanitario_belvaro", 0, {51, {}, {}, {}}},
        {false, "ex_impressao_certificado_sanitario_quenmar_norvel", 0, {57, 155, TLinha::Oito, TSize::S20cpp}},
        {false, " ex_impressao_certificado_sanitario_dravend", 0, {64, 160, TLinha::Oito, TSize::S17cpp}},
        {false, "ex_ImpressaoCertificadoSanitarioKasmuir", 0, {48, 133, TLinha::Seis, TSize::S17cpp}},
        {false, "ex_impressao_certificado_sanitario_tervande", 0, {64, 133, TLinha::Oito, TSize::S17cpp}},
        {false, "ex_impressao_certificado_sanitario_lomwick", 0, {44, 136, TLinha::Seis, TSize::S17cpp}},
        {false, "ex_impressao_certificado_sanitario_ruskel", 0, {48, 136, TLinha::Seis, TSize::S17cpp}},
    };
    for (const auto &c : casos) {
        const QString rotina = QString::fromLatin1(c.rotina);
        EXPECT_EQ(c.guia ? paginaGuiaTransito(rotina, c.comestivel) : paginaCertificadoSanitario(rotina), c.pagina) << c.rotina;
    }
    EXPECT_TRUE(guiaVerificaComestivel(QStringLiteral(" ex_impressao_guia_transito_ruskel")));
    EXPECT_FALSE(guiaVerificaComestivel(QStringLiteral("ex_impressao_guia_transito_dravend")));

    // "-" keeps what the report object had.
    dotmatrix::TRDprint rd;
    rd.TamanhoQteColunas = 150;
    rd.FonteTamanhoPadrao = TSize::S12cpp;
    aplicaPagina(rd, paginaCertificadoSanitario(QStringLiteral("ex_impressao_certificado_sanitario_belvaro")));
    EXPECT_EQ(rd.TamanhoQteLinhas, 51);
    EXPECT_EQ(rd.TamanhoQteColunas, 150);
    EXPECT_EQ(rd.FonteTamanhoPadrao, TSize::S12cpp);
}

TEST(EstadoCertificado, DiversosIsDecidedOnTheFirstCallOnly)
{
    EstadoCertificado e;
    e.Consignatario_Ini = QStringLiteral("A");
    e.Destino_Ini = QStringLiteral("X");
    LinhaCertificado l;
    l.consignatario = QStringLiteral("A"); // same consignee, other destination: not "DIVERSOS"
    l.destino = QStringLiteral("Y");
    e.VerificaDiversos(l);
    EXPECT_FALSE(e.ImprimeDiversos);
    l.consignatario = QStringLiteral("B");
    e.VerificaDiversos(l);
    EXPECT_FALSE(e.ImprimeDiversos);
    EXPECT_EQ(e.Consignatario_Fim, QStringLiteral("B"));
    EXPECT_EQ(e.Destino_Fim, QStringLiteral("Y"));

    EstadoCertificado d;
    d.Consignatario_Ini = QStringLiteral("A");
    d.Destino_Ini = QStringLiteral("X");
    d.VerificaDiversos(l);
    EXPECT_TRUE(d.ImprimeDiversos);
    EXPECT_EQ(RemoveChar(QStringLiteral("a\r\nb\nc")), QStringLiteral("a  b c"));
}


TEST_F(Certificado, TheInvoiceProductsOnePerProductAndUnit)
{
    const std::vector<LinhaCertificado> linhas = relatorioCertificado(c(), 500);
    ASSERT_EQ(linhas.size(), 3u);
    const struct
    {
        const char *descricao, *natureza;
        double quantidade, peso;
    } esperadas[] = {{"CARNE BOVINA RESFRIADA", "CAIXA", 15, 370.75}, {"FIGADO", "SACO", 2, 30}, {"SEBO", "KG", 1, 80}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(linhas[i].descricao, QString::fromLatin1(esperadas[i].descricao)) << i;
        EXPECT_EQ(linhas[i].naturezaVolume, QString::fromLatin1(esperadas[i].natureza)) << i;
        EXPECT_DOUBLE_EQ(linhas[i].quantidade, esperadas[i].quantidade) << i;
        EXPECT_DOUBLE_EQ(linhas[i].peso, esperadas[i].peso) << i;
        EXPECT_EQ(linhas[i].quantidadeTotal, 3);
        EXPECT_DOUBLE_EQ(linhas[i].pesoTotal, 480.75);
    }
    const LinhaCertificado &l = linhas.front();
    EXPECT_EQ(l.notas, QStringLiteral("4321"));
    EXPECT_EQ(l.pontoEmbarque, QStringLiteral("BARRETOS - SP"));
    EXPECT_EQ(l.remetente, QStringLiteral("FRIGORIFICO BOA CARNE LTDA"));
    EXPECT_EQ(l.consignatario, QStringLiteral("MERCADO CENTRAL LTDA"));
    EXPECT_EQ(l.destino, QStringLiteral("SANTOS - SP"));
    EXPECT_EQ(l.enderecoDestino, QStringLiteral("AV ANA COSTA 300"));
    EXPECT_EQ(l.marca, QStringLiteral("BOA CARNE"));
    EXPECT_TRUE(relatorioCertificado(c(), 501).empty()); // not issued
    EXPECT_EQ(produtoComestivel(c(), 4321), std::optional<int>(0)); // 0 (null) and 1: the first of the distinct values
    EXPECT_EQ(produtoComestivel(c(), 9999), std::nullopt);
}

// The closing block of the certificate, from the invoice's rows, against the page worked out from the
// form's positions: the default variant with the establishment's own transport line, and the "METODO_C"
// variant with the company's data and several consignees.
TEST_F(Certificado, TheCertificateBlockMatchesTheFormsPage)
{
    const std::vector<LinhaCertificado> linhas = relatorioCertificado(c(), 500);
    ASSERT_FALSE(linhas.empty());
    const struct
    {
        bool metodoC, imprimeDados, diversos;
        const char *pagina;
    } casos[] = {
        {false, false, false,
         "1 023 032 [comp17] 4321\n"
         "1 023 060 [comp17] 1\n"
         "1 023 076 [comp17]         480,750\n"
         "1 023 097 [comp17]      18,00\n"
         "1 023 113 [comp17] 0 GRAUS\n"
         "1 026 031 [comp17] BARRETOS - SP\n"
         "1 026 095 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 028 097 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 027 033 [comp17] TAMISK\n"
         "1 027 103 [comp17] MERCADO CENTRAL LTDA\n"
         "1 028 047 [comp17] S.I.F. 1746\n"
         "1 029 035 [comp17] CAMINHAO\n"
         "1 029 096 [comp17] SANTOS - SP\n"
         "1 030 047 [comp17] 14:30\n"
         "1 030 100 [comp17] L-778\n"
         "1 031 087 [comp17] 03\n"
         "1 034 094 [normal] 17\n"
         "1 034 106 [normal] Dezembro\n"
         "1 034 135 [normal] 2026\n"},
        {true, true, true,
         "1 023 026 [comp17] 4321\n"
         "1 023 046 [comp17] 1\n"
         "1 023 068 [comp17]         480,750\n"
         "1 023 089 [comp17]      18,00\n"
         "1 023 105 [comp17] 0 GRAUS\n"
         "1 026 033 [comp17] BARRETOS - SP\n"
         "1 026 097 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 028 099 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 026 039 [comp17] BARRETOS\n"
         "1 026 105 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 027 027 [comp17] TAMISK\n"
         "1 027 091 [comp17] DIVERSOS\n"
         "1 028 049 [comp17] S.I.F. 1746\n"
         "1 028 105 [comp17] FRIGORIFICO BOA CARNE LTDA\n"
         "1 029 041 [comp17] Rodoviário - CAMINHAO\n"
         "1 029 098 [comp17] DIVERSOS\n"
         "1 030 040 [comp17] 14:30\n"
         "1 030 091 [comp17] L-778\n"
         "1 031 081 [comp17] 03\n"
         "1 034 089 [normal] 17\n"
         "1 034 099 [normal] Dezembro\n"
         "1 034 124 [normal] 2026\n"},
    };
    QTemporaryDir dir;
    for (const auto &k : casos) {
        EstadoCertificado e;
        e.Col = k.metodoC ? 2 : 0; // the second case also shifts the form two columns
        for (const LinhaCertificado &l : linhas) {
            e.Total_Quantidade += l.quantidade;
            e.Total_Peso += l.peso;
        }
        e.Consignatario_Ini = linhas.front().consignatario;
        e.Destino_Ini = linhas.front().destino;
        e.ImprimeDiversos = k.diversos;
        CamposCertificado f;
        f.notas = linhas.front().notas;
        f.serie = QStringLiteral("1");
        f.grau1 = QStringLiteral("0");
        f.grau2 = QStringLiteral("GRAUS");
        f.pontoEmbarque = linhas.front().pontoEmbarque;
        f.remetente = f.embarcador = linhas.front().remetente;
        f.destino = linhas.front().destino;
        f.cidade = QStringLiteral("BARRETOS");
        f.nomeEmpresa = QStringLiteral("FRIGORIFICO BOA CARNE LTDA");
        f.meioTransporte = QStringLiteral("CAMINHAO");
        f.numeroLacre = QStringLiteral("L-778");
        f.horaLacre = QTime(14, 30);
        f.vias = 3;
        f.imprimeDados = k.imprimeDados;
        f.metodoC = k.metodoC;
        f.data = QDate(2026, 12, 17);

        dotmatrix::TRDprint rd;
        rd.ArquivoSaida = dir.filePath(QStringLiteral("certificado.prn"));
        aplicaPagina(rd, paginaCertificadoSanitario(QStringLiteral("ex_impressao_certificado_sanitario_lomwick")));
        rd.Abrir();
        ImprimeTotaisCertificadoSanitario(rd, e, f);
        EXPECT_EQ(dotmatrix::renderPlacements(rd.documento()), QString::fromUtf8(k.pagina)) << "METODO_C " << k.metodoC;
        rd.Fechar();
    }
}


// A routine the module offers under the configured name is called with the window.
TEST(RotinaCertificado, FoundByTheTrimmedName)
{
    QObject janela;
    QObject *chamada = nullptr;
    const LocalizadorRotinaCertificado anterior = SetLocalizadorRotinaCertificado([&](const QString &nome) -> RotinaCertificado {
        if (nome == QLatin1String("ex_impressao_certificado_sanitario_ruskel"))
            return [&](QObject *w) { chamada = w; };
        return {};
    });
    executaRotinaCertificado(QStringLiteral(" ex_impressao_certificado_sanitario_ruskel "), &janela);
    EXPECT_EQ(chamada, &janela);
    EXPECT_THROW(executaRotinaCertificado(QStringLiteral("ex_impressao_certificado_sanitario_RUSKEL"), &janela), ErroCarregandoDll);
    EXPECT_THROW(executaRotinaCertificado(QString(), &janela), ErroCarregandoDll);
    SetLocalizadorRotinaCertificado(anterior);
}

} // namespace

namespace {

// The managers' selection gives NF-e: the outgoing invoice written for each supplies the window's invoice.
TEST_F(Certificado, TheOutgoingInvoiceOfASelectedNFe)
{
    exec("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 70 WHERE SEQUENCIAL_NOTA_SAIDA = 500");
    const std::optional<NotaSaidaCertificado> n = notaSaidaDaNFe(c(), 70);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->codigoEmpresa, 1);
    EXPECT_EQ(n->sequencialNotaSaida, 500);
    EXPECT_EQ(n->notaSaida, 4321);
    EXPECT_FALSE(notaSaidaDaNFe(c(), 71));
}

} // namespace
