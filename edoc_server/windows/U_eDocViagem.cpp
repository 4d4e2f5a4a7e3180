// The server-mode console's trips and freight: the trip tab "Viagem" with its CT-e, the buttons of the trip,
// shipping-list and MDF-e tabs, the trip observations, the cargo-insurance endorsement of the CT-e tab, the
// receipts' button and the undoing of a CT-e's billing (the frame's).
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/DesfazerFaturamentoCTe.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "globals/U_KORVA.h"


#include "fiscal_services/core/AverbacaoSeguroGerenciador.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>

namespace korva::edoc_server {

namespace fs = korva::fiscal_services;
namespace em = korva::edoc_manager;

namespace {

// The selection of CT-e is read through this shared connection of the library data module, which
// must exist before any of the insurance handlers run.
db::Connection &bancoViagem()
{
    return globals::DataModule_Library->Database1->connection();
}

// A button of the extras row, hidden, right after `anterior` on its row.
QPushButton *botaoViagemApos(QWidget *painel, QPushButton *anterior, const char *nome, const QString &texto)
{
    // The panel owns the button even when no row contains `anterior`. In that case it is created
    // but gets no place in a layout.
    auto *b = new QPushButton(texto, painel);
    b->setObjectName(QLatin1String(nome));
    // The panel may hold several nested rows, so each horizontal layout is asked for the anchor.
    // indexOf returns -1 for a row without it, and the search stops at the first hit so the button
    // is inserted once.
    for (QHBoxLayout *linha : painel->findChildren<QHBoxLayout *>()) {
        const int i = linha->indexOf(anterior);
        if (i >= 0) {
            linha->insertWidget(i + 1, b);
            break;
        }
    }
    b->hide();
    return b;
}

} // namespace

// The order of creation matters, since each button is the anchor of the next: btnDocumentos, then
// btnAverbarSeguroManual, then btnDesfazerFaturamentoCTe, and last btnObservacoesViagem inside
// criaAbaViagem. Moving a call up would pass an anchor that does not exist yet.
void TF_eDoc::criaControlesViagem()
{
    // Beside "Documentos" in the extras row; shown while the CT-e tab is in front.
    btnAverbarSeguroManual = botaoViagemApos(Panel1, btnDocumentos, "btnAverbarSeguroManual", QStringLiteral("Averbar Seguro"));
    connect(btnAverbarSeguroManual, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnAverbarSeguroClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { btnAverbarSeguroManual->setVisible(PageControl1->currentWidget() == TabSheetCTe); });

    btnDesfazerFaturamentoCTe =
        botaoViagemApos(Panel1, btnAverbarSeguroManual, "btnDesfazerFaturamentoCTe", QString::fromUtf8("Desfazer Manifestação"));
    connect(btnDesfazerFaturamentoCTe, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnDesfazerFaturamentoCTeClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *frente = PageControl1->currentWidget();
        btnDesfazerFaturamentoCTe->setVisible(frente == TabSheetCTe || frente == TabSheetViagem);
    });
    connect(btnComprovantes, &QPushButton::clicked, this, [this] { btnComprovanteClick(); });
    criaAbaViagem();
}

void TF_eDoc::btnComprovanteClick()
{
    // The choice of receipts and stubs is handed over as a callback, so the dialog opens only if
    // and when the printing routine asks for it, with this window as its parent.
    imprimeComprovantesSelecao(
        [this](bool &comprovante, bool &canhotos, bool &visualiza) { return fiscal_services::escolheComprovantes(this, comprovante, canhotos, visualiza); });
}

void TF_eDoc::btnAverbarSeguroClick()
{
    // Without control the click ends before the log is cleared, so the text of the previous
    // operation stays readable.
    if (FSemControle) {
        core::MessageDlg(fs::mensagemAverbacaoSemControle(), core::mtWarning, core::mbOK);
        return;
    }
    RichProgresso->clear();
    exibirLog(QString::fromUtf8(fs::InicioAverbacao), Qt::black);
    // false tells the manager that the clerk asked for the endorsement, as opposed to a run that
    // follows another operation.
    gerenciarAverbacaoSeguro(false);
}

// Failures derived from std::exception are written to the log in red and do not reach the caller,
// so an endorsement that fails after another operation does not make that operation look failed.
void TF_eDoc::gerenciarAverbacaoSeguro(bool aposOperacao)
{
    try {
        // Called for its effect, as the result is not used: the next line reads the selected CT-e
        // through the database connection, not from the grid, so this has to come first.
        selecionarCTe();
        const QList<fs::CTeAverbacao> selecao = fs::cteSelecionadosAverbacao(bancoViagem());
        fs::GerenciadorAverbacao run(bancoViagem(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
        // The manager gets the status refresh and the re-ticking as callbacks and decides itself
        // when to run them.
        run.gerenciarAverbacaoSeguro(selecao, aposOperacao, [this] { consultarStatusCTe(); }, [this] { remarcarSelecaoCTe(); });
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// Takes the ids from the selection held in the database and ticks those CT-e in the list again, so
// the ticks do not depend on what the grid shows at that moment.
void TF_eDoc::remarcarSelecaoCTe()
{
    QList<qint64> marcados;
    for (const fs::CTeAverbacao &c : fs::cteSelecionadosAverbacao(bancoViagem()))
        marcados << qint64(c.idCte);
    remarcaCTe(marcados);
}

// --- the trip tab

void TF_eDoc::criaAbaViagem()
{
    TabSheetViagem = new QWidget(PageControl1);
    TabSheetViagem->setObjectName(QStringLiteral("TabSheetViagem"));
    PageControl1->addTab(TabSheetViagem, QStringLiteral("Viagem"));
    // The tab exists from the start but stays hidden until gerenciarViagem shows it. Other code
    // uses this visibility to tell whether a trip is being managed.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetViagem), false);
    Q_Viagem = criaListaSelecao("Q_Viagem", em::SQLViagemGerenciada(), this);
    Q_Viagem->AfterOpen = [](dataset::DataSet &d) { em::formatarValoresListaCTe(d); };
    // The trip in front offers its manifests beside the tab, once the window shows.
    Q_Viagem->AfterScroll = [this](dataset::DataSet &d) {
        // While gerenciarViagem opens the list the window is not yet visible, so this scroll is
        // ignored there and that method looks up the manifests itself. An empty list has no trip
        // to offer.
        if (!isVisible() || d.IsEmpty())
            return;
        // The id is copied into the inner lambda, so the guarded call does not depend on the field
        // or on the cursor staying on this row.
        if (dataset::Field *viagem = d.FindField(QStringLiteral("ID_CTE_VIAGEM")))
            core::Guarded([this, id = viagem->AsInteger()] { Q_ViagemAfterScroll(id); });
    };
    // A tick the clerk changes (not the list's own walks).
    Q_Viagem->AfterPost = [this](dataset::DataSet &d) {
        // Code that walks the list with its controls disabled also posts rows. Without this test
        // each of those posts would count as a tick by the clerk.
        if (!d.ControlsDisabled())
            core::Guarded([this] { cxGridDBTViagemSelPropertiesEditValueChanged(); });
    };
    cxGridDBTViagem = criaGradeLista(TabSheetViagem, Q_Viagem, "cxGridDBTViagem", colunasGradeViagem(), this);

    btnObservacoesViagem = botaoViagemApos(Panel1, btnDesfazerFaturamentoCTe, "btnObservacoesViagem", QString::fromUtf8("Observações"));
    connect(btnObservacoesViagem, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnObservacoesViagemClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *frente = PageControl1->currentWidget();
        btnObservacoesViagem->setVisible(frente == TabSheetViagem);
        // Beside a shipping list, its own billing undo and spreadsheet stay with its tab.
        if (frente == TabSheetViagem || (frente == TabSheetRomaneio && PageControl1->isTabVisible(PageControl1->indexOf(TabSheetViagem))))
            for (QPushButton *b : {btnDesfazer, btnExportaRomaneioExcel})
                b->setVisible(frente == TabSheetRomaneio);
        // The clerk's switch, once the window shows: the entry points set their own tab up.
        if (isVisible() && preparado())
            core::Guarded([this] { configurarAbaAtiva(); });
    });
}

// Entry point for managing trips. It strips the window down to the trip tab, opens the list,
// configures company, client, contingency reasons and modes from the first row, and only then
// shows the window. With an empty list it warns and returns without showing it.
void TF_eDoc::gerenciarViagem()
{
    restauraQuadro();
    // All tabs are hidden first, whatever an earlier use of the window left visible; the trip tab
    // is then shown again by itself.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);
    // "Encerra" closes manifests only.
    for (QPushButton *b : {btnExportaRomaneioExcel, btnCertificados, btnTermoCompromisso, btnComprovantes, btnEncerra})
        b->hide();
    Panel1->show();
    Panel4->show();
    btnDocumentos->show();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetViagem), true);
    // This may fire currentChanged, but the handler skips configurarAbaAtiva when the window is
    // not visible, so the setup below is not done twice.
    PageControl1->setCurrentWidget(TabSheetViagem);
    lblImpressao->setText(QStringLiteral("DACTE"));
    // Open alone would keep the rows of a query that is already open; closing first makes it read
    // the list again.
    Q_Viagem->Close();
    Q_Viagem->Open();
    if (Q_Viagem->IsEmpty()) {
        core::MessageDlg(QString::fromUtf8("Nenhum documento eletrônico a ser gerenciado"), core::mtWarning, core::mbOK);
        return;
    }
    // The issuing company of the first CT-e.
    carregaParametrosEmpresa(Q_Viagem->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    configurarClienteManager(Q_Viagem->FieldByName(QStringLiteral("CNPJ")).Value());
    // The certificate's expiry is checked only once the client has been configured with this
    // issuer's CNPJ, so the order of these two steps has to stay.
    if (m_cliente.configurado())
        VerificaVencimentoCertificado(QStringLiteral("cte"));
    carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
    carregarModosCTe();
    // AfterScroll did nothing while the window was hidden, so the first trip is recorded and its
    // manifests are looked up here.
    v_sequencial_viagem_selecionada = Q_Viagem->FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger();
    verificarMDFeViagem(0, v_sequencial_viagem_selecionada);
    mostraModal();
}

// Only the trip list is reopened directly. When another CT-e list is in front, abreLista opens it
// as its own document family.
void TF_eDoc::reabreListaCTe()
{
    dataset::Query *q = listaCTeNaFrente();
    if (q != Q_Viagem) {
        abreLista(em::FamiliaDocumento::CTe);
        return;
    }
    q->Close();
    q->Open();
}

// Sets buttons, print label, client and modes for the tab in front. It runs on a tab switch made
// while the window is visible and prepared; other tabs than the three tested leave everything as
// it was.
void TF_eDoc::configurarAbaAtiva()
{
    QWidget *frente = PageControl1->currentWidget();
    // Receipt, documents, commitment term, close, preview, XML export, void and certificates, in that order.
    const auto botoes = [this](std::initializer_list<bool> visiveis) {
        // The flags match the buttons purely by position, so every call must pass exactly eight: a
        // shorter list would be read past its end. For the trip tab, {false, true, false, false,
        // true, true, true, false} shows documents, preview, XML export and void.
        auto v = visiveis.begin();
        for (QPushButton *b : {btnComprovantes, btnDocumentos, btnTermoCompromisso, btnEncerra, btnPreview, btnExportaXml, btnInutiliza, btnCertificados})
            b->setVisible(*v++);
    };
    if (frente == TabSheetViagem) {
        // Done before the test for an empty trip list, so a trip that has a shipping list gets
        // this setup even when there is no CT-e row.
        if (v_sequencial_romaneio_viagem != 0)
            habilitaEdoc_Nfe_Cte(v_sequencial_romaneio_viagem);
        // The CNPJ below comes from the current row, so a closed or empty list leaves the buttons
        // and the client unchanged.
        if (!Q_Viagem->Active() || Q_Viagem->IsEmpty())
            return;
        botoes({false, true, false, false, true, true, true, false});
        lblImpressao->setText(QStringLiteral("DACTE"));
        configurarClienteManager(Q_Viagem->FieldByName(QStringLiteral("CNPJ")).Value());
        carregarModosCTe();
        consultarStatusCTe();
    } else if (frente == TabSheetRomaneio) {
        botoes({true, true, true, false, true, true, true, false});
        lblImpressao->setText(QStringLiteral("DANFE"));
        configurarClienteManager();
        carregarModosNFe();
    } else if (frente == TabSheetMDFe) {
        // The manifests are read again on each switch to this tab, so changes made from the other
        // tabs show up.
        Q_MDFe->Close();
        Q_MDFe->Open();
        botoes({false, false, false, true, false, true, false, false});
        lblImpressao->setText(QStringLiteral("DAMDFE"));
        btnInserirCondutor->hide();
        // Unlike on the trip tab, the buttons are already set at this point; only the steps that
        // need an issuer or a manifest are skipped.
        if (Q_MDFe->IsEmpty())
            return;
        configurarClienteManager(Q_MDFe->FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
        carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
        carregarModosMDFe();
        consultarStatusMDFe();
    }
}

void TF_eDoc::btnObservacoesViagemClick()
{
    fs::editaObservacoesCTe(this, this, *Q_Observacoes, DS_Observacoes);
}

void TF_eDoc::btnContingenciaClick()
{
    fs::abreAcompanhamentoEpec({comboModo->currentText(), codigoFormaEmissaoAtual(), codigoEmpresa()}, this);
}

// Called from Q_Viagem's AfterPost, so the tick is already posted when the marking is evaluated.
void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged()
{
    marcacaoCTeAlterada(Q_Viagem);
}

// Applies the outcome of a tick to the buttons. The general state comes first and the exception
// for cancelling last, because each branch may disable btnCancela.
void TF_eDoc::aplicaMarcacaoCTe(const em::MarcacaoCTe &marcacao)
{
    switch (marcacao.botoes) {
    case em::BotoesMarcacaoCTe::Todos:
        habilitarBotoes(true);
        break;
    case em::BotoesMarcacaoCTe::SoImpressao:
        // Everything is disabled first and then print and preview are enabled again; in the
        // reverse order they would end up disabled.
        habilitarBotoes(false);
        btnImprime->setEnabled(true);
        btnPreview->setEnabled(true);
        for (QPushButton *b : {btnCancela, btnEncerra, btnReenviaEmail, btnExportaXml, btnInutiliza, btnDocumentos, btnCertificados})
            b->setEnabled(false);
        btnTermoCompromisso->hide();
        break;
    case em::BotoesMarcacaoCTe::Nenhum:
        habilitarBotoes(false);
        break;
    }
    // Can allow cancelling even in the print-only and no-button cases. A false value does not
    // disable the button, it keeps what the switch left.
    if (marcacao.cancela)
        btnCancela->setEnabled(true);
}

} // namespace korva::edoc_server
