// TF_eDoc's actions on the selected documents: cancellation, XML export, e-mail, preview and printing.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/AcoesDocumentoDFe.h"
#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/EnvioNFSe.h"
#include "edoc_manager/core/NotaFormularioContinuo.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SupplierPay.h"
#include "edoc_manager/windows/RelatorioConferenciaCTe.h"
#include "edoc_manager/windows/RelatorioConferenciaNFe.h"
#include "edoc_server/core/AcoesSelecao.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "fiscal_services/windows/U_Inutilizacao_CTe.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "forms/kit/FormKit.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/reports/Report.h"
#include "platform/core/Application.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace korva::edoc_server {

using namespace korva;

namespace {

db::Connection &conexaoAcoes()
{
    return globals::DataModule_Library->Database1->connection();
}

const QColor kVerde(0, 128, 0);

QString textoCampo(dataset::Query *q, const char *nome)
{
    dataset::Field *f = q->FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}

// A document the server renders: authorised, or issued in a contingency (printed before its authorisation).
bool imprimivel(const QString &situacao, int formaEmissao)
{
    return situacao == QLatin1String("A") || formaEmissao != 1;
}

QString mensagemNenhumSelecionado()
{
    return QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");
}

// The rows of a selection (NF-e or CT-e) as the checks read them; the query left on its first row.
QList<edoc_manager::NFeSelecionada> documentosDaSelecao(dataset::Query *selecao, bool cte)
{
    QList<edoc_manager::NFeSelecionada> documentos;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        edoc_manager::NFeSelecionada n;
        n.idNotaFiscal = textoCampo(selecao, cte ? "ID_CTE" : "ID_NOTA_FISCAL").toLongLong();
        n.numeroDocumento = textoCampo(selecao, "NUMERO_DOCUMENTO");
        n.serie = textoCampo(selecao, "SERIE");
        n.situacao = textoCampo(selecao, "SITUACAO");
        n.chaveAcesso = textoCampo(selecao, "CHAVE_ACESSO");
        const QString forma = textoCampo(selecao, "FORMA_EMISSAO");
        n.formaEmissao = forma.isEmpty() ? 1 : forma.toInt();
        documentos << n;
    }
    selecao->First();
    return documentos;
}

// A tab's own action (the MDF-e's of U_eDocMDFeEventos.cpp, the NFS-e's): a refusal it already told stops in silence, any other
// failure goes to the log in red.
void acaoDaAba(const std::function<void()> &acao, const std::function<void(const QString &)> &logVermelho)
{
    try {
        acao();
    } catch (const std::exception &) {
        if (!core::isSilentAbort(std::current_exception()))
            logVermelho(core::exceptionMessage(std::current_exception()));
    }
}

// The actions do not act on MDF-e yet: with the MDF-e tab in front, the warning; whether it was shown.
bool mdfeAindaNaoDesenvolvido(bool abaMdfe)
{
    if (abaMdfe)
        core::MessageDlg(QStringLiteral("Falta Desenvolver!"), core::mtWarning, core::mbOK);
    return abaMdfe;
}

} // namespace

void TF_eDoc::criaAcoes()
{
    Q_NFeCancelamento = new dataset::Query(this);
    Q_NFeCancelamento->setObjectName(QStringLiteral("Q_NFeCancelamento"));
    Q_NFeCancelamento->SQL().SetText(edoc_manager::SQLNFeCancelamento());
    // The dialog's work columns are edited in the cache only.
    Q_NFeCancelamento->SetCachedUpdates(true);

    GroupCancelamento = forms::control<QGroupBox>(TabSheetNFe, "GroupCancelamento", ui::ControlKind::None);
    GroupCancelamento->setTitle(QStringLiteral("Cancelamento"));
    auto *cancelamento = new QVBoxLayout(GroupCancelamento);
    cancelamento->addWidget(new QLabel(QString::fromUtf8("Cancelamento solicitado ao Gerenciador e-Doc."), GroupCancelamento));
    if (TabSheetNFe->layout())
        TabSheetNFe->layout()->addWidget(GroupCancelamento);
    GroupCancelamento->hide();

    siSelecionaPasta = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta")); };
    SalvarXMLDFe = [this](const QString &nome) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar XML"), nome, QStringLiteral("Xml Files (*.xml)"));
    };
    mostraRelatorio = [this](reports::Report &relatorio) {
        forms::TF_Preview preview(this);
        preview.Execute(&relatorio);
    };

    for (QPushButton *b : {btnCancela, btnImprime, btnPreview, btnReenviaEmail, btnExportaXml, btnInutiliza}) {
        b->setEnabled(true);
        b->setToolTip(QString());
    }
    const auto guardado = [this](void (TF_eDoc::*f)()) { return [this, f] { core::Guarded([this, f] { (this->*f)(); }); }; };
    connect(btnCancela, &QPushButton::clicked, this, guardado(&TF_eDoc::btnCancelaClick));
    connect(btnExportaXml, &QPushButton::clicked, this, guardado(&TF_eDoc::btnExportaClick));
    connect(btnReenviaEmail, &QPushButton::clicked, this, guardado(&TF_eDoc::btnReenviaClick));
    connect(btnPreview, &QPushButton::clicked, this, guardado(&TF_eDoc::btnPreviewClick));
    connect(btnImprime, &QPushButton::clicked, this, guardado(&TF_eDoc::btnImprimeClick));
    connect(btnInutiliza, &QPushButton::clicked, this, guardado(&TF_eDoc::inutilizarFacade));
}

std::unique_ptr<AcoesSelecao> TF_eDoc::acoes()
{
    if (!Q_Parametros->Active())
        carregaParametrosEmpresa(empresaAtiva());
    const QString grupo = Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("EDOC_GRUPO")).AsString();
    auto a = std::make_unique<AcoesSelecao>(
        conexaoAcoes(), m_cliente, grupo, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [this](const QString &chave, double id) { return envioNFe().consultarNFe(chave, id); });
    a->aviso = [](const QString &texto) { core::MessageDlg(texto, core::mtWarning, core::mbOK); };
    a->erro = [](const QString &texto) { core::MessageDlg(texto, core::mtError, core::mbOK); };
    a->utilizaNfe = !Q_ParametrosVendas->Active() || Q_ParametrosVendas->IsEmpty() ||
                    Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() != 0;
    a->respostas = respostasCancelamento;
    return a;
}

DadosNFSe TF_eDoc::dadosNFSe(double idNotaFiscal)
{
    const db::ResultSet r = conexaoAcoes().query(
        QStringLiteral("SELECT N.SERIE, N.NUMERO_DOCUMENTO, N.DATA_EMISSAO, E.CIDADE, KORVA.SO_NUMERO(E.CGC) CNPJ FROM KORVA_NFE.NOTA_FISCAL N "
                       "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.ID_NOTA_FISCAL = :ID"),
        db::Params{}.set(QStringLiteral("ID"), idNotaFiscal, db::ParamType::Float));
    DadosNFSe d;
    d.idNotaFiscal = idNotaFiscal;
    if (r.isEmpty())
        return d;
    d.serie = r.value(0, 0).toString().trimmed();
    d.numero = r.value(0, 1).toString().trimmed();
    d.dataEmissao = r.value(0, 2).toDate();
    d.cidade = r.value(0, 3).toString().trimmed();
    d.cnpj = r.value(0, 4).toString();
    return d;
}

// --- cancellation

void TF_eDoc::btnCancelaClick()
{
    validarDataFaturamentoRomaneio();
    recusaSemControle("Cancelamento do Documento Fiscal");
    cancelarFacade();
}

void TF_eDoc::dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                                int sequencial_pedido_destino, bool cancelamento_nota)
{
    respostasCancelamento = edoc_manager::RespostasCancelamento{justificativa, motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino,
                                                                cancelamento_nota};
}

void TF_eDoc::cancelarFacade()
{
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        acaoDaAba([this] { cancelarMDFe(selecionarMDFe()); }, [this](const QString &m) { exibirLog(m, Qt::red); });
        return;
    }
    const bool cte = abaCTeNaFrente();
    dataset::Query *selecao = cte ? selecionarCTe() : selecionarNFe();
    const QList<edoc_manager::NFeSelecionada> documentos = documentosDaSelecao(selecao, cte);
    edoc_manager::VerificacaoCancelamento v;
    if (cte) {
        v = edoc_manager::verificaSelecaoCancelamentoCTe(documentos, codigoFormaEmissaoAtual(), false);
    } else {
        v = edoc_manager::verificaSelecaoCancelamento(documentos, contextoCancelamentoNFe());
    }
    for (const QString &a : v.avisos)
        core::MessageDlg(a, core::mtInformation, core::mbOK);
    if (v.aviso) {
        core::MessageDlg(*v.aviso, core::mtWarning, core::mbOK);
        return;
    }
    const QString pergunta = cte ? QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?") : QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?");
    if (core::MessageDlg(pergunta, core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    m_linhasCancelamento = v.linhas;
    m_tipoReimpressao = v.tipoReimpressao;
    std::exception_ptr falha;
    {
        const std::unique_ptr<fiscal_services::TF_eDocCancelamento> dialogo = criaDialogoCancelamento();
        const auto solta = qScopeGuard([this] { m_dialogoCancelamento = nullptr; });
        RichProgresso->clear();
        respostasCancelamento = edoc_manager::RespostasCancelamento();
        habilitarBotoes(false);
        try {
            if (cte) {
                gerenciaCancelamentoCTe(selecao);
            } else {
                gerenciaCancelamento(selecao);
                // The trips of the cancelled invoices' shipping lists are withdrawn from monitoring.
                if (utilizaSistemaMonitoramento)
                    cancelarViagensMonitoramento();
            }
        } catch (const std::exception &) {
            falha = std::current_exception();
        }
    }
    // The insurance run follows the CT-e dialog however it ended (left, confirmed or broken by an error): it
    // endorses the selection and the cancellations still pending at the insurer, and ticks the selection again.
    if (cte)
        gerenciarAverbacaoSeguro(true);
    if (falha) {
        const QString mensagem = core::exceptionMessage(falha);
        if (cte)
            remarcarSelecaoCTe();
        else
            remarcarSelecaoNFe(notasDaSelecao(selecao));
        exibirLog(QString(), Qt::red);
        exibirLog(mensagem, Qt::red);
    }
    if (!cte && respostasCancelamento.cancelamento_nota && PageControl1->currentWidget() == TabSheetNFe)
        GroupCancelamento->setVisible(true);
}

edoc_manager::ContextoCancelamento TF_eDoc::contextoCancelamentoNFe() const
{
    edoc_manager::ContextoCancelamento contexto;
    contexto.codigoModoAtual = codigoFormaEmissaoAtual();
    contexto.abateFechado = V_ValidaSigSifApuracaoFechamentoAbate;
    contexto.guiaRecolhimento = V_ExistGuiaRecolhimento;
    return contexto;
}

void TF_eDoc::BtnCancelaIntegralClick()
{
    cancelarImpressao(0);
}

void TF_eDoc::BtnCancelaFormularioClick()
{
    cancelarImpressao(1);
}

void TF_eDoc::cancelarImpressao(int pImprime)
{
    const auto volta = qScopeGuard([this] { habilitaControlesImpressao(true, false); });
    dataset::Query *selecao = selecionarNFe();
    const edoc_manager::VerificacaoCancelamento v = edoc_manager::verificaSelecaoCancelamento(documentosDaSelecao(selecao, false), contextoCancelamentoNFe());
    for (const QString &a : v.avisos)
        core::MessageDlg(a, core::mtInformation, core::mbOK);
    if (v.aviso) {
        core::MessageDlg(*v.aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (core::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), core::mtConfirmation, core::mbYes | core::mbNo) !=
        core::mrYes)
        return;
    m_linhasCancelamento = v.linhas;
    m_tipoReimpressao = v.tipoReimpressao;
    const std::unique_ptr<fiscal_services::TF_eDocCancelamento> dialogo = criaDialogoCancelamento();
    const auto solta = qScopeGuard([this] { m_dialogoCancelamento = nullptr; });
    // 1: only the paper form is lost, the invoice is printed again.
    dialogo->imprime = pImprime;
    respostasCancelamento = edoc_manager::RespostasCancelamento();
    habilitaControlesImpressao(false, false);
    try {
        gerenciaCancelamento(selecao);
        if (respostasCancelamento.cancelamento_nota && PageControl1->currentWidget() == TabSheetNFe) {
            GroupCancelamento->setFixedHeight(50);
            GroupCancelamento->setVisible(true);
        }
    } catch (const std::exception &) {
        const QString mensagem = core::exceptionMessage(std::current_exception());
        remarcarSelecaoNFe(notasDaSelecao(selecao));
        exibirLog(QString(), Qt::red);
        exibirLog(mensagem, Qt::red);
    }
}

std::unique_ptr<fiscal_services::TF_eDocCancelamento> TF_eDoc::criaDialogoCancelamento()
{
    carregaParametrosEmpresa(empresaAtiva());
    Q_NFeCancelamento->Close();
    Q_NFeCancelamento->Open();
    const int utiliza = Q_ParametrosVendas->IsEmpty() ? 1 : Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger();
    auto dialogo = std::make_unique<fiscal_services::TF_eDocCancelamento>(this, Q_NFeCancelamento,
                                                                          PageControl1->currentWidget() == TabSheetRomaneio, utiliza);
    dialogo->dadosCancelamento = [this, d = dialogo.get()](const QString &j, const QString &m, int r, int rec, int dest, bool c) {
        dadosCancelamento(j, m, r, rec, dest, c);
        respostasCancelamento.variosDocumentosComLeitor = d->vVariosDocumentosComLeitor;
    };
    m_dialogoCancelamento = dialogo.get();
    return dialogo;
}

void TF_eDoc::gerenciaCancelamento(dataset::Query *selecao)
{
    carregaParametrosEmpresa(empresaAtiva());
    const bool utilizaNfe = Q_ParametrosVendas->IsEmpty() || Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() != 0;
    if (!m_dialogoCancelamento)
        return;
    m_dialogoCancelamento->MemoJustificativaCancelamento->clear();
    m_dialogoCancelamento->validaReimpressao(m_tipoReimpressao);
    m_dialogoCancelamento->exec();
    if (!respostasCancelamento.cancelamento_nota)
        return;
    const QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    const auto devolve = qScopeGuard([this, &notas] { remarcarSelecaoNFe(notas); });
    for (int i = 0; i < notas.size(); ++i) {
        if (!m_linhasCancelamento.isEmpty() && !m_linhasCancelamento.contains(i))
            continue;
        if (utilizaNfe) {
            cancelarNFe(notas.at(i).chaveAcesso, double(notas.at(i).idNotaFiscal));
        } else {
            // A company without NF-e: the printed invoice is cancelled in the database only.
            edoc_manager::DadosCancelamentoImpressa dados;
            dados.confirmado = respostasCancelamento.cancelamento_nota;
            dados.justificativa = respostasCancelamento.justificativa;
            dados.motivo = respostasCancelamento.motivo;
            dados.reimprime = respostasCancelamento.reimprime;
            dados.idRecepcao = respostasCancelamento.id_recepcao_produto;
            dados.pedidoDestino = respostasCancelamento.sequencial_pedido_destino;
            cancelarNotaImpressa(double(notas.at(i).idNotaFiscal), dados);
        }
    }
}

void TF_eDoc::gerenciaCancelamentoCTe(dataset::Query *selecao)
{
    if (!m_dialogoCancelamento)
        return;
    m_dialogoCancelamento->MemoJustificativaCancelamento->clear();
    m_dialogoCancelamento->validaReimpressao(m_tipoReimpressao);
    m_dialogoCancelamento->exec();
    if (!respostasCancelamento.cancelamento_nota)
        return;
    QList<double> ctes;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ctes << selecao->FieldByName(QStringLiteral("ID_CTE")).AsFloat();
    // The service's state and emission mode brought up to date first (only while "Atualiza" may ask).
    if (!ctes.isEmpty())
        consultarStatusCTe();
    for (double id : ctes)
        cancelarCTe(id);
    remarcarSelecaoCTe();
}

bool TF_eDoc::cancelarNFe(const QString &chave, double id_nota_fiscal)
{
    std::unique_ptr<AcoesSelecao> a = acoes();
    const auto guarda = qScopeGuard([this, &a] { respostasCancelamento.justificativa = a->respostas.justificativa; });
    if (abaNFSeAtiva()) {
        const DadosNFSe nfse = dadosNFSe(id_nota_fiscal);
        return a->cancelarNFe(id_nota_fiscal, chave, &nfse);
    }
    if (!a->cancelarNFe(id_nota_fiscal, chave))
        return false;
    // The cancellation committed: the Supplier Pay billing of the invoice's order is cancelled at the service. A
    // refusal keeps the invoice cancelled with its Supplier Pay step pending, and reaches the log.
    db::Connection &c = conexaoAcoes();
    edoc_manager::cancelarFaturamentoSupplierPay(
        c, id_nota_fiscal, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [&c](double id) { edoc_manager::marcarSupplierPayPendente(c, id); });
    return true;
}

bool TF_eDoc::cancelarCTe(double id_cte)
{
    std::unique_ptr<AcoesSelecao> a = acoes();
    const auto guarda = qScopeGuard([this, &a] { respostasCancelamento.justificativa = a->respostas.justificativa; });
    return a->cancelarCTe(id_cte);
}

void TF_eDoc::setarSituacaoNFeCancelada(double id_nota_fiscal, const QString &chave_acesso, const QString &numero_protocolo_cancelamento,
                                        const QString &data_cancelamento)
{
    acoes()->setarSituacaoNFeCancelada(id_nota_fiscal, chave_acesso, numero_protocolo_cancelamento, data_cancelamento);
}

void TF_eDoc::inutilizarFacade()
{
    if (mdfeAindaNaoDesenvolvido(abaMDFeAtiva()))
        return;
    if (abaCTeNaFrente()) {
        fiscal_services::TF_Inutilizacao_CTe janela(this);
        janela.exec();
        return;
    }
    fiscal_services::TF_Inutilizacao_eDoc janela(this);
    janela.setarTipoInutilizacao(abaNFSeAtiva() ? 1 : 0);
    janela.exec();
}

// --- XML export

void TF_eDoc::btnExportaClick()
{
    exportarXmlFacade();
}

void TF_eDoc::exportarXmlFacade()
{
    if (visaoDfe()) {
        vTipo = QStringLiteral("Exportar");
        try {
            processarDocumentoDFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
        return;
    }
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        acaoDaAba(
            [this] {
                dataset::Query *selecao = selecionarMDFe();
                const QString pasta = siSelecionaPasta ? siSelecionaPasta() : QString();
                if (pasta.isEmpty())
                    return;
                RichProgresso->clear();
                exportarXmlMDFe(selecao, pasta);
                exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, kVerde);
            },
            [this](const QString &m) { exibirLog(m, Qt::red); });
        return;
    }
    try {
        const bool cte = abaCTeNaFrente();
        dataset::Query *selecao = cte ? selecionarCTe() : selecionarNFe();
        const QList<edoc_manager::NFeSelecionada> documentos = documentosDaSelecao(selecao, cte);
        if (const auto aviso = edoc_manager::verificaSelecao(
                cte ? edoc_manager::VerificacaoSituacao::ExportaXMLCTe : edoc_manager::VerificacaoSituacao::ExportaXml, documentos)) {
            core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
            core::Abort();
        }
        if (core::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
            return;
        habilitarBotoes(false);
        const QString pasta = siSelecionaPasta ? siSelecionaPasta() : QString();
        if (pasta.isEmpty())
            return;
        RichProgresso->clear();
        gerenciaExportacao(selecao, pasta);
        exibirLog(QString(), kVerde);
        exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, kVerde);
    } catch (const std::exception &) {
        exibirLog(QStringLiteral(" "), Qt::red);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::gerenciaExportacao(dataset::Query *selecao, const QString &pasta)
{
    const bool cte = abaCTeNaFrente();
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        if (cte)
            exportarXmlCTe(textoCampo(selecao, "CHAVE_ACESSO"), pasta);
        else
            exportarXmlNFe(textoCampo(selecao, "CHAVE_ACESSO"), pasta, textoCampo(selecao, "ID_NOTA_FISCAL").toDouble());
    }
    selecao->First();
}

void TF_eDoc::exportarXmlNFe(const QString &chave, const QString &pasta, double id_nota_fiscal)
{
    try {
        if (abaNFSeAtiva()) {
            const DadosNFSe nfse = dadosNFSe(id_nota_fiscal);
            acoes()->exportarXmlNFe(chave, pasta, &nfse);
        } else {
            acoes()->exportarXmlNFe(chave, pasta);
        }
    } catch (const std::exception &) {
        const QString mensagem = core::exceptionMessage(std::current_exception());
        core::MessageDlg(QStringLiteral("Problemas ao exportar XML!\r") + mensagem, core::mtError, core::mbOK);
        habilitarBotoes(true, true);
        throw core::Exception(mensagem);
    }
}

void TF_eDoc::exportarXmlCTe(const QString &chave, const QString &pasta)
{
    try {
        acoes()->exportarXmlCTe(chave, pasta);
    } catch (const std::exception &) {
        const QString mensagem = core::exceptionMessage(std::current_exception());
        core::MessageDlg(QStringLiteral("Problemas ao exportar XML!\r") + mensagem, core::mtError, core::mbOK);
        habilitarBotoes(true, true);
        throw core::Exception(mensagem);
    }
}

// --- e-mail

void TF_eDoc::btnReenviaClick()
{
    reenviarEmailFacade();
}

void TF_eDoc::reenviarEmailFacade()
{
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        acaoDaAba([this] { gerenciaReenvioEmailsMDFe(selecionarMDFe()); }, [this](const QString &m) { exibirLog(m, Qt::red); });
        return;
    }
    if (abaNFSeAtiva()) {
        acaoDaAba([this] { gerenciaReenvioemailsNFSe(selecionarNFSe()); }, [this](const QString &m) { exibirLog(m, Qt::red); });
        return;
    }
    const bool cte = abaCTeNaFrente();
    dataset::Query *selecao = cte ? selecionarCTe() : selecionarNFe();
    const QList<edoc_manager::NFeSelecionada> documentos = documentosDaSelecao(selecao, cte);
    if (const auto aviso = edoc_manager::verificaSelecao(
            cte ? edoc_manager::VerificacaoSituacao::ReenviarEmailCTe : edoc_manager::VerificacaoSituacao::ReenviarEmail, documentos)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    const QString pergunta =
        cte ? QStringLiteral("Deseja reenviar o email da CTe?") : QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?");
    if (core::MessageDlg(pergunta, core::mtConfirmation, core::mbYes | core::mbNo) == core::mrYes) {
        RichProgresso->clear();
        habilitarBotoes(false);
        if (cte)
            gerenciaReenvioEmailsCte(selecao);
        else
            gerenciaReenvioemails(selecao);
    }
    // Whatever the answer, the invoices' boletos may go again.
    if (!cte)
        reenviarEmailBoletos(selecao);
}

void TF_eDoc::gerenciaReenvioemails(dataset::Query *selecao)
{
    // The recipient of each invoice in one statement for the whole selection.
    const db::ResultSet r = conexaoAcoes().query(
        QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.ID_ENTIDADE_DEST, E.NOME FROM KORVA_NFE.NOTA_FISCAL N "
                       "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE_DEST "
                       "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    QHash<qint64, std::pair<double, QString>> destinatarios;
    for (int i = 0; i < r.rowCount(); ++i)
        destinatarios.insert(r.value(i, 0).toLongLong(), {r.value(i, 1).toDouble(), r.value(i, 2).toString().trimmed()});
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const auto d = destinatarios.value(textoCampo(selecao, "ID_NOTA_FISCAL").toLongLong());
        enviarEmailNFe(textoCampo(selecao, "CHAVE_ACESSO"), d.second, textoCampo(selecao, "NUMERO_DOCUMENTO"), d.first);
    }
    selecao->First();
}

void TF_eDoc::gerenciaReenvioEmailsCte(dataset::Query *selecao)
{
    const db::ResultSet r = conexaoAcoes().query(QStringLiteral(
        "SELECT C.ID_CTE, C.TOMADOR_PAPEL, C.REMETENTE_ID_ENTIDADE, C.EXPEDIDOR_ID_ENTIDADE, C.RECEBEDOR_ID_ENTIDADE, C.DESTINATARIO_ID_ENTIDADE, "
        "C.TOMADOR_ID_ENTIDADE, R.NOME, X.NOME, B.NOME, D.NOME, T.NOME FROM KORVA_FIS.CTE C "
        "LEFT JOIN KORVA_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE LEFT JOIN KORVA_VEN.ENTIDADE X ON X.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE "
        "LEFT JOIN KORVA_VEN.ENTIDADE B ON B.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE "
        "LEFT JOIN KORVA_VEN.ENTIDADE T ON T.ID_ENTIDADE = C.TOMADOR_ID_ENTIDADE "
        "WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    QHash<qint64, std::pair<double, QString>> tomadores;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QVariant papel = r.value(i, 1);
        const int p = papel.isNull() ? -1 : papel.toInt();
        // The taker's role picks the addressee: sender, dispatcher, receiver, recipient, the taker itself.
        const bool conhecido = p >= 0 && p <= 4;
        tomadores.insert(r.value(i, 0).toLongLong(),
                         {conhecido ? r.value(i, 2 + p).toDouble() : 0.0, conhecido ? r.value(i, 7 + p).toString().trimmed() : QString()});
    }
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const auto t = tomadores.value(textoCampo(selecao, "ID_CTE").toLongLong());
        reenviarEmailCTe(textoCampo(selecao, "CHAVE_ACESSO"), t.second, textoCampo(selecao, "NUMERO_DOCUMENTO"), t.first);
    }
    selecao->First();
}

namespace {

// The invoice addresses ('FA') of an entity, each once.
QStringList enderecosFatura(double idEntidade)
{
    const db::ResultSet r = conexaoAcoes().query(QStringLiteral("SELECT DISTINCT EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :ID "
                                                           "AND TIPO_MAIL = 'FA' AND EMAIL IS NOT NULL ORDER BY EMAIL"),
                                            db::Params{}.set(QStringLiteral("ID"), idEntidade, db::ParamType::Float));
    QStringList lista;
    for (int i = 0; i < r.rowCount(); ++i)
        lista << r.value(i, 0).toString().trimmed();
    return lista;
}

// The e-mail of one document asked of the server once per invoice address of the entity (the answer logged
// in green after `rotuloEnviado` and the number); none: the red line `semEndereco` + name + `rotuloSemEndereco`
// + number.
struct EmailDocumento
{
    QString caminho, chave, nome, numero, assunto, texto, semEndereco, rotuloSemEndereco, rotuloEnviado;
    double idEntidade = 0;
};

void enviaEmailAosEnderecos(edoc_manager::ClienteManager &cliente, const EmailDocumento &e, const std::function<void(const QString &, const QColor &)> &log)
{
    log(QStringLiteral("Configurando envio de email..."), Qt::black);
    log(QString::fromUtf8("Carregando parâmetros..."), Qt::black);
    const QStringList enderecos = enderecosFatura(e.idEntidade);
    if (enderecos.isEmpty()) {
        log(e.semEndereco + e.nome + e.rotuloSemEndereco + e.numero, Qt::red);
        return;
    }
    for (const QString &endereco : enderecos) {
        const QStringList campos{QStringLiteral("EmailDestinatario=") + endereco,
                                 QStringLiteral("ChaveNota=") + e.chave,
                                 QStringLiteral("EmailCCo="),
                                 QStringLiteral("EmailCC="),
                                 QStringLiteral("Assunto=") + e.assunto + e.numero,
                                 QStringLiteral("Texto=") + e.texto,
                                 QStringLiteral("AnexaPDF=1")};
        log(QStringLiteral("Enviando email..."), Qt::black);
        const QString resposta = cliente.postCorpo(e.caminho, QUrl::toPercentEncoding(campos.join(QStringLiteral("\r\n"))));
        log(QStringLiteral("Recuperando retorno..."), Qt::black);
        edoc_manager::validaException(resposta, cliente.delimitador());
        log(resposta + e.rotuloEnviado + e.numero + QString::fromUtf8(" ! Destinatário :") + e.nome, kVerde);
    }
}

// As above; a failure logged in red after `aoFalhar` (the buttons given back).
void enviaEmailDocumento(edoc_manager::ClienteManager &cliente, const EmailDocumento &e, const std::function<void(const QString &, const QColor &)> &log,
                         const std::function<void()> &aoFalhar)
{
    try {
        enviaEmailAosEnderecos(cliente, e, log);
    } catch (const std::exception &) {
        aoFalhar();
        log(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

} // namespace

void TF_eDoc::enviarEmailNFe(const QString &chave, const QString &nome, const QString &numero, double id_entidade)
{
    enviaEmailDocumento(m_cliente,
                        {QStringLiteral("nfe/email"), chave, nome, numero, QString::fromUtf8("NOTA FISCAL ELETRÔNICA : "),
                         QString::fromUtf8("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"),
                         QString::fromUtf8("Não  existe email cadastrado para destinatário: "), QStringLiteral(", nota :"), QStringLiteral("! Nota: "), id_entidade},
                        [this](const QString &t, const QColor &c) { exibirLog(t, c); }, [this] { habilitarBotoes(true, true); });
}

void TF_eDoc::reenviarEmailCTe(const QString &chave, const QString &nome, const QString &numero, double id_entidade)
{
    enviaEmailDocumento(m_cliente,
                        {QStringLiteral("cte/email"), chave, nome, numero, QString::fromUtf8("Envio de Conhecimento Transporte Eletrônico CT-e: "),
                         QString::fromUtf8("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"),
                         QString::fromUtf8("Não existe email cadastrado para destinatário: "), QStringLiteral(", cte :"), QStringLiteral("! CTe: "), id_entidade},
                        [this](const QString &t, const QColor &c) { exibirLog(t, c); }, [this] { habilitarBotoes(true, true); });
}

// --- the imported supplier document

void TF_eDoc::processarDocumentoDFe()
{
    RichProgresso->clear();
    const std::optional<edoc_manager::DocumentoDFe> documento = edoc_manager::documentoDFeAtual(Q_NotasDestinadas);
    if (!documento)
        return;
    edoc_manager::SaidaDocumentoDFe saida;
    saida.log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    saida.salvarXml = SalvarXMLDFe;
    saida.abrePdf = [this](const QString &arquivo, const QString &prefixo) { abrePdfs({arquivo}, prefixo, false); };
    saida.informa = [](const QString &texto) { core::MessageDlg(texto, core::mtInformation, core::mbOK); };
    edoc_manager::gerenciarDocumentoDFe(conexaoAcoes(), m_cliente, vTipo, *documento, obterImpressoraEdoc(), GetNomeDiretorioTemp(), saida);
}

// --- preview and printing

void TF_eDoc::btnPreviewClick()
{
    previewFacade();
}

void TF_eDoc::btnImprimeClick()
{
    imprimeFacade();
}

void TF_eDoc::previewFacade()
{
    if (visaoDfe()) {
        vTipo = QStringLiteral("Visualizar");
        try {
            processarDocumentoDFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
        return;
    }
    try {
        if (abaCTeNaFrente())
            previewCTe();
        else if (abaMDFeAtiva())
            acaoDaAba([this] { previewMDFe(); }, [this](const QString &m) { exibirLog(m, Qt::red); });
        else if (abaNFSeAtiva())
            previewNFSe();
        else
            previewNFe();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::previewNFe()
{
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    globals::LimpaClausulaIn(5);
    QString situacaoAtual;
    try {
        dataset::Query *selecao = selecionarNFe();
        if (selecao->IsEmpty()) {
            core::MessageDlg(mensagemNenhumSelecionado(), core::mtWarning, core::mbOK);
        } else {
            exibirLog(QString::fromUtf8("Buscando documentos eletrônicos..."), Qt::black);
            definirUnidadeImpressao();
            QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-danfe-XXXXXX"));
            std::unique_ptr<AcoesSelecao> a = acoes();
            QStringList arquivos;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                const QString situacao = textoCampo(selecao, "SITUACAO");
                const QString forma = textoCampo(selecao, "FORMA_EMISSAO");
                const QString chave = textoCampo(selecao, "CHAVE_ACESSO");
                const QString numero = textoCampo(selecao, "NUMERO_DOCUMENTO");
                situacaoAtual = situacao;
                if (!imprimivel(situacao, forma.isEmpty() ? 1 : forma.toInt())) {
                    globals::InsereClausulaIn(5, textoCampo(selecao, "ID_NOTA_FISCAL").toInt());
                    continue;
                }
                const QString nome = nomeArquivoDocumento(chave);
                if (nome.isEmpty())
                    continue;
                exibirLog(QStringLiteral("Realizando download da NF-e ") + numero + QStringLiteral(" ..."), Qt::black);
                const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
                try {
                    a->baixarPdf(AcoesSelecao::caminhoPdfNFe(chave), arquivo);
                    arquivos << arquivo;
                } catch (const std::exception &) {
                    exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
                }
                QApplication::processEvents();
            }
            selecao->Last();
            if (!arquivos.isEmpty()) {
                exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."), Qt::black);
                abrePdfs(arquivos, QStringLiteral("Danfe"), false);
            }
        }
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The documents the server does not render, as the conference report.
    edoc_manager::RelatorioConferenciaNFe relatorio;
    const bool tarja = conexaoAcoes()
                           .scalar(QStringLiteral("SELECT COALESCE(NFE_TARJA_CANCELADA, 0) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                   db::Params{}.set(QStringLiteral("E"), empresaAtiva(), db::ParamType::Float))
                           .toInt() == 1;
    const bool cancelada = situacaoAtual == QLatin1String("C");
    if (conexaoAcoes().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5")).toInt() == 0)
        return;
    if (cancelada && !tarja) {
        core::MessageDlg(QString::fromUtf8("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"), core::mtWarning, core::mbOK);
        return;
    }
    if (cancelada)
        relatorio.carimboCancelado();
    else
        relatorio.carimboConferencia();
    edoc_manager::mostraFolhaConferencia(relatorio.prepara(conexaoAcoes()), mostraRelatorio);
}

void TF_eDoc::definirUnidadeImpressao()
{
    const bool unidadeTributada =
        globals::NomeInstalacao() == QLatin1String("LOMWICK") ||
        !conexaoAcoes()
             .scalar(QStringLiteral(" SELECT distinct 1 FROM KORVA_NFE.ITEM_NOTA WHERE UNIDADE_MEDIDA <> UNIDADE_TRIBUTAVEL AND ID_NOTA_FISCAL IN "
                                    "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"))
             .isNull();
    edoc_manager::validaException(
        m_cliente.get(QStringLiteral("nfe/modo?ImprimirUnidadeTributada=") + (unidadeTributada ? QStringLiteral("1") : QStringLiteral("0"))),
        m_cliente.delimitador());
}

void TF_eDoc::previewNFSe()
{
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    globals::LimpaClausulaIn(5);
    try {
        dataset::Query *selecao = selecionarNFe();
        if (selecao->IsEmpty()) {
            core::MessageDlg(mensagemNenhumSelecionado(), core::mtWarning, core::mbOK);
            return;
        }
        QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-nfse-XXXXXX"));
        std::unique_ptr<AcoesSelecao> a = acoes();
        QStringList arquivos;
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const QString forma = textoCampo(selecao, "FORMA_EMISSAO");
            const double id = textoCampo(selecao, "ID_NOTA_FISCAL").toDouble();
            if (!imprimivel(textoCampo(selecao, "SITUACAO"), forma.isEmpty() ? 1 : forma.toInt())) {
                globals::InsereClausulaIn(5, int(id));
                continue;
            }
            const DadosNFSe nfse = dadosNFSe(id);
            const QString nome = nomeArquivoDocumento(nfse.numero);
            if (nome.isEmpty())
                continue;
            const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
            try {
                a->baixarPdf(AcoesSelecao::caminhoPdfNFSe(nfse.cidade, nfse.numero, nfse.serie, textoCampo(selecao, "CHAVE_ACESSO")), arquivo);
                arquivos << arquivo;
            } catch (const std::exception &) {
                exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
            }
        }
        abrePdfs(arquivos, QStringLiteral("Danfe"), false);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::previewCTe()
{
    globals::LimpaClausulaIn(5);
    globals::LimpaClausulaIn(25);
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    bool automatico = false, manual = false;
    try {
        dataset::Query *selecao = selecionarCTe();
        if (selecao->IsEmpty()) {
            core::MessageDlg(mensagemNenhumSelecionado(), core::mtWarning, core::mbOK);
        } else {
            // The emission type and the manual category of each selected CT-e, in one statement.
            const db::ResultSet r = conexaoAcoes().query(QStringLiteral(
                "SELECT C.ID_CTE, COALESCE(C.FORMA_EMISSAO, 1), COALESCE(G.DOCUMENTO_MANUAL, 0) FROM KORVA_FIS.CTE C "
                "LEFT JOIN KORVA_FIS.CATEGORIA_CTE G ON G.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE "
                "WHERE C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
            QHash<qint64, std::pair<int, int>> detalhes;
            for (int i = 0; i < r.rowCount(); ++i)
                detalhes.insert(r.value(i, 0).toLongLong(), {r.value(i, 1).toInt(), r.value(i, 2).toInt()});
            QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-dacte-XXXXXX"));
            std::unique_ptr<AcoesSelecao> a = acoes();
            QStringList arquivos;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                const qint64 id = textoCampo(selecao, "ID_CTE").toLongLong();
                const QString situacao = textoCampo(selecao, "SITUACAO");
                const auto [forma, documentoManual] = detalhes.value(id, {1, 0});
                if (situacao == QLatin1String("A") || situacao == QLatin1String("C") || forma == 5) {
                    const QString chave = textoCampo(selecao, "CHAVE_ACESSO");
                    const QString nome = nomeArquivoDocumento(chave);
                    if (nome.isEmpty())
                        continue;
                    const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
                    try {
                        a->baixarPdf(AcoesSelecao::caminhoPdfCTe(chave), arquivo);
                        arquivos << arquivo;
                    } catch (const std::exception &) {
                        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
                    }
                } else if (documentoManual != 0) {
                    globals::InsereClausulaIn(25, int(id));
                    manual = true;
                } else {
                    globals::InsereClausulaIn(5, int(id));
                    automatico = true;
                }
            }
            selecao->First();
            abrePdfs(arquivos, QStringLiteral("Dactes"), false);
        }
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The CT-e the server does not render, as the DACTE conference (issued by the system, then typed by hand).
    for (const auto &[pedido, manualFlag] : {std::pair{automatico, 0}, std::pair{manual, 1}}) {
        if (!pedido)
            continue;
        edoc_manager::RelatorioConferenciaCTe relatorio;
        edoc_manager::mostraFolhaConferencia(relatorio.prepara(conexaoAcoes(), manualFlag), mostraRelatorio);
    }
}

void TF_eDoc::imprimeFacade()
{
    if (visaoDfe()) {
        vTipo = QStringLiteral("Imprimir");
        try {
            processarDocumentoDFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
        return;
    }
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    if (mdfeAindaNaoDesenvolvido(abaMDFeAtiva()))
        return;
    const bool cte = abaCTeNaFrente();
    const bool nfse = abaNFSeAtiva();
    dataset::Query *selecao = cte ? selecionarCTe() : selecionarNFe();
    if (selecao->IsEmpty()) {
        core::MessageDlg(mensagemNenhumSelecionado(), core::mtWarning, core::mbOK);
        return;
    }
    if (!cte)
        globals::LimpaClausulaIn(5);
    const QString impressora = QString::fromLatin1(QUrl::toPercentEncoding(obterImpressoraEdoc()));
    const bool modoPdf = !cte && conexaoAcoes()
                                     .scalar(QStringLiteral("SELECT COALESCE(IMPRIME_DOCUMENTO_PDF, 0) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                             db::Params{}.set(QStringLiteral("E"), empresaAtiva(), db::ParamType::Float))
                                     .toInt() != 0;
    const bool tarja = conexaoAcoes()
                           .scalar(QStringLiteral("SELECT COALESCE(NFE_TARJA_CANCELADA, 0) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                   db::Params{}.set(QStringLiteral("E"), empresaAtiva(), db::ParamType::Float))
                           .toInt() == 1;
    std::unique_ptr<AcoesSelecao> a = acoes();
    QStringList naoImpressos, arquivos;
    int impressos = 0;
    QString situacaoUltima;
    QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-impressao-XXXXXX"));
    try {
        if (!cte && !nfse)
            definirUnidadeImpressao();
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const QString situacao = textoCampo(selecao, "SITUACAO");
            situacaoUltima = situacao;
            const QString forma = textoCampo(selecao, "FORMA_EMISSAO");
            const QString chave = textoCampo(selecao, "CHAVE_ACESSO");
            const QString numero = textoCampo(selecao, "NUMERO_DOCUMENTO");
            const bool podeImprimir = cte ? (situacao == QLatin1String("A") || situacao == QLatin1String("C") || (!forma.isEmpty() && forma != QLatin1String("1")))
                                          : imprimivel(situacao, forma.isEmpty() ? 1 : forma.toInt());
            if (cte) {
                if (!podeImprimir) {
                    naoImpressos << numero;
                    continue;
                }
                edoc_manager::validaException(m_cliente.get(QStringLiteral("cte/imprime?ChaveNota=") + chave +
                                                            QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1")),
                                              m_cliente.delimitador());
                ++impressos;
                continue;
            }
            const double id = textoCampo(selecao, "ID_NOTA_FISCAL").toDouble();
            if (!podeImprimir) {
                if (modoPdf) {
                    globals::InsereClausulaIn(5, int(id));
                } else if (situacao == QLatin1String("C") && tarja) {
                    globals::InsereClausulaIn(5, int(id));
                    ++impressos;
                } else {
                    naoImpressos << numero;
                }
                continue;
            }
            if (modoPdf) {
                const DadosNFSe d = nfse ? dadosNFSe(id) : DadosNFSe{};
                const QString nome = nomeArquivoDocumento(nfse ? d.numero : chave);
                if (nome.isEmpty())
                    continue;
                const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
                a->baixarPdf(nfse ? AcoesSelecao::caminhoPdfNFSe(d.cidade, d.numero, d.serie, chave) : AcoesSelecao::caminhoPdfNFe(chave), arquivo);
                arquivos << arquivo;
            } else if (nfse) {
                const DadosNFSe d = dadosNFSe(id);
                m_cliente.get(edoc_manager::caminhoImpressaoNFSe(d.cidade, d.numero, d.serie, chave, impressora));
                ++impressos;
            } else {
                m_cliente.get(QStringLiteral("nfe/imprime?ChaveNota=") + chave + QStringLiteral("&Impressora=") + impressora +
                              QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
                ++impressos;
            }
        }
        if (!arquivos.isEmpty()) {
            abrePdfs(arquivos, QStringLiteral("Danfe"), true);
            impressos += int(arquivos.size());
        }
    } catch (const std::exception &) {
        if (cte)
            throw;
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        return;
    }
    const edoc_manager::MensagemFimImpressao fim = edoc_manager::mensagemFimImpressao(impressos, naoImpressos);
    core::MessageDlg(fim.texto, fim.aviso ? core::mtWarning : core::mtInformation, core::mbOK);
    // The last selected invoice cancelled and stamped: the conference of the cancelled ones printed with the
    // cancelled stamp.
    if (cte || situacaoUltima != QLatin1String("C") || !tarja || !saidaArquivo)
        return;
    try {
        edoc_manager::RelatorioConferenciaNFe relatorio;
        relatorio.carimboCancelado();
        if (relatorio.prepara(conexaoAcoes()).paginas() == 0)
            return;
        const QString arquivo = pasta.filePath(QStringLiteral("Cancelado.pdf"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(relatorio.pdf(conexaoAcoes())) < 0)
            return;
        f.close();
        saidaArquivo(arquivo, true);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

} // namespace korva::edoc_server
