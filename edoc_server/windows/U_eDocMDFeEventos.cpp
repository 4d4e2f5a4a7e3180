// TF_eDoc's MDF-e events: the closing behind "Encerra", the driver inclusion behind "Inserir Condutor", and the
// cancellation, e-mail and XML export of the selected manifests the window's facades run on the MDF-e tab.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/EventosMDFe.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_server/core/EventosMDFeServidor.h"
#include "fiscal_services/windows/U_ImprimeDocumento.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_Controles.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Query.h"
#include "platform/core/Application.h"

#include <QBoxLayout>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

namespace korva::edoc_server {

using namespace korva;

namespace {

// The refusal of a check, when it refuses.
QStringList seHouver(const QString &aviso)
{
    // An empty string from the checks means nothing to refuse, so it becomes an empty list. A text
    // becomes a list of one item, the form recusaSeHouver takes in the facades below.
    return aviso.isEmpty() ? QStringList() : QStringList{aviso};
}

} // namespace

// Builds the driver button at run time beside btnEncerra and wires the three buttons of this tab's
// events. It must run once per window: a second call would create another button and connect the
// existing ones again, so one click would run its handler twice.
void TF_eDoc::criaControlesEventosMDFe()
{
    btnInserirCondutor = new QPushButton(QStringLiteral("Inserir Condutor"), btnEncerra->parentWidget());
    btnInserirCondutor->setObjectName(QStringLiteral("btnInserirCondutor"));
    btnInserirCondutor->setMinimumSize(btnEncerra->minimumSize());
    // The layout of the parent widget is tried first. When btnEncerra sits in a nested layout,
    // indexOf gives -1 there and the layouts found below the parent are searched instead. The new
    // button goes one place after it: with btnEncerra at index 2 it lands at index 3.
    if (auto *linha = qobject_cast<QBoxLayout *>(btnEncerra->parentWidget()->layout()); linha && linha->indexOf(btnEncerra) >= 0)
        linha->insertWidget(linha->indexOf(btnEncerra) + 1, btnInserirCondutor);
    else
        for (QBoxLayout *l : btnEncerra->parentWidget()->findChildren<QBoxLayout *>())
            if (l->indexOf(btnEncerra) >= 0) {
                l->insertWidget(l->indexOf(btnEncerra) + 1, btnInserirCondutor);
                // The first layout holding btnEncerra is the right one. Going on would compare
                // indexes in other layouts for nothing.
                break;
            }
    btnInserirCondutor->hide();
    btnEncerra->setEnabled(true);
    btnEncerra->setToolTip(QString());
    connect(btnEncerra, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnEncerraClick(); }); });
    connect(btnInserirCondutor, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnInserirCondutorClick(); }); });
    btnTermoCompromisso->setEnabled(true);
    btnTermoCompromisso->setToolTip(QString());
    connect(btnTermoCompromisso, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnTermoCompromissoClick(); }); });
}

// The envio comes by non-const reference, so a caller needs a named EnvioMDFe. Each caller
// declares it before the events object, which makes it the last of the two to be destroyed. Both
// callbacks reach the clerk through this window or a message box, and the first captures the
// window, so the result must not outlive it.
EventosMDFe TF_eDoc::eventosMDFe(EnvioMDFe &envio)
{
    return EventosMDFe(conexao(), m_cliente, envio, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
                       [](const QString &aviso) { core::MessageDlg(aviso, core::mtWarning, core::mbOK); });
}

// --- closing

void TF_eDoc::btnEncerraClick()
{
    encerrarFacade();
}

// Confirmation comes before the log is cleared and the buttons are disabled, so a "No" leaves the
// window as it was. Errors of the closing end here, in the log.
void TF_eDoc::encerrarFacade()
{
    if (!abaMDFeAtiva())
        return;
    if (core::MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    RichProgresso->clear();
    habilitarBotoes(false);
    // Gives the buttons back on every way out from here, including an exception thrown inside the
    // handler below.
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    try {
        encerrarMDFe(selecionarMDFe());
    } catch (const std::exception &) {
        const QString erro = core::exceptionMessage(std::current_exception());
        // encerrarMDFe restores the marks only when it succeeds, so after a failure it is done
        // here, from the selection read again.
        remarcarSelecaoMDFe(selecionarMDFe());
        exibirLog(QString(), Qt::red);
        exibirLog(erro, Qt::red);
    }
}

// Closes the manifests one by one, because each may need its own town of closing. The first
// failure stops the loop: with three selected and the second failing, the first has already been
// through its call and the third is not tried.
void TF_eDoc::encerrarMDFe(dataset::Query *selecao)
{
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecao);
    // With nothing selected the status query is skipped. The loop then has no turns and the method
    // goes straight to restoring the marks.
    if (!mdfes.isEmpty())
        consultarStatusMDFe();
    EnvioMDFe envio = envioMDFe();
    try {
        EventosMDFe eventos = eventosMDFe(envio);
        for (const MDFeSelecionado &m : mdfes)
            eventos.encerrarMDFe({m}, localEncerramentoEscolhido(m));
    } catch (const std::exception &) {
        // The box shows the general message of a failed closing. The exception goes on to
        // encerrarFacade, which writes its specific text to the log.
        core::MessageDlg(mensagemErroEncerramentoMDFe(), core::mtError, core::mbOK);
        throw;
    }
    remarcarSelecaoMDFe(selecao);
}

// A manifest whose documents name no unloading town would close at the issuer's town: the clerk is asked for the
// town where the trip ended (the look-up of towns); declined or left, the issuer's.
std::optional<edoc_manager::LocalEncerramentoMDFe> TF_eDoc::localEncerramentoEscolhido(const MDFeSelecionado &m)
{
    // Only a manifest in situation "A" without an unloading town leads to the question. For the
    // others no town is passed on and the clerk is not interrupted.
    if (m.situacao != QLatin1String("A") || edoc_manager::possuiDescarregamentoMDFe(conexao(), m.idMdfe))
        return std::nullopt;
    if (core::MessageDlg(QStringLiteral("A MDFe ") + m.numero +
                             QString::fromUtf8(" não possui município de descarregamento e será encerrada no município do emitente.") +
                             QLatin1Char('\r') + QString::fromUtf8("Deseja informar o município de encerramento?"),
                         core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return std::nullopt;
    // The look-up is a shared form that may not exist. Without it the closing goes on with no
    // chosen town, as if the clerk had declined.
    if (!forms::F_PesquisaGlobal5)
        return std::nullopt;
    const QVariant cidade = forms::F_PesquisaGlobal5->Open(edoc_manager::SQLPesquisaMunicipioEncerramentoMDFe(), 1, 2, 3, forms::pgWordSearch);
    // A null result means no town was picked. It has to be tested before toInt(), which would turn
    // it into town 0.
    if (cidade.isNull())
        return std::nullopt;
    return edoc_manager::localDoMunicipioMDFe(conexao(), cidade.toInt());
}

// --- a driver included

QVariant TF_eDoc::pesquisarCondutor()
{
    // Null stands both for a missing look-up form and for a driver not chosen. The caller ends
    // quietly in either case.
    if (!forms::F_PesquisaGlobal5)
        return QVariant();
    return forms::F_PesquisaGlobal5->Open(edoc_manager::SQLPesquisaCondutorMDFe(), 1, 2, 3, forms::pgWordSearch);
}

void TF_eDoc::btnInserirCondutorClick()
{
    // The selection is taken before the look-up opens, and the buttons are disabled only once a
    // driver is chosen, so leaving the look-up has nothing to restore.
    dataset::Query *selecao = selecionarMDFe();
    const QVariant codigo = pesquisarCondutor();
    if (codigo.isNull())
        return;
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    try {
        EnvioMDFe envio = envioMDFe();
        // Built here and not through eventosMDFe() because the warning differs: after the box is
        // closed it also clears the progress log.
        EventosMDFe eventos(conexao(), m_cliente, envio, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
                            [this](const QString &aviso) {
                                core::MessageDlg(aviso, core::mtWarning, core::mbOK);
                                RichProgresso->clear();
                            });
        eventos.inserirCondutorMDFe(mdfeDaSelecao(selecao), codigo.toInt());
    } catch (const std::exception &) {
        // The failure stops here: it is written to the log and neither shown in a box nor passed
        // on to the caller.
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// --- what the window's facades run on the MDF-e tab

void TF_eDoc::cancelarMDFe(dataset::Query *selecao)
{
    // The selection is checked before the clerk is asked to confirm or to type a justification.
    recusaSeHouver(seHouver(verificaSelecaoCancelamentoMDFe(mdfeDaSelecao(selecao))));
    if (core::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    RichProgresso->clear();
    QString justificativa;
    // Stays false unless the dialog reports a confirmation, so closing the window without
    // answering counts as giving up.
    bool confirmado = false;
    {
        fiscal_services::TF_eDocCancelamento dialogo(this, selecao, false, 0);
        dialogo.MemoJustificativaCancelamento->clear();
        // The callback writes into locals captured by reference. That holds because exec() returns
        // before they go out of scope and the dialog itself is destroyed at the end of this inner
        // block.
        dialogo.dadosCancelamento = [&](const QString &texto, const QString &, int, int, int, bool confirmou) {
            justificativa = texto;
            confirmado = confirmou;
        };
        dialogo.exec();
    }
    if (!confirmado)
        return;
    // Reached only after both confirmations, so a cancelled dialog costs no status query.
    consultarStatusMDFe();
    EnvioMDFe envio = envioMDFe();
    eventosMDFe(envio).cancelarMDFe(mdfeDaSelecao(selecao), justificativa);
    remarcarSelecaoMDFe(selecao);
}

void TF_eDoc::gerenciaReenvioEmailsMDFe(dataset::Query *selecao)
{
    recusaSeHouver(seHouver(verificaSelecaoReenviarEmailMDFe(mdfeDaSelecao(selecao))));
    if (core::MessageDlg(QStringLiteral("Deseja reenviar o email da MDFe?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    RichProgresso->clear();
    EnvioMDFe envio = envioMDFe();
    // The events object is a temporary that lives until the end of this statement, while envio
    // needs a name to bind to the reference parameter.
    eventosMDFe(envio).gerenciaReenvioEmailsMDFe(mdfeDaSelecao(selecao));
}

void TF_eDoc::exportarXmlMDFe(dataset::Query *selecao, const QString &pasta)
{
    recusaSeHouver(seHouver(verificaSelecaoExportaXMLMDFe(mdfeDaSelecao(selecao))));
    EnvioMDFe envio = envioMDFe();
    EventosMDFe eventos = eventosMDFe(envio);
    for (const MDFeSelecionado &m : mdfeDaSelecao(selecao)) {
        try {
            eventos.exportarXmlMDFe(m.chave, pasta);
        } catch (const core::Error &e) {
            core::MessageDlg(e.message(), core::mtError, core::mbOK);
            // Stops at the first manifest that fails with core::Error, after showing its message:
            // if the second of three fails, the third is not exported. Exceptions of other types
            // pass without this box.
            throw;
        }
    }
}

void TF_eDoc::previewMDFe()
{
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    const QList<MDFeSelecionado> mdfes = mdfeDaSelecao(selecionarMDFe());
    // A folder of this preview's own: two previews in the same second never share a file.
    QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(QStringLiteral("korva-mdfe-XXXXXX")));
    // The joined file is opened at the end of this method, when the folder object is about to be
    // destroyed. Automatic removal would take the file away from the program showing it, so the
    // folder stays on disk.
    pasta.setAutoRemove(false);
    if (!pasta.isValid())
        throw core::Exception(QString::fromUtf8("Não foi possível criar a pasta temporária: ") + pasta.errorString());
    EnvioMDFe envio = envioMDFe();
    const PreviewMDFe p = eventosMDFe(envio).previewMDFe(mdfes, pasta.path());
    if (!p.aviso.isEmpty())
        core::MessageDlg(p.aviso, core::mtWarning, core::mbOK);
    // Tested after the warning is shown, so that whatever the preview has to say about an empty
    // selection reaches the clerk before the operation ends.
    if (mdfes.isEmpty())
        core::Abort();
    if (!p.juntado.isEmpty())
        globals::AbreArquivo(p.juntado);
}

// --- the commitment term of the shipping lists

void TF_eDoc::btnTermoCompromissoClick()
{
    // The sales parameters are loaded only if their query is not open yet; an open one is used as
    // it stands.
    if (!Q_ParametrosVendas->Active())
        carregaParametrosEmpresa(empresaAtiva());
    // No parameter row and a row with an empty field both give null, and both end in the same
    // warning.
    const QVariant modelo =
        Q_ParametrosVendas->IsEmpty() ? QVariant() : Q_ParametrosVendas->FieldByName(QStringLiteral("ID_DOCUMENTO_TERMO_COMPROMISSO")).Value();
    if (modelo.isNull()) {
        core::MessageDlg(edoc_manager::mensagemTermoCompromissoSemDocumento(), core::mtWarning, core::mbOK);
        core::Abort();
    }
    // Called for its effect, the result being ignored: the next call receives only the connection,
    // so it has to find the selected invoices through the database.
    selecionarNFe();
    const QString romaneios = edoc_manager::sequenciaisRomaneioTermoCompromisso(conexao());
    // No shipping list among the selected invoices ends the click quietly, unlike the missing
    // document above, which is announced.
    if (romaneios.isEmpty())
        return;
    fiscal_services::TF_ImprimeDocumento impressao;
    dataset::ParamList parametros;
    parametros.CreateParam(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsString(romaneios);
    // Produced for viewing, the window never shown.
    impressao.VisualizaDocumentoSemTela(modelo.toDouble(), parametros, impressao.B_Visualiza);
}

} // namespace korva::edoc_server
