#include "edoc_manager/windows/RelatorioConferenciaCTe.h"
#include "platform/db/Connection.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Four CT-e: 901 (two NF-e carried, one paper invoice, two components, 24,500 kg of cargo, one tractor and
// one trailer), 902 (cargo only in cubic metres, unit "03"), 903 (nothing carried) in key list 5, and the hand-typed 904 in key
// list 25.
class RelatorioConferenciaCTeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        executa({"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                 "VALUES (1, 'FRIGORIFICO KORVA LTDA', '11222333000181', 'SC', 'JOINVILLE')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (61, 'FRIGORIFICO KORVA LTDA', '11222333000181', 'SC')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (62, 'SUPERMERCADO NORTE LTDA', '44555666000177', 'PR')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (1, 'FRETE', 'FRETE PESO')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (2, 'PEDAGIO', 'PEDAGIO')",
                 "INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, CHAVE_ACESSO) "
                 "VALUES (1, 901, '42261211222333000181550010000123451000123450')",
                 "INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, SERIE, NUMERO, RETIRADA_CNPJ) VALUES (2, 901, '1', '777', '11222333000181')",
                 "INSERT INTO KORVA_FIS.CTE_SERVICO (ID_CTE_SERVICO, ID_CTE, CODIGO_MATERIAL, VALOR) VALUES (1, 901, 'FRETE', 4000)",
                 "INSERT INTO KORVA_FIS.CTE_SERVICO (ID_CTE_SERVICO, ID_CTE, CODIGO_MATERIAL, VALOR) VALUES (2, 901, 'PEDAGIO', 200)",
                 "INSERT INTO KORVA_FIS.CTE_SERVICO (ID_CTE_SERVICO, ID_CTE, CODIGO_MATERIAL, VALOR) VALUES (3, 902, 'FRETE', 900)",
                 "INSERT INTO KORVA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, TIPO_MEDIDA, QUANTIDADE) VALUES (1, 901, '01', 'PESO BRUTO', 24500)",
                 "INSERT INTO KORVA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, TIPO_MEDIDA, QUANTIDADE) VALUES (2, 902, '03', 'VOLUME', 30)",
                 "INSERT INTO KORVA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, TIPO_CARROCERIA, PLACA, UF_PLACA, PROPRIETARIO_RNTRC) VALUES (1, 901, '03', 'ABC1D23', 'SC', '12345678')",
                 "INSERT INTO KORVA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, TIPO_CARROCERIA, PLACA, UF_PLACA, PROPRIETARIO_RNTRC) VALUES (2, 901, '00', 'XYZ9K87', 'SC', '12345678')",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 903)",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 901)",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 902)",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (25, 904)"});
        for (int id : {901, 902, 903, 904})
            c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, TOMADOR_PAPEL, "
                                      "REMETENTE_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE, TOMADOR_ID_ENTIDADE, CFOP, NATUREZA_OPERACAO, "
                                      "MUNICIPIO_INICIO, UF_INICIO, MUNICIPIO_FIM, UF_FIM, VALOR_TOTAL_CARGA, VALOR_PRESTACAO_SERVICO_TOTAL, "
                                      "VALOR_PRESTACAO_SERV_RECEBER, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR) "
                                      "VALUES (:ID, 1, 'D', :N, '1', 0, 61, 62, 61, '5353', 'PRESTACAO DE SERVICO DE TRANSPORTE', 'JOINVILLE', "
                                      "'SC', 'LONDRINA', 'PR', 125000.5, 4200, 4200, 4200, 12, 504)"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::number(id - 800)}});
    }
    void executa(std::initializer_list<const char *> sqls)
    {
        for (const char *sql : sqls)
            c->execute(QString::fromUtf8(sql));
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

TEST_F(RelatorioConferenciaCTeTest, TheCteOfTheListWithDocumentsComponentsRateAndVehicles)
{
    const std::vector<fiscalprint::DadosDacte> ctes = ctesConferencia(*c, 0);
    ASSERT_EQ(ctes.size(), 3u);
    EXPECT_EQ(ctes[0].numero, QStringLiteral("101"));
    EXPECT_EQ(ctes[0].remetente.nome, QStringLiteral("FRIGORIFICO KORVA LTDA"));
    EXPECT_EQ(ctes[0].destinatario.nome, QStringLiteral("SUPERMERCADO NORTE LTDA"));
    EXPECT_EQ(ctes[0].tomadorPapel, QStringLiteral("REMETENTE"));
    EXPECT_EQ(ctes[0].inicio, QStringLiteral("JOINVILLE - SC"));
    EXPECT_EQ(ctes[0].cfopNatureza, QStringLiteral("5353 - PRESTACAO DE SERVICO DE TRANSPORTE"));
    EXPECT_EQ(ctes[0].valorCarga, QStringLiteral("125.000,50"));
    EXPECT_EQ(ctes[0].valorTotal, QStringLiteral("4.200,00"));
    EXPECT_EQ(ctes[0].aliquota, QStringLiteral("12,00"));
    EXPECT_EQ(ctes[0].valorIcms, QStringLiteral("504,00"));
    // By their keys, the paper invoice (no key) last.
    ASSERT_EQ(ctes[0].documentos.size(), 2u);
    EXPECT_EQ(ctes[0].documentos[0].tipo, QStringLiteral("NFe"));
    EXPECT_EQ(ctes[0].documentos[0].documento, QStringLiteral("CHAVE: 42261211222333000181550010000123451000123450 NF 000012345"));
    EXPECT_EQ(ctes[0].documentos[1].tipo, QStringLiteral("NF"));
    EXPECT_EQ(ctes[0].documentos[1].documento, QStringLiteral("11222333000181"));
    EXPECT_EQ(ctes[0].documentos[1].serieNumero, QStringLiteral("1/777"));
    // The components, then the rate: 4,200.00 over 24.5 thousand kg.
    ASSERT_EQ(ctes[0].componentes.size(), 3u);
    EXPECT_EQ(ctes[0].componentes[0].rotulo, QStringLiteral("FRETE PESO"));
    EXPECT_EQ(ctes[0].componentes[0].valor, QStringLiteral("4.000,00"));
    EXPECT_EQ(ctes[0].componentes[2].rotulo, QStringLiteral("TARIFA"));
    EXPECT_EQ(ctes[0].componentes[2].valor, QStringLiteral("171,43"));
    EXPECT_EQ(ctes[0].quantidades.at(0).valor, QStringLiteral("24.500,0000"));
    // The trailer's body type "00" sorts after the tractor's "03".
    ASSERT_EQ(ctes[0].observacoes.size(), 2);
    EXPECT_EQ(ctes[0].observacoes[0], QString::fromUtf8("Tração Cavalo Mecânico ABC1D23 - SC - RNTRC 12345678"));
    EXPECT_EQ(ctes[0].observacoes[1], QString::fromUtf8("Reboque Não Aplicável XYZ9K87 - SC - RNTRC 12345678"));
    // Cargo only in another unit: the rate is 0.
    ASSERT_EQ(ctes[1].componentes.size(), 2u);
    EXPECT_EQ(ctes[1].componentes[1].rotulo, QStringLiteral("TARIFA"));
    EXPECT_EQ(ctes[1].componentes[1].valor, QStringLiteral("0,00"));
    EXPECT_TRUE(ctes[2].documentos.empty());
    // The hand-typed CT-e only in its own list.
    const std::vector<fiscalprint::DadosDacte> manuais = ctesConferencia(*c, 1);
    ASSERT_EQ(manuais.size(), 1u);
    EXPECT_EQ(manuais[0].numero, QStringLiteral("104"));
}

// Three CT-e previewed together: one page each, labelled 1/1, 1/2 and 1/3, each with the conference stamp.
TEST_F(RelatorioConferenciaCTeTest, ThePdfReadBackWithItsPageLabelsAndStamp)
{
    RelatorioConferenciaCTe relatorio;
    EXPECT_EQ(relatorio.ppImageDacteTag(), 0);
    const fiscalprint::FolhaDocumento folha = relatorio.prepara(*c, 0);
    ASSERT_EQ(folha.paginas(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList textos = folha.textos(p);
        EXPECT_TRUE(textos.contains(QStringLiteral("1/%1").arg(p + 1)));
        EXPECT_TRUE(textos.contains(QString::fromUtf8("Conferência")));
    }
    EXPECT_EQ(relatorio.contadorPaginas, 3);
    EXPECT_EQ(relatorio.ppImageDacteTag(), 1);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("dacte.pdf"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        RelatorioConferenciaCTe outro;
        f.write(outro.pdf(*c, 0));
    }
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QStringList paginas = reporttest::pdfPages(arquivo);
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("SUPERMERCADO NORTE LTDA")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("TARIFA")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("171,43")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("ABC1D23")));
    // The page looked at as an image: a drawn page, not a blank one.
    const QImage imagem(reporttest::renderFirstPage(arquivo, QStringLiteral("conferencia-dacte-p1")));
    ASSERT_FALSE(imagem.isNull());
    int escuros = 0;
    for (int y = 0; y < imagem.height(); y += 4)
        for (int x = 0; x < imagem.width(); x += 4)
            escuros += qGray(imagem.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(escuros, 200);
}

TEST(RelatorioConferenciaCTeRegras, TheRateLine)
{
    // 4,200.00 over 24,500 kg (24.5 thousand) = 171.43; over 10 tons = 420; both units: the two summed.
    const struct
    {
        double soma, q01, q02, tarifa;
    } casos[] = {{4200, 24500, 0, 171.43}, {4200, 0, 10, 420}, {4200, 24500, 10, 591.43}, {4200, 0, 0, 0}, {0, 24500, 0, 0}};
    for (const auto &c : casos)
        EXPECT_NEAR(tarifaDacte(c.soma, c.q01, c.q02), c.tarifa, 0.005) << c.soma << " " << c.q01 << " " << c.q02;
}

} // namespace
