// The NF-e operations of the native console: "Envia", "Resolve", "Cancela" and "Inutiliza" on the NF-e,
// shipping-list and purchase-order tabs. The rules are edoc_native/core/TransmissaoNFe's; this file wires
// them to the window's selection, boxes and progress log.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/CancelamentoBanco.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "fiscal_services/windows/U_Inutilizacao_CTe.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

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

namespace {

db::Connection &conexaoNFe()
{
    return globals::DataModule_Library->Database1->connection();
}

QString mensagemErro(const std::exception &e)
{
    if (const auto *k = dynamic_cast<const core::Error *>(&e))
        return k->message();
    return QString::fromUtf8(e.what());
}

// SEL of the rows `grade` shows, from the first, at most `linhas` of them: `valor` (0 or 1), or inverted
// when there is none. The edits stay in the query's cache.
void marcarLinhas(ui::DBGrid *grade, dataset::Query *q, std::optional<int> valor, int linhas = std::numeric_limits<int>::max())
{
    if (!q->Active())
        return;
    std::vector<int> registros;
    const int total = std::min(grade->model()->rowCount(), linhas);
    for (int linha = 0; linha < total; ++linha)
        if (const int registro = grade->RecordOfRow(linha); registro >= 0)
            registros.push_back(registro);
    q->DisableControls();
    const auto volta = qScopeGuard([q] {
        q->First();
        q->EnableControls();
    });
    for (const int registro : registros) {
        q->SetRecNo(registro + 1);
        dataset::Field &sel = q->FieldByName(QStringLiteral("SEL"));
        const qint64 novo = valor ? *valor : (sel.AsInteger() == 1 ? 0 : 1);
        q->Edit();
        sel.SetAsInteger(novo);
        q->Post();
    }
}

// The list reopened before every row is ticked or unticked.
void reabre(dataset::Query *q)
{
    q->Close();
    q->Open();
    q->First();
}

} // namespace

QString SQLNFeCancelamentoNativo()
{
    return edoc_manager::SQLNFeCancelamento();
}

void TF_eDoc_Nativo::conectaOperacoesNFe()
{
    Q_NFeCancelamento = new dataset::Query(this);
    Q_NFeCancelamento->setObjectName(QStringLiteral("Q_NFeCancelamento"));
    Q_NFeCancelamento->SQL().SetText(SQLNFeCancelamentoNativo());
    // The dialog's work columns are edited in the cache only.
    Q_NFeCancelamento->SetCachedUpdates(true);
    connect(btnEnvia, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnEnviaClick(); }); });
    connect(btnResolve, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnResolveClick(); }); });
    connect(btnCancela, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnCancelaClick(); }); });
    connect(btnInutiliza, &QToolButton::clicked, this, [this] { forms::guarded([this] { inutilizarFacade(); }); });
    // The tick buttons lead the selection bar.
    auto *barra = static_cast<QHBoxLayout *>(Panel4->layout());
    int posicao = 0;
    for (auto [botao, nome, texto, acao] : {std::tuple{&b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos", &TF_eDoc_Nativo::b_SelecionarTodosClick},
                                            std::tuple{&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", &TF_eDoc_Nativo::b_DesmarcarTodosClick},
                                            std::tuple{&b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", &TF_eDoc_Nativo::b_InverterSelecaoClick}}) {
        *botao = forms::control<QToolButton>(Panel4, nome, ui::ControlKind::None);
        (*botao)->setText(QString::fromUtf8(texto));
        connect(*botao, &QToolButton::clicked, this, [this, acao] { forms::guarded([this, acao] { (this->*acao)(); }); });
        barra->insertWidget(posicao++, *botao);
    }
}

void TF_eDoc_Nativo::b_SelecionarTodosClick()
{
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetMDFe)
        marcarTodosMDFe(1);
    else if (frente == TabSheetOrdemCompra)
        marcarTodosOrdemCompra(1);
    else if (frente == TabSheetRomaneio)
        marcarTodosRomaneio(1);
    else if (frente == TabSheetViagem)
        marcarTodosViagem(1);
    else if (frente == TabSheetCTe)
        marcarTodosCTe(1);
    else if (abaNFSeAtiva())
        marcarLinhas(cxGridNFSeDBTb, Q_NFSe, 1);
}

void TF_eDoc_Nativo::b_DesmarcarTodosClick()
{
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetMDFe)
        marcarTodosMDFe(0);
    else if (frente == TabSheetOrdemCompra)
        marcarTodosOrdemCompra(0);
    else if (frente == TabSheetRomaneio)
        marcarTodosRomaneio(0);
    else if (frente == TabSheetViagem)
        marcarTodosViagem(0);
    else if (frente == TabSheetCTe)
        marcarTodosCTe(0);
    else if (abaNFSeAtiva())
        marcarLinhas(cxGridNFSeDBTb, Q_NFSe, 0);
}

void TF_eDoc_Nativo::b_InverterSelecaoClick()
{
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetMDFe)
        inverterSelecaoMDFe();
    else if (frente == TabSheetOrdemCompra)
        inverterSelecaoOrdemCompra();
    else if (frente == TabSheetRomaneio)
        inverterSelecaoRomaneio();
    else if (frente == TabSheetViagem)
        inverterSelecaoViagem();
    else if (frente == TabSheetCTe)
        inverterSelecaoCTe();
    else if (abaNFSeAtiva())
        marcarLinhas(cxGridNFSeDBTb, Q_NFSe, std::nullopt);
}

void TF_eDoc_Nativo::marcarTodosOrdemCompra(int valor)
{
    reabre(Q_OrdemCompra);
    marcarLinhas(DBGridOrdemCompra, Q_OrdemCompra, valor);
}

void TF_eDoc_Nativo::marcarTodosCTe(int valor)
{
    reabre(Q_Cte);
    marcarLinhas(DBGridCTe, Q_Cte, valor);
}

void TF_eDoc_Nativo::marcarTodosMDFe(int valor)
{
    reabre(Q_MDFe);
    marcarLinhas(DBGridMDFe, Q_MDFe, valor);
}

void TF_eDoc_Nativo::inverterSelecaoMDFe()
{
    marcarLinhas(DBGridMDFe, Q_MDFe, std::nullopt);
}

void TF_eDoc_Nativo::marcarTodosRomaneio(int valor)
{
    reabre(Q_Romaneio);
    int linhas = std::numeric_limits<int>::max();
    if (valor == 1 && cxGrid2->model()->rowCount() > 50 &&
        core::MessageBox(QString::fromUtf8("Deseja selecionar apenas as 50 primeiras NFe´s ?"), QString::fromUtf8("Atenção"),
                         core::MB_YESNO | core::MB_ICONQUESTION) == core::IDYES) {
        Q_Romaneio->DisableControls();
        for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
            Q_Romaneio->Edit();
            Q_Romaneio->FieldByName(QStringLiteral("SEL")).SetAsInteger(0);
            Q_Romaneio->Post();
        }
        Q_Romaneio->EnableControls();
        linhas = 50;
    }
    marcarLinhas(cxGrid2, Q_Romaneio, valor, linhas);
}

void TF_eDoc_Nativo::inverterSelecaoOrdemCompra()
{
    marcarLinhas(DBGridOrdemCompra, Q_OrdemCompra, std::nullopt);
}

void TF_eDoc_Nativo::inverterSelecaoCTe()
{
    marcarLinhas(DBGridCTe, Q_Cte, std::nullopt);
}

void TF_eDoc_Nativo::inverterSelecaoRomaneio()
{
    marcarLinhas(cxGrid2, Q_Romaneio, std::nullopt);
}

dataset::Query *TF_eDoc_Nativo::selecionarNFe()
{
    QList<qint64> ids;
    QWidget *frente = PageControl1->currentWidget();
    const auto marcadas = [&ids](dataset::Query *q) {
        if (!q->Active())
            return;
        if (q->State() != dataset::dsBrowse)
            q->Post();
        q->DisableControls();
        const int posicao = q->RecNo();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                ids << q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
        q->SetRecNo(posicao);
        q->EnableControls();
    };
    if (frente == TabSheetNFe) {
        if (Q_NFe->Active() && !Q_NFe->IsEmpty())
            ids << Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
    } else if (frente == TabSheetRomaneio) {
        marcadas(Q_Romaneio);
    } else if (frente == TabSheetOrdemCompra) {
        marcadas(Q_OrdemCompra);
    }
    edoc_manager::GravaSelecao(10, {});
    edoc_manager::GravaSelecao(edoc_manager::ChaveSelecao, ids);
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

std::unique_ptr<TransmissaoNFe> TF_eDoc_Nativo::transmissaoNFe()
{
    auto t = std::make_unique<TransmissaoNFe>(conexaoNFe(), *spdNFe);
    t->log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    t->aviso = [](const QString &texto) { MessageDlg(texto, mtWarning, mbOK); };
    t->erro = [](const QString &texto) { MessageDlg(texto, mtError, mbOK); };
    t->pergunta = [](const QString &texto) { return MessageDlg(texto, mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) == mrYes; };
    if (aguardarConsulta)
        t->aguardar = aguardarConsulta;
    t->intervaloConsulta = FIntervaloConsultaSefaz;
    t->numeroTentativas = FNumeroTentativas;
    t->forma = formaEmissaoNFe();
    t->motivoContingencia = motivoContingencia();
    t->delimitador = delimitador;
    t->contexto.descricaoAmbiente = lblAmbiente->text();
    t->contexto.ambiente = edoc_manager::LetraAmbiente(lblAmbiente->text());
    t->contexto.impressoraEdoc = impressoraTx2NFeNativo(conexaoNFe());
    t->contexto.codigoCsrt = edoc_manager::CodigoCSRTConfigurado();
    t->contexto.log = [this](const QString &texto, bool erro) { exibirLog(texto, erro ? QColor(Qt::red) : QColor(Qt::black)); };
    t->respostas = respostasCancelamento;
    t->nfce = FIs_NFCe ? spdNFCe : nullptr;
    return t;
}

bool TF_eDoc_Nativo::abaRomaneioAtiva() const
{
    return PageControl1->currentWidget() == TabSheetRomaneio;
}

void TF_eDoc_Nativo::acaoNaSelecaoNFe(const QString &avisoNFCe, void (TF_eDoc_Nativo::*acao)(dataset::Query *))
{
    if (FIs_NFCe) {
        MessageDlg(avisoNFCe, mtWarning, mbOK);
        return;
    }
    if (abaRomaneioAtiva())
        validarDataFaturamentoRomaneio();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetNFe || frente == TabSheetRomaneio || frente == TabSheetOrdemCompra)
        (this->*acao)(selecionarNFe());
}

void TF_eDoc_Nativo::btnEnviaClick()
{
    if (abaNFSeAtiva()) {
        enviarNFSeFacade();
        return;
    }
    if (abaMDFeAtiva()) {
        enviarMDFeFacade();
        return;
    }
    if (abaCTeAtiva()) {
        transmitirCTe();
        return;
    }
    acaoNaSelecaoNFe(QString::fromUtf8("Atenção! Operação não permitida. O envio de documento NFC-e deve ser feito pelo PDV!"), &TF_eDoc_Nativo::enviarNFe);
}

void TF_eDoc_Nativo::enviarNFe(dataset::Query *query)
{
    const QStringList avisos = edoc_manager::verificaSelecaoEnvioNFe(conexaoNFe(), edoc_manager::contaNFeSelecionadas(conexaoNFe()),
                                                                     edoc_manager::OperacaoEnvio::Envio, {formaEmissaoNFe().codigo, motivoContingencia()});
    for (const QString &a : avisos)
        MessageDlg(a, mtWarning, mbOK);
    if (!avisos.isEmpty())
        return;
    RichProgresso->clear();
    try {
        if (abaRomaneioAtiva() && Q_Romaneio->Active() && !Q_Romaneio->IsEmpty() &&
            remessaSemChaveAdquirente(conexaoNFe(), Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger(),
                                      [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); })) {
            exibirLog(avisoRemessaSemChaveAdquirente(), Qt::red);
            return;
        }
        const std::vector<NFeSelecionada> selecao = lerNFeSelecionadas(conexaoNFe());
        // The return of a cattle order goes after its entry invoice.
        if (PageControl1->currentWidget() == TabSheetOrdemCompra) {
            const bool saida = std::any_of(selecao.begin(), selecao.end(), [](const NFeSelecionada &n) { return n.tipo_documento == 1; });
            const bool entrada = std::any_of(selecao.begin(), selecao.end(), [](const NFeSelecionada &n) { return n.tipo_documento == 0; });
            if (saida && entrada) {
                MessageDlg(QString::fromUtf8("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"), mtError, mbOK);
                return;
            }
        }
        // The shipping list's card sales: the pre-authorisation checked first (those it refuses go to processing,
        // out of the batch), the transactions captured after the send (aposEnvioNFeNativo).
        const bool romaneio = abaRomaneioAtiva();
        std::vector<NFeSelecionada> lote = selecao;
        // A Supplier Pay pre-authorisation refused stops the send before anything is transmitted.
        if (romaneio)
            validarPreAutorizacaoSupplierPay();
        if (romaneio) {
            const std::set<int> recusadas = consultarPagamentosCartao();
            std::erase_if(lote, [&](const NFeSelecionada &n) { return recusadas.count(n.id_nota_fiscal) > 0; });
        }
        if (!lote.empty()) {
            const std::unique_ptr<TransmissaoNFe> transmissao = transmissaoNFe();
            transmissao->notaNoLote = [this, query](int idNota) {
                if (query && query->Active() && query->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(idNota)))
                    atualizarDadosNFeRomaneio(query);
            };
            transmissao->enviarLoteNFe(lote);
        }
        aposEnvioNFeNativo(query, romaneio);
        if (romaneio)
            enviarArquivoExpedicaoEmail(query);
        // The authorised ones e-mailed to their recipients, without the log.
        if (!lote.empty()) {
            try {
                gerenciaReenvioemails(query, true);
            } catch (const std::exception &e) {
                exibirLog(mensagemErro(e), Qt::red);
            }
        }
        exibirLog(QString(), Qt::black);
        atualizarSelecao(query);
    } catch (const std::exception &e) {
        atualizarSelecao(query);
        exibirLog(QString(), Qt::red);
        exibirLog(mensagemErro(e), Qt::red);
    }
}

void TF_eDoc_Nativo::btnResolveClick()
{
    if (abaNFSeAtiva()) {
        resolverNFSeFacade();
        return;
    }
    if (abaMDFeAtiva()) {
        resolverMDFeFacade();
        return;
    }
    if (abaCTeAtiva()) {
        resolverCTeFacade();
        return;
    }
    acaoNaSelecaoNFe(QString::fromUtf8("Atenção! Operação não permitida. Resolver documento NFC-e deve ser feito pelo PDV!"),
                     &TF_eDoc_Nativo::resolverNFeFacade);
}

void TF_eDoc_Nativo::resolverNFeFacade(dataset::Query *Q_Notas)
{
    RichProgresso->clear();
    try {
        if (transmissaoNFe()->resolverNFeFacade(lerNFeSelecionadas(conexaoNFe())))
            aposResolveNFeNativo(Q_Notas);
    } catch (const std::exception &e) {
        exibirLog(mensagemErro(e), Qt::red);
    }
    atualizarSelecao(Q_Notas);
}

void TF_eDoc_Nativo::atualizarSelecao(dataset::Query *selecao)
{
    try {
        dataset::Query *q = queryDocumentoAtivo();
        if (!q || !selecao)
            return;
        QList<int> ids;
        if (selecao->Active())
            for (selecao->First(); !selecao->Eof(); selecao->Next())
                ids << selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
        q->Close();
        q->Open();
        if (!q->FindField(QStringLiteral("ID_NOTA_FISCAL")))
            return;
        for (const int id : ids) {
            if (!q->Locate(QStringLiteral("ID_NOTA_FISCAL"), id))
                continue;
            if (q->FindField(QStringLiteral("SEL"))) {
                q->Edit();
                q->FieldByName(QStringLiteral("SEL")).SetValue(1);
                q->Post();
            }
            if (PageControl1->currentWidget() == TabSheetNFe && q->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("C"))
                GroupCancelamento->setVisible(true);
        }
    } catch (const std::exception &e) {
        exibirLog(mensagemErro(e), Qt::red);
    }
}

void TF_eDoc_Nativo::btnCancelaClick()
{
    if (abaRomaneioAtiva())
        validarDataFaturamentoRomaneio();
    cancelarFacade();
}

void TF_eDoc_Nativo::cancelarFacade()
{
    if (abaCTeAtiva()) {
        cancelarCTeFacade();
        return;
    }
    QWidget *frente = PageControl1->currentWidget();
    if (abaMDFeAtiva()) {
        cancelarMDFeFacade();
        return;
    }
    if (frente != TabSheetNFe && frente != TabSheetRomaneio && frente != TabSheetOrdemCompra) {
        MessageDlg(QString::fromUtf8("O cancelamento dos documentos desta aba ainda não está disponível neste módulo."), mtInformation, mbOK);
        return;
    }
    selecionarNFe();
    const VerificacaoCancelamento v =
        verificaSelecaoCancelamento(conexaoNFe(), lerNFeSelecionadas(conexaoNFe()), V_ValidaSigSifApuracaoFechamentoAbate, V_ExistGuiaRecolhimento);
    for (const QString &i : v.informacoes)
        MessageDlg(i, mtInformation, mbOK);
    if (!v.aviso.isEmpty()) {
        MessageDlg(v.aviso, mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    // Ticks changed while the question was open count.
    selecionarNFe();
    Q_NFeCancelamento->Close();
    Q_NFeCancelamento->Open();
    const int utiliza = Q_ParametrosVendas->Active() && !Q_ParametrosVendas->IsEmpty() && Q_ParametrosVendas->FindField(QStringLiteral("UTILIZA_NFE"))
                            ? Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger()
                            : 1;
    auto *dialogo = new fiscal_services::TF_eDocNFeCancelamento(this, Q_NFeCancelamento, utiliza, frente == TabSheetRomaneio,
                                                                [this](fiscal_services::TF_eDocNFeCancelamento *d) { InformacoesDoCancelamento(d); });
    RichProgresso->clear();
    respostasCancelamento = RespostasCancelamento();
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this, dialogo] {
        delete dialogo;
        habilitaControles(true, false);
    });
    try {
        gerenciaCancelamento(dialogo, verificaSelecaoCancelamento(conexaoNFe(), lerNFeSelecionadas(conexaoNFe()), false, false).notas);
    } catch (const std::exception &e) {
        atualizarSelecao(Q_NFeSelecionada);
        exibirLog(mensagemErro(e), Qt::red);
    }
    if (respostasCancelamento.cancelamento_nota && PageControl1->currentWidget() == TabSheetNFe)
        GroupCancelamento->setVisible(true);
}

void TF_eDoc_Nativo::InformacoesDoCancelamento(QObject *sender)
{
    // The answers are read once, when OK confirms; the call of the dialog's going away changes nothing.
    auto *d = qobject_cast<fiscal_services::TF_eDocNFeCancelamento *>(sender);
    if (!d || !d->vCancelar)
        return;
    respostasCancelamento.justificativa = d->MemoJustificativaCancelamento->toPlainText();
    respostasCancelamento.reimprime = d->vReimprime;
    respostasCancelamento.cancelamento_nota = d->vCancelar;
    respostasCancelamento.motivo = d->vMotivoCancelamento;
    respostasCancelamento.id_recepcao_produto = d->vRecepcaoFisica;
    respostasCancelamento.sequencial_pedido_destino = d->vPedidoDestino;
    respostasCancelamento.variosDocumentosComLeitor = d->vVariosDocumentosComLeitor;
}

void TF_eDoc_Nativo::gerenciaCancelamento(fiscal_services::TF_eDocNFeCancelamento *dialogo, const std::vector<NFeSelecionada> &notas)
{
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresaAtiva());
    Q_ParametrosVendas->Open();
    const int utiliza = Q_ParametrosVendas->IsEmpty() ? 0 : Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger();
    dialogo->MemoJustificativaCancelamento->clear();
    dialogo->exec();
    if (!respostasCancelamento.cancelamento_nota)
        return;
    const auto devolve = qScopeGuard([this] { atualizarSelecao(Q_NFeSelecionada); });
    for (const NFeSelecionada &n : notas) {
        std::unique_ptr<TransmissaoNFe> t = transmissaoNFe();
        if (utiliza != 0)
            t->cancelarNFe(n, utiliza);
        else
            t->cancelarNotaSemEvento(n);
        respostasCancelamento.justificativa = t->respostas.justificativa;
        cancelarFaturamentoSupplierPay(n.id_nota_fiscal);
    }
    if (utilizaSistemaMonitoramento)
        cancelarIntegracaoViagem();
}

void TF_eDoc_Nativo::dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                                       int sequencial_pedido_destino, bool cancelamento_nota)
{
    respostasCancelamento = RespostasCancelamento{justificativa, motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino, cancelamento_nota};
}

void TF_eDoc_Nativo::cancelarNFe(double id_nota_fiscal)
{
    NFeSelecionada n;
    n.id_nota_fiscal = int(id_nota_fiscal);
    std::unique_ptr<TransmissaoNFe> t = transmissaoNFe();
    t->cancelarNFe(n, 1);
    respostasCancelamento = t->respostas;
}

edoc::TRetornoManager TF_eDoc_Nativo::enviar_nfeEpec_completo(dataset::Query *q_notas)
{
    Q_UNUSED(q_notas);
    return transmissaoNFe()->enviar_nfeEpec_completo(lerNFeSelecionadas(conexaoNFe()));
}

void TF_eDoc_Nativo::inutilizarFacade()
{
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetMDFe) {
        MessageDlg(QStringLiteral("Falta Desenvolver!"), mtWarning, mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        MessageDlg(QString::fromUtf8("A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção o serviço de "
                                     "Inutilização de CT-e será desativado pela SEFAZ conforme Norma Técnica 2023.001"),
                   mtError, mbOK);
        return;
    }
    fiscal_services::TF_Inutilizacao_eDoc janela(this);
    janela.setarTipoInutilizacao(0);
    janela.codigoEmpresa = empresaAtiva() > 0 ? empresaAtiva() : codigoEmpresa();
    janela.vInutilizarNFe = [this](const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie, const QString &ini,
                                   const QString &fim, const QString &justificativa) {
        return InutilizarNFe(ano, cnpj, modelo, serie, ini, fim, justificativa);
    };
    janela.exec();
}

edoc::TRetornoManager TF_eDoc_Nativo::InutilizarNFe(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                                    const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa)
{
    return transmissaoNFe()->InutilizarNFe(aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa);
}

void TF_eDoc_Nativo::prcInutilizarCTe(QObject *sender, const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                      const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa, edoc::TRetornoManager &pRetorno)
{
    Q_UNUSED(sender);
    pRetorno = edoc::LerRetornoInutilizacao(spdCTe->InutilizarCT(aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa));
}

} // namespace korva::edoc_native
