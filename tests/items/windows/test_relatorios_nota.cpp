// The materials receipt and the single-invoice report of a fixture invoice, printed into PDF files and read
// back; the first page of each is rendered to PNG beside the build's artifacts for a look.
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"
#include "items/windows/U_Relatorio_Recibo_Nota.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/ReportTestSupport.h"

#include <QFileInfo>

using namespace korva;
using namespace korva::items;

namespace {

// Stores invoice 100 with two items, two delivered orders and an average cost, then opens two
// report forms on it. SetUp writes the rows once the base fixture is ready. Each test calls abre
// with the invoice key and then checks the form's captions, the text of the exported PDF, or both.
// Text checks go through pdfPages, so those tests skip when pdftotext is absent, while the test
// that reads captions alone runs without it.
class RelatoriosNota : public test::GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (701, 'Matadouro Serra Azul', '12345678000199')"));
        // The stored total of 1500 differs from the items' sum, 200 + 1234.56 = 1434.56, so a
        // report that mixed up the two totals would fail. The entry and issue dates differ as
        // well, 10/03 against 08/03.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO, "
                            "DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL) VALUES (100, 1, 701, 5001, '1', 'A', :E, :D, 1500)"),
             {{QStringLiteral("E"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 8), QTime(0, 0))}});
        // Names pass through fromUtf8 because "vácuo" holds a non-ASCII letter, which fromLatin1
        // would turn into two wrong characters. The codes are plain ASCII.
        for (const auto &[seq, codigo, nome] : {std::tuple{1, "100", "Sal grosso"}, {2, "200", "Embalagem a vácuo"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (:S, :C, :N)"),
                 {{QStringLiteral("S"), seq}, {QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("N"), QString::fromUtf8(nome)}});
        // "Sal grosso" is stored before "Embalagem a vácuo", the reverse of name order, so the
        // receipt's order check fails if the items come out in key order.
        item(1000, "100", "KG", 2, 2, 200);
        // Invoiced 1.5 but checked 1, so the two quantity columns of the receipt print different
        // figures, 1,50 and 1,00.
        item(1001, "200", "UN", 1.5, 1, 1234.56);
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CUSTO_MEDIO (CODIGO_EMPRESA, CODIGO_MATERIAL, DATA, CUSTO_MEDIO) VALUES (1, '100', :D, 95.5)"),
             {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
        // Order 46 is stored ahead of 45 although the receipt is expected to read "45/2026;
        // 46/2026;", so neither insertion order nor a descending key gives the expected line. The
        // number also serves as the row's key.
        for (const int numero : {46, 45})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
                                "VALUES (:N, 100, :N, 2026)"),
                 {{QStringLiteral("N"), numero}});
        // Only order 45 has a purchase item with a user, which is why the receipt's executor line
        // is expected to hold the single name "COMPRADOR1;".
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, USUARIO) "
                            "VALUES (1, 2026, 45, '100', 'COMPRADOR1')"));
    }
    void item(int chave, const char *material, const char *unidade, double quantidade, double conferida, double total)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                            "UNIDADE_ENTRADA, QUANTIDADE_UND, QUANTIDADE_CONFERIDA, VALOR_TOTAL) VALUES (:K, 100, :M, 3, :U, :Q, :C, :T)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("M"), QString::fromLatin1(material)}, {QStringLiteral("U"), QString::fromLatin1(unidade)},
              {QStringLiteral("Q"), quantidade}, {QStringLiteral("C"), conferida}, {QStringLiteral("T"), total}});
    }
    static QString pdf(const char *nome)
    {
        // The backend's name is part of the file name, so runs against different backends don't
        // overwrite each other's PDF.
        return reporttest::artifactsDir() + QLatin1Char('/') + QString::fromLatin1(nome) + QStringLiteral("-") +
               QString::fromLatin1(test::testBackendName()) + QStringLiteral(".pdf");
    }
    static void contem(const QString &pagina, std::initializer_list<const char *> textos)
    {
        // EXPECT rather than ASSERT lets one run list all the missing texts. A text counts
        // wherever it stands on the page; its position isn't checked.
        for (const char *t : textos)
            EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t << "\n" << pagina.toStdString();
    }
};

TEST_F(RelatoriosNota, TheMaterialsReceiptPrintsTheInvoiceItsOrdersAndItsPeople)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    TF_Relatorio_Recibo_Nota recibo;
    recibo.abre(100, QStringLiteral("CONFERENTE"));
    const QString arquivo = pdf("recibo-materiais");
    ASSERT_TRUE(recibo.ExportToPdf(arquivo));
    const QStringList paginas = reporttest::pdfPages(arquivo);
    // Fatal on purpose of safety for the index: paginas[0] below needs a page to exist.
    ASSERT_EQ(paginas.size(), 1);
    contem(paginas[0], {"Recibo Materiais", "Nota:", "5001", "Fornecedor:", "701 - Matadouro Serra Azul", "O.C.:", "45/2026; 46/2026;",
                        "Dt. Entrada:", "10/03/2026", "Autorizante Compra:", "Executor Compra:", "COMPRADOR1;", "Receptor Compra:", "CONFERENTE",
                        "Itens", "Código", "Material", "Und.", "Qtd. Nota", "Qtd. Conferida", "Embalagem a vácuo", "Sal grosso"});
    // Quantities with two decimals; the items by material name.
    EXPECT_LT(paginas[0].indexOf(QStringLiteral("Embalagem")), paginas[0].indexOf(QStringLiteral("Sal grosso")));
    for (const char *q : {"2,00", "1,50", "1,00"})
        EXPECT_TRUE(paginas[0].contains(QString::fromLatin1(q))) << q;
    EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(arquivo, QStringLiteral("recibo-materiais-p1"))));
}

TEST_F(RelatoriosNota, AReceiptWithoutOrdersLeavesTheirLinesEmpty)
{
    // Only the link rows go; the purchase item of order 45 with its user stays. An empty executor
    // caption therefore shows that the buyer is reached through the invoice's orders.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"));
    TF_Relatorio_Recibo_Nota recibo;
    recibo.abre(100, QStringLiteral("CONFERENTE"));
    EXPECT_TRUE(recibo.QRLOrdens->Caption().isEmpty());
    EXPECT_TRUE(recibo.QRLExecutor->Caption().isEmpty());
    EXPECT_TRUE(recibo.QRLAutorizante->Caption().isEmpty());
}

TEST_F(RelatoriosNota, TheSingleInvoiceReportPrintsItsHeaderItemsAndTotals)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    TF_Relatorio_Nota_Entrada_Unica relatorio;
    // Set before abre, so that the value is there when the report opens; the destination caption
    // is expected to show it as "7".
    relatorio.EmpresaDestino = 7;
    relatorio.abre(100);
    const QString arquivo = pdf("nota-entrada-unica");
    ASSERT_TRUE(relatorio.ExportToPdf(arquivo));
    const QStringList paginas = reporttest::pdfPages(arquivo);
    ASSERT_EQ(paginas.size(), 1);
    contem(paginas[0], {"Nota de Entrada", "Número", "5001", "Empresa Origem", "Empresa Destino", "Entrada", "10/03/2026", "Emissão", "08/03/2026",
                        "Item", "Material", "Almox.", "Qtde.", "Unid.", "Total", "C.Médio (R$)", "100 - Sal grosso",
                        "200 - Embalagem a vácuo", "200,00", "1.234,56", "95,5000"});
    // Items 200.00 + 1,234.56; the invoice's own total 1,500.00.
    EXPECT_EQ(relatorio.QRLTotalItens->Caption(), QStringLiteral("1.434,56"));
    EXPECT_EQ(relatorio.QRLTotalNota->Caption(), QStringLiteral("1.500,00"));
    contem(paginas[0], {"Total dos Itens", "1.434,56", "Total da Nota", "1.500,00"});
    // The spaced heading reads back without its blanks.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("MATERIAIS")));
    EXPECT_EQ(relatorio.QRLDestino->Caption(), QStringLiteral("7"));
    EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(arquivo, QStringLiteral("nota-entrada-unica-p1"))));
}

} // namespace
