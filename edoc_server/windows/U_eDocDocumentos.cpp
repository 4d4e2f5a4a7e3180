// TF_eDoc's billing steps: the undoing of the marked shipping-list invoices' billing, the documents button (trade
// bills, boletos and their companion reports; the transport documents on the CT-e and MDF-e tabs), the
// certificates button, and around a send and a resolve the Supplier Pay steps, the card sales' check and capture
// and the boletos.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/DesfazerFaturamento.h"
#include "edoc_manager/core/SupplierPay.h"
#include "edoc_manager/core/VendasCartao.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "fiscal_services/windows/DocumentosConsole.h"
#include "fiscal_services/windows/DialogoBoletosGerenciador.h"
#include "forms/kit/U_KORVA.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>

#include <memory>

namespace korva::edoc_server {

namespace {

db::Connection &conexaoDocumentos()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

void TF_eDoc::criaControlesFaturamento()
{
    // "Desfazer Faturamento" goes with the extras of the shipping list, before the line's stretch.
    btnDesfazer = new QPushButton(QStringLiteral("Desfazer Faturamento"), Panel1);
    btnDesfazer->setObjectName(QStringLiteral("btnDesfazer"));
    if (auto *linhas = qobject_cast<QVBoxLayout *>(Panel1->layout()); linhas && linhas->count() > 1) {
        if (auto *extras = qobject_cast<QHBoxLayout *>(linhas->itemAt(1)->layout()))
            extras->insertWidget(std::max(0, extras->count() - 1), btnDesfazer);
    }
    btnDesfazer->hide();
    connect(btnDesfazer, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnDesfazerClick(); }); });
    connect(btnDocumentos, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnDocumentosClick(); }); });
    connect(btnDocumentosPy, &QToolButton::clicked, this, [this] { core::Guarded([this] { btnDocumentosClick(); }); });
    btnCertificados->setEnabled(true);
    btnCertificados->setToolTip(QString());
    connect(btnCertificados, &QPushButton::clicked, this, [this] { core::Guarded([this] { BtnCertificadosClick(); }); });
}

void TF_eDoc::btnDesfazerClick()
{
    const QList<edoc_manager::NFeSelecionada> processadas = notasDaSelecao(selecionarNFe());
    const QList<edoc_manager::NotaSelecionadaDesfazer> selecao = edoc_manager::notasDesfazerSelecao(conexaoDocumentos());
    QList<edoc_manager::LinhaFaturamento> linhas;
    QList<edoc_manager::NotaDesfazer> notas;
    for (const auto &n : selecao) {
        linhas << n.linha;
        notas << n.nota;
    }
    if (const auto aviso = edoc_manager::verificaSelecaoFaturamento(linhas, edoc_manager::FamiliaFaturamento::NFe)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        core::Abort();
    }
    if (core::MessageDlg(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes | core::mbNo)) != core::mrYes)
        return;
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) {
        const int reentregas = Q_Romaneio->FieldByName(QStringLiteral("QTDE_REENTREGA")).AsInteger();
        if (reentregas > 0 && reentregas != V_QtdeReentradaSelecionado
            && core::MessageDlg(QString::fromUtf8("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?"),
                                core::mtConfirmation, core::TMsgDlgButtons(core::mbYes | core::mbNo)) != core::mrYes)
            return;
    }
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true, true); });
    RichProgresso->clear();
    edoc_manager::DesfazimentoFaturamento desfazimento(conexaoDocumentos());
    desfazimento.log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    const edoc_manager::ResultadoDesfazer resultado = desfazimento.desfazer(notas);
    remarcarSelecaoNFe(processadas);
    if (resultado.erros.isEmpty())
        core::MessageDlg(QString::fromUtf8("Processamento Concluído!"), core::mtInformation, core::mbOK);
    else
        core::MessageDlg(QString::fromUtf8("Processamento Concluído com erros! %1 nota(s) não tiveram o faturamento desfeito; veja o log.")
                             .arg(resultado.erros.size()),
                         core::mtWarning, core::mbOK);
}

std::set<int> TF_eDoc::consultarVendasCartao()
{
    return edoc_manager::consultarPagamentosCartao(
        conexaoDocumentos(), edoc_manager::chamadaCheckoutApi(conexaoDocumentos(), false), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { korva::edoc_manager::reterNFeEmProcessamento(conexaoDocumentos(), idNotaFiscal); });
}

void TF_eDoc::capturarVendasCartao()
{
    edoc_manager::capturarTransacoesCartao(
        conexaoDocumentos(), edoc_manager::chamadaCheckoutApi(conexaoDocumentos(), true), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [](double idNotaFiscal) { korva::edoc_manager::reterNFeEmProcessamento(conexaoDocumentos(), idNotaFiscal); });
}

fiscal_services::BoletosGerenciador &TF_eDoc::boletos()
{
    if (!m_boletos) {
        m_janelaBoletos = std::make_shared<fiscal_services::JanelaBoletosConsole>(*this);
        m_boletos = std::make_shared<fiscal_services::BoletosGerenciador>(*m_janelaBoletos);
        m_boletos->boletosDevolucao = true;
        m_boletos->semTitulosHomologado = false;
    }
    return *m_boletos;
}

std::set<int> TF_eDoc::antesDoEnvioNFe()
{
    // On the shipping-list tab only: the supplier payment's pre-authorisation, then the card sales.
    if (abaSelecao() != edoc_manager::AbaSelecao::Romaneio)
        return {};
    edoc_manager::validarPreAutorizacoesSupplierPay(conexaoDocumentos(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
    return consultarVendasCartao();
}

void TF_eDoc::aposEnvioNFe(dataset::DataSet *selecao, bool envio)
{
    const auto log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    const auto emProcessamento = [this](double id) { korva::edoc_manager::reterNFeEmProcessamento(conexaoDocumentos(), id); };
    try {
        // After a send on the shipping-list tab, after a resolve on every tab: the supplier payment's billing and
        // boletos, then the card capture.
        if (!envio || abaSelecao() == edoc_manager::AbaSelecao::Romaneio) {
            edoc_manager::enviarFaturamentoSupplierPay(conexaoDocumentos(), log, emProcessamento);
            edoc_manager::solicitarBoletosSupplierPay(conexaoDocumentos(), log);
            capturarVendasCartao();
        }
        // After a resolve: the billing of an invoice the resolve found cancelled is cancelled at the service (only
        // an invoice with a cancellable Supplier Pay request is touched). A refusal keeps it cancelled, pending.
        if (!envio && selecao) {
            db::Connection &c = conexaoDocumentos();
            for (selecao->First(); !selecao->Eof(); selecao->Next())
                edoc_manager::cancelarFaturamentoSupplierPay(c, selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), log,
                                                             [&c](double id) { edoc_manager::marcarSupplierPayPendente(c, id); });
        }
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    if (envio && selecao)
        tratarBoletosModalidade(*selecao);
}

void TF_eDoc::btnDocumentosClick()
{
    if (!relatoriosDocumentos)
        relatoriosDocumentos = std::make_shared<fiscal_services::RelatoriosDocumentosConsole>();
    fiscal_services::ContextoDocumentos ctx;
    ctx.console = this;
    ctx.boletos = &boletos();
    ctx.conexao = &conexaoDocumentos();
    ctx.relatorios = relatoriosDocumentos.get();
    // The installations of country 5860 work from the print panel: only its buttons go off meanwhile.
    const bool painel = globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    ctx.habilitaControles = [this, painel](bool habilitar) {
        if (!painel) {
            habilitarBotoes(habilitar, true);
            return;
        }
        for (QWidget *b : {static_cast<QWidget *>(btnImprimeNota), static_cast<QWidget *>(BtnCancelaIntegral), static_cast<QWidget *>(BtnCancelaFormulario),
                           static_cast<QWidget *>(btnComprovantePy), static_cast<QWidget *>(btnDocumentosPy)})
            if (b)
                b->setEnabled(habilitar);
    };
    // The CT-e in front (its tab, or the trip tab: abaCTeNaFrente) and the MDF-e tab print the transport documents.
    ctx.abaTransporte = abaCTeNaFrente() || PageControl1->currentWidget() == TabSheetMDFe;
    // The transport documents' freight letter and fuel supply are the console's; the letters just issued, and those
    // issued before without one, then get their entry invoices.
    ctx.relatoriosTransporte.imprimeCartaFrete = [this](bool imprimir) { imprimeCartaFrete(imprimir); };
    ctx.relatoriosTransporte.previewAbastecimentoViagem = [this](bool imprimir) { previewAbastecimentoViagem(imprimir); };
    ctx.notaEntradaCartaFrete = [this] { geraNotaEntradaCartaFrete(); };
    ctx.devolucoesComBoleto = true;
    ctx.mostraRelatorio = mostraRelatorio;
    fiscal_services::executaDocumentos(ctx);
}

void TF_eDoc::reenviarEmailBoletos(dataset::Query *selecao)
{
    if (!selecao)
        return;
    const db::ResultSet r = conexaoDocumentos().query(QStringLiteral("SELECT ENVIAR_EMAIL_BOLETO FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                                      db::Params{}.set(QStringLiteral("E"), empresaAtiva(), db::ParamType::Float));
    if (r.isEmpty() || r.value(0, 0).toInt() != 1)
        return;
    if (core::MessageDlg(QString::fromUtf8("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), core::mtConfirmation,
                         core::TMsgDlgButtons(core::mbYes | core::mbNo)) != core::mrYes)
        return;
    RichProgresso->clear();
    habilitarBotoes(false);
    boletos().gerarBoletos(*selecao, fiscal_services::OperacaoBoleto::Reenviar);
}

void TF_eDoc::BtnCertificadosClick()
{
    fiscal_services::executaCertificados(*this, conexaoDocumentos());
}

void TF_eDoc::tratarBoletosModalidade(dataset::DataSet &notas)
{
    try {
        boletos().gerenciarBoletos(notas);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

} // namespace korva::edoc_server
