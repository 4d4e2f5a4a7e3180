#pragma once

#include "entry_invoice/core/ChaveAcessoNota.h"
#include "entry_invoice/core/DistribuicaoCustoNota.h"
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/NotaEntradaCadastros.h"
#include "entry_invoice/core/NotaEntradaDetalhe.h"
#include "entry_invoice/core/NotaEntradaParceiro.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/core/RateioNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "forms/bases/U_DetailGrid2.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QThread;
class QTimer;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace korva::dataset {
class DataSet;
class DataSource;
}
namespace korva::dataset {
class Query;
}
namespace korva::reports {
class Report;
}
namespace korva::ui {
class DBGrid;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
}

namespace korva::entry_invoice {

struct ContextoNotaEntrada;
struct DialogoDetalheNota;

// The entry-invoice detail window "Detalhes Nota Entrada": one invoice of the list window's record query
// keyed in or checked, through the record protocol of the "2" detail base. Its controls are bound to the
// list's data source; its rules (screen state, category rules, partner look-ups, dates) live in the
// subsystem's core and the window applies what they decide to its controls.
class TF_Nota_Entrada_Detalhe_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    // Binds the edits to the list's data source `nota`.
    explicit TF_Nota_Entrada_Detalhe_Novo(korva::dataset::DataSource *nota, QWidget *parent = nullptr);
    ~TF_Nota_Entrada_Detalhe_Novo() override;

    // The record rules' context the window keeps current (partner field, category flags); the list window
    // hands it over.
    void setContextoRegistro(ContextoNotaEntrada *contexto) { m_contexto = contexto; }
    // The list window's settings the category rules read.
    bool utilizaNfe = false;
    QString vCalculoFaturamento;
    bool v_AprovacaoTituloPagar = false;

    // --- Tool bar
    QToolButton *b_conferir_nota = nullptr; // "&Fechar Nota" / "&Reabrir Nota"
    QToolButton *btnProtocolo = nullptr;
    QToolButton *b_baixar = nullptr;
    QToolButton *b_reabrir = nullptr;
    QToolButton *b_EnviarAnalise = nullptr;
    QAction *FecharNota1 = nullptr;
    QAction *BaixarDivergncias1 = nullptr;
    QAction *ReabrirDivergncias1 = nullptr;
    QAction *Protocolo1 = nullptr;

    // --- Header (the list window reaches the company and date edits by these names)
    QWidget *Panel1 = nullptr;
    QWidget *pnTopoEsquerdo = nullptr;
    korva::ui::DBEdit *DBEdit_CODIGO_EMPRESA = nullptr; // DBEdit5
    QToolButton *btnPesquisaEmpresa = nullptr;          // b_empresa
    korva::ui::DBEdit *DBText2 = nullptr;
    korva::ui::DBEdit *DBEdit_DATA_ENTRADA = nullptr; // DBDateEdit1
    korva::ui::DBEdit *DBEdit_DATA_EMISSAO = nullptr; // dbDataEmissao
    QLabel *Label1 = nullptr;                         // "Fornecedor" / "Cliente"
    korva::ui::DBEdit *DBEdit1 = nullptr;             // partner code
    QToolButton *b_fornecedor = nullptr;
    korva::ui::DBEdit *DBEdtCNPJPessoa = nullptr;
    korva::ui::DBEdit *DBText1 = nullptr;
    korva::ui::DBEdit *DBEdit28 = nullptr; // category
    QToolButton *b_categoria = nullptr;
    korva::ui::DBEdit *dbcategoria = nullptr;
    korva::ui::DBEdit *DBEdit_CODIGO_INDICE = nullptr; // currency
    QToolButton *b_moeda = nullptr;
    korva::ui::DBEdit *DBEdit_ESPECIE = nullptr;
    korva::ui::DBEdit *DBEdit_SERIE = nullptr;
    korva::ui::DBEdit *DBEdit_NOTA_ENTRADA = nullptr;
    korva::ui::DBEdit *DBEdit25 = nullptr; // document
    korva::ui::DBEdit *DBEdit30 = nullptr; // complement number
    QLabel *lblDocumento = nullptr, *lblNumeroComplemento = nullptr, *lblSerieOrigem = nullptr;
    QLabel *LabelNotaOrigem = nullptr;
    korva::ui::DBEdit *DBEditNotaOrigem = nullptr;  // NOTA_COMPLEMENTO
    korva::ui::DBEdit *DBEditSerieOrigem = nullptr; // SERIE_COMPLEMENTO
    QWidget *Panel25 = nullptr; // access key and its SEFAZ check
    korva::ui::DBEdit *DBEdit_ChaveAcessoNFe = nullptr;
    QToolButton *SBResultadoSefazErro = nullptr;
    QToolButton *SBResultadoSefazOk = nullptr;
    QToolButton *SBSinconizaSEFAZ = nullptr;
    QToolButton *SBConsultaSEFAZ = nullptr;
    QWidget *panel_propriedade = nullptr;
    korva::ui::DBEdit *DBEdit32 = nullptr; // rural property
    QToolButton *b_propriedade = nullptr;
    QLabel *LabelUFDestino = nullptr;
    korva::ui::DBEdit *DBEditUFDestino = nullptr;
    // right-hand groups
    QWidget *PnRecepcao = nullptr;
    QGroupBox *grbContratoDespesas = nullptr;
    QWidget *PnlContaCorrente = nullptr;                 // the agent's current account
    QGroupBox *Pnl_FechamentoComissaEntidade = nullptr;  // purchase commission / freight closing
    QGroupBox *gbCartaFrete = nullptr;
    QGroupBox *GroupBox6 = nullptr; // occurrence bulletins
    QGroupBox *GRB_RegraFinanceira = nullptr;
    QGroupBox *groupOrdemCompraAnimais = nullptr;
    QGroupBox *GroupBox1 = nullptr; // purchase orders
    QWidget *panel_Solicitante = nullptr;
    QGroupBox *gbOrdemAbastecimento = nullptr;
    QGroupBox *grpInformacoesfisco = nullptr;

    // model, currency, origin of a complement
    korva::ui::DBEdit *DBEdtModeloDocumento = nullptr;
    korva::ui::DBEdit *DBTextModelo = nullptr; // DESCRICAO_MODELO_DOCUMENTO
    korva::ui::DBEdit *DBText10 = nullptr;     // DESCRICAO_INDICE
    QToolButton *b_NF_Origem = nullptr;
    // requester, product reception and the commission closings
    korva::ui::DBEdit *DBEdit11 = nullptr; // CODIGO_FUNCIONARIO
    QToolButton *b_solicitante = nullptr;
    korva::ui::DBEdit *DBText16 = nullptr;
    korva::ui::DBEdit *DBEdit16 = nullptr; // ID_RECEPCAO_PRODUTO
    QToolButton *SpeedButton7 = nullptr;
    korva::ui::DBEdit *DBContaCorrente = nullptr; // ID_CONTA_CORRENTE_AGENTE
    QToolButton *SbtContaCorrente = nullptr;
    korva::ui::DBEdit *DBE_ComissaoEntidade = nullptr; // ID_CONTA_CORRENTE_ENTIDADE
    QToolButton *b_comissaoentidade = nullptr;

    // --- Tabs
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetItens = nullptr;
    QWidget *TabSheetImpostos = nullptr;
    QWidget *TabSheetFrete = nullptr;
    QWidget *TabSheetCusto = nullptr;
    QWidget *TabSheetEquipamento = nullptr;
    QWidget *TabInvoice = nullptr;
    QWidget *tsDocumentosRelacionados = nullptr;
    QWidget *tabAnexos = nullptr;
    QWidget *TabSheetConferencia = nullptr;
    QGroupBox *GrIcmsIpi = nullptr;
    QGroupBox *GrOutrosImpostos = nullptr;
    QToolButton *b_adiciona_item = nullptr;
    QToolButton *b_exclui_item = nullptr;
    QToolButton *b_adiciona_titulo = nullptr;
    QToolButton *b_modifica_titulo = nullptr;
    QToolButton *b_exclui_titulo = nullptr;
    QWidget *pnlPageControl2 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *tbsTransporte = nullptr;
    QWidget *tbsContabil = nullptr;
    QWidget *tbsEnergia = nullptr;
    QWidget *pnlNotaEnergiaEletrica = nullptr;
    korva::ui::DBLookupComboBox *cmbTipoLigacao = nullptr;
    korva::ui::DBLookupComboBox *cmbGrupoTensao = nullptr;
    // "Transporte"
    QWidget *PnlTransporte = nullptr;
    QWidget *Panel4 = nullptr;
    QWidget *Pn_ModalidadeFrete = nullptr;
    QLabel *Label17 = nullptr;
    korva::ui::DBLookupComboBox *DBLookupComboBox2 = nullptr; // TIPO_FRETE
    QWidget *Pn_ModalidadeTransporte = nullptr;
    QLabel *Label20 = nullptr;
    korva::ui::DBEdit *DBEdit17 = nullptr; // CODIGO_MODALIDADE_TRANSPORTE
    QToolButton *b_modalidade = nullptr;
    korva::ui::DBEdit *DBText19 = nullptr;
    korva::ui::DBEdit *DBEdit13 = nullptr; // SEQUENCIAL_TRANSPORTADORA
    QToolButton *b_transportadora = nullptr;
    korva::ui::DBEdit *DBText18 = nullptr;
    QWidget *pnlPlaca = nullptr; // vehicle plate and its state
    korva::ui::DBEdit *DBEdit14 = nullptr;
    korva::ui::DBEdit *DBEdit15 = nullptr;
    korva::ui::DBEdit *DBEdit12 = nullptr; // volumes
    korva::ui::DBEdit *DBEdit18 = nullptr;
    korva::ui::DBEdit *DBEdit19 = nullptr; // ORIGEM_FRETE
    QToolButton *btnCidadeOrigem = nullptr;
    korva::ui::DBEdit *DBText3 = nullptr;
    korva::ui::DBEdit *DBEdit22 = nullptr; // DESTINO_FRETE
    QToolButton *btnCidadeDestino = nullptr;
    korva::ui::DBEdit *DBText20 = nullptr;
    // "Contábil"
    QLabel *L_Empenho = nullptr;
    korva::ui::DBEdit *DBEdit23 = nullptr; // CODIGO_EMPENHO
    QToolButton *b_empenho = nullptr;
    korva::ui::DBEdit *DBText4 = nullptr;
    korva::ui::DBEdit *DBEdit24 = nullptr; // CODIGO_OBJETO_CUSTO
    QToolButton *b_objeto_custo = nullptr;
    korva::ui::DBEdit *DBText5 = nullptr;
    // --- Bottom panel: the values (the category may lock some), the weights, the observations
    QWidget *pnBottom = nullptr;
    QGroupBox *Panel3 = nullptr;
    QGroupBox *PnlPeso = nullptr;
    korva::ui::DBEdit *DBEdit6 = nullptr;  // Frete (the items' freight)
    korva::ui::DBEdit *DBEdit27 = nullptr; // IPI
    korva::ui::DBEdit *DBEdit26 = nullptr; // ICMS Substituição (the items' ICMS-ST)
    korva::ui::DBEdit *DBEdit20 = nullptr; // Peso Bruto
    korva::ui::DBEdit *DBEdit21 = nullptr; // Peso Líquido
    korva::ui::DBMemo *DBMemoObservacoes = nullptr;
    korva::ui::DBMemo *DBMemoInformacoesFisco = nullptr;
    korva::ui::DBEdit *DBEdit7 = nullptr;  // Valor Produtos
    korva::ui::DBEdit *DBEdit8 = nullptr;  // Descontos
    korva::ui::DBEdit *DBEdit9 = nullptr;  // Despesas Acessórias
    korva::ui::DBEdit *DBEdit29 = nullptr; // Valor Serviço
    korva::ui::DBEdit *DBEdit10 = nullptr; // Valor Total

    // --- "Itens" and "Impostos": the items grid, the ICMS/IPI and other-tax grids, the header exits that
    // spread the discount and expenses over the items (U_Nota_Entrada_Detalhe_Novo_Itens.cpp)
    korva::dataset::Query *Q_Item_Entrada = nullptr;
    korva::dataset::DataSource *DS_Item_Entrada = nullptr;
    korva::ui::DBGrid *grdItens = nullptr;
    QComboBox *cbPesq = nullptr; // "Código" / "Descrição"
    QLineEdit *edtPesq = nullptr;
    QToolButton *b_modifica_item = nullptr;
    korva::dataset::Query *Q_Grid_Tributacao = nullptr;
    korva::dataset::DataSource *ds_grid_tributacao = nullptr;
    korva::ui::DBGrid *grdTributacao = nullptr;
    QLineEdit *Edit1 = nullptr; // nature of operation of the tax lines
    QLabel *lblNatureza = nullptr;
    QToolButton *b_gera_tributacao = nullptr; // "Processar"
    QToolButton *b_adiciona_tributacao = nullptr;
    QToolButton *b_exclui_tributacao = nullptr;
    QToolButton *b_modifica_tributacao_icms = nullptr; // "Modifica": a line typed by hand (ORIGEM "M")
    korva::dataset::Query *Q_Outra_Tributacao = nullptr;
    korva::dataset::DataSource *DS_Outra_Tributacao = nullptr;
    korva::ui::DBGrid *grdOutraTributacao = nullptr;
    QToolButton *b_adiciona_outra = nullptr;
    QToolButton *b_modifica_outra = nullptr;
    QToolButton *b_exclui_outra = nullptr;
    // The context the item rules call back (tests may set its hook).
    ContextoItemEntrada contextoItens;
    GanchoComando ganchoImpostos; // before each statement of "Processar" and of the spread (tests)
    void montaAbaItens();
    void montaAbaImpostos();
    // The invoice and its category as the item rules and the item window read them.
    NotaItens notaItens() const;
    korva::items::NotaItemEntrada notaItemEntrada() const;
    void abreItens(const QVariant &item = QVariant());
    void b_adiciona_itemClick();
    void b_modifica_itemClick();
    void b_exclui_itemClick();
    void edtPesqChange();
    // The item window's save of the current record of Q_Item_Entrada (with what the item carries, when given).
    void gravaItemDaJanela(korva::dataset::Query &itens, const GravacaoComDependentes &comDependentes = {});
    // After the item window: the item `item` read again alone when it is still the current one of the
    // `itens` items, the whole list otherwise.
    void releItemAlterado(const QVariant &item, int itens);
    // The item window's record against its cost distribution (Verifica_RateioItem), for the window's close
    // without saving.
    bool verificaRateioItemDaJanela(const korva::dataset::DataSet &item);
    void abreTributacao();
    void b_gera_tributacaoClick();
    void Edit1Exit();
    void b_adiciona_tributacaoClick();
    void b_exclui_tributacaoClick();
    void b_modifica_tributacao_icmsClick();
    void ds_grid_tributacaoDataChange();
    void b_adiciona_outraClick();
    void b_modifica_outraClick();
    void b_exclui_outraClick();
    void Q_Outra_TributacaoAfterScroll();
    // The products-total, discount and expense exits of the header; the values the spread starts from.
    void saiTotalCabecalho();
    void lembraTotaisCabecalho();
    TotaisCabecalho totaisCabecalho;

    // The dialogs of the items subsystem (see NotaEntradaServicos.h for when each is built); null for a
    // class that is not one of them.
    QDialog *dialogo(const QString &classe) const;

    // --- State read by other windows and rules
    int auxT = 0;
    int GERAR_ITEM_ENTRADA = 0;
    double numero_antigo = 0;
    QVariant valor_total_invoice;
    ResultadoCategoria categoria; // what the last category rules decided
    EstadoTela estado;            // the last screen state applied
    PaineisNota paineis;          // the commission, freight-letter, access-key and energy panels
    ParceiroNotaEntrada *parceiro() { return m_parceiro.get(); }

    // --- Tabs "Documentos Relacionados", "Rateio de Frete", "Histórico do Bem", "Invoices", "Anexos" and the
    // group "Boletim Ocorrência" (U_Nota_Entrada_Detalhe_Novo_Documentos.cpp)
    korva::dataset::Query *q_DocumentosRelacionados = nullptr, *Q_Frete_Nota = nullptr, *Q_HistoricoEquip = nullptr,
                          *Q_NotaEntradaInvoice = nullptr, *Q_NotaEntradaAnexos = nullptr, *Q_BO = nullptr;
    korva::ui::DBGrid *view_DocRelacionados = nullptr, *view_FreteNota = nullptr, *view_HistoricoEquip = nullptr,
                      *view_NotaEntradaInvoice = nullptr, *view_Anexos = nullptr, *view_BoletimOcorrencia = nullptr;
    QComboBox *dbcomboTipo = nullptr;
    QCheckBox *checkRateioManual = nullptr;
    QToolButton *b_addDocumentosRelacionados = nullptr, *B_modificaRef = nullptr, *b_delDocumentosRelacionados = nullptr;
    QToolButton *B_Adiciona_Nota = nullptr, *B_Exclui_Nota = nullptr;
    QToolButton *b_AdicionaHistorico = nullptr, *b_ModificaHist = nullptr, *b_ExcluiHistorico = nullptr;
    QToolButton *SpeedButton4 = nullptr, *SpeedButton6 = nullptr; // invoices: add, delete
    QToolButton *B_AdicionaAnexos = nullptr, *B_ModificaAnexos = nullptr, *B_ExcluiAnexos = nullptr;
    QToolButton *SpeedButton8 = nullptr, *SpeedButton9 = nullptr; // bulletins: add, remove
    void montaAbasDocumentos();
    // Reopens the lists with the invoice key (the showing, and after every change).
    void abreListasDocumentos();
    void b_addDocumentosRelacionadosClick();
    void B_modificaRefClick();
    // Adds a row (`id` null) or changes the stored row `id` through the referenced-documents dialog.
    void editaDocumentoRelacionado(const QVariant &id);
    void b_delDocumentosRelacionadosClick();
    void dbcomboTipoCloseUp();
    void B_Adiciona_NotaClick();
    void B_Exclui_NotaClick();
    void b_AdicionaHistoricoClick();
    void b_ModificaHistClick();
    void b_ExcluiHistoricoClick();
    // Adds a sales-order invoice chosen in the look-up with the value asked for.
    void SpeedButton4Click();
    void SpeedButton6Click();
    // The footer's sum of the invoice links against the invoice's total.
    void verificaSomaInvoices();
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    void Q_NotaEntradaAnexosAfterScroll();
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    void SpeedButton8Click();
    void SpeedButton9Click();

    // --- Handlers
    void FormShow() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    // Enables (true) or disables the editing controls for the invoice's situation.
    void ativaDesativaTela(bool status);
    // Locks the identifying fields once the invoice has items or payable titles.
    void habilitaDesabilitaCampos();
    // Enables or disables the whole window (an invoice awaiting analysis), but the conference tabs,
    // "Itens" and the send-to-analysis button.
    void habilitaDesabilitaTela(bool habilitar);
    void exibePageControlInferior();
    // What the active tab loads; a tab that saves and whose save fails brings the previous tab back.
    void PageControl1Change();
    // 1: the partner controls show the client; anything else: the supplier.
    void HabilitaFornecedorOuCliente(const QVariant &devolucao);
    QVariant devolucao() const { return m_devolucao; }
    // The category rules; `peloCampo` when the user left the category field.
    void DBEdit28Exit(bool peloCampo = true);
    // The category look-up: the usable categories; the chosen one runs the category rules.
    void b_categoriaClick();
    // The company look-up (permitted companies) and the partner's rural properties.
    void b_empresaClick();
    void b_propriedadeClick();
    void DBEdit1Enter();
    void DBEdit1Exit();
    void DBEdtCNPJPessoaExit();
    void b_fornecedorClick();
    void DBEdit5Exit();
    void DBEdit32Exit();
    void DBDateEdit1Enter();
    void dbDataEmissaoEnter();
    void DBDateEdit1Exit();

    // Model, series and origin; the energy and transport tabs.
    void DBEdtModeloDocumentoExit();
    void DBEdit3Exit();
    void configuraAbaEnergia();
    void configuraTransporteCte();
    void b_NF_OrigemClick();
    QString v_codigo_modelo_documento_old;
    QVariant v_sequencial_categoria_entrada_old;
    // The register fields: look-ups and exits.
    void b_modalidadeClick();
    void DBEdit17Exit();
    void b_transportadoraClick();
    void DBEdit13Exit();
    void btnCidadeOrigemClick();
    void btnCidadeDestinoClick();
    void DBEdit19Exit();
    void DBEdit22Exit();
    void b_moedaClick();
    void DBEdit31Exit();
    void b_solicitanteClick();
    void DBEdit11Exit();
    void b_empenhoClick();
    void DBEdit23Exit();
    void b_objeto_custoClick();
    void DBEdit24Exit();
    void SpeedButton7Click();
    void DBEdit16Exit();
    void SbtContaCorrenteClick();
    void DBContaCorrenteExit();
    void b_comissaoentidadeClick();
    void DBE_ComissaoEntidadeExit();
    // The vehicle plate controls of a modality that uses a plate.
    void exibePlacaVeiculo(bool visivel);
    bool plano_contas_unificado = false;

    // What the record rules ask of the window.
    void focaControle(const QString &controle);
    void habilitaFornecedor();
    void travaCampos(bool categoriaTravada, bool empresaTravada);
    // The rural-property panel; hidden, the property columns are cleared.
    void exibePropriedadeRural(bool visivel);

    // --- "Financeiro" tab: the financial distribution and the payable titles (U_Nota_Entrada_Detalhe_Novo_Custo.cpp)
    korva::dataset::Query *Q_DistribuicaoCusto = nullptr;
    korva::dataset::DataSource *DS_DistribuicaoCusto = nullptr;
    korva::dataset::Query *Q_Titulo_Pagar = nullptr;
    korva::dataset::DataSource *DS_Titulo_Pagar = nullptr;
    korva::dataset::Query *Q_Titulo_Compensacao = nullptr; // the receivables offset against the invoice
    korva::dataset::DataSource *DS_Titulo_Compensacao = nullptr;
    // The titles' page control: the payable titles and, when the company offsets titles, the offset receivables.
    QTabWidget *pgcTitulos = nullptr;
    QWidget *tbsTituloPagar = nullptr;   // " Títulos a Pagar "
    QWidget *tbsTituloReceber = nullptr; // " Título a Receber Compensados "
    korva::ui::DBGrid *view_TitulosCompensados = nullptr;
    QGroupBox *GrDistribuicao = nullptr; // " Distribuição Financeira "
    QLineEdit *Edit2 = nullptr;          // the distribution table
    QToolButton *btnPesquisaTabela = nullptr;
    QToolButton *btnAplicaTabela = nullptr;
    QLabel *lblTabela = nullptr;
    QToolButton *b_AdicionaCusto = nullptr;
    QToolButton *b_ModificaCusto = nullptr;
    QToolButton *b_ExcluiCusto = nullptr;
    korva::ui::DBGrid *view_DistribuicaoCusto = nullptr;
    QLabel *lblValorNota = nullptr;
    QLabel *lblDistribuido = nullptr;
    QLabel *lblADistribuir = nullptr;
    QGroupBox *GrTitulo = nullptr; // " Titulos a Pagar "
    korva::ui::DBGrid *view_Titulo_Pagar = nullptr;
    QToolButton *b_add_vencimento = nullptr;      // the tab's b_adiciona_titulo
    QToolButton *b_modifica_vencimento = nullptr; // b_modifica_titulo
    QToolButton *b_exclui_vencimento = nullptr;   // b_exclui_titulo
    QString flag; // "Adiciona" while the instalment action runs, "Modifica" while the change action runs
    QString InsereDataVencimentoTitulo; // "S" when the prepared title's due date came from the orders
    bool InseriuCompensacao = false;    // the offset dialog recorded receivables during this instalment action
    // The expense-contract fields of grbContratoDespesas.
    korva::ui::DBEdit *edtContrato = nullptr;       // ID_CONTRATO
    QToolButton *btnContrato = nullptr;
    korva::ui::DBEdit *txtContrato = nullptr;       // DESCRICAO_CONTRATO
    korva::ui::DBEdit *edtParcela = nullptr;        // NUMERO_TITULO ("Parcela")
    QToolButton *btnParcela = nullptr;
    korva::ui::DBEdit *txtValor = nullptr;          // VALOR_TITULO ("Valor")
    korva::ui::DBEdit *edtDataVencimento = nullptr; // VENCIMENTO_PARCELA ("Vencimento")
    void b_modifica_vencimentoClick();
    void controlaBotoesTitulosPagar();
    void btnContratoClick();
    void edtContratoExit();
    void btnParcelaClick();
    void edtParcelaExit();
    void edtDataVencimentoExit();
    void abreFinanceiro();
    // Shows the offset receivables' tab (and reopens its titles) or puts the payable titles back on the sheet.
    void mostraTitulosCompensados();
    void b_AdicionaCustoClick();
    void b_ModificaCustoClick();
    void b_ExcluiCustoClick();
    void btnPesquisaTabelaClick();
    void btnAplicaTabelaClick();
    void b_add_vencimentoClick();
    void b_exclui_vencimentoClick();
    void Q_DistribuicaoCustoAfterScroll();
    void Q_Titulo_PagarAfterScroll();
    // --- Access key's check at the tax authority (U_Nota_Entrada_Detalhe_Novo_Chave.cpp)
    QWidget *PnConsultaChaveAcesso = nullptr;
    QLabel *LblResultadoSefaz = nullptr;
    QLabel *imgChaveValidaSefaz = nullptr;
    QTimer *TimerSefaz = nullptr; // hides the result label, every 6000 ms
    // "N" (nothing against the key, or not checked), the situation the service gave, or "NÃO LOCALIZADA".
    QString ErroChaveAcessoSefaz = QStringLiteral("N");
    QString v_ChaveAcessoNfe;
    int SincronizaTecnoSpeed = 0;
    // The XML database service's address (empty: the configured one) and each request's time-out.
    QString enderecoServicoXml;
    int tempoLimiteSefazMs = 5000;
    void ExibeChaveAcesso();
    // Whether the key may be typed: the edit's own switch, which ExibeChaveAcesso sets by the document's model.
    // The header's lock of a closed invoice disables the edit's panel, not the edit: the save of a closed
    // invoice (its reopen) keeps its key.
    bool chaveAcessoHabilitada() const;
    bool m_tamanhoInicial = false; // the window was given its first size
    void exibeConsultaChaveAcesso();
    bool consultaChaveAcessoAtiva();
    void DBEdit_ChaveAcessoNFeExit();
    void SBConsultaSEFAZClick();
    void SBSinconizaSEFAZClick();
    void TimerSefazTimer();
    QString retornaSituacaoNfe(double sequencialNotaEntrada);
    // A lookup or synchronisation is running off the window's thread.
    bool consultaChaveEmAndamento() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Entering the partner and date edits runs their entry handlers.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    korva::dataset::Query &nota() const;
    // The bottom panel's value rules over the invoice being edited.
    TotaisNotaEntrada &totais();
    std::unique_ptr<TotaisNotaEntrada> m_totais;
    korva::dataset::Query *m_totaisDe = nullptr;
    // The closing checks before the record protocol's question; false keeps the window open.
    bool verificaFechamento();
    void aplicaEstado();
    void aplicaCategoria();
    // A value chosen in a look-up written into `coluna`; false when nothing was chosen or nothing is edited.
    bool toma(const QVariant &escolhido, const char *coluna);
    // The commission, freight-letter, access-key and energy panels; `mostrando` at the window's showing.
    void aplicaPaineis(bool mostrando);
    SituacaoTela situacaoTela();
    bool temItensOuTitulos() const;
    bool transporteCte() const;
    void bloqueiaData(korva::ui::DBEdit *edit, const QString &campo);
    void criaCabecalho(korva::dataset::DataSource *nota);
    void criaAbas();
    void criaAbasInferiores(korva::dataset::DataSource *nota);
    void ligaCadastros();
    // A look-up of the "1" dialog over `p` (its values bound); the chosen value or Null.
    QVariant pesquisa(const PesquisaCabecalho &p, int resultField, bool wordSearch);
    // The exit of a register field: the focus back in `edit` when it refuses.
    void saiCampo(korva::ui::DBEdit *edit, const std::function<void()> &regra);
    // Whether the invoice's supplier is set; otherwise "Informe o Fornecedor!".
    bool temFornecedor();
    void aplicaTransporte(const EstadoTransporte &e);
    // The town look-up of `edit` (its button `botao`): the chosen town into `coluna`, then its exit.
    void pesquisaCidade(korva::ui::DBEdit *edit, QToolButton *botao, const char *coluna, void (TF_Nota_Entrada_Detalhe_Novo::*sai)());
    // "Financeiro" tab
    void montaAbaCusto();
    double sequencialNota() const;
    void atualizaTotalCusto();
    void gravaAntesDoCusto();
    void abreLinhaCusto(std::optional<double> id);
    void montaContratoDespesas(korva::dataset::DataSource *nota);
    // The instalment action's steps: the paid advances and the advance dialog, the offer of receivables
    // (whether the dialog recorded some, and which), and the title prepared for the payables windows (its
    // key, 0 when none was stored).
    void ofereceAdiantamentos(double total);
    bool ofereceCompensacao(const NotaParcelas &n, std::vector<double> &recebiveis);
    double tituloPreparado(const NotaParcelas &n, double total, double base, double retido, const DadosTitulos &dados);
    std::vector<TituloAprovacao> titulosAprovacao(bool soAtual) const;
    korva::dataset::Query *Q_ModalidadeFrete = nullptr;
    korva::dataset::Query *qryTipoLigacao = nullptr;
    korva::dataset::Query *qryGrupoTensao = nullptr;
    ContaDaNota m_conta;

    QVariant m_devolucao;
    ContextoNotaEntrada *m_contexto = nullptr;
    std::unique_ptr<ParceiroNotaEntrada> m_parceiro;
    korva::dataset::Query *m_parceiroDe = nullptr;
    // The dialogs built so far.
    mutable std::vector<std::pair<QString, std::unique_ptr<QDialog>>> m_dialogos;
    QDialog *criaDialogo(const DialogoDetalheNota &d) const;
    QWidget *m_abaAnterior = nullptr;
    bool m_mudandoAba = false;
    bool m_mostrando = false;
    // The access key's check (U_Nota_Entrada_Detalhe_Novo_Chave.cpp).
    void montaConsultaChave();
    void iniciaChaveAcessoNaExibicao();
    void limpaResultadoSefaz();
    void aplicaPassoConsulta(const PassoConsulta &p);
    void iniciaConsultaChave(bool sincronizacao, bool pelaSaida);
    void terminaConsultaChave(const ResultadoConsultaChave &r, bool pelaSaida, const QString &chave);
    void aguardaConsultaChave();
    // The panel after the company's (the check's switch) or the category's (the key's edit) exit.
    void atualizaChaveNaSaida(bool pelaCategoria);
    QThread *m_consultaChave = nullptr;
    // The answer of the check under way (empty until it answers), the edit's exit that started it and its key.
    std::shared_ptr<std::optional<ResultadoConsultaChave>> m_respostaChave;
    bool m_consultaPelaSaida = false;
    QString m_chaveConsultada;
    void concluiConsultaChave(const std::shared_ptr<std::optional<ResultadoConsultaChave>> &resposta);
    // Waits for the check under way, if any, and applies its answer.
    void esperaRespostaChave();
    // The purchase orders (U_Nota_Entrada_Detalhe_Novo_Ordens.cpp): the link check of the order dialog's post.
    void montaOrdensCompra();
    void Q_Ordem_Compra_EntregueBeforePost(korva::dataset::DataSet &ds);

public:
    // --- Groups "Ordens de Compra", "Ordens de Compra de Animais" and "Ordens de Abastecimento" and the
    // items' "Histórico OC" (U_Nota_Entrada_Detalhe_Novo_Ordens.cpp)
    korva::dataset::Query *qryOrdCompAnimais = nullptr, *Q_OrdemAbastecimento = nullptr;
    korva::ui::DBGrid *view_OC = nullptr, *view_OrdCompAnimais = nullptr, *view_OrdemAbastecimento = nullptr;
    QToolButton *b_add_ordem = nullptr, *b_exclui_ordem = nullptr, *btnAdicionaOc = nullptr, *btnExcluiOc = nullptr;
    QToolButton *btnAdicionaOrdemAbastecimento = nullptr, *btnExcluiOrdemAbastecimento = nullptr, *b_Historico_OC = nullptr;
    // The links read again with the invoice key (the showing, and after every change).
    void abreListasOrdens();
    void b_add_ordemClick();
    void b_exclui_ordemClick();
    void btnAdicionaOcClick();
    void btnExcluiOcClick();
    void btnAdicionaOrdemAbastecimentoClick();
    void btnExcluiOrdemAbastecimentoClick();
    // Shows "Histórico OC" while the current item's material is in a linked purchase order.
    void atualizaBotaoHistoricoOC();
    // The current item's purchase-order lines (parameters CODIGO_MATERIAL, SEQUENCIAL_NOTA_ENTRADA), read by
    // "Histórico OC", which shows the history window over the first of them.
    korva::dataset::Query *Q_ItensOrdemCompra = nullptr;
    korva::dataset::DataSource *DS_ItensOrdemCompra = nullptr;
    void b_Historico_OCClick();
    // The invoice's weights and totals after a purchase order was linked.
    void recalculaTotaisOrdemCompra();

    // --- Closing and reopening the invoice (U_Nota_Entrada_Detalhe_Novo_Fechamento.cpp)
    bool encontrouDivergencia = false;       // a close met a divergence (automatic mode mostly)
    double SequenceNotaEntradaImportacao = 0; // the invoice an XML import wants closed
    QString V_Ressarcimento_Automatico = QStringLiteral("N");
    // The physical reception's difference, the divergence list, the fiscal components, the statement hook
    // of the close (tests; the defaults of the close's context when empty).
    std::function<bool(double sequencialNota)> possuiDiferencaRecepcaoFisica;
    std::function<void(double sequencialNota)> mostraDivergenciasFechamento;
    std::function<std::unique_ptr<korva::fiscal::TspdNFe>(int codigoEmpresa)> componenteNFeFechamento;
    std::function<std::unique_ptr<korva::fiscal::TspdCTe>(int codigoEmpresa)> componenteCTeFechamento;
    GanchoComando ganchoFechamento;
    std::unique_ptr<FechamentoNota> fechamento; // the last action (Tipo_Operacao, EnviaWebHooks)
    void montaFechamento();
    void instalaGravacaoFechamento();
    void b_conferir_notaClick();
    void Verifica_Divergencia();
    void verificaDivergenciaRateioItem();
    // The automatic close of an invoice an XML import wrote, over the list's record query `lista` on it.
    void fechaNotaImportada(korva::dataset::Query &lista, double sequencialNota);
    ContextoFechamento contextoFechamento();
    // The save and new buttons' close of an invoice that is neither closed nor cancelled: the close action
    // when no divergence was discharged and the close button is enabled; whether it ran.
    bool fechaAoGravar();
    // The conference lists read again after a validation: the divergences, and with the console on the
    // physical reception.
    void reabreConferenciaFechamento();
    // The conference tab's page filter and the place of "Protocolo" by the discharge's form
    // (U_Nota_Entrada_Detalhe_Novo_Conferencia.cpp).
    void filtraDivergenciasPagina(QWidget *pagina);
    void posicionaProtocolo(bool depoisDoReabrir);
    // --- The expense contract of an invoice the XML import has just created
    // (U_Nota_Entrada_Detalhe_Novo_ContratoImportado.cpp)
    // The instalment the import chose (the list's v_numero_titulo) into the invoice, then its exit.
    void assumeContratoImportado();
    // --- "Conferência" tab: the divergence pages, the physical-reception comparison, discharging and reopening
    // divergences, the workflow state, sending for analysis, the payment protocol and the item selection
    // buttons (U_Nota_Entrada_Detalhe_Novo_Conferencia.cpp)
    QTabWidget *pgcConferencia = nullptr;
    QWidget *tbsDivergenciaNota = nullptr, *tbsDivergenciaCompra = nullptr, *tbsDivergenciaResolvida = nullptr;
    korva::dataset::Query *Q_Compra = nullptr, *Q_DivergenciaCompra = nullptr, *Q_ItensOcorencias = nullptr, *Q_Divergencias = nullptr,
                          *Q_DivergenciaRecepcaoFisica = nullptr, *Q_DivergenciaRecepcaoFisicaDet = nullptr, *qryWorkflow = nullptr,
                          *Q_Protocolo = nullptr;
    korva::ui::DBGrid *view_Conferencia = nullptr, *view_DivergenciaCompra = nullptr, *view_ItensOcorencias = nullptr,
                      *view_Workflow = nullptr;
    QWidget *pnlBaixaDivergencia = nullptr; // date, user and justification of a direct discharge
    QWidget *pnlWorkflow = nullptr;
    QGroupBox *grpRecepcaoFisica = nullptr; // "Detalhes da Recepção Física"
    // --- Physical-reception comparison: master rows per material opening to their detail rows
    // (U_Nota_Entrada_Detalhe_Novo_Recepcao.cpp)
    QTreeWidget *view_RecepcaoFisica = nullptr;
    void montaRecepcaoFisica(QBoxLayout *pagina);
    // The grid again from the two open queries, every master row open, the first one current.
    void preencheRecepcaoFisica();
    QLineEdit *memoComoResolver = nullptr;  // " Resolução da Divergência "
    QToolButton *b_MarcarTodos = nullptr, *b_DesmarcarTodos = nullptr;
    bool vSelecao = false;           // all items are being marked
    bool itemRecepcaoSelect = false; // the weight-difference cell keeps its colours on the selected row
    // The justification of a discharge: the text, nothing when cancelled (tests replace it).
    std::function<std::optional<QString>()> pedeJustificativa;
    // Shows the payment protocol (tests replace it; empty: the preview window).
    std::function<void(korva::reports::Report &)> mostraProtocolo;
    void montaAbaConferencia();
    void TabSheetConferenciaShow();
    void pgcConferenciaChange();
    void b_baixarClick();
    void verificaAdvertencia();
    void verificaAdvertenciaObrigatoria();
    void verificaWorkflow();
    void b_reabrirClick();
    void b_EnviarAnaliseClick();
    void recarregaNota();
    void btnProtocoloClick();
    void marcaItens(int valor);
    void b_MarcarTodosClick() { marcaItens(1); }
    void b_DesmarcarTodosClick() { marcaItens(0); }
    // The reimbursement value of a discharged invoice, as the close sets it (U_Nota_Entrada_Detalhe_Novo_Fechamento.cpp).
    void baixaAtualizaRessarcimento();
    // Whether the discharge's save reports to the webhooks ("S"/"N") and the operation ("I"), as for a close.
    void baixaMarcaWebHooks(const QString &envia, const QString &tipoOperacao);
    // The discharge's save, with the close's commit call-back reporting it.
    void gravaBaixa();

private:
    void travaPeloWorkflow();
    void destravaPeloWorkflow();
    void abreRecepcaoFisica();
    double empresaNota() const;
};

extern TF_Nota_Entrada_Detalhe_Novo *F_Nota_Entrada_Detalhe_Novo;

} // namespace korva::entry_invoice
