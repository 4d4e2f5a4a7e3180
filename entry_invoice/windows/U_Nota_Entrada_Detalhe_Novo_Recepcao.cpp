// The detail window's physical-reception comparison (group "Detalhes da Recepção Física" of the page
// "Divergências Nota"): one grid whose master rows, the comparison per material, open to the detail rows
// of the movements summed under that material; the memo of how to settle the current material. The
// queries and the cell drawing are the core's (ConferenciaNota.h).
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"

#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace korva::entry_invoice::internal;

namespace korva::entry_invoice {

namespace {

// The grid's columns: the master row's field, its title, and the detail row's field shown under it
// (nullptr: the detail row leaves the column empty).
struct ColunaRecepcao
{
    // The name is looked up with FindField when the grid is filled, so a column the master query
    // lacks shows as an empty cell.
    const char *mestre;
    const char *titulo;
    const char *detalhe;
};
// The position here is the grid's column index: the header titles, the filling of both row kinds
// and the drawing all count through this array. CODIGO_MATERIAL has to stay first, because
// focusing a master row locates its record by the value kept in column 0.
const ColunaRecepcao kColunasRecepcao[] = {
    {"CODIGO_MATERIAL", "Produto", "PRODUTO"},
    {"PRODUTO", "Descrição", "DESCRICAO_PRODUTO"},
    {"UNIDADE", "Und.", "UNIDADE"},
    {"TOLERANCIA_DESC", "Tolerância", nullptr},
    {"QTDE_NOTA", "Nota Fiscal Pç", "QTDE_NOTA"},
    {"PESO_NOTA", "Nota Fiscal Kg", "PESO_NOTA"},
    {"QTDE_RECEPCAO", "Recepção Pç", "QTDE_RECEPCAO"},
    {"PESO_RECEPCAO", "Recepção Kg", "PESO_RECEPCAO"},
    {"QTDE_REFATURAMENTO", "Refaturamento Pç", "QTDE_REFATURAMENTO"},
    {"PESO_REFATURAMENTO", "Refaturamento Kg", "PESO_REFATURAMENTO"},
    {"AJUSTE_ENTRADA_PC", "Ajus.Entrada(-) Pç", nullptr},
    {"AJUSTE_ENTRADA", "Ajus.Entrada(-) Kg", "QTDE_AJUSTE_ENTRADA"},
    {"AJUSTE_SAIDA_PC", "Ajus.Saída(+) Pç", nullptr},
    {"AJUSTE_SAIDA", "Ajus.Saída(+) Kg", "QTDE_AJUSTE_SAIDA"},
    {"QUANTIDADE_SAIDA", "NF Saída Pç", nullptr},
    {"PESO_SAIDA", "NF Saída Kg", nullptr},
    {"QTDE_NF_COMPLEMENTO", "NF Compl. Pç", "QTDE_COMPLEMENTO"},
    {"PESO_NF_COMPLEMENTO", "NF Compl. Kg", "PESO_COMPLEMENTO"},
    {"QTDE_NF_DEVOLUCAO", "NF Dev. Pç", "QTDE_DEVOLUCAO"},
    {"PESO_NF_DEVOLUCAO", "NF Dev. Kg", "PESO_DEVOLUCAO"},
    {"DIFERENCA_QTDE", "Diferença Pç", nullptr},
    {"DIFERENCA_PESO", "Diferença Kg", nullptr},
};
// The weight difference is found by its place as the last entry: 22 entries give index 21. A
// column appended after DIFERENCA_PESO would take over its drawing.
constexpr int kColunaDiferencaPeso = int(std::size(kColunasRecepcao)) - 1;

// What a cell keeps for its drawing: whether its master row is left out and the value itself.
constexpr int kPapelDesconsiderar = Qt::UserRole + 1;
// The raw field value is kept beside the formatted text, because the style is decided from the
// value and Locate needs it as a key.
constexpr int kPapelValor = Qt::UserRole + 2;

// Names that the open query does not have are skipped, so a list may be longer than the result.
void formatos(dataset::Query *q, const char *formato, std::initializer_list<const char *> campos)
{
    for (const char *c : campos)
        if (dataset::Field *f = q->FindField(QString::fromLatin1(c)))
            f->SetDisplayFormat(QString::fromLatin1(formato));
}

// Draws each cell with the core's style; the selected row's colours are the style's, not the platform's.
class DesenhoRecepcao : public QStyledItemDelegate
{
public:
    // The flag is taken by reference, so a change in the window shows at the next paint without
    // telling the delegate. The referenced bool has to live as long as the delegate does.
    DesenhoRecepcao(QObject *parent, const bool &itemRecepcaoSelect) : QStyledItemDelegate(parent), m_itemRecepcaoSelect(itemRecepcaoSelect) {}

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        // The base call comes first because it fills the state, font and palette that the lines
        // below read and then override.
        QStyledItemDelegate::initStyleOption(o, index);
        CelulaRecepcao c;
        c.desconsiderar = index.data(kPapelDesconsiderar).toBool();
        // Only a row without a parent, a master row, can count as the weight difference. A detail
        // row leaves that column empty.
        c.diferencaPeso = !index.parent().isValid() && index.column() == kColunaDiferencaPeso;
        c.valor = index.data(kPapelValor);
        // The selection is read before the flag is cleared further down; in the other order no
        // cell would ever be drawn as selected.
        c.selecionada = o->state.testFlag(QStyle::State_Selected);
        c.itemRecepcaoSelect = m_itemRecepcaoSelect;
        const EstiloCelulaRecepcao e = estiloCelulaRecepcao(c);
        // Without this the platform style would paint its own highlight over the colours chosen
        // here.
        o->state &= ~QStyle::State_Selected;
        // An invalid colour means the style has no opinion, and what the base call set stays.
        if (e.fundo.isValid())
            o->backgroundBrush = e.fundo;
        if (e.texto.isValid())
            o->palette.setColor(QPalette::Text, e.texto);
        o->font.setBold(e.negrito);
        o->font.setStrikeOut(e.riscado);
    }

private:
    const bool &m_itemRecepcaoSelect;
};

// The unselected look of a cell, kept in the item for the model's readers.
void estiloNoItem(QTreeWidgetItem *item, int coluna, bool mestre)
{
    // The selection is not filled in here, since an item's stored look cannot follow the cursor;
    // the delegate works that part out at each paint.
    CelulaRecepcao c;
    c.desconsiderar = item->data(coluna, kPapelDesconsiderar).toBool();
    c.diferencaPeso = mestre && coluna == kColunaDiferencaPeso;
    c.valor = item->data(coluna, kPapelValor);
    const EstiloCelulaRecepcao e = estiloCelulaRecepcao(c);
    if (e.texto.isValid())
        item->setForeground(coluna, e.texto);
    // font() hands out a copy, so the changed font has to be set back on the item.
    QFont f = item->font(coluna);
    f.setBold(e.negrito);
    f.setStrikeOut(e.riscado);
    item->setFont(coluna, f);
}

} // namespace

// Creates the two queries, their handlers and the widgets, and opens nothing. The handlers carry
// the flow afterwards: opening the detail fills the grid, scrolling the master fills the memo, and
// focusing a master row scrolls the master.
void TF_Nota_Entrada_Detalhe_Novo::montaRecepcaoFisica(QBoxLayout *pagina)
{
    Q_DivergenciaRecepcaoFisica = consultaDe(this, "Q_DivergenciaRecepcaoFisica", SQLDivergenciaRecepcaoFisica());
    Q_DivergenciaRecepcaoFisica->AddCalculatedField(QStringLiteral("TOLERANCIA_DESC"), dataset::ftString, 9);
    // The text is derived from TOLERANCIA by the core for each record, so the grid can treat it
    // like a column of the query.
    Q_DivergenciaRecepcaoFisica->OnCalcFields = [](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("TOLERANCIA_DESC")).SetValue(toleranciaDesc(campo(d, "TOLERANCIA")));
    };
    Q_DivergenciaRecepcaoFisica->AfterOpen = [](dataset::DataSet &d) {
        auto *q = static_cast<dataset::Query *>(&d);
        formatos(q, "#,###,###,##0.0000",
                 {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_NF_DEVOLUCAO", "PESO_NF_COMPLEMENTO", "AJUSTE_ENTRADA", "AJUSTE_SAIDA",
                  "DIFERENCA_PESO"});
        formatos(q, "#,###,###,##0.000", {"PESO_SAIDA"});
        formatos(q, "#,###,###,##0.00",
                 {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_REFATURAMENTO", "QTDE_NF_DEVOLUCAO", "QTDE_NF_COMPLEMENTO", "DIFERENCA_QTDE", "QUANTIDADE_SAIDA",
                  "AJUSTE_SAIDA_PC", "AJUSTE_ENTRADA_PC"});
    };
    Q_DivergenciaRecepcaoFisicaDet = consultaDe(this, "Q_DivergenciaRecepcaoFisicaDet", SQLDivergenciaRecepcaoFisicaDet());
    // The detail opens after the master: the grid is built again from both.
    Q_DivergenciaRecepcaoFisicaDet->AfterOpen = [this](dataset::DataSet &d) {
        auto *q = static_cast<dataset::Query *>(&d);
        formatos(q, "#,###,###,##0.000",
                 {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_DEVOLUCAO", "PESO_COMPLEMENTO", "QTDE_AJUSTE_ENTRADA", "QTDE_AJUSTE_SAIDA"});
        formatos(q, "#,###,###,##0.00", {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_DEVOLUCAO", "QTDE_COMPLEMENTO"});
        formatos(q, "#,###,###,##0", {"QTDE_REFATURAMENTO"});
        // This comes after the formats because the cells copy each field's display text once; a
        // format set later would not reach the grid.
        preencheRecepcaoFisica();
    };

    grpRecepcaoFisica = forms::control<QGroupBox>(tbsDivergenciaNota, "grpRecepcaoFisica", ControlKind::TGroupBox);
    grpRecepcaoFisica->setTitle(QStringLiteral("Detalhes da Recepção Física"));
    auto *recepcao = new QVBoxLayout(grpRecepcaoFisica);
    view_RecepcaoFisica = forms::control<QTreeWidget>(grpRecepcaoFisica, "view_RecepcaoFisica", ControlKind::None);
    QStringList titulos;
    for (const ColunaRecepcao &c : kColunasRecepcao)
        titulos << QString::fromUtf8(c.titulo);
    view_RecepcaoFisica->setHeaderLabels(titulos);
    view_RecepcaoFisica->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_RecepcaoFisica->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_RecepcaoFisica->setItemDelegate(new DesenhoRecepcao(view_RecepcaoFisica, itemRecepcaoSelect));
    recepcao->addWidget(view_RecepcaoFisica, 1);
    memoComoResolver = forms::control<QLineEdit>(grpRecepcaoFisica, "memoComoResolver", ControlKind::None);
    memoComoResolver->setReadOnly(true);
    memoComoResolver->setPlaceholderText(QStringLiteral(" Resolução da Divergência "));
    recepcao->addWidget(memoComoResolver);
    // Any move of the comparison refreshes the memo, including the Locate made when a master row
    // gets the focus.
    Q_DivergenciaRecepcaoFisica->AfterScroll = [this](dataset::DataSet &d) { memoComoResolver->setText(texto(d, "COMO_RESOLVER")); };
    // Focusing a master row puts its comparison row current and clears the highlight switch; a
    // detail row is focused as it is.
    connect(view_RecepcaoFisica, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *atual) {
        // The current item is null when the grid has none left.
        if (!atual || atual->parent())
            return;
        itemRecepcaoSelect = false;
        // The key is the raw value of column 0 and not its text, so formatting cannot spoil the
        // match.
        if (Q_DivergenciaRecepcaoFisica->Active())
            Q_DivergenciaRecepcaoFisica->Locate(QStringLiteral("CODIGO_MATERIAL"), atual->data(0, kPapelValor));
    });
    pagina->addWidget(grpRecepcaoFisica, 1);
}

// The master has to be reopened first: the grid is built when the detail opens and reads both
// queries. Swapped, the new detail rows would be matched against the previous invoice's materials.
void TF_Nota_Entrada_Detalhe_Novo::abreRecepcaoFisica()
{
    // Nothing happens while the queries have not been created by montaRecepcaoFisica.
    if (!Q_DivergenciaRecepcaoFisica || !Q_DivergenciaRecepcaoFisicaDet)
        return;
    const double seq = sequencialNota();
    reabreCom(Q_DivergenciaRecepcaoFisica, "P_SEQUENCIAL_NOTA_ENTRADA", seq);
    reabreCom(Q_DivergenciaRecepcaoFisicaDet, "p_sequencial_nota", seq);
}

void TF_Nota_Entrada_Detalhe_Novo::preencheRecepcaoFisica()
{
    dataset::Query &mestre = *Q_DivergenciaRecepcaoFisica;
    dataset::Query &detalhe = *Q_DivergenciaRecepcaoFisicaDet;
    // Clearing the tree and setting its current item would otherwise run the focus handler, whose
    // Locate moves the master while this method is working with it.
    const QSignalBlocker bloqueio(view_RecepcaoFisica);
    view_RecepcaoFisica->clear();
    // The test follows the clear, so a closed query leaves an empty grid and not the rows of the
    // invoice before.
    if (!mestre.Active() || !detalhe.Active())
        return;
    // Keyed by the material code as text. If two master rows shared a code, the later one would
    // replace the earlier and receive the detail rows.
    QHash<QString, QTreeWidgetItem *> porMaterial;
    // A null field gives an empty text and value, which serves both a missing column and a column
    // the detail leaves out. Numeric types are aligned to the right.
    auto celula = [](QTreeWidgetItem *item, int coluna, const dataset::Field *f, bool desconsiderar) {
        item->setText(coluna, f ? f->DisplayText() : QString());
        item->setData(coluna, kPapelValor, f ? f->Value() : QVariant());
        item->setData(coluna, kPapelDesconsiderar, desconsiderar);
        if (f && (f->DataType() == dataset::ftFloat || f->DataType() == dataset::ftInteger || f->DataType() == dataset::ftBCD))
            item->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
    };
    for (mestre.First(); !mestre.Eof(); mestre.Next()) {
        auto *item = new QTreeWidgetItem(view_RecepcaoFisica);
        const bool desconsiderar = texto(mestre, "DESCONSIDERAR") == QLatin1String("1");
        for (int c = 0; c < int(std::size(kColunasRecepcao)); ++c) {
            celula(item, c, mestre.FindField(QString::fromLatin1(kColunasRecepcao[c].mestre)), desconsiderar);
            // Runs after the cell is filled, because it reads the value and the left-out mark back
            // from the item.
            estiloNoItem(item, c, true);
        }
        porMaterial.insert(texto(mestre, "CODIGO_MATERIAL"), item);
    }
    // Every master row opens to the detail rows of its material.
    for (detalhe.First(); !detalhe.Eof(); detalhe.Next()) {
        // value() gives null for a code without a master row, and such a detail row is not shown.
        QTreeWidgetItem *pai = porMaterial.value(texto(detalhe, "CODIGO_MATERIAL_PAI"));
        if (!pai)
            continue;
        auto *item = new QTreeWidgetItem(pai);
        for (int c = 0; c < int(std::size(kColunasRecepcao)); ++c) {
            const char *campoDetalhe = kColunasRecepcao[c].detalhe;
            // Detail rows are never marked as left out, even under a master row that is.
            celula(item, c, campoDetalhe ? detalhe.FindField(QString::fromLatin1(campoDetalhe)) : nullptr, false);
        }
    }
    // Expanding comes before the resizing so that the detail texts count in the column widths too.
    view_RecepcaoFisica->expandAll();
    for (int c = 0; c < view_RecepcaoFisica->columnCount(); ++c)
        view_RecepcaoFisica->resizeColumnToContents(c);
    // The loop left the master at its end. With the tree's signals blocked, selecting the first
    // item below does not move the query, so the record, the memo and the highlight switch are set
    // by hand to agree with it.
    mestre.First();
    memoComoResolver->setText(mestre.IsEmpty() ? QString() : texto(mestre, "COMO_RESOLVER"));
    if (view_RecepcaoFisica->topLevelItemCount() > 0)
        view_RecepcaoFisica->setCurrentItem(view_RecepcaoFisica->topLevelItem(0));
    itemRecepcaoSelect = false;
}

} // namespace korva::entry_invoice
