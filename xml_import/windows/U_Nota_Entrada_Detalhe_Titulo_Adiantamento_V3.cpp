/*
 * Shows a list of advance titles, lets the user sort it and select several rows, and hands the
 * selected titles to the import model. Titles come from the model into m_titulos, and linha turns
 * each one into a dataset row that the grid displays. The dataset rows and m_titulos must stay in
 * the same order, because a selected grid row is turned back into a title by its position alone.
 * Loading and sorting therefore refill the dataset from m_titulos and clear the selection.
 */
#include "xml_import/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QItemSelectionModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace korva::xml_import {

using namespace korva;

namespace {

// Describes one visible column. Field names and formats are read as Latin-1 but captions as UTF-8,
// so accents are only possible in titulo. An empty formato leaves the field's display format
// unset.
struct ColunaAdiantamento
{
    const char *campo;
    const char *titulo;
    dataset::TFieldType tipo;
    const char *formato;
};

// The list's columns, in order; the title's key follows, hidden.
const ColunaAdiantamento kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", dataset::ftFloat, ""},
    {"DATA_EMISSAO", "Data Emissão", dataset::ftDate, ""},
    {"NUMERO_TITULO", "Número Título", dataset::ftString, ""},
    {"OC", "Ordem Compra", dataset::ftString, ""},
    {"DESCRICAO_ORIGEM", "Origem", dataset::ftString, ""},
    {"DATA_VENCIMENTO", "Vencimento", dataset::ftDate, ""},
    {"VALOR", "Valor Título", dataset::ftFloat, ",0.00"},
    {"VALOR_ABERTO", "Valor Aberto", dataset::ftFloat, ",0.00"},
    {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", dataset::ftFloat, ",0.00"},
    {"DATA_BAIXA", "Data Liquidação", dataset::ftDate, ""},
    {"CODIGO_FORNECEDOR", "Fornecedor", dataset::ftFloat, ""},
    {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", dataset::ftString, ""},
};

// Builds a row by position: the values must follow kColunas exactly, with the key last, at index
// 12. Moving a column in one place only would put values under the wrong field and make the
// title-click sort compare the wrong value. Invalid dates, a missing baixa and an empty oc become
// null, which the sort places first.
QVector<QVariant> linha(const ImportacaoXml::TituloAdiantamento &t)
{
    const auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    return {t.codigoEmpresa,      data(t.emissao),       t.numeroTitulo,         t.oc.isEmpty() ? QVariant() : QVariant(t.oc),
            t.descricaoOrigem,    data(t.vencimento),    t.valor,                t.valorAberto,
            t.ressarcimentoAberto, t.baixa ? QVariant(*t.baixa) : QVariant(), t.codigoFornecedor, t.razaoSocialFornecedor,
            t.sequencial};
}

} // namespace

// The model is held by reference and must outlive the dialog. The list is loaded here, while
// rVALOR_TOTAL is still 0; the total is first read when the button is clicked, so the opener can
// set it after construction.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(ImportacaoXml &modelo, QWidget *parent)
    : TF_Single_Form(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3"));
    setWindowTitle(QStringLiteral("Titulo Adiantamento"));
    Q_Titulo_Adiantamento = new dataset::MemoryDataSet(this);
    Q_Titulo_Adiantamento->setObjectName(QStringLiteral("Q_Titulo_Adiantamento"));
    for (const ColunaAdiantamento &c : kColunas)
        Q_Titulo_Adiantamento->AddFieldDef(QString::fromLatin1(c.campo), c.tipo, c.tipo == dataset::ftString ? 100 : 0);
    // Added after the loop so that its index matches the last value in linha.
    Q_Titulo_Adiantamento->AddFieldDef(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), dataset::ftFloat);
    Q_Titulo_Adiantamento->Open();
    for (const ColunaAdiantamento &c : kColunas) {
        dataset::Field &f = Q_Titulo_Adiantamento->FieldByName(QString::fromLatin1(c.campo));
        f.SetDisplayLabel(QString::fromUtf8(c.titulo));
        if (*c.formato)
            f.SetDisplayFormat(QString::fromLatin1(c.formato));
    }
    Q_Titulo_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetVisible(false);
    DS_Titulo_Adiantamento = new dataset::DataSource(Q_Titulo_Adiantamento, this);

    auto *layout = new QVBoxLayout(Client);
    btnAdicionaVencimento = forms::control<QToolButton>(Client, "btnAdicionaVencimento", ui::ControlKind::TSpeedButton);
    btnAdicionaVencimento->setText(QStringLiteral("Adiciona no Vencimento"));
    btnAdicionaVencimento->setToolTip(btnAdicionaVencimento->text());
    layout->addWidget(btnAdicionaVencimento);
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ui::ControlKind::TDBGrid);
    DBGrid1->SetDataSource(DS_Titulo_Adiantamento);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    connect(btnAdicionaVencimento, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaVencimentoClick(); }); });
    // A title click orders the list by the column's field.
    connect(DBGrid1, &ui::DBGrid::TitleClick, this, [this](int coluna) {
        const dataset::Field *f = DBGrid1->ColumnField(coluna);
        if (!f)
            return;
        // The field's index doubles as the position in linha's result: VALOR_ABERTO, for instance,
        // is 7 in both.
        const int indice = f->Index();
        // Being stable, the sort keeps the earlier order among equal values: clicking Vencimento
        // and then Fornecedor gives each supplier's titles by due date.
        std::stable_sort(m_titulos.begin(), m_titulos.end(), [indice](const auto &a, const auto &b) {
            // Empty values first.
            const QVariant x = linha(a)[indice], y = linha(b)[indice];
            // Two nulls count as equal, which keeps the ordering consistent, as std::stable_sort
            // requires.
            if (x.isNull() || y.isNull())
                return x.isNull() && !y.isNull();
            return QVariant::compare(x, y) == QPartialOrdering::Less;
        });
        Q_Titulo_Adiantamento->EmptyTable();
        for (const auto &t : m_titulos)
            Q_Titulo_Adiantamento->AppendRow(linha(t));
        Q_Titulo_Adiantamento->First();
        DBGrid1->clearSelection();
    });
    // Comes last because it fills the dataset and clears the grid's selection, so both must
    // already exist.
    abreLista();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::abreLista()
{
    // Replaces the whole list in the model's order, so an order chosen by a title click is
    // dropped.
    m_titulos = m_modelo.titulosAdiantamento();
    Q_Titulo_Adiantamento->EmptyTable();
    for (const auto &t : m_titulos)
        Q_Titulo_Adiantamento->AppendRow(linha(t));
    Q_Titulo_Adiantamento->First();
    DBGrid1->clearSelection(); // the current row is not a choice
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow()
{
    // "Ordem Compra" only when a listed title has a purchase order.
    const bool temOrdem = std::any_of(m_titulos.begin(), m_titulos.end(), [](const auto &t) { return !t.oc.trimmed().isEmpty(); });
    Q_Titulo_Adiantamento->FieldByName(QStringLiteral("OC")).SetVisible(temOrdem);
    DBGrid1->SetDataSource(DS_Titulo_Adiantamento); // the columns again
    Q_Titulo_Adiantamento->First();
    DBGrid1->clearSelection();
}

std::vector<ImportacaoXml::TituloAdiantamento> TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::selecionados() const
{
    // The set removes duplicates and sorts the record numbers, so selecting row 4 and then row 1
    // yields titles 1 and 4. Without a selection model the result is empty.
    std::set<int> registros;
    if (DBGrid1->selectionModel())
        for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
            registros.insert(DBGrid1->RecordOfRow(i.row()));
    // In list order: the list's rows are m_titulos in order.
    std::vector<ImportacaoXml::TituloAdiantamento> r;
    // Record numbers that fall outside m_titulos are skipped rather than used as an index.
    for (const int registro : registros)
        if (registro >= 0 && registro < int(m_titulos.size()))
            r.push_back(m_titulos[std::size_t(registro)]);
    return r;
}

// Adds up the open amounts, not the title values: open amounts of 500.00 and 250.50 give 750.50,
// and an empty selection gives 0.
double TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::somaValorAbertoSelecionados() const
{
    double soma = 0;
    for (const auto &t : selecionados())
        soma += t.valorAberto;
    return soma;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick()
{
    // These are copies, so they remain valid when abreLista replaces m_titulos below.
    const std::vector<ImportacaoXml::TituloAdiantamento> escolhidos = selecionados();
    // A refused selection stays as it is for the user to change.
    if (!m_modelo.selecaoAdiantamentosAceita(escolhidos, rVALOR_TOTAL)) {
        DBGrid1->setFocus();
        return;
    }
    m_modelo.adicionaNoVencimento(escolhidos, rVALOR_TOTAL);
    abreLista();
}

} // namespace korva::xml_import
