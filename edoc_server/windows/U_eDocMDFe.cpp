// TF_eDoc's MDF-e tab: its list and grid, the entry point, the selection and its tools, the send, resolve,
// service status and mode on the document-manager server, the shipping-list and trip look-up and the check
// the NF-e and CT-e cancellations ask.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/MensagemManager.h"
#include "edoc_manager/core/ParametrosEdoc.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/windows/ListaMDFe.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace korva::edoc_server {

using namespace korva;
using edoc_manager::FamiliaDocumento;

namespace {

// The key list of the selection (the entry point's manifests are in list 16).
constexpr int ChaveSelecaoMDFe = 1;

} // namespace

// Has to run before selecionarMDFe and mdfeDocumentoAtivo, which use the two queries created here
// without a null check. The form is their parent and deletes them.
void TF_eDoc::criaControlesMDFe()
{
    Q_MDFe->SQL().SetText(edoc_manager::SQLListaMDFe());
    edoc_manager::configuraGradeMDFe(DBGridMDFe);
    Q_MDFeSelecionado = new dataset::Query(this);
    Q_MDFeSelecionado->setObjectName(QStringLiteral("Q_MDFeSelecionado"));
    Q_MDFeSelecionado->SQL().SetText(edoc_manager::SQLMDFeSelecionado());
    // The cancellation dialog writes its work columns in the cache only; nothing is written back.
    Q_MDFeSelecionado->SetCachedUpdates(true);
    Q_MDFeDocumentos = new dataset::Query(this);
    Q_MDFeDocumentos->setObjectName(QStringLiteral("Q_MDFeDocumentos"));
    Q_MDFeDocumentos->SQL().SetText(edoc_manager::SQLMDFeDocumentos());
    acompanhaRomaneio();
}

void TF_eDoc::mostraModal()
{
    // The shipping list's trip and MDF-e tabs offered beside it, for the first list, once the entry point showed it alone.
    if (PageControl1->currentWidget() == TabSheetRomaneio) {
        // Clears the remembered shipping list before the scroll handler is called by hand for the
        // row in front.
        v_sequencial_romaneio_selecionado = 0;
        core::Guarded([this] { Q_RomaneioAfterScroll(); });
    }
    // Each tab's own buttons for the tab in front, also when the entry point left the same tab in front.
    Q_EMIT PageControl1->currentChanged(PageControl1->currentIndex());
    // Comes last because the tabs and buttons must be settled before the window goes modal.
    ConsoleEdocBase::mostraModal();
}

bool TF_eDoc::abaMDFeAtiva() const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(TabSheetMDFe)) && PageControl1->currentWidget() == TabSheetMDFe;
}

// The first mode gets the item data 1 and the others 2, so two modes carry 1 and 2. The qualified
// call picks the namespace's function; without edoc_server:: the method would call itself.
void TF_eDoc::carregarModosMDFe()
{
    comboModo->clear();
    const QStringList modos = edoc_server::carregarModosMDFe();
    for (int i = 0; i < modos.size(); ++i)
        comboModo->addItem(modos.at(i), i == 0 ? 1 : 2);
}

// Reads the combo's position, not its item data, together with the contingency reason's text. The
// result therefore follows the screen at the moment of the call.
FormaEmissaoMDFe TF_eDoc::formaEmissaoMDFe() const
{
    return lerFormaEmissaoMDFe(comboModo->currentIndex(), ComboBoxMotivoContingencia->currentText());
}

// Prepares the form to work on manifests alone. The list is opened first because the company, and
// with it the parameters and the server client, is taken from its first row; with an empty list
// the method warns and ends before any of that.
void TF_eDoc::gerenciarMDFe()
{
    restauraQuadro();
    for (QWidget *aba : {TabSheetCTe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe})
        PageControl1->setTabVisible(PageControl1->indexOf(aba), false);
    Panel4->show();
    for (QPushButton *b : {btnEncerra, btnInserirCondutor, btnPreview, btnExportaXml})
        b->show();
    // The null test lets the loop pass over a button that has not been created, as btnDesfazer is
    // built in code by criaControlesFaturamento.
    for (QPushButton *b : {btnInutiliza, btnDocumentos, btnTermoCompromisso, btnCertificados, btnComprovantes, btnDesfazer})
        if (b)
            b->hide();
    lblImpressao->setText(QStringLiteral("DAMDFE"));
    Q_MDFe->Close();
    Q_MDFe->SQL().SetText(edoc_manager::SQLListaMDFe());
    Q_MDFe->Open();
    if (dataset::Field *valor = Q_MDFe->FindField(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    if (dataset::Field *quantidade = Q_MDFe->FindField(QStringLiteral("TOTAL_QUANTIDADE_DOC")))
        quantidade->SetDisplayFormat(QStringLiteral("#,0"));
    if (Q_MDFe->IsEmpty()) {
        core::MessageDlg(edoc_manager::MensagemNenhumDocumentoProprio(), core::mtWarning, core::mbOK);
        return;
    }
    carregaParametrosEmpresa(Q_MDFe->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    configurarClienteManager(Q_MDFe->FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
    // The certificate's expiry is only checked when the client has been configured.
    if (m_cliente.configurado())
        VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
    carregarModosMDFe();
    exibeSomente(TabSheetMDFe);
}

// Stores the ids of the ticked rows under the selection's key list, then reopens the query on
// them. With rows 10, 11 and 12 shown and 10 and 12 ticked, the list stored is 10, 12. Callers get
// the form's own query, which the next call reopens, so they must not delete it or keep its rows.
dataset::Query *TF_eDoc::selecionarMDFe()
{
    QList<qint64> ids;
    if (Q_MDFe->Active()) {
        // A tick still being edited is posted first, so that the walk below counts it.
        if (Q_MDFe->State() != dataset::dsBrowse)
            Q_MDFe->Post();
        // The rows the list shows (its filter applies), in their order.
        Q_MDFe->DisableControls();
        // The guard turns the controls on again even when the walk raises an exception; otherwise
        // the grid would stay frozen.
        const auto volta = qScopeGuard([this] { Q_MDFe->EnableControls(); });
        // The walk moves the cursor, so the row in front is remembered here and put back
        // afterwards.
        const int posicao = Q_MDFe->RecNo();
        for (Q_MDFe->First(); !Q_MDFe->Eof(); Q_MDFe->Next())
            if (Q_MDFe->FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"))
                ids << Q_MDFe->FieldByName(QStringLiteral("ID_MDFE")).AsString().toLongLong();
        Q_MDFe->SetRecNo(posicao);
    }
    // Runs also with no ids, when nothing is ticked or the list is closed. The keys must be
    // written before the query is opened again.
    edoc_manager::GravaSelecao(conexao(), ChaveSelecaoMDFe, ids);
    Q_MDFeSelecionado->Close();
    Q_MDFeSelecionado->Open();
    return Q_MDFeSelecionado;
}

void TF_eDoc::marcarSelecaoMDFe(int valor)
{
    // The marks not yet used are discarded first: the list is read again.
    if (!Q_MDFe->Active())
        return;
    Q_MDFe->Close();
    Q_MDFe->Open();
    alteraSelecao([valor](int) { return valor; });
}

// Whatever is not 1 becomes 1, so a row with 0 is marked and a row with 1 is unmarked.
void TF_eDoc::inverterSelecaoMDFe()
{
    alteraSelecao([](int atual) { return atual == 1 ? 0 : 1; });
}

// The manifests come from the connection, not from the query passed in, so what counts is the
// selection stored last. selecionarMDFe must have run before.
QList<MDFeSelecionado> TF_eDoc::mdfeDaSelecao(dataset::Query *selecao)
{
    (void)selecao;
    return lerMDFeSelecionados(conexao());
}

// Built anew for each operation from what the screen shows: mode, contingency reason and
// environment. The label's dash stands for no environment and is passed on as an empty string.
EnvioMDFe TF_eDoc::envioMDFe()
{
    edoc_manager::ContextoTx2MDFe contexto;
    const QString ambiente = lblAmbiente->text() == QLatin1String("-") ? QString() : lblAmbiente->text();
    contexto.ambiente = edoc_manager::LetraAmbiente(ambiente);
    contexto.codigoCsrt = edoc_manager::CodigoCSRTConfigurado();
    return EnvioMDFe(conexao(), m_cliente, formaEmissaoMDFe(), contexto, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

// Checks come before the try block, so a refusal there goes to the caller and the marks stay
// untouched. From the status query on, errors end in the progress log and the selection is marked
// again.
void TF_eDoc::enviarMDFe(dataset::Query *selecao)
{
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
    // The invoices of the shipping list of the manifest in front.
    if (!mdfes.isEmpty()) {
        // Zero stands for no row in front. If the row's id is not among the selected manifests,
        // the first one is checked instead: with 7 and 9 selected, row 9 in front checks 9, while
        // a closed query checks 7.
        const int atual = selecao && selecao->Active() && !selecao->IsEmpty() ? selecao->FieldByName(QStringLiteral("ID_MDFE")).AsInteger() : 0;
        const auto frente = std::find_if(mdfes.cbegin(), mdfes.cend(), [atual](const MDFeSelecionado &m) { return m.idMdfe == atual; });
        const QString aviso = verificarNotasMDFe(conexao(), frente == mdfes.cend() ? mdfes.first() : *frente);
        if (!aviso.isEmpty()) {
            core::MessageDlg(aviso, core::mtWarning, core::mbOK);
            // Abort leaves by an exception, so nothing after it runs.
            core::Abort();
        }
    }
    const FormaEmissaoMDFe forma = formaEmissaoMDFe();
    recusaSeHouver(verificaSelecaoEnvioMDFe(conexao(), mdfes, QLatin1Char('E'), forma));
    try {
        if (!mdfes.isEmpty())
            consultarStatusMDFe();
        RichProgresso->clear();
        // Created after the status query on purpose: that query sets the environment label and the
        // mode combo, which envioMDFe reads.
        EnvioMDFe envio = envioMDFe();
        envio.enviarLoteMDFe(mdfes);
        exibirLog(QString(), Qt::black);
        remarcarSelecaoMDFe(selecao);
    } catch (const RecusaOperacao &e) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(e.message(), Qt::red);
    } catch (const std::exception &) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// Works only in mode code 1, tested before the selection is read. The same selection check as in
// the send is used, with the letter R in place of E.
void TF_eDoc::resolverMDFeFacade(dataset::Query *selecao)
{
    RichProgresso->clear();
    const FormaEmissaoMDFe forma = formaEmissaoMDFe();
    if (forma.codigo != 1) {
        core::MessageDlg(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), core::mtWarning, core::mbOK);
        return;
    }
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
    recusaSeHouver(verificaSelecaoEnvioMDFe(conexao(), mdfes, QLatin1Char('R'), forma));
    try {
        if (!mdfes.isEmpty())
            consultarStatusMDFe();
        EnvioMDFe envio = envioMDFe();
        envio.resolverMDFes(mdfes);
        remarcarSelecaoMDFe(selecao);
    } catch (const std::exception &) {
        remarcarSelecaoMDFe(selecao);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// Reopening the list loses its ticks, so the stored selection is read and each manifest found
// again is ticked. It does not raise standard exceptions, which lets the senders call it from
// their catch blocks.
void TF_eDoc::remarcarSelecaoMDFe(dataset::Query *selecao)
{
    // Only the list is read again: whatever the connection has open belongs to whoever opened it and is
    // neither committed nor rolled back here.
    try {
        const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
        Q_MDFe->DisableControls();
        const auto volta = qScopeGuard([this] { Q_MDFe->EnableControls(); });
        Q_MDFe->Close();
        Q_MDFe->Open();
        try {
            for (const MDFeSelecionado &m : mdfes) {
                // A manifest the reopened list no longer shows is passed over, and the others are
                // still marked.
                if (!Q_MDFe->Locate(QStringLiteral("ID_MDFE"), QVariant(m.idMdfe)))
                    continue;
                Q_MDFe->Edit();
                Q_MDFe->FieldByName(QStringLiteral("SEL")).SetValue(1);
                Q_MDFe->Post();
            }
        } catch (const std::exception &) {
            // A row that cannot be marked ends the marking.
        }
        // The cursor ends on the first row, not on the one in front before.
        Q_MDFe->First();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::black);
    }
}

// The disabled button doubles as a lock: while it is off, a further call returns at once and the
// caller goes on with the status already on screen.
void TF_eDoc::consultarStatusMDFe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    // Runs on each way out from here, exceptions included, unless it is dismissed.
    auto volta = qScopeGuard([this] { aguardaAtualizaStatus(); });
    exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
    const QString resposta = m_cliente.get(QStringLiteral("mdfe/status"));
    if (verificaCertificadoVencido(resposta)) {
        // With an expired certificate the guard is dropped, so aguardaAtualizaStatus is not called
        // and this method leaves the button disabled.
        volta.dismiss();
        return;
    }
    // An error answer is raised here, before any label or the combo changes, so the screen keeps
    // the last good status.
    edoc_manager::validaException(resposta, m_cliente.delimitador());
    const StatusMDFe status = validarStatusMDFe(resposta);
    lblAmbiente->setText(status.ambiente);
    // status.item is a position in the combo, 0 or 1 for two modes, so the items must be loaded
    // before it is selected. Position 1 also shows the contingency reason.
    if (comboModo->count() != 2)
        carregarModosMDFe();
    comboModo->setCurrentIndex(status.item);
    GroupBoxMotivoContingencia->setVisible(status.item == 1);
    lblSefaz->setText(status.sefaz);
    RichProgresso->clear();
}

void TF_eDoc::alterarModoMDFe(const QString &descricao)
{
    RichProgresso->clear();
    try {
        EnvioMDFe envio = envioMDFe();
        const QString mensagem = envio.alterarModoMDFe(descricao);
        // The comparison ignores case: "Normal" hides the reason box, and any other description
        // shows it.
        GroupBoxMotivoContingencia->setVisible(descricao.toUpper() != QLatin1String("NORMAL"));
        core::MessageDlg(mensagem, core::mtInformation, core::mbOK);
    } catch (const core::Error &e) {
        exibirLog(e.message(), Qt::red);
        core::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                             edoc_manager::mensagemDoManager(e.message()), core::mtError,
                         core::mbOK);
        try {
            // After a refused change the service is asked for its status, which sets the combo to
            // the mode really in force. A failure of this query is only logged.
            consultarStatusMDFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
    }
}

bool TF_eDoc::verificarMDFeViagem(int sequencialRomaneio, int idCteViagem)
{
    return ofereceMDFeRomaneioViagem(sequencialRomaneio, idCteViagem);
}

void TF_eDoc::Q_ViagemAfterScroll(int idCteViagem)
{
    acompanhaViagemMDFe(idCteViagem, v_sequencial_viagem_selecionada);
}

// Tells whether the invoice or CT-e is on a manifest whose situation is neither D nor C. No row
// gives false, C gives false and any other letter gives true. Only the first row is read, so the
// query's order decides when there are several.
bool TF_eDoc::mdfeDocumentoAtivo(int id_cte, int id_nota_fiscal)
{
    // Closed first so that the query runs again with the new parameters, as it may still be open
    // from the last call.
    Q_MDFeDocumentos->Close();
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(id_nota_fiscal);
    Q_MDFeDocumentos->ParamByName(QStringLiteral("ID_CTE")).SetValue(id_cte);
    Q_MDFeDocumentos->Open();
    if (Q_MDFeDocumentos->IsEmpty())
        return false;
    const QString situacao = Q_MDFeDocumentos->FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString();
    return situacao != QLatin1String("D") && situacao != QLatin1String("C");
}

} // namespace korva::edoc_server
