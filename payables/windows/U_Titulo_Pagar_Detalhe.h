#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/core/HistoricoPagamento.h"
#include "payables/core/ModalidadeTitulo.h"
#include "payables/core/TituloPagarDetalhe.h"
#include "payables/core/TituloPagarRegras.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"

#include <functional>

#include <QMap>

class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
}

namespace korva::payables {

class TF_GerarParcelasContasPagar;
class TRB_HistoricoPagamento;
class TF_Titulo_Pagar_Detalhe_Custo;
class TF_Titulo_Pagar_Detalhe_Modalidade;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;

// The payment-modality editor of a title as the detail window opens it: it inserts, changes and
// deletes one row of the detail window's modality query through the record protocol, and answers the
// save checks of the row (the editor itself is built elsewhere).
class EditorModalidadeTitulo : public EditorModalidadeRegras
{
public:
    virtual void NovoRegistro(korva::dataset::Query &modalidades) = 0;
    virtual void AlteraRegistro(korva::dataset::Query &modalidades) = 0;
    virtual void ExcluiRegistro(korva::dataset::Query &modalidades) = 0;
};

// How a header look-up is answered: the definition in, the chosen value out (Null: cancelled). The
// window opens the look-up dialogs unless a test or a caller puts its own answer in.
using AbrePesquisa = std::function<QVariant(const DefinicaoPesquisa &)>;

// The detail of one payable title: the current row of the list window's Q_TituloPagar (MainTable),
// edited through the record protocol. The rules of the record are the list's (payables/core); this
// window adds the header exits, the value exits with the net value, the financial distribution tab and
// the hooks the rules ask of it.
class TF_Titulo_Pagar_Detalhe : public korva::forms::TF_DetailGrid2, public DetalheTitulo
{
    Q_OBJECT
public:
    // Creates the window over the list's data source (its controls edit that record).
    static TF_Titulo_Pagar_Detalhe *create(QWidget *owner, korva::dataset::DataSource *titulo);
    ~TF_Titulo_Pagar_Detalhe() override;

    // Set by the openers.
    bool AtivaOuDesativa = false;         // true: the title may be edited; false: look only
    bool v_nota_entrada_fechado = false;  // the invoice of the title can no longer change
    // Whether the payment instructions are for viewing only: the title of a closed invoice keeps its own
    // figures, but while it is not settled it is still given the instructions it is paid by.
    bool modalidadesSomenteLeitura() const;
    bool AdiantamentoFornecedorDetalhe = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    bool nao_gravou = false;
    int oldOrigem = -1;
    // What the entry-invoice window is doing, as it tells this window: flag "Adiciona" or "Modifica",
    // and InsereDataVencimentoTitulo "S" when it supplied the due date of a new instalment.
    QString flag;
    QString InsereDataVencimentoTitulo;

    korva::dataset::DataSource *DS_TituloPagar = nullptr; // the list's
    korva::dataset::Query *Q_Custo_Titulo_Pagar = nullptr;
    korva::dataset::UpdateSQL *UPD_Custo_Titulo_Pagar = nullptr;
    korva::dataset::DataSource *DS_Custo_Titulo_Pagar = nullptr;
    QWidget *tsDistribuicao = nullptr;
    korva::dataset::Query *Q_Total_Custo = nullptr;
    korva::dataset::DataSource *DS_Total_Custo = nullptr;
    korva::dataset::Query *Q_Total = nullptr;
    // The other tabs, each read again at every showing.
    korva::dataset::Query *Q_NotaEntrada = nullptr;
    korva::dataset::Query *Q_TipoBaixa = nullptr;
    korva::dataset::Query *Q_HistoricoAprovacao = nullptr;
    korva::dataset::Query *Q_HistoricoCancelamentoPagFor = nullptr;
    korva::dataset::Query *Q_HistoricoCancelamento = nullptr;
    korva::dataset::Query *Q_ConversaoOrigem = nullptr;
    korva::dataset::Query *Q_ConversaoDestino = nullptr;
    korva::dataset::Query *Q_TitulosAdiantamento = nullptr;
    korva::dataset::Query *Q_Titulo_Modalidade = nullptr;
    korva::dataset::UpdateSQL *Upd_Titulo_Modalidade = nullptr;
    korva::dataset::DataSource *DS_Titulo_Modalidade = nullptr;
    korva::dataset::Query *Q_Total_Modalidade = nullptr;
    // Occurrences and attachments of the title, each row stored by its dialog.
    korva::dataset::Query *Q_HistoricoOcorrencia = nullptr;
    korva::dataset::UpdateSQL *Upd_HistoricoOcorrencia = nullptr;
    korva::dataset::DataSource *DS_HistoricoOcorrencia = nullptr;
    korva::dataset::Query *Q_TituloPagarAnexos = nullptr;
    korva::dataset::UpdateSQL *UPD_TituloPagarAnexos = nullptr;
    korva::dataset::DataSource *DS_TituloPagarAnexos = nullptr;
    // Hands an attachment's copy to the desktop (a test puts its own in).
    AbreArquivo abreArquivo;
    // The modality editor the rows are edited through: this window's own editor unless a caller puts
    // another in.
    EditorModalidadeTitulo *F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
    // The window's own editor (created and released with it).
    TF_Titulo_Pagar_Detalhe_Modalidade *editorModalidade = nullptr;
    AbrePesquisa abrePesquisa;

    QTabWidget *PageControl1 = nullptr;
    korva::ui::DBEdit *DBEdit20 = nullptr;  // CODIGO_EMPRESA
    QToolButton *b_Empresa = nullptr;
    korva::ui::DBEdit *DBEdit13 = nullptr;  // CODIGO_EMPRESA_LOCAL
    QToolButton *B_Local = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr;   // NUMERO_TITULO
    korva::ui::DBEdit *DBEdit15 = nullptr;  // CODIGO_ESPECIE
    korva::ui::DBEdit *DBEdit2 = nullptr;   // CODIGO_FORNECEDOR
    korva::ui::DBEdit *DBDateEdit1 = nullptr; // DATA_EMISSAO
    korva::ui::DBEdit *DBDateEdit2 = nullptr; // DATA_VENCIMENTO_ORIGINAL
    korva::ui::DBEdit *DBDateEdit3 = nullptr; // DATA_VENCIMENTO
    korva::ui::DBEdit *DBDateEdit4 = nullptr; // DATA_DESCONTO
    korva::ui::DBEdit *DBEdit7 = nullptr;   // VALOR
    korva::ui::DBEdit *AdrockDBCalcEdit4 = nullptr; // DESCONTO
    korva::ui::DBComboBox *DBComboBox1 = nullptr;   // DESC_TIPO_DESCONTO
    korva::ui::DBEdit *DBEdit16 = nullptr;  // DESCONTO_DIARIO
    korva::ui::DBEdit *DBEdit8 = nullptr;   // MULTA
    korva::ui::DBEdit *dbMultaPerc = nullptr; // JUROS_MULTA
    korva::ui::DBEdit *DBEdit9 = nullptr;   // MORA_DIARIA
    korva::ui::DBEdit *dbMoraPerc = nullptr; // JUROS_MORA
    korva::ui::DBEdit *DBEdit12 = nullptr;  // VALOR_JUROS
    korva::ui::DBEdit *DBEdit14 = nullptr;  // DESPESAS
    korva::ui::DBEdit *dbEdtTaxaBoleto = nullptr; // TAXA_BOLETO
    korva::ui::DBEdit *DBEdit11 = nullptr;  // NUMERO_TITULO_BANCO
    korva::ui::DBEdit *DBEdit4 = nullptr;   // CODIGO_INDICE
    korva::ui::DBEdit *DBEdit10 = nullptr;  // CODIGO_BANCO
    korva::ui::DBEdit *DBEdit18 = nullptr;  // ID_CONTRATO (hidden at design)
    korva::ui::DBEdit *dbdtDocumento = nullptr; // DOCUMENTO (hidden at design)
    QToolButton *B_Especie = nullptr;
    QToolButton *b_Fornecedor = nullptr;
    QToolButton *b_Banco = nullptr;
    QToolButton *b_indice = nullptr;
    QToolButton *B_Contrato = nullptr;
    QToolButton *b_Matricula = nullptr;
    QLabel *lblEmissao = nullptr;
    korva::ui::DBMemo *edmObservacao = nullptr;
    korva::ui::DBMemo *edmObservacaoPagEletronico = nullptr;
    QWidget *tsDocumento = nullptr;
    QWidget *tsNotaEntrada = nullptr;
    QWidget *gbTipoBaixa = nullptr;
    QWidget *tsHistoricoAprovacao = nullptr;
    QWidget *tsHistoricoCancelamentoPagFor = nullptr;
    QWidget *tsHistoricoCancelamento = nullptr;
    QWidget *tsConversao = nullptr;
    QWidget *tsTitulosAdiantamento = nullptr;
    QWidget *tsModalidade = nullptr;
    QToolButton *SpeedButton1 = nullptr; // adds a payment modality
    QToolButton *SpeedButton2 = nullptr; // changes it
    QToolButton *SpeedButton3 = nullptr; // deletes it
    QLabel *lblValorCarteira = nullptr; // the wallet value worked out from the rows
    korva::ui::DBGrid *DBGrid3 = nullptr;
    // "Favorecido".
    QWidget *tsFavorecido = nullptr;
    korva::ui::DBEdit *edtFavorecido = nullptr; // CODIGO_FAVORECIDO
    QToolButton *btnFavorecido = nullptr;
    korva::ui::DBEdit *txtFavorecido = nullptr; // RAZAO_FAVORECIDO
    korva::ui::DBEdit *txtCNPJ = nullptr;       // CGC_FAVORECIDO
    QLabel *lblCNPJ = nullptr;
    korva::ui::DBEdit *txtBanco = nullptr;      // BANCO_FAV
    korva::ui::DBEdit *txtAgencia = nullptr;    // CODIGO_AGENCIA_FAV
    korva::ui::DBEdit *txtConta = nullptr;      // CONTA_CORRENTE_FAV
    // The sales order of the tab "Documento".
    QWidget *pnlOrdemVenda = nullptr;
    korva::ui::DBEdit *edtOrdemExp = nullptr;   // ID_ORDEM_VENDA
    QToolButton *btnOrdemVenda = nullptr;
    // "Ocorrências".
    QWidget *tsOcorrencias = nullptr;
    korva::ui::DBGrid *DBGrid4 = nullptr;
    QToolButton *b_add_ocorrencia = nullptr;
    QToolButton *b_del_ocorrencia = nullptr;
    // "Anexos".
    QWidget *tabAnexos = nullptr;
    korva::ui::DBGrid *cxGridAnexos = nullptr;
    QToolButton *B_AdicionaAnexos = nullptr;
    QToolButton *B_ModificaAnexos = nullptr;
    QToolButton *B_ExcluiAnexos = nullptr;
    // "Nota Entrada": the invoice's attachments and titles.
    QToolButton *B_AnexosNotaEntrada = nullptr;
    QToolButton *SpeedButton6 = nullptr; // "&Vencimentos"
    QWidget *pnlFechamentoCambio = nullptr;  // DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO
    QLabel *lblCotacaoDia = nullptr;         // "Cotação Dia" of a title in another currency
    QLabel *txtCotacaoDia = nullptr;         // its value: the day and the quotation
    // "Histórico Pagamento": the payments and reversals of the title, the currency panels and the print.
    QWidget *tsHistoricoPagamento = nullptr;
    korva::dataset::Query *Q_Baixa = nullptr;
    korva::ui::DBGrid *DBGridBaixa = nullptr;
    QString sql_baixa;                       // Q_Baixa's own statement, restored before each reading
    MoedasHistorico moedasHistorico;         // the currencies of the tab, read at the showing
    ResumoLiquidado resumoLiquidado;         // the settled sums by currency
    QWidget *pnlLegenda = nullptr;
    QWidget *pnlMoedaNacional = nullptr;
    QWidget *pnlCotacao = nullptr;
    QWidget *pnlMoedaEstrangeira = nullptr;
    QLabel *lbMoedaNacional = nullptr;
    QLabel *lbMoedaEstrangeira = nullptr;
    QLabel *LbNacional = nullptr;            // the national "Liquidado" and its value
    QLabel *txtLiquidadoNacional = nullptr;
    QLabel *LbEstrangeira1 = nullptr;        // the foreign "Liquidado" lines and their values
    QLabel *txtLiquidadoEstrangeira1 = nullptr;
    QLabel *LbEstrangeira2 = nullptr;
    QLabel *txtLiquidadoEstrangeira2 = nullptr;
    QLabel *txtEmAberto = nullptr;
    QToolButton *b_imprimir = nullptr;       // "Im&prime"
    QMenu *PopupMenu5 = nullptr;
    QAction *Imprime = nullptr;              // the print shortcut of the tab
    TRB_HistoricoPagamento *RB_Relatorio = nullptr; // the history report of the last print
    QGroupBox *RG_Origem = nullptr;
    QButtonGroup *RG_OrigemItens = nullptr;
    QLabel *lblOrdemVenda = nullptr;   // the sales order's description, in pnlOrdemVenda
    // The advance figures: "Valor Título", "Compensado", "Ressarcido", "Saldo" of Q_Total (panel p_Total of the
    // "Compensação" tab, shown for an advance) and "Total Pago" of Q_TitulosAdiantamento.
    QGroupBox *p_Total = nullptr;
    QLabel *txtValorAdiantamento = nullptr;
    QLabel *txtCompensado = nullptr;
    QLabel *txtRessarcido = nullptr;
    QLabel *txtSaldo = nullptr;
    QLabel *txtTotalPago = nullptr;
    QLabel *lblADistribuir = nullptr;
    korva::ui::DBGrid *DBGridCusto = nullptr;
    QToolButton *b_parcela = nullptr;
    QToolButton *b_Adiciona_Custo = nullptr;
    QToolButton *b_Modifica_Custo = nullptr;
    QToolButton *b_Exclui_Custo = nullptr;
    // The distribution-table panel, shown with the unified chart of accounts.
    QGroupBox *pnlTabelaRateio = nullptr;
    QLineEdit *Edit2 = nullptr;       // the table's number
    QToolButton *SpeedButton4 = nullptr; // its look-up (also F3)
    QToolButton *SpeedButton5 = nullptr; // applies it
    QLabel *Label44 = nullptr;        // the looked-up table's description
    void SpeedButton4Click();
    void SpeedButton5Click();

    TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo = nullptr;
    TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar = nullptr;
    TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
    TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos = nullptr;

    // A look-up of this window or of its dialogs: the chosen value, Null when cancelled.
    QVariant escolhe(const DefinicaoPesquisa &definicao);
    // F3 in `edit` runs `pesquisa`.
    void instalaTeclaPesquisa(QObject *edit, std::function<void()> pesquisa);

    // The origin letters of RG_Origem's items, in order.
    QString letrasOrigem() const { return m_letras; }

    // Shows the window modally without putting the record in edit (look only).
    void ShowModal();
    // The advance totals of the title again (Q_Total, parameter Chave).
    void reabreTotal();

    void B_GravaClick() override;
    // The quick save the child rows use: post, apply and clear the cache of `query` without a
    // transaction of its own, then back to edit; a failure puts it back in edit and raises.
    void Gravar(korva::dataset::Query &query);
    void Calcula_Valor_Liquido();
    double ValorLiquidoCalculado() const;
    void VerificaEmpresaPermitida(const QVariant &empresa, QWidget *campo);
    void DefineLocalCobranca();
    void Verifica_Rateio();
    // The financial distribution read again for the title, with its totals.
    void abreRateio();

    void DBEdit1Exit();
    void DBEdit15Exit();
    void DBEdit2Exit();
    void DBEdit20Exit();
    void DBEdit13Exit();
    void DBDateEdit3Exit();
    void dbMultaPercExit();
    void dbMoraPercExit();
    void DBEdit12Exit();
    void DBEdit16Exit();
    void DBEdit4Exit();
    void AdrockDBCalcEdit4Exit();
    void DBComboBox1Exit();
    void DBEdit8Exit();
    void Adiciona1Click();
    void Modifica1Click();
    void Exclui1Click();
    void DBEdit10Exit();
    void DBEdit18Exit();
    // The header look-ups (the buttons; F3 in their edits).
    void b_EmpresaClick();
    void B_LocalClick();
    void B_EspecieClick();
    void b_FornecedorClick();
    void b_BancoClick();
    void b_indiceClick();
    void B_ContratoClick();
    void b_MatriculaClick();
    // The payment modalities through the editor: add, change, delete.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // After the rows are read: the add button, the wallet value (set on the record, saved with it) and
    // the favoured party's enabling.
    void Q_Titulo_ModalidadeAfterOpen();
    // The instalment generator.
    void b_parcelaClick();
    // The favoured party and the sales order.
    void btnFavorecidoClick();
    void edtFavorecidoExit();
    void btnOrdemVendaClick();
    void edtOrdemExpExit();
    // The sales-order panel, shown only for a title settled through receipts of kind "CD".
    void Exibe_Ordem_Venda();
    // The advance figures after their queries open.
    void Q_TotalAfterOpen();
    void Q_TitulosAdiantamentoAfterOpen();
    // Leaving the value (or the exchange-closing value).
    void DBEdit7Exit();
    // Occurrences: add, delete, the observation of a row (`coluna` 0-based).
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    void DBGrid4CellClick(int coluna);
    // The stored title read into the record again, without writing it.
    void Recarrega_Titulo();
    void Habilita_Data_Emissao();
    // Attachments: add, change, delete, open the current one; the invoice's attachments; the invoice's titles.
    void tabAnexosShow();
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    void B_AnexosNotaEntradaClick();
    void SpeedButton6Click();
    // The origin group: the value changed, an item clicked (by index), the group entered.
    void RG_OrigemChange();
    void RG_OrigemClick(int item);
    void RG_OrigemEnter();
    // The exchange closing is shown only for a title in a foreign currency; otherwise it is emptied.
    void AjustaFechamentoCambio();
    // A forecast not yet approved, opened for change, may still become an expense.
    void habilita_origem_previsao();
    // A tab was chosen: the modality rows read again; the distribution of an entry-invoice title
    // regenerated when needed.
    void PageControl1Change();
    // The payment history at the showing: the currency panels and "Cotação Dia", the history rows, the
    // currencies and the settled sums read again; the print button follows the rows.
    void mostraHistoricoPagamento();
    // The currency panels of the history tab (and "Cotação Dia") for the record's currency.
    void montaPaineisHistorico();
    // The gross amount settled on the title without the payments tied to a modality (Q_Baixa stays
    // read that way until the next showing).
    double TotalBaixado();
    // The history report: refused without rows ("Não há Dados para Imprimir! "), else previewed.
    void b_imprimirClick();
    // Whether a tab is offered (its page is shown in the tab set).
    bool abaVisivel(QWidget *aba) const;

    // What the record rules ask of the window.
    bool possuiRateio() const override;
    void focaDataDesconto() override;
    void focaEspecie() override;
    void bloqueiaDataEmissao() override;
    void GeraCustoTituloPagar() override;
    void bloqueiaEmpresa() override;
    void habilitaOrigens(bool grupoHabilitado, const QSet<QChar> &origens) override;
    void mostraOrdemVenda(const QString &descricao) override;
    bool adiantamentoFornecedor() const override { return AdiantamentoFornecedorDetalhe; }
    std::optional<double> valorCarteira() const override;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    // The close: the save question, the minimum due term and the reset for the next showing; false
    // keeps the window open.
    bool FormClose();

private:
    TF_Titulo_Pagar_Detalhe(QWidget *owner, korva::dataset::DataSource *titulo);
    void FormCreate();
    // The favoured, sales-order, occurrence, attachment and instalment parts of the window.
    void criaPaineis();
    void criaPainelTabelaRateio(QWidget *aba, QBoxLayout *layout);
    // The payment-history tab and "Cotação Dia".
    void criaHistoricoPagamento();
    void reabreBaixa(const QString &sql);
    void reabrePaineis();
    void habilitaAnexos();
    korva::dataset::Query &titulo() const;
    bool editando() const;
    void AtivaDesativaControle();
    korva::ui::DBEdit *edit(QWidget *parent, const char *name, const char *field);
    QList<QWidget *> documentoEditaveis() const;
    korva::dataset::Query *grade(QWidget *aba, const char *nome, const QString &sql);
    void reabre(korva::dataset::Query *q, const char *parametro, const QVariant &valor);
    void reabreAbas();
    void habilitaPorModo();
    void replicacao();
    void pesquisa(QWidget *campo, const DefinicaoPesquisa &definicao, const char *coluna, void (TF_Titulo_Pagar_Detalhe::*saida)());
    void reiniciaControles();
    bool alterado() const;
    void mostraAba(QWidget *aba, bool visivel);
    void dataDescontoAposVencimento();
    void ajustaDesconto(bool tipo, QWidget *foco);
    void saidaEmpresa(korva::ui::DBEdit *campo, const char *codigo, const char *nome, bool defineLocal);
    QString m_letras;
    // The wallet value worked out for the title of key m_chaveCarteira.
    std::optional<double> m_valorCarteira;
    QVariant m_chaveCarteira;
    bool m_gerandoCusto = false;
};

} // namespace korva::payables
