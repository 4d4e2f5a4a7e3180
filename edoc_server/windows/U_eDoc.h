#pragma once

#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_server/core/EnvioNFe.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"

#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;

namespace korva::reports {
class Report;
}
namespace korva::fiscal_services {
class TF_eDocCancelamento;
}

namespace korva::edoc_server {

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
    // The NFS-e tab in front (the tab named "TabSheetNFSe", when the window has one).
    bool abaNFSeAtiva() const;
    bool abaCTeAtiva() const;
    bool abaMDFeAtiva() const;

    // The folder browser of the export ("siSelecionaPasta"): the folder chosen, empty when cancelled.
    std::function<QString()> siSelecionaPasta;
    // What becomes of a merged PDF: opened with the desktop's viewer, or printed.
    std::function<bool(const QString &arquivo, bool imprimir)> saidaArquivo;
    // How a conference report is shown (the preview window).
    std::function<void(korva::reports::Report &relatorio)> mostraRelatorio;
    // The cancellation's answers as the dialog gave them.
    korva::edoc_manager::RespostasCancelamento respostasCancelamento;
    // The merged PDF of the last preview or print.
    QString ultimoPdf() const { return m_ultimoPdf; }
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
    // The refusal of a window without control of the server: the warning, then the action stops silently.
    void recusaSemControle(const char *evento) const;
    // The rows of a selection query from its current row to its end (the columns it has), left on its first row.
    static QList<korva::edoc_manager::NFeSelecionada> notasDaSelecao(korva::dataset::Query *selecao);
    // Shows each warning and stops the action silently when there is any.
    static void recusaSeHouver(const QStringList &avisos);

    // --- actions on the selection (U_eDocAcoes.cpp)
    void criaAcoes();
    std::unique_ptr<AcoesSelecao> acoes();
    DadosNFSe dadosNFSe(double idNotaFiscal);
    // The PDFs downloaded (in the order given) merged into `prefixo` + date and time + ".pdf" and opened.
    void abrePdfs(const QStringList &arquivos, const QString &prefixo, bool imprimir);
    QString m_ultimoPdf;
    korva::fiscal_services::TF_eDocCancelamento *m_dialogoCancelamento = nullptr;
    // The rows of the selection the cancellation check let through (positions), the reprint kind it gave.
    QList<int> m_linhasCancelamento;
    QString m_tipoReimpressao = QStringLiteral("0");
    korva::edoc_manager::ClienteManager m_cliente;
    korva::edoc_manager::PreferenciaImpressao m_preferencia;
    bool m_visaoDfe = false;
    bool m_preparado = false;
    int m_modoAnterior = 0;
};

// The current instance (the last one created), empty until one is created and once it is freed.
extern QPointer<TF_eDoc> F_eDoc;

// Puts the server-mode window in place as the factory's window for MENSAGEIRO "M".
void registraGerenciadorServidor();

} // namespace korva::edoc_server
