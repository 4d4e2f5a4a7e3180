// The payable-title detail window's favoured party, sales order, payment modalities after opening,
// instalments, occurrences and attachments.

#include "payables/windows/U_Titulo_Pagar_Detalhe.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/AnexoTitulo.h"
#include "payables/core/ModalidadeTitulo.h"
#include "payables/core/OcorrenciaTitulo.h"
#include "payables/core/ParcelasTituloPagar.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarPaineis.h"
#include "payables/core/TituloPagarRegras.h"
#include "payables/core/TituloPagarValores.h"
#include "payables/windows/U_GerarParcelasContasPagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;

namespace korva::payables {

using namespace korva;
using core::MessageDlg;

namespace {

// The caption is decoded as UTF-8, so accented text can be passed as a plain literal. Connecting
// the click is left to the caller.
QToolButton *botao(QWidget *parent, const char *nome, const char *texto)
{
    auto *b = forms::control<QToolButton>(parent, nome, ui::ControlKind::TSpeedButton);
    b->setText(QString::fromUtf8(texto));
    return b;
}

// Columns appear in the order of the list, and click handlers in criaPaineis test column positions
// counted from 0. Reordering a list therefore means checking the handlers: for cxGridAnexos,
// NOME_ARQUIVO has to stay at index 1.
ui::DBGrid *gradeDe(QWidget *parent, const char *nome, dataset::DataSource *fonte, std::initializer_list<std::pair<const char *, const char *>> colunas)
{
    auto *g = forms::control<ui::DBGrid>(parent, nome, ui::ControlKind::None);
    g->SetDataSource(fonte);
    g->SetReadOnly(true);
    for (const auto &[campo, titulo] : colunas) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(campo);
        column.Title = QString::fromUtf8(titulo);
        g->AddColumn(column);
    }
    return g;
}

// Looks at the state of the dataset passed in, so it is false for a closed or merely browsed one,
// where fields may not be written.
bool editavel(const dataset::DataSet &d)
{
    return d.State() == dataset::dsEdit || d.State() == dataset::dsInsert;
}

} // namespace

// Runs once, after the window has built PageControl1, the tabs tsDocumento, tsNotaEntrada and
// tsTitulosAdiantamento, and the queries hooked below, since it uses them without testing for
// null. Queries and data sources are created before the grids and dialogs that bind to them.
// Button clicks are wrapped in forms::guarded because the handlers may abort, and an exception
// must not travel through Qt's signal delivery.
void TF_Titulo_Pagar_Detalhe::criaPaineis()
{
    // "Favorecido".
    tsFavorecido = forms::control<QWidget>(PageControl1, "tsFavorecido", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsFavorecido, QStringLiteral("Favorecido"));
    auto *favorecido = new QFormLayout(tsFavorecido);
    auto *codigo = new QHBoxLayout;
    edtFavorecido = edit(tsFavorecido, "edtFavorecido", "CODIGO_FAVORECIDO");
    btnFavorecido = botao(tsFavorecido, "btnFavorecido", "");
    txtFavorecido = edit(tsFavorecido, "txtFavorecido", "RAZAO_FAVORECIDO");
    edtFavorecido->setMaximumWidth(110);
    forms::addLookupField(favorecido, QStringLiteral("Favorecido"), edtFavorecido, btnFavorecido, txtFavorecido);
    delete codigo;
    lblCNPJ = forms::control<QLabel>(tsFavorecido, "lblCNPJ", ui::ControlKind::None, QStringLiteral("CNPJ"));
    favorecido->addRow(lblCNPJ, txtCNPJ = edit(tsFavorecido, "txtCNPJ", "CGC_FAVORECIDO"));
    favorecido->addRow(QStringLiteral("Banco"), txtBanco = edit(tsFavorecido, "txtBanco", "BANCO_FAV"));
    favorecido->addRow(QStringLiteral("Agência"), txtAgencia = edit(tsFavorecido, "txtAgencia", "CODIGO_AGENCIA_FAV"));
    favorecido->addRow(QStringLiteral("Conta"), txtConta = edit(tsFavorecido, "txtConta", "CONTA_CORRENTE_FAV"));
    // These come with the chosen favoured party: edtFavorecidoExit fills them through
    // AplicaContaFavorecido, so they are for display.
    for (ui::DBEdit *e : {txtFavorecido, txtCNPJ, txtBanco, txtAgencia, txtConta})
        e->SetReadOnly(true);
    edtFavorecido->OnExit = [this](QObject *) { edtFavorecidoExit(); };
    connect(btnFavorecido, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnFavorecidoClick(); }); });
    // The search key bypasses the button, so it repeats the enabled test; otherwise it would still
    // open the look-up after Q_Titulo_ModalidadeAfterOpen has locked the favoured party.
    instalaTeclaPesquisa(edtFavorecido, [this] {
        if (btnFavorecido->isEnabled())
            btnFavorecidoClick();
    });

    // The sales order of the tab "Documento" (shown for titles settled against receivables).
    pnlOrdemVenda = forms::control<QWidget>(tsDocumento, "pnlOrdemVenda", ui::ControlKind::TPanel);
    auto *ordem = new QHBoxLayout(pnlOrdemVenda);
    ordem->setContentsMargins(0, 0, 0, 0);
    edtOrdemExp = edit(pnlOrdemVenda, "edtOrdemExp", "ID_ORDEM_VENDA");
    edtOrdemExp->setMaximumWidth(110);
    btnOrdemVenda = botao(pnlOrdemVenda, "btnOrdemVenda", "");
    lblOrdemVenda = forms::control<QLabel>(pnlOrdemVenda, "lblOrdemVenda", ui::ControlKind::None);
    ordem->addWidget(forms::captionFor(edtOrdemExp, QStringLiteral("Ordem de Venda")));
    ordem->addWidget(edtOrdemExp);
    ordem->addWidget(btnOrdemVenda);
    ordem->addWidget(lblOrdemVenda, 1);
    forms::setLookupButton(edtOrdemExp, btnOrdemVenda);
    // The tab's layout may be a form or a box, and each has its own way to take the panel. With
    // another kind of layout the panel would stay a child of the tab without being placed.
    if (auto *campos = qobject_cast<QFormLayout *>(tsDocumento->layout()))
        campos->addRow(pnlOrdemVenda);
    else if (auto *caixa = qobject_cast<QBoxLayout *>(tsDocumento->layout()))
        caixa->addWidget(pnlOrdemVenda);
    // Hidden until Exibe_Ordem_Venda finds that the title is settled against receivables.
    pnlOrdemVenda->setVisible(false);
    edtOrdemExp->OnExit = [this](QObject *) { edtOrdemExpExit(); };
    connect(btnOrdemVenda, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnOrdemVendaClick(); }); });
    instalaTeclaPesquisa(edtOrdemExp, [this] {
        if (btnOrdemVenda->isEnabled())
            btnOrdemVendaClick();
    });

    // The advance figures: the balance of an advance on its "Compensação" tab, what the advances paid of this title
    // on "Títulos de Adiantamento".
    p_Total = forms::control<QGroupBox>(tsNotaEntrada, "p_Total", ui::ControlKind::None, QStringLiteral("Adiantamento"));
    auto *totais = new QHBoxLayout(p_Total);
    // Adds a caption and a framed, right-aligned value label to the row and returns the value
    // label. The parent widget is passed apart from the layout because pago is filled before it is
    // attached to a tab.
    const auto figura = [&](QWidget *pai, QBoxLayout *linha, const char *nome, const char *rotulo) {
        auto *valor = forms::control<QLabel>(pai, nome, ui::ControlKind::None);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(90);
        valor->setFrameShape(QFrame::StyledPanel);
        linha->addWidget(forms::captionFor(valor, QString::fromUtf8(rotulo)));
        linha->addWidget(valor);
        return valor;
    };
    txtValorAdiantamento = figura(p_Total, totais, "txtValorAdiantamento", "Valor Título");
    txtCompensado = figura(p_Total, totais, "txtCompensado", "Compensado");
    txtRessarcido = figura(p_Total, totais, "txtRessarcido", "Ressarcido");
    txtSaldo = figura(p_Total, totais, "txtSaldo", "Saldo");
    totais->addStretch();
    // Index 1 puts the group after the tab's first item. The button row inserted at index 0
    // further down then pushes it one place lower, so the two insertions depend on their order.
    if (auto *caixa = qobject_cast<QBoxLayout *>(tsNotaEntrada->layout()))
        caixa->insertWidget(1, p_Total);
    p_Total->setVisible(false);
    // Hooked to the opening of the query, so the labels follow each reopening without a separate
    // refresh call.
    Q_Total->AfterOpen = [this](dataset::DataSet &) { Q_TotalAfterOpen(); };
    auto *pago = new QHBoxLayout;
    txtTotalPago = figura(tsTitulosAdiantamento, pago, "txtTotalPago", "Total Pago");
    // The stretch goes in front of the caption and value, which pushes them to the right edge.
    pago->insertStretch(0);
    if (auto *caixa = qobject_cast<QBoxLayout *>(tsTitulosAdiantamento->layout()))
        caixa->addLayout(pago);
    Q_TitulosAdiantamento->AfterOpen = [this](dataset::DataSet &) { Q_TitulosAdiantamentoAfterOpen(); };

    // "Ocorrências".
    tsOcorrencias = forms::control<QWidget>(PageControl1, "tsOcorrencias", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tsOcorrencias, QStringLiteral("Ocorrências"));
    Q_HistoricoOcorrencia = new dataset::Query(this);
    Q_HistoricoOcorrencia->setObjectName(QStringLiteral("Q_HistoricoOcorrencia"));
    Q_HistoricoOcorrencia->SQL().SetText(SQLHistoricoOcorrencia());
    // Posted changes are held in the cache because of SetCachedUpdates, and the three statements
    // of the update object are what writes them to the database when they are applied.
    Upd_HistoricoOcorrencia = new dataset::UpdateSQL(this);
    Upd_HistoricoOcorrencia->InsertSQL().SetText(SQLInsereOcorrencia());
    Upd_HistoricoOcorrencia->ModifySQL().SetText(SQLAlteraOcorrencia());
    Upd_HistoricoOcorrencia->DeleteSQL().SetText(SQLExcluiOcorrencia());
    Q_HistoricoOcorrencia->SetUpdateObject(Upd_HistoricoOcorrencia);
    Q_HistoricoOcorrencia->SetCachedUpdates(true);
    // titulo() is evaluated when the row is inserted, not when the handler is assigned, so a new
    // occurrence takes its data from the title that is current at that moment.
    Q_HistoricoOcorrencia->AfterInsert = [this](dataset::DataSet &) { Q_HistoricoOcorrenciaAfterInsert(*Q_HistoricoOcorrencia, titulo()); };
    // The rule receives the focusing step as a callback, so it can send the user to the type edit
    // without knowing the dialog. The dialog is created further down, which is fine because the
    // pointer is read when a row is posted.
    Q_HistoricoOcorrencia->BeforePost = [this](dataset::DataSet &) {
        Q_HistoricoOcorrenciaBeforePost(*Q_HistoricoOcorrencia, [this] {
            // The edit takes the focus just when it can: it may be disabled, or its dialog may not
            // be showing.
            if (F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1->isEnabled() && F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1->isVisible())
                F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1->setFocus();
        });
    };
    Q_HistoricoOcorrencia->BeforeDelete = [this](dataset::DataSet &) { Q_HistoricoOcorrenciaBeforeDelete(*Q_HistoricoOcorrencia); };
    DS_HistoricoOcorrencia = new dataset::DataSource(this);
    DS_HistoricoOcorrencia->SetDataSet(Q_HistoricoOcorrencia);
    auto *ocorrencias = new QVBoxLayout(tsOcorrencias);
    auto *botoesOcorrencia = new QHBoxLayout;
    b_add_ocorrencia = botao(tsOcorrencias, "b_add_ocorrencia", "Adiciona");
    b_del_ocorrencia = botao(tsOcorrencias, "b_del_ocorrencia", "Exclui");
    botoesOcorrencia->addWidget(b_add_ocorrencia);
    botoesOcorrencia->addWidget(b_del_ocorrencia);
    ocorrencias->addLayout(botoesOcorrencia);
    DBGrid4 = gradeDe(tsOcorrencias, "DBGrid4", DS_HistoricoOcorrencia,
                      {{"ID_HISTORICO_OCORRENCIA", "Id"}, {"DATA", "Data"}, {"USUARIO", "Usuário"}, {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                       {"DESCRICAO_OCORRENCIA", "Descrição"}, {"COMPLEMENTO", "Complemento"}, {"OBSERVACAO_MOSTRAR", "Observação"}});
    ocorrencias->addWidget(DBGrid4);
    connect(b_add_ocorrencia, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_add_ocorrenciaClick(); }); });
    connect(b_del_ocorrencia, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_del_ocorrenciaClick(); }); });
    connect(DBGrid4, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { forms::guarded([this, i] { DBGrid4CellClick(i.column()); }); });
    // Comes after DS_HistoricoOcorrencia is assigned, because creating the dialog binds its edits
    // to that data source.
    F_Titulo_Pagar_Detalhe_Ocorrencia = TF_Titulo_Pagar_Detalhe_Ocorrencia::create(this);

    // "Anexos".
    tabAnexos = forms::control<QWidget>(PageControl1, "tabAnexos", ui::ControlKind::TTabSheet);
    PageControl1->addTab(tabAnexos, QStringLiteral("Anexos"));
    Q_TituloPagarAnexos = new dataset::Query(this);
    Q_TituloPagarAnexos->setObjectName(QStringLiteral("Q_TituloPagarAnexos"));
    Q_TituloPagarAnexos->SQL().SetText(SQLTituloPagarAnexos());
    UPD_TituloPagarAnexos = new dataset::UpdateSQL(this);
    UPD_TituloPagarAnexos->InsertSQL().SetText(SQLInsereAnexo());
    UPD_TituloPagarAnexos->ModifySQL().SetText(SQLAlteraAnexo());
    UPD_TituloPagarAnexos->DeleteSQL().SetText(SQLExcluiAnexo());
    // Same arrangement as for the occurrences: cached rows, with the statements for insert, modify
    // and delete supplied by the update object.
    Q_TituloPagarAnexos->SetUpdateObject(UPD_TituloPagarAnexos);
    Q_TituloPagarAnexos->SetCachedUpdates(true);
    Q_TituloPagarAnexos->AfterInsert = [this](dataset::DataSet &) { Q_TituloPagarAnexosAfterInsert(*Q_TituloPagarAnexos, titulo()); };
    Q_TituloPagarAnexos->BeforePost = [this](dataset::DataSet &) { Q_TituloPagarAnexosBeforePost(*Q_TituloPagarAnexos); };
    // Modify and delete need a row, so their enabling is worked out again after each opening,
    // including the reopening that follows an added or deleted attachment.
    Q_TituloPagarAnexos->AfterOpen = [this](dataset::DataSet &) { habilitaAnexos(); };
    DS_TituloPagarAnexos = new dataset::DataSource(this);
    DS_TituloPagarAnexos->SetDataSet(Q_TituloPagarAnexos);
    auto *anexos = new QVBoxLayout(tabAnexos);
    auto *botoesAnexo = new QHBoxLayout;
    B_AdicionaAnexos = botao(tabAnexos, "B_AdicionaAnexos", "&Adiciona");
    B_ModificaAnexos = botao(tabAnexos, "B_ModificaAnexos", "&Modifica");
    B_ExcluiAnexos = botao(tabAnexos, "B_ExcluiAnexos", "E&xclui   ");
    for (QToolButton *b : {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos})
        botoesAnexo->addWidget(b);
    anexos->addLayout(botoesAnexo);
    cxGridAnexos = gradeDe(tabAnexos, "cxGridAnexos", DS_TituloPagarAnexos, {{"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});
    anexos->addWidget(cxGridAnexos);
    connect(B_AdicionaAnexos, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaAnexosClick(); }); });
    connect(B_ModificaAnexos, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_ModificaAnexosClick(); }); });
    connect(B_ExcluiAnexos, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiAnexosClick(); }); });
    // Index 1 is the NOME_ARQUIVO column, which acts as a link that opens the file; a single click
    // on the description does nothing here.
    connect(cxGridAnexos, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 1)
            forms::guarded([this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(); });
    });
    connect(cxGridAnexos, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { B_ModificaAnexosClick(); }); });
    F_Titulo_Pagar_Detalhe_Anexos = TF_Titulo_Pagar_Detalhe_Anexos::create(this);

    // "Nota Entrada": the selected invoice's attachments and titles.
    auto *botoesNota = new QHBoxLayout;
    B_AnexosNotaEntrada = botao(tsNotaEntrada, "B_AnexosNotaEntrada", " &Anexos");
    SpeedButton6 = botao(tsNotaEntrada, "SpeedButton6", "&Vencimentos");
    botoesNota->addWidget(B_AnexosNotaEntrada);
    botoesNota->addWidget(SpeedButton6);
    // Placed at index 0, above what the tab already holds, including the advance figures inserted
    // before.
    if (auto *layout = qobject_cast<QVBoxLayout *>(tsNotaEntrada->layout()))
        layout->insertLayout(0, botoesNota);
    // Both events are hooked because the button depends on whether there are rows, and that can
    // change on opening as well as on moving through the invoices.
    Q_NotaEntrada->AfterScroll = [this](dataset::DataSet &d) { B_AnexosNotaEntrada->setEnabled(!d.IsEmpty()); };
    Q_NotaEntrada->AfterOpen = [this](dataset::DataSet &d) { B_AnexosNotaEntrada->setEnabled(!d.IsEmpty()); };
    connect(B_AnexosNotaEntrada, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AnexosNotaEntradaClick(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { forms::guarded([this] { SpeedButton6Click(); }); });
    // The grid is found by its object name, so renaming it silently drops this connection.
    if (auto *grade = findChild<ui::DBGrid *>(QStringLiteral("DBGrid_Q_NotaEntrada")))
        connect(grade, &QAbstractItemView::doubleClicked, this, [this] {
            if (B_ModificaAnexos->isEnabled())
                forms::guarded([this] { B_ModificaAnexosClick(); });
        });

    // The cancelled settlements' amounts.
    Q_HistoricoCancelamento->AfterOpen = [](dataset::DataSet &d) { d.FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("##,###,##0.00")); };

    F_GerarParcelasContasPagar = new TF_GerarParcelasContasPagar(this);
    // The buttons are refreshed when the attachments tab becomes current; other tabs need nothing
    // at this point.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == tabAnexos)
            forms::guarded([this] { tabAnexosShow(); });
    });
}

// Reloads the occurrences and attachments for the title that is current. The key is read from the
// title's record, so the title must already be open on the right row.
void TF_Titulo_Pagar_Detalhe::reabrePaineis()
{
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    reabre(Q_HistoricoOcorrencia, "sequencial_titulo_pagar", chave);
    reabre(Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", chave);
    // The caption depends on the favoured party's kind of person, so it has to be set again for
    // each title loaded.
    lblCNPJ->setText(RotuloDocumentoFavorecido(titulo().FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE")).AsString()));
}

// --- Payment modalities ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen()
{
    // The display formats are set before the early return, so the amounts are formatted even while
    // no title is open.
    dataset::Query &m = *Q_Titulo_Modalidade;
    for (const char *campo : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        m.FieldByName(QLatin1String(campo)).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    if (!MainTable || !MainTable->Active())
        return;
    dataset::Query &t = titulo();
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // x is what remains to be paid and l what is already instructed. With a net value of 1000 and
    // 200 settled, x is 800; with 700 launched and 100 rejected, l is 600. The difference of 200
    // is positive, so SpeedButton1 is enabled; at 0 or below it is disabled.
    const double x = ValorLiquidoCalculado() - TotalBaixado();
    const bool linhas = !m.IsEmpty();
    // Both totals are read from the current row and not summed here. Without rows there is nothing
    // to read, and l is 0.
    const double l = linhas ? m.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat() - m.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsFloat() : 0;
    // Also for the title of a closed invoice: what is still to be instructed can be (a settled title has nothing left).
    SpeedButton1->setEnabled(x - l > 0);
    // The wallet value is worked out here and written with the title's next save (the record's rules
    // ask for it); reading the rows never saves the title.
    m_valorCarteira.reset();
    // The key is kept with the value so that valorCarteira can refuse it once another title is
    // current.
    m_chaveCarteira = chave;
    // A settled title gets no new wallet value: m_valorCarteira stays empty after the reset, and
    // the label shows the stored VALOR_CARTEIRA.
    if (t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull())
        m_valorCarteira = ValorCarteira(x, l, linhas);
    const double carteira = m_valorCarteira ? *m_valorCarteira : t.FieldByName(QStringLiteral("VALOR_CARTEIRA")).AsFloat();
    lblValorCarteira->setText(FormataValorRateio(carteira));
    // Once the title has modalities its favoured party is locked, edit and button together;
    // deleting the last modality and reopening the query unlocks it.
    edtFavorecido->setEnabled(!linhas);
    btnFavorecido->setEnabled(!linhas);
}

// Returns the wallet value still to be written with the title, or nullopt when none was worked
// out, when the title is closed, or when the current title is not the one it was worked out for.
// The keys are compared as numbers, so their variant types do not matter.
std::optional<double> TF_Titulo_Pagar_Detalhe::valorCarteira() const
{
    if (!m_valorCarteira || !MainTable || !MainTable->Active()
        || MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value().toDouble() != m_chaveCarteira.toDouble())
        return std::nullopt;
    return m_valorCarteira;
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click()
{
    if (!F_Titulo_Pagar_Detalhe_Modalidade || !Q_Titulo_Modalidade->Active() || Q_Titulo_Modalidade->IsEmpty())
        return;
    // A title still being inserted is saved before its modality is changed, and then put back into
    // edit so the user can go on. A title already in edit is not saved here.
    if (titulo().State() == dataset::dsInsert) {
        Grava();
        titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(*Q_Titulo_Modalidade);
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // The rows and their totals come from separate queries, so both are reopened; refreshing one
    // alone would show figures that disagree.
    reabre(Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_Total_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click()
{
    // A disabled button sends no click, so the isEnabled test serves calls that arrive by another
    // route. The other tests make sure there is a row to delete.
    if (!SpeedButton3->isEnabled() || !F_Titulo_Pagar_Detalhe_Modalidade || !Q_Titulo_Modalidade->Active() || Q_Titulo_Modalidade->IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(*Q_Titulo_Modalidade);
    const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    reabre(Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
    reabre(Q_Total_Modalidade, "SEQUENCIAL_TITULO_PAGAR", chave);
}

// --- Instalments -----------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    dataset::Query &t = titulo();
    if (DBEdit7->text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), core::mtError, core::mbOK);
        if (DBEdit4->isEnabled() && DBEdit4->isVisible())
            DBEdit4->setFocus();
        return;
    }
    // The cost distribution is generated before the save, so that Grava stores the title with it
    // in place.
    GeraCustoTituloPagar();
    // The source title is saved first when it is unsettled and in edit, so the instalments start
    // from stored values.
    if (AtivaOuDesativa && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && editando())
        Grava();
    TF_GerarParcelasContasPagar &d = *F_GerarParcelasContasPagar;
    // The dialog object is reused between calls, so its fields are set afresh each time: the text
    // "1", the title's value and the original due date.
    d.Edit1->setText(QStringLiteral("1"));
    d.Label7->setText(FormataValorRateio(t.FieldByName(QStringLiteral("VALOR")).AsFloat()));
    d.cxDateEdit1->setDate(t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDateTime().date());
    for (QWidget *w : std::initializer_list<QWidget *>{d.Label5, d.Label8, d.Label6, d.DBText1})
        w->setVisible(false);
    // The buttons of the group are found by the numeric value of PrazoParcela, so the ids given in
    // the dialog must match the enum.
    d.AdrockRadioGroup1->button(int(PrazoParcela::ProjecaoDias))->setChecked(true);
    d.exec();
    // The last instalment created (or the source) is shown, in edit, with its distribution.
    const QVariant chave = d.v_new_sequencial != 0 ? QVariant(d.v_new_sequencial) : t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // Whatever was typed and not stored by the save above is dropped here. The key was taken
    // before this, while the title's record could still be read.
    if (editando())
        t.Cancel();
    t.Close();
    // The query is prepared for its key between Close and Open. If v_new_sequencial is 0 the
    // source title is loaded again; if it is 512, title 512 is loaded in its place.
    PreparaTituloPagar(t, chave);
    t.Open();
    // A title that is not found leaves the query empty, and then there is no row to put into edit.
    if (!t.IsEmpty())
        t.Edit();
    abreRateio();
    PageControl1->setCurrentWidget(tsDocumento);
    // setFocus has no useful effect on a disabled or hidden edit, so both are tested first.
    if (DBDateEdit2->isEnabled() && DBDateEdit2->isVisible())
        DBDateEdit2->setFocus();
    gerou_parcela = 1;
}

// --- Favoured party, sales order, value ------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick()
{
    // The search is built from the supplier's code, so without a supplier it cannot be made; blank
    // text counts as missing, just like null.
    const QVariant fornecedor = titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
    if (fornecedor.isNull() || fornecedor.toString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Informe o Fornecedor!"), core::mtError, core::mbOK);
        core::Abort();
    }
    // The exit method is handed over with the search, so that a picked code goes through the same
    // reading and checking as a typed one.
    pesquisa(edtFavorecido, PesquisaFavorecido(fornecedor), "CODIGO_FAVORECIDO", &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit);
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit()
{
    if (!MainTable)
        return;
    dataset::Query &t = titulo();
    const QVariant codigo = t.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).Value();
    // An empty code or 0 stands for no favoured party, so there is no account to look up and no
    // warning to give.
    if (codigo.isNull() || codigo.toDouble() == 0)
        return;
    const ContaFavorecido conta = LeContaFavorecido(t.connection(), codigo, t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    // The account fields are about to be written, which needs the title in edit or insert.
    if (!editavel(t))
        t.Edit();
    // Applied before the existence test, so the title's fields reflect the result of the reading
    // even when the code is refused. The warning follows, and the abort keeps the label below from
    // being changed.
    AplicaContaFavorecido(t, conta);
    if (!conta.existe) {
        MessageDlg(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), core::mtWarning, core::mbOK);
        core::Abort();
    }
    lblCNPJ->setText(RotuloDocumentoFavorecido(conta.tipoPessoaFavorecido));
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick()
{
    edtOrdemExp->setFocus();
    const QVariant escolhido = escolhe(PesquisaOrdemVenda());
    // Nothing is written when the search was cancelled or when the title is not being edited.
    if (escolhido.isNull() || !editando())
        return;
    titulo().FieldByName(QStringLiteral("ID_ORDEM_VENDA")).SetValue(escolhido);
    // Run by hand because the focus does not leave the edit. It reads the edit's text, so the
    // field has to be set first.
    edtOrdemExpExit();
}

void TF_Titulo_Pagar_Detalhe::Exibe_Ordem_Venda()
{
    // The tests run from left to right: without an open title the panel is hidden and neither
    // titulo() nor the database is asked.
    pnlOrdemVenda->setVisible(MainTable && MainTable->Active()
                              && TituloCompensadoPorRecebimento(titulo().connection(), titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()));
}

void TF_Titulo_Pagar_Detalhe::Q_TotalAfterOpen()
{
    // Without a row the four labels are emptied, so the figures of the previous title do not
    // remain on screen.
    const bool linha = Q_Total->Active() && !Q_Total->IsEmpty();
    for (const auto &[campo, rotulo] : {std::pair{"VALOR_ADIANTAMENTO", txtValorAdiantamento}, {"T_COMPENSADO", txtCompensado},
                                        {"T_RESARCIDO", txtRessarcido}, {"SALDO", txtSaldo}}) {
        if (!linha) {
            rotulo->clear();
            continue;
        }
        dataset::Field &f = Q_Total->FieldByName(QString::fromLatin1(campo));
        // The format must be set before DisplayText is read, because the text is built with it.
        f.SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        rotulo->setText(f.DisplayText());
    }
}

void TF_Titulo_Pagar_Detalhe::Q_TitulosAdiantamentoAfterOpen()
{
    dataset::Query &q = *Q_TitulosAdiantamento;
    // The part after the semicolon is the pattern for negative amounts, which are shown with a
    // leading minus sign.
    for (const char *campo : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"})
        q.FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    // The total is taken from the current row, as the query delivers it, and is not added up here.
    // With no rows the label is blank.
    txtTotalPago->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TOTAL_PAGO")).DisplayText());
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit()
{
    // Works on the text shown in the edit, not on the field, so typed and picked orders are
    // described in the same way.
    lblOrdemVenda->setText(DescricaoOrdemVenda(edtOrdemExp->text()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit()
{
    // The costs, the fine and the interest depend on the value just left, so they are brought up
    // to date first; the net value is calculated at the end, after the other amounts are in place.
    GeraCustoTituloPagar();
    dbMultaPercExit();
    dbMoraPercExit();
    dataset::Query &t = titulo();
    // The currency figures are worked out while the title is being inserted. For an existing title
    // a change of value leaves them as they are.
    if (t.State() == dataset::dsInsert) {
        const double valor = t.FieldByName(QStringLiteral("VALOR")).AsFloat();
        const int indice = int(t.FieldByName(QStringLiteral("CODIGO_INDICE")).AsFloat());
        const FigurasMoeda f = CalculaFigurasMoeda(valor, indice, ValorIndiceHoje(t.connection(), t.FieldByName(QStringLiteral("CODIGO_INDICE")).Value()));
        // The parameter HOJE receives the issue date, so the quotation is the one for that day.
        // VALOR takes the present VALOR_CAMBIO, which the result replaces below, so the query must
        // run before that field is written.
        const db::ResultSet cotacao = t.connection().query(
            SQLCotacao(), db::Params{}
                              .set(QStringLiteral("ORIGEM"), t.FieldByName(QStringLiteral("ORIGEM")).AsString(), db::ParamType::String)
                              .set(QStringLiteral("VALOR"), t.FieldByName(QStringLiteral("VALOR_CAMBIO")).Value(), db::ParamType::Float)
                              .set(QStringLiteral("CODIGO_INDICE"), double(indice), db::ParamType::Float)
                              .set(QStringLiteral("HOJE"), t.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime(), db::ParamType::DateTime));
        t.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(f.valorTotal);
        t.FieldByName(QStringLiteral("VALOR_TITULO")).SetValue(f.valorTitulo);
        t.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).SetValue(f.valorAtualizado);
        t.FieldByName(QStringLiteral("VALOR_ABERTO")).SetValue(f.valorAberto);
        // When there is no quotation, VALOR_CAMBIO and COTACAO_HOJE keep what they had.
        if (!cotacao.isEmpty()) {
            t.FieldByName(QStringLiteral("VALOR_CAMBIO")).SetValue(cotacao.value(0, 0));
            t.FieldByName(QStringLiteral("COTACAO_HOJE")).SetValue(cotacao.value(0, 1));
        }
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::Habilita_Data_Emissao()
{
    const bool sim = MainTable && habilitarDataEmissao(titulo());
    DBDateEdit1->setEnabled(sim);
    QPalette p = DBDateEdit1->palette();
    // lighter(200) doubles the brightness and caps it at the maximum: a grey window colour of 240
    // would reach 480, is held at 255 and becomes white, the look of an open edit. The disabled
    // edit takes the button colour.
    p.setColor(QPalette::Base, sim ? palette().color(QPalette::Window).lighter(200) : palette().color(QPalette::Button));
    DBDateEdit1->setPalette(p);
}

// --- Occurrences -----------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::Recarrega_Titulo()
{
    // The distribution is opened again after the reload, because it has to match the title's
    // record just read.
    RecarregaTitulo(titulo(), false);
    abreRateio();
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick()
{
    dataset::Query &t = titulo();
    // A new title, or an unsettled one in edit, is saved before the dialog opens, so the
    // occurrence is added to a stored title and the reload below does not lose what was typed. A
    // settled title in edit is not saved here.
    if (t.State() == dataset::dsInsert || (t.State() == dataset::dsEdit && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull())) {
        Grava();
        t.Edit();
    }
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(*Q_HistoricoOcorrencia);
    // The title is read again once the dialog closes, then put back into edit if it still exists.
    // The occurrence list is reopened last, with the key of the reloaded record.
    Recarrega_Titulo();
    if (!t.IsEmpty())
        t.Edit();
    reabre(Q_HistoricoOcorrencia, "sequencial_titulo_pagar", t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick()
{
    if (!Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty())
        return;
    // The permission is checked before the title is saved, so a refusal that aborts leaves both
    // the title and the occurrence as they were.
    VerificaPermissaoExclusaoOcorrencia(*Q_HistoricoOcorrencia);
    dataset::Query &t = titulo();
    if (t.State() == dataset::dsEdit && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()) {
        Grava();
        t.Edit();
    }
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(*Q_HistoricoOcorrencia);
    Recarrega_Titulo();
    if (!t.IsEmpty())
        t.Edit();
    reabre(Q_HistoricoOcorrencia, "sequencial_titulo_pagar", t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(int coluna)
{
    if (coluna != 4 || !Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty())
        return;
    const QString texto = Q_HistoricoOcorrencia->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).AsString();
    // An occurrence without observation text opens no window.
    if (texto.isEmpty())
        return;
    // The window lives for this one click: exec() blocks until it is closed, and it is destroyed
    // on return.
    TF_Titulo_Pagar_Ocorrencia janela(this);
    janela.mObservacao->appendPlainText(texto);
    janela.exec();
}

// --- Attachments -----------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::habilitaAnexos()
{
    // Active() is tested first, so a closed query counts as having no rows. The add button is left
    // alone, since adding needs no existing row.
    const bool linhas = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
    B_ModificaAnexos->setEnabled(linhas);
    B_ExcluiAnexos->setEnabled(linhas);
}

void TF_Titulo_Pagar_Detalhe::tabAnexosShow()
{
    B_AdicionaAnexos->setEnabled(true);
    habilitaAnexos();
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick()
{
    if (!B_AdicionaAnexos->isEnabled())
        return;
    dataset::Query &t = titulo();
    // The dialog opens when the title is being edited. A title still being inserted is saved
    // first, so the attachment belongs to a stored title.
    if (editando()) {
        if (t.State() == dataset::dsInsert) {
            Grava();
            t.Edit();
        }
        F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(*Q_TituloPagarAnexos);
    }
    // Leaves the title in edit after the click, except when v_nota_entrada_fechado is set, in
    // which case its state is not changed.
    if (!v_nota_entrada_fechado && !editando())
        t.Edit();
    reabre(Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick()
{
    // This is also reached by a double click on the grid, which does not go through the button, so
    // the enabled state and the presence of a row are tested here.
    if (!B_ModificaAnexos->isEnabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    // A title in insert is saved and put back into edit before the attachment dialog opens.
    if (titulo().State() == dataset::dsInsert) {
        Grava();
        titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(*Q_TituloPagarAnexos);
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled() || !Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(*Q_TituloPagarAnexos);
    // The list is read again from the database, and its AfterOpen disables modify and delete if
    // the last attachment is gone.
    reabre(Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick()
{
    if (!Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    // The file is read at the click by the attachment's id, and abreArquivo is handed on as the
    // function that opens it.
    AbreArquivoAnexo(LeArquivoAnexoTitulo(Q_TituloPagarAnexos->connection(), Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value()),
                     abreArquivo);
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick()
{
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada janela(this);
    // The window gets the same opener as this one, so invoice attachments are opened in the same
    // way as the title's.
    janela.abreArquivo = abreArquivo;
    // abre returns false when the invoice has no attachments; the window is then not shown and the
    // warning takes its place.
    if (janela.abre(Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()))
        janela.exec();
    else
        MessageDlg(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), core::mtWarning, core::mbOK);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click()
{
    if (!Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    const int nota = int(Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
    // A key below 1, such as 0, means there is no invoice to show due dates for.
    if (nota < 1)
        return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada janela(this);
    // The invoice must be set before exec(), which does not return until the window is closed.
    janela.pb_Sequencial_Nota_Entrada = nota;
    janela.exec();
}

} // namespace korva::payables
