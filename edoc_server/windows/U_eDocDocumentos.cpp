// TF_eDoc's steps around the shipping list's billing: the undoing of the marked invoices' billing and the card
// sales' pre-authorisation check before a send and their capture after it.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/DesfazerFaturamento.h"
#include "edoc_manager/core/VendasCartao.h"
#include "integrations/core/CieloCheckout.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <memory>

namespace korva::edoc_server {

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
}

void TF_eDoc::btnDesfazerClick()
{
    const QList<edoc_manager::NFeSelecionada> processadas = notasDaSelecao(selecionarNFe());
    const QList<edoc_manager::NotaSelecionadaDesfazer> selecao = edoc_manager::notasDesfazerSelecao(conexao());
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
    edoc_manager::DesfazimentoFaturamento desfazimento(conexao());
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

namespace {

// The checkout client of one step, created at the first call.
edoc_manager::ChamadaCheckout chamadaCheckout(db::Connection &c, std::shared_ptr<integrations::TCieloCheckout> &cliente, bool captura)
{
    return [&c, &cliente, captura](const QString &pedido) {
        if (!cliente)
            cliente = std::make_shared<integrations::TCieloCheckout>(c);
        QString json;
        return captura ? cliente->CapturarTransacao(pedido, json) : cliente->ConsultarPagamentoCheckoutOrderNumber(pedido, json);
    };
}

} // namespace

std::set<int> TF_eDoc::consultarVendasCartao()
{
    std::shared_ptr<integrations::TCieloCheckout> cliente;
    return edoc_manager::consultarPagamentosCartao(conexao(), chamadaCheckout(conexao(), cliente, false),
                                                   [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc::capturarVendasCartao()
{
    std::shared_ptr<integrations::TCieloCheckout> cliente;
    edoc_manager::capturarTransacoesCartao(
        conexao(), chamadaCheckout(conexao(), cliente, true), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [this](int idNotaFiscal) { setarNFeProcessamento(conexao(), idNotaFiscal); });
}

} // namespace korva::edoc_server
