/*
 * Asks for the justification and reason of an invoice cancellation and, where goods were loaded
 * with the reader, for a physical reception or a destination order. FormShow counts the reader
 * invoices, ConfiguraPaineis reads the company's parameters and AjustaControles shows the panels
 * that fit; each step uses what the one before it stored. Leaving an edit validates its number,
 * and TF_ExportacaoProdutosExpedidos moves shipped goods between orders. DesfazTransferencias
 * reverses such moves when the reason or the destination changes, or when the window closes
 * unconfirmed. Confirma and Sai both fill the result fields before entregaDados, then take the
 * filter off the dataset and close.
 */
#include "fiscal_services/windows/CancelamentoDialogo.h"

#include "fiscal_services/windows/U_ExportacaoProdutosExpedidos.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::fiscal_services {

using core::MessageDlg;

namespace {

const QString kIdRecepcao = QStringLiteral("ID_RECEPCAO_PRODUTO");
const QString kDestino = QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO");
// The spelling is the dataset's field name and has to match it letter for letter.
const QString kFinalizada = QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO");

void aviso(const QString &texto)
{
    MessageDlg(texto, core::mtWarning, core::mbOK);
}

void editaLinha(dataset::DataSet &d)
{
    // The grid or a lookup may already have left the row in edit, so Edit is called only when the
    // row is in neither state. Whoever calls this still has to post.
    if (d.State() != dataset::dsEdit && d.State() != dataset::dsInsert)
        d.Edit();
}

// Keeps an empty column apart from a stored zero, a difference verificaConfirmacao receives
// through EstadoConfirmacao.
std::optional<qint64> valorOpcional(const dataset::Field &f)
{
    if (f.IsNull())
        return std::nullopt;
    return f.AsInteger();
}

} // namespace

// Builds every control once, whatever the parameters are; which ones show is settled later by
// AjustaControles. The dataset comes from the caller and may be null, hence the tests on
// m_documentos in the methods.
CancelamentoDialogo::CancelamentoDialogo(QWidget *owner, dataset::DataSet *documentos, bool tabRomaneioVisivel, int utilizaNfe)
    : TF_Single_Form5(owner), m_documentos(documentos), m_tabRomaneioVisivel(tabRomaneioVisivel), m_utilizaNfe(utilizaNfe)
{
    setWindowTitle(QStringLiteral("Cancelamento"));
    auto *v = new QVBoxLayout(Client);
    auto *form = new QFormLayout;
    MemoJustificativaCancelamento = forms::control<QPlainTextEdit>(Client, "MemoJustificativaCancelamento", ui::ControlKind::TMemo);
    MemoJustificativaCancelamento->setFixedHeight(70);
    forms::addField(form, QStringLiteral("Justificativa"), MemoJustificativaCancelamento);
    v->addLayout(form);

    pnlMotivoCancelamento = forms::control<QGroupBox>(Client, "pnlMotivoCancelamento", ui::ControlKind::TGroupBox);
    pnlMotivoCancelamento->setTitle(QStringLiteral("Motivo"));
    auto *motivos = new QHBoxLayout(pnlMotivoCancelamento);
    rdbDesistenciaVenda = forms::control<QRadioButton>(pnlMotivoCancelamento, "rdbDesistenciaVenda", ui::ControlKind::None);
    rdbDesistenciaVenda->setText(QStringLiteral("Desistência da Venda"));
    // Checked before the signals are connected, so this default does not run
    // rdbDesistenciaVendaClick while the window is still being built.
    rdbDesistenciaVenda->setChecked(true);
    rdbNovoFaturamento = forms::control<QRadioButton>(pnlMotivoCancelamento, "rdbNovoFaturamento", ui::ControlKind::None);
    rdbNovoFaturamento->setText(QStringLiteral("Novo Faturamento"));
    motivos->addWidget(rdbDesistenciaVenda);
    motivos->addWidget(rdbNovoFaturamento);
    motivos->addStretch();
    v->addWidget(pnlMotivoCancelamento);

    pnlRecepcaoFisica = forms::control<QGroupBox>(Client, "pnlRecepcaoFisica", ui::ControlKind::TGroupBox);
    pnlRecepcaoFisica->setTitle(QStringLiteral("Recepção Física"));
    auto *fr = new QFormLayout(pnlRecepcaoFisica);
    edtRecepcaoFisica = forms::control<QLineEdit>(pnlRecepcaoFisica, "edtRecepcaoFisica", ui::ControlKind::TEdit);
    spBtnPesquisaRecepFisica = forms::control<QToolButton>(pnlRecepcaoFisica, "spBtnPesquisaRecepFisica", ui::ControlKind::TSpeedButton);
    forms::addLookupField(fr, QStringLiteral("Nº Recepção"), edtRecepcaoFisica, spBtnPesquisaRecepFisica);
    v->addWidget(pnlRecepcaoFisica);

    pnlPedidoDestino = forms::control<QGroupBox>(Client, "pnlPedidoDestino", ui::ControlKind::TGroupBox);
    pnlPedidoDestino->setTitle(QStringLiteral("Pedido Destino"));
    auto *fp = new QFormLayout(pnlPedidoDestino);
    edtPedidoDestino = forms::control<QLineEdit>(pnlPedidoDestino, "edtPedidoDestino", ui::ControlKind::TEdit);
    spBtnPesquisaPedidoDestino = forms::control<QToolButton>(pnlPedidoDestino, "spBtnPesquisaPedidoDestino", ui::ControlKind::TSpeedButton);
    btnTranferenciaExpedicao = forms::control<QToolButton>(pnlPedidoDestino, "btnTranferenciaExpedicao", ui::ControlKind::TButton);
    btnTranferenciaExpedicao->setText(QStringLiteral("Transferir Expedição"));
    btnTranferenciaExpedicao->setToolTip(QStringLiteral("Transferir Expedição do Pedido Origem para o Pedido Destino"));
    btnTranferenciaExpedicao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    forms::addLookupField(fp, QStringLiteral("Nº Pedido"), edtPedidoDestino, spBtnPesquisaPedidoDestino, btnTranferenciaExpedicao);
    v->addWidget(pnlPedidoDestino);

    pnlDocumentosItensLeitor = forms::control<QGroupBox>(Client, "pnlDocumentosItensLeitor", ui::ControlKind::TGroupBox);
    pnlDocumentosItensLeitor->setTitle(QStringLiteral(" Documentos com Leitor "));
    auto *fg = new QVBoxLayout(pnlDocumentosItensLeitor);
    dtsDocumentosComLeitor = new dataset::DataSource(m_documentos, this);
    dtsDocumentosComLeitor->setObjectName(QStringLiteral("dtsDocumentosComLeitor"));
    cxGrid2 = forms::control<ui::DBGrid>(pnlDocumentosItensLeitor, "cxGrid2", ui::ControlKind::None);
    cxGrid2->SetDataSource(dtsDocumentosComLeitor);
    cxGrid2->setMinimumHeight(140);
    fg->addWidget(cxGrid2);
    v->addWidget(pnlDocumentosItensLeitor);

    pnlRealizouTransferencia = forms::control<QWidget>(Client, "pnlRealizouTransferencia", ui::ControlKind::TPanel);
    auto *ft = new QHBoxLayout(pnlRealizouTransferencia);
    ft->setContentsMargins(0, 0, 0, 0);
    ckbRealizaTransferencia = forms::control<QCheckBox>(pnlRealizouTransferencia, "ckbRealizaTransferencia", ui::ControlKind::TCheckBox);
    ckbRealizaTransferencia->setText(QStringLiteral("Realizou Transferência dos Produtos Expedidos"));
    // The user cannot tick it: the code sets it from the result of a transfer and clears it when
    // that transfer no longer counts.
    ckbRealizaTransferencia->setEnabled(false);
    ft->addWidget(ckbRealizaTransferencia);
    v->addWidget(pnlRealizouTransferencia);
    v->addStretch();

    // A change of reason toggles both buttons, so only the one that becomes checked is handled.
    // m_trocandoMotivo silences the change the code itself makes when it puts the old reason back.
    connect(rdbDesistenciaVenda, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_trocandoMotivo)
            forms::guarded([this] { rdbDesistenciaVendaClick(); });
    });
    connect(rdbNovoFaturamento, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_trocandoMotivo)
            forms::guarded([this] { rdbNovoFaturamentoClick(); });
    });
    connect(edtRecepcaoFisica, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtRecepcaoFisicaExit(); }); });
    // Qt emits editingFinished on Enter and on loss of focus, so the handler can run twice for one
    // number. The second time oldPedido equals newPedido and nothing is undone.
    connect(edtPedidoDestino, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { edtPedidoDestinoExit(); }); });
    connect(spBtnPesquisaRecepFisica, &QToolButton::clicked, this, [this] { forms::guarded([this] { spBtnPesquisaRecepFisicaClick(); }); });
    connect(spBtnPesquisaPedidoDestino, &QToolButton::clicked, this, [this] { forms::guarded([this] { spBtnPesquisaPedidoDestinoClick(); }); });
    connect(btnTranferenciaExpedicao, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnTranferenciaExpedicaoClick(); }); });
    connect(cxGrid2, &ui::DBGrid::EditButtonClick, this, [this](int coluna) {
        forms::guarded([this, coluna] {
            // The column's field name, not its index, tells which button was pressed, because
            // AjustaControles rebuilds the columns and their positions vary.
            const QString campo = cxGrid2->Columns(coluna).FieldName;
            if (campo == QLatin1String("BOTAO_TRANFERENCIA_PEDIDO"))
                botaoTransferenciaLinhaClick();
            else if (campo == kIdRecepcao || campo == kDestino) {
                const double empresa = empresaAtual();
                // Receptions are searched for the invoice of the current row, while destination
                // orders depend on the company alone.
                const SqlPesquisa s = campo == kIdRecepcao
                                          ? SQLRecepcaoFisica(empresa, m_documentos->FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).AsFloat())
                                          : SQLPedidoDestino(empresa);
                if (!forms::F_PesquisaGlobal5)
                    return;
                const QVariant v = forms::F_PesquisaGlobal5->Open(s.sql, s.valores, 1, 1, 3, forms::pgWordSearch);
                if (v.isNull())
                    return;
                // The chosen number stays pending in the row. It is posted by the transfer button,
                // by DesfazTransferencias or by Confirma.
                editaLinha(*m_documentos);
                m_documentos->FieldByName(campo).SetValue(v.toLongLong());
            }
        });
    });
}

CancelamentoDialogo::~CancelamentoDialogo() = default;

// Desistência is tested first; Nenhum is the answer when neither button is checked.
MotivoCancelamento CancelamentoDialogo::motivo() const
{
    if (rdbDesistenciaVenda->isChecked())
        return MotivoCancelamento::DesistenciaVenda;
    if (rdbNovoFaturamento->isChecked())
        return MotivoCancelamento::NovoFaturamento;
    return MotivoCancelamento::Nenhum;
}

double CancelamentoDialogo::empresaAtual() const
{
    // Read from the current row, and 0 when there is no open dataset. pedidoAtual works the same
    // way, so both follow the cursor as loops move it.
    return m_documentos && m_documentos->Active() ? m_documentos->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0;
}

double CancelamentoDialogo::pedidoAtual() const
{
    return m_documentos && m_documentos->Active() ? m_documentos->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat() : 0;
}

void CancelamentoDialogo::removeFiltro()
{
    if (m_documentos)
        m_documentos->SetFiltered(false);
}

void CancelamentoDialogo::validaReimpressao(const QString &) {}

void CancelamentoDialogo::validaJustificativa(const QString &justificativa)
{
    // The rule itself is in the free function of the same name, which returns a text only on
    // refusal. The abort then ends the caller's work too.
    if (const auto erro = fiscal_services::validaJustificativa(justificativa)) {
        MessageDlg(*erro, core::mtError, core::mbOK);
        core::Abort();
    }
}

void CancelamentoDialogo::FormShow()
{
    TF_Single_Form5::FormShow();
    // The dialog may be shown again, so the orders, the edits and the counters of the previous
    // showing are cleared first.
    oldPedido = newPedido = 0;
    edtRecepcaoFisica->clear();
    edtPedidoDestino->clear();
    ckbRealizaTransferencia->setChecked(false);
    vExistePedidoItensLeitor = false;
    vQtdNfeSelecComLeitor = 0;
    if (m_documentos && m_documentos->Active()) {
        // The work columns start empty; the reader-loaded invoices are counted.
        m_documentos->First();
        // Runs before the filter is set, because the work columns of invoices without reader items
        // must be emptied too. With QTD_ITENS_LEITOR of 0, 2 and 5 in three rows,
        // vExistePedidoItensLeitor ends true and vQtdNfeSelecComLeitor ends at 2.
        while (!m_documentos->Eof()) {
            const bool leitor = m_documentos->FieldByName(QStringLiteral("QTD_ITENS_LEITOR")).AsFloat() > 0;
            vExistePedidoItensLeitor = vExistePedidoItensLeitor || leitor;
            vQtdNfeSelecComLeitor += leitor ? 1 : 0;
            m_documentos->Edit();
            m_documentos->FieldByName(kIdRecepcao).SetValue(QVariant());
            m_documentos->FieldByName(kDestino).SetValue(QVariant());
            m_documentos->Post();
            m_documentos->Next();
        }
        m_documentos->First();
    }
    // Needs the count made above and the cursor on a row, since the company is read from it. After
    // the filter there might be no row left to read.
    ConfiguraPaineis();
    if (m_documentos && m_documentos->Active()) {
        m_documentos->SetFiltered(false);
        // From here on the grid, and the loops over the rows, see only invoices with reader items,
        // until removeFiltro.
        m_documentos->SetFilter(QStringLiteral("qtd_itens_leitor >= 1"));
        m_documentos->SetFiltered(true);
    }
    AjustaControles();
}

void CancelamentoDialogo::ConfiguraPaineis()
{
    // All four go to false first, so a closed dataset leaves the dialog with its plain panels and
    // no value from an earlier showing.
    vNotaFaturamento = vExigeRecepcaoFisicaDesistencia = vRecepcaoAutomatica = vVariosDocumentosComLeitor = false;
    if (!m_documentos || !m_documentos->Active())
        return;
    const ParametrosVendasCancelamento p = LeParametrosVendasCancelamento(ConexaoDataBase(), empresaAtual());
    vNotaFaturamento = m_tabRomaneioVisivel;
    vExigeRecepcaoFisicaDesistencia = p.exigeRecepcao;
    vRecepcaoAutomatica = p.recepcaoAutomatica;
    // Decides where numbers are typed. With the romaneio tab visible and the reception required,
    // two reader invoices give true and the grid columns are used; a single one gives false and
    // the edits are used.
    vVariosDocumentosComLeitor = vNotaFaturamento && p.exigeRecepcao && vQtdNfeSelecComLeitor > 1;
}

// Gathers the state, lets configuraPaineis decide and only applies the answer, so a new rule on
// what shows belongs there. It must run again after each change of reason.
void CancelamentoDialogo::AjustaControles()
{
    EntradaPaineis e;
    e.notaFaturamento = vNotaFaturamento;
    e.existeItensLeitor = vExistePedidoItensLeitor;
    e.qtdComLeitor = vQtdNfeSelecComLeitor;
    e.parametros = {vExigeRecepcaoFisicaDesistencia, vRecepcaoAutomatica};
    e.motivo = motivo();
    const Paineis p = configuraPaineis(e);
    // One invoice: the edit of the other reason is emptied.
    if (vQtdNfeSelecComLeitor == 1 && e.motivo == MotivoCancelamento::DesistenciaVenda && !edtPedidoDestino->text().isEmpty()) {
        edtPedidoDestino->clear();
        // The tick spoke of a transfer to the order just erased.
        ckbRealizaTransferencia->setChecked(false);
    }
    if (vQtdNfeSelecComLeitor == 1 && e.motivo == MotivoCancelamento::NovoFaturamento)
        edtRecepcaoFisica->clear();
    pnlMotivoCancelamento->setVisible(p.motivo);
    pnlRecepcaoFisica->setVisible(p.recepcao);
    edtRecepcaoFisica->setEnabled(p.recepcaoEditavel);
    spBtnPesquisaRecepFisica->setEnabled(p.recepcaoEditavel);
    pnlPedidoDestino->setVisible(p.pedidoDestino);
    edtPedidoDestino->setEnabled(p.pedidoDestinoEditavel);
    spBtnPesquisaPedidoDestino->setEnabled(p.pedidoDestinoEditavel);
    pnlDocumentosItensLeitor->setVisible(p.variosDocumentos);
    btnTranferenciaExpedicao->setVisible(p.transferenciaUnica);
    pnlRealizouTransferencia->setVisible(p.transferenciaUnica);
    // The columns depend on the reason, so they are rebuilt on every call; without the clearing
    // they would pile up.
    cxGrid2->ClearColumns();
    auto coluna = [](const QString &campo, const QString &titulo, int largura, bool somenteLeitura, bool botao) {
        ui::GridColumn c;
        c.FieldName = campo;
        c.Title = titulo;
        c.Width = largura;
        c.ReadOnly = somenteLeitura;
        c.ButtonStyle = botao;
        return c;
    };
    cxGrid2->AddColumn(coluna(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 90, true, false));
    // The search button appears only while the reception may be edited, so a read-only column
    // offers no lookup.
    if (p.colunaRecepcao)
        cxGrid2->AddColumn(coluna(kIdRecepcao, QStringLiteral("Recepção Física"), 120, !p.colunaRecepcaoEditavel, p.colunaRecepcaoEditavel));
    if (p.colunaPedidoDestino)
        cxGrid2->AddColumn(coluna(kDestino, QStringLiteral("Pedido Destino"), 120, false, true));
    if (p.colunasTransferencia) {
        // Read-only because its 1 or 0 is written by the transfer and undo code. The button column
        // after it takes no typing either and exists for its click.
        cxGrid2->AddColumn(coluna(kFinalizada, QStringLiteral("Transferência Expedição"), 150, true, false));
        cxGrid2->AddColumn(coluna(QStringLiteral("BOTAO_TRANFERENCIA_PEDIDO"), QStringLiteral("Transferir"), 80, true, true));
    }
    // Comes last, once the visible panels are known, so the window takes the size of what is
    // shown.
    adjustSize();
}

void CancelamentoDialogo::rdbNovoFaturamentoClick()
{
    AjustaControles();
}

void CancelamentoDialogo::rdbDesistenciaVendaClick()
{
    // Must come before AjustaControles: DesfazTransferencias looks at which panels are visible,
    // and until then they are still those of the previous reason.
    if (!DesfazTransferencias()) {
        m_trocandoMotivo = true;
        // The undo failed, so the old reason is checked again without running its handler. The
        // abort then skips AjustaControles, and the panels already match that reason.
        rdbNovoFaturamento->setChecked(true);
        m_trocandoMotivo = false;
        core::Abort();
    }
    AjustaControles();
}

// Checks the reception of the current row's invoice only. With one invoice the number comes from
// the edit, or from the row when the edit is empty; with several it comes from the row. Zero means
// there is nothing to check yet.
void CancelamentoDialogo::ValidarRecepcaoFisica()
{
    if (!m_documentos || !m_documentos->Active())
        return;
    qint64 numero = 0;
    if (!vVariosDocumentosComLeitor && !edtRecepcaoFisica->text().trimmed().isEmpty()) {
        bool ok = false;
        numero = edtRecepcaoFisica->text().trimmed().toLongLong(&ok);
        // Text that is not a number stops here with its own message, as it would otherwise pass
        // for 0 and be skipped.
        if (!ok)
            throw core::Exception(QStringLiteral("\"%1\" não é um número válido.").arg(edtRecepcaoFisica->text().trimmed()));
    } else {
        numero = m_documentos->FieldByName(kIdRecepcao).AsInteger();
    }
    if (numero == 0)
        return;
    if (!RecepcaoFisicaValida(ConexaoDataBase(), numero, empresaAtual(), m_documentos->FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).AsFloat())) {
        aviso(mensagemRecepcaoNaoEncerrada(vVariosDocumentosComLeitor, m_documentos->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString()));
        core::Abort();
    }
}

bool CancelamentoDialogo::ValidaPedido(double vOrigem, double vDestino, double vOldDestino)
{
    const ResultadoValidaPedido r = fiscal_services::ValidaPedido(ConexaoDataBase(), vOrigem, vDestino, vOldDestino, empresaAtual());
    // A notice is shown whether or not the order is accepted; the result rests on aceito, not on
    // the text being empty.
    if (!r.aviso.isEmpty())
        aviso(r.aviso);
    return r.aceito;
}

void CancelamentoDialogo::ValidaPedidoDestino()
{
    if (!m_documentos || !m_documentos->Active())
        return;
    const bool doEdit = !vVariosDocumentosComLeitor && !edtPedidoDestino->text().trimmed().isEmpty();
    const double numero = doEdit ? double(numeroDoTexto(edtPedidoDestino->text())) : m_documentos->FieldByName(kDestino).AsFloat();
    // True when the goods have already gone to the destination, by the tick for one invoice or by
    // the row's flag for several. Such an order is not validated again. isVisibleTo asks whether
    // the panel would show with the dialog, so it also works while the dialog itself is hidden.
    const bool feita = rdbNovoFaturamento->isVisibleTo(this) && rdbNovoFaturamento->isChecked() &&
                       ((pnlRealizouTransferencia->isVisibleTo(this) && ckbRealizaTransferencia->isChecked()) ||
                        (pnlDocumentosItensLeitor->isVisibleTo(this) && m_documentos->FieldByName(kFinalizada).AsInteger() > 0));
    if (numero == 0 || feita)
        return;
    const ResultadoValidaDestino r = fiscal_services::ValidaPedidoDestino(ConexaoDataBase(), numero, empresaAtual());
    if (r.aviso.isEmpty())
        return;
    aviso(r.aviso);
    // Some refusals also erase the number: from the edit when it is in use and filled, otherwise
    // from the row, which is left in edit. With or without the erasing, the abort below stops the
    // caller.
    if (r.limpaDestino) {
        if (edtPedidoDestino->isVisibleTo(this) && edtPedidoDestino->isEnabled() && !edtPedidoDestino->text().isEmpty()) {
            edtPedidoDestino->clear();
            ckbRealizaTransferencia->setChecked(false);
        } else if (!m_documentos->FieldByName(kDestino).IsNull()) {
            editaLinha(*m_documentos);
            m_documentos->FieldByName(kDestino).SetValue(QVariant());
        }
    }
    core::Abort();
}

void CancelamentoDialogo::edtRecepcaoFisicaExit()
{
    ValidarRecepcaoFisica();
}

// oldPedido is the last destination settled, newPedido the one typed. Going from 100 to 200,
// ValidaPedido judges 200 knowing 100; if accepted, the transfer to 100 is undone, the tick is
// cleared and oldPedido becomes 200.
void CancelamentoDialogo::edtPedidoDestinoExit()
{
    ValidaPedidoDestino();
    newPedido = double(numeroDoTexto(edtPedidoDestino->text()));
    // A refused number falls back to the old one, so the two are equal below and no transfer is
    // undone for it.
    if (newPedido > 0 && !ValidaPedido(pedidoAtual(), newPedido, oldPedido))
        newPedido = oldPedido;
    // If the goods cannot be brought back, the edit returns to the old order, because that is
    // where they still are.
    if (oldPedido > 0 && oldPedido != newPedido && !DesfazTransferencias()) {
        edtPedidoDestino->setText(QString::number(qint64(oldPedido)));
        newPedido = oldPedido;
    }
    if (oldPedido != newPedido)
        ckbRealizaTransferencia->setChecked(false);
    oldPedido = newPedido;
}

void CancelamentoDialogo::spBtnPesquisaRecepFisicaClick()
{
    if (!forms::F_PesquisaGlobal5 || !m_documentos || !m_documentos->Active())
        return;
    const SqlPesquisa s = SQLRecepcaoFisica(empresaAtual(), m_documentos->FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).AsFloat());
    const QVariant v = forms::F_PesquisaGlobal5->Open(s.sql, s.valores, 1, 1, 3, forms::pgWordSearch);
    if (v.isNull())
        return;
    edtRecepcaoFisica->setText(QString::number(v.toLongLong()));
    // setText does not emit editingFinished, so a number picked in the search is validated by this
    // direct call.
    edtRecepcaoFisicaExit();
}

void CancelamentoDialogo::spBtnPesquisaPedidoDestinoClick()
{
    if (!forms::F_PesquisaGlobal5)
        return;
    const SqlPesquisa s = SQLPedidoDestino(empresaAtual());
    const QVariant v = forms::F_PesquisaGlobal5->Open(s.sql, s.valores, 1, 2, 3, forms::pgWordSearch);
    if (v.isNull())
        return;
    edtPedidoDestino->setText(QString::number(v.toLongLong()));
    // Called by hand for the same reason as in the reception search; it also updates oldPedido and
    // undoes a transfer to the previous order.
    edtPedidoDestinoExit();
}

// Keeps only what belongs to the chosen reason. With Desistência checked and 55 in the reception
// edit, the result is "D", 55 and destination 0, even if a destination is still typed. "N" also
// covers neither button being checked.
void CancelamentoDialogo::CarregaDadosCancelamento()
{
    const bool desistencia = rdbDesistenciaVenda->isChecked();
    vMotivoCancelamento = desistencia ? QStringLiteral("D") : QStringLiteral("N");
    vRecepcaoFisica = desistencia ? int(numeroDoTexto(edtRecepcaoFisica->text())) : 0;
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? int(numeroDoTexto(edtPedidoDestino->text())) : 0;
}

void CancelamentoDialogo::btnTranferenciaExpedicaoClick()
{
    // Refreshes vPedidoDestino from the edit. It is 0 unless Novo Faturamento is checked, and the
    // test below then ends the click.
    CarregaDadosCancelamento();
    if (vPedidoDestino < 1 || !m_documentos || !m_documentos->Active())
        return;
    {
        // The block destroys the transfer window before the message is shown, so its result is
        // copied out first.
        TF_ExportacaoProdutosExpedidos janela(this);
        janela.SetarPedidoOrigemDestino(pedidoAtual(), vPedidoDestino);
        ckbRealizaTransferencia->setChecked(janela.vFinalizadaTransferencia);
    }
    // Recorded even when items remain, so that DesfazTransferencias also reverses a transfer that
    // did not finish.
    oldPedido = vPedidoDestino;
    if (ckbRealizaTransferencia->isChecked())
        MessageDlg(QStringLiteral("Transferência Concluída"), core::mtInformation, core::mbOK);
    else
        aviso(mensagemRestaramItens() + QStringLiteral("\"Transferência Expedição\""));
}

void CancelamentoDialogo::botaoTransferenciaLinhaClick()
{
    if (!m_documentos || !m_documentos->Active())
        return;
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? int(m_documentos->FieldByName(kDestino).AsInteger()) : 0;
    if (vPedidoDestino <= 0)
        return;
    // Stores the destination just typed in the grid before the transfer window opens, so the row
    // is no longer in edit while the goods move.
    if (m_documentos->State() == dataset::dsEdit || m_documentos->State() == dataset::dsInsert)
        m_documentos->Post();
    bool finalizada = false;
    {
        TF_ExportacaoProdutosExpedidos janela(this);
        janela.SetarPedidoOrigemDestino(pedidoAtual(), vPedidoDestino);
        finalizada = janela.vFinalizadaTransferencia;
    }
    if (finalizada)
        MessageDlg(QStringLiteral("Transferência Concluída"), core::mtInformation, core::mbOK);
    editaLinha(*m_documentos);
    // This flag is the row's memory of the transfer: ValidaPedidoDestino, DesfazTransferencias and
    // Confirma all read it. An unfinished transfer writes 0 over an earlier 1.
    m_documentos->FieldByName(kFinalizada).SetValue(finalizada ? 1 : 0);
    m_documentos->Post();
}

bool CancelamentoDialogo::DesfazTransferenciaPedido(double destino, double origem)
{
    // Answers true when there is nothing to undo, so callers take false only as a real failure.
    // After confirmation, vConfirma makes the transfers final.
    if (!vNotaFaturamento || !m_documentos || !m_documentos->Active() || vConfirma || destino <= 0 || origem <= 0)
        return true;
    TF_ExportacaoProdutosExpedidos janela(this);
    // The window takes the origin first, while this method takes the destination first; keep the
    // swap when changing either call.
    return janela.DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
}

// Returns false only when an undo failed, and callers then keep the reason, the destination or the
// window as it was. With the destination panel showing and an order settled it undoes that one;
// otherwise it walks the rows.
bool CancelamentoDialogo::DesfazTransferencias()
{
    if (!vNotaFaturamento || !m_documentos || !m_documentos->Active() || vConfirma)
        return true;
    // One invoice: the transfer to the destination the boxes went to.
    if (pnlPedidoDestino->isVisibleTo(this) && oldPedido > 0) {
        if (!DesfazTransferenciaPedido(oldPedido, pedidoAtual()))
            return false;
        ckbRealizaTransferencia->setChecked(false);
        return true;
    }
    if (!pnlDocumentosItensLeitor->isVisibleTo(this) && !vVariosDocumentosComLeitor)
        return true;
    // A row in edit is posted first, as the loop is about to move the cursor.
    if (m_documentos->State() == dataset::dsEdit || m_documentos->State() == dataset::dsInsert)
        m_documentos->Post();
    bool ok = true;
    m_documentos->First();
    // Stops at the first failure without moving on. If the second of three rows fails, the first
    // already has its flag at 0, the cursor stays on the second and the third is untouched.
    while (ok && !m_documentos->Eof()) {
        // When the user has just switched to Desistência the radio no longer says Novo
        // Faturamento, so the row's own flag tells that there is a transfer to undo.
        const double destino = rdbNovoFaturamento->isChecked() || m_documentos->FieldByName(kFinalizada).AsInteger() > 0
                                   ? m_documentos->FieldByName(kDestino).AsFloat()
                                   : 0;
        if (destino > 0) {
            ok = DesfazTransferenciaPedido(destino, pedidoAtual());
            if (ok) {
                editaLinha(*m_documentos);
                m_documentos->FieldByName(kFinalizada).SetValue(0);
                m_documentos->Post();
            }
        }
        if (ok)
            m_documentos->Next();
    }
    return ok;
}

void CancelamentoDialogo::Confirma()
{
    // A cell still being edited is posted, so the scan below reads what the user sees.
    if (m_documentos && (m_documentos->State() == dataset::dsEdit || m_documentos->State() == dataset::dsInsert))
        m_documentos->Post();
    EstadoConfirmacao e;
    e.justificativa = MemoJustificativaCancelamento->toPlainText();
    e.notaFaturamento = vNotaFaturamento;
    e.existeItensLeitor = vExistePedidoItensLeitor;
    e.exigeRecepcao = vExigeRecepcaoFisicaDesistencia;
    e.motivo = motivo();
    e.variosDocumentos = pnlDocumentosItensLeitor->isVisibleTo(this);
    e.recepcao = edtRecepcaoFisica->text();
    e.pedidoDestino = edtPedidoDestino->text();
    e.transferenciaUnicaVisivel = pnlRealizouTransferencia->isVisibleTo(this);
    e.transferenciaRealizada = ckbRealizaTransferencia->isChecked();
    // Only the grid case needs the rows. They are copied to plain values, so verificaConfirmacao
    // can judge them without the dataset.
    if (e.variosDocumentos && m_documentos && m_documentos->Active()) {
        m_documentos->First();
        while (!m_documentos->Eof()) {
            e.documentos.push_back({m_documentos->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(),
                                    valorOpcional(m_documentos->FieldByName(kIdRecepcao)), valorOpcional(m_documentos->FieldByName(kDestino)),
                                    int(m_documentos->FieldByName(kFinalizada).AsInteger())});
            m_documentos->Next();
        }
    }
    // A value here means refusal, and it names the control to focus. The abort leaves the window
    // open with vConfirma untouched, so the user can correct and confirm again.
    if (const auto recusa = verificaConfirmacao(e)) {
        MessageDlg(recusa->mensagem, recusa->erro ? core::mtError : core::mtWarning, core::mbOK);
        if (recusa->foco == QLatin1String("edtRecepcaoFisica") && edtRecepcaoFisica->isEnabled())
            edtRecepcaoFisica->setFocus();
        else if (recusa->foco == QLatin1String("edtPedidoDestino") && edtPedidoDestino->isEnabled())
            edtPedidoDestino->setFocus();
        core::Abort();
    }
    // The filter hid the invoices without reader items; it is lifted before the data are handed
    // over, so the dataset shows the whole selection again.
    removeFiltro();
    if (m_utilizaNfe == 1)
        imprime = 0;
    // Fills the result fields, so it has to precede entregaDados.
    CarregaDadosCancelamento();
    entregaDados(true);
    // Must be set before close: closeEvent calls DesfazTransferencias, which would otherwise
    // reverse the transfers just confirmed.
    vConfirma = true;
    close();
}

// Leaves without confirming: the data go out with false and vConfirma is not set, so closeEvent
// still undoes the transfers and may keep the window open if that fails.
void CancelamentoDialogo::Sai()
{
    CarregaDadosCancelamento();
    entregaDados(false);
    removeFiltro();
    close();
}

void CancelamentoDialogo::closeEvent(QCloseEvent *event)
{
    bool ok = true;
    forms::guarded([&] { ok = DesfazTransferencias(); });
    // While goods remain in the destination order the window refuses to close, so that the
    // cancellation is not abandoned with a transfer half undone.
    if (!ok) {
        event->ignore();
        return;
    }
    TF_Single_Form5::closeEvent(event);
}

} // namespace korva::fiscal_services
