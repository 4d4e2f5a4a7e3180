/*
 * Lets the user pick a supplier's undistributed trip expenses and turns the picked ones into
 * distribution lines of one invoice item. carrega reads the expenses into m_despesas and draws one
 * grid row for each, so row r of the grid and entry r of m_despesas are the same expense; totaliza
 * and B_GravaClick depend on that match. The constructor builds the controls and does the first
 * read, FormShow fills the search combos, and B_LocalizaClick reads the list again under another
 * condition. Saving passes the ids of the checked rows on and closes the window, after which
 * gravadas gives the result.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Application.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QRect>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace korva::items {

namespace {
QString numeroTexto(const QVariant &v)
{
    // A null code becomes an empty cell, where the conversion alone would show 0 as if it were a
    // real code.
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
} // namespace

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(db::Connection &conexao, const Item &item, QWidget *parent)
    : TF_Single_Form(parent), m_conexao(conexao), m_item(item)
{
    setWindowTitle(QStringLiteral("Distribuição Financiera de Despesa"));
    auto *layout = new QVBoxLayout(Client);
    auto *pesquisa = new QHBoxLayout;
    ComboCampo = new QComboBox(Client);
    ComboCampo->setObjectName(QStringLiteral("ComboCampo"));
    ComboOperador = new QComboBox(Client);
    ComboOperador->setObjectName(QStringLiteral("ComboOperador"));
    Word_Search = new QLineEdit(Client);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Localiza = new QPushButton(QStringLiteral("&Localizar"), Client);
    B_Localiza->setObjectName(QStringLiteral("B_Localiza"));
    for (QWidget *w : std::initializer_list<QWidget *>{ComboCampo, ComboOperador, Word_Search, B_Localiza})
        pesquisa->addWidget(w);
    layout->addLayout(pesquisa);
    // The grid takes its columns from the list that also fills ComboCampo, so a combo index is
    // also a grid column index. carrega writes nine cells by position, the check box and eight
    // texts, so that list has to keep the same count and order.
    GridDespesa = new QTableWidget(0, int(CamposPesquisaDespesa().size()), Client);
    GridDespesa->setObjectName(QStringLiteral("GridDespesa"));
    GridDespesa->setHorizontalHeaderLabels(CamposPesquisaDespesa());
    GridDespesa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths of "Selecionado", "Viagem", the vehicle's code and description, the account and its
    // description, the cost object's code and description, and "Valor Despesa".
    const int larguras[] = {80, 60, 85, 180, 90, 180, 100, 180, 100};
    // Both limits are tested, so a caption list longer than the width table leaves the extra
    // columns at the default width instead of reading past the array.
    for (int col = 0; col < GridDespesa->columnCount() && col < int(std::size(larguras)); ++col)
        GridDespesa->setColumnWidth(col, larguras[col]);
    // The bands over the vehicle, ledger account and cost object columns.
    pnlBandas = new QWidget(Client);
    pnlBandas->setObjectName(QStringLiteral("pnlBandas"));
    pnlBandas->setFixedHeight(QFontMetrics(pnlBandas->font()).height() + 6);
    for (const QString &banda : {QStringLiteral("Veículo"), QStringLiteral("Conta contábil"), QStringLiteral("Objeto de Custo")}) {
        auto *l = new QLabel(banda, pnlBandas);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        lbBandas.push_back(l);
    }
    layout->addWidget(pnlBandas);
    layout->addWidget(GridDespesa);
    // The bands are plain labels outside the grid, so nothing moves them along with the columns.
    // Resizing a column, a change of the header's geometry and horizontal scrolling each have to
    // place them again.
    connect(GridDespesa->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { posicionaBandas(); });
    connect(GridDespesa->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { posicionaBandas(); });
    connect(GridDespesa->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { posicionaBandas(); });
    lbTotalDespesa = forms::control<QLabel>(Client, "lbTotalDespesa", ui::ControlKind::TLabel);
    lbTotalDespesa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lbTotalDespesa);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total Selecionado:"), Client));
    lbTotalSelecionado = forms::control<QLabel>(Client, "lbTotalSelecionado", ui::ControlKind::TLabel);
    rodape->addWidget(lbTotalSelecionado);
    auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, Client);
        b->setObjectName(QString::fromLatin1(nome));
        rodape->addWidget(b);
        return b;
    };
    B_SelecionaTodos = botao("B_SelecionaTodos", QStringLiteral("Selecionar Todos"));
    B_DesmarcaTodos = botao("B_DesmarcaTodos", QStringLiteral("Desmarcar Todos"));
    B_InverteSelecao = botao("B_InverteSelecao", QStringLiteral("Inverter Seleção"));
    B_Grava = botao("B_Grava", QStringLiteral("&Grava"));
    layout->addLayout(rodape);

    // The first read has to come after both total labels exist, because carrega and totaliza write
    // to them, and before the width is worked out. A failing query leaves the constructor as an
    // exception, which the opener has to expect.
    carrega();
    // Wide enough for every column, within the screen.
    const int colunas = GridDespesa->horizontalHeader()->length() + GridDespesa->verticalHeader()->sizeHint().width() + 2 * GridDespesa->frameWidth() +
                        GridDespesa->verticalScrollBar()->sizeHint().width() + 30;
    // The nine preset widths add up to 1055; the row header, frame, scroll bar and 30 spare pixels
    // come on top. The window opens at that sum or at 1346, whichever is smaller, and 420 high.
    resize(std::min(colunas, 1366 - 20), 420);
    // Only column 0 carries a check box, so changes to other cells do not call for a new total.
    connect(GridDespesa, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (i->column() == 0)
            totaliza();
    });
    connect(B_SelecionaTodos, &QPushButton::clicked, this, [this] { marca(1); });
    connect(B_DesmarcaTodos, &QPushButton::clicked, this, [this] { marca(0); });
    connect(B_InverteSelecao, &QPushButton::clicked, this, [this] { marca(-1); });
    connect(B_Grava, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_GravaClick(); }); });
    connect(B_Localiza, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_LocalizaClick(); }); });
    // editingFinished comes with Enter and also when the box loses the focus. Leaving it blank
    // starts nothing, so a blank search needs the button. When a click on the button takes the
    // focus from the box, both handlers run, and the second finds the search unchanged.
    connect(Word_Search, &QLineEdit::editingFinished, this, [this] {
        if (!Word_Search->text().trimmed().isEmpty())
            forms::guarded([this] { B_LocalizaClick(); });
    });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::posicionaBandas()
{
    // Each band spans two columns: "Cód. Veiculo" and "Descrição Veiculo", "Conta" and "Descrição Conta",
    // "Cód. Obj. Custo" and "Descrição Objeto Custo".
    const QHeaderView *h = GridDespesa->horizontalHeader();
    // Section positions count from the header's viewport, which starts after the grid's frame and
    // the row header, so both are added to reach the grid's own left edge.
    const int margem = GridDespesa->frameWidth() + (GridDespesa->verticalHeader()->isVisible() ? GridDespesa->verticalHeader()->width() : 0);
    for (int b = 0; b < int(lbBandas.size()); ++b) {
        // Bands 0, 1 and 2 start at columns 2, 4 and 6. With the preset widths and no scrolling,
        // the first starts 80 + 60 = 140 pixels into the header and is 85 + 180 = 265 wide; the
        // second starts at 405.
        const int primeira = 2 + 2 * b;
        const int x = h->sectionViewportPosition(primeira);
        // A band scrolled partly out of the grid shows only its visible part.
        const QRect banda = QRect(GridDespesa->x() - pnlBandas->x() + margem + x, 0, h->sectionSize(primeira) + h->sectionSize(primeira + 1),
                                  pnlBandas->height())
                                .intersected(pnlBandas->rect());
        lbBandas[b]->setGeometry(banda);
        lbBandas[b]->setVisible(!banda.isEmpty());
    }
}

// The bands are placed here because the constructor runs before the layout has given the grid and
// the band panel their positions. The combos are cleared before filling so that showing the window
// again does not double their entries.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormShow()
{
    posicionaBandas();
    ComboCampo->clear();
    ComboCampo->addItems(CamposPesquisaDespesa());
    ComboCampo->setCurrentIndex(kCampoPesquisaDespesaInicial);
    ComboOperador->clear();
    ComboOperador->addItems(OperadoresPesquisaDespesa());
    ComboOperador->setCurrentIndex(0);
    lbTotalSelecionado->setText(formats::FormatFloat(QStringLiteral(",0000000000.00"), 0));
}

// Reads the expenses for the current m_pesquisa and rebuilds every row unchecked, so earlier picks
// are lost. The footer sums all the rows listed, while totaliza sums the checked ones.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::carrega()
{
    m_despesas = DespesasViagemNaoDistribuidas(m_conexao, m_item.codigoFornecedor, m_item.codigoEmpresa, m_pesquisa);
    // Without the block, placing the check cell of row r would run totaliza while the rows after
    // it have no cell yet, and it would dereference a null item. The total is worked out once,
    // after the loop.
    const QSignalBlocker bloqueio(GridDespesa);
    GridDespesa->setRowCount(int(m_despesas.size()));
    double soma = 0;
    for (int r = 0; r < int(m_despesas.size()); ++r) {
        const DespesaViagem &d = m_despesas[r];
        auto *marcado = new QTableWidgetItem;
        marcado->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marcado->setCheckState(Qt::Unchecked);
        GridDespesa->setItem(r, 0, marcado);
        const QStringList textos = {QString::number(qint64(d.idViagem)), numeroTexto(d.idBem), d.descricaoBem, d.conta, d.descricaoConta,
                                    numeroTexto(d.codigoObjetoCusto), d.descricaoObjetoCusto, formats::FormatFloat(forms::FormatMoney, d.valor)};
        for (int col = 0; col < int(textos.size()); ++col) {
            auto *celula = new QTableWidgetItem(textos[col]);
            if (col == int(textos.size()) - 1)
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridDespesa->setItem(r, col + 1, celula);
        }
        soma += d.valor;
    }
    lbTotalDespesa->setText(formats::FormatFloat(QStringLiteral(",0.00;- ,0.00"), soma));
    totaliza();
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::B_LocalizaClick()
{
    // The message box below takes the focus from Word_Search, which emits editingFinished and
    // would start this search again from inside itself. The flag stops that and is restored on
    // every way out, exceptions included.
    if (m_pesquisando)
        return;
    const QScopedValueRollback guarda(m_pesquisando, true);
    QString texto = Word_Search->text();
    // Two empty conditions compare equal, so when this stays empty while the list is already
    // unfiltered, nothing is read again and the picks survive.
    std::optional<CondicaoDespesa> pesquisa;
    if (!CondicaoPesquisaDespesa(ComboCampo->currentIndex(), ComboOperador->currentIndex(), texto, pesquisa)) {
        core::MessageDlg(QStringLiteral("Valor Inválido!"), core::mtError, core::mbOK);
        return;
    }
    if (pesquisa)
        Word_Search->setText(texto);
    // The list is read again only for another search; the picks go with it.
    if (pesquisa == m_pesquisa)
        return;
    const core::WaitCursor espera;
    m_pesquisa = pesquisa;
    carrega();
}

// Modo 1 checks every row, 0 clears every row and a negative value flips each one: rows checked,
// unchecked, checked become unchecked, checked, unchecked.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::marca(int modo)
{
    for (int r = 0; r < GridDespesa->rowCount(); ++r) {
        QTableWidgetItem *i = GridDespesa->item(r, 0);
        const bool marcado = modo < 0 ? i->checkState() != Qt::Checked : modo == 1;
        i->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    totaliza();
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::totaliza()
{
    double soma = 0;
    for (int r = 0; r < GridDespesa->rowCount(); ++r)
        if (GridDespesa->item(r, 0)->checkState() == Qt::Checked)
            soma += m_despesas[r].valor;
    lbTotalSelecionado->setText(formats::FormatFloat(QStringLiteral(",00000000.00"), soma));
}

// With nothing checked, no write is attempted, gravadas becomes 0 and the window still closes as
// accepted. An exception from the write skips accept, so the picks stay on screen for another try.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::B_GravaClick()
{
    QVector<double> escolhidas;
    for (int r = 0; r < GridDespesa->rowCount(); ++r)
        if (GridDespesa->item(r, 0)->checkState() == Qt::Checked)
            escolhidas.push_back(m_despesas[r].idDespesa);
    // One transaction for the lines and the links: a failure writes nothing and keeps the window open.
    m_gravadas = escolhidas.isEmpty() ? 0
                                      : GravaDespesasViagem(m_conexao, m_item.sequencialNota, m_item.codigoMaterial, m_item.codigoAlmoxarifado, escolhidas);
    accept();
}

} // namespace korva::items
