// The import window's titles and cost boxes offscreen: the advance-title picker, the titles' add and delete,
// the advance titles kept from editing, the cost rows' add and delete, the category look-up and the columns
// the category edits or shows.
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include <QToolButton> // before the look-up helper, which clicks the dialog's OK button

#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Company 1 (SC); the NF-e fixtures' issuer is supplier 701, the CT-e's carrier supplier 702 (entity 60).
// `adiantamentos()` gives supplier 701 three open advances: 9001 "ADTO-2026-001" (100.00, settled), 9002 "AD2" of a contract
// (50.00, settled) and 9003 "AD3" (30.00, not settled).
class TitulosJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        test::cadastraTransportadora(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }
    // Supplier 701's three open advances.
    void adiantamentos()
    {
        const struct
        {
            int sequencial;
            const char *numero, *origem;
            double valor;
            QDate vencimento;
            bool liquidado;
        } adiantamentos[] = {
            {9001, "ADTO-2026-001", "A", 100.00, QDate(2026, 2, 10), true},
            {9002, "AD2", "T", 50.00, QDate(2026, 2, 20), true},
            {9003, "AD3", "A", 30.00, QDate(2026, 2, 25), false},
        };
        for (const auto &a : adiantamentos)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                "DATA_VENCIMENTO, VALOR, ORIGEM, SITUACAO_APROVACAO, DATA_BAIXA) VALUES (:S, 1, 701, :N, :V, :VALOR, :O, 'A', :B)"),
                 {{QStringLiteral("S"), a.sequencial},
                  {QStringLiteral("N"), QString::fromLatin1(a.numero)},
                  {QStringLiteral("V"), a.vencimento},
                  {QStringLiteral("VALOR"), a.valor},
                  {QStringLiteral("O"), QString::fromLatin1(a.origem)},
                  {QStringLiteral("B"), a.liquidado ? QVariant(a.vencimento) : QVariant()}});
    }
    void liberaConsultas() override { delete m_janela.data(); }

    // The window over a document, loaded as its showing loads it (the dialogs scripted by the caller).
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela(const char *documento, const char *especie = "NFE")
    {
        delete m_janela.data();
        m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        auto &m = m_janela->Modelo;
        m.CodigoEmpresa = 1;
        m.UfEmpresa = QStringLiteral("SC");
        m.nEspecie = QString::fromLatin1(especie);
        m.SetXML(test::documentoImportacao(documento));
        m_janela->ExecutaWS(m.nEspecie);
        m_janela->CarregaDadosNotaFiscal();
        return *m_janela;
    }
    // The window over a document entered on 10/03/2026 under category 7.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janelaCategoria7(const char *documento)
    {
        auto &j = janela(documento);
        j.edt_Data->setText(QStringLiteral("10/03/2026"));
        j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
        j.edt_CategoriaEntradaExit();
        return j;
    }
    // The rows of the titles as "number value advance".
    QStringList titulos()
    {
        QStringList r;
        auto &t = m_janela->Modelo.RxMTitulos;
        for (int i = 0; i < t.RecordCount(); ++i) {
            const auto v = [&](const char *c) { return t.valueAt(i, t.FieldByName(QString::fromLatin1(c))); };
            r << v("NumeroDuplicata").toString() + QLatin1Char(' ') + QString::number(v("Valor").toDouble(), 'f', 2) + QLatin1Char(' ')
                     + v("Adiantamento").toString();
        }
        return r;
    }

    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_janela;
};

// The picker's rows by title number, and the selection of some of them.
QStringList titulosSeletor(TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 &s)
{
    QStringList r;
    auto &q = *s.Q_Titulo_Adiantamento;
    for (int i = 0; i < q.RecordCount(); ++i)
        r << q.valueAt(i, q.FieldByName(QStringLiteral("NUMERO_TITULO"))).toString();
    return r;
}
void selecionaSeletor(TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 &s, const QStringList &numeros)
{
    s.DBGrid1->clearSelection();
    const QStringList todos = titulosSeletor(s);
    for (const QString &n : numeros) {
        const int linha = s.DBGrid1->RowOfRecord(int(todos.indexOf(n)));
        s.DBGrid1->selectionModel()->select(s.DBGrid1->model()->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// nfe_tres_itens.xml (total 907.50) finds three advances: on Yes the picker lists them (purchase-order column
// hidden, none has an order), refuses an empty selection, and a selection of two adds both as advance rows
// worth their open values and leaves only the third listed; the unsettled third is refused with its message.
// The advance rows are drawn in blue and their row is not edited; another row is.
TEST_F(TitulosJanelaTest, ThePickerAddsTheSelectedSettledAdvancesAsAdvanceRows)
{
    adiantamentos();
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogos.answer(core::mrYes, QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos para "
                                                "adicionar na Nota Entrada?"));
    QStringList listados, depois, colunas;
    double total = 0;
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *s = qobject_cast<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 *>(w);
            ASSERT_NE(s, nullptr);
            total = s->rVALOR_TOTAL;
            listados = titulosSeletor(*s);
            EXPECT_EQ(test::windowFaults(s), QStringList());
            for (int c = 0; c < s->DBGrid1->ColumnCount(); ++c)
                if (!s->DBGrid1->isColumnHidden(c))
                    colunas << s->DBGrid1->ColumnField(c)->DisplayName();
            dialogos.answer(core::mrOk, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"));
            s->btnAdicionaVencimento->click();
            selecionaSeletor(*s, {QStringLiteral("ADTO-2026-001"), QStringLiteral("AD2")});
            EXPECT_DOUBLE_EQ(s->somaValorAbertoSelecionados(), 150.00);
            s->btnAdicionaVencimento->click();
            depois = titulosSeletor(*s);
            selecionaSeletor(*s, {QStringLiteral("AD3")});
            dialogos.answer(core::mrOk, QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (AD3) para poder "
                                                       "inclui-lo nos Vencimentos desta Nota!"));
            s->btnAdicionaVencimento->click();
            s->B_Sair->click();
        },
        &vistas);
    auto &j = janela("nfe_tres_itens.xml");
    ASSERT_EQ(vistas, 1);
    EXPECT_DOUBLE_EQ(total, 907.50);
    EXPECT_EQ(listados, (QStringList{QStringLiteral("ADTO-2026-001"), QStringLiteral("AD2"), QStringLiteral("AD3")}));
    // No title has a purchase order: "Ordem Compra" is not shown.
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data Emissão"), QStringLiteral("Número Título"),
                                    QStringLiteral("Origem"), QStringLiteral("Vencimento"),
                                    QStringLiteral("Valor Título"), QStringLiteral("Valor Aberto"), QStringLiteral("Ressarcimento em Aberto"),
                                    QStringLiteral("Data Liquidação"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social")}));
    EXPECT_EQ(depois, QStringList{QStringLiteral("AD3")});
    EXPECT_EQ(dialogos.pending(), 0);

    // The two advances (number cut to 7 characters) are the first rows; the instalments follow.
    const QStringList linhas = titulos();
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas.mid(0, 2), (QStringList{QStringLiteral("ADTO-20 100.00 1"), QStringLiteral("AD2 50.00 1")}));
    auto &g = *j.cxGrid2DBTableView1;
    ASSERT_TRUE(g.OnCellColor);
    ui::CellStyle adiantamento, parcela;
    g.OnCellColor(0, 0, nullptr, adiantamento);
    g.OnCellColor(2, 0, nullptr, parcela);
    EXPECT_EQ(adiantamento.foreground, QColor(Qt::blue));
    EXPECT_FALSE(parcela.foreground.isValid());
    auto &t = j.Modelo.RxMTitulos;
    t.First();
    EXPECT_TRUE(g.ReadOnly()) << "an advance title is not edited";
    t.MoveBy(2);
    EXPECT_FALSE(g.ReadOnly());
}

// A CT-e's title buttons ("Inclui Titulo", "Exclui Titulo") and the grid's popup add a title of value 0,
// number "0", due on the issue date, of the carrier, and delete the current one; a typed supplier is checked
// against the register; an NF-e hides the buttons
// and its popup does nothing.
TEST_F(TitulosJanelaTest, CTeTitlesAreAddedAndDeletedByTheButtonsAndThePopup)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela("cte_toma4_icms20.xml", "CTE");
    EXPECT_EQ(j.sbInserirTitulo->toolTip(), QStringLiteral("Inclui Titulo"));
    EXPECT_EQ(j.sbExcluirTitulo->toolTip(), QStringLiteral("Exclui Titulo"));
    EXPECT_FALSE(j.sbInserirTitulo->parentWidget()->isHidden());
    ASSERT_EQ(titulos(), QStringList{QStringLiteral("881 100.00 0")}); // the billing group's title

    j.sbInserirTitulo->click();
    auto &t = j.Modelo.RxMTitulos;
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NumeroDuplicata")).AsString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Valor")).Value().toDouble(), 0.0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("DataVencimento")).Value().toDate(), QDate(2026, 3, 7));
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).Value().toInt(), 702);
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("TRANSPORTES RIO NEGRO LTDA"));
    EXPECT_EQ(j.cxGrid2DBTableView1->SelectedField()->FieldName(), QStringLiteral("Fornecedor"));
    // A supplier typed into the title is checked: unknown, refused with the code kept; known, its name.
    t.Edit();
    try {
        t.FieldByName(QStringLiteral("Fornecedor")).SetValue(799.0);
        ADD_FAILURE() << "accepted";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fornecedor não existe!"));
    }
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).Value().toInt(), 799);
    t.FieldByName(QStringLiteral("Fornecedor")).SetValue(701.0);
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("SERRA AZUL"));
    j.Adiciona1->trigger();
    EXPECT_EQ(t.RecordCount(), 3);
    j.Exclui1->trigger();
    j.sbExcluirTitulo->click();
    EXPECT_EQ(titulos(), QStringList{QStringLiteral("881 100.00 0")});

    auto &n = janela("nfe_mapeamento.xml");
    EXPECT_TRUE(n.sbInserirTitulo->parentWidget()->isHidden());
    const int antes = n.Modelo.RxMTitulos.RecordCount();
    n.Adiciona1->trigger();
    EXPECT_EQ(n.Modelo.RxMTitulos.RecordCount(), antes);
    if (antes > 0) {
        n.Exclui1->trigger();
        EXPECT_EQ(n.Modelo.RxMTitulos.RecordCount(), antes);
    }
    EXPECT_EQ(dialogos.pending(), 0);
}

// The category button (and F3 in the category edit) lists the categories by description and loads the chosen
// one; a cancelled look-up leaves the edit alone. The return category 8 opens "Qtde Estoque" and "Qtde Compra"
// to editing, the purchase category 7 closes them; "% Redução" shows for the first row's situation 20 while it
// is taxed with a reduction, and hides when that situation has no reduction.
TEST_F(TitulosJanelaTest, CategoryLookUpLoadsTheChosenCategoryAndItsColumns)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, DEVOLUCAO) VALUES (8, 'DEVOLUCAO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (3, 'ATIVO', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
                        "VALUES ('020', 'COM REDUCAO', 1, 1), ('000', 'TRIBUTADA', 1, 0)"));
    auto &j = janela("nfe_mapeamento.xml");
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    QStringList listados;
    test::escolhePesquisa(QString(), &listados);
    j.b_Pesquisa->click();
    EXPECT_EQ(listados, (QStringList{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_TRUE(j.edt_CategoriaEntrada->text().isEmpty());

    listados.clear();
    test::escolhePesquisa(QStringLiteral("8"), &listados);
    QTest::keyClick(j.edt_CategoriaEntrada, Qt::Key_F3);
    EXPECT_EQ(listados.size(), 3);
    EXPECT_EQ(j.edt_CategoriaEntrada->text(), QStringLiteral("8"));
    EXPECT_EQ(j.lblCategoria->text(), QStringLiteral("DEVOLUCAO"));
    ASSERT_FALSE(j.Modelo.RxMemoryData.IsEmpty());
    auto &g = *j.cxGrid1DBBandedTableView1;
    const auto coluna = [&g](const char *campo) -> ui::GridColumn & {
        for (int c = 0; c < g.ColumnCount(); ++c)
            if (g.Columns(c).FieldName == QLatin1String(campo))
                return g.Columns(c);
        ADD_FAILURE() << campo;
        return g.Columns(0);
    };
    EXPECT_FALSE(coluna("QuantidadeConvertida").ReadOnly);
    EXPECT_FALSE(coluna("QuantidadeCompra").ReadOnly);

    struct Caso
    {
        const char *icmsDe;
        bool reducao;
    } casos[] = {{"20", true}, {"00", false}, {"", false}, {"90", false}};
    auto &m = j.Modelo.RxMemoryData;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.icmsDe);
        m.First();
        j.Modelo.montandoGrade = true; // the supplier's side put in place without the row's checks
        m.Edit();
        m.FieldByName(QStringLiteral("IcmsDe")).SetValue(QString::fromLatin1(c.icmsDe));
        m.Post();
        j.Modelo.montandoGrade = false;
        test::escolhePesquisa(QStringLiteral("7"), &listados);
        j.b_Pesquisa->click();
        EXPECT_EQ(coluna("ReducaoIcms").Visible, c.reducao);
    }
    EXPECT_TRUE(coluna("QuantidadeConvertida").ReadOnly);
    EXPECT_TRUE(coluna("QuantidadeCompra").ReadOnly);
    EXPECT_EQ(dialogos.pending(), 0);
}

// "Inclui Distribuição Financeira" adds a cost row of value 0 for the current item (its number, material and
// warehouse) and "Exclui Distribuição Financeira" deletes the current cost row; with no cost row it does nothing.
TEST_F(TitulosJanelaTest, CostRowButtonsAddARowOfTheCurrentItemAndDeleteIt)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaCategoria7("nfe_mapeamento.xml");
    auto &g = j.Modelo.RxMemoryData;
    g.First();
    g.Next(); // the second item
    j.Modelo.montandoGrade = true;
    g.Edit();
    g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("2001"));
    g.FieldByName(QStringLiteral("CodigoAlmoxarifado")).SetValue(4.0);
    g.Post();
    j.Modelo.montandoGrade = false;
    const int item = g.FieldByName(QStringLiteral("id_item")).Value().toInt();
    EXPECT_EQ(j.BIncluirDistribuicao->toolTip(), QStringLiteral("Inclui Distribuição Financeira"));
    EXPECT_EQ(j.BExcluirDistribuicao->toolTip(), QStringLiteral("Exclui Distribuição Financeira"));

    auto &d = j.Modelo.RxMDistribuicaoCusto;
    j.BIncluirDistribuicao->click();
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.State(), dataset::dsBrowse);
    EXPECT_EQ(d.FieldByName(QStringLiteral("id_item")).Value().toInt(), item);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ProdutoPara")).AsString(), QStringLiteral("2001"));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).Value().toInt(), 4);
    EXPECT_DOUBLE_EQ(d.FieldByName(QStringLiteral("Valor")).Value().toDouble(), 0.0);
    EXPECT_TRUE(d.FieldByName(QStringLiteral("CodigoContaContabil")).Value().isNull());
    EXPECT_EQ(j.cxGridDBDistribuicaoFinanceira->SelectedField()->FieldName(), QStringLiteral("CodigoContaContabil"));
    // The grid's captions, its read-only descriptions and the summed value.
    auto &grade = *j.cxGridDBDistribuicaoFinanceira;
    QStringList colunas;
    for (int c = 0; c < grade.ColumnCount(); ++c)
        if (grade.Columns(c).Visible)
            colunas << grade.Columns(c).Title + (grade.Columns(c).ReadOnly ? QStringLiteral("*") : QString());
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("Código"), QStringLiteral("Conta Contábil*"), QStringLiteral("Código"),
                                    QStringLiteral("Objeto Custo*"), QStringLiteral("Valor")}));
    d.Edit();
    d.FieldByName(QStringLiteral("Valor")).SetValue(1234.5);
    d.Post();
    EXPECT_EQ(grade.FooterText(4), QStringLiteral("1.234,50"));
    j.BExcluirDistribuicao->click();
    EXPECT_EQ(d.RecordCount(), 0);
    j.BExcluirDistribuicao->click();
    EXPECT_EQ(d.RecordCount(), 0);
    EXPECT_EQ(dialogos.pending(), 0);
}

// Moving through the grid, the "Aplicação Direta" column is edited only on a mapped row that is not of direct
// application; a row without material leaves it as it was.
TEST_F(TitulosJanelaTest, DirectApplicationColumnIsEditedOnlyOnARowThatIsNotDirect)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaCategoria7("nfe_mapeamento.xml");
    auto &g = j.Modelo.RxMemoryData;
    ASSERT_GE(g.RecordCount(), 2);
    j.Modelo.montandoGrade = true; // rows 1 and 2 mapped, row 2 of direct application; row 3 without material
    for (const auto &[linha, direta] : std::initializer_list<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 1}}) {
        g.SetRecNo(linha);
        g.Edit();
        g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(linha == 3 ? QString() : QStringLiteral("2001"));
        g.FieldByName(QStringLiteral("AplicacaoDireta")).SetValue(direta);
        g.Post();
    }
    j.Modelo.montandoGrade = false;
    auto &coluna = [&j]() -> ui::GridColumn & {
        auto &grade = *j.cxGrid1DBBandedTableView1;
        for (int c = 0; c < grade.ColumnCount(); ++c)
            if (grade.Columns(c).FieldName == QLatin1String("AplicacaoDireta"))
                return grade.Columns(c);
        ADD_FAILURE() << "no column";
        return grade.Columns(0);
    }();
    for (const auto &[linha, fechada] : std::initializer_list<std::pair<int, bool>>{{1, false}, {2, true}, {1, false}, {3, false}}) {
        SCOPED_TRACE(linha);
        g.SetRecNo(linha);
        EXPECT_EQ(coluna.ReadOnly, fechada);
    }
    EXPECT_EQ(dialogos.pending(), 0);
}

} // namespace
