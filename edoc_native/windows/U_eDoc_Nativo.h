#pragma once

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_manager/core/EnvioNFSe.h"
#include "edoc_manager/core/DesfazerFaturamento.h"
#include "edoc_manager/core/MonitoramentoRomaneio.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "fiscal_services/core/BoletosGerenciador.h"
#include "edoc_native/core/ConsoleNativo.h"
#include "edoc_native/core/TransmissaoCTe.h"
#include "edoc_native/core/TransmissaoMDFe.h"
#include "edoc_native/core/TransmissaoNFe.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
namespace korva::reports {
class Report;
}
class QFrame;
class QTemporaryDir;
class QGroupBox;
class QAction;
class QLabel;
class QTextEdit;
class QPlainTextEdit;
class QMenu;
class QToolButton;

namespace korva::fiscal {
class TspdCTe;
class TspdMDFe;
class TspdNFCe;
class TspdNFe;
}

namespace korva::fiscal_services {
class TF_eDocNFeCancelamento;
struct RelatoriosDocumentosConsole;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The module's connection, on which every tab of the console works.
db::Connection &conexao();

}

namespace korva::edoc_native {

using fiscal_services::AbaBoletos;
using fiscal_services::BoletosGerenciador;
using fiscal_services::IJanelaBoletos;
using fiscal_services::OperacaoBoleto;

// The selected NF-e as the cancellation dialog reads and edits them (key list 1).
QString SQLNFeCancelamentoNativo();

// "Gerenciador e-Doc" in native mode: the console of the company's own electronic documents, which
// builds, signs and sends them in process through its fiscal-document components. Created by the
// document-manager factory (owned by the application object, its components configured for the company,
// the receipt consultation's timing read from "nfeConfig.ini" beside the host executable) and freed with
// the caller's reference. Every entry point puts the frame back as it was created before it sets it up for
// its documents, so that a call never shows what an earlier one left.
class TF_eDoc_Nativo : public korva::edoc_manager::ConsoleEdocBase
{
    Q_OBJECT
public:
    // Reads "nfeConfig.ini" (a value that is not a whole number refuses the window, ErroRotina) and
    // "eDOC.ini" of the temporary folder.
    explicit TF_eDoc_Nativo(double codigoEmpresa, QWidget *parent = nullptr);
    ~TF_eDoc_Nativo() override;

    korva::fiscal::TspdNFe *spdNFe = nullptr;
    korva::fiscal::TspdCTe *spdCTe = nullptr;
    korva::fiscal::TspdMDFe *spdMDFe = nullptr;
    // The consumer-invoice component, created for the company when the managed NF-e is one (model 65).
    korva::fiscal::TspdNFCe *spdNFCe = nullptr;

    double FEmitente_CTe = 0;
    bool FIs_NFCe = false;
    QString delimitador;
    int FIntervaloConsultaSefaz = 5000;
    int FNumeroTentativas = 2;
    QString FNomeImpressora;
    QString Caminho_Logo;
    QString Caminho_RTM;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool vPermiteContigenciaFSDA = true;

    // The imported supplier invoice of the entry-invoice window (" DFe " tab).
    QWidget *TabSheetDFe = nullptr;
    korva::dataset::Query *Q_NotasDestinadas = nullptr;
    korva::ui::DBGrid *DBGridDFe = nullptr;
    // The company's e-doc parameters and commercial parameters.
    korva::dataset::Query *Q_Parametros = nullptr;
    korva::dataset::Query *Q_ParametrosVendas = nullptr;

    // Header: certificate banner, the EPEC alert's button (on the frame's panel), the "Gerenciador e-Doc"
    // group (with the frame's status button), the cancellation group.
    QFrame *pnlVerificaCertificado = nullptr;
    QLabel *lblInfoCertificado = nullptr;
    QLabel *lblInfoDataCertificado = nullptr;
    QToolButton *btnContingencia = nullptr;
    QGroupBox *GroupBoxEdoc = nullptr;
    QLabel *lblAmbiente = nullptr;
    // The authority's service status and its contingency server's (captioned by Label22).
    QLabel *lblSefaz = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *lblScan = nullptr;
    QComboBox *comboModo = nullptr;
    QGroupBox *GroupBoxMotivoContingencia = nullptr;
    QComboBox *ComboBoxMotivoContingencia = nullptr;
    QComboBox *cmbImpressoras = nullptr;
    QGroupBox *GroupCancelamento = nullptr;
    QLabel *lblProtocoloCancelamento = nullptr;

    // Operation buttons.
    QFrame *Panel1 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *LblDanfeDacte = nullptr;
    QLabel *Label17 = nullptr;
    QToolButton *btnEnvia = nullptr;
    QToolButton *btnResolve = nullptr;
    QToolButton *btnCancela = nullptr;
    QToolButton *btnReenvia = nullptr;
    QToolButton *btnInutiliza = nullptr;
    QToolButton *btnEncerra = nullptr;
    QToolButton *btnPreview = nullptr;
    QToolButton *btnImprime = nullptr;
    QToolButton *btnExporta = nullptr;
    QToolButton *btnDocumentos = nullptr;
    QToolButton *BtnCertificados = nullptr;
    QToolButton *btnComprovante = nullptr;
    QToolButton *BtnMonitoramento = nullptr;
    QToolButton *btnTermoCompromisso = nullptr;
    QToolButton *btnObservacoesRomaneio = nullptr;
    QToolButton *btnObservacoesCompraGado = nullptr;
    // Selection buttons of the shipping-list and order tabs.
    QFrame *Panel4 = nullptr;
    QToolButton *btnExportaRomaneioExcel = nullptr;
    // The pre-printed-form panel of a company that does not issue NF-e.

    // IImplementsEdoc
    korva::edoc::TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    // The working selection of the page in front into key list 1 (key list 10 emptied): the NF-e tab's current
    // NF-e, the ticked rows of the shipping-list and purchase-order tabs, nothing on the other pages.
    korva::dataset::Query *selecionarNFe() override;
    void parametroControleCTe(double vEmitente_CTe) { FEmitente_CTe = vEmitente_CTe; }

    // The boleto step after a send and its parts (fiscal_services/core/BoletosGerenciador, through the window's tabs,
    // progress log and invoice boleto dialog; windows/BoletosGerenciadorJanela.cpp).
    void gerenciarBoletos(korva::dataset::DataSet &query);
    void gerarBoletos(korva::dataset::DataSet &query, OperacaoBoleto operacao);
    QString obterTipoRemessaBoleto();
    bool verificarHomologacaoBoletos();
    void enviarBoletosPlugBoleto();
    BoletosGerenciador &boletos();

    // The query of the documents being managed: the first of the lists with a current row (the supplier
    // invoice's only for the entry-invoice window); nullptr when none has one.
    korva::dataset::Query *queryDocumentoAtivo() const;
    // Reopens Q_Parametros for the company of the documents being managed (none: closed).
    void carregarParametros();
    // The user's temporary folder, with its trailing separator.
    static QString GetNomeDiretorioTemp();
    void selecionarImpressoraPadrao();
    void gravarImpressoraEdoc();
    // Reads the user's e-doc printer preference (the row the server-mode console keeps); this console only
    // reads it, its own printer stays the one remembered in "eDOC.ini".
    void carregarPreferenciasUsuario();
    korva::edoc_manager::PreferenciaImpressao preferenciaUsuario;

    void configurarAbaAtiva();
    void habilitaControles(bool habilitar, bool manterAuxiliares);
    TFormaEmissao formaEmissaoNFe() const;
    QString motivoContingencia() const;
    void carregarMotivosContingencia(const QString &lista);
    void carregarModosNFe();
    void carregarModoNormal();
    // The NF-e service status of the component's state into lblSefaz and lblScan.
    void consultarStatusServicoNFe();
    // "Atualiza": the status of the tab in front asked again (nothing in the installations of country 5860);
    // the button waits for the status timer while the certificate is valid and the mode is not EPEC.
    void atualizarStatusServico();
    void atualizarStatusNFe();
    // Stores an NF-e's emission form with the chosen contingency reason (the send calls it first).
    void setarFormaEmissaoNFe(int id_nota, int forma_emissao);
    void alterarModoNFe(const QString &modo);
    void exibirRetornoNFe(const korva::edoc::TRetornoManager &retorno, const QString &prefixo);
    bool permiteContingenciaFSDA(double codigo_empresa);
    void comboModoCloseUp();
    void comboModoChange(int index);

    void btnContingenciaClick();
    void VerificaVencimentoCertificado(const QString &tipo);

    // A reply of a fiscal component that holds "EXCEPTION" raises, cut at the window's delimiter.
    void validaException(const QString &retorno) const;

    // The NF-e at the tax authority (U_eDoc_NativoNFe.cpp, rules in core/TransmissaoNFe): "Envia", "Resolve",
    // "Cancela" and "Inutiliza" of the NF-e, shipping-list and purchase-order tabs.
    // The wait between receipt consultations; the thread sleeps when none is given.
    std::function<void(int ms)> aguardarConsulta;
    // The cancellation dialog's answers (or dadosCancelamento's), kept between the dialog and each cancellation.
    RespostasCancelamento respostasCancelamento;
    korva::dataset::Query *Q_NFeCancelamento = nullptr;
    void btnEnviaClick();
    void btnResolveClick();
    void btnCancelaClick();
    void enviarNFe(korva::dataset::Query *query);
    void resolverNFeFacade(korva::dataset::Query *Q_Notas);
    // The documents' list reopened, the selection's rows ticked again; errors go to the progress log.
    void atualizarSelecao(korva::dataset::Query *selecao);
    void cancelarFacade();
    void InformacoesDoCancelamento(QObject *sender);
    void gerenciaCancelamento(korva::fiscal_services::TF_eDocNFeCancelamento *dialogo, const std::vector<NFeSelecionada> &notas);
    void dadosCancelamento(const QString &justificativa, const QString &motivo, int reimprime, int id_recepcao_produto,
                           int sequencial_pedido_destino, bool cancelamento_nota);
    void cancelarNFe(double id_nota_fiscal);
    // The EPEC contingency completed for the selection (key list 1).
    korva::edoc::TRetornoManager enviar_nfeEpec_completo(korva::dataset::Query *q_notas);
    void inutilizarFacade();
    korva::edoc::TRetornoManager InutilizarNFe(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                               const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa);
    void prcInutilizarCTe(QObject *sender, const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                          const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa, korva::edoc::TRetornoManager &pRetorno);
    // The core of one operation, with the console's mode, timing, log and boxes.
    std::unique_ptr<TransmissaoNFe> transmissaoNFe();

    // The tick buttons of the selection bar and their routines by page (U_eDoc_NativoNFe.cpp): the rows the
    // grid shows, in its order, ticked (1) or not (0), or inverted; nothing is written to the database.
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void marcarTodosOrdemCompra(int valor);
    void marcarTodosCTe(int valor);
    // More than 50 rows ticked: the offer to tick only the first 50.
    void marcarTodosRomaneio(int valor);
    void inverterSelecaoOrdemCompra();
    void inverterSelecaoCTe();
    void inverterSelecaoRomaneio();

    // The print panel of a company on pre-printed forms and the customer's shipping file after a send
    // (U_eDoc_NativoEmbarque.cpp; rules in edoc_manager/core/NotaFormularioContinuo and ArquivoEmbarque).
    void btnImprimeNotaClick();
    // The selection (at most 50, all in typing) printed on the form whose number the clerk confirms.
    void imprimirNotaFormulario(korva::dataset::Query *selecao);
    void BtnCancelaIntegralClick();
    void BtnCancelaFormularioClick();
    // The selected printed invoices cancelled through the cancellation dialog; pImprime 1: the form is printed again.
    void cancelarImpressao(int pImprime);
    // The shipping file of each invoice of the selection whose customer asks for it, queued for e-mail.
    void enviarArquivoExpedicaoEmail(korva::dataset::Query *selecao);
    // The MDF-e tab (U_eDoc_NativoMDFe.cpp, rules in core/TransmissaoMDFe): "Envia", "Resolve" and "Encerra".
    bool abaMDFeAtiva() const;
    korva::edoc_manager::FormaEmissaoMDFe formaEmissaoMDFe() const;
    // The ticked rows into key list 1; the manifests in the grid's order.
    QList<korva::edoc_manager::MDFeSelecionado> selecionarMDFe();
    std::unique_ptr<TransmissaoMDFe> transmissaoMDFe();
    // The list reopened and the selection ticked again; an error goes to the log in black.
    void atualizarSelecaoMDFe(const QList<korva::edoc_manager::MDFeSelecionado> &selecao);
    void enviarMDFeFacade();
    void resolverMDFeFacade();
    void encerrarFacade();

protected:
    // The NF-e form chosen in the mode box: the EPEC count runs only in Normal.
    int codigoFormaEmissaoAtual() const override;
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    // The frame as it was created: every tab but the NF-e one hidden, every button and group shown.
    void restauraQuadro() override;
    // The purchase-order tab without the Excel and receipts buttons, the shipping-list tab with them; both
    // with the selection bar. With rows: the order's parameters, modes, contingency reasons and certificate;
    // the shipping list's parameters and flags, and the pre-printed-form layout or the NF-e one (600 high).
    void preparaAbaLista(QWidget *aba) override;
    void preparaListaNFe(QWidget *aba, double codigoEmpresa) override;
    void aposListaNFe() override;
    // The window shown modally (it stays for the next call: the application frees it); on the trip tab the trip in
    // front offers its manifests first.
    void mostraModal() override;

private:
    void conectaOperacoesNFe();
    void conectaImpressaoFormulario();
    void conectaOperacoesMDFe();
    bool abaRomaneioAtiva() const;
    // The NF-e tabs' send and resolve: refused for NFC-e with `avisoNFCe`, the controls off while `acao` runs on the selection.
    void acaoNaSelecaoNFe(const QString &avisoNFCe, void (TF_eDoc_Nativo::*acao)(dataset::Query *));
    void criaCabecalho();
    void criaBotoes();
    void criaAbaDFe();
    bool notaImportadaDFe() const;
    int utilizaNFe(double codigoEmpresa);
    // The layout for the company: pre-printed forms when it does not issue NF-e (false), else the operation
    // panel, its parameters, certificate and contingency reasons, `altura` high (true).
    bool preparaLayoutEmpresa(double empresa, int altura);
    void configuraModos(bool consumidor);
    void posicionaBotoesImpressao();
    void exibeModal();
    QString nomeAmbiente(int ambiente) const;
    double empresaAtiva() const;

    std::shared_ptr<IJanelaBoletos> m_janelaBoletos;
    std::shared_ptr<BoletosGerenciador> m_boletos;

public:
    // The certificate window, modally, once for each selected NF-e, in selection order.
    void BtnCertificadosClick();

    // "Documentos" of the operation panel and of the print panel (U_eDoc_NativoDocumentos.cpp): the managers'
    // shared documents action; its companion reports kept so that each loads the logo once; after the transport
    // documents the freight letters' entry invoices follow (geraNotaEntradaCartaFrete).
    void btnDocumentosClick();
    void conectaDocumentos();
    std::shared_ptr<korva::fiscal_services::RelatoriosDocumentosConsole> relatoriosDocumentos;
    // --- The point of sale's coupons through the document-manager server (U_eDoc_NativoPontoVenda.cpp): the
    // manager's public operations for the point-of-sale module, on the point of sale's connection, with the
    // window's boxes and the caller's receipt tape. `setarParametrosEDocNFCe` runs before any other.
    void setarParametrosEDocNFCe(int empresa, korva::edoc_manager::TTipoConexao tipoConexao, double Sequencial_PDV,
                                 korva::edoc_manager::TOrigemEnvio_Log Origem_Envio_log);
    bool EnviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    bool ReenviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                      korva::edoc_manager::TTipoEnvioNFCe TipoEnvio, int docPendente);
    QString ResolverNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    korva::edoc::TRetornoManager ConsultarNFCe(double id_Cupom, const QString &chave_Acesso, QTextEdit *mmFita,
                                               korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    korva::edoc_manager::TStatusNFCe ConsultarStatusNFCe(QTextEdit *mmFita);
    korva::edoc_manager::TStatusNFCe ConsultarStatusNFe(QTextEdit *mmFita);
    korva::edoc_manager::TStatusNFCe ValidarStatusNFCe(const QString &retorno);
    korva::edoc_manager::TStatusNFCe ValidarStatusNFeParametros(const QString &retorno);
    QString ConsultarStatusNFeParametros();
    void DescartarNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    void GravarXMLRetornoSefaz(const QString &XMLEnvio_RetornadoSEFAZ, const QString &RetornoSEFAZ, double id_cupom);
    void RegistrarLogNFCe(const QString &Ocorrencia, QTextEdit *mmFita, double idCupom);
    double GerarNFCeNumeroLote(korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    void TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom);
    // The point of sale's database server clock; `fDataServidor` reports any failure as "Erro ao buscar a Data Servidor".
    QDateTime fDataServidor();
    QDateTime ServerDate();
    // Whether the last send or resolve failed because the manager stands by (the console then goes to contingency).
    bool exceptionStandBy() const;
    void CancelarNFCe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                      korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    korva::edoc::TRetornoManager InutilizarNFCe(const QString &Serie, const QString &NotaIni, const QString &NotaFin, const QString &motivo,
                                                bool MostrarExcecao, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    void ImprimirNFCe(const QString &chave_acesso, QTextEdit *mmFita);
    void PreviewNFCe(const QString &chave_acesso, QTextEdit *mmFita);
    QString ImprimirNFe_NFCeManagerEdoc(const QString &ID_CUPOM, const QString &chave_acesso, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio,
                                        const QString &TipoImpressao);
    void EnviarEmailNFCe(double idCupom, const QString &Emails, const QString &Chave_Acesso, QTextEdit *mmFita,
                         korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    void RecuperarXMLNFCe(const QString &chave_acesso, QTextEdit *mmFita, double id_Cupom, korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    bool verificarManagerAtivoNFCe();
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    void SetarModoManagerNFCe(const QString &modo);
    void AlterarModoNFeParametros(const QString &modo);
    void AtualizarTipoEmissaoPDVs(const QString &TipoEmissao, korva::edoc_manager::TTipoConexao TipoConexao, double Codigo_Empresa,
                                  const QString &Motivo_Contingencia, const QDateTime &Data_Contingencia);
    void InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa, const QString &Motivo,
                               const QString &Usuario, const QString &ContingenciaForma, korva::edoc_manager::TTipoConexao TipoConexao);
    void CarregarMotivosContingenciaNFCe(QComboBox *Combo);
    // The CF-e is sent by the point of sale's SAT client itself: an empty result.
    korva::edoc::TRetornoManager EnviarCFeSAT(double id_Cupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada,
                                              korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    bool ReenviarCFe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                     korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    void CancelarCFe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                     korva::edoc_manager::TTipoEnvioNFCe TipoEnvio);
    // The operations themselves (tests answer their boxes).
    korva::edoc_manager::EnvioNFCe &envioNFCe();

private:
    korva::edoc_manager::ClienteManager m_clientePdv;
    std::unique_ptr<korva::edoc_manager::EnvioNFCe> m_envioNFCe;

public:
    // The CT-e and trip tabs (U_eDoc_NativoCTe.cpp, rules in core/ConsoleCTeNativo and core/TransmissaoCTe): the
    // entry points on the CT-e of key list 15 and on the CT-e of the trips of key list 14, the CT-e mode box and
    // its service status, "Envia", "Resolve" and "Cancela" of the CT-e, and the communication-failure panel.
    QWidget *TabSheetViagem = nullptr;
    korva::dataset::Query *Q_Viagem = nullptr;
    korva::ui::DBGrid *cxGridDBTViagem = nullptr;
    QWidget *pnlStatusComunicacaoManager = nullptr;
    QPlainTextEdit *MemoMensagemFalhaComunicacao = nullptr;
    void gerenciarCTe() override;
    void gerenciarViagem() override;
    // The ticked rows of the CT-e grid (the "CTe" page in front) or of the trip grid into key list 1.
    korva::dataset::Query *selecionarCTe() override;
    // The same selection read in the grid's order.
    std::vector<CTeSelecionado> selecaoCTe();
    bool abaCTeAtiva() const;
    void carregarModosCTe();
    void consultarStatusServicoCTe();
    void atualizarStatusCTe();
    std::optional<TFormaEmissao> formaEmissaoCTe() const;
    // The chosen mode applied to the component of the tab in front.
    void alterarModoEmissao();
    void alterarModoCTe(const QString &modo);
    void exibirRetornoCTe(const korva::edoc::TRetornoManager &retorno);
    // The CT-e mode the document-manager server reports: "CONTINGENCIA" (FS-DA) or "NORMAL".
    QString retornaModoCTe();
    void exibirFalhaComunicacaoManager(bool visivel, const QString &texto);
    // An answer of the document manager that reports the company's certificate expired: the failure panel with its
    // warning, the actions off, and 1; any other answer hides the panel and gives 0.
    int verificarCertificadoVencido(const QString &texto);
    std::unique_ptr<TransmissaoCTe> transmissaoCTe();
    void transmitirCTe();
    void resolverCTeFacade();
    // "Cancela" on the CT-e: the check, the confirmation, the cancellation dialog and each CT-e cancelled.
    void cancelarCTeFacade();
    // The list in front reopened and the CT-e of `selecao` ticked again.
    void reselecionarDocumentos(const std::vector<CTeSelecionado> &selecao);
    void marcarTodosViagem(int valor);
    void inverterSelecaoViagem();

private:
    void criaAbasCTe();
    // The CT-e tab or the trip tab on its list; false (after the warning) when the list is empty.
    bool preparaAbaCTe(QWidget *aba, const QString &avisoVazio);
    korva::dataset::Query *listaCTeAtiva() const;
    // "Envia" and "Resolve" of the CT-e: the selection in the grid's order, the log cleared, the controls off while
    // `acao` runs, the selection ticked again whatever happens (an error in red).
    void acaoNaSelecaoCTe(void (TransmissaoCTe::*acao)(const std::vector<CTeSelecionado> &));
    // A mode chosen in the box applied to a component's operating mode (none: left as it is), the contingency
    // reason's group shown for any mode but the normal one, and the clerk told.
    void aplicaModoComponente(QString &modoOperacao, const std::optional<QString> &operacao, const QString &modo);
    std::unique_ptr<korva::edoc_manager::ClienteManager> m_clienteCTe;
public:
    // "Reenvia Email", "Exporta XML" and "Averbar Seguro" on the NF-e, shipping-list, purchase-order and CT-e
    // tabs (U_eDoc_NativoEmail.cpp; rules in core/EmailExportacaoNativo and the shared endorsement run of
    // fiscal_services/core/AverbacaoSeguroGerenciador). The MDF-e tab's own routines answer there.
    // The folder browser of the export ("siSelecionaPasta"): the folder chosen, empty when cancelled.
    std::function<QString()> siSelecionaPasta;
    QToolButton *btnAverbarSeguroManual = nullptr;
    void btnReenviaClick();
    void reenviarEmailFacade();
    // The e-mail runs over a selection; after an authorisation only the documents in A, without the log.
    void gerenciaReenvioemails(korva::dataset::Query *selecao, bool pEnviandoAposAutorizacao);
    void gerenciaReenvioEmailsCte(korva::dataset::Query *selecao, bool pEnviandoAposAutorizacao);
    void btnExportaClick();
    void exportarXmlFacade();
    // Each document of the selection written once into `caminho`.
    void gerenciaExportacao(korva::dataset::Query *selecao, const QString &caminho);
    void btnAverbarSeguroClick();
    // The endorsement of the CT-e of the selection and of the cancellations still pending, the selection
    // ticked again at the end.
    void averbarSeguroCTes(korva::dataset::Query *selecao);

    // "Preview" and "Imprime" (U_eDoc_NativoImpressao.cpp): the printable documents rendered by the
    // components (merged into one PDF in selection order, or printed one by one), the others shown as the
    // conference reports of edoc_manager/windows.
    // A conference report on screen (the preview window unless a test gives another) or, with `imprimir`,
    // printed (as a PDF handed to saidaArquivo).
    std::function<void(korva::reports::Report &relatorio)> mostraRelatorio;
    void btnPreviewClick();
    void btnImprimeClick();
    void previewFacade();
    void previewNFe();
    // After a print whose last selected document is cancelled and the company stamps them: the conference of
    // the documents of key 5, stamped "Documento Cancelado", printed.
    void imprimeConferenciaCancelada(korva::db::Connection &c, const QTemporaryDir &pasta);
    void previewCTe();
    void imprimeFacade();

private:
    void conectaEmailImpressao();
public:
    // The billing undo, the observations, the commitment term, the access key's copy and the shipping-list hooks
    // (U_eDoc_NativoFaturamento.cpp; rules in edoc_manager/core and fiscal_services).
    QToolButton *btnDesfazer = nullptr;       // "Desfazer Faturamento", on the shipping-list tab
    QToolButton *btnObservacaoMDFe = nullptr; // "Observações", on the MDF-e tab
    QMenu *ppChaveAcesso = nullptr;
    QAction *CopiarChaveAcesso1 = nullptr;
    // The observation texts of the document the editor opens on (fiscal_services/core/ObservacoesEdoc).
    korva::dataset::Query *Q_Observacoes = nullptr;
    korva::dataset::DataSource *DS_Observacoes = nullptr;
    // The ticked re-delivery rows of the shipping list, as the last billing undo counted them.
    int V_QtdeReentradaSelecionado = 0;
    // The webhooks notice of the billing undo (empty: the registry's client).
    korva::edoc_manager::PostagemReclassificacao postarReclassificacao;
    // The outside services of the trip-monitoring hooks (empty: those of integrations, the hand-over through its window).
    std::function<korva::edoc_manager::ServicosRomaneio()> servicosRomaneio;

    // Each ticked shipping-list invoice's billing undone in its own transaction; the first failure stops the run
    // (the invoices before it stay undone, the rest untouched).
    void btnDesfazerClick();
    // The observations editor on the first selected NF-e (its situation, the outgoing invoice's observation).
    void observacoes();
    void gerenciaObservacoes(korva::dataset::Query *query) { Q_UNUSED(query); }
    // The observations editor on the selected MDF-e in typing (their complementary information).
    void btnObservacaoMDFeClick();
    // The company's commitment-term document printed with the ticked invoices' shipping lists.
    void btnTermoCompromissoClick();
    // The current NF-e's access key on the clipboard.
    void CopiarChaveAcesso1Click();
    // The carrier's e-mail of the selection's authorised invoices, with each selected invoice's XML and DANFE.
    void EnviarEmailTransportadora(korva::dataset::Query *selecao);
    // Trip monitoring and traceability of the selection's shipping lists (key list 1) and the hand-over of the
    // window's shipping lists (key list 14) to the integration of layouts "T" and "A".
    void enviarXmlViagemMonitoramento();
    void cancelarIntegracaoViagem();
    void enviarXmlSafeTrace();
    void enviarIntegracaoMonitoramentoViagem();
    void BtnMonitoramentoClick();
    // The Supplier Pay steps on the selection (key list 1): a refused billing or cancellation leaves the invoice's
    // fiscal situation as it is and marks the step pending.
    void validarPreAutorizacaoSupplierPay();
    void enviarFaturamentoSupplierPay();
    void solicitarBoletosSupplierPay();
    void cancelarFaturamentoSupplierPay(double id_nota_fiscal);
    // The hooks after an NF-e send (`romaneio`: the shipping-list tab was in front) and after a resolve.
    void aposEnvioNFeNativo(korva::dataset::Query *selecao, bool romaneio);
    void aposResolveNFeNativo(korva::dataset::Query *selecao);

protected:
    // A click on the NF-e's key label pops the copy menu up.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaControlesFaturamentoNativo();
    korva::edoc_manager::EtapasMonitoramentoRomaneio etapasMonitoramento();

public:
    // --- Receipts (U_eDoc_NativoViagem.cpp)
    // "Comprovantes" and "Comprovante": the receipts of the selected NF-e through the choice dialog (the shared
    // steps of the frame).
    void btnComprovanteClick();

protected:
    void habilitaAcoesViagem(bool habilitar) override { habilitaControles(habilitar, false); }

private:
    void conectaComprovantes();

public:
    // The MDF-e tab's entry point and its other operations (U_eDoc_NativoMDFe.cpp, rules in core/TransmissaoMDFe
    // and edoc_manager/core/SituacaoMDFe): the mode and the service status, the cancellation, the driver
    // inclusion, the e-mail, the DAMDFE preview, the XML export, the tick buttons, and the manifests of a
    // shipping list or trip beside their tabs.
    void gerenciarMDFe() override;
    QToolButton *btnInserirCondutor = nullptr;
    // The folder the XML export writes to (the clerk's choice; empty: cancelled) and the opening of the merged
    // DAMDFE preview (the desktop's viewer).
    std::function<QString()> pastaExportacaoMDFe;
    std::function<void(const QString &arquivo)> abrePreviewMDFe;
    void consultarStatusServicoMDFe();
    // "Atualiza" on the MDF-e tab: only while the button is enabled; it waits for the status timer while the
    // certificate is valid.
    void consultarStatusMDFe();
    void alterarModoMDFe(const QString &texto);
    void cancelarMDFeFacade();
    void gerenciaCancelamentoMDFe(fiscal_services::TF_eDocNFeCancelamento *dialogo, const QList<korva::edoc_manager::MDFeSelecionado> &selecao);
    QVariant pesquisarCondutor();
    void btnInserirCondutorClick();
    void reenviarEmailMDFeFacade();
    void previewMDFe();
    void exportarXmlMDFeFacade();
    void marcarTodosMDFe(int valor);
    void inverterSelecaoMDFe();
    // The manifests of the shipping list (through its master list) or of the trip on the MDF-e tab, shown
    // when there is any; whether there was.
    bool verificaMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem);
    // The trip list's scroll: the trip's manifests, once per trip, while the shipping-list tab is hidden.
    void Q_ViagemAfterScroll(int idCteViagem);
    int v_id_cte_viagem_mdfe = 0;
    korva::dataset::Query *Q_MDFeCancelamento = nullptr;

private:
    void criaControlesMDFeNativo();
    // The MDF-e tab's buttons, print label, parameters, modes and service status, for the list as it is open.
    void prepararAbaMDFe();
    void posicionaCondutorMDFe();

public:
    // "Averbar Seguro" under the trip tab's list (U_eDoc_NativoEmail.cpp).
    QToolButton *btnAverbarSeguro = nullptr;
    // The received supplier document's view (U_eDoc_NativoImpressao.cpp, rules in edoc_manager/core/AcoesDocumentoDFe):
    // `vTipo` "Exportar", "Visualizar" or "Imprimir" through the document-manager server; the save dialog of its
    // stored XML ("SalvarXMLDFe": the file chosen for the proposed name, empty when cancelled).
    QString vTipo;
    std::function<QString(const QString &nomeProposto)> SalvarXMLDFe;
    void gerenciarDocumentoDFe();
    // The action of that kind, an error written in red.
    void acaoDocumentoDFe(const QString &tipo);
    // The document manager's login of the company of the list in front, set up at its first use.
    korva::edoc_manager::ClienteManager &clienteManagerNativo();
    // "Imprime" on the MDF-e tab: the authorised, closed, cancelled and contingency manifests of the selection
    // printed by the MDF-e component, the others named.
    void imprimeMDFe();

    // --- The trip operations (U_eDoc_NativoViagem.cpp, the frame's shared steps): "Desfazer Manifestação" and
    // "Observações" on the trip tab, the tick events of the trip and CT-e grids, the shipping list's trip.
    QToolButton *btnDesfazerFaturamentoCTe = nullptr;
    QToolButton *btnObservacoesViagem = nullptr;
    void btnObservacoesViagemClick();
    void cxGridDBTViagemSelPropertiesEditValueChanged();
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
    // The trip of the shipping list's billed CT-e on the trip tab (the frame's carregarViagemRomaneio).
    void verificarFaturamentoRomaneio(int sequencial_romaneio);

protected:
    QWidget *abaViagem() const override { return TabSheetViagem; }
    korva::dataset::Query *listaViagem() const override { return Q_Viagem; }
    void aplicaMarcacaoCTe(const korva::edoc_manager::MarcacaoCTe &marcacao) override;

private:
    void criaControlesViagemNativo();

public:
    // The NFS-e tab (U_eDoc_NativoNFSe.cpp; the RPS, batch, resolve, discard and e-mail in edoc_manager/core/EnvioNFSe
    // and Tx2RPS, the same as the server console's): the service invoices of a key list sent to the document-manager
    // server, resolved, e-mailed, exported, previewed and printed through it.
    QWidget *TabSheetNFSe = nullptr;
    korva::dataset::Query *Q_NFSe = nullptr;
    korva::ui::DBGrid *cxGridNFSeDBTb = nullptr;
    // The key typed for an RPS the town rejected (the key dialog unless a test gives another): whether it was applied.
    std::function<bool(const QString &numeroRps)> pedeChaveNFSe;
    void gerenciarNFSe(int id_nota_fiscal) override;
    bool abaNFSeAtiva() const;
    // The ticked rows of the NFS-e grid into key list 1; the selected invoices (Q_NFeSelecionada).
    korva::dataset::Query *selecionarNFSe();
    void carregarModosNFSe();
    // NFS-e have no status service and no contingency: the box on "Normal", the labels "-", the timer stopped.
    void atualizarStatusNFSe();
    void enviarNFSeFacade();
    void resolverNFSeFacade();
    void gerenciaEnvioemailsNFSe(korva::dataset::Query *selecao);
    void gerenciaReenvioemailsNFSe(korva::dataset::Query *selecao);
    void exportarXmlNFSeFacade();
    // The printable NFS-e fetched from the server as one merged PDF, opened (preview) or printed; the others in
    // the NFS-e conference report.
    void previewNFSe();
    void imprimeNFSe();

private:
    void criaAbaNFSe();
    korva::edoc_manager::EnvioNFSe envioNFSe();

public:
    // The card sales of the selection (U_eDoc_NativoCartao.cpp): the pre-authorisation checked before the
    // shipping list's batch (the refused ids, set in processing and left out of it) and the capture after a send
    // or a resolve (a failure sets the invoice in processing).
    std::set<int> consultarPagamentosCartao();
    void capturarTransacoesCartao();
    // Number, series and access key of the invoice of the query's current row, from the database, in that query
    // and in the list in front (U_eDoc_NativoListasNFe.cpp); the batch send calls it for each invoice.
    void atualizarDadosNFeRomaneio(korva::dataset::Query *query);
};

// The current instance (the last one created), empty until one is created and once it is freed.
extern QPointer<TF_eDoc_Nativo> F_eDoc_Nativo;

// Puts the native window in place as the factory's window for every MENSAGEIRO but "M".
void registraGerenciadorNativo();

} // namespace korva::edoc_native
