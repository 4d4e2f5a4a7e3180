// The MDF-e tab of the native console: the entry point, the selection in the grid's order, the send, the
// resolve, the closing, the cancellation, the driver inclusion, the e-mail, the DAMDFE preview and the XML
// export through the window's MDF-e component (rules in core/TransmissaoMDFe and edoc_manager/core/SituacaoMDFe),
// the mode and service status, the tick buttons, and the manifests of a shipping list or trip.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/EventosMDFe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/windows/ListaMDFe.h"
#include "edoc_native/core/TransmissaoMDFe.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "forms/kit/FormKit.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_Controles.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/DBGrid.h"
#include "forms/kit/ModuleApplication.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <QPlainTextEdit>

namespace korva::edoc_native {

using korva::core::MessageDlg;
using korva::core::mbNo;
using korva::core::mbOK;
using korva::core::mbYes;
using korva::core::mrYes;
using korva::core::mtConfirmation;
using korva::core::mtInformation;
using korva::core::mtWarning;

namespace em = korva::edoc_manager;
using em::FamiliaDocumento;

namespace {

// Turns a caught exception into the text shown in the progress log and dialogs. The facades catch
// std::exception, so both the program's own errors and library ones come through here.
QString mensagemMDFe(const std::exception &e)
{
    // core::Error carries its text as a QString, taken as it is. Any other exception has only the
    // bytes of what(), read as UTF-8 so that accented letters survive.
    const auto *erro = dynamic_cast<const core::Error *>(&e);
    return erro ? erro->message() : QString::fromUtf8(e.what());
}

// A check's refusal shown; whether there was one.
bool recusaSelecaoMDFe(const QString &aviso)
{
    // The selection checks return their refusal as text, and an empty text lets the operation go
    // on. Callers therefore return when this function gives true.
    if (aviso.isEmpty())
        return false;
    MessageDlg(aviso, mtWarning, mbOK);
    return true;
}

// Reads a column of the current row without throwing: a null query, a closed or empty one, or a
// column that isn't in the list gives an invalid QVariant, which toString() turns into an empty
// string.
QVariant campoMDFe(const dataset::Query *q, const char *campo)
{
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    const dataset::Field *f = q->FindField(QLatin1String(campo));
    return f ? f->Value() : QVariant();
}

} // namespace

// Creates the tab's run-time controls and connects the closing button. It is meant to run once per
// window: a second call would make another driver button and another cancellation query, and each
// click would then act twice.
void TF_eDoc_Nativo::conectaOperacoesMDFe()
{
    criaControlesMDFeNativo();
    // encerrarFacade checks the active tab itself, so this button is connected directly and not
    // through the tab-checking helper in criaControlesMDFeNativo.
    connect(btnEncerra, &QToolButton::clicked, this, [this] { forms::guarded([this] { encerrarFacade(); }); });
}

// Both conditions are needed: the tab widget can hold the manifest page while its tab is hidden,
// and a visible tab need not be the current one. The shared buttons rely on this to stay silent
// for other document types.
bool TF_eDoc_Nativo::abaMDFeAtiva() const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(TabSheetMDFe)) && PageControl1->currentWidget() == TabSheetMDFe;
}

// Built from the screen at the moment of the call: the position in comboModo, not its text,
// selects the mode. The order in which prepararAbaMDFe fills that combo is therefore part of the
// rule.
em::FormaEmissaoMDFe TF_eDoc_Nativo::formaEmissaoMDFe() const
{
    return em::lerFormaEmissaoMDFe(comboModo->currentIndex(), ComboBoxMotivoContingencia->currentText());
}

// Returns the ticked manifests with their data freshly read from the database, in the grid's
// order. The ids are stored through the connection first, because the read that follows receives
// nothing but that connection.
QList<em::MDFeSelecionado> TF_eDoc_Nativo::selecionarMDFe()
{
    const QList<qint64> ids = idsMarcados(FamiliaDocumento::MDFe);
    em::GravaSelecao(conexao(), 1, ids);
    // The selection read once, then put back in the grid's order (the send walks the user's sort order).
    const QList<em::MDFeSelecionado> lidos = em::lerMDFeSelecionados(conexao());
    QList<em::MDFeSelecionado> emOrdem;
    // Walking the ids outside and the rows inside restores the order: ids 30, 10, 20 with rows
    // read as 10, 20, 30 come out as 30, 10, 20. An id with no row read is left out.
    for (qint64 id : std::as_const(ids))
        for (const em::MDFeSelecionado &m : lidos)
            if (m.idMdfe == id)
                emOrdem << m;
    return emOrdem;
}

// Each operation gets its own transmission object, filled from the window's state at that moment,
// while the component behind spdMDFe is shared by them all. The log callback captures the window,
// so the object must not outlive it.
std::unique_ptr<TransmissaoMDFe> TF_eDoc_Nativo::transmissaoMDFe()
{
    auto t = std::make_unique<TransmissaoMDFe>(conexao(), *spdMDFe);
    t->log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    t->aviso = [](const QString &texto) { MessageDlg(texto, mtWarning, mbOK); };
    t->forma = formaEmissaoMDFe();
    t->delimitador = delimitador;
    // The environment comes from the label on the screen, which gerenciarMDFe fills from the
    // component before the window is shown. Changing that label's text changes what is passed on
    // here.
    t->contexto.ambiente = em::LetraAmbiente(lblAmbiente->text());
    t->contexto.codigoCsrt = em::CodigoCSRTConfigurado();
    return t;
}

// Reloads the list so that it shows the new statuses, then ticks again the manifests that were
// selected, since reopening the query loses the ticks. A manifest that is no longer in the list is
// skipped by the failed Locate.
void TF_eDoc_Nativo::atualizarSelecaoMDFe(const QList<em::MDFeSelecionado> &selecao)
{
    try {
        Q_MDFe->Close();
        Q_MDFe->Open();
        for (const em::MDFeSelecionado &m : selecao)
            if (Q_MDFe->Locate(QStringLiteral("ID_MDFE"), m.idMdfe)) {
                Q_MDFe->Edit();
                Q_MDFe->FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
                Q_MDFe->Post();
            }
    } catch (const std::exception &e) {
        // The failure is logged and not thrown on. Several callers run this from their own catch
        // block, where a second exception would replace the error they are about to show.
        exibirLog(mensagemMDFe(e), Qt::black);
    }
}

// Sends the ticked manifests as one batch. The checks come before the controls are disabled, so a
// refusal leaves both the screen and the progress log untouched.
void TF_eDoc_Nativo::enviarMDFeFacade()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    // first() needs a non-empty list, so the invoice check is skipped when nothing is ticked and
    // the selection check below receives the empty list.
    if (!selecao.isEmpty()) {
        const QString notas = em::verificarNotasMDFe(conexao(), selecao.first());
        if (!notas.isEmpty()) {
            MessageDlg(notas, mtWarning, mbOK);
            return;
        }
    }
    // The letter tells the shared check which operation is asking: E here for the send, R in
    // resolverMDFeFacade. Every warning is shown before the send is given up.
    const QStringList avisos = em::verificaSelecaoEnvioMDFe(selecao, QLatin1Char('E'), formaEmissaoMDFe());
    for (const QString &a : avisos)
        MessageDlg(a, mtWarning, mbOK);
    if (!avisos.isEmpty())
        return;
    RichProgresso->clear();
    habilitaControles(false, false);
    // Declared outside the try so that the controls come back on each way out, after the catch
    // block has run too.
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        std::unique_ptr<TransmissaoMDFe> t = transmissaoMDFe();
        t->enviarLoteMDFe(selecao);
        exibirLog(QString(), Qt::black);
        atualizarSelecaoMDFe(selecao);
        // Each manifest now authorised goes to its parties by e-mail, quietly.
        t->gerenciaReenvioEmailsMDFe(selecionarMDFe(), true, GetNomeDiretorioTemp());
    } catch (const std::exception &e) {
        // A batch can fail after part of its work is done, so the list is reloaded here as well.
        // The error is logged last and stays at the end of the progress text.
        atualizarSelecaoMDFe(selecao);
        exibirLog(mensagemMDFe(e), Qt::red);
    }
}

// Resolves the ticked manifests. It has no catch of its own: an exception from the transmission
// goes to the caller, and the list is then not reloaded.
void TF_eDoc_Nativo::resolverMDFeFacade()
{
    RichProgresso->clear();
    // Code 1 is the normal mode, as the warning shows. The mode is tested before the selection is
    // read, so a refusal here writes no selection to the database.
    if (formaEmissaoMDFe().codigo != 1) {
        MessageDlg(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), mtWarning, mbOK);
        return;
    }
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    const QStringList avisos = em::verificaSelecaoEnvioMDFe(selecao, QLatin1Char('R'), formaEmissaoMDFe());
    for (const QString &a : avisos)
        MessageDlg(a, mtWarning, mbOK);
    if (!avisos.isEmpty())
        return;
    transmissaoMDFe()->resolverMDFes(selecao);
    atualizarSelecaoMDFe(selecao);
}

// Closes the ticked manifests one by one after a confirmation. The first failure ends the loop:
// with three ticked and an error on the second, the first stays closed and the third is never
// tried.
void TF_eDoc_Nativo::encerrarFacade()
{
    if (!abaMDFeAtiva())
        return;
    // The first button is wrapped in TMsgDlgButtons so that the | operator builds a set of
    // buttons. Any answer but Yes, closing the dialog included, gives up.
    if (MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    RichProgresso->clear();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        std::unique_ptr<TransmissaoMDFe> t = transmissaoMDFe();
        for (const em::MDFeSelecionado &m : selecao) {
            try {
                t->encerrarMDFe(m.idMdfe);
            } catch (const std::exception &) {
                MessageDlg(QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.") + QLatin1Char('\r') +
                               QStringLiteral("Verifique a mensagem destacada em vermelho no campo \"Progresso\" !"),
                           core::mtError, mbOK);
                // Rethrows the same exception with its type intact, so the outer catch can still
                // get the full message for the log after the list has been reloaded.
                throw;
            }
        }
        atualizarSelecaoMDFe(selecao);
    } catch (const std::exception &e) {
        atualizarSelecaoMDFe(selecao);
        exibirLog(QString(), Qt::red);
        exibirLog(mensagemMDFe(e), Qt::red);
    }
}

// --- the entry point and the tab

void TF_eDoc_Nativo::criaControlesMDFeNativo()
{
    // Sets the SQL without opening the query; gerenciarMDFe opens it when the tab is entered.
    Q_MDFe->SQL().SetText(em::SQLListaMDFe());
    em::configuraGradeMDFe(DBGridMDFe);
    Q_MDFeCancelamento = new dataset::Query(this);
    Q_MDFeCancelamento->setObjectName(QStringLiteral("Q_MDFeCancelamento"));
    // The cancellation dialog's query reads the selected manifests, so it is opened only after
    // selecionarMDFe has stored the selection.
    Q_MDFeCancelamento->SQL().SetText(em::SQLMDFeSelecionado());
    // The dialog's work columns are edited in the cache only.
    Q_MDFeCancelamento->SetCachedUpdates(true);
    // Beside "Monitoramento" in the extras row, on the MDF-e tab only.
    btnInserirCondutor = new QToolButton(Panel1);
    btnInserirCondutor->setObjectName(QStringLiteral("btnInserirCondutor"));
    btnInserirCondutor->setText(QStringLiteral("Inserir Condutor"));
    // Takes the height of the closing button and at least its width, growing for a longer caption.
    // With a hint of 95 and a closing button of 75 the width is 95 + 8 = 103.
    btnInserirCondutor->setFixedSize(std::max(btnEncerra->width(), btnInserirCondutor->sizeHint().width() + 8), btnEncerra->height());
    btnInserirCondutor->hide();
    // The folder choice and the opening of the preview are kept in replaceable functions, so the
    // export and preview code never calls a dialog or viewer directly. Both users test them for
    // being set.
    pastaExportacaoMDFe = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta")); };
    abrePreviewMDFe = [](const QString &arquivo) { globals::AbreArquivo(arquivo); };
    // Connects a button to a member function, run only while the manifest tab is active. The
    // e-mail, preview and export buttons are shared with other documents, so without the test a
    // click on another tab would also run the manifest's operation.
    const auto liga = [this](QToolButton *b, void (TF_eDoc_Nativo::*acao)()) {
        connect(b, &QToolButton::clicked, this, [this, acao] {
            if (abaMDFeAtiva())
                forms::guarded([this, acao] { (this->*acao)(); });
        });
    };
    liga(btnInserirCondutor, &TF_eDoc_Nativo::btnInserirCondutorClick);
    liga(btnReenvia, &TF_eDoc_Nativo::reenviarEmailMDFeFacade);
    liga(btnPreview, &TF_eDoc_Nativo::previewMDFe);
    liga(btnExporta, &TF_eDoc_Nativo::exportarXmlMDFeFacade);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        btnInserirCondutor->setVisible(abaMDFeAtiva());
        // The isVisible test keeps tab changes made while the window is still being prepared from
        // running the tab's setup too early.
        if (abaMDFeAtiva() && isVisible())
            forms::guarded([this] { configurarAbaAtiva(); });
    });
}

// Entry point for the manifests: loads the list, leaves only their tab showing, prepares the
// screen and ends in the modal window. With an empty list it warns and returns before any tab is
// changed.
void TF_eDoc_Nativo::gerenciarMDFe()
{
    restauraQuadro();
    Q_MDFe->Close();
    Q_MDFe->SQL().SetText(em::SQLListaMDFe());
    Q_MDFe->Open();
    if (Q_MDFe->IsEmpty()) {
        MessageDlg(em::MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == TabSheetMDFe);
    {
        // Without the blocker, selecting the page would emit currentChanged and run the connected
        // handler in the middle of this sequence. What the handler does for the driver's button is
        // done by posicionaCondutorMDFe below.
        const QSignalBlocker semTroca(PageControl1);
        PageControl1->setCurrentWidget(TabSheetMDFe);
    }
    Panel4->setVisible(true);
    prepararAbaMDFe();
    // Must follow prepararAbaMDFe, which hides this button. The print buttons and the driver's
    // button are then placed again, because their positions depend on what is showing.
    btnPreview->setVisible(true);
    posicionaBotoesImpressao();
    posicionaCondutorMDFe();
    VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    lblAmbiente->setText(nomeAmbiente(spdMDFe->Ambiente));
    // Comes last: the call is modal, so the labels, buttons and certificate check have to be ready
    // before it.
    exibeModal();
}

// Adapts the shared window to manifests: which buttons show, the captions, the number formats, and
// then the modes and service status. The layout part also runs for an empty list.
void TF_eDoc_Nativo::prepararAbaMDFe()
{
    for (QWidget *w : std::initializer_list<QWidget *>{btnEncerra, btnExporta, btnObservacaoMDFe})
        w->setVisible(true);
    for (QWidget *w : {btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnInutiliza, BtnCertificados})
        w->setVisible(false);
    // The shipping list's and purchase order's observations and billing undo are not a manifest's.
    for (QWidget *w : std::initializer_list<QWidget *>{btnObservacoesRomaneio, btnObservacoesCompraGado, btnDesfazer})
        w->setVisible(false);
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
    LblDanfeDacte->adjustSize();
    LblDanfeDacte->move(350, 50);
    Label22->setText(QString::fromUtf8("Situação Contingência"));
    posicionaBotoesImpressao();
    posicionaCondutorMDFe();
    // The formats belong to the query's fields, so they are set once the query is open. FindField
    // gives null for a column the list lacks, and that format is then skipped.
    if (dataset::Field *carga = Q_MDFe->FindField(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")))
        carga->SetDisplayFormat(QStringLiteral("#,0.00"));
    if (dataset::Field *quantidade = Q_MDFe->FindField(QStringLiteral("TOTAL_QUANTIDADE_DOC")))
        quantidade->SetDisplayFormat(QStringLiteral("#,0"));
    // With no rows, the parameters, the contingency reasons and the service status query are all
    // skipped.
    if (Q_MDFe->IsEmpty())
        return;
    carregarParametros();
    carregarMotivosContingencia(campoMDFe(Q_Parametros, "EDOC_MOTIVOS_CONTINGENCIA").toString());
    comboModo->clear();
    comboModo->addItems(em::carregarModosMDFe());
    // The combo is refilled on each preparation, so it returns to its first mode whatever was
    // chosen before.
    comboModo->setCurrentIndex(0);
    consultarStatusServicoMDFe();
    // The visibility of the reason box follows the component's mode, the same source
    // alterarModoMDFe uses, and not the combo.
    GroupBoxMotivoContingencia->setVisible(spdMDFe->ModoOperacao != QLatin1String("moNormal"));
}

void TF_eDoc_Nativo::posicionaCondutorMDFe()
{
    // The DAMDFE's buttons reach into the extras: the driver's button and the extras' caption after them.
    btnInserirCondutor->setVisible(true);
    // Starts 10 pixels after the export button but never left of 520. An export button at 480 with
    // width 75 gives 565; one at 400 gives 485, so 520 is used. The caption below takes the same
    // x.
    btnInserirCondutor->move(std::max(520, btnExporta->x() + btnExporta->width() + 10), btnExporta->y());
    Label17->move(btnInserirCondutor->x(), 50);
}

// --- mode and service status

void TF_eDoc_Nativo::consultarStatusServicoMDFe()
{
    // One query fills both labels. Errors are left to the caller: consultarStatusMDFe rewraps
    // them, prepararAbaMDFe lets them through.
    const StatusServicoNFe status = statusServicoMDFe(*spdMDFe);
    lblSefaz->setText(status.sefaz);
    lblScan->setText(status.scan);
}

// The user's status refresh. The button's disabled state doubles as the guard against a second
// query while one is under way.
void TF_eDoc_Nativo::consultarStatusMDFe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
        consultarStatusServicoMDFe();
        // The certificate's expiry is compared with the database server's clock, so a wrong date
        // on the workstation doesn't decide it. An invalid date counts as not usable, and
        // aguardaAtualizaStatus is then not called.
        const QDateTime vencimento = spdMDFe->GetVencimentoCertificado();
        if (vencimento.isValid() && vencimento >= conexao().serverDateTime())
            aguardaAtualizaStatus();
    } catch (const std::exception &e) {
        // Whatever was caught leaves as a core::Exception carrying the readable message, so
        // callers deal with one type.
        throw core::Exception(mensagemMDFe(e));
    }
}

// Applies the chosen mode to the shared component. The text is compared in upper case with NORMAL
// and CONTINGENCIA; other text leaves the mode as it was, and the reason box follows the mode the
// component then holds.
void TF_eDoc_Nativo::alterarModoMDFe(const QString &texto)
{
    try {
        const QString modo = texto.toUpper();
        if (modo == QLatin1String("NORMAL")) {
            spdMDFe->ModoOperacao = QStringLiteral("moNormal");
            // Drops the chosen reason, which formaEmissaoMDFe would otherwise still read in normal
            // mode.
            ComboBoxMotivoContingencia->setCurrentIndex(-1);
        } else if (modo == QLatin1String("CONTINGENCIA")) {
            spdMDFe->ModoOperacao = QStringLiteral("moContingencia");
        }
        const bool contingencia = spdMDFe->ModoOperacao != QLatin1String("moNormal");
        GroupBoxMotivoContingencia->setVisible(contingencia);
        MessageDlg(contingencia ? QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência ") + texto + QLatin1Char('\r') +
                                      QString::fromUtf8("Informe o Motivo da Contingência.")
                                : QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"),
                   mtInformation, mbOK);
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!") + QLatin1Char('\r') + mensagemMDFe(e),
                   core::mtError, mbOK);
    }
}

// --- cancellation

void TF_eDoc_Nativo::cancelarMDFeFacade()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    if (recusaSelecaoMDFe(em::verificaSelecaoCancelamentoMDFe(selecao)))
        return;
    if (MessageDlg(QString::fromUtf8("Deseja realmente Cancelar esta(s) MDFe(s)?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    Q_MDFeCancelamento->Close();
    Q_MDFeCancelamento->Open();
    fiscal_services::TF_eDocNFeCancelamento dialogo(this, Q_MDFeCancelamento, 1, false,
                                                    [this](fiscal_services::TF_eDocNFeCancelamento *d) { InformacoesDoCancelamento(d); });
    RichProgresso->clear();
    // The answers are shared window state, so they are reset before the dialog runs; otherwise an
    // earlier cancellation's confirmation could count for this one.
    respostasCancelamento = RespostasCancelamento();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        gerenciaCancelamentoMDFe(&dialogo, selecao);
    } catch (const std::exception &e) {
        atualizarSelecaoMDFe(selecao);
        exibirLog(mensagemMDFe(e), Qt::red);
    }
}

void TF_eDoc_Nativo::gerenciaCancelamentoMDFe(fiscal_services::TF_eDocNFeCancelamento *dialogo, const QList<em::MDFeSelecionado> &selecao)
{
    dialogo->MemoJustificativaCancelamento->clear();
    // A manifest is never printed again by its cancellation.
    dialogo->validaReimpressao(QStringLiteral("0"));
    dialogo->exec();
    // Without a confirmation in the answers nothing is cancelled and the list isn't reloaded.
    if (!respostasCancelamento.cancelamento_nota)
        return;
    std::unique_ptr<TransmissaoMDFe> t = transmissaoMDFe();
    // The same justification goes to each manifest. An exception ends the loop and reaches
    // cancelarMDFeFacade, which reloads the list to show those already cancelled.
    for (const em::MDFeSelecionado &m : selecao)
        t->cancelarMDFe(m.idMdfe, respostasCancelamento.justificativa);
    atualizarSelecaoMDFe(selecao);
}

// --- a driver included

QVariant TF_eDoc_Nativo::pesquisarCondutor()
{
    // A null result stands for no driver, and it is also what comes back when the search window
    // doesn't exist. btnInserirCondutorClick stops on it.
    if (!forms::F_PesquisaGlobal5)
        return QVariant();
    return forms::F_PesquisaGlobal5->Open(em::SQLPesquisaCondutorMDFe(), 1, 3, 2, forms::pgWordSearch);
}

// Includes one driver in each ticked manifest. The selection is read before the search opens, so
// the ticks as they stood at the click are the ones used.
void TF_eDoc_Nativo::btnInserirCondutorClick()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    const QVariant codigo = pesquisarCondutor();
    if (codigo.isNull())
        return;
    const std::optional<em::CondutorMDFe> condutor = em::dadosCondutorMDFe(conexao(), codigo.toInt());
    exibirLog(QString::fromUtf8("Configurando a Inserção do Condutor..."), Qt::black);
    if (!condutor) {
        exibirLog(QStringLiteral("Condutor ") + codigo.toString() + QString::fromUtf8("não localizado..."), Qt::red);
        return;
    }
    // The inclusion goes through the document manager: its connection is set up for the list's company first.
    em::ClienteManager cliente;
    // Done before the controls are disabled, so a failed setup simply returns with the screen as
    // it was. The issuer's CNPJ comes from the current row of the list.
    if (!em::configurarClienteManager(cliente, conexao(), empresaAtiva(), campoMDFe(Q_MDFe, "EMITENTE_CNPJ"), windowTitle()))
        return;
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    std::unique_ptr<TransmissaoMDFe> t = transmissaoMDFe();
    // Replaces the default warning for this operation: once the user closes the message, the
    // progress text is cleared too.
    t->aviso = [this](const QString &texto) {
        MessageDlg(texto, mtWarning, mbOK);
        RichProgresso->clear();
    };
    try {
        for (const em::MDFeSelecionado &m : selecao)
            if (!t->inserirCondutorMDFe(cliente, m.idMdfe, *condutor))
                break;
    } catch (const std::exception &e) {
        exibirLog(mensagemMDFe(e), Qt::red);
    }
    atualizarSelecaoMDFe(selecao);
}

// --- e-mail, preview and XML

void TF_eDoc_Nativo::reenviarEmailMDFeFacade()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    if (recusaSelecaoMDFe(em::verificaSelecaoReenviarEmailMDFe(selecao)))
        return;
    if (MessageDlg(QStringLiteral("Deseja reenviar o email da MDFe?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    RichProgresso->clear();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    // The false is the flag the automatic sending after a batch passes as true, where it asks for
    // quiet. Here the user requested the e-mail.
    transmissaoMDFe()->gerenciaReenvioEmailsMDFe(selecao, false, GetNomeDiretorioTemp());
    atualizarSelecaoMDFe(selecao);
}

// Exports the DAMDFE of the ticked manifests, joins them into one PDF and opens it. Manifests
// whose status doesn't allow printing are gathered in ignorados and named in a warning, without
// stopping the others.
void TF_eDoc_Nativo::previewMDFe()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    if (selecao.isEmpty()) {
        MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), mtWarning, mbOK);
        // Abort leaves by exception; the guard above still gives the controls back.
        core::Abort();
    }
    // A folder of this preview's own: two previews in the same second never share a file.
    QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(QStringLiteral("korva-damdfe-XXXXXX")));
    // The viewer opens the file after this method has ended, so the folder mustn't be deleted
    // along with the local object.
    pasta.setAutoRemove(false);
    if (!pasta.isValid())
        throw core::Exception(QString::fromUtf8("Não foi possível criar a pasta temporária: ") + pasta.errorString());
    QList<int> ids;
    for (const em::MDFeSelecionado &m : selecao)
        ids << m.idMdfe;
    QStringList ignorados;
    const QStringList arquivos = transmissaoMDFe()->exportarDamdfe(ids, pasta.path(), ignorados);
    if (!ignorados.isEmpty()) {
        const QString aviso = QStringLiteral("Os Documentos ") + ignorados.join(QStringLiteral(", ")) +
                              QString::fromUtf8(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
        // The second sentence is added only if something was exported. With two selected and one
        // ignored both sentences appear; with both ignored the warning stands alone and the method
        // returns below.
        MessageDlg(arquivos.isEmpty() ? aviso : aviso + QLatin1Char('\r') + QStringLiteral("OS outros Documentos Selecionados foram impressos!"),
                   mtWarning, mbOK);
    }
    // The others are shown as the warning says.
    if (arquivos.isEmpty())
        return;
    const QString juntado =
        globals::JuntaPDFs(arquivos, QStringLiteral("MDFe") + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".pdf"));
    if (abrePreviewMDFe)
        abrePreviewMDFe(juntado);
}

// Saves the XML of each ticked manifest to a folder chosen by the user. No folder, from a
// cancelled choice or an unset function, ends it before the log is cleared.
void TF_eDoc_Nativo::exportarXmlMDFeFacade()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    if (recusaSelecaoMDFe(em::verificaSelecaoExportaXMLMDFe(selecao)))
        return;
    const QString pasta = pastaExportacaoMDFe ? pastaExportacaoMDFe() : QString();
    if (pasta.isEmpty())
        return;
    RichProgresso->clear();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    std::unique_ptr<TransmissaoMDFe> t = transmissaoMDFe();
    try {
        // The stored file is read from the database one manifest at a time, so only one is fetched
        // per step. A failure ends the loop, and the files written before it stay in the folder.
        for (const em::MDFeSelecionado &m : selecao)
            t->exportarXmlMDFe(m.chave, pasta,
                               conexao()
                                   .scalar(QStringLiteral("SELECT ARQUIVO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID"),
                                           db::Params{}.set(QStringLiteral("ID"), m.idMdfe, db::ParamType::Integer))
                                   .toString());
        exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, QColor(0, 128, 0));
    } catch (const std::exception &e) {
        MessageDlg(mensagemMDFe(e), core::mtError, mbOK);
        exibirLog(mensagemMDFe(e), Qt::red);
    }
}

// --- the manifests of a shipping list or trip

bool TF_eDoc_Nativo::verificaMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem)
{
    return ofereceMDFeRomaneioViagem(sequencial_romaneio, id_cte_viagem);
}

// Passes on the trip now in view together with the trip id the window holds for its manifest; the
// work is done in acompanhaViagemMDFe.
void TF_eDoc_Nativo::Q_ViagemAfterScroll(int idCteViagem)
{
    acompanhaViagemMDFe(idCteViagem, v_id_cte_viagem_mdfe);
}

} // namespace korva::edoc_native
