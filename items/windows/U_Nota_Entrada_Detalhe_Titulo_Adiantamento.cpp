/*
 * Offers a supplier's advance titles and attaches the selected ones to an entry invoice. abre
 * stores the invoice in m_nota, decides whether there is anything to offer and only then shows the
 * dialog. abreLista reads the list for that invoice's supplier and company, both at opening and
 * again after an attach. B_AdicionaClick turns the selected grid rows into titles, attaches them
 * and tells the owning window through m_titulosAtualizados.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QItemSelectionModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace korva::items {

using ui::ControlKind;

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(std::function<void()> titulosAtualizados, QWidget *parent)
    : TF_Single_Form(parent), m_titulosAtualizados(std::move(titulosAtualizados))
{
    setWindowTitle(QStringLiteral("Titulo Adiantamento"));
    Q_Titulo_Adiantamento = new dataset::Query(this);
    Q_Titulo_Adiantamento->setObjectName(QStringLiteral("Q_Titulo_Adiantamento"));
    Q_Titulo_Adiantamento->SQL().SetText(sqlTitulosAdiantamento());
    // Runs after each open, so the reread following an attach gets the same captions and formats.
    // All fields are hidden first and the listed ones shown again; FindField lets a listed column
    // be absent from the result.
    Q_Titulo_Adiantamento->AfterOpen = [](dataset::DataSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).SetVisible(false);
        for (const ColunaTituloAdiantamento &k : kColunasTituloAdiantamento)
            if (dataset::Field *f = d.FindField(QString::fromLatin1(k.campo))) {
                f->SetVisible(true);
                f->SetDisplayLabel(QString::fromUtf8(k.legenda));
                f->SetDisplayFormat(QString::fromLatin1(k.formato));
            }
    };
    DS_Titulo_Adiantamento = new dataset::DataSource(Q_Titulo_Adiantamento, this);
    auto *layout = new QVBoxLayout(Client);
    B_Adiciona = forms::control<QToolButton>(Client, "B_Adiciona", ControlKind::TSpeedButton);
    B_Adiciona->setText(QStringLiteral("Adiciona no Vencimento"));
    B_Adiciona->setToolTip(B_Adiciona->text());
    layout->addWidget(B_Adiciona);
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ControlKind::TDBGrid);
    DBGrid1->SetDataSource(DS_Titulo_Adiantamento);
    DBGrid1->SetReadOnly(true);
    // The listed columns only, under their captions: the keys the picker reads stay out of the grid.
    QList<forms::ColumnSpec> colunas;
    for (const ColunaTituloAdiantamento &k : kColunasTituloAdiantamento)
        colunas.append({QString::fromLatin1(k.campo), QString::fromUtf8(k.legenda), 0, *k.formato ? forms::FormatMoney : QString()});
    forms::setGridColumns(DBGrid1, colunas);
    // In this mode each click toggles a row without a modifier key. Whole-row selection matters
    // because selectedRows reports only fully selected rows.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    connect(B_Adiciona, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaClick(); }); });
    resize(1100, 450);
}

// Takes its parameters from m_nota, which abre must have set.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::abreLista()
{
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CGC_FORNECEDOR")).SetValue(m_nota.cgcFornecedor);
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(m_nota.codigoEmpresa);
    Q_Titulo_Adiantamento->Open();
}

// Returns false when the dialog was not shown, either because the totals call for no advance or
// because the supplier has no titles. True means it was shown and closed, not that a title was
// attached.
bool TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::abre(const NotaDialogo &nota, double totalVencimentos)
{
    m_nota = nota;
    if (!ofereceAdiantamentos(nota.valorTotal, totalVencimentos))
        return false;
    abreLista();
    if (Q_Titulo_Adiantamento->IsEmpty())
        return false;
    exec();
    return true;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow()
{
    // The order column is shown if at least one title has an order: values of "", two blanks and
    // "123" show it, while the first two alone hide it.
    bool temOrdem = false;
    dataset::Query &q = *Q_Titulo_Adiantamento;
    for (q.First(); !q.Eof(); q.Next())
        temOrdem = temOrdem || !q.FieldByName(QStringLiteral("OC")).AsString().trimmed().isEmpty();
    q.First();
    // The column is found by its field name, so its position in the grid can change.
    for (int c = 0; c < DBGrid1->ColumnCount(); ++c)
        if (dataset::Field *f = DBGrid1->ColumnField(c); f && f->FieldName().compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0)
            DBGrid1->setColumnHidden(c, !temOrdem);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::B_AdicionaClick()
{
    // Rows are collected before the query is walked, and kept in a set for the look-up by position
    // in the loop below.
    std::set<int> linhas;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        linhas.insert(i.row());
    std::vector<TituloSelecionado> titulos;
    dataset::Query &q = *Q_Titulo_Adiantamento;
    // Counts records from 0 in step with the grid's rows, which relies on both having the same
    // order. Selected rows 0 and 2 give the first and third record, in list order whatever the
    // order of the clicks.
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next(), ++linha)
        if (linhas.count(linha))
            titulos.push_back({q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat(), q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                               q.FieldByName(QStringLiteral("DATA_BAIXA")).Value()});
    // With nothing selected the focus goes back to the grid, and the call below still gets the
    // empty list.
    if (titulos.empty())
        DBGrid1->setFocus();
    // A refusal attaches nothing, so only a completed attach reads the list and the titles again.
    anexaAdiantamentos(q.connection(), m_nota.sequencial, titulos);
    // Read again before the callback, so the list is already current when the owning window
    // refreshes its titles.
    abreLista();
    if (m_titulosAtualizados)
        m_titulosAtualizados();
}

} // namespace korva::items
