// The item window's tab "Distribuição Financeira": the item's distribution rows with "Distribuído" and
// "A Distribuir", the deletion of a row (its trip expenses freed with it) and, under the unified chart of
// accounts, the distribution from an allocation table after the item is saved.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/DetalheLinhaDistribuicao.h"
#include "items/core/DistribuicaoItem.h"
#include "items/core/LinhaDistribuicao.h"
#include "items/core/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "items/windows/LinhaEditada.h"
#include "platform/dataset/Field.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace korva::items {

// Builds the controls and their connections once and reads no data. What depends on the invoice,
// namely the headings, the visibility of the tab and the allocation panel, and the enabled
// buttons, is set later by mostraAbaDistribuicao and abreDistribuicao.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaDistribuicao()
{
    TSDistribuicao = abaInferior("TSDistribuicao", QStringLiteral("Distribuição Financeira"));
    // The cast is unchecked: abaInferior has to give the page a QFormLayout, or every addRow below
    // works on the wrong type.
    auto *layout = static_cast<QFormLayout *>(TSDistribuicao->layout());
    GridDistribuicao = new QTableWidget(0, 11, TSDistribuicao);
    GridDistribuicao->setObjectName(QStringLiteral("GridDistribuicao"));
    GridDistribuicao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDistribuicao->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Deleting and modifying read the key back from the text of this hidden column, so position 6
    // has to match the key's place in the SELECT of abreDistribuicao.
    GridDistribuicao->setColumnHidden(6, true); // the row's key
    layout->addRow(GridDistribuicao);
    lbTotalDistribuicao = new QLabel(TSDistribuicao);
    lbTotalDistribuicao->setObjectName(QStringLiteral("lbTotalDistribuicao"));
    lbTotalDistribuicao->setAlignment(Qt::AlignRight);
    layout->addRow(lbTotalDistribuicao);
    lbDistribuido = new QLabel(TSDistribuicao);
    lbDistribuido->setObjectName(QStringLiteral("lbDistribuido"));
    layout->addRow(QStringLiteral("Distribuído R$"), lbDistribuido);
    lbADistribuir = new QLabel(TSDistribuicao);
    lbADistribuir->setObjectName(QStringLiteral("lbADistribuir"));
    layout->addRow(QStringLiteral("A Distribuir R$"), lbADistribuir);
    auto botao = [&](const char *nome, const QString &texto, const QString &dica) {
        auto *b = new QPushButton(texto, TSDistribuicao);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        layout->addRow(b);
        return b;
    };
    B_AdicionaDistribuicao = botao("B_AdicionaDistribuicao", QStringLiteral("Adiciona"), QStringLiteral("Adiciona um novo registro"));
    B_ModificaDistribuicao = botao("B_ModificaDistribuicao", QStringLiteral("Modifica"), QStringLiteral("Edita o registro corrente"));
    B_DespesaDistribuicao = botao("B_DespesaDistribuicao", QStringLiteral("Despesa"), QStringLiteral("Incluir despesas de viagem"));
    connect(B_AdicionaDistribuicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaDistribuicaoClick(); }); });
    connect(B_ModificaDistribuicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ModificaDistribuicaoClick(); }); });
    connect(B_DespesaDistribuicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_DespesaDistribuicaoClick(); }); });
    // A double click reaches the handler even while the button is disabled, which is why
    // B_ModificaDistribuicaoClick tests the button's state itself.
    connect(GridDistribuicao, &QTableWidget::cellDoubleClicked, this, [this] { forms::guarded([this] { B_ModificaDistribuicaoClick(); }); });
    B_ExcluiDistribuicao = new QPushButton(QStringLiteral("Exclui"), TSDistribuicao);
    B_ExcluiDistribuicao->setObjectName(QStringLiteral("B_ExcluiDistribuicao"));
    B_ExcluiDistribuicao->setToolTip(QStringLiteral("Exclui o registro corrente"));
    layout->addRow(B_ExcluiDistribuicao);
    pnlTabelaRateio = new QWidget(TSDistribuicao);
    pnlTabelaRateio->setObjectName(QStringLiteral("pnlTabelaRateio"));
    auto *tabela = new QFormLayout(pnlTabelaRateio);
    edTabelaRateio = new QLineEdit(pnlTabelaRateio);
    edTabelaRateio->setObjectName(QStringLiteral("edTabelaRateio"));
    tabela->addRow(QStringLiteral("Tabela"), edTabelaRateio);
    b_tabelaRateio = new QToolButton(pnlTabelaRateio);
    b_tabelaRateio->setObjectName(QStringLiteral("b_tabelaRateio"));
    tabela->addRow(QString(), b_tabelaRateio);
    // The widget context limits F3 to the moments when the table box has the focus, so the key
    // stays free for the other fields of the window.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), edTabelaRateio, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, b_tabelaRateio, &QToolButton::click);
    connect(b_tabelaRateio, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_tabelaRateioClick(); }); });
    lbTabelaRateio = new QLabel(pnlTabelaRateio);
    lbTabelaRateio->setObjectName(QStringLiteral("lbTabelaRateio"));
    tabela->addRow(lbTabelaRateio);
    B_TabelaRateio = new QPushButton(QStringLiteral("Aplicar"), pnlTabelaRateio);
    B_TabelaRateio->setObjectName(QStringLiteral("B_TabelaRateio"));
    tabela->addRow(B_TabelaRateio);
    layout->addRow(pnlTabelaRateio);
    connect(B_ExcluiDistribuicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiDistribuicaoClick(); }); });
    // The grid's popup menu clicks the same buttons.
    internal::menuBotoesGrade(GridDistribuicao, {{B_AdicionaDistribuicao, {}}, {B_ModificaDistribuicao, {}}, {B_ExcluiDistribuicao, {}}, {B_DespesaDistribuicao, {}}});
    connect(B_TabelaRateio, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_TabelaRateioClick(); }); });
    connect(edTabelaRateio, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { lbTabelaRateio->setText(descricaoTabelaRateio()); }); });
}

// The tab shows when the invoice's category has a non-zero cost object setting or the item is
// marked for direct application. A category value of 0 with the box checked still shows it; 0 with
// the box clear hides it. The rows are read in both cases, so the key and the row count describe
// the current item even while the tab is hidden.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaDistribuicao()
{
    const int objetoCusto = globals::BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("OBJETO_CUSTO_ITEM_NOTA_ENTRADA"),
                                                     QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria)
                                .toInt();
    const bool visivel = objetoCusto != 0 || cbTipoAplicacao->isChecked();
    PageControl1->setTabVisible(PageControl1->indexOf(TSDistribuicao), visivel);
    // An invoice of origin "R" shows its distribution but the whole page is disabled.
    // abreDistribuicao applies the same test to each button, because the handlers ask the buttons
    // and not the page.
    TSDistribuicao->setEnabled(m_nota.origem != QLatin1String("R"));
    // The unified chart of accounts changes two things here: the allocation table panel appears,
    // and the third column is headed as the ledger account. The query behind that column stays the
    // same.
    const bool unificado = globals::LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    pnlTabelaRateio->setVisible(unificado);
    GridDistribuicao->setHorizontalHeaderLabels({QStringLiteral("Objeto Custo"), QStringLiteral("Descrição"),
                                                 unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"), QStringLiteral("Descrição"),
                                                 QStringLiteral("Bem"), QStringLiteral("Valor"), QString(), QStringLiteral("Qtde. Comb"),
                                                 QStringLiteral("Km Atual"), QStringLiteral("OS"), QStringLiteral("Qtde. OS")});
    abreDistribuicao();
}

// Gives the key the grid was last read for, or nothing while the window is hidden. abre resets the
// key, so it is also empty between opening an item and the first reading of its rows.
std::optional<TF_Nota_Entrada_Detalhe_Item_Novo::ChaveDistribuicao> TF_Nota_Entrada_Detalhe_Item_Novo::chaveDistribuicao() const
{
    if (!isVisible())
        return std::nullopt;
    return m_chaveDistribuicao;
}

// Without a valid key the grid may still hold the rows of an earlier item, so the count is given
// as 0 rather than taken from them.
int TF_Nota_Entrada_Detalhe_Item_Novo::linhasDistribuicao() const
{
    return chaveDistribuicao() ? GridDistribuicao->rowCount() : 0;
}

// Reads the item's rows again and then sets everything that depends on them: the totals, the
// optional columns and the buttons. It has to run after each change to the lines, since the
// handlers rely on the button states and keys it leaves behind. It does not touch DBEdit1 or
// b_fornecedor; the callers that add or delete a line do that.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreDistribuicao()
{
    // The old rows go before the query runs, so a failing read leaves an empty grid and not the
    // lines of another item.
    GridDistribuicao->setRowCount(0);
    m_chaveDistribuicao = ChaveDistribuicao{texto("CODIGO_MATERIAL"), numero("CODIGO_ALMOXARIFADO"), m_nota.sequencialNota};
    // The grid is filled by position, so the order of these eleven columns is fixed by the
    // headings, the formats below and the hidden key in column 6. Cost object and asset are
    // optional and use outer joins. EMPENHO uses an inner join, so a line is listed only if its
    // account row exists.
    const db::ResultSet rs = conexao().query(
        QStringLiteral("SELECT D.CODIGO_OBJETO_CUSTO, O.DESCRICAO, D.CODIGO_EMPENHO, E.DESCRICAO, B.CODIGO_BEM, D.VALOR, D.ID_OBJETO_CUSTO_ITEM_ENTRADA, "
                       "D.QUANTIDADE_COMBUSTIVEL, D.KM_ATUAL, COALESCE(D.NUM_OS_FROTAS, D.NUM_OS_MANUTENCAO_INDUSTRIAL), D.QUANTIDADE_OS_MANUTENCAO "
                       "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA D JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = D.CODIGO_EMPENHO "
                       "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO "
                       "LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = D.ID_BEM "
                       "WHERE D.CODIGO_MATERIAL = :M AND D.CODIGO_ALMOXARIFADO = :A AND D.SEQUENCIAL_NOTA_ENTRADA = :N "
                       "ORDER BY D.ID_OBJETO_CUSTO_ITEM_ENTRADA"),
        db::Params{}
            .set(QStringLiteral("M"), m_chaveDistribuicao->codigoMaterial, db::ParamType::String)
            .set(QStringLiteral("A"), m_chaveDistribuicao->codigoAlmoxarifado, db::ParamType::Float)
            .set(QStringLiteral("N"), m_chaveDistribuicao->sequencialNota, db::ParamType::Float));
    GridDistribuicao->setRowCount(rs.rowCount());
    // The total is added from the query's values and not from the cell texts, which are already
    // rounded and carry separators.
    double totalLinhas = 0;
    for (int r = 0; r < rs.rowCount(); ++r)
        totalLinhas += rs.value(r, 5).toDouble();
    lbTotalDistribuicao->setText(formats::FormatFloat(QStringLiteral(",0.00"), totalLinhas));
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int col = 0; col < 11; ++col) {
            // Codes and order numbers are written as whole numbers, so a key of 1234567 is spelled
            // out in full and converts back to the same value when a handler reads it. Null leaves
            // the cell blank in every column; otherwise a missing asset would show as 0. Columns 1
            // and 3 are descriptions and keep their text.
            const QVariant v = rs.value(r, col);
            QString t = v.toString();
            if (v.isNull())
                t.clear();
            else if (col == 5)
                t = formats::FormatFloat(QStringLiteral(",0.00"), v.toDouble());
            else if (col == 7)
                t = formats::FormatFloat(QStringLiteral("##,###,##0.00"), v.toDouble());
            else if (col == 8)
                t = formats::FormatFloat(QStringLiteral("##,###,##0"), v.toDouble());
            else if (col == 10)
                t = formats::FormatFloat(QStringLiteral("###,###,##0.00"), v.toDouble());
            else if (col == 0 || col == 2 || col == 4 || col == 6 || col == 9)
                t = QString::number(v.toLongLong());
            GridDistribuicao->setItem(r, col, new QTableWidgetItem(t));
        }
    // Fuel columns for a fuel material of a category that names the equipment; order columns where the
    // category asks for a service order.
    const CategoriaLinhaDistribuicao categoria = LeCategoriaLinhaDistribuicao(conexao(), m_nota.sequencialNota);
    // The material's family is looked up only when the category asks for the equipment; otherwise
    // the left side already settles it and the query is saved.
    const bool combustivel = categoria.informarEquipamento && MaterialFamiliaCombustivel(conexao(), texto("CODIGO_MATERIAL"), m_nota.codigoEmpresa);
    for (int col : {7, 8})
        GridDistribuicao->setColumnHidden(col, !combustivel);
    for (int col : {9, 10})
        GridDistribuicao->setColumnHidden(col, !categoria.exigeOs);
    // valoresADistribuir leaves valorDistribuido unset, so it has to be filled in before
    // ADistribuir works out the remainder. The figure comes from its own query and not from the
    // sum of the grid.
    ValoresADistribuir v = valoresADistribuir();
    v.valorDistribuido = ValorDistribuidoItem(conexao(), m_nota.sequencialNota, texto("CODIGO_MATERIAL"));
    lbDistribuido->setText(formats::FormatFloat(QStringLiteral(",0.00"), v.valorDistribuido));
    lbADistribuir->setText(formats::FormatFloat(QStringLiteral(",0.00"), ADistribuir(v)));
    // This line has to come first, because the Modifica and Despesa buttons take over its result.
    // With no rows listed all three are off, while Adiciona depends only on the origin and on the
    // read-only mode.
    B_ExcluiDistribuicao->setEnabled(rs.rowCount() > 0 && m_nota.origem != QLatin1String("R"));
    B_ModificaDistribuicao->setEnabled(B_ExcluiDistribuicao->isEnabled() && !m_somenteLeitura);
    B_AdicionaDistribuicao->setEnabled(m_nota.origem != QLatin1String("R") && !m_somenteLeitura);
    B_DespesaDistribuicao->setEnabled(B_ExcluiDistribuicao->isEnabled());
}

// The popup menu and the button both end here. The row is tested as well as the button, because a
// filled grid may have no current row, and item(-1, 6) would give a null pointer.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiDistribuicaoClick()
{
    const int r = GridDistribuicao->currentRow();
    if (!B_ExcluiDistribuicao->isEnabled() || r < 0)
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    // The key is taken from the grid before abreDistribuicao runs, since that call replaces the
    // rows and their items.
    ExcluiLinhaDistribuicao(conexao(), GridDistribuicao->item(r, 6)->text().toDouble());
    abreDistribuicao();
    // The material may change again once nothing is distributed.
    DBEdit1->setEnabled(GridDistribuicao->rowCount() == 0);
    b_fornecedor->setEnabled(GridDistribuicao->rowCount() == 0);
}

// A null answer means that nothing was chosen, and the box and its description stay as they were.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_tabelaRateioClick()
{
    forms::TF_PesquisaGlobal5 dialogo(this);
    const QVariant escolhido = dialogo.Open(QStringLiteral("SELECT ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO"),
                                            db::Params{}, 1, 2, 1, forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    edTabelaRateio->setText(QString::number(escolhido.toLongLong()));
    // Setting the text from code does not emit editingFinished, so the description has to be
    // refreshed here by hand.
    lbTabelaRateio->setText(descricaoTabelaRateio());
}

// An empty box gives an empty description without a query. Text that is not a number converts to 0
// and is looked up as table 0; the strict check comes in B_TabelaRateioClick, before anything is
// written.
QString TF_Nota_Entrada_Detalhe_Item_Novo::descricaoTabelaRateio() const
{
    const QString t = edTabelaRateio->text().trimmed();
    if (t.isEmpty())
        return QString();
    return conexao()
        .scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :T"),
                db::Params{}.set(QStringLiteral("T"), t.toDouble(), db::ParamType::Float))
        .toString();
}

// Returns true with the item stored and the dataset in edit, which is what the distribution
// handlers need before they open. An item already in browse has nothing pending and goes straight
// to Edit. A save can stop the handlers in two ways: by an exception, which is passed on, or by
// returning with the dataset still not in browse, which gives false.
bool TF_Nota_Entrada_Detalhe_Item_Novo::gravaItemParaDistribuicao()
{
    // The rows take the item's key values: the item is stored first and put back in edit.
    if (Q_Item_Entrada->State() != dataset::dsBrowse) {
        try {
            Grava();
        } catch (...) {
            // A save may fail after the record was already posted. Editing is opened again so that
            // the user can go on in the window, and then the original exception continues.
            if (Q_Item_Entrada->State() == dataset::dsBrowse)
                Q_Item_Entrada->Edit();
            throw;
        }
        if (Q_Item_Entrada->State() != dataset::dsBrowse)
            return false; // the save was refused and has said why
    }
    Q_Item_Entrada->Edit();
    return true;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::gravaItemAntesDaDistribuicao()
{
    // The distribution is only being built: the save does not hold the item against it (the window's own
    // save does), so that a line can be added or corrected while the lines do not cover the item yet.
    const QScopedValueRollback montagem(m_gravandoAntesDaDistribuicao, true);
    // The flag holds just for this call: the rollback restores its former value on return and also
    // when the save throws, so a later save by the window itself is not affected.
    return gravaItemParaDistribuicao();
}

// Collects the amounts from which ADistribuir works out what is left. The item's own figures come
// from the current record and the invoice totals from m_nota. valorDistribuido is not filled here,
// so a caller that needs the remainder has to set it.
ValoresADistribuir TF_Nota_Entrada_Detalhe_Item_Novo::valoresADistribuir() const
{
    ValoresADistribuir v;
    v.valorTotal = numero("VALOR_TOTAL");
    v.despesasAcessorias = numero("DESPESAS_ACESSORIAS");
    v.valorFrete = numero("VALOR_FRETE");
    v.valorMercadoria = numero("VALOR_MERCADORIA");
    // The stored discounts of the other items are added to this item's discount as it stands in
    // the record, so a change not yet saved counts. With 30.00 on the others and 5.00 here, the
    // result is 35.00.
    v.descontosItens = DescontosOutrosItens(conexao(), m_nota.sequencialNota, numero("SEQUENCIAL_ITEM_ENTRADA")) + numero("VALOR_DESCONTO_ITEM");
    v.totalProdutos = m_nota.totalProdutos;
    v.valorServico = m_nota.valorServico;
    v.descontos = m_nota.descontos;
    return v;
}

// Copies what the line window needs into plain values, so that window does not read the dataset
// itself. The handlers call it after the item is saved, so the key values belong to a stored item.
// Later changes to the record do not reach a copy already handed over.
ItemLinhaDistribuicao TF_Nota_Entrada_Detalhe_Item_Novo::itemLinhaDistribuicao() const
{
    ItemLinhaDistribuicao item;
    item.sequencialNota = m_nota.sequencialNota;
    item.codigoEmpresa = m_nota.codigoEmpresa;
    item.situacaoNota = m_nota.situacao;
    item.codigoMaterial = texto("CODIGO_MATERIAL");
    item.codigoAlmoxarifado = numero("CODIGO_ALMOXARIFADO");
    item.aplicacaoDireta = cbTipoAplicacao->isChecked();
    item.referenciada = referenciaDaNota(conexao(), m_nota.sequencialNota).tipo;
    item.quantidadeConversao = numero("QUANTIDADE_CONVERSAO");
    item.totais = valoresADistribuir();
    SaldoLinhaDistribuicao &s = item.saldo;
    s.valorMercadoria = numero("VALOR_MERCADORIA");
    s.despesasAcessorias = numero("DESPESAS_ACESSORIAS");
    s.valorIpi = numero("VALOR_IPI");
    s.valorFrete = numero("VALOR_FRETE");
    s.valorIcmsSt = numero("VALOR_ICMS_ST");
    return item;
}

// True lets the new line go on. It passes when the item has no warehouse, when no check is set, or
// when the check returns a non-empty result. An empty result refuses the line: the focus goes to
// the material field, direct application is set to "0" and false is returned.
bool TF_Nota_Entrada_Detalhe_Item_Novo::validaAlmoxarifadoDistribuicao()
{
    const double almoxarifado = numero("CODIGO_ALMOXARIFADO");
    if (almoxarifado <= 0 || !ValidaAlmoxarifadoNota ||
        !ValidaAlmoxarifadoNota(conexao(), almoxarifado, m_nota.codigoEmpresa, texto("CODIGO_MATERIAL").toDouble()).isEmpty())
        return true;
    if (DBEdit1->isEnabled() && DBEdit1->isVisible())
        DBEdit1->setFocus();
    // A field can be assigned only while the record is being edited, so a dataset in browse is
    // opened first.
    if (Q_Item_Entrada->State() == dataset::dsBrowse)
        Q_Item_Entrada->Edit();
    Q_Item_Entrada->FieldByName(QStringLiteral("APLICACAO_DIRETA")).SetValue(QStringLiteral("0"));
    return false;
}

// Gathers the invoice's number, series, issue date and reception data with the warehouse's name
// and leaves the decision to ValidaNotaAlmoxarifado. All of it is read at the moment of the call,
// so the answer follows the current record.
bool TF_Nota_Entrada_Detalhe_Item_Novo::validaNotaAlmoxarifado()
{
    const RecepcaoNota r = LeRecepcaoNota(conexao(), m_nota.sequencialNota);
    const double almoxarifado = numero("CODIGO_ALMOXARIFADO");
    const ItemAlmoxarifado item{texto("CODIGO_MATERIAL"), almoxarifado,
                                globals::BuscaValorCampo(QStringLiteral("KORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"),
                                                         QStringLiteral("CODIGO_ALMOXARIFADO"), QString(), almoxarifado)
                                    .toString(),
                                r.numeroNota, r.serie, r.dataEmissao};
    return ValidaNotaAlmoxarifado(item, r.recepcao);
}

// The tests run from left to right and stop at the first refusal, so an item whose warehouse is
// refused is not saved. After the line window closes the list is read again whatever happened
// there, and the row count then decides whether the material and supplier controls stay open.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_AdicionaDistribuicaoClick()
{
    if (!B_AdicionaDistribuicao->isEnabled() || !validaAlmoxarifadoDistribuicao() || !gravaItemAntesDaDistribuicao())
        return;
    // The line window is made on first use and then kept for both adding and modifying. This
    // window is its parent and deletes it.
    if (!F_LinhaDistribuicao)
        F_LinhaDistribuicao = new TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(this);
    // The warehouse check is handed over as a function so that the line window can run it when it
    // needs it. It is given for a new line; opening an existing one goes without it.
    F_LinhaDistribuicao->abreNovo(itemLinhaDistribuicao(), [this] { return validaNotaAlmoxarifado(); });
    abreDistribuicao();
    // The material may change only while nothing is distributed.
    DBEdit1->setEnabled(GridDistribuicao->rowCount() == 0);
    b_fornecedor->setEnabled(GridDistribuicao->rowCount() == 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ModificaDistribuicaoClick()
{
    const int r = GridDistribuicao->currentRow();
    if (!B_ModificaDistribuicao->isEnabled() || r < 0)
        return;
    // The key is read before the save, because the save may refresh the window and the current row
    // could then be another one or none.
    const double id = GridDistribuicao->item(r, 6)->text().toDouble();
    // The button is tested a second time because its state may have changed during the save.
    if (!gravaItemAntesDaDistribuicao() || !B_ModificaDistribuicao->isEnabled())
        return;
    if (!F_LinhaDistribuicao)
        F_LinhaDistribuicao = new TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(this);
    F_LinhaDistribuicao->abre(itemLinhaDistribuicao(), id);
    abreDistribuicao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_DespesaDistribuicaoClick()
{
    if (!B_DespesaDistribuicao->isEnabled() || !gravaItemAntesDaDistribuicao())
        return;
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Item item;
    item.codigoFornecedor = m_nota.codigoFornecedor;
    item.codigoEmpresa = m_nota.codigoEmpresa;
    item.sequencialNota = m_nota.sequencialNota;
    item.codigoMaterial = texto("CODIGO_MATERIAL");
    item.codigoAlmoxarifado = numero("CODIGO_ALMOXARIFADO");
    // The lines are read again afterwards, also when the picker failed.
    try {
        // The picker is created inside the try because its constructor already queries the
        // expenses, so a failure there also leads to reading the lines again. Its result is not
        // consulted: the list is read again after a cancel too.
        TF_Nota_Entrada_Detalhe_Item_Despesa_Novo despesas(conexao(), item, this);
        despesas.exec();
    } catch (...) {
        abreDistribuicao();
        throw;
    }
    abreDistribuicao();
}

// The item is saved before the table box is looked at, so an empty box ends the action with the
// item already stored. The lines are written only after the table number has converted and the
// user has said yes.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_TabelaRateioClick()
{
    if (!gravaItemAntesDaDistribuicao())
        return;
    const QString t = edTabelaRateio->text().trimmed();
    if (t.isEmpty())
        return;
    // The table number is a whole number: anything else stops here with the conversion error.
    const double tabela = double(formats::StrToInt(t));
    // The description is queried again rather than taken from the label, so the question names the
    // table that is in the box now.
    const QString descricao = descricaoTabelaRateio();
    lbTabelaRateio->setText(descricao);
    if (core::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + descricao + QStringLiteral("?"),
                         core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    IncluiDistribuicaoTabela(conexao(), tabela, numero("CODIGO_ALMOXARIFADO"), texto("CODIGO_MATERIAL"), m_nota.sequencialNota);
    abreDistribuicao();
}

} // namespace korva::items
