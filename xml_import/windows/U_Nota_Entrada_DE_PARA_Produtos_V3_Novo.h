#pragma once

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "forms/bases/U_DetailGrid5.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/ContratoImportacao.h"
#include "xml_import/core/GravacaoImportacao.h"
#include "xml_import/core/PaineisImportacao.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/PesquisasImportacao.h"
#include "xml_import/core/PreviewDanfe.h"
#include "xml_import/windows/BotoesImportacao.h"
#include "xml_import/windows/RelatorioDivergencia.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSource;
}
namespace korva::ui {
class DBGrid;
}
namespace korva::items {
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;
}

namespace korva::xml_import {

// The supplier-XML import window: one NF-e 4.00 or CT-e 3.00/4.00 addressed to the company, its header,
// titles and referenced documents, the entry date and category, and the mapping grid. What it reads and
// computes lives in the model (ImportacaoXml); the window creates its controls, shows the model and hands
// the user's input to it.
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    // Creates the window and runs its creation handler (the batch flag vImportacaoMultiCTe is left to its guard).
    static TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() override;

    ImportacaoXml Modelo; // fields, document and in-memory tables

    void ExecutaWS(const QString &sEspecie) { Modelo.ExecutaWS(sEspecie); }
    void CarregaDadosNotaFiscal();
    // The automatic entry-tax switch from the configuration and the entry date; shows the rules button.
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    // --- The mapping grid's tax columns under the automatic switch and the invoice's unit costs ---
    // Off: each tax column takes the focus in turn (the supplier's PIS/COFINS ends focused); on: a tax
    // column holding the focus gives it to the next column that is not one.
    void HabilitaDesabilitaColunasImpostoAuto();
    // After a save that asks for it (GravacaoImportacao's geraCustoMedio), every item's unit cost of the
    // invoice recomputed as the item window computes it; nothing otherwise.
    void atualizaDadosCustoMedioUnitario(double SQ_NotaEntrada);
    bool geraCustoMedio = false;
    // Loads the typed category; the first confirmed one also builds the mapping grid.
    void edt_CategoriaEntradaExit();
    // "&Importar": the save of the import (GravacaoImportacao) with the window's dates and category; after
    // the commit the invoice is handed to the entry invoices' windows and this window closes.
    void B_GravaClick() override;
    // What the save does after its commit; tests and drivers put their own (the closing of the invoice, its
    // opening in the detail window, the fiscal component).
    ServicosGravacao servicosGravacao;
    // "&Imprimir Divergencias": the day's import divergences of the company in the preview.
    void B_NovoClick();
    RelatorioDivergencia &Divergencias() { return m_divergencias; }
    void ShowModal();
    // "&DANFE": the document's DANFE from the company's document manager, opened with `abreDanfe`.
    void btnPreviewClick();
    // The desktop's viewer when empty; tests put their own (nothing is launched).
    AbreArquivoVisualizador abreDanfe;
    // Deletes the current purchase order after the confirmation.
    void b_exclui_ordemClick();

    // --- Look-ups: the mapping grid's column buttons and F3, the order, title and cost boxes ---
    // The look-up of a kind (0 to 10; see pesquisaImportacao) with the window's values bound: the chosen
    // code, or the empty text when cancelled or for another kind.
    QString retornaPesquisa(int tipo);
    // The look-up button of the mapping grid's column of `campo`: the chosen code into the current row
    // (its field check runs), with the material's data or the unit's factor; the situation buttons do
    // nothing under the automatic rules.
    void botaoColunaGrade(const QString &campo);
    // F3 in the mapping grid: the button of the current column, for an NF-e without the automatic rules.
    void teclaF3Grade();
    // "Adiciona registro ": an open order of the issuer's supplier group chosen and added.
    void b_adiciona_ordemClick();
    // The supplier of the current title row.
    void botaoFornecedorTitulo();
    // The account ("CodigoContaContabil") or cost object ("CodigoObjetoCusto") of the current cost row.
    void botaoColunaCusto(const QString &campo);
    // "Visualizar Regras de Impostos": the entry-tax rules of the current grid row in the rules window the
    // import window created with itself.
    void btnVisualizaRegrasImpostosClick();
    QToolButton *b_adiciona_ordem = nullptr;

    // --- The expense contract box (gbContratoDespesas), in its own source file ---
    ContratoImportacao Contrato; // what the box holds; NumeroTitulo and SeqTituloPagar among it
    QLineEdit *edtContrato = nullptr;
    QToolButton *btnContrato = nullptr;
    QLabel *txtContrato = nullptr;
    QLineEdit *edtParcela = nullptr; // disabled: filled by the instalment look-up
    QToolButton *btnParcela = nullptr;
    QLabel *txtValor = nullptr;
    QLineEdit *edtDataVencimento = nullptr; // dd/mm/yyyy
    // The supplier's contracts with a pending value; the chosen one into the edit, then its exit.
    void btnContratoClick();
    void edtContratoExit();
    // The contract's open instalments; the chosen one's title, then the instalment's exit.
    void btnParcelaClick();
    void edtParcelaExit();
    // A due date before the entry date is refused (the save checks it again).
    void edtDataVencimentoExit();

    // --- The side boxes: return bulletins with the financial rule and cattle orders (in their own source file) ---
    ClienteBoletim ClienteBO; // the partner's customer, found when a bulletin is added
    korva::ui::DBGrid *grd_BoletimOcorrencia = nullptr;
    QToolButton *btnAdicionaBO = nullptr;
    QToolButton *btnExcluiBO = nullptr;
    QGroupBox *GRB_RegraFinanceira = nullptr; // shown with the bulletins while the new return rule applies
    QWidget *cxDB_RegraFinanceira = nullptr;  // "Reembolso" (R) and "Compensação" (C)
    QRadioButton *rbRegraReembolso = nullptr;
    QRadioButton *rbRegraCompensacao = nullptr;
    korva::ui::DBGrid *grd_OrdCompAnimais = nullptr;
    QToolButton *btnAdicionaOcAnimais = nullptr;
    QToolButton *btnExcluiOcAnimais = nullptr;
    // The chosen financial rule, "R", "C" or empty.
    QString regraFinanceira() const;
    // The partner's customer's open bulletins; the chosen one appended.
    void btnAdicionaBOClick();
    void btnExcluiBOClick();
    // The cattle purchase orders; the chosen one appended.
    void btnAdicionaOcAnimaisClick();
    void btnExcluiOcAnimaisClick();
    // A listed bulletin of a sales order charged by card fixes the financial rule on "Reembolso" (the save
    // records it); without one the choice is free again.
    void travaRegraFinanceiraCartao();

    // --- Titles, cost rows, the advance picker and the category's columns (in their own source file) ---
    // "Inclui Titulo" / "Exclui Titulo" and the grid's popup "Adiciona" / "Exclui": a CT-e's titles only.
    void sbInserirTituloClick();
    void sbExcluirTituloClick();
    QAction *Adiciona1 = nullptr;
    QAction *Exclui1 = nullptr;
    // "Inclui Distribuição Financeira" / "Exclui Distribuição Financeira".
    QToolButton *BIncluirDistribuicao = nullptr;
    QToolButton *BExcluirDistribuicao = nullptr;
    void BIncluirDistribuicaoClick();
    void BExcluirDistribuicaoClick();
    // The category look-up (also F3 in the edit): the chosen category typed in and loaded.
    void b_PesquisaClick();

    // --- Controls ---
    QWidget *Panel_Dados = nullptr;
    QLabel *L_Documento = nullptr;
    QLabel *L_Remetente = nullptr;
    QLabel *L_Valor = nullptr;
    QLineEdit *edt_Data = nullptr;     // dd/mm/yyyy
    QLineEdit *edt_DataEmi = nullptr;  // dd/mm/yyyy
    QLineEdit *edt_CategoriaEntrada = nullptr;
    QToolButton *b_Pesquisa = nullptr;
    QLabel *lblCategoria = nullptr;
    QLabel *lbPreenchimento = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnVisualizaRegrasImpostos = nullptr;
    QGroupBox *gbOrdemCompraAnimais = nullptr;
    QGroupBox *gbBoletimOcorrencia = nullptr;
    QGroupBox *gbOrdemCompra = nullptr;
    QGroupBox *gbContratoDespesas = nullptr;
    korva::ui::DBGrid *view_OC = nullptr;
    QToolButton *b_exclui_ordem = nullptr;
    korva::ui::DBGrid *cxGrid1DBBandedTableView1 = nullptr;
    QGroupBox *grpTituloPagar = nullptr;
    korva::ui::DBGrid *cxGrid2DBTableView1 = nullptr;
    QToolButton *sbInserirTitulo = nullptr;
    QToolButton *sbExcluirTitulo = nullptr;
    QGroupBox *GBDistribuicao = nullptr;
    korva::ui::DBGrid *cxGridDBDistribuicaoFinanceira = nullptr;
    QGroupBox *grpDocReferenciados = nullptr;
    korva::ui::DBGrid *cxGridDBTableView1 = nullptr;
    QWidget *pnlDocRefNaoEncontrado = nullptr;
    QWidget *pnlDocRefNaoEncontradoSaida = nullptr;
    QWidget *pnlGerandoNota = nullptr;

protected:
    void FormShow() override;

private:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget *parent);
    void FormCreate();
    void mostraCabecalho();
    void atualizaLembrete();
    void ligaEventosGrade();
    QDate dataEntrada() const;
    void abreNotaImportada(double nota);
    // The look-ups' columns and buttons (in their own source file).
    void montaColunasGrade();
    void montaBotoesPesquisa();
    void mostraColunasCategoria();
    int colunaGrade(const QString &campo) const;
    QString executaPesquisa(const Pesquisa &p, int colunaResultado = 1, int operador = 3);
    korva::items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *m_regrasImposto = nullptr;
    BotoesImportacao m_botoes; // the look-up buttons, shared with the older layouts' window
    // The expense contract box's controls and events; the box shows `Contrato`, emptied by a category.
    void montaContrato();
    void mostraContrato();
    void limpaContrato();
    // An instalment read: shown, and its number kept by the list for the detail window; or the warning.
    void terminaParcela(const std::optional<QString> &aviso, bool achou);
    // The list window's record query opened on exactly that invoice; null without the list window.
    korva::dataset::Query *listaNaNota(double nota);
    // --- The mapping grid's field events (in their own source file) ---
    // The material's data, the remittance check, the factor's quantities and the rate columns' locks.
    void ligaEventosMapeamento();
    void montaColunasMapeamento();
    void travaColunaMapeamento(const QString &campo, bool somenteLeitura);
    void travaAliquotasMontagem();
    // The side boxes' grids and buttons, the CFOP check; the boxes the confirmed category shows.
    void montaPaineis();
    void mostraPaineisCategoria();
    // Titles, cost rows, the advance picker and the category's columns.
    void montaTitulosCusto();
    void travaTituloAtual(int registro);
    void abreSeletorAdiantamentos();
    void mostraColunasQuantidade(const std::optional<CategoriaEntrada> &categoria);
    // The current row's cost rows (shown for a direct-application row) and its "Aplicação Direta" column,
    // edited only while the row's material is not of direct application.
    void mostraDistribuicaoLinha();
    RelatorioDivergencia m_divergencias;
    korva::dataset::DataSource *m_dsDados = nullptr;
    korva::dataset::DataSource *m_dsTitulos = nullptr;
    korva::dataset::DataSource *m_dsDistribuicao = nullptr;
    korva::dataset::DataSource *m_dsDocumentos = nullptr;
    korva::dataset::DataSource *m_dsOrdens = nullptr;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

// Puts the window's factory in place for the entry invoices' import actions (called when the module loads).
void registraImportacaoXml();

// What both import windows give the save besides their own: the focus of a refused date or category, the panel
// "Aguarde, criando nota!" while the invoice is handed over, and the detail window told of the new invoice's key
// as soon as it is drawn.
ServicosGravacao servicosDaJanela(ServicosGravacao s, QLineEdit *dataEntrada, QLineEdit *dataEmissao, QLineEdit *categoria, QWidget *aguarde);
// The list window's record query opened on exactly that invoice of the company; null without the list window.
korva::dataset::Query *listaNaNotaImportada(double codigoEmpresa, double nota);
// The new invoice opened for change in the detail window over the list's record.
void abreNotaImportadaNaLista(double codigoEmpresa, double nota);

} // namespace korva::xml_import
