// The module's report template: read from its text (and refused with the reason), laid out over the data
// sources of a seeded invoice and written as PDF, read back as a reader of the PDF sees it.

#include "fiscal_services/windows/ModeloRelatorio.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/reports/Report.h"
#include "tests/fiscal_services/ImagemTeste.h"
#include "tests/fiscal_services/ServicosFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"

#include <QImage>

#include <cmath>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

// The invoice with its items: a header with the number and the supplier, one line per item, the total in
// the summary and the page in the footer.
const QByteArray kModeloNota = R"({
  "formato": "korva-relatorio", "versao": 1, "titulo": "Espelho da nota",
  "pagina": {"largura": 210, "altura": 297, "margens": [10, 10, 10, 10]},
  "bandas": [
    {"tipo": "cabecalho", "altura": 14, "elementos": [
      {"texto": "NOTA <<NOTA.NOTA_ENTRADA>> - <<NOME_FORNECEDOR>>", "x": 0, "y": 0, "largura": 190, "altura": 7, "fonte": 11, "negrito": true},
      {"campo": "NOTA.DATA_EMISSAO", "formato": "dd/mm/yyyy", "x": 0, "y": 7, "largura": 60, "altura": 6},
      {"linha": "horizontal", "x": 0, "y": 13, "largura": 190, "altura": 0}]},
    {"tipo": "detalhe", "dados": "ITENS", "altura": 6, "elementos": [
      {"campo": "CODIGO_MATERIAL", "x": 0, "y": 0, "largura": 60, "altura": 6},
      {"campo": "QUANTIDADE", "formato": "#,##0.000", "alinhamento": "direita", "x": 80, "y": 0, "largura": 40, "altura": 6},
      {"campo": "ITENS.VALOR_UNITARIO", "formato": "#,##0.00", "alinhamento": "direita", "x": 140, "y": 0, "largura": 50, "altura": 6}]},
    {"tipo": "resumo", "altura": 8, "elementos": [
      {"texto": "TOTAL", "x": 0, "y": 1, "largura": 60, "altura": 6, "negrito": true},
      {"campo": "NOTA.VALOR_TOTAL", "formato": "#,##0.00", "alinhamento": "direita", "x": 140, "y": 1, "largura": 50, "altura": 6}]},
    {"tipo": "rodape", "altura": 6, "elementos": [
      {"texto": "Página <<PAGINA>> de <<PAGINAS>>", "alinhamento": "direita", "x": 100, "y": 0, "largura": 90, "altura": 5}]}
  ]
})";

class ModeloRelatorioTeste : public ServicosFixture
{
protected:
    void abre()
    {
        nota.SQL().SetText(sqlCabecalhoNota());
        nota.ParamByName(QStringLiteral("NOTA")).SetAsInteger(4471);
        nota.Open();
        itens.SQL().SetText(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA "
                                           "WHERE SEQUENCIAL_NOTA_ENTRADA = 900 ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
        itens.Open();
    }
    QMap<QString, dataset::DataSet *> fontes() { return {{QStringLiteral("Nota"), &nota}, {QStringLiteral("ITENS"), &itens}}; }

    dataset::Query nota;
    dataset::Query itens;
};

} // namespace

TEST_F(ModeloRelatorioTeste, NotaSemeadaSaiEmPdfComCabecalhoItensETotal)
{
    abre();
    const QByteArray pdf = ModeloRelatorio::ler(kModeloNota).pdf(fontes());
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    const test::PdfExterno lido(pdf);
    EXPECT_EQ(lido.paginas(), 1);
    const QSizeF a4 = lido.tamanhoMm();
    EXPECT_NEAR(a4.width(), 210, 1);
    EXPECT_NEAR(a4.height(), 297, 1);
    const QString texto = lido.texto();
    for (const char *esperado : {"NOTA 4471 - FRIGORÍFICO BOM BOI LTDA", "05/03/2026", "CX-PICANHA", "10,000", "12,50", "CX-ALCATRA", "150,00",
                                 "CX-COSTELA", "2,500", "478,00", "TOTAL", "1.920,50", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Item lines in the order of the records.
    EXPECT_LT(texto.indexOf(QStringLiteral("CX-PICANHA")), texto.indexOf(QStringLiteral("CX-ALCATRA")));
    EXPECT_LT(texto.indexOf(QStringLiteral("CX-ALCATRA")), texto.indexOf(QStringLiteral("CX-COSTELA")));
}

TEST_F(ModeloRelatorioTeste, DetalhesQueNaoCabemSeguemNaPaginaSeguinte)
{
    abre();
    // A 60 mm page with 10 mm margins, a 14 mm header and a 6 mm footer leaves 20 mm: three item lines
    // of 6 mm fit on the first page only with nothing else; the summary (8 mm) goes to a second page.
    QByteArray curto = kModeloNota;
    curto.replace("\"largura\": 210, \"altura\": 297", "\"largura\": 210, \"altura\": 60");
    const ModeloRelatorio modelo = ModeloRelatorio::ler(curto);
    const auto report = modelo.monta(fontes());
    ASSERT_EQ(report->PageCount(), 2);
    const QStringList primeira = report->PageTexts(0);
    const QStringList segunda = report->PageTexts(1);
    EXPECT_TRUE(primeira.contains(QStringLiteral("CX-COSTELA")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Página 1 de 2")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("TOTAL")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("Página 2 de 2")));
    // The header repeats on every page.
    EXPECT_TRUE(segunda.contains(QStringLiteral("NOTA 4471 - FRIGORÍFICO BOM BOI LTDA")));
}

TEST(ModeloRelatorioLeitura, ModeloInvalidoDizOQueEstaErrado)
{
    struct Caso
    {
        const char *nome;
        QByteArray texto;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"não é JSON", "{\"formato\": ", "Modelo de relatório inválido: texto JSON incorreto na posição 13."},
        {"outro formato", R"({"formato": "rtm"})", "Modelo de relatório inválido: \"formato\" deve ser \"korva-relatorio\"."},
        {"versão futura", R"({"formato": "korva-relatorio", "versao": 2})", "Modelo de relatório inválido: versão 2 não suportada."},
        {"tipo de banda", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "meio"}]})",
         "Modelo de relatório inválido: tipo \"meio\" de banda 1 (use cabecalho, titulo, detalhe, resumo ou rodape)."},
        {"detalhe sem dados", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "detalhe", "altura": 5}]})",
         "Modelo de relatório inválido: a banda 1 é de detalhe e não diz seus \"dados\"."},
        {"medida negativa", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "altura": -1}]})",
         "Modelo de relatório inválido: \"altura\" de banda 1 deve ser um número de 0 a 2000 mm."},
        {"elemento sem conteúdo", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "elementos": [{"x": 1}]}]})",
         "Modelo de relatório inválido: elemento de banda 1, elemento 1 sem texto, campo, imagem, linha ou retângulo."},
        {"imagem sem campo", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "elementos": [{"imagem": " "}]}]})",
         "Modelo de relatório inválido: imagem sem o campo que a guarda em banda 1, elemento 1."},
        {"alinhamento", R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "elementos": [{"texto": "a", "alinhamento": "meio"}]}]})",
         "Modelo de relatório inválido: alinhamento \"meio\" de banda 1, elemento 1 (use esquerda, direita ou centro)."},
        {"página tomada", R"({"formato": "korva-relatorio", "pagina": {"altura": 40}, "bandas": [{"tipo": "cabecalho", "altura": 20}]})",
         "Modelo de relatório inválido: cabeçalho e rodapé não deixam espaço na página."},
    };
    for (const Caso &c : casos) {
        try {
            ModeloRelatorio::ler(c.texto);
            ADD_FAILURE() << c.nome << ": aceito";
        } catch (const core::Exception &e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.mensagem)) << c.nome;
        }
    }
}

// A multi-line field takes the lines its text needs and its band grows with them, so that the next record
// starts below it; a short text keeps the element's own height; a field not marked multi-line keeps its
// box (and is cut at its edge when painted).
TEST(ModeloRelatorioMultilinha, UmTextoLongoQuebraEmLinhasEABandaCresce)
{
    const QByteArray modelo = R"({
      "formato": "korva-relatorio", "versao": 1,
      "pagina": {"largura": 210, "altura": 297, "margens": [10, 10, 10, 10]},
      "bandas": [
        {"tipo": "detalhe", "dados": "D", "altura": 5, "elementos": [
          {"campo": "CAMPO", "x": 0, "y": 0, "largura": 40, "altura": 5},
          {"campo": "VALOR", "x": 50, "y": 0, "largura": 60, "altura": 5, "multilinha": true},
          {"campo": "VALOR", "x": 120, "y": 0, "largura": 60, "altura": 5}]}
      ]
    })";
    dataset::MemoryDataSet d;
    d.AddFieldDef(QStringLiteral("CAMPO"), dataset::ftString, 40);
    d.AddFieldDef(QStringLiteral("VALOR"), dataset::ftString, 2000);
    d.Open();
    QStringList palavras;
    for (int i = 1; i <= 60; ++i)
        palavras << QStringLiteral("instrucao%1").arg(i);
    const QString longo = palavras.join(u' ');
    d.AppendRow({QStringLiteral("Instruções"), longo});
    d.AppendRow({QStringLiteral("Carteira"), QStringLiteral("17")});
    const auto report = ModeloRelatorio::ler(modelo).monta({{QStringLiteral("D"), &d}});
    ASSERT_EQ(report->PageCount(), 1);
    const reports::Page &p = report->PageAt(0);
    const auto op = [&p](const QString &texto, double x) -> const reports::DrawOp * {
        for (const reports::DrawOp &o : p.ops)
            if (o.kind == reports::DrawOp::Text && o.text == texto && std::abs(o.rect.left() - (10 + x)) < 1e-6)
                return &o;
        return nullptr;
    };
    const reports::DrawOp *quebrado = op(longo, 50);
    const reports::DrawOp *cortado = op(longo, 120);
    const reports::DrawOp *seguinte = op(QStringLiteral("Carteira"), 0);
    const reports::DrawOp *curto = op(QStringLiteral("17"), 50);
    ASSERT_TRUE(quebrado && cortado && seguinte && curto);
    // Sixty words of some ten characters in 60 mm at 8 pt: well over five lines of about 3.5 mm.
    EXPECT_TRUE(quebrado->wordWrap);
    EXPECT_GT(quebrado->rect.height(), 5 * 3.0);
    EXPECT_FALSE(cortado->wordWrap);
    EXPECT_DOUBLE_EQ(cortado->rect.height(), 5);
    // The next record starts where the long text ends; its short text keeps the element's height.
    EXPECT_NEAR(seguinte->rect.top(), quebrado->rect.bottom(), 1e-6);
    EXPECT_DOUBLE_EQ(curto->rect.height(), 5);
    EXPECT_TRUE(curto->wordWrap);
    // Painted, the multi-line element shows ink on its lower lines; the single-line one only on its first.
    const QImage imagem = report->RenderPage(0, 150);
    const double pxPorMm = 150 / 25.4;
    const auto tinta = [&](double xMm, double yMm, double larguraMm, double alturaMm) {
        int n = 0;
        for (int y = int(yMm * pxPorMm); y < int((yMm + alturaMm) * pxPorMm); ++y)
            for (int x = int(xMm * pxPorMm); x < int((xMm + larguraMm) * pxPorMm); ++x)
                n += qGray(imagem.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(tinta(60, 20, 60, 5), 0);
    EXPECT_EQ(tinta(130, 20, 60, 5), 0);
}

// A picture held by a field is drawn whole in its box, centred and keeping its proportions; a record whose
// field is empty or holds no picture draws nothing there and the report goes on.
TEST(ModeloRelatorioImagem, UmaImagemDoCampoCentradaNaSuaCaixa)
{
    const QByteArray modelo = R"({
      "formato": "korva-relatorio", "versao": 1,
      "pagina": {"largura": 210, "altura": 297, "margens": [10, 10, 10, 10]},
      "bandas": [
        {"tipo": "detalhe", "dados": "D", "altura": 25, "elementos": [
          {"imagem": "D.LOGOTIPO", "x": 20, "y": 5, "largura": 40, "altura": 20},
          {"campo": "NOME", "x": 100, "y": 5, "largura": 60, "altura": 5}]}
      ]
    })";
    dataset::MemoryDataSet d;
    d.AddFieldDef(QStringLiteral("NOME"), dataset::ftString, 20);
    d.AddFieldDef(QStringLiteral("LOGOTIPO"), dataset::ftBlob);
    d.Open();
    d.AppendRow({QStringLiteral("com logo"), test::pngDeUmaCor(4, 3, Qt::red)});
    d.AppendRow({QStringLiteral("sem logo"), QVariant()});
    d.AppendRow({QStringLiteral("logo ilegível"), QByteArray("não é imagem")});
    d.AppendRow({QStringLiteral("logo alto"), test::pngDeUmaCor(1, 4, Qt::blue)});
    const std::unique_ptr<reports::Report> report = ModeloRelatorio::ler(modelo).monta({{QStringLiteral("D"), &d}});
    ASSERT_EQ(report->PageCount(), 1);
    std::vector<reports::DrawOp> imagens;
    for (const reports::DrawOp &op : report->PageAt(0).ops)
        if (op.kind == reports::DrawOp::Image)
            imagens.push_back(op);
    EXPECT_EQ(report->PageTexts(0), (QStringList{QStringLiteral("com logo"), QStringLiteral("sem logo"), QStringLiteral("logo ilegível"),
                                                 QStringLiteral("logo alto")}));
    ASSERT_EQ(imagens.size(), 2u);
    // 4 x 3 in 40 x 20 mm: 20 mm high, 26.67 wide, 6.67 mm in from each side of the box at (30, 15).
    EXPECT_NEAR(imagens[0].rect.left(), 30 + (40 - 80.0 / 3) / 2, 1e-6);
    EXPECT_NEAR(imagens[0].rect.top(), 15, 1e-6);
    EXPECT_NEAR(imagens[0].rect.width(), 80.0 / 3, 1e-6);
    EXPECT_NEAR(imagens[0].rect.height(), 20, 1e-6);
    // 1 x 4 in the fourth record's box (from y = 10 + 75 + 5): 5 mm wide, 20 high, centred at x = 50.
    EXPECT_NEAR(imagens[1].rect.left(), 47.5, 1e-6);
    EXPECT_NEAR(imagens[1].rect.top(), 90, 1e-6);
    EXPECT_NEAR(imagens[1].rect.width(), 5, 1e-6);
    // Painted: red at the first box's centre, blank in its corner and in the boxes of the records without one.
    const QImage pagina = report->RenderPage(0, 100);
    const auto pixel = [&](double xMm, double yMm) { return pagina.pixelColor(int(xMm / 25.4 * 100), int(yMm / 25.4 * 100)); };
    EXPECT_EQ(pixel(50, 25), QColor(Qt::red));
    EXPECT_EQ(pixel(31, 16), QColor(Qt::white));
    EXPECT_EQ(pixel(50, 50), QColor(Qt::white));
    EXPECT_EQ(pixel(50, 75), QColor(Qt::white));
    EXPECT_EQ(pixel(50, 100), QColor(Qt::blue));
}
