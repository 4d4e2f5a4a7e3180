// TF_eDoc's billing steps: the undoing of the marked shipping-list invoices' billing, the documents button (trade
// bills and boletos), and around a send and a resolve the Supplier Pay steps, the card sales' check and capture
// and the boletos.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/DesfazerFaturamento.h"
#include "edoc_manager/core/SupplierPay.h"
#include "edoc_manager/core/VendasCartao.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "fiscal_services/windows/DialogoBoletosGerenciador.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "forms/kit/U_KORVA.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "integrations/core/CieloCheckout.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QBoxLayout>
#include <QPushButton>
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
    return edoc_manager::consultarPagamentosCartao(conexaoDocumentos(), chamadaCheckout(conexaoDocumentos(), cliente, false),
                                                   [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc::capturarVendasCartao()
{
    std::shared_ptr<integrations::TCieloCheckout> cliente;
    edoc_manager::capturarTransacoesCartao(
        conexaoDocumentos(), chamadaCheckout(conexaoDocumentos(), cliente, true), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [this](int idNotaFiscal) { setarNFeProcessamento(conexaoDocumentos(), idNotaFiscal); });
}

fiscal_services::BoletosGerenciador &TF_eDoc::boletos()
{
    if (!m_boletos) {
        m_janelaBoletos = std::make_shared<fiscal_services::JanelaBoletosConsole>(*this);
        m_boletos = std::make_shared<fiscal_services::BoletosGerenciador>(*m_janelaBoletos);
        m_boletos->boletosDevolucao = true;
    }
    return *m_boletos;
}

std::set<int> TF_eDoc::antesDoEnvioNFe()
{
    const auto log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    edoc_manager::validarPreAutorizacoesSupplierPay(conexaoDocumentos(), log);
    if (abaSelecao() != edoc_manager::AbaSelecao::Romaneio)
        return {};
    return consultarVendasCartao();
}

void TF_eDoc::aposEnvioNFe(dataset::DataSet *selecao, bool envio)
{
    const auto log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    const auto emProcessamento = [this](double id) { setarNFeProcessamento(conexaoDocumentos(), id); };
    try {
        if (!envio || abaSelecao() == edoc_manager::AbaSelecao::Romaneio)
            capturarVendasCartao();
        edoc_manager::enviarFaturamentoSupplierPay(conexaoDocumentos(), log, emProcessamento);
        edoc_manager::solicitarBoletosSupplierPay(conexaoDocumentos(), log);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    if (envio && selecao)
        tratarBoletosModalidade(*selecao);
}

void TF_eDoc::btnDocumentosClick()
{
    const QString tipo = boletos().obterTipoRemessaBoleto();
    if (tipo != QLatin1String("SM")) {
        if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA") || tipo == QLatin1String("PG"))
            boletos().enviarBoletosPlugBoleto();
        return;
    }
    habilitarBotoes(false);
    constexpr int kNotas = 7, kDuplicatas = 8, kBoletos = 9;
    fiscal_services::TF_eDocImpressaoBoleto dialogo;
    const auto volta = qScopeGuard([&] {
        for (int chave : {kNotas, kDuplicatas, kBoletos})
            globals::LimpaClausulaIn(chave);
        forms::FechaConsultasForm(&dialogo);
        habilitarBotoes(true, true);
    });
    // The invoices taking part: a return only when its company gives return invoices boletos.
    globals::LimpaClausulaIn(kNotas);
    dataset::Query *selecao = selecionarNFe();
    QString ultimaOrigem;
    double ultimaEmpresa = 0;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const QString origem = selecao->FieldByName(QStringLiteral("ORIGEM")).AsString();
        const double empresa = selecao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
        if (origem != QLatin1String("DE") || fiscal_services::devolucaoEntradaBoleto(conexaoDocumentos(), empresa)) {
            globals::InsereClausulaIn(kNotas, selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
            ultimaOrigem = origem;
            ultimaEmpresa = empresa;
        }
    }
    dataset::Query *financeiros = boletos().Q_Documentos_Financeiros;
    financeiros->Close();
    financeiros->Open();
    globals::LimpaClausulaIn(kDuplicatas);
    globals::LimpaClausulaIn(kBoletos);
    bool duplicatas = false, comBoletos = false;
    for (financeiros->First(); !financeiros->Eof(); financeiros->Next()) {
        const double nota = financeiros->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat();
        if (financeiros->FieldByName(QStringLiteral("DUPLICATA")).AsString() == QLatin1String("S")) {
            globals::InsereClausulaIn(kDuplicatas, nota);
            duplicatas = true;
        } else {
            globals::InsereClausulaIn(kBoletos, nota);
            comBoletos = true;
        }
        ultimaEmpresa = financeiros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    }
    financeiros->Close();
    dialogo.Empresa = ultimaEmpresa;
    dialogo.SetEnviaBoletoApenasSeNaoExistir(0);
    if (ultimaOrigem == QLatin1String("DE"))
        dialogo.NotaDevolucao = 1;

    if (duplicatas) {
        const QString valor = globals::LeConfiguracao(QStringLiteral("imprime_duplicata")).toString().trimmed().toUpper();
        switch (fiscal_services::layoutDuplicata(valor)) {
        case fiscal_services::LayoutDuplicata::NaoHomologado:
            core::MessageDlg(fiscal_services::avisoLayoutDuplicata(valor), core::mtWarning, core::mbOK);
            return;
        case fiscal_services::LayoutDuplicata::Nenhum:
            break;
        case fiscal_services::LayoutDuplicata::Padrao:
            dialogo.ImprimeDuplicataPadrao();
            break;
        case fiscal_services::LayoutDuplicata::Cliente:
            try {
                fiscal_services::executaRotinaDuplicata(valor, this);
            } catch (const fiscal_services::ErroCarregandoDll &) {
                core::MessageDlg(fiscal_services::erroRotinaDuplicata(), core::mtError, core::mbOK);
            }
            break;
        }
    }
    // The boletos only of authorised invoices.
    const QList<edoc_manager::NFeSelecionada> autorizadas = notasDaSelecao(selecionarNFe());
    if (const auto aviso = edoc_manager::verificaSelecao(edoc_manager::VerificacaoSituacao::Autorizada, autorizadas)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (comBoletos) {
        if (edoc_manager::titulosReceberBaixados(conexaoDocumentos()))
            core::MessageDlg(QString::fromUtf8("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de "
                                               "Títulos a Receber."),
                             core::mtWarning, core::mbOK);
        else if (boletos().verificarHomologacaoBoletos())
            dialogo.GerenciarGeracaoBoleto(fiscal_services::opVisualizar, true, false);
    }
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
