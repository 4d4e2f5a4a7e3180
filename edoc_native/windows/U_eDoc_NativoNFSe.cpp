// The NFS-e tab of the native console: the service invoices of a key list sent to the document-manager server as
// a batch of RPS, resolved in two attempts, e-mailed, exported, previewed and printed through it. The rules are the
// server console's (edoc_manager/core/EnvioNFSe and Tx2RPS); this file holds the tab and its buttons.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/EnvioNFSe.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/Tx2RPS.h"
#include "edoc_manager/windows/RelatorioConferenciaNFSe.h"
#include "edoc_manager/windows/RelatorioConferenciaNFe.h"
#include "edoc_native/core/EmailExportacaoNativo.h"
#include "fiscal_services/windows/U_eDocSetaChaveNFSe.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBGrid.h"
#include "globals/U_KORVA.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

namespace korva::edoc_native {

using korva::core::MessageDlg;
using korva::core::mbNo;
using korva::core::mbOK;
using korva::core::mbYes;
using korva::core::mrYes;
using korva::core::mtConfirmation;
using korva::core::mtInformation;
using korva::core::mtWarning;

namespace em = korva::edoc_manager;

namespace {

db::Connection &conexaoNFSeNativa()
{
    return globals::DataModule_Library->Database1->connection();
}

// The selected service invoices of a print or a preview, the conference list emptied; none selected: the
// message, and an empty list.
QList<em::NFeSelecionada> notasParaImprimir(dataset::DataSet *selecao)
{
    globals::LimpaClausulaIn(5);
    const QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecao);
    if (notas.isEmpty())
        MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), mtWarning, mbOK);
    return notas;
}

// The server's PDF of the service invoice saved in `pasta` under the document's file name; "" for a
// document without one. Throws the server's refusal.
QString baixaPdfNFSe(em::ClienteManager &cliente, const QString &cidade, const QTemporaryDir &pasta, const em::NFeSelecionada &n)
{
    const QString nome = em::nomeArquivoDocumento(n.numeroDocumento);
    if (nome.isEmpty())
        return QString();
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
    em::baixarPdfManager(cliente, em::caminhoPdfNFSe(cidade, n.numeroDocumento, n.serie, n.chaveAcesso), arquivo);
    return arquivo;
}

// Printable at the server: authorised, or issued in a contingency.
bool nfseImprimivelNativa(const em::NFeSelecionada &n)
{
    return n.situacao == QLatin1String("A") || n.formaEmissao != 1;
}

// The company's printing parameters: one merged PDF (not 0) and the stamp of the cancelled notes (1).
std::pair<bool, bool> impressaoNFSeNativa(double codigoEmpresa)
{
    const db::ResultSet r = conexaoNFSeNativa().query(
        QStringLiteral("SELECT COALESCE(IMPRIME_DOCUMENTO_PDF, 0), COALESCE(NFE_TARJA_CANCELADA, 0) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float));
    if (r.isEmpty())
        return {false, false};
    return {r.value(0, 0).toInt() != 0, r.value(0, 1).toInt() == 1};
}

// The selection checks of a send or resolve (always in the normal mode): each warning shown; true when any.
bool selecaoNFSeRecusada(const QList<em::NFeSelecionada> &notas, em::OperacaoEnvio operacao)
{
    const QStringList avisos = em::verificaSelecaoEnvioNFe(conexaoNFSeNativa(), int(notas.size()), operacao, {em::FormaEmissaoNormal, QString()});
    for (const QString &a : avisos)
        MessageDlg(a, mtWarning, mbOK);
    return !avisos.isEmpty();
}

} // namespace

void TF_eDoc_Nativo::criaAbaNFSe()
{
    TabSheetNFSe = new QWidget(PageControl1);
    TabSheetNFSe->setObjectName(QStringLiteral("TabSheetNFSe"));
    PageControl1->addTab(TabSheetNFSe, QStringLiteral("NFS-e"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetNFSe), false);
    Q_NFSe = criaListaSelecao("Q_NFSe", em::SQLNFSe(), this);
    Q_NFSe->AfterOpen = [](dataset::DataSet &d) {
        if (dataset::Field *valor = d.FindField(QStringLiteral("VALOR_TOTAL")))
            valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    };
    cxGridNFSeDBTb = criaGradeLista(TabSheetNFSe, Q_NFSe, "cxGridNFSeDBTb",
                                    {{"SEL", "Sel.", 40},
                                     {"MODELO", "Modelo", 50},
                                     {"ESPECIE", "Espécie", 55},
                                     {"SERIE", "Série", 40},
                                     {"NUMERO_DOCUMENTO", "Número", 70},
                                     {"SITUACAO_NOTA", "Situação", 120},
                                     {"MODO", "Modo", 55},
                                     {"CODIGO_ENTIDADE_DEST", "Cliente", 60},
                                     {"NOME_DEST", "Nome", 200},
                                     {"DATA_EMISSAO", "Emissão", 80},
                                     {"VALOR_TOTAL", "Valor Total", 90},
                                     {"USUARIO_CRIACAO", "Usuário", 80},
                                     {"CHAVE_ACESSO", "Chave de Acesso", 300}},
                                    this);
}

bool TF_eDoc_Nativo::abaNFSeAtiva() const
{
    return TabSheetNFSe && PageControl1->isTabVisible(PageControl1->indexOf(TabSheetNFSe)) && PageControl1->currentWidget() == TabSheetNFSe;
}

void TF_eDoc_Nativo::gerenciarNFSe(int id_nota_fiscal)
{
    restauraQuadro();
    Q_NFSe->Close();
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == TabSheetNFSe);
    PageControl1->setCurrentWidget(TabSheetNFSe);
    btnExportaRomaneioExcel->setVisible(false);
    btnComprovante->setVisible(false);
    // What the service invoices have no use for: the NF-e's cancellation and voiding, the manifest's closing, the
    // shipping list's and purchase order's observations, billing undo and commitment term.
    for (QWidget *b : std::initializer_list<QWidget *>{btnCancela, btnInutiliza, btnEncerra, btnObservacoesRomaneio, btnObservacoesCompraGado,
                                                        btnDesfazer, btnTermoCompromisso, BtnCertificados})
        b->setVisible(false);
    Q_NFSe->ParamByName(QStringLiteral("id_nota_fiscal")).SetValue(id_nota_fiscal);
    Q_NFSe->Open();
    Panel4->setVisible(true);
    if (Q_NFSe->IsEmpty()) {
        MessageDlg(em::MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    carregarParametros();
    VerificaVencimentoCertificado(QStringLiteral("nfse"));
    carregarMotivosContingencia(Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                                    ? Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    // A company without NF-e prints its invoices on pre-printed forms.
    aplicaLayoutFormulario(utilizaNFe(empresaAtiva()) != 1, Panel1, pnlVerificaCertificado, 600);
    carregarModosNFSe();
    atualizarStatusNFSe();
    exibeModal();
    if (Q_NFSe->Active() && !Q_NFSe->IsEmpty())
        Q_NFSe->Edit();
    carregarModosNFSe();
}

void TF_eDoc_Nativo::carregarModosNFSe()
{
    comboModo->clear();
    comboModo->addItem(QStringLiteral("Normal"));
    comboModo->setCurrentIndex(0);
}

void TF_eDoc_Nativo::atualizarStatusNFSe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    // The NFS-e asks the manager for no status: the failure panel of an earlier answer is put away (the next answer
    // of an expired certificate shows it again) before the button goes off until the next showing.
    verificarCertificadoVencido(QString());
    btnAtualizaStatus->setEnabled(false);
    lblAmbiente->setText(QString::fromUtf8("Produção"));
    comboModo->setCurrentIndex(0);
    comboModo->setEnabled(false);
    GroupBoxMotivoContingencia->setVisible(false);
    lblSefaz->setText(QStringLiteral("-"));
    lblScan->setText(QStringLiteral("-"));
    TimerAtualizaStatus->setAtivo(false);
}

dataset::Query *TF_eDoc_Nativo::selecionarNFSe()
{
    em::GravaSelecao(em::ChaveSelecao, Q_NFSe->Active() ? idsMarcados(Q_NFSe, QStringLiteral("ID_NOTA_FISCAL")) : QList<qint64>{});
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

em::EnvioNFSe TF_eDoc_Nativo::envioNFSe()
{
    em::ClienteManager &cliente = clienteManagerNativo();
    return em::EnvioNFSe(conexaoNFSeNativa(), cliente, empresaAtiva(), em::impressoraRpsUsuario(conexaoNFSeNativa()),
                         [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); },
                         [this, &cliente](const QString &numero, const QString &) {
                             if (pedeChaveNFSe)
                                 return pedeChaveNFSe(numero);
                             fiscal_services::TF_eDocSetaChaveNFSe dialogo(conexaoNFSeNativa(), cliente, this);
                             dialogo.edNFSe->setText(numero);
                             dialogo.exec();
                             return dialogo.chaveAplicada;
                         },
                         [this](const QString &resposta) { return verificarCertificadoVencido(resposta) == 1; });
}

void TF_eDoc_Nativo::enviarNFSeFacade()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    dataset::Query *selecao = selecionarNFSe();
    QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecao);
    if (selecaoNFSeRecusada(notas, em::OperacaoEnvio::Envio))
        return;
    RichProgresso->clear();
    try {
        em::EnvioNFSe envio = envioNFSe();
        // Number, series and key of each invoice brought up to date in the selection and in the list as it joins the batch.
        envio.aoNumerar([this, selecao](qint64 id) {
            if (selecao->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(id)))
                atualizarDadosNFeRomaneio(selecao);
        });
        envio.enviarLoteNFSe(notas);
        exibirLog(QString(), Qt::black);
        // The boleto step on the invoices as the send left them.
        selecao->Close();
        selecao->Open();
        gerenciarBoletos(*selecao);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    atualizarSelecao(selecao);
}

void TF_eDoc_Nativo::resolverNFSeFacade()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    dataset::Query *selecao = selecionarNFSe();
    const QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecao);
    if (selecaoNFSeRecusada(notas, em::OperacaoEnvio::Resolve))
        return;
    RichProgresso->clear();
    try {
        envioNFSe().resolverNotasNFSe(notas);
        exibirLog(QString(), Qt::black);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    atualizarSelecao(selecao);
}

namespace {

// The recipient (name and entity) of each invoice of the selection, read at once.
QHash<qint64, std::pair<QString, double>> destinatariosNFSeNativa(const QList<em::NFeSelecionada> &notas)
{
    QHash<qint64, std::pair<QString, double>> destinatarios;
    if (notas.isEmpty())
        return destinatarios;
    const db::ResultSet r = conexaoNFSeNativa().query(
        QStringLiteral("SELECT N.ID_NOTA_FISCAL, COALESCE(E.NOME, N.NOME_DEST), N.ID_ENTIDADE_DEST FROM KORVA_NFE.NOTA_FISCAL N "
                       "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE_DEST "
                       "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    for (int i = 0; i < r.rowCount(); ++i)
        destinatarios.insert(r.value(i, 0).toLongLong(), {r.value(i, 1).toString().trimmed(), r.value(i, 2).toDouble()});
    return destinatarios;
}

} // namespace

void TF_eDoc_Nativo::gerenciaEnvioemailsNFSe(dataset::Query *selecao)
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    const QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecao);
    const auto destinatarios = destinatariosNFSeNativa(notas);
    em::EnvioNFSe envio = envioNFSe();
    for (const em::NFeSelecionada &n : notas) {
        const auto d = destinatarios.value(n.idNotaFiscal);
        envio.enviarEmailNFSe(int(n.idNotaFiscal), d.first, n.numeroDocumento, d.second);
    }
}

void TF_eDoc_Nativo::gerenciaReenvioemailsNFSe(dataset::Query *selecao)
{
    const QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecao);
    const QString recusa = em::recusaEmailNFSe(notas);
    if (!recusa.isEmpty()) {
        MessageDlg(recusa, mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja reenviar o email da NFS-e?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    RichProgresso->clear();
    gerenciaEnvioemailsNFSe(selecao);
}

void TF_eDoc_Nativo::exportarXmlNFSeFacade()
{
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    try {
        const QList<em::NFeSelecionada> notas = em::notasDaSelecao(selecionarNFSe());
        if (notas.isEmpty()) {
            MessageDlg(QString::fromUtf8("Atenção! Selecione uma NFS-e para prosseguir! "), mtWarning, mbOK);
            return;
        }
        if (MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        habilitaControles(false, false);
        const QString pasta = siSelecionaPasta ? siSelecionaPasta() : QString();
        if (pasta.isEmpty())
            return;
        RichProgresso->clear();
        // The emission date of each invoice, read at once.
        const db::ResultSet datas = conexaoNFSeNativa().query(
            QStringLiteral("SELECT ID_NOTA_FISCAL, DATA_EMISSAO FROM KORVA_NFE.NOTA_FISCAL "
                           "WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        QHash<qint64, QDate> emissao;
        for (int i = 0; i < datas.rowCount(); ++i)
            emissao.insert(datas.value(i, 0).toLongLong(), datas.value(i, 1).toDate());
        em::ClienteManager &cliente = clienteManagerNativo();
        EmailExportacaoNativo exportacao(conexaoNFSeNativa(), [this](const QString &t, const QColor &c) { exibirLog(t, c); }, GetNomeDiretorioTemp());
        const QString cidade = em::cidadeEmpresa(conexaoNFSeNativa(), empresaAtiva());
        for (const em::NFeSelecionada &n : notas) {
            EmailExportacaoNativo::NFSeExportacao nfse;
            nfse.dataEmissao = emissao.value(n.idNotaFiscal);
            nfse.numero = n.numeroDocumento;
            nfse.cnpj = cliente.cnpj();
            nfse.cidade = cidade;
            exportacao.exportarXmlNFSe(cliente, nfse, pasta);
        }
        exibirLog(QString(), QColor(0, 128, 0));
        exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, QColor(0, 128, 0));
    } catch (const std::exception &) {
        exibirLog(QStringLiteral(" "), Qt::red);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc_Nativo::previewNFSe()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    const QList<em::NFeSelecionada> notas = notasParaImprimir(selecionarNFSe());
    if (notas.isEmpty())
        return;
    try {
        em::ClienteManager &cliente = clienteManagerNativo();
        const QString cidade = em::cidadeEmpresa(conexaoNFSeNativa(), empresaAtiva());
        QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-nfse-XXXXXX"));
        QStringList arquivos;
        for (const em::NFeSelecionada &n : notas) {
            if (!nfseImprimivelNativa(n)) {
                globals::InsereClausulaIn(5, int(n.idNotaFiscal));
                continue;
            }
            try {
                if (const QString arquivo = baixaPdfNFSe(cliente, cidade, pasta, n); !arquivo.isEmpty())
                    arquivos << arquivo;
            } catch (const std::exception &) {
                // A document the server could not give is left out of the merge.
                exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
            }
            QApplication::processEvents();
        }
        abrePdfs(arquivos, QStringLiteral("Danfe"), false);
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
    // The service invoices the server cannot print yet, as the conference report.
    if (conexaoNFSeNativa().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5")).toInt() == 0)
        return;
    const em::NFeSelecionada &ultima = notas.back();
    if (ultima.situacao == QLatin1String("C") && !impressaoNFSeNativa(ultima.codigoEmpresa).second) {
        MessageDlg(QString::fromUtf8("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"), mtWarning, mbOK);
        return;
    }
    em::RelatorioConferenciaNFSe relatorio;
    em::mostraFolhaConferencia(relatorio.prepara(conexaoNFSeNativa()), mostraRelatorio);
}

void TF_eDoc_Nativo::imprimeNFSe()
{
    habilitaControles(false, false);
    const auto volta = qScopeGuard([this] { habilitaControles(true, false); });
    const QList<em::NFeSelecionada> notas = notasParaImprimir(selecionarNFSe());
    if (notas.isEmpty())
        return;
    const auto [modoPdf, tarja] = impressaoNFSeNativa(notas.first().codigoEmpresa);
    QStringList recusados, arquivos;
    int impressos = 0;
    try {
        em::ClienteManager &cliente = clienteManagerNativo();
        const QString cidade = em::cidadeEmpresa(conexaoNFSeNativa(), empresaAtiva());
        QTemporaryDir pasta(GetNomeDiretorioTemp() + QStringLiteral("korva-nfse-XXXXXX"));
        for (const em::NFeSelecionada &n : notas) {
            if (!nfseImprimivelNativa(n)) {
                if (modoPdf) {
                    globals::InsereClausulaIn(5, int(n.idNotaFiscal));
                } else if (n.situacao == QLatin1String("C") && tarja) {
                    globals::InsereClausulaIn(5, int(n.idNotaFiscal));
                    ++impressos;
                } else {
                    recusados << n.numeroDocumento;
                }
                continue;
            }
            if (modoPdf) {
                exibirLog(QStringLiteral("Realizando download da NFS-e ") + n.numeroDocumento + QStringLiteral(" ..."), Qt::black);
                if (const QString arquivo = baixaPdfNFSe(cliente, cidade, pasta, n); !arquivo.isEmpty())
                    arquivos << arquivo;
            } else {
                em::validaException(cliente.get(em::caminhoImpressaoNFSe(cidade, n.numeroDocumento, n.serie, n.chaveAcesso, QString())),
                                    cliente.delimitador());
                ++impressos;
            }
        }
        if (!arquivos.isEmpty()) {
            abrePdfs(arquivos, QStringLiteral("Danfe"), true);
            impressos += int(arquivos.size());
        }
    } catch (const std::exception &) {
        // The run ends without a message of its own; the server's answer is in the log.
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        return;
    }
    const em::MensagemFimImpressao fim = em::mensagemFimImpressao(impressos, recusados);
    MessageDlg(fim.texto, fim.aviso ? mtWarning : mtInformation, mbOK);
}

} // namespace korva::edoc_native
