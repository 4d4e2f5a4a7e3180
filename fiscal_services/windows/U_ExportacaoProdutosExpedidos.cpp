/*
 * Drives a window with two mirrored panels, origin and destination, and moves shipped boxes
 * between the orders loaded in them. The orders, product filters and box lists live in one rules
 * object; the window hands it what was typed or selected, then redraws labels, grids and buttons
 * from its state. Leaving an order or product field loads that side, and the four middle buttons
 * all end in one transfer method. In cancellation mode the orders must be preset before the window
 * is shown, because the opening step works on them. Failures are shown after the redraw, so the
 * screen already matches the rules when the message appears.
 */
#include "fiscal_services/windows/U_ExportacaoProdutosExpedidos.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/NumEdit.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/ControlKind.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <QFontMetrics>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

using core::MessageDlg;

namespace {

// A check that stops the step: the error box, then the silent abort.
[[noreturn]] void erro(const QString &mensagem, QWidget *foco = nullptr)
{
    // The focus moves only after the box is closed, and only to a visible field. Callers must
    // finish their redraw first, since nothing after a call to this function runs.
    MessageDlg(mensagem, core::mtError, core::mbOK);
    if (foco && foco->isVisible())
        foco->setFocus();
    core::Abort();
}

// The column order is a contract with preencheGrade, which fills cells by position and
// right-aligns columns 3 and 4. Whole rows are selected, several at a time, which is what
// selecionadas relies on.
QTableWidget *gradeCaixas(QWidget *pai, const char *nome)
{
    auto *g = forms::control<QTableWidget>(pai, nome, ui::ControlKind::None);
    const QStringList titulos = {QStringLiteral("Número Caixa"), QStringLiteral("Produto"), QStringLiteral("Data Produção"), QStringLiteral("Peso"),
                                 QStringLiteral("Qtde"),         QStringLiteral("SIF"),     QStringLiteral("Seq Item Lote")};
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->verticalHeader()->hide();
    // One minimum width in pixels per title, in the same order. A new column needs an entry here
    // too, or the loop below would read past the end of the array.
    const int larguras[] = {85, 200, 85, 65, 45, 45, 85};
    // A column is never narrower than its title: the clerk reads every caption whole.
    const QFontMetrics metricas = g->horizontalHeader()->fontMetrics();
    const int margem = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
    // The margin counts twice, once for each side of the caption. With a minimum of 65, a caption
    // 70 wide and a margin of 4, the column gets max(65, 78) = 78.
    for (int i = 0; i < g->columnCount(); ++i)
        g->setColumnWidth(i, std::max(larguras[i], metricas.horizontalAdvance(titulos[i]) + 2 * margem));
    return g;
}

// Rewrites the grid from the list: the row count follows the list, so surplus rows disappear, and
// setItem gives each new cell to the table, which deletes the one it replaces. An empty list
// leaves just the headers.
void preencheGrade(QTableWidget *g, const std::vector<CaixaExpedida> &caixas)
{
    g->setRowCount(int(caixas.size()));
    int linha = 0;
    for (const CaixaExpedida &c : caixas) {
        // The format is fixed to Brazilian Portuguese whatever the system locale, with one
        // decimal: 1234.56 shows as "1.234,6".
        const QString peso = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.peso, 'f', 1);
        const QStringList valores = {QString::number(c.numero_caixa), c.produto, c.data_producao.toString(QStringLiteral("dd/MM/yyyy")), peso,
                                     QString::number(c.quantidade), c.codigo_SIF.toString(), QString::number(c.id_item_pedido_lote)};
        for (int col = 0; col < valores.size(); ++col) {
            auto *item = new QTableWidgetItem(valores[col]);
            // The box's id rides hidden in the first cell, so a selection is resolved without
            // parsing displayed text. Dropping it would leave selecionadas with nothing to
            // identify the row by.
            if (col == 0)
                item->setData(Qt::UserRole, c.id_item_pedido_lote);
            if (col == 3 || col == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(linha, col, item);
        }
        ++linha;
    }
}

// Turns the selection into ids through the value preencheGrade keeps in column 0. Rows 0, 1 and 4
// selected give the ranges 0..1 and 4..4, hence three ids; no selection gives an empty list.
std::vector<qint64> selecionadas(QTableWidget *g)
{
    std::vector<qint64> ids;
    const QList<QTableWidgetSelectionRange> faixas = g->selectedRanges();
    for (const QTableWidgetSelectionRange &f : faixas)
        for (int r = f.topRow(); r <= f.bottomRow(); ++r)
            ids.push_back(g->item(r, 0)->data(Qt::UserRole).toLongLong());
    return ids;
}

} // namespace

// The rules object is created before the widgets because the last step of the constructor already
// queries it to set the buttons.
TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget *owner)
    : TF_Single_Form(owner), m_regras(std::make_unique<ExportacaoProdutosExpedidos>(ConexaoDataBase()))
{
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    setWindowTitle(QStringLiteral("Exportação de Produtos Expedidos"));
    resize(1340, 640);

    auto *corpo = new QHBoxLayout(Client);
    // Builds one panel and fills the window's own pointers, which come in by reference. The suffix
    // tells the twins apart: "Origem" yields "nedtPedOrigem" and "DBGridOrigem". Each temporary
    // Latin-1 name lives until its control call ends, so the pointer must not be kept beyond that.
    auto lado = [&](const QString &titulo, forms::TNumEdit *&pedido, QToolButton *&sbPedido, QLabel *&cliente, QLineEdit *&item,
                    QToolButton *&sbItem, QLabel *&descricao, QTableWidget *&grade, const char *sufixo) {
        auto *grupo = new QGroupBox(titulo, Client);
        grupo->setObjectName(QStringLiteral("grp") + QLatin1String(sufixo));
        auto *v = new QVBoxLayout(grupo);
        auto *form = new QFormLayout;
        pedido = forms::control<forms::TNumEdit>(grupo, (QStringLiteral("nedtPed") + QLatin1String(sufixo)).toLatin1().constData(),
                                                 ui::ControlKind::TNumEdit);
        // Order numbers are whole and read as identifiers, so 12345 is shown without decimals or
        // grouping.
        pedido->SetDecimals(0);
        pedido->SetShowSeparator(false);
        sbPedido = forms::control<QToolButton>(grupo, (QStringLiteral("sbPed") + QLatin1String(sufixo)).toLatin1().constData(),
                                               ui::ControlKind::TSpeedButton);
        cliente = forms::control<QLabel>(grupo, (QStringLiteral("lblCliente") + QLatin1String(sufixo)).toLatin1().constData(), ui::ControlKind::TLabel);
        cliente->setText(QStringLiteral("-"));
        forms::addLookupField(form, QStringLiteral("Pedido"), pedido, sbPedido, cliente);
        item = forms::control<QLineEdit>(grupo, (QStringLiteral("Edt_Item") + QLatin1String(sufixo)).toLatin1().constData(), ui::ControlKind::TEdit);
        item->setText(QStringLiteral("0"));
        sbItem = forms::control<QToolButton>(grupo, (QStringLiteral("sbItem") + QLatin1String(sufixo)).toLatin1().constData(),
                                             ui::ControlKind::TSpeedButton);
        descricao = forms::control<QLabel>(grupo, (QStringLiteral("lblItem") + QLatin1String(sufixo)).toLatin1().constData(), ui::ControlKind::TLabel);
        descricao->setText(QStringLiteral("<Todos>"));
        forms::addLookupField(form, QStringLiteral("Produto"), item, sbItem, descricao);
        v->addLayout(form);
        grade = gradeCaixas(grupo, (QStringLiteral("DBGrid") + QLatin1String(sufixo)).toLatin1().constData());
        v->addWidget(grade);
        return grupo;
    };
    corpo->addWidget(lado(QStringLiteral(" Origem "), nedtPedOrigem, sbPedOrigem, lblClienteOrigem, Edt_ItemOrigem, sbItemOrigem, lblItemOrigem,
                          DBGridOrigem, "Origem"),
                     1);
    auto *meio = new QVBoxLayout;
    meio->addStretch();
    // Buttons stack in the order of the calls, between the two stretches that keep them vertically
    // centred.
    auto botao = [&](const char *nome, const char *texto, const char *dica) {
        auto *b = forms::control<QToolButton>(Client, nome, ui::ControlKind::TSpeedButton);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setMinimumWidth(40);
        meio->addWidget(b);
        return b;
    };
    B_Insere = botao("B_Insere", ">", "Insere o registro selecionado");
    B_InsereTodos = botao("B_InsereTodos", ">>", "Insere todos registros");
    B_Retorna = botao("B_Retorna", "<", "Retorna o registro selecionado");
    B_RetornaTodos = botao("B_RetornaTodos", "<<", "Retorna todos registros");
    meio->addStretch();
    corpo->addLayout(meio);
    corpo->addWidget(lado(QStringLiteral(" Destino "), nedtPedDestino, sbPedDestino, lblClienteDestino, Edt_ItemDestino, sbItemDestino, lblItemDestino,
                          DBGridDestino, "Destino"),
                     1);

    // Handlers can leave through erro or through an exception from the rules, so each one is
    // wrapped in forms::guarded. A new signal should be connected the same way.
    nedtPedOrigem->OnExit = [this](QObject *) { forms::guarded([this] { nedtPedOrigemExit(); }); };
    nedtPedDestino->OnExit = [this](QObject *) { forms::guarded([this] { nedtPedDestinoExit(); }); };
    // Qt emits editingFinished on Enter as well as on loss of focus, so these handlers can run
    // while the clerk is still in the field.
    connect(Edt_ItemOrigem, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { Edt_ItemOrigemExit(); }); });
    connect(Edt_ItemDestino, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { Edt_ItemDestinoExit(); }); });
    connect(sbPedOrigem, &QToolButton::clicked, this, [this] { forms::guarded([this] { sbPedOrigemClick(); }); });
    connect(sbPedDestino, &QToolButton::clicked, this, [this] { forms::guarded([this] { sbPedDestinoClick(); }); });
    connect(sbItemOrigem, &QToolButton::clicked, this, [this] { forms::guarded([this] { sbItemOrigemClick(); }); });
    connect(sbItemDestino, &QToolButton::clicked, this, [this] { forms::guarded([this] { sbItemDestinoClick(); }); });
    // The side passed is the one the boxes leave, and it alone sets the direction. transfere tests
    // the number just for zero or not, so 1 and 2 act alike there.
    connect(B_Insere, &QToolButton::clicked, this, [this] { forms::guarded([this] { transfere(LadoTransferencia::Origem, 0); }); });
    connect(B_InsereTodos, &QToolButton::clicked, this, [this] { forms::guarded([this] { transfere(LadoTransferencia::Origem, 1); }); });
    connect(B_Retorna, &QToolButton::clicked, this, [this] { forms::guarded([this] { transfere(LadoTransferencia::Destino, 0); }); });
    connect(B_RetornaTodos, &QToolButton::clicked, this, [this] { forms::guarded([this] { transfere(LadoTransferencia::Destino, 2); }); });
    // Needs the rules, the grids and the buttons to exist, hence its place at the end. Both grids
    // have no rows yet, so all four buttons start disabled.
    AtualizarBotoesTransferencia();
}

TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() = default;

// Hands the typed order to the rules, then redraws from what they now hold. The redraw comes
// before the failure test because erro does not return; otherwise a refused order would leave the
// previous customer and boxes on screen.
void TF_ExportacaoProdutosExpedidos::saiPedido(LadoTransferencia lado)
{
    const bool origem = lado == LadoTransferencia::Origem;
    forms::TNumEdit *campo = origem ? nedtPedOrigem : nedtPedDestino;
    const QString falha = m_regras->saiPedido(lado, campo->Value());
    const ExportacaoProdutosExpedidos::Lado &l = m_regras->lado(lado);
    (origem ? lblClienteOrigem : lblClienteDestino)->setText(l.cliente);
    mostraCaixas();
    if (!falha.isEmpty())
        erro(falha, campo);
}

// Same sequence as saiPedido, for the product filter of one side: rules, label, grids, then the
// error.
void TF_ExportacaoProdutosExpedidos::saiItem(LadoTransferencia lado)
{
    const bool origem = lado == LadoTransferencia::Origem;
    QLineEdit *campo = origem ? Edt_ItemOrigem : Edt_ItemDestino;
    const QString falha = m_regras->saiItem(lado, campo->text());
    (origem ? lblItemOrigem : lblItemDestino)->setText(m_regras->lado(lado).descricaoItem);
    mostraCaixas();
    if (!falha.isEmpty())
        erro(falha, campo);
    // A valid origin product leads the clerk on to the destination order. A refused one never gets
    // here, and the field is skipped while habilitaEdicao has it disabled.
    if (origem && isVisible() && nedtPedDestino->isEnabled())
        nedtPedDestino->setFocus();
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit() { saiPedido(LadoTransferencia::Origem); }
void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit() { saiPedido(LadoTransferencia::Destino); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit() { saiItem(LadoTransferencia::Origem); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit() { saiItem(LadoTransferencia::Destino); }

void TF_ExportacaoProdutosExpedidos::sbPedOrigemClick()
{
    if (!forms::F_PesquisaGlobal2)
        return;
    QString sql = QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO \"Pedido\", P.NUMERO_PEDIDO \"Nr. Pedido\", P.DATA_EMISSAO \"Data Emissão\", "
                                 "C.RAZAO_SOCIAL \"Cliente\" FROM KORVA_VEN.PEDIDO P JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE");
    // COALESCE keeps orders whose SITUACAO is null: a plain comparison of null with 'F' is not
    // true and would drop them. In cancellation mode the filter is left out, so orders in 'F' are
    // listed too.
    if (!m_regras->executandoCancelamentoNFe)
        sql += QStringLiteral(" WHERE COALESCE(P.SITUACAO, ' ') <> 'F'");
    const QVariant v = forms::F_PesquisaGlobal2->Open(sql, 1, 1, 4, forms::pgWordSearch);
    if (v.isNull())
        return;
    // The exit handler is called by hand so that a looked-up order is loaded just like a typed
    // one. A null result returned earlier, leaving field and grid untouched.
    nedtPedOrigem->SetValue(v.toDouble());
    nedtPedOrigemExit();
}

// Unlike the origin lookup, this one leaves out orders in 'F' in both modes.
void TF_ExportacaoProdutosExpedidos::sbPedDestinoClick()
{
    if (!forms::F_PesquisaGlobal2)
        return;
    const QVariant v = forms::F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO \"Pedido\", P.DATA_EMISSAO \"Data Emissão\", C.RAZAO_SOCIAL \"Cliente\" FROM KORVA_VEN.PEDIDO P "
                       "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE WHERE COALESCE(P.SITUACAO, ' ') <> 'F'"),
        1, 1, 4, forms::pgWordSearch);
    if (v.isNull())
        return;
    nedtPedDestino->SetValue(v.toDouble());
    nedtPedDestinoExit();
}

// Lists the products of the origin order, so it does nothing until an order is entered. The query
// has one row per order item, so a product on two items is returned twice. The cast to qint64
// writes 1234567 as plain digits, where a double could come out in exponent form.
void TF_ExportacaoProdutosExpedidos::sbItemOrigemClick()
{
    if (!forms::F_PesquisaGlobal2 || nedtPedOrigem->Value() == 0)
        return;
    // The order number is a number of the field, never text typed into the statement.
    const QVariant v = forms::F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT PR.CODIGO_PRODUTO \"Produto\", PR.DESCRICAO \"Descrição\" FROM KORVA_VEN.ITEM_PEDIDO I "
                       "JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO = %1")
            .arg(qint64(nedtPedOrigem->Value())),
        1, 1, 4, forms::pgWordSearch);
    if (v.isNull())
        return;
    Edt_ItemOrigem->setText(v.toString());
    // setText does not emit editingFinished, so without this call the new filter would not reach
    // the rules.
    Edt_ItemOrigemExit();
}

// Counterpart of sbItemOrigemClick, bound to the destination order.
void TF_ExportacaoProdutosExpedidos::sbItemDestinoClick()
{
    if (!forms::F_PesquisaGlobal2 || nedtPedDestino->Value() == 0)
        return;
    const QVariant v = forms::F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT PR.CODIGO_PRODUTO \"Produto\", PR.DESCRICAO \"Descrição\" FROM KORVA_VEN.ITEM_PEDIDO I "
                       "JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO = %1")
            .arg(qint64(nedtPedDestino->Value())),
        1, 1, 4, forms::pgWordSearch);
    if (v.isNull())
        return;
    Edt_ItemDestino->setText(v.toString());
    Edt_ItemDestinoExit();
}

// Confirms, lets the rules move the boxes, redraws, then reports. The grids are redrawn on every
// path past the confirmation, including a thrown error.
void TF_ExportacaoProdutosExpedidos::transfere(LadoTransferencia de, int nTodos)
{
    const bool todas = nTodos != 0;
    // The one case without a question is moving all boxes in cancellation mode. There ">" still
    // asks and ">>" does not; outside that mode both ask.
    const bool pergunta = !todas || !m_regras->executandoCancelamentoNFe;
    if (pergunta) {
        const QString texto = todas ? QStringLiteral("Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?")
                                    : QStringLiteral("Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?");
        if (core::MessageBox(texto, QStringLiteral(".:: Confirmação ::."), core::MB_YESNO | core::MB_ICONQUESTION) != core::IDYES)
            return;
    }
    QTableWidget *fonte = de == LadoTransferencia::Origem ? DBGridOrigem : DBGridDestino;
    ExportacaoProdutosExpedidos::Resultado r;
    try {
        r = m_regras->transfere(de, selecionadas(fonte), todas);
    } catch (...) {
        // Shows whatever the rules hold at the moment of the failure, then rethrows the same
        // exception for the caller to handle.
        mostraCaixas();
        throw;
    }
    mostraCaixas();
    if (!r.erro.isEmpty())
        erro(r.erro);
    // Reached just when there was no error: the transfer ran, but some boxes stayed behind and the
    // text tells which.
    if (!r.naoTransferidos.isEmpty())
        MessageDlg(r.naoTransferidos, core::mtInformation, core::mbOK);
}

// Both grids are refilled even when one side changed, since a transfer alters the two lists. The
// buttons come last because they depend on the new row counts.
void TF_ExportacaoProdutosExpedidos::mostraCaixas()
{
    preencheGrade(DBGridOrigem, m_regras->caixas(LadoTransferencia::Origem));
    preencheGrade(DBGridDestino, m_regras->caixas(LadoTransferencia::Destino));
    AtualizarBotoesTransferencia();
}

// A move needs both sides open and at least one box on the side it leaves. With 5 boxes in the
// origin and an open but empty destination, ">" and ">>" are enabled while "<" and "<<" are not.
void TF_ExportacaoProdutosExpedidos::AtualizarBotoesTransferencia()
{
    const bool origemAberta = m_regras->lado(LadoTransferencia::Origem).localItem != LocalPedido::Nenhum;
    const bool destinoAberto = m_regras->lado(LadoTransferencia::Destino).localItem != LocalPedido::Nenhum;
    // In cancellation mode manual moves are allowed just for orders with similar or composed
    // products; in the other case FormShow has the rules move everything.
    const bool bloqueado = m_regras->executandoCancelamentoNFe && !m_regras->vSimilarComposicao;
    B_Insere->setEnabled(!bloqueado && origemAberta && destinoAberto && DBGridOrigem->rowCount() > 0);
    B_InsereTodos->setEnabled(B_Insere->isEnabled());
    B_Retorna->setEnabled(!bloqueado && origemAberta && destinoAberto && DBGridDestino->rowCount() > 0);
    B_RetornaTodos->setEnabled(B_Retorna->isEnabled());
}

// The order lookups are switched off for either value, since FormShow calls this in cancellation
// mode, where the two orders were preset by the caller.
void TF_ExportacaoProdutosExpedidos::habilitaEdicao(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino, sbItemOrigem, sbItemDestino})
        w->setEnabled(sim);
    sbPedOrigem->setEnabled(false);
    sbPedDestino->setEnabled(false);
}

void TF_ExportacaoProdutosExpedidos::FormShow()
{
    TF_Single_Form::FormShow();
    if (!m_regras->executandoCancelamentoNFe)
        return;
    // The cancellation's opening: without composed or similar products every box moves at once; with
    // them, the clerk moves them item by item.
    const QString falha = m_regras->iniciaCancelamento();
    // The exit handlers do not run on this path, so the labels are copied from the rules here,
    // after iniciaCancelamento has had its chance to change them.
    lblClienteOrigem->setText(m_regras->lado(LadoTransferencia::Origem).cliente);
    lblClienteDestino->setText(m_regras->lado(LadoTransferencia::Destino).cliente);
    lblItemOrigem->setText(m_regras->lado(LadoTransferencia::Origem).descricaoItem);
    lblItemDestino->setText(m_regras->lado(LadoTransferencia::Destino).descricaoItem);
    habilitaEdicao(m_regras->vSimilarComposicao);
    mostraCaixas();
    // A plain message instead of erro: the opening carries on and the window stays up with the
    // state just drawn.
    if (!falha.isEmpty())
        MessageDlg(falha, core::mtError, core::mbOK);
}

void TF_ExportacaoProdutosExpedidos::closeEvent(QCloseEvent *event)
{
    // Updated before the base class handles the close, so the caller can read the flag once exec
    // returns. Outside cancellation mode, or with no origin order, it keeps its earlier value,
    // false at the start.
    if (m_regras->executandoCancelamentoNFe && m_regras->lado(LadoTransferencia::Origem).pedido != 0)
        vFinalizadaTransferencia = m_regras->transferenciaFinalizada();
    TF_Single_Form::closeEvent(event);
}

void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return;
    // The rules receive the orders before exec, as FormShow starts the cancellation from them. The
    // fields are only brought in line with the rules; the exit handlers are not called here.
    m_regras->SetarPedidoOrigemDestino(AOrigem, ADestino);
    nedtPedOrigem->SetValue(AOrigem);
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemOrigem->setText(QStringLiteral("0"));
    Edt_ItemDestino->setText(QStringLiteral("0"));
    // exec blocks until the window closes, so vFinalizadaTransferencia is up to date when this
    // method returns. During an undo just the presets are made.
    if (!m_regras->vDesfazerTransferenciaPedido)
        exec();
}

// Works through the rules alone, without touching fields or grids. The caller must test the
// result: a false with an empty falha comes back with no message.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino)
{
    QString falha;
    const bool ok = m_regras->DesfazerTransferenciaPedidoOrigemDestino(AOrigem, ADestino, &falha);
    if (!ok && !falha.isEmpty())
        MessageDlg(falha, core::mtError, core::mbOK);
    return ok;
}

} // namespace korva::fiscal_services
