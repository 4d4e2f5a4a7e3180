// The item window's tab "Lote Validade": the item's lots (own and carried over) with their total in the
// material's stock unit, the first lots proposed by the database when the tab is selected, a lot added
// for one of the material's products, the typing of a lot in the grid (written at once when posted, after
// its checks), the deletion of a lot, and the total checked against the item's stock quantity before the
// item is saved and the window closes.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/LoteValidade.h"
#include "items/windows/LinhaEditada.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

namespace korva::items {

namespace {

// The numbers are positions shared by the header labels and by the texts in abreLotes, so a column
// that moves must move in those places together. The gaps are columns without a name here: 2 is
// the product, 3 the unit, 7 the document and 8 the reference.
enum ColunaGridLote { LoteId = 0, LoteCodigo = 1, LoteQtde = 4, LoteValidade = 5, LoteFabrica = 6, LoteReferencia2 = 9, LoteColunas = 10 };

// A cell without an item reads as empty text, so callers need no null test of their own.
QString textoCelula(const QTableWidget *g, int r, int col)
{
    const QTableWidgetItem *i = g->item(r, col);
    return i ? i->text().trimmed() : QString();
}

// The validity column is typed through the mask "99/99/9999".
class DelegateValidadeLote : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // The mask fixes digits and slashes, not the calendar: 31/02/2024 fits it. The text is
        // therefore still converted and checked when the lot is posted.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setInputMask(QStringLiteral("99/99/9999;_"));
        return w;
    }
};

// A blank cell becomes a null value, so the check and the write receive null rather than an empty
// string.
QVariant textoOuNulo(const QTableWidget *g, int r, int col)
{
    const QString t = textoCelula(g, r, col);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaLote()
{
    TSLoteValidade = abaInferior("TSLoteValidade", QStringLiteral("Lote Validade"));
    // The cast is unchecked and relies on abaInferior giving the page a form layout.
    auto *layout = static_cast<QFormLayout *>(TSLoteValidade->layout());
    auto *botoes = new QHBoxLayout;
    B_AdicionaLote = new QPushButton(QStringLiteral("Adiciona"), TSLoteValidade);
    B_AdicionaLote->setObjectName(QStringLiteral("B_AdicionaLote"));
    B_ModificaLote = new QPushButton(QStringLiteral("Modifica"), TSLoteValidade);
    B_ModificaLote->setObjectName(QStringLiteral("B_ModificaLote"));
    B_ExcluiLote = new QPushButton(QStringLiteral("Exclui"), TSLoteValidade);
    B_ExcluiLote->setObjectName(QStringLiteral("B_ExcluiLote"));
    for (QPushButton *b : {B_AdicionaLote, B_ModificaLote, B_ExcluiLote})
        botoes->addWidget(b);
    layout->addRow(botoes);
    GridLote = new QTableWidget(0, LoteColunas, TSLoteValidade);
    GridLote->setObjectName(QStringLiteral("GridLote"));
    GridLote->setHorizontalHeaderLabels({QStringLiteral("Nº Lote"), QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Unidade"),
                                         QStringLiteral("Qtde"), QStringLiteral("Validade"), QStringLiteral("N° Lote Fábrica"),
                                         QStringLiteral("At./Cert."), QStringLiteral("Pureza"), QStringLiteral("Germinação")});
    GridLote->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a column delegate, so the grid is made its parent.
    GridLote->setItemDelegateForColumn(LoteValidade, new DelegateValidadeLote(GridLote));
    layout->addRow(GridLote);
    lbTotalLote = new QLabel(TSLoteValidade);
    lbTotalLote->setObjectName(QStringLiteral("lbTotalLote"));
    layout->addRow(QStringLiteral("Total do Lote"), lbTotalLote);

    connect(B_AdicionaLote, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaLoteClick(); }); });
    connect(B_ModificaLote, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ModificaLoteClick(); }); });
    connect(B_ExcluiLote, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiLoteClick(); }); });
    // The grid's popup menu: "Adiciona" (Insert; F3 opens the same product look-up) and "Exclui" (Ctrl+Delete).
    internal::menuBotoesGrade(GridLote, {{B_AdicionaLote, {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F3)}}, {B_ExcluiLote, {QKeySequence(Qt::CTRL | Qt::Key_Delete)}}},
                              Qt::WidgetWithChildrenShortcut);
    // Typing in a lot row puts it in edit.
    connect(GridLote, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        // Filling the grid also raises itemChanged. Without the flag, loading the lots would mark
        // rows as typed by the user.
        if (!m_preenchendoLotes)
            m_loteEditado = i->row();
    });
    // The handler receives the cell being left. The previous row is -1 when there was no current
    // cell, and moves made by the code itself are masked by the flag.
    connect(GridLote, &QTableWidget::currentCellChanged, this, [this](int, int, int linhaAnterior, int colunaAnterior) {
        if (!m_preenchendoLotes && linhaAnterior >= 0)
            forms::guarded([&] { GridLoteColExit(linhaAnterior, colunaAnterior); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // Only a tab chosen, not one that comes to the front as the window lays its tabs out.
        if (PageControl1->widget(i) == TSLoteValidade && !m_ajustandoAbas)
            forms::guarded([this] { selecionaAbaLote(); });
    });
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::usaLoteValidade() const
{
    return UsaLoteValidade(texto("UTILIZA_LOTE_VALIDADE"), m_nota.transferencia, m_nota.situacao.trimmed().toUpper());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaLote()
{
    PageControl1->setTabVisible(PageControl1->indexOf(TSLoteValidade), usaLoteValidade());
    // Transferred lots: only their validity date may change.
    const bool transferidos = m_nota.origem == QLatin1String("R");
    B_AdicionaLote->setEnabled(!transferidos);
    B_ModificaLote->setEnabled(true);
    B_ExcluiLote->setEnabled(!transferidos);
    // The adding mode must not carry over to the item now shown, because postaLote hands this flag
    // to its check.
    ClickAdiciona = false;
    abreLotes();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::selecionaAbaLote()
{
    // Lots are stored under the item's key, so an item still being inserted is saved first. If
    // that save does not go through, nothing is loaded or proposed.
    if (Q_Item_Entrada->State() == dataset::dsInsert && !gravaItemParaDistribuicao())
        return;
    const QString situacao = m_nota.situacao.trimmed().toUpper();
    // The status was trimmed and put in upper case above, so "r " counts as "R". A material
    // without lot control, a transfer, or status C or R ends the selection here.
    if (texto("UTILIZA_LOTE_VALIDADE") != QLatin1String("S") || m_nota.transferencia != 0 || situacao == QLatin1String("C") ||
        situacao == QLatin1String("R"))
        return;
    GridLote->setEnabled(true);
    // With origin R the buttons keep the state set by mostraAbaLote, where adding and deleting are
    // disabled.
    if (m_nota.origem != QLatin1String("R"))
        for (QPushButton *b : {B_AdicionaLote, B_ModificaLote, B_ExcluiLote})
            b->setEnabled(true);
    abreLotes();
    // Lots are proposed when the item has none, so selecting the tab again does not propose over
    // existing ones. The second load brings the proposed rows into the grid.
    if (GridLote->rowCount() == 0) {
        GeraLotesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), texto("CODIGO_MATERIAL"));
        abreLotes();
    }
    if (GridLote->rowCount() > 0) {
        GridLote->setCurrentCell(0, LoteId);
        GridLote->setFocus();
    }
}

// Rebuilds the grid from the stored lots. Text typed but not yet posted is lost and the edit mark
// is cleared, so a caller must take what it needs from the cells, and the current position,
// beforehand.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreLotes()
{
    m_preenchendoLotes = true;
    m_loteEditado = -1;
    GridLote->setRowCount(0);
    const std::vector<LoteItem> lotes = LotesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    GridLote->setRowCount(int(lotes.size()));
    for (int r = 0; r < int(lotes.size()); ++r) {
        const LoteItem &l = lotes[size_t(r)];
        // The order must follow the column numbers. The date is written in the shape the mask
        // expects, for example 05/03/2025 for 5 March 2025, and a null date leaves the cell empty.
        // postaLote later reads its values back from these texts.
        const QString textos[LoteColunas] = {QString::number(qint64(l.id)),
                                             l.codigoProduto,
                                             l.produto,
                                             l.unidade,
                                             formats::FormatFloat(QStringLiteral("###,###,##0.000"), l.quantidade),
                                             l.dataValidade.isNull() ? QString() : l.dataValidade.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
                                             l.numeroLoteFabrica,
                                             l.documento,
                                             l.referencia,
                                             l.referencia2};
        for (int col = 0; col < LoteColunas; ++col) {
            auto *item = new QTableWidgetItem(textos[col]);
            // Key, code, product and unit come from the lot's product.
            if (col < LoteQtde)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            GridLote->setItem(r, col, item);
        }
    }
    // The total comes from TotalLote through the connection, not from adding up the cells, so a
    // quantity typed but not posted is not in it.
    lbTotalLote->setText(formats::FormatFloat(QStringLiteral("###,###,##0.000"), TotalLote(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"))) +
                         QLatin1Char(' ') + texto("CODIGO_UNIDADE_MEDIDA"));
    m_preenchendoLotes = false;
}

int TF_Nota_Entrada_Detalhe_Item_Novo::ContaProdutosMaterial()
{
    // The namespace is needed: inside the class the bare name finds this method, which hides the
    // free function.
    return items::ContaProdutosMaterial(conexao(), texto("CODIGO_MATERIAL"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_AdicionaLoteClick()
{
    // Stays set after the click, so the later post of the new row is checked as an addition.
    // B_ModificaLoteClick and mostraAbaLote clear it.
    ClickAdiciona = true;
    if (!B_AdicionaLote->isEnabled() || !editando())
        return;
    // The item is stored first (its lots take its key); in the adding mode its save leaves the lot total,
    // which is still being built here, to the close.
    if (!gravaItemParaDistribuicao())
        return;
    const PesquisaItem p = PesquisaProdutoLote(ContaProdutosMaterial(), texto("CODIGO_MATERIAL"));
    forms::TF_PesquisaGlobal5 dialogo(this);
    const QVariant produto = dialogo.Open(p.sql, p.params, p.resultado, 2, 1, forms::pgWordSearch);
    // A null product means nothing was chosen. In that case, or when the lot is not added, the
    // grid keeps its present rows.
    if (!produto.isNull() && AdicionaLoteProduto(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), texto("CODIGO_MATERIAL"), produto.toString())) {
        abreLotes();
        GridLote->setFocus();
    }
    // Runs even when no lot was added. With three rows the cursor goes to row 2, column 4, the
    // quantity of the last lot. The flag keeps this move from being handled as the user leaving a
    // cell.
    if (GridLote->rowCount() > 0) {
        m_preenchendoLotes = true;
        GridLote->setCurrentCell(GridLote->rowCount() - 1, LoteQtde);
        m_preenchendoLotes = false;
        GridLote->setFocus();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ModificaLoteClick()
{
    ClickAdiciona = false;
    // Marks the row as edited before anything is typed, so leaving it can post it as it stands.
    if (GridLote->currentRow() >= 0)
        m_loteEditado = GridLote->currentRow();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiLoteClick()
{
    const int r = GridLote->currentRow();
    if (!B_ExcluiLote->isEnabled() || r < 0)
        return;
    // Any answer other than yes keeps the lot.
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    // The key is read back from the first column, which is not editable and holds the whole number
    // written by abreLotes.
    ExcluiLote(conexao(), textoCelula(GridLote, r, LoteId).toDouble(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    abreLotes();
}

// Checks and writes one row. True means the row was written or there was nothing to post; false
// means the check refused it or it was deleted for lacking a product code. verificaLotesItem
// passes this result on to the closing check.
bool TF_Nota_Entrada_Detalhe_Item_Novo::postaLote(int linha)
{
    // After a load the edit mark is -1, so a close with no row in edit passes here without
    // writing.
    if (linha < 0 || linha >= GridLote->rowCount())
        return true;
    const QVariant quantidade = QuantidadeLoteDigitada(textoCelula(GridLote, linha, LoteQtde));
    const QVariant validade = DataLoteDigitada(textoCelula(GridLote, linha, LoteValidade));
    const LinhaLote checada{Q_Item_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value(), quantidade, validade,
                            textoOuNulo(GridLote, linha, LoteFabrica)};
    // An empty result means the row is accepted. A negative column refuses it without naming a
    // cell to go to. The row stays marked as edited, so its typed text remains and it can be
    // posted again.
    if (const std::optional<int> coluna = VerificaLinhaLote(checada, ClickAdiciona, globals::DataHoraServidor())) {
        m_loteEditado = linha;
        if (*coluna >= 0) {
            m_preenchendoLotes = true;
            GridLote->setCurrentCell(linha, *coluna);
            m_preenchendoLotes = false;
        }
        return false;
    }
    const double id = textoCelula(GridLote, linha, LoteId).toDouble();
    // A row without a product code is deleted instead of written.
    if (textoCelula(GridLote, linha, LoteCodigo).isEmpty()) {
        ExcluiLote(conexao(), id, numero("SEQUENCIAL_ITEM_ENTRADA"));
        abreLotes();
        return false;
    }
    GravaLote(conexao(), id,
              DadosLote{quantidade, validade, textoOuNulo(GridLote, linha, LoteFabrica), textoOuNulo(GridLote, linha, 7), textoOuNulo(GridLote, linha, 8),
                        textoOuNulo(GridLote, linha, LoteReferencia2)},
              m_nota.origem == QLatin1String("R"));
    // Read before the reload, which empties the grid and with it the current cell.
    const int coluna = GridLote->currentColumn();
    abreLotes();
    m_preenchendoLotes = true;
    // Returns to the posted row, within what was loaded: row 3 becomes row 2 if three rows remain,
    // and a column of -1 becomes 0.
    GridLote->setCurrentCell(std::min(linha, GridLote->rowCount() - 1), std::max(coluna, 0));
    m_preenchendoLotes = false;
    // The lot stays written; the save and the close check the total again.
    VerificaTotalLoteAposPost(TotalLote(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA")), numero("QUANTIDADE_UND"));
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::GridLoteColExit(int linha, int coluna)
{
    // The row just left may no longer exist, for instance after a reload with fewer lots.
    if (GridLote->rowCount() == 0 || linha >= GridLote->rowCount())
        return;
    // Leaving either of these columns settles the row: it is deleted if it has no product code, or
    // posted if it is the one in edit.
    if (coluna == LoteFabrica || coluna == LoteReferencia2) {
        if (textoCelula(GridLote, linha, LoteCodigo).isEmpty()) {
            ExcluiLote(conexao(), textoCelula(GridLote, linha, LoteId).toDouble(), numero("SEQUENCIAL_ITEM_ENTRADA"));
            abreLotes();
        } else if (m_loteEditado == linha) {
            postaLote(linha);
        }
        return;
    }
    // From quantity or validity the row is posted once the other values are there too. With
    // quantity 10 and a date but no factory lot number it stays in edit, so the user can go on
    // typing without being stopped by the check.
    if ((coluna == LoteQtde || coluna == LoteValidade) && m_loteEditado == linha) {
        if (!DataLoteDigitada(textoCelula(GridLote, linha, LoteValidade)).isNull() &&
            QuantidadeLoteDigitada(textoCelula(GridLote, linha, LoteQtde)) != 0 && !textoCelula(GridLote, linha, LoteFabrica).isEmpty())
            postaLote(linha);
        return;
    }
    // Leaving a row being edited posts it.
    if (m_loteEditado == linha && GridLote->currentRow() != linha)
        postaLote(linha);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::verificaLotesItem()
{
    // An item that takes no lots, or is still being inserted, passes without a total check.
    if (!usaLoteValidade() || Q_Item_Entrada->State() == dataset::dsInsert)
        return true;
    // The callback reads the edit mark when it is called, so the row still in edit at that moment
    // is the one posted.
    if (!FechaLotesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), numero("QUANTIDADE_UND"), [this] { return postaLote(m_loteEditado); })) {
        // After a refusal the item is put back in edit, so it can be corrected in the window.
        if (Q_Item_Entrada->State() == dataset::dsBrowse)
            Q_Item_Entrada->Edit();
        return false;
    }
    abreLotes();
    return true;
}

} // namespace korva::items
