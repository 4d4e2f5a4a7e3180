// TF_eDoc_Nativo's work on what goes with the shipping list's invoices: the undoing of their billing, the
// observations editor of the NF-e and MDF-e tabs, the commitment term, the copy of the access key, and the hooks
// around a send, a resolve and a cancellation: the carrier's e-mail, trip monitoring, traceability and Supplier Pay.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/EmailTransportadora.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/SupplierPay.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_manager/windows/EtapasRomaneioJanela.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "fiscal_services/windows/U_ImprimeDocumento.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/ControlKind.h"
#include "forms/kit/ModuleApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <QTextEdit>

namespace korva::edoc_native {

using korva::core::MessageDlg;

namespace {

db::Connection &conexaoFaturamento()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

void TF_eDoc_Nativo::criaControlesFaturamentoNativo()
{
    btnDesfazer = forms::control<QToolButton>(Panel4, "btnDesfazer", ui::ControlKind::None);
    btnDesfazer->setText(QStringLiteral("Desfazer Faturamento"));
    btnDesfazer->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (auto *linha = qobject_cast<QHBoxLayout *>(Panel4->layout()))
        linha->insertWidget(linha->indexOf(btnObservacoesCompraGado) + 1, btnDesfazer);
    btnObservacaoMDFe = forms::control<QToolButton>(Panel1, "btnObservacaoMDFe", ui::ControlKind::None);
    btnObservacaoMDFe->setText(QString::fromUtf8("Observações"));
    btnObservacaoMDFe->setToolTip(QString::fromUtf8("Observações"));
    btnObservacaoMDFe->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnObservacaoMDFe->setFixedSize(std::max(btnEncerra->width(), btnObservacaoMDFe->sizeHint().width() + 8), btnEncerra->height());
    btnObservacaoMDFe->move(btnEncerra->x() + btnEncerra->width() + 4, btnEncerra->y());
    btnObservacaoMDFe->hide();
    // Only on the MDF-e tab.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { btnObservacaoMDFe->setVisible(PageControl1->currentWidget() == TabSheetMDFe); });

    ppChaveAcesso = new QMenu(this);
    ppChaveAcesso->setObjectName(QStringLiteral("ppChaveAcesso"));
    CopiarChaveAcesso1 = ppChaveAcesso->addAction(QStringLiteral("Copiar Chave Acesso"));
    CopiarChaveAcesso1->setObjectName(QStringLiteral("CopiarChaveAcesso1"));
    // A plain click on the key offers the copy.
    DBText4->installEventFilter(this);
    DBText4->setCursor(Qt::PointingHandCursor);

    DS_Observacoes = fiscal_services::criaConsultaObservacoes(this, Q_Observacoes);

    connect(btnDesfazer, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnDesfazerClick(); }); });
    connect(btnObservacoesRomaneio, &QToolButton::clicked, this, [this] { forms::guarded([this] { observacoes(); }); });
    connect(btnObservacoesCompraGado, &QToolButton::clicked, this, [this] { forms::guarded([this] { observacoes(); }); });
    connect(btnObservacaoMDFe, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnObservacaoMDFeClick(); }); });
    connect(btnTermoCompromisso, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnTermoCompromissoClick(); }); });
    connect(BtnMonitoramento, &QToolButton::clicked, this, [this] { forms::guarded([this] { BtnMonitoramentoClick(); }); });
    connect(CopiarChaveAcesso1, &QAction::triggered, this, [this] { forms::guarded([this] { CopiarChaveAcesso1Click(); }); });
}

bool TF_eDoc_Nativo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBText4 && evento->type() == QEvent::MouseButtonRelease) {
        ppChaveAcesso->popup(QCursor::pos());
        return true;
    }
    return ConsoleEdocBase::eventFilter(objeto, evento);
}

// --- the billing undo

void TF_eDoc_Nativo::btnDesfazerClick()
{
    db::Connection &c = conexaoFaturamento();
    dataset::Query *selecao = selecionarNFe();
    const QList<edoc_manager::NotaSelecionadaDesfazer> notas = edoc_manager::notasDesfazerSelecao(c);
    QList<edoc_manager::LinhaFaturamento> linhas;
    V_QtdeReentradaSelecionado = 0;
    for (const auto &n : notas) {
        linhas << n.linha;
        V_QtdeReentradaSelecionado += n.nota.reentrega ? 1 : 0;
    }
    if (const auto aviso = edoc_manager::verificaSelecaoFaturamento(linhas, edoc_manager::FamiliaFaturamento::NFe)) {
        MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), core::mtConfirmation,
                   core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) {
        const int reentregas = Q_Romaneio->FieldByName(QStringLiteral("QTDE_REENTREGA")).AsInteger();
        if (reentregas > 0 && reentregas != V_QtdeReentradaSelecionado &&
            MessageDlg(QString::fromUtf8("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?"),
                       core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
            return;
    }
    habilitaControles(false, false);
    RichProgresso->clear();
    edoc_manager::DesfazimentoFaturamento desfazimento(c);
    desfazimento.postar = postarReclassificacao;
    desfazimento.log = [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); };
    desfazimento.pararNaFalha = true;
    desfazimento.recusa = [&c](const edoc_manager::NotaDesfazer &n) { return edoc_manager::recusaDesfazerRemessaContaOrdem(c, n.sequencialRomaneio); };
    const edoc_manager::ResultadoDesfazer resultado = desfazimento.desfazer(
        [&notas] {
            QList<edoc_manager::NotaDesfazer> l;
            for (const auto &n : notas)
                l << n.nota;
            return l;
        }());
    atualizarSelecao(selecao);
    if (!resultado.recusa.isEmpty()) {
        habilitaControles(true, true);
        MessageDlg(resultado.recusa, core::mtWarning, core::mbOK);
        return;
    }
    if (!resultado.erros.isEmpty()) {
        habilitaControles(true, true);
        return;
    }
    MessageDlg(QString::fromUtf8("Processamento Concluído!"), core::mtInformation, core::mbOK);
    habilitaControles(true, false);
}

// --- observations

void TF_eDoc_Nativo::observacoes()
{
    dataset::Query *selecao = selecionarNFe();
    const QList<edoc_manager::NFeSelecionada> notas = selecaoGerenciador(lerNFeSelecionadas(conexaoFaturamento()));
    if (const auto aviso = edoc_manager::verificaSelecaoObservacoes(notas)) {
        MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    selecao->First();
    fiscal_services::abreConsultaObservacoes(*Q_Observacoes, selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), {}, {});
    fiscal_services::editaObservacoes(this, this, DS_Observacoes, selecao->FieldByName(QStringLiteral("SITUACAO")).AsString(),
                                      Q_Observacoes->IsEmpty() ? QStringLiteral("ns") : Q_Observacoes->FieldByName(QStringLiteral("TIPO")).AsString());
}

void TF_eDoc_Nativo::btnObservacaoMDFeClick()
{
    const QList<edoc_manager::MDFeSelecionado> selecao = selecionarMDFe();
    QStringList situacoes;
    for (const edoc_manager::MDFeSelecionado &m : selecao)
        situacoes << m.situacao;
    const QString aviso = fiscal_services::verificaSelecaoObservacoesDocumentos(fiscal_services::TipoObservacao::MDFe, situacoes);
    if (!aviso.isEmpty()) {
        MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    fiscal_services::abreConsultaObservacoes(*Q_Observacoes, {}, {}, selecao.first().idMdfe);
    fiscal_services::editaObservacoes(this, this, DS_Observacoes, selecao.first().situacao, QStringLiteral("mdf"), [this] {
        QList<double> ids;
        for (const edoc_manager::MDFeSelecionado &m : selecionarMDFe())
            ids << m.idMdfe;
        return ids;
    });
}

// --- the commitment term and the access key

void TF_eDoc_Nativo::btnTermoCompromissoClick()
{
    if (!Q_ParametrosVendas->Active()) {
        Q_ParametrosVendas->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresaAtiva());
        Q_ParametrosVendas->Open();
    }
    const QVariant modelo =
        Q_ParametrosVendas->IsEmpty() ? QVariant() : Q_ParametrosVendas->FieldByName(QStringLiteral("ID_DOCUMENTO_TERMO_COMPROMISSO")).Value();
    if (modelo.isNull()) {
        MessageDlg(edoc_manager::mensagemTermoCompromissoSemDocumento(), core::mtWarning, core::mbOK);
        return;
    }
    selecionarNFe();
    const QString romaneios = edoc_manager::sequenciaisRomaneioTermoCompromisso(conexaoFaturamento());
    if (romaneios.isEmpty())
        return;
    fiscal_services::TF_ImprimeDocumento impressao;
    dataset::ParamList parametros;
    parametros.CreateParam(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsString(romaneios);
    impressao.ImprimeDocumentoSemTela(modelo.toDouble(), parametros, impressao.B_Visualiza);
}

void TF_eDoc_Nativo::CopiarChaveAcesso1Click()
{
    // The NF-e grid's key, also when the menu was opened over another tab's key.
    if (!Q_NFe->Active() || Q_NFe->IsEmpty())
        return;
    QApplication::clipboard()->setText(Q_NFe->FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

// --- the carrier's e-mail

void TF_eDoc_Nativo::EnviarEmailTransportadora(dataset::Query *selecao)
{
    if (!selecao || !selecao->Active())
        return;
    db::Connection &c = conexaoFaturamento();
    std::vector<edoc_manager::NotaEmailTransportadora> lista;
    QList<double> ids;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const double id = selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        lista.push_back({selecao->FieldByName(QStringLiteral("SITUACAO")).AsString(), id, selecao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()});
        ids << id;
    }
    // The stored XML of the selected invoices by their keys: only those get their files attached.
    QHash<QString, QString> xmls;
    for (const double id : ids) {
        const db::ResultSet r = c.query(QStringLiteral("SELECT CHAVE_ACESSO, ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                        db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Float));
        if (!r.isEmpty() && !r.value(0, 0).toString().isEmpty())
            xmls.insert(r.value(0, 0).toString(), r.value(0, 1).toString());
    }
    auto pasta = std::make_shared<QTemporaryDir>(QDir(GetNomeDiretorioTemp()).filePath(QStringLiteral("transportadora-XXXXXX")));
    edoc_manager::EmailTransportadora email(c, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
    email.anexos = [this, xmls, pasta](const QString &chave) {
        std::vector<edoc_manager::EmailTransportadora::Anexo> arquivos;
        const auto xml = xmls.constFind(chave);
        if (xml == xmls.constEnd())
            return arquivos;
        if (!pasta->isValid())
            throw core::Error(QString::fromUtf8("Não foi possível criar a pasta temporária dos anexos."));
        // File names from the key's digits and capital letters only (a key's CNPJ may carry letters).
        QString nome;
        for (const QChar ch : chave)
            if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
                nome += ch;
        const QString pdf = QDir(pasta->path()).filePath(nome + QStringLiteral(".pdf"));
        spdNFe->ExportarDanfe(QStringLiteral("1"), *xml, Caminho_RTM, 1, pdf, false);
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly))
            throw core::Error(QString::fromUtf8("O DANFE da NFe %1 não foi gerado.").arg(chave));
        arquivos.push_back({nome + QStringLiteral(".xml"), xml->toUtf8()});
        arquivos.push_back({nome + QStringLiteral(".pdf"), f.readAll()});
        return arquivos;
    };
    email.EnviarEmailTransportadora(lista);
    selecao->First();
}

// --- trip monitoring and traceability

edoc_manager::EtapasMonitoramentoRomaneio TF_eDoc_Nativo::etapasMonitoramento()
{
    db::Connection &c = conexaoFaturamento();
    return edoc_manager::EtapasMonitoramentoRomaneio(c, servicosRomaneio ? servicosRomaneio() : edoc_manager::servicosRomaneioJanela(c, this),
                                                     [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc_Nativo::enviarXmlViagemMonitoramento()
{
    etapasMonitoramento().enviarViagensMonitoramento(empresaAtiva());
}

void TF_eDoc_Nativo::cancelarIntegracaoViagem()
{
    etapasMonitoramento().cancelarViagensMonitoramento(empresaAtiva());
}

void TF_eDoc_Nativo::enviarXmlSafeTrace()
{
    etapasMonitoramento().enviarRastreabilidadeSafeTrace(empresaAtiva());
}

void TF_eDoc_Nativo::enviarIntegracaoMonitoramentoViagem()
{
    // The window's shipping lists: the one in front on the shipping-list tab, else those of the selection.
    edoc_manager::EtapasMonitoramentoRomaneio etapas = etapasMonitoramento();
    QList<qint64> romaneios;
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty())
        romaneios << Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger();
    else
        romaneios = etapas.romaneiosDaSelecao();
    etapas.enviarIntegracaoMonitoramentoViagem(romaneios, empresaAtiva());
}

void TF_eDoc_Nativo::BtnMonitoramentoClick()
{
    if (!BtnMonitoramento->isEnabled())
        return;
    if (MessageDlg(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"), core::mtConfirmation,
                   core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    selecionarNFe();
    enviarXmlViagemMonitoramento();
}

// --- Supplier Pay

void TF_eDoc_Nativo::validarPreAutorizacaoSupplierPay()
{
    edoc_manager::validarPreAutorizacoesSupplierPay(conexaoFaturamento(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc_Nativo::enviarFaturamentoSupplierPay()
{
    // A refused billing puts the invoice back in processing with its transmitting user: the next resolve finds
    // it authorised again and repeats the billing.
    db::Connection &c = conexaoFaturamento();
    edoc_manager::enviarFaturamentoSupplierPay(
        c, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [&c](double id) { edoc_manager::reterNFeEmProcessamento(c, id); });
}

void TF_eDoc_Nativo::solicitarBoletosSupplierPay()
{
    edoc_manager::solicitarBoletosSupplierPay(conexaoFaturamento(), [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

void TF_eDoc_Nativo::cancelarFaturamentoSupplierPay(double id_nota_fiscal)
{
    db::Connection &c = conexaoFaturamento();
    edoc_manager::cancelarFaturamentoSupplierPay(
        c, id_nota_fiscal, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
        [&c](double id) { edoc_manager::marcarSupplierPayPendente(c, id); });
}

// --- the hooks of a send and a resolve

void TF_eDoc_Nativo::aposEnvioNFeNativo(dataset::Query *selecao, bool romaneio)
{
    if (romaneio) {
        enviarFaturamentoSupplierPay();
        solicitarBoletosSupplierPay();
        capturarTransacoesCartao();
    }
    if (utilizaSistemaMonitoramento)
        enviarXmlViagemMonitoramento();
    if (utilizaIntegracaoSafeTrace)
        enviarXmlSafeTrace();
    enviarIntegracaoMonitoramentoViagem();
    if (romaneio)
        EnviarEmailTransportadora(selecao);
}

void TF_eDoc_Nativo::aposResolveNFeNativo(dataset::Query *selecao)
{
    enviarFaturamentoSupplierPay();
    solicitarBoletosSupplierPay();
    capturarTransacoesCartao();
    if (!selecao || !selecao->Active())
        return;
    QList<double> ids;
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ids << selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
    for (const double id : ids) {
        try {
            cancelarFaturamentoSupplierPay(id);
        } catch (const std::exception &e) {
            exibirLog(QString::fromUtf8(e.what()), Qt::red);
        }
    }
}

} // namespace korva::edoc_native
