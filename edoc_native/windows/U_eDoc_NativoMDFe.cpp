// The MDF-e tab of the native console: the selection in the grid's order, the send, the resolve and the
// closing through the window's MDF-e component (rules in core/TransmissaoMDFe).
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_native/core/TransmissaoMDFe.h"
#include "forms/kit/FormKit.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal/SpdComponents.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTabWidget>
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

namespace {

QString mensagemMDFe(const std::exception &e)
{
    const auto *erro = dynamic_cast<const core::Error *>(&e);
    return erro ? erro->message() : QString::fromUtf8(e.what());
}

} // namespace

void TF_eDoc_Nativo::conectaOperacoesMDFe()
{
    connect(btnEncerra, &QToolButton::clicked, this, [this] { forms::guarded([this] { encerrarFacade(); }); });
}

bool TF_eDoc_Nativo::abaMDFeAtiva() const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(TabSheetMDFe)) && PageControl1->currentWidget() == TabSheetMDFe;
}

em::FormaEmissaoMDFe TF_eDoc_Nativo::formaEmissaoMDFe() const
{
    return em::lerFormaEmissaoMDFe(comboModo->currentIndex(), ComboBoxMotivoContingencia->currentText());
}

QList<em::MDFeSelecionado> TF_eDoc_Nativo::selecionarMDFe()
{
    const QList<qint64> ids = idsMarcados(FamiliaDocumento::MDFe);
    em::GravaSelecao(conexaoNFe(), 1, ids);
    // The selection read once, then put back in the grid's order (the send walks the user's sort order).
    const QList<em::MDFeSelecionado> lidos = em::lerMDFeSelecionados(conexaoNFe());
    QList<em::MDFeSelecionado> emOrdem;
    for (qint64 id : std::as_const(ids))
        for (const em::MDFeSelecionado &m : lidos)
            if (m.idMdfe == id)
                emOrdem << m;
    return emOrdem;
}

std::unique_ptr<TransmissaoMDFe> TF_eDoc_Nativo::transmissaoMDFe()
{
    auto t = std::make_unique<TransmissaoMDFe>(conexaoNFe(), *spdMDFe);
    t->log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    t->aviso = [](const QString &texto) { MessageDlg(texto, mtWarning, mbOK); };
    t->forma = formaEmissaoMDFe();
    t->delimitador = delimitador;
    t->contexto.ambiente = em::LetraAmbiente(lblAmbiente->text());
    t->contexto.codigoCsrt = em::CodigoCSRTConfigurado();
    return t;
}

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
        exibirLog(mensagemMDFe(e), Qt::black);
    }
}

void TF_eDoc_Nativo::enviarMDFeFacade()
{
    const QList<em::MDFeSelecionado> selecao = selecionarMDFe();
    if (!selecao.isEmpty()) {
        const QString notas = em::verificarNotasMDFe(conexaoNFe(), selecao.first());
        if (!notas.isEmpty()) {
            MessageDlg(notas, mtWarning, mbOK);
            return;
        }
    }
    const QStringList avisos = em::verificaSelecaoEnvioMDFe(selecao, QLatin1Char('E'), formaEmissaoMDFe());
    for (const QString &a : avisos)
        MessageDlg(a, mtWarning, mbOK);
    if (!avisos.isEmpty())
        return;
    RichProgresso->clear();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        transmissaoMDFe()->enviarLoteMDFe(selecao);
        exibirLog(QString(), Qt::black);
        atualizarSelecaoMDFe(selecao);
    } catch (const std::exception &e) {
        atualizarSelecaoMDFe(selecao);
        exibirLog(mensagemMDFe(e), Qt::red);
    }
}

void TF_eDoc_Nativo::resolverMDFeFacade()
{
    RichProgresso->clear();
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

void TF_eDoc_Nativo::encerrarFacade()
{
    if (!abaMDFeAtiva())
        return;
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

} // namespace korva::edoc_native
