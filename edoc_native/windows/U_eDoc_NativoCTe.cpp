// The CT-e and trip tabs of the native console: the entry points on a caller's CT-e or trips, the CT-e mode box
// with its service status, "Envia", "Resolve" and "Cancela" of the CT-e through the window's CT-e component, and
// the communication-failure panel (rules in core/ConsoleCTeNativo and core/TransmissaoCTe).
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/VencimentoCertificado.h"
#include "edoc_native/core/ConsoleCTeNativo.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Application.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::edoc_native {

using korva::core::MessageDlg;
using korva::core::mbNo;
using korva::core::mbOK;
using korva::core::mbYes;
using korva::core::mrYes;
using korva::core::mtConfirmation;
using korva::core::mtError;
using korva::core::mtInformation;
using korva::core::mtWarning;

namespace em = korva::edoc_manager;

namespace {

// The connection belongs to the library data module and is only borrowed here, so callers must not
// close or keep it. Key lists written through it are matched by session identifier in SQL such as
// sqlCTeCancelamento, which ties the writer of a list and its readers to one database session.
db::Connection &conexaoCTe()
{
    return globals::DataModule_Library->Database1->connection();
}

// Meant for use inside a catch block only: outside one, std::current_exception() is null and there
// is no exception to describe.
QString mensagemCTe()
{
    return core::exceptionMessage(std::current_exception());
}

// Names the query does not have are skipped, so one list of value columns can serve both Q_Cte and
// Q_Viagem even though their columns differ. The callers run it after each Open.
void formatoValores(dataset::Query *q, std::initializer_list<const char *> campos)
{
    for (const char *campo : campos)
        if (dataset::Field *f = q->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral("#,0.00"));
}

// The selection as the cancellation dialog reads it: the CT-e's number and company, no order of its own.
QString sqlCTeCancelamento()
{
    // The constant zeros fill columns that have no CT-e counterpart. The rows come from the
    // session's key list em::ChaveSelecao, so that list has to be written before this SQL is
    // opened; whatever it holds at that moment is what the dialog shows.
    return QStringLiteral("SELECT ID_CTE, NUMERO_DOCUMENTO, CODIGO_EMPRESA, 0 AS SEQUENCIAL_NOTA, 0 AS SEQUENCIAL_PEDIDO, 0 AS QTD_ITENS_LEITOR, "
                          "0 AS ID_RECEPCAO_PRODUTO, 0 AS SEQUENCIAL_PEDIDO_DESTINO, 0 AS FINALIZADA_TRANFERENCIA_PEDIDO, "
                          "0 AS BOTAO_TRANFERENCIA_PEDIDO FROM KORVA_FIS.CTE WHERE ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN "
                          "WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) ORDER BY NUMERO_DOCUMENTO")
        .arg(em::ChaveSelecao);
}

// Gives the ids in selection order, in the form GravaSelecao takes, so the key list can be rebuilt
// from a selection already read instead of from the ticks in the grid.
QList<qint64> idsDosCTe(const std::vector<CTeSelecionado> &ctes)
{
    QList<qint64> ids;
    for (const CTeSelecionado &s : ctes)
        ids << qint64(s.id_cte);
    return ids;
}

} // namespace

// Builds the parts of the CT-e and trip tabs that are made in code: SQL and calculated fields,
// grid columns, the trip page with its query and grid, and the communication-failure panel. It
// opens no list; preparaAbaCTe does that. Each call would append the columns and create the page
// again, so it has to run once per window.
void TF_eDoc_Nativo::criaAbasCTe()
{
    // The CT-e tab lists the caller's CT-e (key list 15), with the columns of the transport documents.
    Q_Cte->SQL().SetText(em::SQLCTeGerenciados());
    // The protocols with their dates, as the clerk reads them ("number - dd/mm/yyyy hh:mm:ss").
    Q_Cte->AddCalculatedField(QStringLiteral("PROTOCOLO"), dataset::ftString, 60);
    Q_Cte->AddCalculatedField(QStringLiteral("PROTOCOLO_CANCELAMENTO"), dataset::ftString, 60);
    // Each protocol text is built from two columns of the same row, the number and its date.
    // FieldByName is used for all of them, so SQLCTeGerenciados has to keep supplying these four
    // source columns.
    Q_Cte->OnCalcFields = [](dataset::DataSet &ds) {
        ds.FieldByName(QStringLiteral("PROTOCOLO"))
            .SetValue(em::TextoProtocolo(ds.FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).AsString(),
                                         ds.FieldByName(QStringLiteral("DATA_AUTORIZACAO")).AsDateTime()));
        ds.FieldByName(QStringLiteral("PROTOCOLO_CANCELAMENTO"))
            .SetValue(em::TextoProtocolo(ds.FieldByName(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")).AsString(),
                                         ds.FieldByName(QStringLiteral("DATA_CANCELAMENTO")).AsDateTime()));
    };
    // The captions hold accented letters as UTF-8 bytes and go through fromUtf8, while field names
    // are plain Latin-1. The columns are read-only, as they show data of the issued document.
    for (const ColunaGrade &c : {ColunaGrade{"MODO", "Modo", 70}, ColunaGrade{"DESCRICAO_TIPO_CTE", "Tipo", 110},
                                 ColunaGrade{"NOME", "Emitente", 200}, ColunaGrade{"VALOR_PREST_SERVICO_TOTAL", "Valor Prestação", 110},
                                 ColunaGrade{"NUMERO_AVERBACAO", "Averbação", 120}, ColunaGrade{"SITUACAO_AVERBACAO", "Sit. Averbação", 90},
                                 ColunaGrade{"PROTOCOLO", "Protocolo", 190}, ColunaGrade{"PROTOCOLO_CANCELAMENTO", "Protocolo Cancelamento", 190}}) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        g.ReadOnly = true;
        DBGridCTe->AddColumn(g);
    }

    TabSheetViagem = new QWidget(PageControl1);
    TabSheetViagem->setObjectName(QStringLiteral("TabSheetViagem"));
    PageControl1->addTab(TabSheetViagem, QStringLiteral("Viagem"));
    // The page starts hidden. abaCTeAtiva tests this visibility as well as the current page, so a
    // hidden trip page does not count as active.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetViagem), false);
    Q_Viagem = criaListaSelecao("Q_Viagem", em::SQLViagemGerenciada(), this);
    // The trip in front offers its manifests beside the tab, after whatever the list's scroll already does.
    auto anterior = Q_Viagem->AfterScroll;
    // The earlier handler is captured by value before the assignment replaces it and is called
    // first. Assigning a new handler without this chaining would drop what the list already does
    // on scroll.
    Q_Viagem->AfterScroll = [this, anterior](dataset::DataSet &d) {
        if (anterior)
            anterior(d);
        // The id is read now and passed by value, so the guarded call works with this row's trip.
        // An empty list is left out because it has no current trip to read.
        if (dataset::Field *viagem = d.FindField(QStringLiteral("ID_CTE_VIAGEM")); viagem && !d.IsEmpty())
            core::Guarded([this, id = viagem->AsInteger()] { Q_ViagemAfterScroll(id); });
    };
    cxGridDBTViagem = criaGradeLista(TabSheetViagem, Q_Viagem, "cxGridDBTViagem", colunasGradeViagem(), this);

    // The panel that replaces the log and the e-doc group while the document manager cannot be reached.
    pnlStatusComunicacaoManager = forms::control<QWidget>(Client, "pnlStatusComunicacaoManager", ui::ControlKind::None);
    auto *falha = new QVBoxLayout(pnlStatusComunicacaoManager);
    falha->setContentsMargins(6, 4, 6, 4);
    MemoMensagemFalhaComunicacao = forms::control<QPlainTextEdit>(pnlStatusComunicacaoManager, "MemoMensagemFalhaComunicacao", ui::ControlKind::None);
    MemoMensagemFalhaComunicacao->setReadOnly(true);
    MemoMensagemFalhaComunicacao->setStyleSheet(QStringLiteral("color: #a00000;"));
    falha->addWidget(MemoMensagemFalhaComunicacao);
    pnlStatusComunicacaoManager->setFixedHeight(140);
    pnlStatusComunicacaoManager->hide();
    // The cast relies on Client having a vertical box layout; another layout type there would make
    // it undefined behaviour. The panel is appended at the end and stays hidden until
    // exibirFalhaComunicacaoManager shows it.
    static_cast<QVBoxLayout *>(Client->layout())->addWidget(pnlStatusComunicacaoManager);
}

bool TF_eDoc_Nativo::abaCTeAtiva() const
{
    QWidget *frente = PageControl1->currentWidget();
    return frente == TabSheetCTe || (frente == TabSheetViagem && PageControl1->isTabVisible(PageControl1->indexOf(TabSheetViagem)));
}

// Any page other than TabSheetCTe yields Q_Viagem, so the result is meaningful only while one of
// the two CT-e tabs is in front.
dataset::Query *TF_eDoc_Nativo::listaCTeAtiva() const
{
    return PageControl1->currentWidget() == TabSheetCTe ? Q_Cte : Q_Viagem;
}

// Common preparation for both entry points. It sets the buttons, reopens the tab's list and then
// loads parameters, certificate expiry, contingency reasons, modes and service status. An empty
// list ends it with a warning and false before any of that loading, and the caller then does not
// show the tab.
bool TF_eDoc_Nativo::preparaAbaCTe(QWidget *aba, const QString &avisoVazio)
{
    Panel4->setVisible(true);
    btnExportaRomaneioExcel->setVisible(false);
    btnDocumentos->setVisible(true);
    // The shipping list's and the cattle order's observations and billing undo and the MDF-e's closing are not the CT-e's.
    for (QWidget *w : std::initializer_list<QWidget *>{BtnCertificados, btnTermoCompromisso, btnComprovante, btnObservacoesRomaneio,
                                                       btnObservacoesCompraGado, btnEncerra, btnDesfazer})
        w->setVisible(false);
    LblDanfeDacte->setText(QStringLiteral("DACTE"));
    dataset::Query *q = aba == TabSheetCTe ? Q_Cte : Q_Viagem;
    // Closing first forces a fresh read, so the list follows the key list the caller has just
    // supplied and not rows left from an earlier opening.
    q->Close();
    q->Open();
    formatoValores(q, {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"});
    if (q->IsEmpty()) {
        MessageDlg(avisoVazio, mtWarning, mbOK);
        return false;
    }
    carregarParametros();
    VerificaVencimentoCertificado(QStringLiteral("cte"));
    // The reasons come from the company parameters. With the query closed, no row or no such
    // column, an empty text is passed instead of letting FieldByName fail.
    carregarMotivosContingencia(Q_Parametros->Active() && !Q_Parametros->IsEmpty() && Q_Parametros->FindField(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))
                                    ? Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    carregarModosCTe();
    if (aba == TabSheetCTe) {
        consultarStatusServicoCTe();
        comboModo->setCurrentIndex(0);
    } else {
        comboModo->setCurrentIndex(0);
        consultarStatusServicoCTe();
    }
    // The component keeps its operation mode between openings, so the reason box follows spdCTe
    // and not the mode box, which has just been set to its first entry.
    GroupBoxMotivoContingencia->setVisible(spdCTe->ModoOperacao != QLatin1String("moNormal"));
    lblAmbiente->setText(nomeAmbiente(spdCTe->Ambiente));
    return true;
}

// The window is restored before the tab is prepared, and the tab is isolated only when preparation
// succeeds. With no CT-e to manage, the user gets the warning and exibeSomente is not reached.
void TF_eDoc_Nativo::gerenciarCTe()
{
    restauraQuadro();
    if (!preparaAbaCTe(TabSheetCTe, em::MensagemNenhumDocumentoProprio()))
        return;
    exibeSomente(TabSheetCTe);
}

void TF_eDoc_Nativo::gerenciarViagem()
{
    restauraQuadro();
    if (!preparaAbaCTe(TabSheetViagem, QString::fromUtf8("Nenhum documento eletrônico a ser gerenciado")))
        return;
    exibeSomente(TabSheetViagem);
}

void TF_eDoc_Nativo::mostraModal()
{
    // The manifests of the trip in front offered beside the trip tab, once the entry point showed it alone.
    if (PageControl1->currentWidget() == TabSheetViagem && Q_Viagem->Active() && !Q_Viagem->IsEmpty()) {
        // The remembered trip is cleared first and the scroll routine is then called directly,
        // since showing the window does not by itself move the trip list to another row.
        v_id_cte_viagem_mdfe = 0;
        core::Guarded([this] { Q_ViagemAfterScroll(Q_Viagem->FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()); });
    }
    exibeModal();
}

// Writes the ticked ids of the list in front to key list em::ChaveSelecao and reopens the form's
// query on it. The returned query belongs to the form and is refilled by later calls, so a caller
// that needs a fixed copy should use selecaoCTe.
dataset::Query *TF_eDoc_Nativo::selecionarCTe()
{
    em::GravaSelecao(conexaoCTe(), em::ChaveSelecao, idsMarcados(listaCTeAtiva(), QStringLiteral("ID_CTE")));
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    return Q_CTeSelecionado;
}

// Writes the same key list as selecionarCTe but returns the rows as a vector. That copy does not
// follow later ticks, whereas the key list does change with the next selection made.
std::vector<CTeSelecionado> TF_eDoc_Nativo::selecaoCTe()
{
    const QList<qint64> ids = idsMarcados(listaCTeAtiva(), QStringLiteral("ID_CTE"));
    em::GravaSelecao(conexaoCTe(), em::ChaveSelecao, ids);
    return LerCTeSelecionados(conexaoCTe(), ids);
}

void TF_eDoc_Nativo::carregarModosCTe()
{
    const em::ListaModosCTe modos = em::ModosCTeDoEstado(spdCTe->UF);
    // Clearing the box moves its index to -1 and adding items moves it to 0. Without the blocker
    // each step would signal a mode change nobody made, and a handler could alter the component.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItems(modos.nomes);
    comboModo->setProperty("Tag", 0);
    // The label is replaced only when the state supplies a text of its own; otherwise the caption
    // already there stays.
    if (!modos.rotuloScan.isEmpty())
        Label22->setText(modos.rotuloScan);
}

void TF_eDoc_Nativo::consultarStatusServicoCTe()
{
    // The namespace qualifier is needed: the member of the same name hides the free function, and
    // without it the lookup would stop at this method.
    const StatusServicoNFe status = edoc_native::consultarStatusServicoCTe(*spdCTe);
    lblSefaz->setText(status.sefaz);
    lblScan->setText(status.scan);
}

// The enabled button doubles as the guard against a second query: it is switched off before the
// service is asked, and a call that finds it off returns at once. This method does not switch it
// on again itself.
void TF_eDoc_Nativo::atualizarStatusCTe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
    consultarStatusServicoCTe();
    const QDateTime vencimento = spdCTe->GetVencimentoCertificado();
    // Expiry is compared with the database server's clock, so a wrong workstation date has no
    // effect. A certificate expiring at exactly the server's time still counts as valid.
    if (vencimento.isValid() && vencimento >= conexaoCTe().serverDateTime())
        aguardaAtualizaStatus();
}

// Gives no value when nothing is chosen or when FormaEmissaoCTe does not know the text. The
// contingency reason is added only to a recognised form, so callers have to handle the empty case,
// as transmissaoCTe does with a default.
std::optional<TFormaEmissao> TF_eDoc_Nativo::formaEmissaoCTe() const
{
    if (comboModo->currentIndex() < 0)
        return std::nullopt;
    std::optional<TFormaEmissao> forma = FormaEmissaoCTe(comboModo->currentText());
    if (forma)
        forma->MotivoContingencia = motivoContingencia();
    return forma;
}

// Routes a change in the shared mode box by the tab in front. CT-e and trip tabs change the CT-e
// component, the MDF-e tab changes nothing, and the remaining tabs take the NF-e path with its
// EPEC controls.
void TF_eDoc_Nativo::alterarModoEmissao()
{
    if (abaCTeAtiva()) {
        const std::optional<TFormaEmissao> forma = formaEmissaoCTe();
        alterarModoCTe(forma ? forma->descricao : QString());
        return;
    }
    if (abaMDFeAtiva())
        return;
    alterarModoNFe(formaEmissaoNFe().descricao);
    HabilitarControleContingenciaEPEC(true);
}

void TF_eDoc_Nativo::alterarModoCTe(const QString &modo)
{
    aplicaModoComponente(spdCTe->ModoOperacao, ModoOperacaoCTe(modo), modo);
}

// The mode is taken by reference, so assigning it changes the component in place. Without an
// operation the old mode stays, and both the reason box and the message follow that mode. For
// example, with moNormal and no operation, contingencia is false, the box is hidden and the
// message still appears.
void TF_eDoc_Nativo::aplicaModoComponente(QString &modoOperacao, const std::optional<QString> &operacao, const QString &modo)
{
    try {
        if (operacao) {
            modoOperacao = *operacao;
            // Going back to normal clears the chosen reason, so one picked for an earlier
            // contingency is not carried into the next.
            if (*operacao == QLatin1String("moNormal"))
                ComboBoxMotivoContingencia->setCurrentIndex(-1);
        }
        const bool contingencia = modoOperacao != QLatin1String("moNormal");
        GroupBoxMotivoContingencia->setVisible(contingencia);
        MessageDlg(MensagemModoAlterado(modo, contingencia), mtInformation, mbOK);
    } catch (const std::exception &) {
        MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!") + QLatin1Char('\r') +
                       mensagemCTe(),
                   mtError, mbOK);
    }
}

void TF_eDoc_Nativo::exibirRetornoCTe(const edoc::TRetornoManager &retorno)
{
    // The temporary transmission object lives until the end of this statement, long enough for the
    // call; its log and message callbacks lead back to this window.
    transmissaoCTe()->exibirRetornoCTe(retorno);
}

// Asks the document manager for its mode over the same client the other calls share. The answer is
// checked for an error before being parsed. In normal mode it returns before touching the window;
// in contingency it also updates the environment label, the mode box and the reason box.
QString TF_eDoc_Nativo::retornaModoCTe()
{
    em::ClienteManager &cliente = clienteManagerNativo();
    const QString resposta = cliente.get(QStringLiteral("cte/modo?getconfig"));
    em::validaException(resposta, cliente.delimitador());
    const em::ModoCTe modo = em::lerModoCTe(resposta);
    if (!modo.contingencia)
        return QStringLiteral("NORMAL");
    lblAmbiente->setText(modo.ambiente);
    // Index 1 exists only with two or more entries; with a single mode the current choice stays.
    if (comboModo->count() > 1)
        comboModo->setCurrentIndex(1);
    GroupBoxMotivoContingencia->setVisible(true);
    return QStringLiteral("CONTINGENCIA");
}

// The client is created on first use and owned by the form. Its parameters are read whenever it is
// not configured yet, so a client whose setup failed earlier is tried again. When no company is
// active (0), codigoEmpresa() is used.
em::ClienteManager &TF_eDoc_Nativo::clienteManagerNativo()
{
    if (!m_clienteCTe)
        m_clienteCTe = std::make_unique<em::ClienteManager>();
    if (!m_clienteCTe->configurado())
        m_clienteCTe->configura(em::leParametrosClienteManager(conexaoCTe(), empresaAtiva() ? empresaAtiva() : codigoEmpresa()));
    return *m_clienteCTe;
}

// Shows or hides the failure panel and sets the progress and e-doc groups and the controls to the
// opposite state. Passing false therefore restores the normal window. The text and its format are
// applied in both cases, before the visibility changes.
void TF_eDoc_Nativo::exibirFalhaComunicacaoManager(bool visivel, const QString &texto)
{
    const FormatoFalhaComunicacao f = formatoFalhaComunicacao(texto);
    QFont fonte = MemoMensagemFalhaComunicacao->font();
    fonte.setPointSize(f.tamanho);
    fonte.setBold(f.negrito);
    MemoMensagemFalhaComunicacao->setFont(fonte);
    MemoMensagemFalhaComunicacao->setPlainText(f.texto);
    QTextOption opcao = MemoMensagemFalhaComunicacao->document()->defaultTextOption();
    opcao.setAlignment(f.centralizado ? Qt::AlignHCenter : Qt::AlignLeft);
    MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(opcao);
    pnlStatusComunicacaoManager->setVisible(visivel);
    habilitaControles(!visivel, false);
    GroupBoxProgresso->setVisible(!visivel);
    GroupBoxEdoc->setVisible(!visivel);
}

// Returns 1 when the text yields an expired-certificate notice and 0 otherwise. The 0 case acts on
// the window too: it hides the failure panel and enables the controls, even if another failure had
// put the panel there.
int TF_eDoc_Nativo::verificarCertificadoVencido(const QString &texto)
{
    const QString aviso = em::avisoCertificadoVencido(texto);
    exibirFalhaComunicacaoManager(!aviso.isEmpty(), aviso);
    return aviso.isEmpty() ? 0 : 1;
}

// Builds a new object for each action, so the emission form and contingency reason are those on
// screen at this moment. Its callbacks capture this window and it works on the window's component,
// so it must not outlive the form.
std::unique_ptr<TransmissaoCTe> TF_eDoc_Nativo::transmissaoCTe()
{
    auto t = std::make_unique<TransmissaoCTe>(conexaoCTe(), *spdCTe);
    t->log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    t->aviso = [](const QString &texto) { MessageDlg(texto, mtWarning, mbOK); };
    t->erro = [](const QString &texto) { MessageDlg(texto, mtError, mbOK); };
    t->forma = formaEmissaoCTe().value_or(TFormaEmissao{});
    t->motivoContingencia = motivoContingencia();
    t->contexto.codigoCsrt = em::CodigoCSRTConfigurado();
    // Read once here from the page in front: the invoice check applies to actions started from the
    // trip tab and not to those from the CT-e tab.
    t->verificarNotasViagem = PageControl1->currentWidget() == TabSheetViagem;
    // The selection is key list 1 all along: the e-mail and the endorsement read it again.
    t->emailAposAutorizacao = [this](const std::vector<CTeSelecionado> &) {
        // The query is reopened so that the e-mail step sees the CT-e as they stand after
        // transmission. The vector passed in is ignored, so key list em::ChaveSelecao must still
        // hold this selection when the callback runs.
        Q_CTeSelecionado->Close();
        Q_CTeSelecionado->Open();
        gerenciaReenvioEmailsCte(Q_CTeSelecionado, true);
    };
    t->averbacao = [this](const std::vector<CTeSelecionado> &) {
        Q_CTeSelecionado->Close();
        Q_CTeSelecionado->Open();
        averbarSeguroCTes(Q_CTeSelecionado);
    };
    return t;
}

// Reloads the list so it shows the new state of the documents, then ticks the selection again. A
// failure is logged and not thrown, which lets the catch blocks of the actions call it without
// losing their own error.
void TF_eDoc_Nativo::reselecionarDocumentos(const std::vector<CTeSelecionado> &selecao)
{
    try {
        dataset::Query *q = listaCTeAtiva();
        q->Close();
        q->Open();
        formatoValores(q, {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"});
        // The list's own ticks are put back to the selection's.
        QSet<qint64> marcados;
        for (const CTeSelecionado &s : selecao)
            marcados.insert(qint64(s.id_cte));
        q->DisableControls();
        // Every row is written, not just the ticked ones, so stale ticks are removed as well. With
        // a selection of 10 and 12 over rows 10, 11 and 12, SEL becomes 1, 0, 1.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetAsInteger(marcados.contains(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger()) ? 1 : 0);
            q->Post();
        }
        q->First();
        q->EnableControls();
    } catch (const std::exception &) {
        exibirLog(mensagemCTe(), Qt::red);
    }
}

void TF_eDoc_Nativo::transmitirCTe()
{
    acaoNaSelecaoCTe(&TransmissaoCTe::transmitirCTe);
}

void TF_eDoc_Nativo::resolverCTeFacade()
{
    acaoNaSelecaoCTe(&TransmissaoCTe::resolverCTeFacade);
}

// Shared frame for sending and resolving: the member function passed in is the only difference.
// The selection is read before the controls are locked and outside the try, so a failure there
// goes to the caller with the window still usable.
void TF_eDoc_Nativo::acaoNaSelecaoCTe(void (TransmissaoCTe::*acao)(const std::vector<CTeSelecionado> &))
{
    const std::vector<CTeSelecionado> selecao = selecaoCTe();
    RichProgresso->clear();
    habilitaControles(false, false);
    // The guard enables the controls on every way out, including an exception thrown inside the
    // catch block.
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        (transmissaoCTe().get()->*acao)(selecao);
        reselecionarDocumentos(selecao);
    } catch (const std::exception &) {
        // The message is taken first and logged last, so the action's own error is written after
        // anything the reload may log.
        const QString mensagem = mensagemCTe();
        reselecionarDocumentos(selecao);
        exibirLog(mensagem, Qt::red);
    }
}

// Cancels in stages: check the ticked CT-e, ask for confirmation, read the selection again,
// collect the justification in a dialog, cancel one by one and refresh the list. A refused check
// or a "no" returns before the endorsement step; every later path through the dialog goes on to
// it.
void TF_eDoc_Nativo::cancelarCTeFacade()
{
    const std::vector<CTeSelecionado> selecao = selecaoCTe();
    const em::VerificacaoCancelamento v = em::verificaSelecaoCancelamentoCTe(DocumentosDaSelecaoCTe(selecao), formaEmissaoNFe().codigo, false);
    if (v.aviso) {
        MessageDlg(*v.aviso, mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QString::fromUtf8("Deseja realmente Cancelar esta(s) CTe(s)?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    // Ticks changed while the question was open count.
    const std::vector<CTeSelecionado> ctes = selecaoCTe();
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresaAtiva());
    Q_ParametrosVendas->Open();
    // A company without a parameter row, or a query without the column, counts as 1.
    const int utiliza = Q_ParametrosVendas->IsEmpty() || !Q_ParametrosVendas->FindField(QStringLiteral("UTILIZA_NFE"))
                            ? 1
                            : Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger();
    // Opened only after the second selecaoCTe, because that call rewrites the key list this SQL
    // reads; the dialog then lists the same CT-e that the loop below cancels.
    auto *documentos = criaListaSelecao("Q_CTeCancelamento", sqlCTeCancelamento(), this);
    documentos->Open();
    auto *dialogo = new fiscal_services::TF_eDocNFeCancelamento(this, documentos, utiliza, false,
                                                                [this](fiscal_services::TF_eDocNFeCancelamento *d) { InformacoesDoCancelamento(d); });
    RichProgresso->clear();
    // Cleared before the dialog opens, so answers left from an earlier cancellation cannot be
    // taken for this one.
    respostasCancelamento = RespostasCancelamento();
    habilitaControles(false, false);
    // The dialog goes before the query it was given, so it never holds a deleted dataset. The
    // guard lasts to the end of the method, which keeps the controls locked during the endorsement
    // step too.
    const auto volta = qScopeGuard([this, dialogo, documentos] {
        delete dialogo;
        delete documentos;
        habilitaControles(true, false);
    });
    try {
        dialogo->MemoJustificativaCancelamento->clear();
        dialogo->exec();
        if (respostasCancelamento.cancelamento_nota) {
            std::unique_ptr<TransmissaoCTe> t = transmissaoCTe();
            // One transmission object serves the whole selection. An exception leaving cancelarCTe
            // ends the loop: if the second of three throws, the first stays processed and the
            // third is not tried.
            for (const CTeSelecionado &s : ctes)
                t->cancelarCTe(s.id_cte, respostasCancelamento.justificativa);
            reselecionarDocumentos(ctes);
        }
    } catch (const std::exception &) {
        const QString mensagem = mensagemCTe();
        reselecionarDocumentos(ctes);
        exibirLog(mensagem, Qt::red);
    }
    // The endorsements of the selection (a cancelled CT-e's cancelled at the insurer), also after a failure.
    em::GravaSelecao(conexaoCTe(), em::ChaveSelecao, idsDosCTe(ctes));
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    averbarSeguroCTes(Q_CTeSelecionado);
}

// Writes the given value to SEL in every row, 1 to tick and 0 to clear, and ends on the first trip
// instead of the one that was current. Controls are disabled meanwhile so the grid does not redraw
// for each row.
void TF_eDoc_Nativo::marcarTodosViagem(int valor)
{
    if (!Q_Viagem->Active())
        return;
    Q_Viagem->DisableControls();
    for (Q_Viagem->First(); !Q_Viagem->Eof(); Q_Viagem->Next()) {
        Q_Viagem->Edit();
        Q_Viagem->FieldByName(QStringLiteral("SEL")).SetAsInteger(valor);
        Q_Viagem->Post();
    }
    Q_Viagem->First();
    Q_Viagem->EnableControls();
}

// Acts on the current row only. SEL 1 becomes 0 and any other value becomes 1; an empty list is
// refused first, because Edit needs a record to work on.
void TF_eDoc_Nativo::inverterSelecaoViagem()
{
    if (!Q_Viagem->Active() || Q_Viagem->IsEmpty())
        return;
    Q_Viagem->Edit();
    Q_Viagem->FieldByName(QStringLiteral("SEL")).SetAsInteger(Q_Viagem->FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? 0 : 1);
    Q_Viagem->Post();
}

} // namespace korva::edoc_native
