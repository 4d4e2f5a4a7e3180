/*
 * Drives the legacy XML import window from a loaded document to its grid, look-ups and save,
 * checking both the widgets and the fields of the Modelo behind them. A test builds the window
 * from a sample NF-e or CT-e, runs FormShow directly or by showing the window, and only then works
 * on it. Where grid rows from the document are needed, the category is set first and its exit
 * handler called, because that handler does the mapping. A DialogScript turns a dialog nobody
 * expected into a test failure; an expected one has its answer queued beforehand.
 */
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/support/WindowCheck.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/xml_import/windows/JanelaLegadaFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <QToolButton>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Company 1 in SC; the NF-e 3.10 issuer is supplier 701 (PR), the CT-e 2.00 carrier supplier 702 (SC).
// Category 5 "FRETES"; entry CFOP 2101 from outside the state and 1101 inside it.
class JanelaLegadaTest : public test::BancoNotaEntradaTest
{
protected:
    // The base SetUp comes first because conn() and exec() work on the database it prepares. The
    // two operation natures differ in TIPO_NATUREZA, 'FE' for 2101 and 'DE' for 1101, and the CFOP
    // test relies on that difference to have one code accepted and the other refused.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraImportacaoLegada(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (1, '2101', 'COMPRA FORA', 'FE', 'E')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (2, '1101', 'COMPRA DENTRO', 'DE', 'E')"));
    }

    // The calling protocol up to the show: fields, text, binding, FormShow.
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> janela(const QByteArray &xml, const char *especie)
    {
        return test::janelaLegada(xml, especie);
    }
    void mostra(TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo &j)
    {
        j.show(); // showing runs FormShow, which reads the document
        QApplication::processEvents();
        // The frame is known only once the window is on screen, so this follows the show and the
        // first round of events. Taking the decorations off makes the whole window, not just its
        // client area, fit MaxWindowSize: a title bar of 30 pixels leaves the client 30 pixels
        // shorter.
        j.resize(test::MaxWindowSize - (j.frameGeometry().size() - j.size()));
        QApplication::processEvents();
    }
    // Rows are read by index, without First or Next, so a test can call this in the middle of
    // editing a row. An empty dataset gives an empty list.
    static QStringList coluna(dataset::DataSet &t, const char *campo)
    {
        QStringList r;
        for (int i = 0; i < t.RecordCount(); ++i)
            r << t.valueAt(i, t.FieldByName(QString::fromLatin1(campo))).toString();
        return r;
    }
};

TEST_F(JanelaLegadaTest, NFe310ShownWithHeaderTitlesAndOrderBox)
{
    // Declared before the window, so it is destroyed after it and still catches a dialog raised
    // while the window closes.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    // Building the window also sets the global pointer, before any show.
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, j.get());
    mostra(*j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10"));
    EXPECT_EQ(j->L_Documento->text(), QStringLiteral("4321"));
    EXPECT_EQ(j->L_Remetente->text(), QStringLiteral("EMBALAGENS SERRA AZUL LTDA"));
    EXPECT_EQ(j->L_Valor->text(), QStringLiteral("1.140,00"));
    EXPECT_EQ(j->edt_DataEmi->text(), QStringLiteral("05/03/2015"));
    EXPECT_FALSE(j->edt_DataEmi->isEnabled());
    EXPECT_FALSE(j->lbPreenchimento->isHidden()); // no entry date nor category yet
    EXPECT_FALSE(j->Memo_OrdemCompra->isHidden());
    EXPECT_FALSE(j->btnPreview->isHidden());
    EXPECT_TRUE(j->grpDocReferenciados->isHidden());
    EXPECT_TRUE(j->pTituloPagar->isHidden());
    EXPECT_EQ(coluna(j->Modelo.RxMTitulos, "NumeroDuplicata"), (QStringList{"4321-1", "4321-2", "4321-3"}));
    // The hint goes away as soon as both edits hold text; the exit handler has not run yet at this
    // point.
    j->edt_Data->setText(QStringLiteral("10/03/2015"));
    j->edt_CategoriaEntrada->setText(QStringLiteral("5"));
    EXPECT_TRUE(j->lbPreenchimento->isHidden());
    // The first category maps the grid: one row per item, the supplier's side from the document.
    j->edt_CategoriaEntradaExit();
    QApplication::processEvents();
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "ProdutoDe"), (QStringList{"CX-40", "FITA-48"}));
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "ProdutoDescricao").value(0), QStringLiteral("CAIXA DE PAPELÃO ONDULADO 40X30"));
    // These are the supplier's outgoing codes, starting with 6 for a sale to another state, not
    // the entry codes the company will record.
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "CfopDe"), (QStringList{"6101", "6102"}));
    // The picture is for looking at; no assertion reads it. It is overwritten on each run.
    j->grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-legada-nfe-1366x768.png")));
    EXPECT_EQ(test::windowFaults(j.get()), QStringList());
}

TEST_F(JanelaLegadaTest, CTe200ShownWithTitlesAndTransportedDocuments)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("cte200_frete_documentos.xml"), "CTE");
    mostra(*j);
    EXPECT_EQ(j->L_Documento->text(), QStringLiteral("777"));
    EXPECT_EQ(j->L_Remetente->text(), QStringLiteral("TRANSPORTES RIO NEGRO LTDA"));
    EXPECT_EQ(j->L_Valor->text(), QStringLiteral("310,50"));
    // A CT-e turns the layout around: the referenced documents and the payable title panel appear,
    // while the purchase order box and the preview button, shown for an NF-e, are hidden.
    EXPECT_FALSE(j->grpDocReferenciados->isHidden());
    EXPECT_TRUE(j->Memo_OrdemCompra->isHidden());
    EXPECT_TRUE(j->btnPreview->isHidden());
    EXPECT_FALSE(j->pTituloPagar->isHidden());
    EXPECT_TRUE(j->sbInserirTitulo->isEnabled());
    EXPECT_EQ(coluna(j->Modelo.RxMTitulos, "NumeroDuplicata"), (QStringList{"777-1", "777-2"}));
    EXPECT_EQ(coluna(j->Modelo.RxMemoryDocRelacionados, "especie"), (QStringList{"NF", "NFe"}));
    j->edt_Data->setText(QStringLiteral("10/03/2015"));
    j->edt_CategoriaEntrada->setText(QStringLiteral("5"));
    j->edt_CategoriaEntradaExit();
    QApplication::processEvents();
    // Leaving the edit looks the code up: 5 brings the name from the register into the label and
    // becomes the category the window reports.
    EXPECT_EQ(j->lblCategoria->text(), QStringLiteral("FRETES"));
    EXPECT_EQ(j->SeqCategoriaEntrada().toInt(), 5);
    j->grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-legada-cte-1366x768.png")));
    EXPECT_EQ(test::windowFaults(j.get()), QStringList());
}

TEST_F(JanelaLegadaTest, CategoryNotRegisteredIsRefusedAndZeroIsSkipped)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("cte200_frete_documentos.xml"), "CTE");
    j->FormShow();
    // Zero counts as no category: the exit handler returns without a dialog and the hint stays.
    j->SetCategoria(QStringLiteral("0"));
    j->edt_CategoriaEntradaExit();
    EXPECT_EQ(j->Modelo.old_Categoria, 0);
    // The window was never shown here, so isVisible would be false for every child. isHidden tells
    // only whether the widget itself was hidden, which is why the tests ask for that.
    EXPECT_FALSE(j->lbPreenchimento->isHidden());
    // The answer must be queued before the call that opens the dialog, since the dialog is handled
    // inside that call.
    dialogs.answer(core::IDOK, QStringLiteral(" - Categoria de entrada não cadastrada"));
    j->SetCategoria(QStringLiteral("99"));
    EXPECT_THROW(j->edt_CategoriaEntradaExit(), core::EAbort);
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral(".:: Informação ::."));
    // The refused code stays in the edit for the user to correct, but old_Categoria keeps 0, so 99
    // is never recorded as the category in force.
    EXPECT_EQ(j->edt_CategoriaEntrada->text(), QStringLiteral("99"));
    EXPECT_EQ(j->Modelo.old_Categoria, 0);
}

TEST_F(JanelaLegadaTest, TypedCfopAgainstTheSupplierDirectionInTheGrid)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    j->FormShow();
    auto &t = j->Modelo.RxMemoryData;
    // No category was set, so the row is made by hand with just the supplier's CFOP. It is posted
    // and then reopened, so the entry code is typed into an existing row.
    t.Append();
    t.FieldByName(QStringLiteral("CfopDe")).SetValue(QStringLiteral("6101"));
    t.Post();
    t.Edit();
    dialogs.answer(core::mrOk);
    // The check runs as the field is set, not at Post. Supplier code 6101 comes from outside the
    // state, so 1101, registered as 'DE', is refused and 2101, registered as 'FE', passes.
    EXPECT_THROW(t.FieldByName(QStringLiteral("CfopPara")).SetValue(QStringLiteral("1101")), core::EAbort);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], QStringLiteral("O CFOP informado 1101 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
                                                 "para utilização Fora do Estado! Por favor, verifique!"));
    // The refusal leaves the row in edit, so the second code needs no new Edit.
    EXPECT_NO_THROW(t.FieldByName(QStringLiteral("CfopPara")).SetValue(QStringLiteral("2101")));
    t.Post();
    // The CFOP button and F3 do nothing while the automatic rules decide the codes.
    j->Modelo.vImpostoEntradaAutomatico = true;
    j->escolhePesquisa = [](const Pesquisa &) {
        ADD_FAILURE() << "look-up opened";
        return QString();
    };
    j->botaoColunaGrade(QStringLiteral("CfopPara"));
    j->teclaF3Grade();
}

TEST_F(JanelaLegadaTest, BatchOfThreeGoesOnAfterTheRefusedSecond)
{
    // Three CT-e in a row, the second from a carrier the register does not hold. No box is shown: the
    // refusal is the second document's error and the third is imported.
    const QByteArray bom = test::documentoImportacao("cte200_frete_documentos.xml");
    // Changing a QByteArray copy leaves bom as it was. If the searched text were missing from the
    // sample, replace would change nothing and the lists expected at the end would no longer
    // match.
    QByteArray desconhecido = bom;
    desconhecido.replace("<emit><CNPJ>22333444000172</CNPJ>", "<emit><CNPJ>99888777000155</CNPJ>");
    QByteArray terceiro = bom;
    terceiro.replace("<nCT>777</nCT>", "<nCT>778</nCT>");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "a box in the batch: " << d.toStdString(); });
    QStringList gravados, erros;
    const entry_invoice::GuardaFlag batch(entry_invoice::vImportacaoMultiCTe, true);
    for (const QByteArray &xml : {bom, desconhecido, terceiro}) {
        try {
            // The window lives inside the try block, so it is destroyed before the next document
            // starts, also when an exception leaves the block. Two windows never compete for the
            // global pointer.
            auto j = janela(xml, "CTE");
            // A number gets into gravados only when the save reaches this hook, which makes the
            // list proof of what was saved.
            j->gravacao = [&](TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo &w) { gravados << w.Modelo.NumeroNota; };
            j->FormShow();
            j->SetDatas(QStringLiteral("06/03/2015"), QStringLiteral("06/03/2015"));
            j->SetCategoria(QStringLiteral("5"));
            j->edt_CategoriaEntradaExit();
            j->B_GravaClick();
            // Reached only when nothing was thrown. Each document thus adds one entry, empty or a
            // message, and the position in erros is the position in the batch.
            erros << QString();
        } catch (const core::Error &e) {
            erros << e.message();
        }
    }
    EXPECT_EQ(gravados, (QStringList{"777", "778"}));
    EXPECT_EQ(erros, (QStringList{QString(), QStringLiteral("Entidade não cadastrada"), QString()}));
    EXPECT_EQ(dialogs.shown().size(), 0u);
}

} // namespace

namespace {

TEST_F(JanelaLegadaTest, LookUpsOfTheWindowHandTheirChoiceToTheRow)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')"));
    // The doubled quote is SQL for a single apostrophe; the name read back further down shows that
    // it survives the look-up.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA) "
                        "VALUES (1, '100', 'CAIXA D''ÁGUA 40X30', 'D', 'UN')"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    j->FormShow();
    j->SetDatas(QStringLiteral("05/03/2015"), QStringLiteral("10/03/2015"));
    j->SetCategoria(QStringLiteral("5"));
    j->edt_CategoriaEntradaExit();
    ASSERT_EQ(j->Modelo.RxMemoryData.RecordCount(), 2);
    QStringList vistas;
    QString escolha;
    // The hook captures escolha by reference, so changing the variable changes what the next
    // look-up returns. It starts empty, which stands for a cancelled look-up.
    j->escolhePesquisa = [&](const Pesquisa &p) {
        vistas << p.sql.section(QLatin1Char(' '), 0, 2);
        return escolha;
    };
    // A cancelled look-up changes nothing; a chosen material brings its name.
    auto &t = j->Modelo.RxMemoryData;
    t.First();
    j->botaoColunaGrade(QStringLiteral("ProdutoPara"));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("ProdutoPara")).AsString().isEmpty());
    escolha = QStringLiteral("100");
    j->botaoColunaGrade(QStringLiteral("ProdutoPara"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ProdutoPara")).AsString(), QStringLiteral("100"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("CAIXA D'ÁGUA 40X30"));
    // The order look-up gives the order's year/number reference, the one every query of the memo matches.
    escolha = QStringLiteral("2015/15");
    j->B_OrdemCompraClick();
    EXPECT_EQ(j->Modelo.Memo_OrdemCompra, QStringList{QStringLiteral("2015/15")});
    EXPECT_EQ(j->Memo_OrdemCompra->toPlainText(), QStringLiteral("2015/15"));
    j->B_LimpaOCClick();
    EXPECT_TRUE(j->Memo_OrdemCompra->toPlainText().isEmpty());
    // F3 in the category edit opens the categories; cancelled, the category stays.
    escolha.clear();
    QTest::keyClick(j->edt_CategoriaEntrada, Qt::Key_F3);
    EXPECT_EQ(j->edt_CategoriaEntrada->text(), QStringLiteral("5"));
    // Two for the product, one for the order and one for the category; cancelled look-ups count
    // too, and clearing the orders opens none.
    EXPECT_EQ(vistas.size(), 4);
}

} // namespace

namespace {

TEST_F(JanelaLegadaTest, MaterialTypedInTheGridRefreshesEveryRowAndFactorsRoundHalvesToEven)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA) "
                        "VALUES (1, '100', 'CAIXA 40X30', 'D', 'UN')"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    mostra(*j);
    j->SetDatas(QStringLiteral("05/03/2015"), QStringLiteral("10/03/2015"));
    j->SetCategoria(QStringLiteral("5"));
    j->edt_CategoriaEntradaExit();
    auto &t = j->Modelo.RxMemoryData;
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    t.Next(); // the second row takes material 100 first
    t.Edit();
    t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("100"));
    // The description arrives when the code is set, before any Post.
    EXPECT_EQ(coluna(t, "DescricaoProdutoPara").value(1), QStringLiteral("CAIXA 40X30"));
    // The register renames the material; typing it in the first row's cell refreshes the second row too.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET NOME = 'CAIXA PAPELÃO 40X30' WHERE CODIGO_MATERIAL = '100'"));
    ui::DBGrid &g = *j->cxGrid1DBBandedTableView1;
    int material = -1;
    for (int c = 0; c < g.ColumnCount(); ++c)
        if (g.Columns(c).FieldName == QLatin1String("ProdutoPara"))
            material = c;
    ASSERT_GE(material, 0);
    // The cell editor exists only after edit() and takes the focus, so it is fetched through
    // focusWidget once events have run. Return then commits the text to the dataset.
    g.setFocus();
    g.setCurrentIndex(g.model()->index(0, material));
    g.edit(g.currentIndex());
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("100"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(coluna(t, "ProdutoPara"), (QStringList{"100", "100"}));
    EXPECT_EQ(coluna(t, "DescricaoProdutoPara"), (QStringList{"CAIXA PAPELÃO 40X30", "CAIXA PAPELÃO 40X30"}));
    // A factor recomputes the stock quantity to three decimals, halves to even.
    struct Caso
    {
        // 0.0625 and 0.1875 are exact in binary, so both are true ties at three decimals. 62.5
        // thousandths goes to the even 62, where rounding halves up would give 63; 187.5 goes to
        // 188, which rules out plain truncation. The last case shows the factor at work: 500 times
        // 12 is 6000.
        double quantidade, fator, estoque;
    } casos[] = {{0.0625, 1, 0.062}, {0.1875, 1, 0.188}, {500, 12, 6000}};
    for (const Caso &c : casos) {
        t.First();
        t.Edit();
        t.FieldByName(QStringLiteral("ProdutoQtde")).SetValue(c.quantidade);
        t.FieldByName(QStringLiteral("FatorConversao")).SetValue(c.fator);
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("QuantidadeConvertida")).Value().toDouble(), c.estoque) << c.quantidade;
        // The purchase quantity keeps the supplier's figure, untouched by factor or rounding.
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("QuantidadeCompra")).Value().toDouble(), c.quantidade);
    }
}

} // namespace

namespace {

TEST_F(JanelaLegadaTest, AutomaticTaxRulesFromTheirStartDay)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2015, 3, 10)}});
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    j->FormShow();
    struct Caso
    {
        // The start day itself counts: with 10/03/2015 configured, an entry on the 9th is manual
        // and one on the 10th is automatic.
        const char *entrada;
        bool automatico;
    } casos[] = {{"09/03/2015", false}, {"10/03/2015", true}, {"11/03/2015", true}};
    for (const Caso &c : casos) {
        j->edt_Data->setText(QString::fromLatin1(c.entrada));
        j->verificaImpostoEntradaAutomatico();
        EXPECT_EQ(j->Modelo.vImpostoEntradaAutomatico, c.automatico) << c.entrada;
        EXPECT_EQ(j->btnVisualizaRegrasImpostos->isHidden(), !c.automatico) << c.entrada;
    }
    // The entry date is still 11/03/2015 and the rules were on, so the change to false comes from
    // the empty start day alone. It also shows that the setting is read again at each check, not
    // kept from FormShow.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL"));
    j->verificaImpostoEntradaAutomatico();
    EXPECT_FALSE(j->Modelo.vImpostoEntradaAutomatico);
    EXPECT_TRUE(j->btnVisualizaRegrasImpostos->isHidden());
}

} // namespace
