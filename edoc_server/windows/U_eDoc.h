#pragma once

#include "edoc_manager/core/ArquivoEmbarque.h"
#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_manager/core/NotaFormularioContinuo.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_server/core/EnvioMDFe.h"
#include "edoc_server/core/EnvioCTe.h"
#include "edoc_server/core/EnvioNFSe.h"
#include "edoc_server/core/EventosMDFeServidor.h"
#include "edoc_server/core/EnvioNFe.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "fiscal_services/core/BoletosGerenciador.h"

namespace korva::fiscal_services {
struct RelatoriosDocumentosConsole;
}

#include <QPointer>

#include <functional>
#include <memory>
#include <set>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace korva::reports {
class Report;
}
namespace korva::fiscal_services {
class TF_eDocCancelamento;
}

namespace korva::db {
class Connection;
}

namespace korva::edoc_server {

// The module's connection, on which every tab of the console works.
db::Connection &conexao();

}

namespace korva::edoc_server {

// The point of sale's operations both managers share.
using korva::edoc_manager::EnvioNFCe;
using korva::edoc_manager::FitaCupom;
using korva::edoc_manager::TFormaEmissao;
using korva::edoc_manager::TNFCe;
using korva::edoc_manager::TOrigemEnvio_Log;
using korva::edoc_manager::TStatusNFCe;
using korva::edoc_manager::TTipoConexao;
using korva::edoc_manager::TTipoEnvioNFCe;
using korva::edoc_manager::ValidarStatusNFCe;
using korva::edoc_manager::ValidarStatusNFeParametros;
using korva::edoc_manager::descricaoSituacaoNFCe;
using korva::edoc_manager::lerRetornoCancelamentoNFCe;
using korva::edoc_manager::lerRetornoNFCe;
using korva::edoc_manager::palavraModoNFCe;
using korva::edoc_manager::palavraModoNFe;
using korva::edoc_manager::rejeicaoInutilizacaoNFCe;

class AcoesSelecao;
struct DadosNFSe;

// "Gerenciador e-Doc" in server mode: the console of the company's own electronic documents whose every
// operation goes to the outside document-manager server. Created by the document-manager factory (owned
// by the application object) and freed when it closes.
//
// Opened from an entry invoice (identifier "Ex_F_Nota_Entrada_Novo") whose invoice was imported from the
// supplier's XML, it is the read-only view of that third party's document (" DFe "): only preview, print
// and XML export are offered.
class TF_eDoc : public korva::edoc_manager::ConsoleEdocBase
{
    Q_OBJECT
public:
    explicit TF_eDoc(double codigoEmpresa, QWidget *parent = nullptr);
    ~TF_eDoc() override;

    // The server-mode window keeps no CT-e issuer: the call changes nothing.
    void fncSetEmitenteCTe(double pEmitente) override;
    korva::edoc::TNFe gerenciarNFe(int id_nota_fiscal) override;

    // Sets the HTTP client up from the parameters of the active list's company (the tax number of the
    // cookie is `cnpj` unless it is Null); on a missing parameter shows the box and leaves the client
    // refusing every request.
    bool configurarClienteManager(const QVariant &cnpj = QVariant());
    korva::edoc_manager::ClienteManager &cliente() { return m_cliente; }
    QString ServerURL() const { return m_cliente.serverUrl(); }
    QString delimitador() const { return m_cliente.delimitador(); }

    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    // Whether the server could not be reached when the window was shown (send, cancel and resolve refuse).
    bool FSemControle = false;
    // Whether the window shows the read-only view of an imported supplier invoice.
    bool visaoDfe() const { return m_visaoDfe; }
    // Whether what the window does once it is shown (the server's mode, the timers) has run.
    bool preparado() const { return m_preparado; }

    // Refills the mode box for the NF-e: Normal, FS-DA, the contingency service of the active list's
    // company, EPEC; FS-DA marked and not to be chosen while the company may not use it.
    void carregarModosNFe();
    // The contingency reasons of the company's parameters (";"-separated), none chosen.
    void carregarMotivosContingencia(const QString &lista);
    // Whether the active list's company may issue in FS-DA (read when the window is shown).
    bool vPermiteContigenciaFSDA = true;

    // The printer the server is asked to print on (empty: its default).
    QString obterImpressoraEdoc() const;
    void carregarPreferenciasImpressao();
    void gravarPreferenciasImpressao();
    void carregarImpressorasEdoc(const QString &lista, const QString &impressora);
    void CheckUtilizaImpressaoEdocClick();
    void ComboBoxImpressorasCloseUp();
    // Puts the current NF-e's access key on the clipboard.
    void CopiarChaveAcesso1Click();

    // The NF-e on the server: "Envia", "Resolve", the service status ("Atualiza") and the mode box.
    void btnEnviaClick();
    void btnResolveClick();
    void btnAtualizaStatusClick();
    // The selected NF-e sent as one batch; every error in the progress log.
    void enviarNFe(korva::dataset::Query *selecao);
    // The NF-e of the query, from its current row, resolved at the server (the selection of "Resolve", the
    // EPEC follow-up's list); `aoPassar` runs before each one.
    void resolverNFeFacade(korva::dataset::Query *selecao, const std::function<void()> &aoPassar = {});
    // IConsoleEdoc: the EPEC follow-up's way in, through the current server-mode console.
    bool resolverNFeLista(korva::dataset::Query *lista, const std::function<void()> &aoPassar) override;
    void consultarStatusServicoNFe();
    // The server's mode changed to the mode of that name, after the clerk confirmed it.
    void alterarModoNFe(const QString &nome);
    // The FS-DA entry of a company that may not use it cannot be chosen: the box goes back to the entry before.
    void comboModoChange();
    // Closing the mode box on the entry `escolhido` (-1: the current one): the FS-DA refusal, then the
    // confirmation and the change at the server.
    void comboModoCloseUp(int escolhido = -1);
    // The operation buttons on or off; `manterExtras` keeps the observations, documents, commitment-term and
    // receipts buttons on.
    void habilitarBotoes(bool habilitar, bool manterExtras = false);
    // The list in front read again with the processed invoices marked.
    void remarcarSelecaoNFe(const QList<korva::edoc_manager::NFeSelecionada> &processadas);
    // The marks of the tab in front written to key lists 1 and 10 and the selected NF-e reopened.
    korva::dataset::Query *selecionarNFe() override;
    // The mode box's mode and the contingency reason.
    FormaEmissaoAtual formaEmissaoAtual() const;
    // The marked re-delivery rows of the shipping list, as the last selection counted them.
    int V_QtdeReentradaSelecionado = 0;

    // The shipping-list steps (U_eDocEmbarque.cpp): the customer's shipping file of the sent invoices (query
    // with ID_ENTIDADE_DEST, ID_NOTA_FISCAL, NOME_DEST, CODIGO_EMPRESA, NUMERO_DOCUMENTO), the carrier's
    // e-mail of the selection's authorized invoices, the trips announced or withdrawn and the traceability
    // XML of the selection's shipping lists (key list 1), "Monitoramento" after the clerk confirms.
    void enviarArquivoExpedicaoEmail(korva::dataset::Query *notas);
    void EnviarEmailTransportadora(korva::dataset::Query *selecao);
    void enviarViagensMonitoramento();
    void cancelarViagensMonitoramento();
    void enviarRastreabilidadeSafeTrace();
    // After a send: the shipping lists handed to the trip-monitoring integration of layouts "T" and "A".
    void enviarIntegracaoMonitoramentoViagem(const QList<qint64> &romaneios);
    // What "Envia" runs after the send on the shipping-list tab (the carrier's e-mail, the shipping file) and
    // what the NF-e send runs last (the trips, the traceability XML and the hand-over).
    void aposEnvioRomaneio();
    void aposEnvioMonitoramento();
    void BtnMonitoramentoClick();
    // Pre-printed forms: "Imprime" prints the selected invoices in typing on their categories' layouts and
    // marks them printed; one printed invoice cancelled with the cancellation dialog's answers (the warning
    // shown and returned when it is not printed).
    void btnImprimeNotaClick();
    void imprimirNotaLayout(korva::dataset::Query *selecao);
    QString cancelarNotaImpressa(double id_nota_fiscal, const korva::edoc_manager::DadosCancelamentoImpressa &dados);

    korva::dataset::Query *Q_Parametros = nullptr;
    korva::dataset::Query *Q_ParametrosVendas = nullptr;
    korva::dataset::Query *Q_NotasDestinadas = nullptr;

    QGroupBox *GroupBoxEdoc = nullptr;
    QLabel *lblAmbiente = nullptr;
    QLabel *lblScan = nullptr;
    QLabel *lblSefaz = nullptr;
    QLabel *LBLSituacao = nullptr;
    // The digital certificate's expiry, as the server answers it, and its warning.
    QFrame *pnlVerificaCertificado = nullptr;
    QLabel *lblInfoDataCertificado = nullptr;
    QLabel *lblInfoCertificado = nullptr;
    QComboBox *comboModo = nullptr;
    // Shown while the mode box is not on "Normal".
    QGroupBox *GroupBoxMotivoContingencia = nullptr;
    QComboBox *ComboBoxMotivoContingencia = nullptr;
    QWidget *pnlStatusComunicacaoManager = nullptr;
    QPlainTextEdit *MemoMensagemFalhaComunicacao = nullptr;

    QWidget *TabSheetDFe = nullptr;
    QLabel *DBText18 = nullptr; // the received document's access key

    QWidget *Panel1 = nullptr;
    QLabel *lblOperacoes = nullptr;
    QLabel *lblExtras = nullptr;
    QLabel *lblImpressao = nullptr;
    QPushButton *btnEnvia = nullptr;
    QPushButton *btnResolve = nullptr;
    QPushButton *btnCancela = nullptr;
    QPushButton *btnImprime = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnReenviaEmail = nullptr;
    QPushButton *btnExportaXml = nullptr;
    QPushButton *btnInutiliza = nullptr;
    QPushButton *btnDocumentos = nullptr;
    QPushButton *btnCertificados = nullptr;
    QPushButton *btnComprovantes = nullptr;
    QPushButton *btnEncerra = nullptr;
    QPushButton *btnMonitoramento = nullptr;
    QPushButton *btnTermoCompromisso = nullptr;

    QWidget *Panel4 = nullptr;
    QPushButton *btnSelecionarTodos = nullptr;
    QPushButton *btnDesmarcarTodos = nullptr;
    QPushButton *btnInverterSelecao = nullptr;
    QPushButton *btnExportaRomaneioExcel = nullptr;

    QCheckBox *CheckUtilizaImpressaoEdoc = nullptr;
    QComboBox *ComboBoxImpressoras = nullptr;

    QMenu *ppChaveAcesso = nullptr;
    QAction *CopiarChaveAcesso1 = nullptr;

    // --- the MDF-e tab (U_eDocMDFe.cpp)
    // The MDF-e of key list 16 closed for editing, alone on their tab with the selection bar; the warning and no
    // window without one.
    void gerenciarMDFe() override;
    // Whether the MDF-e tab is visible and in front.
    bool abaMDFeAtiva() const;
    // The marked rows the list shows written to key list 1, and the selection reopened.
    korva::dataset::Query *selecionarMDFe();
    // The list read again (the marks not yet used discarded) with every row marked `valor`; every mark inverted.
    void marcarSelecaoMDFe(int valor);
    void inverterSelecaoMDFe();
    // The selected MDF-e sent as one batch, resolved; every error in the progress log.
    void enviarMDFe(korva::dataset::Query *selecao);
    void resolverMDFeFacade(korva::dataset::Query *selecao);
    // The list read again with the selection's MDF-e marked; the connection's work is left as it is.
    void remarcarSelecaoMDFe(korva::dataset::Query *selecao);
    void consultarStatusMDFe();
    void alterarModoMDFe(const QString &descricao);
    FormaEmissaoMDFe formaEmissaoMDFe() const;
    void carregarModosMDFe();
    // The MDF-e of a shipping list (its master's) or of a trip CT-e on the MDF-e tab; whether there are any.
    bool verificarMDFeViagem(int sequencialRomaneio, int idCteViagem);
    // The trip list's scroll: the trip's MDF-e loaded once per trip, unless the shipping-list tab shows.
    void Q_ViagemAfterScroll(int idCteViagem);
    // Whether the NF-e (id_cte 0) or the CT-e (id_nota_fiscal 0) is held by an MDF-e neither typed nor
    // cancelled; Q_MDFeDocumentos holds the MDF-e found.
    bool mdfeDocumentoAtivo(int id_cte, int id_nota_fiscal);
    korva::dataset::Query *Q_MDFeSelecionado = nullptr;
    korva::dataset::Query *Q_MDFeDocumentos = nullptr;
    int v_sequencial_viagem_selecionada = 0;
    // --- the company's own CT-e (U_eDocCTe.cpp)
    // The CT-e entry points: the list, the server's client of the company, its contingency reasons and the CT-e modes.
    void gerenciarCTe() override;
    void gerenciarViagem() override;
    // Whether the tab in front is the CT-e's.
    bool abaCTeNaFrente() const;
    // Refills the mode box for the CT-e: Normal, FS-DA, SVC-RS, SVC-SP (FS-DA marked as for the NF-e).
    void carregarModosCTe();
    FormaEmissaoAtual formaEmissaoSelecionadaCTe() const;
    // The marked CT-e of the list in front written to key list 1 (selecionarCTe), in the list's order.
    QList<CTeSelecionado> cteSelecionados();
    void enviarCTe(const QList<CTeSelecionado> &selecao);
    void resolverCTeFacade(const QList<CTeSelecionado> &selecao);
    // "cte/status" while the button is on: the labels and the mode, or the expired certificate in the failure panel.
    void consultarStatusCTe();
    void alterarModoCTe(const QString &descricao);
    // "cte/modo?getconfig" when the window shows: FS-DA with its environment, or the mode box as it is.
    QString retornaModoCTe();
    // The failure panel shown (`exibir`) with the text, the operation buttons off while it shows.
    void exibirFalhaComunicacao(bool exibir, const QString &texto);
    // Whether the answer reports an expired certificate; it is then shown in the failure panel (the status button
    // off until the next showing), otherwise the panel is hidden. The same for every family.
    bool verificaCertificadoVencido(const QString &resposta);
    // A mark changed on the CT-e list: the selection written again and the operations of the last marked CT-e's
    // species ("CTe" all, "CT" issued by hand only printing and preview, any other none; "Cancela" also for a
    // category issued outside the system).
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
    // --- The NFS-e tab (U_eDocNFSe.cpp): the service invoices of a key list, sent as RPS to the server.
    // Opens the window on the NFS-e tab for the invoices of key list `id_nota_fiscal`.
    void gerenciarNFSe(int id_nota_fiscal) override;
    // Whether the NFS-e tab is the one shown.
    bool abaNFSeAtiva() const;
    // The mode box holds only "Normal".
    void carregarModosNFSe();
    // The marked rows of the NFS-e list written to key list 1 and the selected invoices reopened.
    korva::dataset::Query *selecionarNFSe();
    void enviarNFSe(korva::dataset::Query *selecao);
    void resolverNFSe(korva::dataset::Query *selecao);
    // The e-mail action on the selection (authorised or cancelled NFS-e only), after the clerk confirms it.
    void gerenciaReenvioemailsNFSe(korva::dataset::Query *selecao);
    // The NFS-e has no status request: the fixed state (production, Normal, no contingency).
    void atualizarStatusNFSe();
    // The key dialog for an RPS whose key the town did not return; whether a key was applied.
    bool pedeChaveNFSe(const QString &numeroRps);
    QWidget *TabSheetNFSe = nullptr;
    korva::dataset::Query *Q_NFSe = nullptr;
    korva::ui::DBGrid *cxGridNFSeDBTb = nullptr;
    // The shipping list's billing undo, the documents button and the steps around the send and the resolve
    // (U_eDocDocumentos.cpp).
    QPushButton *btnDesfazer = nullptr; // "Desfazer Faturamento", on the shipping-list tab
    // The marked invoices' billing undone, each in its own transaction (edoc_manager/core/DesfazerFaturamento).
    void btnDesfazerClick();
    // The pre-authorisation of the selection's card-sale invoices about to be sent; the ids of those refused,
    // which stay in typing and out of the batch.
    std::set<int> consultarVendasCartao();
    // The capture of the selection's authorised card-sale invoices; a failed one goes back to processing (P).
    void capturarVendasCartao();
    // Before a send: the Supplier Pay pre-authorisations (a refusal stops the send) and, on the shipping-list tab,
    // the card sales' check; the ids of the invoices kept out of the batch.
    std::set<int> antesDoEnvioNFe();
    // After a send (`envio`) or a resolve: the card capture (the shipping-list tab; always after a resolve), the
    // Supplier Pay billing and boletos, and, after a send, the boletos of the sent NF-e of `selecao`.
    void aposEnvioNFe(korva::dataset::DataSet *selecao, bool envio);
    // The boletos of the sent NF-e of `notas` (reopened): by the default account's remittance type, the invoice
    // boleto dialog ("SM") or the boleto web service ("PM", "PA", "PG"); any failure in red in the log.
    void tratarBoletosModalidade(korva::dataset::DataSet &notas);
    korva::fiscal_services::BoletosGerenciador &boletos();
    // "Documentos": with boletos through the boleto web service only that step; otherwise the selected authorised
    // invoices' trade bills (by "imprime_duplicata") and boletos.
    void btnDocumentosClick();
    // --- actions on the selection: cancellation, XML export, e-mail, preview and printing (U_eDocAcoes.cpp)
    void btnCancelaClick();
    void btnExportaClick();
    void btnReenviaClick();
    void btnPreviewClick();
    void btnImprimeClick();
    void cancelarFacade();
    void exportarXmlFacade();
    void reenviarEmailFacade();
    void previewFacade();
    void imprimeFacade();
    void inutilizarFacade();
    // The cancellation dialog's answers.
    void dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                           int sequencial_pedido_destino, bool cancelamento_nota);
    void gerenciaCancelamento(korva::dataset::Query *selecao);
    void gerenciaCancelamentoCTe(korva::dataset::Query *selecao);
    // One NF-e (on the NFS-e tab, the NFS-e) or CT-e cancelled with the dialog's answers; whether it is cancelled.
    bool cancelarNFe(const QString &chave, double id_nota_fiscal);
    bool cancelarCTe(double id_cte);
    // A cancellation the server reported, recorded with neutral values.
    void setarSituacaoNFeCancelada(double id_nota_fiscal, const QString &chave_acesso, const QString &numero_protocolo_cancelamento,
                                   const QString &data_cancelamento);
    void gerenciaExportacao(korva::dataset::Query *selecao, const QString &pasta);
    void exportarXmlNFe(const QString &chave, const QString &pasta, double id_nota_fiscal);
    void exportarXmlCTe(const QString &chave, const QString &pasta);
    void gerenciaReenvioemails(korva::dataset::Query *selecao);
    void gerenciaReenvioEmailsCte(korva::dataset::Query *selecao);
    void enviarEmailNFe(const QString &chave, const QString &nome, const QString &numero, double id_entidade);
    void reenviarEmailCTe(const QString &chave, const QString &nome, const QString &numero, double id_entidade);
    // Tells the server whether the DANFEs of the selection show the taxable unit.
    void definirUnidadeImpressao();
    void previewNFe();
    void previewNFSe();
    void previewCTe();
    // The imported supplier document of the " DFe " view: `vTipo` "Exportar" (its stored XML saved), "Imprimir"
    // or "Visualizar" (its PDF from the server).
    void processarDocumentoDFe();
    QString vTipo;
    // The save dialog of the stored XML ("SalvarXMLDFe"): the file chosen for the proposed name, empty when cancelled.
    std::function<QString(const QString &nomeProposto)> SalvarXMLDFe;

    // The folder browser of the export ("siSelecionaPasta"): the folder chosen, empty when cancelled.
    std::function<QString()> siSelecionaPasta;
    // How a conference report is shown (the preview window).
    std::function<void(korva::reports::Report &relatorio)> mostraRelatorio;
    // The cancellation's answers as the dialog gave them.
    korva::edoc_manager::RespostasCancelamento respostasCancelamento;
    korva::dataset::Query *Q_NFeCancelamento = nullptr;
    QGroupBox *GroupCancelamento = nullptr;

protected:
    void FormShow() override;
    void done(int resultado) override;
    int codigoFormaEmissaoAtual() const override;
    // No received invoice's view (its tab, captions and hidden controls back as created), the selection bar
    // hidden, the receipts button shown.
    void restauraQuadro() override;
    // The purchase-order and shipping-list tabs: the selection bar, the Excel button on the shipping list;
    // the company's parameters and monitoring flags, the pre-printed-form layout for a shipping list of a
    // company without NF-e, else the HTTP client.
    void preparaAbaLista(QWidget *aba) override;
    void preparaListaNFe(QWidget *aba, double codigoEmpresa) override;
    void aposListaNFe() override;

private:
    void preparaExibicao();
    void criaControlesFaturamento();
    void preencheModos(const QString &svc);
    void marcaFSDA();
    // The HTTP client and the contingency reasons of a company that issues NF-e.
    void preparaEmissao();
    // The certificate's expiry of a document family ("nfe", "cte", "mdfe", "nfse") in the header.
    void VerificaVencimentoCertificado(const QString &tipo);
    void aplicaVisaoDfe();
    // Shows only the received document's tab, modally, and frees the window when it closes.
    void exibeAbaDfe();
    void criaControles();
    void conectaEmbarque();
    korva::edoc_manager::EnvioArquivoExpedicao::Log logEmbarque();
    double empresaAtiva() const;
    // Selection tools of the list in front.
    void marcaTodos(int valor);
    void inverteSelecao();
    // Gives every row of the NF-e list the selection mark `novoValor` makes of its current one.
    void alteraSelecao(const std::function<int(int)> &novoValor);
    // The list of the tab in front the selection tools act on.
    korva::dataset::Query *listaSelecao() const;
    // Reopens the two parameter queries for the company and reads the monitoring flags; whether the company
    // issues NF-e (UTILIZA_NFE 1).
    bool carregaParametrosEmpresa(double empresa);
    korva::edoc_manager::AbaSelecao abaSelecao() const;
    EnvioNFe envioNFe();
    // The billing-date control and the refusal of a window without control of the server (`evento` names the
    // operation), then `acao` with the operation buttons off.
    void operacaoNoServidor(const char *evento, const std::function<void()> &acao);
    EnvioCTe envioCTe();
    // The refusal of a window without control of the server: the warning, then the action stops silently.
    void recusaSemControle(const char *evento) const;
    // The rows of a selection query from its current row to its end (the columns it has), left on its first row.
    static QList<korva::edoc_manager::NFeSelecionada> notasDaSelecao(korva::dataset::Query *selecao);
    // Shows each warning and stops the action silently when there is any.
    static void recusaSeHouver(const QStringList &avisos);

    // The MDF-e tab's list, grid and selection (U_eDocMDFe.cpp).
    void criaControlesMDFe();
    EnvioMDFe envioMDFe();
    // The selection query's MDF-e.
    QList<MDFeSelecionado> mdfeDaSelecao(korva::dataset::Query *selecao);

    std::shared_ptr<korva::fiscal_services::IJanelaBoletos> m_janelaBoletos;
    std::shared_ptr<korva::fiscal_services::BoletosGerenciador> m_boletos;
    // --- actions on the selection (U_eDocAcoes.cpp)
    void criaAcoes();
    std::unique_ptr<AcoesSelecao> acoes();
    DadosNFSe dadosNFSe(double idNotaFiscal);
    korva::fiscal_services::TF_eDocCancelamento *m_dialogoCancelamento = nullptr;
    // The rows of the selection the cancellation check let through (positions), the reprint kind it gave.
    QList<int> m_linhasCancelamento;
    QString m_tipoReimpressao = QStringLiteral("0");
    korva::edoc_manager::ClienteManager m_cliente;
    korva::edoc_manager::PreferenciaImpressao m_preferencia;
    void criaAbaNFSe();
    // The NFS-e tab hidden and its list closed, as every entry point starts.
    void restauraAbaNFSe();
    EnvioNFSe envioNFSe();
    // The send or the resolve of the NFS-e selection, after its check; every error in the progress log.
    void operacaoNFSe(korva::dataset::Query *selecao, korva::edoc_manager::OperacaoEnvio operacao);
    // The NFS-e list read again with the processed invoices marked.
    void remarcarSelecaoNFSe(const QList<korva::edoc_manager::NFeSelecionada> &processadas);

    bool m_visaoDfe = false;
    bool m_preparado = false;
    int m_modoAnterior = 0;

public:
    // --- The point of sale's NFC-e (U_eDocNFCe.cpp): the manager's operations for the point-of-sale module,
    // on the second connection; `mmFita` the receipt tape (none: the log goes to the coupon only).
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV, TOrigemEnvio_Log Origem_Envio_log);
    TStatusNFCe ConsultarStatusNFCe(QTextEdit *mmFita);
    TStatusNFCe ValidarStatusNFCe(const QString &retorno);
    void CarregarMotivosContingenciaNFCe(QComboBox *Combo);
    void RegistrarLogNFCe(const QString &Ocorrencia, QTextEdit *mmFita, double idCupom);
    bool EnviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio);
    korva::edoc::TRetornoManager ConsultarNFCe(double id_Cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio);
    QString ResolverNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio);
    void DescartarNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio);
    void CancelarNFCe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                      TTipoEnvioNFCe TipoEnvio);
    korva::edoc::TRetornoManager InutilizarNFCe(const QString &Serie, const QString &NotaIni, const QString &NotaFin, const QString &motivo,
                                                bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    void AtualizarTipoEmissaoPDVs(const QString &TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa, const QString &Motivo_Contingencia,
                                  const QDateTime &Data_Contingencia);
    void InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa, const QString &Motivo,
                               const QString &Usuario, const QString &ContingenciaForma, TTipoConexao TipoConexao);
    // Whether the last send or resolve of a coupon failed because the server stands by.
    bool exceptionStandBy() const;

    // --- Trips and freight (U_eDocViagem.cpp)
    // "Averbar Seguro" of the CT-e tab: refused without control of the server, else the endorsement run on
    // the selected CT-e.
    QPushButton *btnAverbarSeguroManual = nullptr;
    void btnAverbarSeguroClick();
    // The endorsement run on the selected CT-e and the pending cancelled ones (the service status first when it
    // follows an operation); every error in the progress log.
    void gerenciarAverbacaoSeguro(bool aposOperacao);
    // The CT-e list read again with the CT-e of key list 1 marked.
    void remarcarSelecaoCTe();

private:
    void criaControlesViagem();
    EnvioNFCe &envioNFCe();
    std::unique_ptr<EnvioNFCe> m_envioNFCe;

public:
    // --- the MDF-e's events, e-mail and XML (U_eDocMDFeEventos.cpp)
    // "Encerra": on the MDF-e tab, after its confirmation, the selection closed; a failure in red.
    void btnEncerraClick();
    void encerrarFacade();
    void encerrarMDFe(korva::dataset::Query *selecao);
    // "Inserir Condutor": the driver chosen in the look-up (its employee code, Null when none) included in
    // the selected manifests.
    void btnInserirCondutorClick();
    QVariant pesquisarCondutor();
    // What the cancel, e-mail and export facades run on the MDF-e tab: the check of the selection (its refusal
    // a warning and a silent stop), then the cancellation dialog and the cancellations, the e-mails, the XML
    // files into `pasta`; a failure raised.
    void cancelarMDFe(korva::dataset::Query *selecao);
    void gerenciaReenvioEmailsMDFe(korva::dataset::Query *selecao);
    void exportarXmlMDFe(korva::dataset::Query *selecao, const QString &pasta);
    // What the preview facade runs on the MDF-e tab: the selection's DAMDFE merged into one file and opened.
    void previewMDFe();
    // "Termo Compromisso": the term of the shipping lists of the marked invoices, from the company's model, viewed.
    void btnTermoCompromissoClick();
    QPushButton *btnInserirCondutor = nullptr;

private:
    void criaControlesEventosMDFe();
    EventosMDFe eventosMDFe(EnvioMDFe &envio);

public:
    // --- The point of sale's printing, XML and e-mail, re-send and contingency, its NF-e, modes and status, and
    // its CF-e SAT (U_eDocNFCe.cpp).
    QString ImprimirNFe_NFCeManagerEdoc(const QString &ID_CUPOM, const QString &chave_acesso, TTipoEnvioNFCe TipoEnvio, const QString &TipoImpressao);
    void ImprimirNFCe(const QString &chave_acesso, QTextEdit *mmFita);
    void PreviewNFCe(const QString &chave_acesso, QTextEdit *mmFita);
    void EnviarEmailNFCe(double idCupom, const QString &Emails, const QString &Chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio);
    void RecuperarXMLNFCe(const QString &chave_acesso, QTextEdit *mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio);
    bool ReenviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                      TTipoEnvioNFCe TipoEnvio, int docPendente);
    bool verificarManagerAtivoNFCe();
    void TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom);
    void SetarModoManagerNFCe(const QString &modo);
    void GravarXMLRetornoSefaz(const QString &XMLEnvio_RetornadoSEFAZ, const QString &RetornoSEFAZ, double id_cupom);
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    void AlterarModoNFeParametros(const QString &modo);
    QString ConsultarStatusNFeParametros();
    TStatusNFCe ValidarStatusNFeParametros(const QString &retorno);
    TStatusNFCe ConsultarStatusNFe(QTextEdit *mmFita);
    korva::edoc::TRetornoManager EnviarCFeSAT(double id_Cupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada,
                                              TTipoEnvioNFCe TipoEnvio);
    bool ReenviarCFe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName, TTipoEnvioNFCe TipoEnvio);
    void CancelarCFe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                     TTipoEnvioNFCe TipoEnvio);

    // --- "Certificados" (U_eDocDocumentos.cpp): the certificate window once for each authorised selected invoice.
    void BtnCertificadosClick();
    // The documents button's companion reports (voucher, stubs, pallet voucher), kept so that each loads the logo
    // once. After the transport documents the freight letters' entry invoices follow (geraNotaEntradaCartaFrete).
    std::shared_ptr<korva::fiscal_services::RelatoriosDocumentosConsole> relatoriosDocumentos;
    // After the NF-e e-mail question of "Reenvia Email": when the company e-mails boletos (ENVIAR_EMAIL_BOLETO of its
    // financial parameters is 1), the question whether the invoices' boletos go again, and then the boleto step's
    // re-send on the selection.
    void reenviarEmailBoletos(korva::dataset::Query *selecao);
    // Pre-printed forms: "Integral" cancels the selected printed invoices, "Formulário" (shipping-list tab)
    // only their forms, the invoices to be printed again (pImprime 1); the panel's buttons come back after.
    void BtnCancelaIntegralClick();
    void BtnCancelaFormularioClick();
    void cancelarImpressao(int pImprime);

private:
    // The cancellation dialog over the selection, created for one cancellation (m_dialogoCancelamento).
    std::unique_ptr<korva::fiscal_services::TF_eDocCancelamento> criaDialogoCancelamento();
    korva::edoc_manager::ContextoCancelamento contextoCancelamentoNFe() const;
public:
    // The e-mail of each NFS-e of the selection, in its order, without check or question (U_eDocNFSe.cpp): the
    // action buttons off meanwhile and given back at the end, also after an error.
    void gerenciaEnvioemailsNFSe(korva::dataset::Query *selecao);
public:
    // --- observations (U_eDocObservacoes.cpp): the editor on the first selected invoice of the shipping-list and
    // purchase-order tabs, and on the selected MDF-e in typing.
    QPushButton *btnObservacoesRomaneio = nullptr;
    QPushButton *btnObservacoesCompraGado = nullptr;
    QPushButton *btnObservacaoMDFe = nullptr;
    korva::dataset::Query *Q_Observacoes = nullptr;
    korva::dataset::DataSource *DS_Observacoes = nullptr;
    void observacoes();
    void gerenciaObservacoes(korva::dataset::Query *query) { Q_UNUSED(query); }
    void btnObservacaoMDFeClick();

private:
    void criaControlesObservacoes();

public:
    // --- Receipts and undoing a CT-e's billing (U_eDocViagem.cpp)
    // "Comprovantes": the receipts of the selected NF-e through the choice dialog (the shared steps of the frame).
    void btnComprovanteClick();
    // "Desfazer Manifestação" of the CT-e and trip tabs (the frame's btnDesfazerFaturamentoCTeClick).
    QPushButton *btnDesfazerFaturamentoCTe = nullptr;

protected:
    void habilitaAcoesViagem(bool habilitar) override { habilitarBotoes(habilitar); }

public:
    // The town the clerk names for closing a manifest whose documents name no unloading town.
    std::optional<korva::edoc_manager::LocalEncerramentoMDFe> localEncerramentoEscolhido(const MDFeSelecionado &m);

protected:
    void mostraModal() override;

public:
    // --- The trip tab "Viagem" (U_eDocViagem.cpp): the CT-e of the trips of key list 14, or of the trip orders of the
    // shipping list in front whose invoices billed CT-e, with the CT-e's operations; the buttons of the trip,
    // shipping-list and MDF-e tabs when the tab in front changes; the trip observations.
    QWidget *TabSheetViagem = nullptr;
    korva::dataset::Query *Q_Viagem = nullptr;
    korva::ui::DBGrid *cxGridDBTViagem = nullptr;
    QPushButton *btnObservacoesViagem = nullptr;
    // The buttons, the print label, the manager's login and the modes of the trip, shipping-list and MDF-e tabs.
    void configurarAbaAtiva();
    void btnObservacoesViagemClick();
    // "Visualizar e Transmitir Documentos EPEC não Autorizados": only in the normal emission mode.
    void btnContingenciaClick();
    void cxGridDBTViagemSelPropertiesEditValueChanged();
    // The CT-e list in front read again.
    void reabreListaCTe();

protected:
    QWidget *abaViagem() const override { return TabSheetViagem; }
    korva::dataset::Query *listaViagem() const override { return Q_Viagem; }
    void aplicaMarcacaoCTe(const korva::edoc_manager::MarcacaoCTe &marcacao) override;

private:
    void criaAbaViagem();
};

// The current instance (the last one created), empty until one is created and once it is freed.
extern QPointer<TF_eDoc> F_eDoc;

// Puts the server-mode window in place as the factory's window for MENSAGEIRO "M".
void registraGerenciadorServidor();

} // namespace korva::edoc_server
