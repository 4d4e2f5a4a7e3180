// The import window's titles and cost boxes: the titles' add and delete (a CT-e's), the advance titles drawn
// in blue and kept from editing, the advance-title picker, the cost rows' add and delete, and the grid columns
// the confirmed category edits or shows.
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"
#include "xml_import/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

namespace korva::xml_import {

using namespace korva;

namespace {

// A column of the titles or cost grid: its caption, whether it is read-only, and a summed footer.
struct ColunaCaixa
{
    const char *campo, *titulo;
    bool somenteLeitura, soma;
    int largura;
    const char *formato; // number picture ("" the field's own)
};

const ColunaCaixa kColunasTitulos[] = {
    {"Fornecedor", "Fornecedor", false, false, 90, "0"},        {"RazaoSocial", "Razão Social", true, false, 200, ""},
    {"NumeroDuplicata", "Número", false, false, 70, ""},        {"DataVencimento", "Data Vencimento", false, false, 120, ""},
    {"Valor", "Valor", false, true, 95, "#,##0.00"},            {"AdiantamentoDescricao", "Observação", true, false, 95, ""},
};
const ColunaCaixa kColunasCusto[] = {
    {"CodigoContaContabil", "Código", false, false, 65, "0"}, {"ContaContabil", "Conta Contábil", true, false, 200, ""},
    {"CodigoObjetoCusto", "Código", false, false, 65, ""},    {"ObjetoCusto", "Objeto Custo", true, false, 160, ""},
    {"Valor", "Valor", false, true, 95, "#,##0.00"},
};

// Captions, read-only columns and the summed value of a box's grid; its other columns are not shown.
template <std::size_t N>
void ajustaColunas(ui::DBGrid &g, const ColunaCaixa (&colunas)[N])
{
    for (int c = 0; c < g.ColumnCount(); ++c) {
        ui::GridColumn &col = g.Columns(c);
        col.Visible = false;
        for (const ColunaCaixa &k : colunas)
            if (col.FieldName == QLatin1String(k.campo)) {
                col.Visible = true;
                col.Title = QString::fromUtf8(k.titulo);
                col.ReadOnly = k.somenteLeitura;
                col.Width = k.largura;
                col.DisplayFormat = QString::fromLatin1(k.formato);
                if (k.soma) {
                    col.FooterKind = ui::GridColumn::Sum;
                    col.FooterFormat = QStringLiteral("###,###,###,##0.00");
                }
            }
    }
    g.SetDataSource(g.DataSource()); // the columns shown again
}

bool ehAdiantamento(const dataset::DataSet &t, int registro)
{
    return registro >= 0 && registro < t.RecordCount() && t.valueAt(registro, t.FieldByName(QStringLiteral("Adiantamento"))).toInt() == 1;
}

} // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaTitulosCusto()
{
    // The reminder follows every change of the entry date and the category.
    connect(edt_Data, &QLineEdit::textChanged, this, [this] { atualizaLembrete(); });
    connect(edt_CategoriaEntrada, &QLineEdit::textChanged, this, [this] { atualizaLembrete(); });

    ajustaColunas(*cxGrid2DBTableView1, kColunasTitulos);
    ajustaColunas(*cxGridDBDistribuicaoFinanceira, kColunasCusto);
    sbInserirTitulo->setText(QStringLiteral("Incluir"));
    sbInserirTitulo->setToolTip(QStringLiteral("Inclui Titulo"));
    sbExcluirTitulo->setText(QStringLiteral("Excluir"));
    sbExcluirTitulo->setToolTip(QStringLiteral("Exclui Titulo"));
    connect(sbInserirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { sbInserirTituloClick(); }); });
    connect(sbExcluirTitulo, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { sbExcluirTituloClick(); }); });
    // The grid's popup menu does the same.
    Adiciona1 = BotoesImportacao::itemMenu(cxGrid2DBTableView1, "Adiciona1", QStringLiteral("Adiciona"), {}, [this] { sbInserirTituloClick(); });
    Exclui1 = BotoesImportacao::itemMenu(cxGrid2DBTableView1, "Exclui1", QStringLiteral("Exclui"), {}, [this] { sbExcluirTituloClick(); });
    // An advance title is drawn in blue and cannot be changed in the grid.
    cxGrid2DBTableView1->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &estilo) {
        if (ehAdiantamento(Modelo.RxMTitulos, row))
            estilo.foreground = QColor(Qt::blue);
    };
    Modelo.RxMTitulos.AfterScroll = [this](dataset::DataSet &t) { travaTituloAtual(t.RecNo() - 1); };

    // "Distribuição Financeira": its add and delete beside the grid.
    BotoesImportacao::poeBotoesDistribuicao(GBDistribuicao, BIncluirDistribuicao, BExcluirDistribuicao);
    connect(BIncluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BIncluirDistribuicaoClick(); }); });
    connect(BExcluirDistribuicao, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { BExcluirDistribuicaoClick(); }); });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::travaTituloAtual(int registro)
{
    cxGrid2DBTableView1->SetReadOnly(!Modelo.titulosEditaveis || ehAdiantamento(Modelo.RxMTitulos, registro));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbInserirTituloClick()
{
    m_botoes.incluiTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbExcluirTituloClick()
{
    m_botoes.excluiTitulo();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abreSeletorAdiantamentos()
{
    TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 seletor(Modelo, this);
    seletor.rVALOR_TOTAL = Modelo.nValotTotalNF;
    seletor.exec();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BIncluirDistribuicaoClick()
{
    m_botoes.incluiDistribuicao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BExcluirDistribuicaoClick()
{
    m_botoes.excluiDistribuicao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraDistribuicaoLinha()
{
    GBDistribuicao->setVisible(exibeDistribuicaoLinha(Modelo));
    // A row without a material keeps the column closed: there is nothing to apply yet.
    if (Modelo.RxMemoryData.IsEmpty() || Modelo.campoGrade("ProdutoPara").AsString().trimmed().isEmpty())
        return;
    if (const int c = colunaGrade(QStringLiteral("AplicacaoDireta")); c >= 0)
        cxGrid1DBBandedTableView1->Columns(c).ReadOnly = Modelo.campoGrade("AplicacaoDireta").Value().toInt() != 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraColunasQuantidade(const std::optional<CategoriaEntrada> &categoria)
{
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    if (categoria)
        for (const char *campo : {"QuantidadeConvertida", "QuantidadeCompra"})
            if (const int c = colunaGrade(QString::fromLatin1(campo)); c >= 0)
                g.Columns(c).ReadOnly = !quantidadesEditaveis(*categoria);
    if (!Modelo.RxMemoryData.IsEmpty())
        if (const int c = colunaGrade(QStringLiteral("ReducaoIcms")); c >= 0)
            g.Columns(c).Visible = exibeReducaoIcms(Modelo);
    g.SetDataSource(g.DataSource()); // the columns shown again
}

} // namespace korva::xml_import
