// The import window's mapping grid columns, their look-up buttons and F3, the look-ups of the side boxes
// (purchase orders, titles' supplier, cost table) and the routine they share, `retornaPesquisa`.
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"
#include "xml_import/core/PesquisasImportacao.h"
#include "xml_import/windows/BotoesImportacao.h"
#include "xml_import/windows/ColunasGrade.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QKeyEvent>
#include <QToolButton>


namespace korva::xml_import {

using namespace korva;

namespace {

// Pictures of the grid: quantities and values of the document, purchase and stock quantities.
constexpr const char *kQtde = "#,###,##0.00";
constexpr const char *kValor = "###,###,###,##0.00";
constexpr const char *kQtdeEstoque = "#,0.000";

// One row per grid column, beginning with band, caption and field name. Captions repeat across
// bands ("Código", "DE", "PARA"), while each field name occurs once, so code looks columns up by
// field name. The fifth value is -1 in most rows; the rows with another number all have true
// before it. The same table feeds poeColunasMapeamento and m_botoes, which keeps the grid and its
// look-ups in step.
const ColunaGrade kColunasGrade[] = {
    {"Itens", "Código", "ProdutoDe", false, -1, 80, ""},
    {"Itens", "Descrição", "ProdutoDescricao", false, -1, 200, ""},
    {"Itens", "Qtde", "ProdutoQtde", false, -1, 75, kQtde},
    {"Itens", "Und", "UnidadeMedida", false, -1, 45, ""},
    {"Itens", "Unitário", "ProdutoUnitario", false, -1, 80, kValor},
    {"Itens", "Valor Bruto", "ProdutoValor", false, -1, 85, kValor},
    {"Itens", "Valor Líquido", "ProdutoValorLiquido", false, -1, 90, kValor},
    {"Material", "Código", "ProdutoPara", true, 0, 80, ""},
    {"Material", "Descrição", "DescricaoProdutoPara", false, -1, 190, ""},
    {"Material", "Nota Remessa", "NotaRemessa", true, 10, 90, "0"},
    {"Material", "Und", "UnidadeMaterial", true, 7, 55, ""},
    {"Material", "Qtde Cx/Pç", "QtdeCxPc", true, -1, 75, ""},
    {"Material", "Qtde Compra", "QuantidadeCompra", false, -1, 85, kQtdeEstoque},
    {"Material", "Fator", "FatorConversao", true, -1, 60, ""},
    {"Material", "Und Estoque", "UnidadeEstoque", false, -1, 80, ""},
    {"Material", "Qtde Estoque", "QuantidadeConvertida", false, -1, 85, kQtdeEstoque},
    {"Material", "Aplicação Direta", "AplicacaoDireta", false, -1, 100, ""}, // opened by a material choice
    {"Material", "Almox", "CodigoAlmoxarifado", true, 5, 60, "0"},
    {"Material", "Agrupar Qtde*", "AgruparMaterial", true, -1, 90, ""},
    {"CFOP", "DE", "CfopDe", false, -1, 50, ""},
    {"CFOP", "PARA", "CfopPara", true, 1, 65, ""},
    {"ICMS", "DE", "IcmsDe", false, -1, 45, ""},
    {"ICMS", "PARA", "IcmsPara", true, 2, 60, ""},
    {"ICMS", "Alíq.", "AliquotaIcms", true, -1, 50, ""},
    {"ICMS", "% Redução", "ReducaoIcms", true, -1, 75, ""},
    {"ICMS ST", "Formato", "FORMATO_ICMS_ST_RETIDO", true, -1, 150, ""},
    {"ICMS ST", "Base Cálculo", "BASE_CALCULO_ICMS_ST_RETIDO", true, -1, 90, kValor},
    {"ICMS ST", "Alíq.", "ALIQUOTA_ICMS_ST_RETIDO", true, -1, 50, ""},
    {"ICMS ST", "Alíq Red.", "ALIQUOTA_RED_ICMS_ST_RETIDO", true, -1, 65, ""},
    {"ICMS ST", "Valor", "VALOR_ICMS_ST_RETIDO", true, -1, 80, kValor},
    {"IPI", "DE", "IpiDe", false, -1, 45, ""},
    {"IPI", "PARA", "IpiPara", true, 3, 60, ""},
    {"IPI", "Alíq.", "AliquotaIPI", true, -1, 50, ""},
    {"PIS/COFINS", "DE", "CofinsDe", false, -1, 45, ""},
    {"PIS/COFINS", "PARA", "CofinsPara", true, 4, 60, ""},
    {"PIS/COFINS", "Alíq.PIS", "AliquotaPis", true, -1, 65, ""},
    {"PIS/COFINS", "Alíq.COF", "AliquotaCofins", true, -1, 65, ""},
};

} // namespace

// Prepares what m_botoes works with and hands it over at the end: the mapping columns, the button
// columns of the two side grids and the rules window must exist before inicia receives them.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaBotoesPesquisa()
{
    montaColunasGrade();
    // "Adiciona registro " beside the order list's delete.
    b_adiciona_ordem = forms::control<QToolButton>(gbOrdemCompra, "b_adiciona_ordem", ui::ControlKind::TSpeedButton);
    b_adiciona_ordem->setText(QStringLiteral("Incluir"));
    b_adiciona_ordem->setToolTip(QStringLiteral("Adiciona registro "));
    // Index 1 puts the button right after the layout's first item. If the box had no box layout,
    // the button would be created but not placed by any layout.
    if (auto *l = qobject_cast<QBoxLayout *>(gbOrdemCompra->layout()))
        l->insertWidget(1, b_adiciona_ordem, 0, Qt::AlignTop);
    connect(b_adiciona_ordem, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { b_adiciona_ordemClick(); }); });
    // The category's look-up button (F3 in the category edit presses it: see the header's look-up row).
    connect(b_Pesquisa, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { b_PesquisaClick(); }); });
    // The titles' supplier and the cost rows' account and cost object have a look-up button.
    auto botoes = [](ui::DBGrid *g, std::initializer_list<const char *> campos) {
        // The columns are derived from the fields of the grid's data set, so the grid must already
        // be bound to one.
        dataset::DataSet *t = g->DataSet();
        // Rebuilding discards every earlier column setting. ajustaColunas, called from
        // montaTitulosCusto, sets captions, widths and formats on existing columns, so it has to
        // come after this step or its work would be lost.
        g->ClearColumns();
        for (int i = 0; i < t->FieldCount(); ++i) {
            const dataset::Field &f = t->Fields(i);
            // Fields marked invisible get no column at all, so later code cannot show them by
            // switching a column's Visible flag.
            if (!f.Visible())
                continue;
            ui::GridColumn col;
            col.FieldName = f.FieldName();
            // The "or" keeps an earlier match. For CodigoObjetoCusto the first name compared gives
            // false and the second true, so the column gets its button; a field matching no name
            // stays without one.
            for (const char *c : campos)
                col.ButtonStyle = col.ButtonStyle || col.FieldName == QLatin1String(c);
            g->AddColumn(col);
        }
    };
    botoes(cxGrid2DBTableView1, {"Fornecedor"});
    botoes(cxGridDBDistribuicaoFinanceira, {"CodigoContaContabil", "CodigoObjetoCusto"});
    // The rules window is the window's own, made with it.
    m_regrasImposto = new items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(this);
    connect(btnVisualizaRegrasImpostos, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnVisualizaRegrasImpostosClick(); }); });
    // The callback builds the search state from the model and the category edit each time it is
    // called, so a look-up follows the category as it stands then. kColunasGrade has static
    // storage and outlives the window.
    m_botoes.inicia(this, Modelo, cxGrid1DBBandedTableView1, cxGrid2DBTableView1, cxGridDBDistribuicaoFinanceira, kColunasGrade,
                    [this](int tipo) { return pesquisaImportacao(tipo, estadoPesquisa(Modelo, edt_CategoriaEntrada->text())); }, m_regrasImposto);
}

// The columns must be placed before the delegates, because a delegate is attached by column index
// and colunaGrade can only find columns that already exist.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaColunasGrade()
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    poeColunasMapeamento(g, kColunasGrade);
    // The two ticks are check boxes ("Aplicação Direta" a number, "Agrupar Qtde*" a text); the cursor keeps its
    // column from row to row.
    if (const int c = colunaGrade(QStringLiteral("AplicacaoDireta")); c >= 0)
        g.setItemDelegateForColumn(c, new DelegadoMarcacao(&g));
    // This field holds the texts "True" and "False", so the delegate is given both values
    // explicitly. The grid is passed to the delegate because Qt views do not take ownership of
    // their delegates.
    if (const int c = colunaGrade(QStringLiteral("AgruparMaterial")); c >= 0)
        g.setItemDelegateForColumn(c, new DelegadoMarcacao(&g, QStringLiteral("True"), QStringLiteral("False")));
    mantemColunaAtual(g);
}

// Finds a column by exact, case-sensitive field name and returns its index, or -1 if there is
// none. With the columns in table order, "AplicacaoDireta" gives 16, counting from 0. Callers test
// for -1 before using the index, and asking by name lets the table be reordered without touching
// them.
int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::colunaGrade(const QString &campo) const
{
    for (int i = 0; i < cxGrid1DBBandedTableView1->ColumnCount(); ++i)
        if (cxGrid1DBBandedTableView1->Columns(i).FieldName == campo)
            return i;
    return -1;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraColunasCategoria()
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    // Only the value 1 shows the column; any other value hides it. The same test applies to
    // QtdeCxPc below.
    if (const int c = colunaGrade(QStringLiteral("NotaRemessa")); c >= 0)
        g.Columns(c).Visible = Modelo.vRealizaApontamentoRetornoNotaRemessa == 1;
    if (const int c = colunaGrade(QStringLiteral("QtdeCxPc")); c >= 0)
        g.Columns(c).Visible = Modelo.calcula_qtd == 1;
    // Done once after both flags are set, since changing Visible on its own does not redraw the
    // grid's columns.
    g.SetDataSource(g.DataSource()); // the columns shown again
}

// The type number ends up choosing the search through pesquisaImportacao, in the callback given to
// m_botoes. montaBotoesPesquisa must therefore have run first, as for the other methods here that
// forward to m_botoes.
QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::retornaPesquisa(int tipo)
{
    return m_botoes.pesquisa(tipo);
}

// Runs a search the caller has already built, whereas retornaPesquisa starts from a type number.
// The bulletin, cattle order, category and purchase order buttons all come through here.
QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::executaPesquisa(const Pesquisa &p, int colunaResultado, int operador)
{
    return m_botoes.executa(p, colunaResultado, operador);
}

// The column is named by its field, as in kColunasGrade, so the call does not depend on the
// column's position.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::botaoColunaGrade(const QString &campo)
{
    m_botoes.botaoColunaGrade(campo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::teclaF3Grade()
{
    m_botoes.teclaF3Grade();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick()
{
    const QString codigo = executaPesquisa(pesquisaCategorias(), 1, 3);
    // An empty result means no category was picked; the one already in the edit stays and is not
    // confirmed again.
    if (codigo.isEmpty())
        return;
    edt_CategoriaEntrada->setText(codigo);
    // setText fires textChanged but not the leaving of the edit, so the exit handler is called
    // directly. Without it the new code would be displayed but not confirmed.
    edt_CategoriaEntradaExit();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_adiciona_ordemClick()
{
    // The entry date goes into the search and also into the adding of the order. The chosen result
    // is passed on untested, so adicionaOrdemCompra also receives an empty one.
    adicionaOrdemCompra(Modelo, executaPesquisa(pesquisaOrdensCompra(Modelo, dataEntrada())), dataEntrada());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::botaoFornecedorTitulo()
{
    m_botoes.botaoFornecedorTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick()
{
    m_botoes.mostraRegras();
}

// The cost grid has two button columns, so the field name tells which was pressed:
// CodigoContaContabil or CodigoObjetoCusto. The titles grid has only Fornecedor, which is why
// botaoFornecedorTitulo needs no argument.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::botaoColunaCusto(const QString &campo)
{
    m_botoes.botaoColunaCusto(campo);
}

} // namespace korva::xml_import
