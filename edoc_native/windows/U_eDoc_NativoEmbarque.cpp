// TF_eDoc_Nativo's invoices on pre-printed forms (the print panel of a company without NF-e: print, and the
// cancellation with or without a new form) and the customer's shipping file queued after a send.

#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/ArquivoEmbarque.h"
#include "edoc_manager/core/NotaFormularioContinuo.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "fiscal_services/windows/ImpressaoLayout.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QGroupBox>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QLabel>

namespace korva::edoc_native {

using korva::core::MessageDlg;

namespace {

QString mensagem(const std::exception &e)
{
    if (const auto *k = dynamic_cast<const core::Error *>(&e))
        return k->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void TF_eDoc_Nativo::conectaImpressaoFormulario()
{
    connect(btnImprimeNota, &QToolButton::clicked, this, [this] { btnImprimeNotaClick(); });
    connect(BtnCancelaIntegral, &QToolButton::clicked, this, [this] { BtnCancelaIntegralClick(); });
    connect(BtnCancelaFormulario, &QToolButton::clicked, this, [this] { BtnCancelaFormularioClick(); });
}

void TF_eDoc_Nativo::btnImprimeNotaClick()
{
    imprimirNotaFormulario(selecionarNFe());
}

void TF_eDoc_Nativo::imprimirNotaFormulario(dataset::Query *selecao)
{
    if (!selecao)
        return;
    const std::vector<NFeSelecionada> notas = lerNFeSelecionadas(conexao());
    const QString aviso = edoc_manager::validarSelecaoImpressao(conexao(), int(notas.size()));
    if (!aviso.isEmpty()) {
        MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    std::vector<edoc_manager::NotaImpressaoFormulario> lista;
    for (const NFeSelecionada &n : notas)
        lista.push_back({double(n.id_nota_fiscal), n.numero_documento});
    const edoc_manager::ResultadoImpressaoFormulario r = edoc_manager::imprimirNotaLayout(
        conexao(), lista, fiscal_services::passosImpressaoFormulario(this, conexao(), preferenciaUsuario.impressora));
    // A category without layout is the one error shown; any other only stops the run.
    if (r.erro.startsWith(QStringLiteral("Layout não cadastrado")))
        MessageDlg(r.erro, core::mtError, core::mbOK);
    atualizarSelecao(selecao);
}

void TF_eDoc_Nativo::BtnCancelaIntegralClick()
{
    cancelarImpressao(0);
}

void TF_eDoc_Nativo::BtnCancelaFormularioClick()
{
    cancelarImpressao(1);
}

void TF_eDoc_Nativo::cancelarImpressao(int pImprime)
{
    const auto volta = qScopeGuard([this] { habilitaControlesImpressao(true, false); });
    try {
        selecionarNFe();
        const VerificacaoCancelamento v =
            verificaSelecaoCancelamento(conexao(), lerNFeSelecionadas(conexao()), V_ValidaSigSifApuracaoFechamentoAbate, V_ExistGuiaRecolhimento);
        for (const QString &i : v.informacoes)
            MessageDlg(i, core::mtInformation, core::mbOK);
        if (!v.aviso.isEmpty()) {
            MessageDlg(v.aviso, core::mtWarning, core::mbOK);
            return;
        }
        if (MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), core::mtConfirmation,
                       core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
            return;
        Q_NFeCancelamento->Close();
        Q_NFeCancelamento->Open();
        const int utiliza = Q_ParametrosVendas->Active() && !Q_ParametrosVendas->IsEmpty() && Q_ParametrosVendas->FindField(QStringLiteral("UTILIZA_NFE"))
                                ? Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger()
                                : 0;
        fiscal_services::TF_eDocNFeCancelamento dialogo(this, Q_NFeCancelamento, utiliza, abaRomaneioAtiva(),
                                                        [this](fiscal_services::TF_eDocNFeCancelamento *d) { InformacoesDoCancelamento(d); });
        // 1: only the paper form is lost, the invoice is printed again.
        dialogo.imprime = pImprime;
        respostasCancelamento = RespostasCancelamento();
        habilitaControlesImpressao(false, false);
        gerenciaCancelamento(&dialogo, verificaSelecaoCancelamento(conexao(), lerNFeSelecionadas(conexao()), false, false).notas);
        if (respostasCancelamento.cancelamento_nota && PageControl1->currentWidget() == TabSheetNFe) {
            lblProtocoloCancelamento->setVisible(false);
            GroupCancelamento->setFixedHeight(50);
            GroupCancelamento->setVisible(true);
        }
    } catch (const std::exception &e) {
        atualizarSelecao(Q_NFeSelecionada);
        exibirLog(QString(), Qt::red);
        exibirLog(mensagem(e), Qt::red);
    }
}

void TF_eDoc_Nativo::enviarArquivoExpedicaoEmail(dataset::Query *selecao)
{
    if (!selecao || !selecao->Active())
        return;
    std::vector<double> ids;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ids.push_back(selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
    // Each message names the order of the invoice it carries.
    edoc_manager::EnvioArquivoExpedicao envio(conexao(), GetNomeDiretorioTemp(),
                                              [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
    envio.variante = edoc_manager::VarianteArquivoExpedicao::Nativa;
    envio.enviarArquivoExpedicaoEmail(edoc_manager::lerNotasArquivoExpedicao(conexao(), ids));
}

} // namespace korva::edoc_native
