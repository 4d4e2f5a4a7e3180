#pragma once

#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/bases/U_EntryGrid2.h"

#include <QColor>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

class TF_Nota_Entrada_Detalhe_Novo;
class AbaDocumentosDestinados;

// The entry-invoice list window, opened by the module's main export: every entry invoice of the company,
// searched by the search bar, filtered by situation and entry period, each row in the colour of its
// situation, and the door to New, Change and Delete (through the detail window and the record protocol),
// the document manager, the spreadsheet export and the print actions.
//
// What the list is made of lives in the subsystem's core, without widgets: the record query
// (NotaEntradaRegistro), the search composer and the situation filters (NotaEntradaPesquisa), what the
// actions do in the database and the interfaces of the neighbouring subsystems (NotaEntradaAcoes). The
// window creates and names its controls, reads them and calls those routines.
class TF_Nota_Entrada_Novo : public korva::forms::TF_EntryGrid2
{
    Q_OBJECT
public:
    // Creates the window, makes it the current F_Nota_Entrada_Novo and then runs its creation handler.
    static TF_Nota_Entrada_Novo *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_Novo() override;

    // Shows the window modally and returns when it is closed.
    void ShowModal();

    // --- State ---
    bool vAtivaCadNotaEntrada = true; // false: the configuration does not allow the window
    QString SQLOriginalNotaEntrada;
    QString SQLOriginalImportaXML;
    QString SQLOriginalMultiCTE;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    QString vCalculoFaturamento;
    QString vFluxoEntrada;
    bool v_AprovacaoTituloPagar = false;
    bool telaChamadaNotaEntrada = false;
    // UTILIZA_CONSOLE_DIVERGENCIA of the invoice parameters of the company in use, read at every opening.
    int utiliza_console_divergencia = 0;

    // --- Components ---
    korva::dataset::Query *Q_Nota_Entrada = nullptr;       // the record query; MainTable of the base
    korva::dataset::DataSource *DS_Nota_Entrada = nullptr; // publishes Q_Nota_Entrada to the controls
    korva::dataset::UpdateSQL *Upd_Nota_Entrada = nullptr; // writes its record
    korva::dataset::Query *Q_Empresa = nullptr;            // the companies the user may see
    // The queries of the recipient-documents and multi-CT-e tabs, set by those tabs; the search of a tab
    // whose query is not there does nothing.
    korva::dataset::Query *Q_ImportaXML = nullptr;
    korva::dataset::Query *Q_MultiCTE = nullptr;
    AbaDocumentosDestinados *AbaDocumentos = nullptr; // the controls and actions of those two tabs
    // The instalment number of the expense contract the XML import chose; the detail window takes it into
    // the invoice the import created.
    QString v_numero_titulo;
    // The "MDe" column's button: the manifestation history of the current invoice with "&Sincronizar" on the
    // invoices tab; of the current document without it on the XML-import tab.
    void cxEditRepository1ButtonItem1PropertiesButtonClick();
    korva::dotmatrix::TRDprint *RDprint = nullptr; // the dot-matrix report object (with RDprintConfig)
    ConfiguracaoRDprint RDprintConfig;
    TF_Nota_Entrada_Detalhe_Novo *DetalheNota = nullptr; // owned; also F_Nota_Entrada_Detalhe_Novo
    // --- "Dados XML": the one instance of the XML intake dialog, a child created with the window ---
    QWidget *F_Dados_XML_Novo = nullptr;

    // --- Search bar ---
    QComboBox *Combo_Empresa = nullptr; // item data: CODIGO_EMPRESA (0 for "<Todas>")
    QComboBox *ComboCampo = nullptr;
    QComboBox *ComboOperador = nullptr;
    QLineEdit *Word_Search = nullptr;
    QLabel *lbEmitente = nullptr;
    QToolButton *btnPesquisaEmitente = nullptr;
    QPushButton *btnLocaliza = nullptr;

    // --- Tabs and filters ---
    QTabWidget *pgPrincipal = nullptr;
    QWidget *tsNotasEntrada = nullptr;
    QWidget *tsImportacaoXML = nullptr;
    QWidget *tsMultiCte = nullptr;
    std::array<QCheckBox *, kFiltrosSituacao> CaixasSituacao{}; // in the order of filtrosSituacao()
    QCheckBox *CkbAbertas = nullptr;
    QCheckBox *CkbAdvertencia = nullptr;
    QCheckBox *CkbDivergentes = nullptr;
    QCheckBox *CkbCanceladas = nullptr;
    QCheckBox *CkbDenegadas = nullptr;
    QCheckBox *CkbFechadas = nullptr;
    QCheckBox *ChkAgAnalise = nullptr;
    QCheckBox *ChkAnalisado = nullptr;
    QLabel *lbSituacao = nullptr;
    QLabel *lbPeriodoEntrada = nullptr;
    QLineEdit *DataInicialEd = nullptr; // dd/mm/yyyy
    QLineEdit *DataFinalEd = nullptr;
    QLabel *lbPeriodoEmissaoXml = nullptr;
    QLineEdit *cxDataInicial = nullptr;
    QLineEdit *cxDataFinal = nullptr;
    QLabel *lbPeriodoEmissaoMultiCte = nullptr;
    QLineEdit *cxDataInicialMultiCTE = nullptr;
    QLineEdit *cxDataFinalMultiCTE = nullptr;
    korva::ui::DBGrid *view_NotasEntrada = nullptr;
    QPushButton *btn_ExportaExcelNotaEntrada = nullptr;
    QToolButton *BtneDoc = nullptr;
    QAction *eDoc1 = nullptr;
    QAction *ImportaXML1 = nullptr;

    // The font colour of a row in that situation (black for a letter no filter shows).
    QColor corDaSituacao(const QString &situacao) const;

    // --- Handlers ---
    void FormShow() override;
    void btnLocalizaClick();
    // The invoices read again with the filters and the search in force, on the invoice that was current;
    // after the detail window closes and after an import.
    void atualizaListaNotas();
    // After the detail window closed on the invoice `chave`: that invoice read again with the list's own
    // statement (or taken out of the list when it no longer passes its filters), not the whole list; the
    // whole list when the detail window left the list on another record or with changes pending.
    void atualizaNotaAlterada(const QVariant &chave);
    void Word_SearchChange();
    void Word_SearchExit();
    void ComboCampoCloseUp();
    void Combo_EmpresaCloseUp();
    void pgPrincipalChange();
    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void BtneDocClick();
    void btn_ExportaExcelNotaEntradaClick();
    QString VerificaNotaCancelada(const QString &situacao) const;
    void b_imprime_notaClick();
    void b_reciboClick();
    void BtnImprime1Click();
    // Print actions (U_Nota_Entrada_Novo_Impressao.cpp): in the menu of the tool bar's "Impressão" button and
    // in the pop-up menu, and by their keys (Ctrl+Shift+P the invoice document, Ctrl+Shift+R the materials
    // receipt, Ctrl+Shift+U the single-invoice report).
    QAction *b_imprime_nota = nullptr, *b_recibo = nullptr, *BtnImprime1 = nullptr;
    QToolButton *btnImpressao = nullptr; // the tool bar's button whose menu holds the three
    void ligaAcoesImpressao();
    void b_cancela_notaClick();

Q_SIGNALS:
    void closed();

public Q_SLOTS:
    void done(int result) override;

private:
    explicit TF_Nota_Entrada_Novo(QWidget *parent);
    void FormCreate();
    void criaBarraPesquisa(QWidget *parent);
    void criaAbaNotas();
    void view_NotasEntradaDblClick();
    void view_NotasEntradaTitleClick(int column);
    // The company of the search bar (0 for "<Todas>"); puts it back on the current company.
    double empresaSelecionada() const;
    void selecionaEmpresaAtual();
    // Refuses an action for "<Todas>" ("Empresa não foi selecionada."), giving the focus to the company box.
    void recusaTodasEmpresas();
    // The search value typed for the tab's query, or nothing; an invalid one is refused and aborts.
    std::optional<CondicaoPesquisa> condicaoPesquisa(AbaPesquisa aba);
    // Puts the search, the company, the situations and the period into the closed record query.
    void preparaNotas(const std::optional<CondicaoPesquisa> &condicao, const std::array<bool, kFiltrosSituacao> &marcadas);
    void pesquisaNotas();
    void ajustaColunas();
    void pesquisaAba(AbaPesquisa aba, korva::dataset::Query *query, const QString &sqlOriginal, QLineEdit *inicio, QLineEdit *fim);
    void abreEmpresas();
    // What the record rules need of this window and of its detail window.
    ContextoNotaEntrada contextoRegistro();
    // The list's settings the detail window's rules read, before it shows.
    void passaConfiguracaoDetalhe();
    bool m_criada = false;
    std::array<QColor, kFiltrosSituacao> m_cores{};
    std::unique_ptr<NotaEntradaRegistro> m_registro;
    std::unique_ptr<korva::dotmatrix::TRDprint> m_rdprint;
};

extern TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo;

// The creation of the "Dados XML" dialog, which lives in the XML import above this subsystem; it puts the
// creation in place when the module loads. Gives back the one it replaces.
using FabricaDadosXml = std::function<QWidget *(QWidget *owner)>;
FabricaDadosXml SetFabricaDadosXml(FabricaDadosXml fabrica);

} // namespace korva::entry_invoice
