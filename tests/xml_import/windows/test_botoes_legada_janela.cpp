// The older import window's buttons beside its grids: the titles' and cost rows' add and delete with their
// pop-up menus and field checks, the DANFE through the document manager, the rules window and the divergence
// report.
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/xml_import/windows/JanelaLegadaFixture.h"
#include "tests/xml_import/windows/RegrasImpostoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString kChaveNFeBotoes = QStringLiteral("41150311444777000161550010000043211000043219");

// Company 1 in SC; the NF-e 3.10 "nfe310_embalagens.xml" (two items, supplier 701) and the CT-e 2.00
// "cte200_frete_documentos.xml" (carrier 702, issued 06/03/2015); category 5 "FRETES".
class BotoesLegadaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraImportacaoLegada(conn());
    }
    void liberaConsultas() override { j.reset(); }

    // Takes a window from creation to loaded rows. The rows are there only after the dates, the
    // category and the category's exit handler, as the rules test shows by stopping before them. A
    // second call replaces j and so destroys the window opened before; a reference kept from the
    // earlier call dangles afterwards.
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo &abre(const char *arquivo, const char *especie)
    {
        j = test::janelaLegada(test::documentoImportacao(arquivo), especie);
        j->SetChaveAcesso(QString::fromLatin1(especie) == QLatin1String("NFE") ? kChaveNFeBotoes : QString());
        j->FormShow();
        j->SetDatas(j->edt_DataEmi->text(), QStringLiteral("10/03/2015"));
        j->SetCategoria(QStringLiteral("5"));
        j->edt_CategoriaEntradaExit();
        return *j;
    }
    static QString texto(dataset::DataSet &t, const char *campo) { return t.FieldByName(QString::fromLatin1(campo)).AsString(); }

    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> j;
};

TEST_F(BotoesLegadaTest, ACtesTitlesAreAddedAndDeletedByTheirButtonsAndMenuAnNFesAreNot)
{
    // The default handler fails the test for a dialog that has no prepared answer, so silence is
    // checked throughout.
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &w = abre("cte200_frete_documentos.xml", "CTE");
    auto &t = w.Modelo.RxMTitulos;
    // The count read from the document is the base for the checks: one more after the button, two
    // more after the menu, and back to it after two deletes.
    const int lidos = t.RecordCount();
    EXPECT_EQ(w.sbInserirTitulo->toolTip(), QStringLiteral("Inclui Titulo"));
    EXPECT_EQ(w.sbExcluirTitulo->toolTip(), QStringLiteral("Exclui Titulo"));
    // A new title: no value, number "0", due on the issue date, the carrier as supplier with its name.
    w.sbInserirTitulo->click();
    ASSERT_EQ(t.RecordCount(), lidos + 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Valor")).Value().toDouble(), 0.0);
    EXPECT_EQ(texto(t, "NumeroDuplicata"), QStringLiteral("0"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("DataVencimento")).Value().toDate(), QDate(2015, 3, 6));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).Value().toInt(), 702);
    EXPECT_EQ(texto(t, "RazaoSocial"), w.L_Remetente->text());
    // The pop-up menu's items do the same.
    w.Adiciona1->trigger();
    EXPECT_EQ(t.RecordCount(), lidos + 2);
    w.Exclui1->trigger();
    w.sbExcluirTitulo->click();
    EXPECT_EQ(t.RecordCount(), lidos);

    // An NF-e's titles come from its document: the buttons change nothing.
    auto &n = abre("nfe310_embalagens.xml", "NFE");
    // The second abre destroyed the first window, so w and t must not be used from here on.
    ASSERT_EQ(n.Modelo.RxMTitulos.RecordCount(), 3);
    // Handlers are called directly because click() on a disabled button does nothing in Qt, and
    // the handler itself has to leave the three titles alone.
    n.sbInserirTituloClick();
    n.Adiciona1->trigger();
    n.sbExcluirTituloClick();
    EXPECT_EQ(n.Modelo.RxMTitulos.RecordCount(), 3);
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_F(BotoesLegadaTest, CostRowsOfADirectApplicationRowWithTheirLookUpsAndChecks)
{
    // Only account 10 and cost object 77 are registered here, which makes 99 and 78 below the
    // unknown codes.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA) VALUES (10, 1, 'CONSUMO GERAL', '10')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (77, 'MANUTENCAO')"));
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &w = abre("nfe310_embalagens.xml", "NFE");
    auto &g = w.Modelo.RxMemoryData;
    ASSERT_EQ(g.RecordCount(), 2);
    // The second row is of direct application on material 1001 in warehouse 10 (put as the mapping would, without
    // the material's events): its cost box shows.
    g.Last();
    // The row must be posted while this flag is up, and the flag must be down again before the
    // moves between rows, so that those run as in normal use.
    w.Modelo.montandoGrade = true;
    g.Edit();
    g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("1001"));
    g.FieldByName(QStringLiteral("AplicacaoDireta")).SetValue(1);
    g.FieldByName(QStringLiteral("CodigoAlmoxarifado")).SetValue(10);
    g.Post();
    w.Modelo.montandoGrade = false;
    g.First();
    // isHidden() reads the widget's own flag and so does not depend on the window being on screen,
    // as isVisible() does. Leaving the marked row and coming back shows that the box follows the
    // current row.
    EXPECT_TRUE(w.grpDistribuicao->isHidden());
    g.Last();
    EXPECT_FALSE(w.grpDistribuicao->isHidden());

    auto &d = w.Modelo.RxMDistribuicaoCusto;
    w.BIncluirDistribuicao->click();
    w.resize(1366, 768);
    w.grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-legada-custos-1366x768.png")));
    ASSERT_EQ(d.RecordCount(), 1);
    // The columns are account, cost object, value and material, then the two asked for. The new
    // row takes material 1001, item 2 and warehouse 10 from the current item, while the account
    // starts as 0, the cost object empty and the value as 0.00.
    EXPECT_EQ(test::linhasCusto(w.Modelo, {QStringLiteral("id_item"), QStringLiteral("CodigoAlmoxarifado")}),
              (std::vector<QStringList>{{"0", "", "0.00", "1001", "2", "10"}}));

    // The account's and cost object's buttons: an unknown code is refused under "Distribuição de Custo", a
    // known one brings its description.
    QString escolha = QStringLiteral("99");
    // The hook captures escolha by reference, so assigning another code changes what the next
    // look-up returns without replacing the hook.
    w.escolhePesquisa = [&escolha](const Pesquisa &) { return escolha; };
    dialogos.answer(core::IDOK, QStringLiteral(" - Conta Contábil não existe!"));
    EXPECT_THROW(w.botaoColunaCusto(QStringLiteral("CodigoContaContabil")), core::EAbort);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown().back().caption, QStringLiteral("Distribuição de Custo"));
    // Cancel drops the edit left by the refused account. The refusal of 78 further down gets no
    // Cancel, because that would also drop account 10, which is still unposted there.
    d.Cancel();
    escolha = QStringLiteral("10");
    w.botaoColunaCusto(QStringLiteral("CodigoContaContabil"));
    EXPECT_EQ(texto(d, "ContaContabil"), QStringLiteral("CONSUMO GERAL"));
    escolha = QStringLiteral("78");
    dialogos.answer(core::IDOK, QStringLiteral(" - Objeto de Custo não existe!"));
    EXPECT_THROW(w.botaoColunaCusto(QStringLiteral("CodigoObjetoCusto")), core::EAbort);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown().back().caption, QStringLiteral("Distribuição de Custo"));
    escolha = QStringLiteral("77");
    w.botaoColunaCusto(QStringLiteral("CodigoObjetoCusto"));
    EXPECT_EQ(texto(d, "ObjetoCusto"), QStringLiteral("MANUTENCAO"));
    // An account without a value is not posted.
    try {
        d.Post();
        ADD_FAILURE() << "posted without a value";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("É necessário informar o Valor! "));
    }
    // The refused Post leaves the row in edit state, so the value can be set without another
    // Edit().
    d.FieldByName(QStringLiteral("Valor")).SetValue(120.0);
    d.Post();
    EXPECT_EQ(test::linhasCusto(w.Modelo), (std::vector<QStringList>{{"10", "77", "120.00", "1001"}}));

    // The grid's menu: "&Adiciona" on Insert, "&Exclui" on Ctrl+Del.
    EXPECT_EQ(w.MenuItem1->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(w.MenuItem3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    w.MenuItem1->trigger();
    EXPECT_EQ(d.RecordCount(), 2);
    w.MenuItem3->trigger();
    w.BExcluirDistribuicao->click();
    EXPECT_EQ(d.RecordCount(), 0);
    EXPECT_EQ(dialogos.pending(), 0);
}

TEST_F(BotoesLegadaTest, DanfeFromTheConfiguredDocumentManagerOnly)
{
    auto standin = std::make_unique<standins::GerenciadorDocumentosStandin>();
    ASSERT_TRUE(standin->listen());
    standin->setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
    standin->adicionaDocumento(kChaveNFeBotoes);
    exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA) "
                        "VALUES (1, '127.0.0.1', :P, 'G1', 'importa', 's3nha')"),
         {{QStringLiteral("P"), int(standin->porta())}});
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &w = abre("nfe310_embalagens.xml", "NFE");
    QStringList abertos;
    w.abreDanfe = [&abertos](const QString &caminho) {
        abertos << caminho;
        return true;
    };
    w.btnPreview->click();
    ASSERT_EQ(abertos.size(), 1);
    QFile f(abertos.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), standin->pdf(kChaveNFeBotoes));
    f.close();
    QFile::remove(abertos.front());
    // An address the server answers on another port is not downloaded.
    standin->setEnderecoRespondido(QStringLiteral("http://127.0.0.1:%1/arquivos/x.pdf").arg(standin->porta() + 1).toUtf8());
    dialogos.answer(core::mrOk);
    w.btnPreview->click();
    // Still one path: the hook is not reached when the answered address names the configured port
    // plus one.
    EXPECT_EQ(abertos.size(), 1);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.shown().front().text.contains(QStringLiteral("não devolveu um endereço válido do DANFE"))) << dialogos.shown().front().text.toStdString();
}

TEST_F(BotoesLegadaTest, RulesWindowShowsTheCurrentRowsKeysAndTheDivergenceReportItsPreview)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The helper abre is not used, as it would confirm the category and load rows, while the first
    // half needs a window without them.
    j = test::janelaLegada(test::documentoImportacao("nfe310_embalagens.xml"), "NFE");
    j->FormShow();
    auto &w = *j;
    // No rows: nothing shown.
    int vistas = 0;
    test::onModal([](QWidget *m) { ADD_FAILURE() << m->objectName().toStdString(); }, &vistas);
    w.btnVisualizaRegrasImpostosClick();
    // Once its time has passed the watcher is gone; still armed, it would report the rules window
    // opened further down as a failure.
    QTest::qWait(1300); // longer than the modal watcher waits
    EXPECT_EQ(vistas, 0);

    w.SetDatas(w.edt_DataEmi->text(), QStringLiteral("10/03/2015"));
    w.SetCategoria(QStringLiteral("5"));
    w.edt_CategoriaEntradaExit();
    auto &t = w.Modelo.RxMemoryData;
    t.Last();
    t.Edit();
    // Three different values make a swapped pair of keys show, and putting them on the last row
    // makes a read of the first row show too.
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_ICMS")).SetValue(11.0);
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_IPI")).SetValue(22.0);
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).SetValue(33.0);
    t.Post();
    const std::array<double, 3> chaves = test::chavesRegrasMostradas([&w] { w.btnVisualizaRegrasImpostos->click(); }, &vistas);
    EXPECT_EQ(vistas, 1);
    EXPECT_DOUBLE_EQ(chaves[0], 11.0);
    EXPECT_DOUBLE_EQ(chaves[1], 22.0);
    EXPECT_DOUBLE_EQ(chaves[2], 33.0);

    // "&Imprimir Divergencias" is hidden; pressed, it shows the day's report in a preview.
    EXPECT_EQ(w.B_Novo->text(), QStringLiteral("&Imprimir Divergencias"));
    EXPECT_TRUE(w.B_Novo->isHidden());
    vistas = 0;
    test::onModal([](QWidget *m) { m->close(); }, &vistas);
    w.B_NovoClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(w.Divergencias().logotipoCarregado());
}

} // namespace
