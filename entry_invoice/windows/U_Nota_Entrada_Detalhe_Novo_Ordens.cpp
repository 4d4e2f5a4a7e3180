// The orders of the detail window: purchase-order links (made in the purchase-order dialog, whose post is
// checked here: supplier group, one order per invoice, the category's issue-date rule), cattle purchase
// orders and the supply orders of transport trips, each with its grid and add and remove buttons; and the
// items' "Histórico OC" button with its history window. Links are written at once, apart from the
// invoice's own save; a purchase-order link is followed by the invoice's weights and totals.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/NotaEntradaCampos.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "entry_invoice/core/OrdemCompraNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/RecordProtocol.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <functional>

namespace korva::entry_invoice {

using namespace korva;
using namespace internal;

namespace {

// Builds a read-only grid on fonte and appends it to the group's layout, so links change only
// through the buttons' handlers. The group must already have a layout. fonte may be null:
// montaOrdensCompra passes null when the purchase-order dialog is not there, and the grid then has
// no source.
ui::DBGrid *gradeOrdens(QGroupBox *grupo, const char *nome, dataset::DataSource *fonte, std::initializer_list<ColunaGrade> colunas)
{
    auto *grade = forms::control<ui::DBGrid>(grupo, nome, ControlKind::None);
    grade->SetDataSource(fonte);
    grade->SetReadOnly(true);
    colunasDe(grade, colunas);
    grupo->layout()->addWidget(grade);
    return grade;
}

// The button comes back without a click handler; the caller has to connect it. It joins the row
// linha, which the caller must still add to the group's layout.
QToolButton *botaoOrdem(QGroupBox *grupo, QHBoxLayout *linha, const char *nome, const char *legenda, const char *dica)
{
    auto *b = forms::control<QToolButton>(grupo, nome, ControlKind::TSpeedButton);
    b->setText(QString::fromUtf8(legenda));
    b->setToolTip(QString::fromUtf8(dica));
    linha->addWidget(b);
    return b;
}

// Close comes first because the new key only takes effect when the query is opened again. The row
// the user was on is not restored here. It also serves for the first opening, as abreListasOrdens
// uses it.
void reabre(dataset::Query *q, const QVariant &nota)
{
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(nota);
    q->Open();
}

// Runs a statement of the links and reads the list again, also when the statement fails.
void escreveEReabre(dataset::Query *lista, const QVariant &nota, const std::function<void()> &escrita)
{
    // The list is reread before the error goes on, so the grid shows what the database really
    // holds even when the statement stopped halfway. The rethrow keeps the original error for the
    // forms::guarded wrapper around the click handlers.
    try {
        escrita();
    } catch (...) {
        reabre(lista, nota);
        throw;
    }
    reabre(lista, nota);
}

// A column missing from the result is skipped without an error, so one set of formats can serve
// queries whose column lists differ.
void formato(dataset::Query *q, const char *campo, const char *formato)
{
    if (dataset::Field *f = q->FindField(QString::fromLatin1(campo)))
        f->SetDisplayFormat(QString::fromLatin1(formato));
}

} // namespace

// Builds controls, queries and handlers but opens no list; abreListasOrdens does that once there
// is an invoice key. The three group boxes and the items tab must exist before this runs, with a
// QVBoxLayout in each group box, since the casts of their layouts are not tested.
void TF_Nota_Entrada_Detalhe_Novo::montaOrdensCompra()
{
    // Several handlers end by exception (an Abort, or a database error passed on by
    // escreveEReabre), and Qt does not support exceptions leaving a slot, so each click runs
    // inside forms::guarded.
    auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    // A null result here is tolerated throughout: the grid gets no source, and the add and remove
    // handlers return at once.
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    if (ordem && ordem->Q_Ordem_Compra_Entregue) {
        // The dialog's links carry the order's account code, payment terms and value, which the check writes
        // and the group's grid shows.
        ordem->Q_Ordem_Compra_Entregue->SQL().SetText(sqlOrdensCompraNota());
        // The row is posted in the dialog, but the check needs the supplier, issue date and
        // category of the invoice, which only this window has. That is why the handler is hung on
        // the dialog's query from here.
        ordem->Q_Ordem_Compra_Entregue->BeforePost = [this](dataset::DataSet &ds) { Q_Ordem_Compra_EntregueBeforePost(ds); };
    }

    // "Ordens de Compra": the dialog's own links.
    auto *linha = new QHBoxLayout;
    b_add_ordem = botaoOrdem(GroupBox1, linha, "b_add_ordem", "Adiciona", "Adiciona registro ");
    b_exclui_ordem = botaoOrdem(GroupBox1, linha, "b_exclui_ordem", "Exclui", "Exclui registro ");
    linha->addStretch();
    // Index 0 puts the buttons above whatever the group already holds; the grid is appended
    // afterwards and lands below. The other two groups append both, so there the order of the
    // calls alone keeps the buttons above the grid.
    qobject_cast<QVBoxLayout *>(GroupBox1->layout())->insertLayout(0, linha);
    view_OC = gradeOrdens(GroupBox1, "view_OC", ordem ? ordem->DS_Ordem_Compra_Entregue : nullptr,
                          {{"ANO_ORDEM_COMPRA", "Ano"}, {"NUMERO_ORDEM_COMPRA", "Número"}, {"CODIGO_EMPENHO", "Conta Contábil"}, {"PRAZO_PAGAMENTO", "Prazo Pagamento"}});
    liga(b_add_ordem, &TF_Nota_Entrada_Detalhe_Novo::b_add_ordemClick);
    liga(b_exclui_ordem, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_ordemClick);

    // "Ordens de Compra de Animais".
    qryOrdCompAnimais = new dataset::Query(this);
    qryOrdCompAnimais->setObjectName(QStringLiteral("qryOrdCompAnimais"));
    qryOrdCompAnimais->SQL().SetText(sqlOrdensGadoNota());
    auto *linhaGado = new QHBoxLayout;
    btnAdicionaOc = botaoOrdem(groupOrdemCompraAnimais, linhaGado, "btnAdicionaOc", "Adiciona", "Adiciona registro ");
    btnExcluiOc = botaoOrdem(groupOrdemCompraAnimais, linhaGado, "btnExcluiOc", "Exclui", "Exclui registro ");
    linhaGado->addStretch();
    qobject_cast<QVBoxLayout *>(groupOrdemCompraAnimais->layout())->addLayout(linhaGado);
    // The data source is given this window as parent, as the query was, so Qt frees both with the
    // window and nothing here deletes them.
    view_OrdCompAnimais = gradeOrdens(groupOrdemCompraAnimais, "view_OrdCompAnimais", new dataset::DataSource(qryOrdCompAnimais, this),
                                      {{"ID_ORDEM_COMPRA_GADO", "Núumero"}, {"PECUARISTA", "Pecuarista"}, {"PROPRIEDADE", "Propriedade"},
                                       {"VALOR_TOTAL", "Valor Total"}});
    liga(btnAdicionaOc, &TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOcClick);
    liga(btnExcluiOc, &TF_Nota_Entrada_Detalhe_Novo::btnExcluiOcClick);

    // "Ordem Abastecimento".
    Q_OrdemAbastecimento = new dataset::Query(this);
    Q_OrdemAbastecimento->setObjectName(QStringLiteral("Q_OrdemAbastecimento"));
    Q_OrdemAbastecimento->SQL().SetText(sqlOrdensAbastecimentoNota());
    auto *linhaAbastecimento = new QHBoxLayout;
    btnAdicionaOrdemAbastecimento =
        botaoOrdem(gbOrdemAbastecimento, linhaAbastecimento, "btnAdicionaOrdemAbastecimento", "Adiciona", "Adiciona registro ");
    btnExcluiOrdemAbastecimento = botaoOrdem(gbOrdemAbastecimento, linhaAbastecimento, "btnExcluiOrdemAbastecimento", "Exclui", "Exclui registro ");
    linhaAbastecimento->addStretch();
    qobject_cast<QVBoxLayout *>(gbOrdemAbastecimento->layout())->addLayout(linhaAbastecimento);
    view_OrdemAbastecimento = gradeOrdens(gbOrdemAbastecimento, "view_OrdemAbastecimento", new dataset::DataSource(Q_OrdemAbastecimento, this),
                                          {{"CODIGO_ORDEM_ABASTECIMENTO", "Abastecimento"}, {"ID_CTE_VIAGEM", "Viagem"}, {"DATA_EMISSAO", "Data Emissão"}});
    liga(btnAdicionaOrdemAbastecimento, &TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOrdemAbastecimentoClick);
    liga(btnExcluiOrdemAbastecimento, &TF_Nota_Entrada_Detalhe_Novo::btnExcluiOrdemAbastecimentoClick);

    // "Histórico OC" among the item buttons, hidden until an item's material is in a linked order.
    b_Historico_OC = forms::control<QToolButton>(TabSheetItens, "b_Historico_OC", ControlKind::TSpeedButton);
    b_Historico_OC->setText(QStringLiteral("Histórico OC"));
    b_Historico_OC->setToolTip(QStringLiteral("Histórico OC"));
    if (b_exclui_item)
        for (QBoxLayout *l : TabSheetItens->findChildren<QBoxLayout *>())
            if (l->indexOf(b_exclui_item) >= 0) {
                // indexOf gives -1 for a layout that does not hold the delete button directly, so
                // the search ends at the one that does. With the delete button at index 1, the
                // history button goes in at 2, just to its right or below it.
                l->insertWidget(l->indexOf(b_exclui_item) + 1, b_Historico_OC);
                break;
            }
    // Hidden from the start because no invoice or item is loaded yet; atualizaBotaoHistoricoOC
    // decides from then on.
    b_Historico_OC->setVisible(false);
    connect(b_Historico_OC, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_Historico_OCClick(); }); });
    Q_ItensOrdemCompra = new dataset::Query(this);
    Q_ItensOrdemCompra->setObjectName(QStringLiteral("Q_ItensOrdemCompra"));
    Q_ItensOrdemCompra->SQL().SetText(sqlItensOrdemCompra());
    Q_ItensOrdemCompra->AfterScroll = [this](dataset::DataSet &) { forms::guarded([this] { atualizaBotaoHistoricoOC(); }); };
    DS_ItensOrdemCompra = new dataset::DataSource(Q_ItensOrdemCompra, this);
}

// Rereads all three lists for the current invoice and then settles the history button. It has to
// run after the invoice changes and after purchase-order links are added or removed, because the
// add handler and the button both judge by the rows loaded here.
void TF_Nota_Entrada_Detalhe_Novo::abreListasOrdens()
{
    if (!MainTable)
        return;
    const QVariant chave = campo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    if (ordem && ordem->Q_Ordem_Compra_Entregue) {
        reabre(ordem->Q_Ordem_Compra_Entregue, chave);
        formato(ordem->Q_Ordem_Compra_Entregue, "VALOR_TOTAL", "###,###,##0.00");
    }
    reabre(qryOrdCompAnimais, chave);
    formato(qryOrdCompAnimais, "VALOR_TOTAL", "###,###,##0.00");
    reabre(Q_OrdemAbastecimento, chave);
    // The zeros pad the code to at least five digits, so order 42 is shown as 00042.
    formato(Q_OrdemAbastecimento, "CODIGO_ORDEM_ABASTECIMENTO", "#00000");
    // Set only when the item query has no scroll handler yet, so a handler installed elsewhere is
    // not replaced and repeated calls of this method change nothing.
    if (Q_Item_Entrada && !Q_Item_Entrada->AfterScroll)
        Q_Item_Entrada->AfterScroll = [this](dataset::DataSet &) { forms::guarded([this] { atualizaBotaoHistoricoOC(); }); };
    // Called directly as well, because links can change while the item cursor stays where it is,
    // and then no scroll event would refresh the button.
    atualizaBotaoHistoricoOC();
}

// Shows the button only when the invoice has a linked purchase order and the current item's
// material is found in one of them. It runs on item scrolls, so the order of the tests matters:
// with no links, && stops before materialNasOrdensDaNota goes to the database.
void TF_Nota_Entrada_Detalhe_Novo::atualizaBotaoHistoricoOC()
{
    if (!b_Historico_OC || !MainTable)
        return;
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    const bool temOrdens = ordem && ordem->Q_Ordem_Compra_Entregue && ordem->Q_Ordem_Compra_Entregue->Active() && !ordem->Q_Ordem_Compra_Entregue->IsEmpty();
    // With no item row the material is a null value, which is still handed to the lookup when
    // links exist.
    const QVariant material = Q_Item_Entrada && Q_Item_Entrada->Active() && !Q_Item_Entrada->IsEmpty() ? campo(*Q_Item_Entrada, "CODIGO_MATERIAL") : QVariant();
    b_Historico_OC->setVisible(temOrdens &&
                               materialNasOrdensDaNota(nota().connection(), campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble(), material));
}

// The steps depend on their order: confirm, save the invoice, check that another order is allowed,
// run the dialog, reread items, recalculate, reread the lists, save again. Recalculating before
// the items are reread, or leaving out the last save, would lose what the dialog brought in.
void TF_Nota_Entrada_Detalhe_Novo::b_add_ordemClick()
{
    if (!b_add_ordem->isEnabled())
        return;
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    if (!ordem)
        return;
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    // The items are looked for in the database and not in the grid's query, so the question
    // depends on stored rows, whatever the item list has loaded.
    const bool temItens = !c.query(QStringLiteral(" select * from korva_mat.item_entrada where sequencial_nota_entrada = :sequencial_nota_entrada "),
                                   db::Params{}.set(QStringLiteral("sequencial_nota_entrada"), sequencial, db::ParamType::Float))
                               .isEmpty();
    if (temItens && core::MessageDlg(QStringLiteral("Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?"), core::mtConfirmation,
                                     core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The link rows refer to the invoice by its key, so the invoice is stored first. It comes
    // after the question, so answering No leaves without saving.
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    const bool permiteVarias = permiteVariasOrdensCompra(c, campo(q, "CODIGO_EMPRESA"));
    // An empty text means the user may go on. Whether a link exists is read from the dialog's
    // list, which abreListasOrdens must have opened for this invoice.
    const QString recusa = recusaNovaOrdemCompra(permiteVarias, ordem->Q_Ordem_Compra_Entregue->Active() && !ordem->Q_Ordem_Compra_Entregue->IsEmpty());
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtError, core::mbOK);
        core::Abort();
    }
    ordem->abre();
    // The dialog may have generated the invoice's items from the order.
    if (Q_Item_Entrada)
        abreItens(Q_Item_Entrada->Active() && !Q_Item_Entrada->IsEmpty() ? campo(*Q_Item_Entrada, "SEQUENCIAL_ITEM_ENTRADA") : QVariant());
    recalculaTotaisOrdemCompra();
    abreListasOrdens();
    // The recalculation leaves the invoice in edit state with new weights and totals; this second
    // save stores them.
    forms::gravaPaiAntesDoFilho(q, OnCommit);
}

// Changes the invoice record but does not save it; the caller must do so, as b_add_ordemClick does
// with its second save.
void TF_Nota_Entrada_Detalhe_Novo::recalculaTotaisOrdemCompra()
{
    dataset::Query &q = nota();
    // PesoNota and the totals write to the invoice's fields, so the record must be in edit state.
    // The save made before the dialog may have ended it, while an edit already under way is kept.
    if (!editando(q))
        q.Edit();
    PesoNota(q, q.connection());
    // The products-total and services exits, as if the user had left them.
    ContextoTotais ctx;
    ctx.v_nf_importacao_cat108 = categoria.v_nf_importacao_cat108;
    // The totals object knows nothing of this window; when it needs the items' taxes recalculated
    // it calls back here. The lambda holds this, so it must not outlive the window, which holds as
    // totais is local.
    ctx.RecalculaImpostoItens = [this] { saiTotalCabecalho(); };
    // ctx is moved into the object and must not be used after this line, so its settings have to
    // be complete before it.
    TotaisNotaEntrada totais(q, std::move(ctx));
    totais.DBEdit7Exit();
    totais.DBEdit29Exit();
}

// Opens the history for the material of the current item. Without an item row the material is an
// empty text; the query still runs, and if it returns nothing the window opens with a blank
// description.
void TF_Nota_Entrada_Detalhe_Novo::b_Historico_OCClick()
{
    const QString material = Q_Item_Entrada && Q_Item_Entrada->Active() && !Q_Item_Entrada->IsEmpty() ? texto(*Q_Item_Entrada, "CODIGO_MATERIAL").trimmed() : QString();
    Q_ItensOrdemCompra->Close();
    Q_ItensOrdemCompra->ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(material);
    Q_ItensOrdemCompra->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble());
    Q_ItensOrdemCompra->Open();
    for (const char *c : {"VALOR_UNITARIO", "FRETE", "VALOR_IMPOSTOS", "ACRESCIMO_VALOR", "DESCONTO_VALOR", "VALOR_TOTAL"})
        formato(Q_ItensOrdemCompra, c, "#,###,###,##0.00");
    for (const char *c : {"QUANTIDADE", "QUANTIDADE_RECEBIDA", "QUANTIDADE_SALDO"})
        formato(Q_ItensOrdemCompra, c, "#,###,###,##0.0000 UN");
    // The window lives on the stack and exec blocks until it is closed, so it is gone on return.
    // The query belongs to the detail window and stays open until the next click closes it.
    TF_Nota_Entrada_Detalhe_OC_Novo janela(this);
    janela.mostraItem(*Q_ItensOrdemCompra);
    janela.DBText3->setText(Q_ItensOrdemCompra->IsEmpty() ? QString() : texto(*Q_ItensOrdemCompra, "CODIGO_DESCRICAO_MATERIAL"));
    janela.exec();
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_ordemClick()
{
    if (!b_exclui_ordem->isEnabled())
        return;
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    if (!ordem || !ordem->Q_Ordem_Compra_Entregue->Active() || ordem->Q_Ordem_Compra_Entregue->IsEmpty())
        return;
    // The dialog's own delete does the work on the row selected in the grid, which shares the
    // dialog's query. All lists are reread after it, so the history button disappears when the
    // last link goes.
    ordem->ExcluiRegistro(*ordem->Q_Ordem_Compra_Entregue);
    abreListasOrdens();
}

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOcClick()
{
    if (!btnAdicionaOc->isEnabled())
        return;
    dataset::Query &q = nota();
    // The save before the link does not ask for the cattle orders the link is about to give.
    if (m_contexto)
        m_contexto->validaOrdemCompraAnimais = false;
    // The flag lives in a context shared with the save's validation, so it must come back on along
    // both paths. Without the catch, one failed save would leave later saves skipping the
    // cattle-order check.
    try {
        forms::gravaPaiAntesDoFilho(q, OnCommit);
    } catch (...) {
        if (m_contexto)
            m_contexto->validaOrdemCompraAnimais = true;
        throw;
    }
    if (m_contexto)
        m_contexto->validaOrdemCompraAnimais = true;
    view_OrdCompAnimais->setFocus();
    const QVariant chave = campo(q, "SEQUENCIAL_NOTA_ENTRADA");
    // The lambda takes its variables by reference, which works because escreveEReabre runs it
    // before returning. A cancelled search gives a null choice: nothing is linked, yet the list is
    // still reread.
    escreveEReabre(qryOrdCompAnimais, chave, [&] {
        if (!forms::F_PesquisaGlobal5)
            return;
        const QVariant escolhida = forms::F_PesquisaGlobal5->Open(
            sqlPesquisaOrdemGado(), db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave.toDouble(), db::ParamType::Float), 1, 4, 1,
            forms::pgWordSearch);
        if (!escolhida.isNull())
            vinculaOrdemGado(q.connection(), chave.toDouble(), escolhida);
    });
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOcClick()
{
    if (!btnExcluiOc->isEnabled() || !qryOrdCompAnimais->Active() || qryOrdCompAnimais->IsEmpty())
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The key is that of the link row, not of the cattle order, so the order itself is not what
    // gets addressed here.
    excluiVinculoOrdemGado(nota().connection(), campo(*qryOrdCompAnimais, "ID_NOTA_ENTRADA_ORD_COMP_GADO").toDouble());
    reabre(qryOrdCompAnimais, campo(nota(), "SEQUENCIAL_NOTA_ENTRADA"));
}

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOrdemAbastecimentoClick()
{
    if (!btnAdicionaOrdemAbastecimento->isEnabled())
        return;
    view_OrdemAbastecimento->setFocus();
    dataset::Query &q = nota();
    // Saved before the search because the search is limited to the supplier in the invoice record
    // and the link needs a stored invoice.
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant escolhida = forms::F_PesquisaGlobal5->Open(
        sqlPesquisaOrdemAbastecimento(), db::Params{}.set(QStringLiteral("CODIGO_FORNECEDOR"), campo(q, "CODIGO_FORNECEDOR").toDouble(), db::ParamType::Float), 1,
        1, 1, forms::pgWordSearch);
    // Unlike the cattle orders, the choice is made before escreveEReabre, so cancelling leaves the
    // list untouched.
    if (escolhida.isNull())
        return;
    const QVariant chave = campo(q, "SEQUENCIAL_NOTA_ENTRADA");
    escreveEReabre(Q_OrdemAbastecimento, chave, [&] { vinculaOrdemAbastecimento(q.connection(), chave.toDouble(), escolhida); });
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOrdemAbastecimentoClick()
{
    if (core::MessageDlg(QStringLiteral("Deseja remover a Ordem de Abastecimento selecionada?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    const QVariant chave = campo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    escreveEReabre(Q_OrdemAbastecimento, chave, [&] {
        // The row is tested only after the question, so confirming on an empty list removes
        // nothing and just rereads it.
        if (Q_OrdemAbastecimento->Active() && !Q_OrdemAbastecimento->IsEmpty())
            desvinculaOrdemAbastecimento(nota().connection(), campo(*Q_OrdemAbastecimento, "ID_CTE_VIAGEM_ABASTECIMENTO"));
    });
}

// Runs before a link row is posted in the dialog. It gathers the invoice's side of the rules, has
// verificaVinculoOrdemCompra judge the order number in the row, completes the row from the order
// found, and stops the post when the result says so.
void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueBeforePost(dataset::DataSet &ds)
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    NotaVinculoOrdem n;
    n.sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    n.cgcFornecedor = texto(q, "CGC_FORNECEDOR");
    n.cgcMatriz = texto(q, "CGC_MATRIZ");
    n.dataEmissao = dataDoValor(campo(q, "DATA_EMISSAO"));
    n.sequencialCategoria = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA");
    // Read again here although b_add_ordemClick has asked already: that test runs once, before the
    // dialog opens, while this one covers each link posted during the dialog.
    n.permiteVariasOrdens = permiteVariasOrdensCompra(c, campo(q, "CODIGO_EMPRESA"));
    const ResultadoVinculoOrdem r = verificaVinculoOrdemCompra(c, n, ds.FieldByName(QStringLiteral("NUMERO_ORDEM")).Value());
    // The order's data goes into the row whenever an order was found, even if the link is then
    // refused, because the refusal is handled separately below.
    if (r.ordem) {
        ds.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(r.ordem->numero);
        ds.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(r.ordem->ano);
        // Looked up with FindField, so a list without this column, or without the payment terms
        // below, still posts its link.
        if (dataset::Field *f = ds.FindField(QStringLiteral("CODIGO_EMPENHO")))
            f->SetValue(r.ordem->codigoEmpenho);
        if (dataset::Field *f = ds.FindField(QStringLiteral("PRAZO_PAGAMENTO")))
            f->SetValue(r.ordem->prazoPagamento);
    }
    if (!r.recusa.isEmpty())
        core::MessageDlg(r.recusa, core::mtError, core::mbOK);
    // Message and abort are independent: a text with aborta false only warns and the post goes on.
    // The message has to come first, since Abort leaves the method and keeps the row from being
    // posted.
    if (r.aborta)
        core::Abort();
}

} // namespace korva::entry_invoice
