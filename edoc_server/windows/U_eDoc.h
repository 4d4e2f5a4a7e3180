#pragma once

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_server/core/EnvioNFe.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "fiscal_services/core/BoletosGerenciador.h"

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

namespace korva::edoc_server {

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

    std::shared_ptr<korva::fiscal_services::IJanelaBoletos> m_janelaBoletos;
    std::shared_ptr<korva::fiscal_services::BoletosGerenciador> m_boletos;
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
