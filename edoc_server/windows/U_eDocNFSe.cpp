// The NFS-e tab of the server-mode console: the list of the service invoices handed in, the send of their RPS
// batch, the two-attempt resolve, the e-mail action and the key entered by hand.
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_server/core/EnvioNFSe.h"
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/windows/U_eDocSetaChaveNFSe.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/TemporizadorConsole.h"

#include <QComboBox>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::edoc_server {

using namespace korva;

namespace {

// The NFS-e work runs on the Database1 connection, while the NFC-e operations use DBXConnection.
// It is fetched on each call, so DataModule_Library has to exist whenever it is used.
db::Connection &conexaoNFSe()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

// Builds the tab, then its query, then the grid that shows the query, since each step needs the
// one before. The tab starts hidden and gerenciarNFSe makes it visible.
void TF_eDoc::criaAbaNFSe()
{
    TabSheetNFSe = new QWidget(PageControl1);
    TabSheetNFSe->setObjectName(QStringLiteral("TabSheetNFSe"));
    PageControl1->addTab(TabSheetNFSe, QStringLiteral("NFS-e"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetNFSe), false);
    Q_NFSe = criaListaSelecao("Q_NFSe", SQLNFSe(), this);
    // The SEL column holds the mark that selecionarNFSe reads and remarcarSelecaoNFSe writes, as
    // "1" or 0.
    cxGridNFSeDBTb = criaGradeLista(TabSheetNFSe, Q_NFSe, "cxGridNFSeDBTb",
                                    {{"SEL", "Sel.", 45},
                                     {"ESPECIE", "Espécie", 60},
                                     {"SERIE", "Série", 45},
                                     {"NUMERO_DOCUMENTO", "Número", 75},
                                     {"SITUACAO_NOTA", "Situação", 130},
                                     {"MODO", "Modo", 70},
                                     {"CODIGO_ENTIDADE_DEST", "Cliente", 65},
                                     {"NOME_DEST", "Nome", 220},
                                     {"DATA_EMISSAO", "Emissão", 85},
                                     {"VALOR_TOTAL", "Valor Total", 100},
                                     {"ID_NOTA_FISCAL", "ID", 60}},
                                    this);
}

void TF_eDoc::restauraAbaNFSe()
{
    // The tab may not have been created yet, and then there is nothing to hide or close.
    if (!TabSheetNFSe)
        return;
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetNFSe), false);
    Q_NFSe->Close();
}

bool TF_eDoc::abaNFSeAtiva() const
{
    // The null test comes first because the rest needs the tab. It must also be both visible and
    // current: either one alone does not make it the tab in use.
    return TabSheetNFSe && PageControl1->isTabVisible(PageControl1->indexOf(TabSheetNFSe)) && PageControl1->currentWidget() == TabSheetNFSe;
}

// Opens the list for one invoice id and prepares the window for its company. The query has to be
// open before the company can be known, because the code comes from the listed row.
void TF_eDoc::gerenciarNFSe(int id_nota_fiscal)
{
    restauraQuadro();
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == TabSheetNFSe);
    btnExportaRomaneioExcel->hide();
    btnComprovantes->hide();
    // Closed before the parameter changes, so that Open() runs the query again with the new id.
    Q_NFSe->Close();
    Q_NFSe->ParamByName(QStringLiteral("id_nota_fiscal")).SetValue(id_nota_fiscal);
    Q_NFSe->Open();
    // Done after Open(), when the fields are there. FindField lets a list without this column
    // pass, where the format is simply not set.
    if (dataset::Field *valor = Q_NFSe->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    // Without a row there is no company to read, so the client, certificate and contingency steps
    // below are skipped after the warning.
    if (Q_NFSe->IsEmpty()) {
        core::MessageDlg(edoc_manager::MensagemNenhumDocumentoProprio(), core::mtWarning, core::mbOK);
        return;
    }
    const bool utilizaNfe = carregaParametrosEmpresa(Q_NFSe->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    configurarClienteManager();
    VerificaVencimentoCertificado(QStringLiteral("nfse"));
    carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
    // A company without NF-e prints its invoices on pre-printed forms: no server operations.
    aplicaLayoutFormulario(!utilizaNfe, Panel1, pnlVerificaCertificado, 600);
    carregarModosNFSe();
    exibeSomente(TabSheetNFSe);
}

void TF_eDoc::carregarModosNFSe()
{
    // Cleared first so that opening the tab again does not repeat the item. NFS-e has the single
    // mode "Normal", which keeps index 0 valid for atualizarStatusNFSe.
    comboModo->clear();
    comboModo->addItem(QStringLiteral("Normal"), edoc_manager::FormaEmissaoNormal);
    comboModo->setCurrentIndex(0);
}

// Turns the marks of the grid into a stored selection and returns the query that reads it back.
// The result is the window's own Q_NFeSelecionada, not a copy: the next call closes and reopens
// the same object.
dataset::Query *TF_eDoc::selecionarNFSe()
{
    edoc_manager::Selecao selecao;
    if (Q_NFSe->Active()) {
        // A mark still being edited is posted first, otherwise the row just ticked would be read
        // with its old value.
        if (Q_NFSe->State() != dataset::dsBrowse)
            Q_NFSe->Post();
        Q_NFSe->DisableControls();
        // The loop walks the whole list, so the current row is remembered and put back. With the
        // controls disabled, the grid does not follow the walk.
        const int posicao = Q_NFSe->RecNo();
        for (Q_NFSe->First(); !Q_NFSe->Eof(); Q_NFSe->Next())
            if (Q_NFSe->FieldByName(QStringLiteral("SEL")).AsString() == QLatin1String("1"))
                selecao.notas << Q_NFSe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString().toLongLong();
        Q_NFSe->SetRecNo(posicao);
        Q_NFSe->EnableControls();
    }
    // Runs even when the list is closed or no row is marked, storing an empty selection. The query
    // is reopened only afterwards, so it reads what was just written.
    edoc_manager::gravaSelecao(conexaoNFSe(), selecao);
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

EnvioNFSe TF_eDoc::envioNFSe()
{
    // The second callback asks the clerk for a key and returns whether one was applied; its second
    // argument is not used. Both callbacks capture the window, so the object must not outlive it.
    return EnvioNFSe(conexaoNFSe(), m_cliente, empresaAtiva(), obterImpressoraEdoc(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
                     [this](const QString &numero, const QString &) { return pedeChaveNFSe(numero); });
}

bool TF_eDoc::pedeChaveNFSe(const QString &numeroRps)
{
    fiscal_services::TF_eDocSetaChaveNFSe dialogo(conexaoNFSe(), m_cliente, this);
    dialogo.edNFSe->setText(numeroRps);
    dialogo.exec();
    // The answer is the dialog's own flag, read after exec() while the dialog still exists. The
    // result code of exec() is not consulted.
    return dialogo.chaveAplicada;
}

// Asks no server: it sets the status area to fixed values for NFS-e and stops the refresh timer.
// The button doubles as the flag for this: once disabled, later calls return at once until
// something enables it again.
void TF_eDoc::atualizarStatusNFSe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    pnlStatusComunicacaoManager->hide();
    lblAmbiente->setText(QString::fromUtf8("Produção"));
    comboModo->setCurrentIndex(0);
    comboModo->setEnabled(false);
    GroupBoxMotivoContingencia->hide();
    lblSefaz->setText(QStringLiteral("-"));
    lblScan->setText(QStringLiteral("-"));
    TimerAtualizaStatus->setAtivo(false);
}

// Reloads the list to show the invoices as the operation left them, then marks the processed ones
// again. With 10 and 12 processed and 10, 11 and 12 listed, SEL becomes 1, 0, 1.
void TF_eDoc::remarcarSelecaoNFSe(const QList<edoc_manager::NFeSelecionada> &processadas)
{
    try {
        if (!Q_NFSe->Active())
            return;
        Q_NFSe->DisableControls();
        // Declared right after the controls are disabled, so they come back even if the reload or
        // a post throws; this happens before the handler below writes to the log.
        const auto volta = qScopeGuard([this] { Q_NFSe->EnableControls(); });
        Q_NFSe->Close();
        Q_NFSe->Open();
        for (Q_NFSe->First(); !Q_NFSe->Eof(); Q_NFSe->Next()) {
            const qint64 id = Q_NFSe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString().toLongLong();
            const bool marcada = std::any_of(processadas.cbegin(), processadas.cend(), [id](const auto &n) { return n.idNotaFiscal == id; });
            Q_NFSe->Edit();
            Q_NFSe->FieldByName(QStringLiteral("SEL")).SetValue(marcada ? 1 : 0);
            Q_NFSe->Post();
        }
        Q_NFSe->First();
    } catch (const std::exception &) {
        // A failed reload is only logged, so it does not reach the caller as if the send itself
        // had failed.
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::black);
    }
}

void TF_eDoc::enviarNFSe(dataset::Query *selecao)
{
    operacaoNFSe(selecao, edoc_manager::OperacaoEnvio::Envio);
}

void TF_eDoc::resolverNFSe(dataset::Query *selecao)
{
    operacaoNFSe(selecao, edoc_manager::OperacaoEnvio::Resolve);
}

// Common path of send and resolve. The check stands outside the try, so a refusal goes to the
// caller and leaves the marks alone. A failure inside is logged, and the method goes on to restore
// the marks.
void TF_eDoc::operacaoNFSe(dataset::Query *selecao, edoc_manager::OperacaoEnvio operacao)
{
    QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    recusaSeHouver(edoc_manager::verificaSelecaoEnvioNFe(conexaoNFSe(), int(notas.size()), operacao, {edoc_manager::FormaEmissaoNormal, QString()}));
    try {
        // The status area is changed only when there is something to process.
        if (!notas.isEmpty())
            atualizarStatusNFSe();
        RichProgresso->clear();
        EnvioNFSe envio = envioNFSe();
        if (operacao == edoc_manager::OperacaoEnvio::Envio)
            envio.enviarLoteNFSe(notas);
        else
            envio.resolverNotasNFSe(notas);
        exibirLog(QString(), Qt::black);
        // The boleto step on the invoices as the send left them (it reads the selection again).
        if (operacao == edoc_manager::OperacaoEnvio::Envio && selecao)
            tratarBoletosModalidade(*selecao);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // Reached after success and after a logged failure alike, since the handler does not rethrow.
    remarcarSelecaoNFSe(notas);
}

void TF_eDoc::gerenciaReenvioemailsNFSe(dataset::Query *selecao)
{
    const QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    const QString recusa = recusaEmailNFSe(notas);
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtWarning, core::mbOK);
        core::Abort();
    }
    // Set before the question, so a "No" also leaves with the buttons enabled. btnReenviaEmail is
    // handled separately because it is disabled on its own further down.
    const auto volta = qScopeGuard([this] {
        btnReenviaEmail->setEnabled(true);
        habilitarBotoes(true);
    });
    if (core::MessageDlg(QStringLiteral("Deseja reenviar o email da NFS-e?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    RichProgresso->clear();
    habilitarBotoes(false);
    btnReenviaEmail->setEnabled(false);
    EnvioNFSe envio = envioNFSe();
    for (const edoc_manager::NFeSelecionada &n : notas) {
        // The recipient as the list shows it.
        QString nome;
        // An invoice no longer in the list keeps these defaults, an empty name and entity 0, and
        // its e-mail is still requested. Locate moves the current row of the list, which is not
        // put back afterwards.
        double entidade = 0;
        if (Q_NFSe->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(n.idNotaFiscal))) {
            nome = Q_NFSe->FieldByName(QStringLiteral("NOME_DEST")).AsString();
            entidade = Q_NFSe->FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat();
        }
        envio.enviarEmailNFSe(int(n.idNotaFiscal), nome, n.numeroDocumento, entidade);
    }
}

// Sends without asking for confirmation and does not depend on the open list: the recipients come
// from the database, in one query for the whole selection.
void TF_eDoc::gerenciaEnvioemailsNFSe(dataset::Query *selecao)
{
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    habilitarBotoes(false);
    // The recipient of each invoice of the selection, read once.
    const QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    QList<qint64> ids;
    for (const edoc_manager::NFeSelecionada &n : notas)
        ids << n.idNotaFiscal;
    QHash<qint64, std::pair<QString, double>> destinatarios;
    // An empty selection would produce "IN ()", which is not valid SQL, so the query is skipped
    // and the sending loop has no turns.
    if (!ids.isEmpty()) {
        // Each id bound.
        QStringList marcas;
        db::Params p;
        // The names carry the position, not the id. For invoices 10 and 12 the list is ":ID_0,
        // :ID_1", with ID_0 = 10 and ID_1 = 12.
        for (int i = 0; i < ids.size(); ++i) {
            marcas << QStringLiteral(":ID_%1").arg(i);
            p.set(QStringLiteral("ID_%1").arg(i), ids.at(i));
        }
        // The LEFT JOIN keeps an invoice whose recipient has no ENTIDADE row; its name then comes
        // back null and is stored as an empty text.
        const db::ResultSet r = conexaoNFSe().query(
            QStringLiteral("SELECT N.ID_NOTA_FISCAL, E.NOME, N.ID_ENTIDADE_DEST FROM KORVA_NFE.NOTA_FISCAL N "
                           "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE_DEST WHERE N.ID_NOTA_FISCAL IN (%1)")
                .arg(marcas.join(QStringLiteral(", "))),
            p);
        for (int i = 0; i < r.rowCount(); ++i)
            destinatarios.insert(r.value(i, 0).toLongLong(), {r.value(i, 1).toString().trimmed(), r.value(i, 2).toDouble()});
    }
    EnvioNFSe envio = envioNFSe();
    for (const edoc_manager::NFeSelecionada &n : notas) {
        // An id the query did not return gives a default pair, an empty name and entity 0, so the
        // loop needs no separate test for it.
        const auto d = destinatarios.value(n.idNotaFiscal);
        envio.enviarEmailNFSe(int(n.idNotaFiscal), d.first, n.numeroDocumento, d.second);
    }
}

} // namespace korva::edoc_server
