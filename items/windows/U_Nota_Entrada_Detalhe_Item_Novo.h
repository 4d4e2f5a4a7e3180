#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/AbasImpostoItem.h"
#include "items/core/ItemEntrada.h"
#include "items/core/BemPatrimonio.h"
#include "items/core/CiapItem.h"
#include "items/core/ValidacaoImpostos.h"

#include <QDateTime>
#include <QMap>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::dataset {
class DataSet;
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::db {
class Database;
}
namespace korva::ui {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBLookupComboBox;
class DBRadioGroup;
}

namespace korva::items {

class DependentesItem;
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
class TF_NotaEntradaDetalheItemAdicao_Novo;
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;
struct ItemLinhaDistribuicao;
struct ValoresADistribuir;

// What the item window reads of the invoice (the detail window's header record and state).
struct NotaItemEntrada
{
    double sequencialNota = 0;          // SEQUENCIAL_NOTA_ENTRADA
    int categoria = 0;                  // SEQUENCIAL_CATEGORIA_ENTRADA
    QString situacao{};                 // SITUACAO
    QString origem{};                   // ORIGEM
    int importada = 0;                  // IMPORTADA
    int transferencia = 0;              // TRANSFERENCIA
    int codigoPais = 55;                // codigo_pais of the invoice
    double codigoEmpresa = 0;
    double codigoFornecedor = 0;
    double codigoCliente = 0;
    QDateTime dataEntrada{};
    QString ufEmpresa{};
    QString ufParceiro{};               // uf_cliente_fornecedor
    int ehFrete = 0;
    int natureza = 0;                   // NATUREZA_ESTABELECIMENTO
    int enquadramento = 0;              // ENQUADRAMENTO
    double totalProdutos = 0;           // TOTAL_PRODUTOS
    double valorServico = 0;            // VALOR_SERVICO
    double descontos = 0;               // DESCONTOS
    double despesasAcessorias = 0;      // DESPESAS_ACESSORIAS
    double frete = 0;                   // FRETE
    int categoriaComplemento = 0;       // CATEGORIA_NOTA_COMPLEMENTO
    bool descontoCabecalhoHabilitado = true; // the detail window's header discount edit is enabled
    int estoque = 1;                    // the category moves stock (the detail window's Estoque)
    bool cteDifal = false;              // a CT-e carrying DIFAL (set at opening from the database when the model is "57")
    QString modeloDocumento{};          // CODIGO_MODELO_DOCUMENTO
    int solicitaBoletimOcorrencia = 0;  // the category asks for an occurrence report
    bool liminarExcluirIcmsBasePis = false; // the supplier's injunction takes the stated ICMS out of the PIS/COFINS bases
    int previdenciaSobreReceitaBruta = 0; // the supplier pays its social security on gross revenue
    QString suframa{};                  // the header's SUFRAMA number
    QDateTime dataValidadeSuframa{};
    int orgaoPublico = 0;               // ORGAO_PUBLICO of the invoice's partner
    bool ordensOuBoletim = false;       // the invoice has delivered purchase orders or occurrence-report rows
    int realizaApontamentoRetornoNotaRemessa = 0; // the category books the return of remittances for storage
    bool possuiBoletim = false;         // the invoice has occurrence-report rows (the detail window's Q_BO)
    int informarQtdeAuxMovEstoque = 0;  // the category asks for the auxiliary stock quantity
    bool possuiItensPedidoBoletim = false; // the detail window's Q_ItemPedidoBO has rows for the invoice
};

// The item window "Detalhes Item Entrada": one item of an entry invoice, over its own item query. It reads
// controls, calls the item rules of items/core and writes their results into the record; the invoice
// comes in as plain values, so the detail window (a later layer) opens it without being known here.
class TF_Nota_Entrada_Detalhe_Item_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    // Created once and reused for every item; `database` null: "Data_Base".
    static TF_Nota_Entrada_Detalhe_Item_Novo *create(QWidget *owner = nullptr, korva::db::Database *database = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;

    // Opens the current item of `itens` (the detail window's items dataset) modally, or a new one appended
    // to it (`novo`), and returns when the window closes. The window edits that record; it has no item
    // query of its own. `somenteLeitura`: the user may not change items (nothing can be saved; closing asks
    // nothing).
    void abre(korva::dataset::Query &itens, const NotaItemEntrada &nota, bool novo, bool somenteLeitura);
    // The save of the edited record (the invoice's item rules, set by the layer that opens the window):
    // it stores the item and leaves the record posted, or raises with the record still being edited.
    // Not set: the record protocol's save of the dataset through its update object.
    std::function<void(korva::dataset::Query &itens)> GravaItemNota;
    // The invoice's warehouse check of the item (set by the layer that opens the window): the warehouse's
    // name, or nothing once it has said why the warehouse does not serve the company and material. Not set:
    // the distribution's "Adiciona" checks only the invoice's receptions.
    std::function<QString(korva::db::Connection &c, double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial)> ValidaAlmoxarifadoNota;
    // The invoice's check of the item's cost distribution (Verifica_RateioItem, set by the layer that opens
    // the window): whether the item may be left as distributed, after its own message when not. Asked when
    // a changed item is closed without saving it. Not set: nothing is checked.
    std::function<bool(const korva::dataset::DataSet &item)> VerificaRateioItemNota;
    void Grava() override;
    // Brings the control of item column `coluna` to view (its tab first) and focuses it; nothing when the
    // window has no control for it or the control cannot take the focus.
    void focaCampo(const QString &coluna);

    // Told when the header discount edit of the invoice must change (configurarCampoDesconto).
    std::function<void(const CampoDescontoNota &)> OnCampoDescontoNota;

    korva::dataset::Query *Q_Item_Entrada = nullptr; // the dataset handed to abre
    korva::dataset::DataSource *DS_Item_Entrada = nullptr;

    QWidget *Panel1 = nullptr;           // the upper area: header, values, "Estoque" and "Tributação"
    QTabWidget *PageControl1 = nullptr;  // the lower tabs: distribution, lots, assets, import
    QGroupBox *pnlCodigo = nullptr;
    QGroupBox *pnlValores = nullptr;
    QGroupBox *gbTributacao = nullptr;
    QGroupBox *gbEstoque = nullptr;
    ui::DBEdit *DBEdit1 = nullptr;       // CODIGO_MATERIAL
    QToolButton *b_fornecedor = nullptr;
    ui::DBEdit *DBEdit2 = nullptr;       // NOME_MATERIAL
    QLineEdit *Edit1 = nullptr;          // "Código Fabricante", the supplier's code of the material
    ui::DBCheckBox *cbTipoAplicacao = nullptr; // "Aplicação Direta" (APLICACAO_DIRETA)
    ui::DBEdit *DBEdit11 = nullptr;      // CODIGO_ALMOXARIFADO
    QToolButton *b_almoxarifado = nullptr;
    ui::DBEdit *DBEdit_NomeAlmoxarifado = nullptr; // NOME_ALMOXARIFADO, read-only
    ui::DBMemo *DBMemo_Detalhes = nullptr;         // DETALHES
    ui::DBEdit *DBEdit_QtdeCaixa = nullptr;        // QUANTIDADE_CAIXA, "Quantidade Caixas / Peças"
    ui::DBEdit *DBEdit_DespesasAcessorias = nullptr; // DESPESAS_ACESSORIAS, read-only
    ui::DBEdit *DBEdit_DescontoNota = nullptr;     // DESCONTO_NOTA, read-only
    ui::DBEdit *DBEdit_NomeCfop = nullptr;         // DESCRICAO_NATUREZA_OPERACAO, read-only
    ui::DBCheckBox *chkPautaIcms = nullptr;        // MODALIDADE_ICMS, "Base ICMS Calculada com Pauta" (read-only)
    ui::DBCheckBox *chkPautaIcmsST = nullptr;      // MODALIDADE_ICMS_ST, "Base ICMS ST Calculada com Pauta" (read-only)
    QPushButton *btnVisualizaRegrasImpostos = nullptr; // "Visualizar Regras de Impostos"
    TF_Nota_Entrada_Detalhe_Item_RegrasImposto *F_RegrasImposto = nullptr; // its viewer, created at the first click
    void btnVisualizaRegrasImpostosClick();
    void cbTipoAplicacaoClick();
    void habilitaDetalhes(bool aberta);
    void copiaLoteAplicacaoMaterial();
    void AtualizaDiferencialAliquota();
    // The invoice as the window was opened on it.
    const NotaItemEntrada &notaItem() const { return m_nota; }
    // The intermediary type of the import tab, 1 to 3 (0: none chosen).
    int tipoIntermediador() const;
    // The invoice copied a CFOP into the new row: the CFOP exit checks it when the window shows the row.
    bool cfopCopiadoPendente = false;
    void MarcaCreditoDifal();
    ui::DBEdit *DBEdit_ValorDifAliquota = nullptr; // VALOR_DIFERENCIAL_ALIQUOTA, always locked
    ui::DBEdit *DBEdit18 = nullptr;      // CODIGO_NATUREZA_OPERACAO
    QToolButton *b_cfop = nullptr;
    ui::DBEdit *DBEdit_Unidade = nullptr; // CODIGO_UNIDADE_MEDIDA
    ui::DBEdit *DBEdit13 = nullptr;      // QUANTIDADE_CONVERSAO
    ui::DBEdit *DBEdit_QtdeEstoque = nullptr; // QUANTIDADE_UND
    ui::DBEdit *DBEdit14 = nullptr;      // VALOR_UNITARIO_ITEM
    ui::DBEdit *DBEdit12 = nullptr;      // PERCENTUAL_DESCONTO_ITEM
    ui::DBEdit *DBEdit17 = nullptr;      // VALOR_DESCONTO_ITEM
    ui::DBEdit *DBEdit15 = nullptr;      // VALOR_MERCADORIA
    ui::DBEdit *DBEdit19 = nullptr;      // VALOR_IPI
    ui::DBEdit *DBEdit20 = nullptr;      // VALOR_FRETE
    ui::DBEdit *DBEdit21 = nullptr;      // VALOR_UNITARIO, read-only
    ui::DBCheckBox *cbCreditaICMS = nullptr;
    ui::DBCheckBox *cbCreditaIPI = nullptr;
    ui::DBCheckBox *cbCreditaPIS = nullptr;
    ui::DBCheckBox *cbCreditaCOFINS = nullptr;
    ui::DBCheckBox *cbCreditaICMSST = nullptr;
    ui::DBCheckBox *cbCreditaDIF = nullptr;
    ui::DBCheckBox *ckNaoConsideraDesconto = nullptr;

    QTabWidget *PageControl4 = nullptr;
    QWidget *TSICMS = nullptr;
    QWidget *TSICMSST = nullptr;
    QWidget *TSIPI = nullptr;
    QWidget *TSPISCOFINS = nullptr;
    QWidget *TSISS = nullptr;
    QWidget *TSDIFAL = nullptr;
    ui::DBEdit *DBEdit_CST = nullptr;          // CODIGO_SITUACAO_TRIBUTARIA
    QToolButton *b_cst = nullptr;
    ui::DBEdit *DBEdit_AliqICMS = nullptr;     // ICMS
    ui::DBEdit *DBEdit16 = nullptr;            // REDUCAO_ICMS
    ui::DBEdit *DBEdit_BaseICMS = nullptr;
    ui::DBEdit *DBEdit_ValorICMS = nullptr;
    ui::DBEdit *DBEdit_Diferimento = nullptr;  // ICMS_DIFERIDO
    ui::DBEdit *DBEdit_DifAliquota = nullptr;  // DIFERENCIAL_ALIQUOTA
    ui::DBEdit *DBEdit37 = nullptr;            // ALIQUOTA_ICMS_INTERNO
    ui::DBEdit *DBEdit_AliqOrigem = nullptr;   // ALIQUOTA_ESTADO_ORIGEM
    ui::DBEdit *DBEdit_BaseDif = nullptr;      // BASE_DIFERENCIAL_ALIQUOTA
    ui::DBCheckBox *chkLiberadaBaseICMS = nullptr;
    ui::DBCheckBox *chkLiberadoICMS = nullptr;
    ui::DBCheckBox *chkLiberadaValorDesoneracao = nullptr;
    QGroupBox *gbStCredito = nullptr;          // "Aproveitamento de Crédito"
    ui::DBEdit *DBEdit_BaseST = nullptr;
    ui::DBEdit *DBEdit_AliqST = nullptr;
    ui::DBEdit *DBEdit_RedST = nullptr;
    ui::DBEdit *DBEdit_ValorST = nullptr;
    QGroupBox *gbStSemCredito = nullptr;       // "Sem Aproveitamento de Crédito"
    ui::DBEdit *DBEdit_FormatoST = nullptr;    // FORMATO_ICMS_ST_RETIDO
    ui::DBEdit *DBEdit_BaseSTRet = nullptr;
    ui::DBEdit *DBEdit_AliqSTRet = nullptr;
    ui::DBEdit *DBEdit_RedSTRet = nullptr;
    ui::DBEdit *DBEdit_ValorSTRet = nullptr;
    ui::DBEdit *DBEdit_CSTIPI = nullptr;
    QToolButton *b_cstIpi = nullptr;
    ui::DBEdit *DBEdit_AliqIPI = nullptr;
    ui::DBEdit *DBEdit_BaseIPI = nullptr;
    ui::DBEdit *DBEdit_ValorIPINFE = nullptr;
    ui::DBCheckBox *chkLiberadoIPI = nullptr;
    ui::DBEdit *DBEdit_BaseCredito = nullptr;  // CODIGO_BASE_CREDITO
    ui::DBEdit *DBEdit_TipoCredito = nullptr;  // CODIGO_TIPO_CREDITO
    ui::DBEdit *DBEdit_CSTPIS = nullptr;
    QToolButton *b_cstPis = nullptr;
    ui::DBEdit *DBEdit_AliqPIS = nullptr;
    ui::DBEdit *DBEdit_AliqCOFINS = nullptr;
    ui::DBEdit *DBEdit_CredPresumido = nullptr;
    ui::DBEdit *DBEdit_BasePIS = nullptr;
    ui::DBEdit *DBEdit_BaseCOFINS = nullptr;
    ui::DBEdit *DBEdit_ValorPIS = nullptr;
    ui::DBEdit *DBEdit_ValorCOFINS = nullptr;
    ui::DBCheckBox *chkLiberadoPIS = nullptr;
    ui::DBCheckBox *chkLiberadoCOFINS = nullptr;
    ui::DBEdit *DBEdit_BaseISS = nullptr;
    ui::DBEdit *DBEdit_AliqISS = nullptr;
    ui::DBEdit *DBEdit_ValorISS = nullptr;
    ui::DBCheckBox *chkLiberadoISS = nullptr;

    // ICMS tab: relief and stated ICMS.
    ui::DBEdit *DBEdit_AliqDesoneracao = nullptr;  // ALIQUOTA_DESONERACAO
    ui::DBEdit *DBEdit_ValorDesoneracao = nullptr; // VALOR_DESONERACAO
    ui::DBEdit *DBEdit_IcmsDestacado = nullptr;    // VALOR_ICMS_DESTACADO_NFE
    // "Tributação Monofásica".
    QWidget *TSMONOFASICO = nullptr;
    QGroupBox *gbMonoRetencao = nullptr;       // "ICMS sujeito a Retenção" (CST 15)
    QGroupBox *gbMonoRetido = nullptr;         // "ICMS Retido Anteriormente" (CST 61)
    ui::DBEdit *DBEdit_QbcMonoReten = nullptr;
    ui::DBEdit *DBEdit_AdRemReten = nullptr;
    ui::DBEdit *DBEdit_VicmsMonoReten = nullptr;
    ui::DBEdit *DBEdit_PercentualDestino = nullptr;
    ui::DBEdit *DBEdit_MotivoAdRem = nullptr;      // MOTREDADREM: 1 collective passenger transport, 9 others
    ui::DBEdit *DBEdit_QbcMonoRet = nullptr;
    ui::DBEdit *DBEdit_AdRemRet = nullptr;
    ui::DBEdit *DBEdit_VicmsMonoRet = nullptr;
    ui::DBCheckBox *chkLiberaQbcMonoReten = nullptr;
    ui::DBCheckBox *chkLiberaVicmsMonoReten = nullptr;
    ui::DBCheckBox *chkLiberaQbcMonoRet = nullptr;
    ui::DBCheckBox *chkLiberaVicmsMonoRet = nullptr;
    // "IVA".
    QWidget *TSIVA = nullptr;
    ui::DBEdit *DBEdit_Rubro = nullptr;            // CODIGO_SITUACAO_TRIBUTARIA
    ui::DBEdit *DBEdit_AliqIVA = nullptr;          // ICMS
    ui::DBEdit *DBEdit_BaseIVA = nullptr;          // BASE_CALCULO_ICMS
    ui::DBEdit *DBEdit_ValorIVA = nullptr;         // VALOR_ICMS_NFE
    ui::DBEdit *DBEdit_Inciso = nullptr;
    ui::DBEdit *DBEdit_Casilla = nullptr;
    // "DIFAL" split.
    ui::DBEdit *DBEdit_DifalBaseDestino = nullptr;
    ui::DBEdit *DBEdit_DifalAliqDestino = nullptr;
    ui::DBEdit *DBEdit_DifalPartilha = nullptr;
    ui::DBEdit *DBEdit_DifalReducaoDestino = nullptr;
    ui::DBEdit *DBEdit_DifalAliqInterestadual = nullptr;
    ui::DBEdit *DBEdit_DifalValorInicio = nullptr;
    ui::DBEdit *DBEdit_DifalValorDestino = nullptr;
    ui::DBEdit *DBEdit_DifalPobreza = nullptr;
    ui::DBEdit *DBEdit_DifalValorPobreza = nullptr;
    QPushButton *B_CalcularDifal = nullptr;       // "Calcular"
    // "Previdência".
    QWidget *TSPREVIDENCIA = nullptr;
    QTabWidget *pcRetencao = nullptr;          // "Retenção Principal", "Retenção Adicional"
    QWidget *tsRetencaoPrincipal = nullptr;
    QWidget *tsRetencaoAdicional = nullptr;
    ui::DBCheckBox *chkPrevPossui = nullptr;      // PREV_POSSUI_CONTRIBUICAO
    ui::DBEdit *DBEdit_TipoImposto = nullptr;     // CODIGO_TIPO_IMPOSTO
    ui::DBEdit *DBEdit_TipoServico = nullptr;     // CODIGO_TIPO_SERVICO
    ui::DBEdit *DBEdit_PrevBase = nullptr;
    ui::DBEdit *DBEdit_PrevAliquota = nullptr;
    ui::DBEdit *DBEdit_PrevRetencaoPrincipal = nullptr;
    ui::DBCheckBox *chkLiberaRetencaoPrincipal = nullptr;
    ui::DBEdit *DBEdit_PrevSubcontratado = nullptr;
    ui::DBEdit *DBEdit_PrevProcessoPrincipal = nullptr;
    QPushButton *B_DetalhesPrincipal = nullptr;   // "Detalhes"
    ui::DBEdit *DBEdit_PrevTotalPrincipal = nullptr;
    ui::DBEdit *DBEdit_PrevBase15 = nullptr;
    ui::DBEdit *DBEdit_PrevAliquota15 = nullptr;
    ui::DBEdit *DBEdit_PrevBase20 = nullptr;
    ui::DBEdit *DBEdit_PrevAliquota20 = nullptr;
    ui::DBEdit *DBEdit_PrevBase25 = nullptr;
    ui::DBEdit *DBEdit_PrevAliquota25 = nullptr;
    ui::DBEdit *DBEdit_PrevRetencaoAdicional = nullptr;
    ui::DBCheckBox *chkLiberaRetencaoAdicional = nullptr;
    ui::DBEdit *DBEdit_PrevProcessoAdicional = nullptr;
    QPushButton *B_DetalhesAdicional = nullptr;
    ui::DBEdit *DBEdit_PrevTotalAdicional = nullptr;
    ui::DBEdit *DBEdit_PrevTotalGeral = nullptr;

    // Opens the processes of the item's retention (kind "P" or "A") and returns their total; set by the
    // item subsystem's registration, replaceable in tests.
    std::function<double(double codigoEmpresa, const QString &tipo, double sequencialItem)> AbreProcessosRetencaoDialogo;

    // State kept between the handlers.
    bool executaVerificaSituacao = false;
    bool vCalculaQtdeEstoque = true;
    bool vImpostoEntradaAutomatico = false;
    bool Novo = false;
    double ValorUnitarioAntigo = 0;
    double qtd_compra_old = 0;
    double qtd_estoque_new = 0;
    double aliq_New = 0;
    int V_Categoria_CreditaICMS = 0;
    int V_Categoria_CreditaIPI = 0;
    QString sit_trib_Old, sitTribIPIOld, sit_trib_pis_cofins_old;
    // The value pairs of the value edits, remembered on entering and compared on leaving.
    QMap<CampoValor, ValorLembrado> valores;
    // How many times the taxes were recomputed (each run of verifica_situacao that got past its guards).
    int recalculos = 0;

    // The recalculation of the item's taxes from its three CSTs.
    void verifica_situacao(const QString &situacao_icms, const QString &situacao_ipi, const QString &situacao_pis_cofins, bool pergunta,
                           const FlagsRecalculo &flags);
    // The release boxes' handler.
    // `clicado`: the user clicked the box (the recalculation follows); false when a handler resets it.
    void chkLiberadoICMSClick(ui::DBCheckBox *sender, bool clicado = false);
    // Value derivations and the unit cost.
    void Valor_Total_Item();
    void Valor_Total();
    void Valor_Unitario_Item();
    void Valor_Unitario();
    void configurarCampoDesconto(double sequencial_item_entrada, double desconto_item, bool gravar_valor);
    // Enter and exit of a value edit (the quantity exit also derives the stock quantity).
    void EntraCampoValor(CampoValor campo);
    void SaiCampoValor(CampoValor campo);
    // Material, warehouse and CFOP exits.
    void DBEdit1Exit();
    void DBEdit11Exit();
    void Edit1Exit();
    void VerificaAplicacaoDireta();
    void DBEdit18Enter();
    void DBEdit18Exit();
    void ExibeAbaDifal();
    // Height by the lower tabs, and the window kept on the screen (a 30-pixel margin at the bottom).
    void AjustaForm();
    // The same within `area` (the screen's free area).
    void AjustaForm(const QRect &area);
    // A tax tab chosen: its first field takes the focus when it can.
    void PageControl4Change();
    // The database's ROUND (halves away from zero), as the database computes it.
    double Redonda(int casas, double valor);
    void B_GravaClick() override;
    void B_NovoClick() override;
    void B_SairClick() override;

    // The tax tabs. Entering an edit remembers its column; leaving compares. Every handler refuses to
    // change anything on an invoice closed for tax changes.
    void EntraCampoImposto(const QString &coluna);
    bool ImpostosAlteraveisNaNota() const;
    void DBEdit_CSTExit();
    void DBEdit_AliqICMSExit();
    void DBEdit16Exit();
    void DBEdit_BaseICMSExit();
    void DBEdit_ValorICMSExit();
    void DBEdit_DiferimentoExit();
    void DBEdit_IcmsDestacadoExit();
    void DBEdit_AliqDesoneracaoExit();
    void CalculaDesoneracaoIcms();
    void HabilitaDesoneracao();
    void CopiaIcmsDestacadoNfe();
    void ExibeTributacaoMonofasica();
    // The ICMS tab's captions of a fuel taxed once (on) or of the percentage ICMS (off).
    void AjustaRotulosMonofasico(bool ligado);
    void HabilitaCamposMonofasico();
    void CarregaTributacaoMonofasica();
    void CalculaTributacaoMonofasica();
    void SaiCampoMonofasico(const QString &coluna);
    void chkMonofasicoClick(ui::DBCheckBox *sender);
    void SaiValorIcmsSt();
    void SaiCampoImpostoAba(CampoImposto campo);
    void DBEdit_CSTIPIExit();
    void DBEdit_CSTPISExit();
    void DBEdit_RubroExit();
    void DBEdit_AliqIVAExit();
    void DBEdit_BaseIVAExit();
    void DBEdit_ValorIVAExit();
    void SaiAliquotaDifal(const QString &coluna);
    void B_CalcularDifalClick();
    void chkPrevPossuiClick();
    void HabilitaRetencaoPrevidencia(bool on);
    void DBEdit_TipoImpostoExit();
    void DBEdit_TipoServicoExit();
    void SaiCampoRetencao();
    void CalculaRetencaoPrevidencia();
    void TotalizaRetencaoPrevidencia();
    void chkLiberaRetencaoClick(ui::DBCheckBox *sender);
    void AbreProcessosRetencao(bool adicional);
    // The tabs shown for the company's country: IVA alone, or the Brazilian ones.
    bool empresaIva() const { return m_iva; }

    ui::DBEdit *editCampoValor(CampoValor campo) const;
    ui::DBCheckBox *check(CheckLiberacao c) const;

    // Tab "Patrimônio" (U_Nota_Entrada_Detalhe_Item_Bem.cpp): the asset data, "Gerar CIAP" and the instalments.
    QWidget *TSPatrimonio = nullptr;
    ui::DBEdit *DBEdit_CodigoBemInicial = nullptr; // CODIGO_BEM_INICIAL
    ui::DBEdit *DBEdit_DescricaoBem = nullptr;     // DESCRICAO_BEM
    ui::DBCheckBox *cbGerarCiap = nullptr;         // GERAR_CIAP_BEM
    ui::DBEdit *DBEdit_ValorBaseCiap = nullptr;    // VALOR_BASE_CIAP_BEM, "Valor ICMS Unitário"
    QComboBox *cbNumeroParcelaCiap = nullptr;      // NUMERO_PARCELA_CIAP_BEM: empty, then 1 to 48
    QPushButton *B_GerarParcelas = nullptr;        // "Gerar Parcelas"
    QTableWidget *GridCiap = nullptr;              // "Parcela", "Ano", "Mês", "Valor", the key hidden
    QLabel *lbTotalCiap = nullptr;                 // the sum of "Valor"
    void montaAbaPatrimonio();
    void mostraAbaPatrimonio();
    void cbGerarCiapClick();
    void B_GerarParcelasClick();
    void abreParcelasCiap();
    void GridCiapChanged(int linha, int coluna);   // an instalment's value typed (operation T): written at once
    bool validaSomaParcelaCIAPBem();
    ControlePatrimonial controlePatrimonial() const;
    // What the item carries (assets, CIAP, lots), for the item save to check, write and delete with it.
    std::unique_ptr<DependentesItem> dependentesItem() const;
    ControlePatrimonial m_controlePatrimonial{};
    // The asset tab's grids: "Série e Placa (Registro)" and the location by cost object, each change written at once.
    QTableWidget *GridSeriePlaca = nullptr;        // "Seq", "Código Bem", "Número de Série", "Número Placa (Registro)", the key hidden
    QTableWidget *GridLocalizacao = nullptr;       // "Objeto Custo", "Descrição", "Quantidade", the key hidden
    QLabel *lbTotalLocalizacao = nullptr;          // the sum of "Quantidade"
    QPushButton *B_AdicionaLocalizacao = nullptr;  // "Adiciona"
    QPushButton *B_ExcluiLocalizacao = nullptr;    // "Exclui"
    QToolButton *b_objetoLocalizacao = nullptr;    // the current row's cost-object look-up (also F3 in the grid)
    double qtde_objeto = 0;                        // the last sum of the location quantities
    void montaGradesPatrimonio();
    void abreSeriePlaca();
    void abreLocalizacao();
    void GridSeriePlacaChanged(int linha);
    void GridLocalizacaoChanged(int linha, int coluna);
    void B_AdicionaLocalizacaoClick();
    void B_ExcluiLocalizacaoClick();
    void b_objetoLocalizacaoClick();
    // At close: the location quantities against the purchase quantity (the user may go on), then the
    // item's assets take their cost objects; false keeps the window open.
    bool fechamentoLocalizacao();
    // The asset's own data (U_Nota_Entrada_Detalhe_Item_Bem.cpp): the existing asset of operation R, the
    // category, brand and model, depreciation, location, aggregate and complement on the tab's pages, each
    // code with its look-up button (also F3) and an exit that fills the description beside it.
    QTabWidget *PageControlBem = nullptr;          // the tab's pages
    QWidget *TSSeriePlaca = nullptr;               // "Série e Placa (Registro)"
    QWidget *TSDepreciacao = nullptr;              // "Depreciação"
    QWidget *TSLocalizacao = nullptr;              // "Localização", with its own pages
    QTabWidget *PageControlLocalizacao = nullptr;
    QWidget *TSObjetoCusto = nullptr;              // "Objeto Custo": the location grid
    QWidget *TSGeral = nullptr;                    // "Geral": place, responsible person, remarks
    QWidget *TSAgregado = nullptr;                 // "Agregado"
    QWidget *TSCiap = nullptr;                     // "CIAP"
    QWidget *TSComplemento = nullptr;              // "Complemento"
    QWidget *pnlCodigoBem = nullptr;               // CODIGO_BEM and its look-up
    QGroupBox *pnlCadastrosBem = nullptr;          // category, brand, model
    QGroupBox *pnlBaseDepreciacao = nullptr;       // the depreciation base
    QWidget *pnlObjetoCustoBem = nullptr;          // the asset's own cost object (operation R)
    QGroupBox *pnlCiap = nullptr;                  // "Gerar CIAP" with the credit and the instalments
    ui::DBEdit *DBEdit_CodigoBem = nullptr;        // CODIGO_BEM, the existing asset
    ui::DBEdit *DBEdit_CategoriaBem = nullptr;     // ID_CATEGORIA_BEM
    ui::DBEdit *DBEdit_MarcaBem = nullptr;         // CODIGO_MARCA_BEM
    ui::DBEdit *DBEdit_ModeloBem = nullptr;        // CODIGO_MODELO_BEM
    ui::DBEdit *DBEdit_BaseDepreciacao = nullptr;  // VALOR_BASE_DEPRECIACAO_BEM
    ui::DBEdit *DBEdit_TaxaDepreciacao = nullptr;  // TAXA_DEPRECIACAO_BEM (% a year)
    ui::DBEdit *DBEdit_VidaUtil = nullptr;         // VIDA_UTIL_BEM (years)
    ui::DBEdit *DBEdit_DepreciacaoAcumulada = nullptr; // VALOR_DEPRECIACAO_ACUMULADA, "Acumulada"
    QWidget *pnlAcumulada = nullptr;
    ui::DBEdit *DBEdit_ObjetoCustoBem = nullptr;   // CODIGO_OBJETO_CUSTO_BEM
    ui::DBEdit *DBEdit_LocalBem = nullptr;         // ID_LOCAL_BEM
    ui::DBEdit *DBEdit_ResponsavelBem = nullptr;   // RESPONSAVEL_BEM (a name)
    ui::DBEdit *DBEdit_ObservacaoLocalBem = nullptr; // OBSERVACAO_LOCAL_BEM
    ui::DBEdit *DBEdit_Agregado = nullptr;         // CODIGO_AGREGADO
    ui::DBEdit *DBEdit_ValorOriginalCiap = nullptr; // VALOR_ORIGINAL_CIAP_BEM, "Valor Original CIAP"
    QLineEdit *edValorParcelaCiap = nullptr;       // "Valor Parcela", the window's own
    QToolButton *b_bem = nullptr;
    QToolButton *b_categoriaBem = nullptr;
    QToolButton *b_marcaBem = nullptr;
    QToolButton *b_modeloBem = nullptr;
    QToolButton *b_objetoCustoBem = nullptr;
    QToolButton *b_localBem = nullptr;
    QToolButton *b_responsavelBem = nullptr;
    QToolButton *b_agregado = nullptr;
    QLabel *lbDescCategoria = nullptr;             // DESC_CATEGORIA
    QLabel *lbDescMarca = nullptr;                 // DESC_MARCA_BEM
    QLabel *lbDescModelo = nullptr;                // DESC_MODELO_BEM
    QLabel *lbDescObjetoCusto = nullptr;           // DESC_OBJETO_CUSTO
    QLabel *lbDescLocal = nullptr;                 // DESC_LOCAL
    QLabel *lbDescAgregado = nullptr;              // DESC_AGREGADO
    double codBemOld = 0;                          // the initial code when the window was shown
    QString codBemNew;                             // the initial code being entered
    double valorBaseCiapOld = 0, valorBaseCiapNew = 0; // the CIAP credit before and after its edit
    double Custo_medio_unit_old = 0, Custo_medio_unit_new = 0; // the average unit cost before and after its computation
    // The average unit cost computed: stored, remembered, and the depreciation base refreshed when it is above 0.
    void gravaCustoMedio(double valorUnitario);
    void montaPaginasBem();
    void mostraPaginasBem();
    void mostraDescricoesBem();
    // A code's look-up: the chosen value goes into `coluna` and `saida` (when given) runs.
    void pesquisaBem(ui::DBEdit *edit, const char *coluna, const PesquisaBem &p, void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)());
    void b_bemClick();
    void b_categoriaBemClick();
    void b_marcaBemClick();
    void b_modeloBemClick();
    void b_objetoCustoBemClick();
    void b_localBemClick();
    void b_responsavelBemClick();
    void b_agregadoClick();
    void DBEdit_CodigoBemExit();
    void DBEdit_CategoriaBemExit();
    void DBEdit_MarcaBemExit();
    void DBEdit_ModeloBemExit();
    void DBEdit_ObjetoCustoBemExit();
    void DBEdit_LocalBemExit();
    void DBEdit_AgregadoExit();
    void DBEdit_TaxaDepreciacaoExit();
    void DBEdit_CodigoBemInicialEnter();
    void DBEdit_CodigoBemInicialExit();
    void DBEdit_ValorBaseCiapEnter();
    void DBEdit_ValorBaseCiapExit();
    void cbNumeroParcelaCiapChange();
    void cbNumeroParcelaCiapExit();
    // Whether the category's rate decides rate and life (both locked) or the user types them.
    void travaDepreciacao(bool trava);
    // The depreciation base again (asset control only): kept while it is set and its inputs did not change.
    void Base_Depreciacao_Bem();
    // The intermediate save: refused while the unit CIAP credit is not below the unit value; the item is
    // stored and put back in edit.
    void GravaItemAtual();
    // Selecting the tab or one of its pages: a new item without asset data is stored first; the serial
    // and plate rows come with the stored item.
    void PageControlBemChange();
    bool m_gravandoItemAtual = false;              // an intermediate save: no CIAP check, no asset generation

    // Tab "Lote Validade" (U_Nota_Entrada_Detalhe_Item_Lote.cpp): the item's lots and their total.
    QWidget *TSLoteValidade = nullptr;
    QTableWidget *GridLote = nullptr;              // "Nº Lote" ... "Germinação"
    QLabel *lbTotalLote = nullptr;                 // "Total do Lote" with the item's unit
    QPushButton *B_AdicionaLote = nullptr;         // "Adiciona"
    QPushButton *B_ModificaLote = nullptr;         // "Modifica"
    QPushButton *B_ExcluiLote = nullptr;           // "Exclui"
    void montaAbaLote();
    void mostraAbaLote();
    void abreLotes();
    void B_AdicionaLoteClick();
    void B_ModificaLoteClick();
    void B_ExcluiLoteClick();
    bool usaLoteValidade() const;
    // Selecting the lot tab: a new item is stored first; the first lots proposed; the lots read again.
    void selecionaAbaLote();
    // The product look-up of "Adiciona" by the material's products.
    int ContaProdutosMaterial();
    // Posting the row being edited (or `linha`): the checks (the grid back on the column named), the
    // write, the total against the stock quantity. False when refused (the row stays in edit).
    bool postaLote(int linha);
    // Leaving column `coluna` of row `linha` of the grid.
    void GridLoteColExit(int linha, int coluna);
    bool ClickAdiciona = false;                    // adding mode: only the item key is checked on post
    int m_loteEditado = -1;                        // the grid row being edited (-1: none)
    bool m_preenchendoLotes = false;               // the grid is being filled: cell changes are no typing
    // The lot total against the stock quantity before the item is saved; the blank lots go when it agrees.
    bool verificaLotesItem();
    // Tab "Distribuição Financeira" (U_Nota_Entrada_Detalhe_Item_Distribuicao.cpp): the item's distribution rows.
    QWidget *TSDistribuicao = nullptr;
    QTableWidget *GridDistribuicao = nullptr;      // "Objeto Custo" ... "Valor", the row's key hidden, then "Qtde. Comb",
                                                   // "Km Atual", "OS", "Qtde. OS" where the category asks for them
    QLabel *lbTotalDistribuicao = nullptr;         // the grid's footer: the sum of "Valor" of the rows shown
    QLabel *lbDistribuido = nullptr;               // "Distribuído R$"
    QLabel *lbADistribuir = nullptr;               // "A Distribuir R$"
    QPushButton *B_ExcluiDistribuicao = nullptr;   // "Exclui"
    QWidget *pnlTabelaRateio = nullptr;            // "Tabela", unified chart only
    QLineEdit *edTabelaRateio = nullptr;
    QLabel *lbTabelaRateio = nullptr;              // the table's description
    QPushButton *B_TabelaRateio = nullptr;
    QToolButton *b_tabelaRateio = nullptr;         // the allocation tables (also F3 in the edit)
    void b_tabelaRateioClick();
    void montaAbaDistribuicao();
    void mostraAbaDistribuicao();
    void abreDistribuicao();
    // The cost-object lines the tab shows, for the invoice's cost-distribution check: their key (material,
    // warehouse and invoice as the tab read them, which the item may have changed since) and how many
    // there are; no key (and no lines) while the window is not showing an item or before the tab read them.
    struct ChaveDistribuicao
    {
        QString codigoMaterial;
        double codigoAlmoxarifado = 0;
        double sequencialNota = 0;
    };
    std::optional<ChaveDistribuicao> chaveDistribuicao() const;
    int linhasDistribuicao() const;
    void B_ExcluiDistribuicaoClick();
    void B_TabelaRateioClick();
    QString descricaoTabelaRateio() const;
    // Adding and changing rows through the line dialog, and the trip-expense picker (both after the item is saved).
    QPushButton *B_AdicionaDistribuicao = nullptr;  // "Adiciona"
    QPushButton *B_ModificaDistribuicao = nullptr;  // "Modifica" (also the grid's double-click)
    QPushButton *B_DespesaDistribuicao = nullptr;   // "Despesa"
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo *F_LinhaDistribuicao = nullptr; // created once, reused
    void B_AdicionaDistribuicaoClick();
    void B_ModificaDistribuicaoClick();
    void B_DespesaDistribuicaoClick();
    ItemLinhaDistribuicao itemLinhaDistribuicao() const;
    ValoresADistribuir valoresADistribuir() const; // the item's "A Distribuir" inputs, what is distributed apart
    // Stores the item and puts it back in edit; false when the save was refused.
    bool gravaItemParaDistribuicao();
    // The same before a distribution line is written ("Adiciona", "Modifica", "Despesa", the allocation
    // table): the distribution being built is not checked against the item by that save.
    bool gravaItemAntesDaDistribuicao();
    bool gravandoAntesDaDistribuicao() const { return m_gravandoAntesDaDistribuicao; }
    // Distribution's warehouse checks: the item's warehouse for the company and material before anything is
    // stored, and the invoice's receptions once it is.
    bool validaAlmoxarifadoDistribuicao();
    bool validaNotaAlmoxarifado();
    // Tab "Importação" (U_Nota_Entrada_Detalhe_Item_Importacao.cpp): the import declaration, its values, the
    // intermediary with the transport route, and the additions through their dialog.
    QWidget *TSImportacao = nullptr;
    QTabWidget *PageControlImportacao = nullptr;       // the pages below, the additions under them
    QWidget *TSDeclaracaoImportacao = nullptr;         // "Declaração de Importação"
    QWidget *TSValoresImportacao = nullptr;            // "Valores"
    QWidget *TSIntermediador = nullptr;                // "Intermediador"
    ui::DBRadioGroup *rgTipoDi = nullptr;              // TIPO_DI
    ui::DBEdit *DBEdit_NumeroDi = nullptr;             // NUMERO_DI
    ui::DBEdit *DBEdit_NumeroAcDraw = nullptr;         // NUMERO_ACDRAW, "Ato Concessório Drawback"
    ui::DBEdit *DBEdit_UfDesembaraco = nullptr;        // UF_DESEMBARACO
    QToolButton *b_ufDesembaraco = nullptr;
    QLabel *lbUfDesembaraco = nullptr;                 // the state's name
    QLineEdit *edExportador = nullptr;                 // the exporter's supplier code (ID_ENTIDADE_EXPORTADOR stored)
    QToolButton *b_exportador = nullptr;
    QLabel *lbExportador = nullptr;                    // the exporter's name
    ui::DBRadioGroup *rgViaTransporte = nullptr;       // TPVIA_TRANSPORTE_INTERMEDIARIO
    ui::DBEdit *DBEdit_AdicionalRenovacao = nullptr;   // IMPORT_VALOR_ADICIONAL_RENOV, "Marítima" only
    ui::DBRadioGroup *rgTipoIntermediador = nullptr;   // IMPORT_TIPO_INTERMEDIADOR
    QWidget *pnlIntermediador = nullptr;
    ui::DBEdit *DBEdit_Intermediador = nullptr;        // IMPORT_ID_ENTIDADE_INTER
    QToolButton *b_intermediador = nullptr;
    QLabel *lbIntermediador = nullptr;                 // the intermediary's name
    QTableWidget *GridAdicao = nullptr;                // "Número Adição", "Código Fabricante", "Desconto", the key hidden
    QPushButton *B_AdicionaAdicao = nullptr;
    QPushButton *B_ModificaAdicao = nullptr;
    QPushButton *B_ExcluiAdicao = nullptr;
    TF_NotaEntradaDetalheItemAdicao_Novo *F_Adicao = nullptr; // created once, reused
    void montaAbaImportacao();
    void mostraAbaImportacao();
    void abreAdicoes();
    void rgViaTransporteClick();
    void mostraAdicionalRenovacao(bool mostra);        // the edit with its caption
    void rgTipoIntermediadorClick();
    void DBEdit_UfDesembaracoExit();
    void edExportadorExit();
    void DBEdit_IntermediadorExit();
    void b_ufDesembaracoClick();
    void b_exportadorClick();
    void b_intermediadorClick();
    void B_AdicionaAdicaoClick();
    void B_ModificaAdicaoClick();
    void B_ExcluiAdicaoClick();
    // Look-ups of the codes and the exits of the credit codes (U_Nota_Entrada_Detalhe_Item_Pesquisas.cpp).
    QToolButton *b_baseCredito = nullptr;
    QToolButton *b_tipoCredito = nullptr;
    QToolButton *b_rubro = nullptr;
    QToolButton *b_tipoImposto = nullptr;
    QToolButton *b_tipoServico = nullptr;
    QLabel *lblBaseCredito = nullptr;           // the credit base's description
    QLabel *lblTipoCredito = nullptr;           // the credit type's description
    void montaPesquisas();
    void b_fornecedorClick();
    void b_almoxarifadoClick();
    void b_cfopClick();
    void b_cstClick();
    void b_cstIpiClick();
    void b_cstPisClick();
    void b_baseCreditoClick();
    void b_tipoCreditoClick();
    void b_rubroClick();
    void b_tipoImpostoClick();
    void b_tipoServicoClick();
    void DBEdit_BaseCreditoExit();
    void DBEdit_TipoCreditoExit();
    // The retention check of a save, the typed stock quantity and the values locked by an occurrence
    // report (U_Nota_Entrada_Detalhe_Item_Complementos.cpp).
    bool retencaoCompletaParaGravar();
    void ajustaQuantidadeEstoque();
    void verificaBoletimNotaEntrada();
    // The remittance note, the IVA parameters of a material, the book observation of the ICMS tab and the
    // DIFAL base release box.
    QWidget *pnlNotaRemessa = nullptr;
    QLineEdit *edtNotaRemessa = nullptr;           // the remittance's number (its key: SEQUENCIAL_NOTA_SAIDA)
    QToolButton *btnNotaRemessa = nullptr;
    QGroupBox *gbObservacaoLivros = nullptr;
    ui::DBCheckBox *chkImprimeObsLivros = nullptr; // "Imprime na OBS. dos Livros" (IMPRIME_OBS_LIVROS)
    ui::DBEdit *DBEdit_ObsCst = nullptr;           // IMPRIME_OBS_CST_ICMS_NOTA
    QToolButton *b_obsCst = nullptr;
    QLabel *lblDescCstObs = nullptr;               // DESC_CST_OBS_ICMS
    ui::DBEdit *DBEdit_ObsAliquota = nullptr;      // IMPRIME_OBS_ALIQUOTA_ICMS
    ui::DBEdit *DBEdit_ObsReducao = nullptr;       // IMPRIME_OBS_ALIQUOTA_REDUCAO
    ui::DBEdit *DBEdit_ObsBase = nullptr;          // IMPRIME_OBS_BASE_CALCULO_ICMS
    ui::DBEdit *DBEdit_ObsValor = nullptr;         // IMPRIME_OBS_VALOR_ICMS
    ui::DBCheckBox *CKLIBERABASEDIF = nullptr;     // LIBERA_BASE_DIF_ALIQUOTA
    void montaComplementos();
    void mostraComplementos();
    void btnNotaRemessaClick();
    void edtNotaRemessaExit();
    void aplicaParametrosIva();
    void HabilitaObservacaoLivros(bool on);
    void b_obsCstClick();
    void DBEdit_ObsCstExit();
    // A changed ICMS situation or IVA rubro: the book-observation box by the two taxation kinds.
    void observacaoNaTrocaDeSituacao(const QString &anterior, const QString &nova, bool marcaPermitida);
    void CKLIBERABASEDIFClick();
    // The item's DIFAL form, base and value recomputed (AtualizaDifalItem); RecalculaDifalItem does it only on
    // an item in edit, with its material, classification, CFOP and CST, on an invoice open for tax changes.
    void AtualizaDifalItem();
    void RecalculaDifalItem();
    QString formaCalculoDifal();
    // The purchase-unit look-up, the retained-ST format combo over Q_FormatoICMSSTRetido, the grade rows
    // of the delivered orders and the lower tabs' closing steps (U_Nota_Entrada_Detalhe_Item_Restantes.cpp).
    QToolButton *b_unidade = nullptr;
    ui::DBLookupComboBox *cbFormatoST = nullptr;   // FORMATO_ICMS_ST_RETIDO (the typed edit stays hidden behind it)
    korva::dataset::Query *Q_FormatoICMSSTRetido = nullptr;
    korva::dataset::DataSource *DS_FormatoICMSSTRetido = nullptr;
    void montaRestantes();
    void mostraRestantes();
    void b_unidadeClick();
    void cbFormatoSTCloseUp();
    // Copies the grade rows of the item's material on the orders delivered in the invoice; returns how many.
    int Verifica_Insercao_Automatica();
    bool fechamentoAbasInferiores();
    bool fechamentoSemGravar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;
    void moveEvent(QMoveEvent *event) override;

private:
    std::optional<ChaveDistribuicao> m_chaveDistribuicao; // the key the distribution tab last read
    bool m_gravandoAntesDaDistribuicao = false;
    TF_Nota_Entrada_Detalhe_Item_Novo(QWidget *owner, korva::db::Database *database);
    void FormCreate();
    // The material edit, its look-up and the first focus of a showing, by the configuration's "compra_grade".
    void habilitaMaterialEFoco(bool inserindo);
    ui::DBEdit *edit(QWidget *parent, const char *name, const char *field);
    ui::DBCheckBox *caixa(QWidget *parent, const char *name, const char *field, const QString &caption);
    // A tab of the tax page, its controls in a form layout.
    QWidget *aba(const char *nome, const QString &caption);
    // A tab of the lower page control.
    QWidget *abaInferior(const char *nome, const QString &caption);
    void recalculaPisCofins(bool base);
    korva::db::Connection &conexao() const;
    double numero(const char *campo) const;
    QString texto(const char *campo) const;
    // The CST edit's code as the register holds it ("00" typed is "000"), written back to the field when it differs.
    QString situacaoDigitada(const char *campo, TabelaSituacao tabela);
    void aplicaAliquotaUtilizavel(const EstadoControlesImposto &estado, std::initializer_list<QWidget *> aliquotas);
    bool editando() const;
    void grava(const char *campo, double valor);
    ValoresItem valoresItem() const;
    // verifica_situacao with the item's three CSTs.
    void recalcula(const FlagsRecalculo &flags, bool pergunta = false);
    void estado(QWidget *w, EstadoCampo e);
    void aplicaEstadosSituacao(const LinhasSituacao &s);
    void reiniciaCheck(CheckLiberacao c);
    // False when a rule is missing or a lookup failed (the material exit stops there).
    bool aplicaRegrasImposto();
    void limpaCamposRegraImposto();
    void bloqueiaCamposRegraImposto();
    QWidget *controleDaColuna(const QString &coluna) const;

    void posiciona(int margemInferior);
    void criaAbasImposto();
    void mostraAbasImposto();
    // Locks every control of the tax tabs (an invoice closed for tax changes); unlocking gives the next
    // item what a closed one took, before the situation codes set their states.
    void travaAbasImposto(bool trava);
    bool saiCampoImposto(const QString &coluna);
    void lembraCamposImposto();
    double sequencialProduto() const;

    QMap<QString, ValorLembrado> m_impostos;     // the tax edits' remembered values, by column
    bool m_iva = false;
    bool m_abasTravadas = false;
    bool m_origemMonofasica = false;             // the item's CST was monophasic when the window was shown
    bool m_tributacaoMonofasica = false;
    int m_tipoTributacaoIcms = -1;

    korva::db::Database *m_database = nullptr;
    bool m_posicionando = false;
    NotaItemEntrada m_nota{};
    bool m_somenteLeitura = false;
    double m_cfopOld = 0;
    int m_creditoCiap = 0;
    bool m_categoriaEspecial = false;
    bool m_regimeEspecial = false;
    bool m_buscaBaseIcms = true;
    int m_transferenciaIcms = 0;
    bool m_utilizaQuantidadeCaixa = false;
    bool m_abaImpostoEscolhida = false;          // the clerk clicked another tax tab: its change focuses the tab's first field
    bool m_ajustandoAbas = false;                // the window shows or hides lower tabs: no tab was chosen
};

extern TF_Nota_Entrada_Detalhe_Item_Novo *F_Nota_Entrada_Detalhe_Item_Novo;

} // namespace korva::items
