// The document-model window offscreen: a model typed by its code builds its parameter panel; a report
// template printed without the window, a word-processor model previewed through the desktop; the
// refusals of a model the user does not see and of an output without a model.

#include "fiscal_services/core/DocumentoOffice.h"
#include "fiscal_services/windows/U_ImprimeDocumento.h"
#include "forms/reports/U_Exportar.h"
#include "forms/reports/U_Preview.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Param.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "tests/fiscal_services/ServicosFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

const QByteArray kRelatorioItens = R"({"formato": "korva-relatorio", "titulo": "Itens da nota", "bandas": [
  {"tipo": "titulo", "altura": 10, "elementos": [{"texto": "ITENS DA NOTA <<CAB.NOTA_ENTRADA>>", "x": 0, "y": 0, "largura": 150, "altura": 8}]},
  {"tipo": "detalhe", "dados": "ITENS", "altura": 6, "elementos": [{"campo": "CODIGO_MATERIAL", "x": 0, "y": 0, "largura": 60, "altura": 6}]}]})";

class ImprimeDocumentoTeste : public ServicosFixture
{
protected:
    void SetUp() override
    {
        ServicosFixture::SetUp();
        insereModelo(7, QStringLiteral("ITENS DA NOTA"), QStringLiteral("R"), QString(), kRelatorioItens);
        insereConsulta(71, 7, QStringLiteral("CAB"), QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :NOTA"));
        insereConsulta(72, 7, QStringLiteral("ITENS"),
                       QStringLiteral("SELECT I.CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N "
                                      "ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA WHERE N.NOTA_ENTRADA = :NOTA "
                                      "AND N.DATA_EMISSAO >= :DESDE ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
                       0, 71);
        insereParametro(7, QStringLiteral("NOTA"), QStringLiteral("Numérico"), QStringLiteral("1"), 1);
        insereParametro(7, QStringLiteral("DESDE"), QStringLiteral("Data"), QString(), 2);
        insereParametro(7, QStringLiteral("MATERIAIS"), QStringLiteral("Lista de Valores"), QString(), 3);
        insereParametro(7, QStringLiteral("EMPRESA"), QStringLiteral("Numérico"), QStringLiteral("1"), 4, 1);
        insereModelo(8, QStringLiteral("CARTA DA NOTA"), QStringLiteral("D"), QStringLiteral("carta.docx"),
                     test::readFile(test::dadosServicos(QStringLiteral("modelo_nota.docx"))));
        insereConsulta(81, 8, QStringLiteral("NOTA"), sqlCabecalhoNota());
        insereParametro(8, QStringLiteral("NOTA"), QStringLiteral("Numérico"), QStringLiteral("0"), 1);
        insereModelo(9, QStringLiteral("RESERVADO"), QStringLiteral("R"), QString(), kRelatorioItens, 20);
    }

    void digita(TF_ImprimeDocumento &janela, const QString &codigo)
    {
        janela.edtDocumento->setText(codigo);
        janela.edtDocumentoExit();
        QApplication::processEvents();
    }

    core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); }};
};

} // namespace

TEST_F(ImprimeDocumentoTeste, CodigoDigitadoMontaOPainelDoModelo)
{
    TF_ImprimeDocumento janela;
    janela.show();
    digita(janela, QStringLiteral("7"));
    EXPECT_EQ(janela.lblDocumento->text(), QStringLiteral("ITENS DA NOTA"));
    auto *nota = janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("NOTA"));
    auto *desde = janela.gbParametros->findChild<QDateEdit *>(QStringLiteral("DESDE"));
    auto *materiais = janela.gbParametros->findChild<QPlainTextEdit *>(QStringLiteral("MATERIAIS"));
    ASSERT_NE(nota, nullptr);
    ASSERT_NE(desde, nullptr);
    ASSERT_NE(materiais, nullptr);
    EXPECT_EQ(nota->text(), QStringLiteral("1"));
    // A date starts at today's date, whatever its default.
    EXPECT_EQ(desde->date(), QDate(2026, 3, 20));
    EXPECT_EQ(materiais->toolTip(), QStringLiteral("Pressione Ctrl+ENTER para adicionar itens"));
    ASSERT_NE(janela.gbParametros->findChild<QLabel *>(QStringLiteral("lblNOTA")), nullptr);
    EXPECT_EQ(janela.gbParametros->findChild<QLabel *>(QStringLiteral("lblNOTA"))->text(), QStringLiteral("NOTA:"));
    // An internal parameter has no control.
    EXPECT_EQ(janela.gbParametros->findChild<QWidget *>(QStringLiteral("EMPRESA")), nullptr);
    // The empty window's 145 pixels, two lines of 25 and a list of 53.
    EXPECT_EQ(janela.height(), 145 + 25 + 25 + 53);
    EXPECT_EQ(test::windowFaults(&janela), QStringList());
    korva::test::keepShot(&janela, QStringLiteral("imprime-documento.png"));

    // Another code tears the panel down and builds the new one.
    digita(janela, QStringLiteral("8"));
    EXPECT_EQ(janela.gbParametros->findChild<QWidget *>(QStringLiteral("DESDE")), nullptr);
    ASSERT_NE(janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("NOTA")), nullptr);
    EXPECT_EQ(janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("NOTA"))->text(), QStringLiteral("0"));
}

TEST_F(ImprimeDocumentoTeste, ModeloForaDosGruposDoUsuarioNaoECarregado)
{
    TF_ImprimeDocumento janela;
    janela.show();
    dialogs->answer(core::mrOk, QStringLiteral("Atenção! Documento não localizado. Por favor verifique."));
    janela.edtDocumento->setText(QStringLiteral("9"));
    core::Guarded([&] { janela.edtDocumentoExit(); });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(janela.lblDocumento->text(), QStringLiteral("<Nenhum>"));
    EXPECT_EQ(janela.gbParametros->findChildren<QLineEdit *>().size(), 0);

    janela.edtDocumento->clear();
    janela.edtDocumentoExit();
    dialogs->answer(core::mrOk, QStringLiteral("Informe um modelo antes !!!"));
    janela.B_Visualiza->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs->pending(), 0);
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().back().caption, QStringLiteral(".:: Advertência ::."));
}

TEST_F(ImprimeDocumentoTeste, RelatorioImpressoSemTelaComOsParametrosDados)
{
    QTemporaryDir pasta;
    const QString saida = pasta.filePath(QStringLiteral("itens.pdf"));
    const reports::PrinterChooser anterior = reports::SetPrinterChooser([saida](QPrinter &p, QWidget *) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(saida);
        return true;
    });
    TF_ImprimeDocumento janela;
    dataset::ParamList parametros;
    parametros.CreateParam(QStringLiteral("NOTA")).SetAsInteger(4471);
    parametros.CreateParam(QStringLiteral("DESDE")).SetAsDate(QDate(2026, 1, 1));
    parametros.CreateParam(QStringLiteral("NAO_EXISTE")).SetAsString(QStringLiteral("x"));
    janela.ImprimeDocumentoSemTela(7, parametros, janela.B_Imprime);
    reports::SetPrinterChooser(anterior);
    const QByteArray pdf = test::readFile(saida);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    const QString texto = test::PdfExterno(pdf).texto();
    EXPECT_TRUE(texto.contains(QStringLiteral("ITENS DA NOTA 4471"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CX-PICANHA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CX-COSTELA")));
}

TEST_F(ImprimeDocumentoTeste, DocumentoVisualizadoAbreOArquivoPreenchido)
{
    QStringList abertos;
    const exportar::AbridorArquivo anterior = exportar::SetAbridorArquivo([&abertos](const QString &c) {
        abertos << c;
        return true;
    });
    TF_ImprimeDocumento janela;
    dataset::ParamList parametros;
    parametros.CreateParam(QStringLiteral("NOTA")).SetAsString(QStringLiteral("4471"));
    dialogs->answer(core::mrOk, QStringLiteral("Processo Concluído!"));
    janela.VisualizaDocumentoSemTela(8, parametros, janela.B_Visualiza);
    exportar::SetAbridorArquivo(anterior);
    EXPECT_EQ(dialogs->pending(), 0);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QDir(janela.DiretorioTemp).filePath(QStringLiteral("carta.docx")));
    QByteArray documento;
    ASSERT_EQ(test::roda(QStringLiteral("unzip"), {QStringLiteral("-p"), abertos[0], QStringLiteral("word/document.xml")}, &documento), 0);
    EXPECT_EQ(QString::fromUtf8(documento), QString::fromUtf8(test::readFile(test::dadosServicos(QStringLiteral("nota_document.xml")))));
}

// A list parameter given without the window as values separated by CR LF (the shipping lists of a
// commitment term) is one line per value, written to KORVA.CLAUSULA_IN under the parameter's order before the
// model's queries run.
TEST_F(ImprimeDocumentoTeste, ListaDadaSemTelaChegaAClausulaInAntesDasConsultas)
{
    insereModelo(11, QStringLiteral("TERMO DE COMPROMISSO"), QStringLiteral("R"), QString(),
                 R"({"formato": "korva-relatorio", "bandas": [
                   {"tipo": "detalhe", "dados": "ROMANEIOS", "altura": 6, "elementos": [{"campo": "ROMANEIO", "x": 0, "y": 0, "largura": 60, "altura": 6}]}]})");
    insereConsulta(111, 11, QStringLiteral("ROMANEIOS"),
                   QStringLiteral("SELECT CARACTER AS ROMANEIO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 6 ORDER BY CARACTER"));
    insereParametro(11, QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Lista de Valores"), QString(), 6);
    TF_ImprimeDocumento janela;
    dataset::ParamList parametros;
    parametros.CreateParam(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsString(QStringLiteral("5501\r\n5502"));
    QStringList textos;
    int previas = 0;
    korva::test::onModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<forms::TF_Preview *>(w);
            ASSERT_NE(preview, nullptr);
            textos = preview->ppViewer1->report()->PageTexts(0);
            preview->close();
        },
        &previas);
    janela.VisualizaDocumentoSemTela(11, parametros, janela.B_Visualiza);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(textos, (QStringList{QStringLiteral("5501"), QStringLiteral("5502")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 6")).toInt(), 2);
}

// The description beside a parameter with a lookup comes from the second column of its search, for the code
// typed; a search of one column cannot give it and the clerk is told.
TEST_F(ImprimeDocumentoTeste, DescricaoDoParametroPelaSegundaColunaDaPesquisa)
{
    insereModelo(12, QStringLiteral("NOTAS DO FORNECEDOR"), QStringLiteral("R"), QString(), kRelatorioItens);
    insereConsulta(121, 12, QStringLiteral("FORNECEDORES"), QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR"), 1);
    insereConsulta(122, 12, QStringLiteral("CODIGOS"), QStringLiteral("SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR"), 1);
    insereParametro(12, QStringLiteral("FORNECEDOR"), QStringLiteral("Numérico"), QString(), 1, 0, 1, 121);
    insereParametro(12, QStringLiteral("CODIGO"), QStringLiteral("Numérico"), QString(), 2, 0, 1, 122);
    TF_ImprimeDocumento janela;
    janela.show();
    digita(janela, QStringLiteral("12"));
    auto *fornecedor = janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("FORNECEDOR"));
    auto *codigo = janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("CODIGO"));
    auto *descricao = janela.gbParametros->findChild<QLabel *>(QStringLiteral("lblPsqFORNECEDOR"));
    ASSERT_TRUE(fornecedor && codigo && descricao);
    ASSERT_NE(janela.gbParametros->findChild<QToolButton *>(QStringLiteral("psqFORNECEDOR")), nullptr);
    fornecedor->setText(QStringLiteral("77"));
    Q_EMIT fornecedor->editingFinished();
    EXPECT_EQ(descricao->text(), QStringLiteral("FRIGORÍFICO BOM BOI LTDA"));
    fornecedor->setText(QStringLiteral("78"));
    Q_EMIT fornecedor->editingFinished();
    EXPECT_EQ(descricao->text(), QString());
    fornecedor->clear();
    Q_EMIT fornecedor->editingFinished();
    EXPECT_EQ(descricao->text(), QString());

    codigo->setText(QStringLiteral("77"));
    dialogs->answer(core::mrOk, QStringLiteral("A pesquisa do parâmetro CODIGO: deve trazer o código e a descrição."));
    Q_EMIT codigo->editingFinished();
    EXPECT_EQ(dialogs->pending(), 0);
}

// The window grows with the panel, 25 pixels a line, but never beyond the screen's height less 70 pixels.
TEST_F(ImprimeDocumentoTeste, JanelaCresceComOPainelAteAAlturaDaTelaMenos70)
{
    insereModelo(13, QStringLiteral("MUITOS PARAMETROS"), QStringLiteral("R"), QString(), kRelatorioItens);
    for (int i = 1; i <= 60; ++i)
        insereParametro(13, QStringLiteral("P%1").arg(i), QStringLiteral("Caracter"), QString(), i);
    TF_ImprimeDocumento janela;
    janela.show();
    digita(janela, QStringLiteral("13"));
    const QScreen *tela = janela.screen();
    ASSERT_NE(tela, nullptr);
    const int maxima = tela->availableGeometry().height() - 70;
    ASSERT_GT(145 + 60 * 25, maxima) << "the lines must be more than the screen holds";
    // The last whole line that fits: 145 and as many lines of 25 as stay within the limit.
    EXPECT_EQ(janela.height(), 145 + (maxima - 145) / 25 * 25);
    EXPECT_LE(janela.height(), maxima);
    // The lines beyond scroll inside it: the last is there, the window's buttons stay on the screen.
    EXPECT_NE(janela.gbParametros->findChild<QLineEdit *>(QStringLiteral("P60")), nullptr);
    EXPECT_EQ(test::windowFaults(&janela), QStringList());
    test::keepShot(&janela, QStringLiteral("imprime-documento-60-parametros.png"));
}

// The cap follows the screen the window is on: on a screen offering 600 pixels the window stops at 530 (145 and
// 15 lines, 520), on one offering 1,000 at 930 (145 and 31 lines, 920); a model whose lines all fit (10 lines,
// 395) is not capped on either, and one that fills the limit to the pixel (on 630: 560, 145 and 16 lines, 545;
// on 640: 570, 145 and 17 lines, exactly 570) keeps its last line.
TEST_F(ImprimeDocumentoTeste, TheHeightCapFollowsTheScreenTheWindowIsOn)
{
    insereModelo(13, QStringLiteral("MUITOS PARAMETROS"), QStringLiteral("R"), QString(), kRelatorioItens);
    for (int i = 1; i <= 60; ++i)
        insereParametro(13, QStringLiteral("P%1").arg(i), QStringLiteral("Caracter"), QString(), i);
    insereModelo(14, QStringLiteral("POUCOS PARAMETROS"), QStringLiteral("R"), QString(), kRelatorioItens);
    for (int i = 1; i <= 10; ++i)
        insereParametro(14, QStringLiteral("Q%1").arg(i), QStringLiteral("Caracter"), QString(), i);
    const struct
    {
        int tela;
        const char *modelo;
        int altura;
    } casos[] = {{600, "13", 520}, {1000, "13", 920}, {600, "14", 395}, {1000, "14", 395}, {630, "13", 545}, {640, "13", 570}};
    for (const auto &k : casos) {
        SCOPED_TRACE(std::to_string(k.tela) + " " + k.modelo);
        TF_ImprimeDocumento janela;
        janela.alturaDisponivelTela = [&k] { return k.tela; };
        janela.show();
        digita(janela, QString::fromLatin1(k.modelo));
        EXPECT_EQ(janela.height(), k.altura);
    }
}

// Refused outputs: a model whose row is gone by the time of the output, and a word-processor model printed
// where no office suite can turn it into PDF; nothing goes out and the clerk is told why.
TEST_F(ImprimeDocumentoTeste, SaidasRecusadasDizemPorque)
{
    {
        SCOPED_TRACE("the model's row is gone");
        TF_ImprimeDocumento janela;
        janela.show();
        digita(janela, QStringLiteral("7"));
        conn().execute(QStringLiteral("DELETE FROM KORVA.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = 7"));
        dialogs->answer(core::mrOk, QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"));
        int previas = 0;
        korva::test::onModal([](QWidget *w) { w->close(); }, &previas);
        janela.B_Visualiza->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(previas, 0);
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().back().caption, QStringLiteral(".:: Advertência ::."));
    }
    {
        SCOPED_TRACE("a template that is no document");
        insereModelo(14, QStringLiteral("CARTA QUEBRADA"), QStringLiteral("D"), QStringLiteral("carta.docx"), "isto não é um documento");
        insereConsulta(141, 14, QStringLiteral("NOTA"), sqlCabecalhoNota());
        insereParametro(14, QStringLiteral("NOTA"), QStringLiteral("Numérico"), QStringLiteral("4471"), 1);
        QStringList abertos;
        const exportar::AbridorArquivo anterior = exportar::SetAbridorArquivo([&abertos](const QString &c) {
            abertos << c;
            return true;
        });
        TF_ImprimeDocumento janela;
        dialogs->answer(core::mrOk, QStringLiteral("Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo cadastrado "
                                                   "ou se o mesmo não está sendo visualizado!"));
        janela.VisualizaDocumentoSemTela(14, dataset::ParamList(), janela.B_Visualiza);
        exportar::SetAbridorArquivo(anterior);
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(abertos.isEmpty());
    }
    if (!conversorPdf().isEmpty())
        GTEST_SKIP() << "an office suite is installed here";
    {
        SCOPED_TRACE("no office suite");
        QStringList impressos;
        const reports::PrinterChooser anterior = reports::SetPrinterChooser([&impressos](QPrinter &, QWidget *) {
            impressos << QStringLiteral("escolhida");
            return true;
        });
        TF_ImprimeDocumento janela;
        dataset::ParamList parametros;
        parametros.CreateParam(QStringLiteral("NOTA")).SetAsString(QStringLiteral("4471"));
        dialogs->answer(core::mrOk, QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!\r"
                                                   "Verifique a instalação do Microsoft Office ou OpenOffice"));
        janela.ImprimeDocumentoSemTela(8, parametros, janela.B_Imprime);
        reports::SetPrinterChooser(anterior);
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(impressos.isEmpty()) << "no printer asked for";
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().back().caption, QStringLiteral(".:: Advertência ::."));
    }
}
