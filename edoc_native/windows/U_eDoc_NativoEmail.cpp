// The native console's e-mail of the selected documents through its components, their XML export and the
// CT-e insurance endorsement run (rules in core/EmailExportacaoNativo and in the shared endorsement run).
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_native/core/EmailExportacaoNativo.h"
#include "fiscal_services/core/AverbacaoSeguroGerenciador.h"
#include "forms/kit/FormKit.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/reports/Report.h"
#include "forms/kit/ModuleApplication.h"

#include <QDir>
#include <QFileDialog>
#include <QBoxLayout>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace korva::edoc_native {

using korva::core::MessageDlg;
using korva::core::mbNo;
using korva::core::mbOK;
using korva::core::mbYes;
using korva::core::mrYes;
using korva::core::mtConfirmation;
using korva::core::mtWarning;

namespace em = korva::edoc_manager;
namespace fs = korva::fiscal_services;

namespace {

// Drives the click handlers from the list in front to the classes that do the work. For e-mail and
// export, the active tab picks the document kind, the selection query becomes ids and then
// document records, verificaSelecao may refuse them with a warning, and the user confirms before
// EmailExportacaoNativo runs. The endorsement goes from the selection to GerenciadorAverbacao
// without that check or question. The handlers share the RichProgresso log and the enabled state
// of the controls. conectaEmailImpressao has to run first, since it connects the buttons and sets
// the dialog callbacks.
db::Connection &conexaoEmailNativo()
{
    return globals::DataModule_Library->Database1->connection();
}

const QColor kVerdeEmailJanela(0, 128, 0);

// The ids of a selection query, in its order (the query left on its first row).
QList<qint64> idsDaSelecaoNativa(dataset::Query *selecao, const char *coluna)
{
    QList<qint64> ids;
    // A null or closed query counts as an empty selection, so callers can pass on what the
    // selection methods return without testing it.
    if (!selecao || !selecao->Active())
        return ids;
    // Walking the query moves its cursor, and repeated ids are kept here as they come. The ids are
    // read as floating point and cut to whole numbers, which is exact up to 2^53.
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ids << qint64(selecao->FieldByName(QLatin1String(coluna)).AsFloat());
    // Rewinding lets the same open query be handed on again: the NF-e resend passes one query to
    // three methods in turn.
    selecao->First();
    return ids;
}

// The documents as the shared selection checks read them.
QList<em::NFeSelecionada> paraVerificacaoNativa(const QList<DocumentoEmailNativo> &documentos)
{
    // Only the fields the checks need are copied, in the same order as the documents; an empty
    // list stays empty.
    QList<em::NFeSelecionada> lista;
    for (const DocumentoEmailNativo &d : documentos) {
        em::NFeSelecionada n;
        n.idNotaFiscal = qint64(d.id);
        n.numeroDocumento = d.numero;
        n.situacao = d.situacao;
        n.chaveAcesso = d.chave;
        n.codigoEmpresa = d.codigoEmpresa;
        lista << n;
    }
    return lista;
}

QList<DocumentoEmailNativo> notasDaSelecaoNativa(dataset::Query *selecao)
{
    return notasEmailNativo(conexaoEmailNativo(), idsDaSelecaoNativa(selecao, "ID_NOTA_FISCAL"));
}

QList<DocumentoEmailNativo> ctesDaSelecaoNativa(dataset::Query *selecao)
{
    return ctesEmailNativo(conexaoEmailNativo(), idsDaSelecaoNativa(selecao, "ID_CTE"));
}

} // namespace

// Call once, after the buttons and both tab sheets exist: they are used here without a null test,
// and a second call would connect each click twice and create the endorsement buttons again. Every
// slot goes through forms::guarded.
void TF_eDoc_Nativo::conectaEmailImpressao()
{
    // A cancelled dialog returns an empty string, which the export takes as the user giving up.
    siSelecionaPasta = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta")); };
    // The suggested name is placed in the temporary directory, but the user may choose another;
    // cancelling returns an empty string.
    SalvarXMLDFe = [this](const QString &nome) {
        return QFileDialog::getSaveFileName(this, QString(), QDir(GetNomeDiretorioTemp()).filePath(nome), QStringLiteral("Xml Files (*.xml)"));
    };
    connect(btnReenvia, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnReenviaClick(); }); });
    connect(btnExporta, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExportaClick(); }); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnPreviewClick(); }); });
    connect(btnImprime, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnImprimeClick(); }); });
    // "Averbar Seguro" under the CT-e tab's list (shown with the tab).
    btnAverbarSeguroManual = forms::control<QToolButton>(TabSheetCTe, "btnAverbarSeguroManual", ui::ControlKind::None);
    btnAverbarSeguroManual->setText(QString::fromUtf8("Averbar Seguro"));
    // The button is placed at the end of the column only when the tab's layout is a box layout;
    // with another kind the cast gives null and the placing is skipped.
    if (auto *coluna = qobject_cast<QBoxLayout *>(TabSheetCTe->layout()))
        coluna->addWidget(btnAverbarSeguroManual, 0, Qt::AlignLeft);
    connect(btnAverbarSeguroManual, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAverbarSeguroClick(); }); });
    // And under the trip tab's list.
    btnAverbarSeguro = forms::control<QToolButton>(TabSheetViagem, "btnAverbarSeguro", ui::ControlKind::None);
    btnAverbarSeguro->setText(QString::fromUtf8("Averbar Seguro"));
    if (auto *coluna = qobject_cast<QBoxLayout *>(TabSheetViagem->layout()))
        coluna->addWidget(btnAverbarSeguro, 0, Qt::AlignLeft);
    connect(btnAverbarSeguro, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAverbarSeguroClick(); }); });
    mostraRelatorio = [this](reports::Report &relatorio) {
        forms::TF_Preview preview(this);
        preview.Execute(&relatorio);
    };
}

// --- e-mail

void TF_eDoc_Nativo::btnReenviaClick()
{
    reenviarEmailFacade();
}

// Chooses the resend by the tab in front, with NF-e as the last case. In the CT-e branch a "no"
// ends the method, while in the NF-e branch it only skips the e-mails and goes on to the boletos.
void TF_eDoc_Nativo::reenviarEmailFacade()
{
    // The MDF-e tab's e-mail is the MDF-e's own.
    if (abaMDFeAtiva())
        return;
    if (abaNFSeAtiva()) {
        gerenciaReenvioemailsNFSe(selecionarNFSe());
        return;
    }
    // Created after the MDF-e and NFS-e exits, so those leave the controls alone. From here on,
    // each return or exception enables them again, including a refused selection.
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    if (abaCTeAtiva()) {
        dataset::Query *selecao = selecionarCTe();
        // A returned text means refusal and is shown as it stands; no value means the selection
        // may go on.
        if (const auto aviso = em::verificaSelecao(em::VerificacaoSituacao::ReenviarEmailCTe, paraVerificacaoNativa(ctesDaSelecaoNativa(selecao)))) {
            MessageDlg(*aviso, mtWarning, mbOK);
            return;
        }
        if (MessageDlg(QStringLiteral("Deseja reenviar o email da CTe?"), mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        RichProgresso->clear();
        habilitaControles(false, false);
        // The selection is taken afresh after the confirmation instead of reusing the query that
        // was checked above.
        gerenciaReenvioEmailsCte(selecionarCTe(), false);
        return;
    }
    dataset::Query *selecao = selecionarNFe();
    if (const auto aviso = em::verificaSelecao(em::VerificacaoSituacao::ReenviarEmail, paraVerificacaoNativa(notasDaSelecaoNativa(selecao)))) {
        MessageDlg(*aviso, mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"), mtConfirmation, mbYes | mbNo) == mrYes) {
        RichProgresso->clear();
        habilitaControles(false, false);
        // A failure in one step skips the steps after it, so a failed carrier e-mail also leaves
        // out the shipping files. The error is logged in red and the method continues to the
        // boleto question.
        try {
            dataset::Query *notas = selecionarNFe();
            gerenciaReenvioemails(notas, false);
            // A shipping list's invoices: the carrier's e-mail, then the customers' shipping files.
            if (abaRomaneioAtiva()) {
                EnviarEmailTransportadora(notas);
                enviarArquivoExpedicaoEmail(notas);
            }
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
    }
    // The boletos of the selection, asked whatever the first answer was, when the company e-mails them.
    const QVariant boleto = conexaoEmailNativo().scalar(
        QStringLiteral("SELECT COALESCE(ENVIAR_EMAIL_BOLETO, 0) FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        db::Params{}.set(QStringLiteral("E"), empresaAtiva(), db::ParamType::Float));
    // The test of the parameter comes first, so a company with 0 or null in ENVIAR_EMAIL_BOLETO is
    // never asked; only 1 leads to the question.
    if (boleto.toInt() != 1 ||
        MessageDlg(QString::fromUtf8("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    RichProgresso->clear();
    habilitaControles(false, false);
    gerarBoletos(*selecionarNFe(), OperacaoBoleto::Reenviar);
}

// Exceptions pass through to the caller, unlike in the CT-e counterpart; reenviarEmailFacade
// catches and logs them.
void TF_eDoc_Nativo::gerenciaReenvioemails(dataset::Query *selecao, bool pEnviandoAposAutorizacao)
{
    EmailExportacaoNativo email(conexaoEmailNativo(), [this](const QString &t, const QColor &c) { exibirLog(t, c); }, GetNomeDiretorioTemp(),
                                [this] { habilitaControles(true, false); });
    // The template path is filled in only while empty and then kept, so a later change of
    // DiretorioTemplates has no effect on it. For example, a template directory of C:/T gives
    // C:/T/Danfe/retrato.rtm.
    if (Caminho_RTM.isEmpty())
        Caminho_RTM = QDir(spdNFe->DiretorioTemplates).filePath(QStringLiteral("Danfe/retrato.rtm"));
    email.gerenciaReenvioemails(*spdNFe, notasDaSelecaoNativa(selecao), pEnviandoAposAutorizacao, Caminho_RTM);
}

void TF_eDoc_Nativo::gerenciaReenvioEmailsCte(dataset::Query *selecao, bool pEnviandoAposAutorizacao)
{
    EmailExportacaoNativo email(conexaoEmailNativo(), [this](const QString &t, const QColor &c) { exibirLog(t, c); }, GetNomeDiretorioTemp(),
                                [this] { habilitaControles(true, false); });
    // Errors end here as a red log line, because the CT-e branch of the facade has no handler of
    // its own. A caller therefore can't tell from the return that the sending failed.
    try {
        email.gerenciaReenvioEmailsCte(*spdCTe, ctesDaSelecaoNativa(selecao), pEnviandoAposAutorizacao);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// --- XML export

void TF_eDoc_Nativo::btnExportaClick()
{
    exportarXmlFacade();
}

// The MDF-e, NFS-e and imported-document cases leave before the guard below is created, so the
// control state stays as it was for them.
void TF_eDoc_Nativo::exportarXmlFacade()
{
    // The MDF-e tab's export is the MDF-e's own.
    if (abaMDFeAtiva())
        return;
    if (abaNFSeAtiva()) {
        exportarXmlNFSeFacade();
        return;
    }
    if (notaImportadaDFe()) {
        acaoDocumentoDFe(QStringLiteral("Exportar"));
        return;
    }
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        // Read once, so that the check, the selection and the column used for the ids all agree on
        // the document kind.
        const bool cte = abaCTeAtiva();
        dataset::Query *selecao = cte ? selecionarCTe() : selecionarNFe();
        const QList<DocumentoEmailNativo> documentos = cte ? ctesDaSelecaoNativa(selecao) : notasDaSelecaoNativa(selecao);
        if (const auto aviso = em::verificaSelecao(cte ? em::VerificacaoSituacao::ExportaXMLCTe : em::VerificacaoSituacao::ExportaXml,
                                                   paraVerificacaoNativa(documentos))) {
            MessageDlg(*aviso, mtWarning, mbOK);
            return;
        }
        if (MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        habilitaControles(false, false);
        const QString pasta = siSelecionaPasta ? siSelecionaPasta() : QString();
        // An empty folder means a cancelled dialog or an unset callback. The export ends quietly,
        // with the log not yet cleared, and the guard enables the controls that were just
        // disabled.
        if (pasta.isEmpty())
            return;
        RichProgresso->clear();
        // gerenciaExportacao throws on failure, which keeps the success lines below from being
        // written.
        gerenciaExportacao(cte ? selecionarCTe() : selecionarNFe(), pasta);
        exibirLog(QString(), kVerdeEmailJanela);
        exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, kVerdeEmailJanela);
    } catch (const std::exception &) {
        exibirLog(QStringLiteral(" "), Qt::red);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc_Nativo::gerenciaExportacao(dataset::Query *selecao, const QString &caminho)
{
    // The kind is taken from the tab and not from the argument, so the query passed must belong to
    // the tab in front: ID_CTE is read from it on the CT-e tab, ID_NOTA_FISCAL otherwise.
    const bool cte = abaCTeAtiva();
    EmailExportacaoNativo exportacao(conexaoEmailNativo(), [this](const QString &t, const QColor &c) { exibirLog(t, c); }, GetNomeDiretorioTemp());
    try {
        // Each document of the selection once, in its order.
        exportacao.exportarXmlNFe(cte ? ctesDaSelecaoNativa(selecao) : notasDaSelecaoNativa(selecao), caminho);
    } catch (const std::exception &) {
        const QString mensagem = QStringLiteral("Problemas ao exportar XML!\r") + core::exceptionMessage(std::current_exception());
        MessageDlg(mensagem, core::mtError, mbOK);
        habilitaControles(true, true);
        // Thrown again after the message box so that the caller stops too; the new exception
        // carries the prefixed text, not the original one.
        throw core::Exception(mensagem);
    }
}

// --- cargo-insurance endorsement

void TF_eDoc_Nativo::btnAverbarSeguroClick()
{
    // Both endorsement buttons, on the CT-e tab and on the trip tab, arrive here. The log is
    // cleared before the run writes its opening line.
    RichProgresso->clear();
    exibirLog(QString::fromUtf8(fs::InicioAverbacao), Qt::black);
    averbarSeguroCTes(selecionarCTe());
}

void TF_eDoc_Nativo::averbarSeguroCTes(dataset::Query *selecao)
{
    // The ids are taken out of the query first because they serve twice: to load the documents now
    // and to restore the selection at the end. The closing callback holds its own copy, so it does
    // not depend on the query's later state.
    const QList<qint64> ids = idsDaSelecaoNativa(selecao, "ID_CTE");
    QList<fs::CTeAverbacao> cte;
    for (const DocumentoEmailNativo &d : ctesEmailNativo(conexaoEmailNativo(), ids))
        cte.append({d.id, d.situacao, d.numero});
    fs::GerenciadorAverbacao run(conexaoEmailNativo(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
    // The user's selection ticked again at the end (the pending cancellations went through a list of their own).
    // The list in front (the CT-e tab's or the trip tab's), reopened with what the run recorded.
    run.gerenciarAverbacaoSeguro(cte, false, {}, [this, ids] {
        // This list is built new from the saved ids and is separate from the query parameter of
        // the same name, which the callback does not capture. Only id_cte is assigned in each
        // entry.
        std::vector<CTeSelecionado> selecao;
        for (const qint64 id : ids) {
            CTeSelecionado s;
            s.id_cte = double(id);
            selecao.push_back(s);
        }
        reselecionarDocumentos(selecao);
    });
}

} // namespace korva::edoc_native
