#pragma once

#include "forms/bases/U_DetailGrid5.h"
#include "xml_import/core/ImportacaoLegada.h"
#include "xml_import/core/PreviewDanfe.h"
#include "xml_import/windows/BotoesImportacao.h"
#include "xml_import/windows/JanelasImportacaoLegada.h"
#include "xml_import/windows/RelatorioDivergencia.h"

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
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

// The import window of the older layouts ("Importação de XML CTe 2.00 e NFe 3.10"): an NF-e 3.10 or a CT-e
// read through the CT-e 2.00 view. The model (ImportacaoLegada) holds the document, the values read and the
// tables; the window shows them and hands the clerk's input to the import's routines. Driven by the caller in
// this order: the public fields, SetXML, ExecutaWS, FormShow (or the window shown), the dates and category,
// edt_CategoriaEntradaExit, B_GravaClick.
class TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo : public korva::forms::TF_DetailGrid5, public ProtocoloImportacaoLegada<ImportacaoLegada>
{
    Q_OBJECT

public:
    static TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo() override;

    // --- The calling protocol (the rest is ProtocoloImportacaoLegada's) ---
    void SetChaveAcesso(const QString &chave) override { Modelo.nChaveAcesso = chave; }
    // The automatic entry-tax switch, then the document's reading into the header, titles and documents.
    void FormShow() override;
    // The category's description; the first valid category above 0 maps the grid and merges the orders;
    // every one above 0 proposes the titles again. Then the hint and the tax columns.
    void edt_CategoriaEntradaExit() override;
    // "&Importar": the import's save (GravacaoImportacao) by the older window's rules (politicaGravacaoLegada)
    // with the window's dates and category; after the commit the invoice, left open, is shown in the detail
    // window (not while the multi-CT-e batch drives the window) and this window closes. A failure after the
    // commit (ErroAposGravacao) disables "&Importar".
    void B_GravaClick() override;
    // What the save does after its commit; tests and drivers put their own (the opening in the detail window).
    ServicosGravacao servicosGravacao;
    // Set: a save of the caller's in place of the import's own (tests of the batch's calling order).
    std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo &)> gravacao;
    bool geraCustoMedio = false;

    // --- Look-ups ---
    // The code chosen in look-up 0 to 9 (empty when cancelled or for another index).
    QString pesquisaCodigo(int indice);
    // "Ordem Compra": the supplier group's open orders; the chosen one's reference becomes a memo line.
    void B_OrdemCompraClick();
    void B_LimpaOCClick();
    // The supplier of the current title; the account or cost object of the current cost row.
    void botaoFornecedorTitulo();
    void botaoColunaCusto(const QString &campo);
    // "Incluir" / "Excluir" beside the cost rows and their grid's pop-up menu ("&Adiciona" on Insert, "&Exclui" on
    // Ctrl+Del).
    void BIncluirDistribuicaoClick();
    void BExcluirDistribuicaoClick();
    QAction *Adiciona1 = nullptr, *Exclui1 = nullptr, *MenuItem1 = nullptr, *MenuItem3 = nullptr;
    // "Regras" (shown under the automatic rules): the entry-tax rules of the current grid row in the items'
    // rules window the window made with itself.
    void btnVisualizaRegrasImpostosClick();
    // "&DANFE" (an NF-e's): the document's DANFE from the company's document manager, opened with `abreDanfe`
    // (the desktop's viewer when empty; tests put their own).
    void btnPreviewClick();
    AbreArquivoVisualizador abreDanfe;
    // "&Imprimir Divergencias" (hidden): the day's import divergences of the company in the preview.
    void B_NovoClick();
    RelatorioDivergencia &Divergencias() { return m_divergencias; }
    // The automatic entry-tax switch by the entry date, and the tax columns' state.
    void verificaImpostoEntradaAutomatico();
    void habilitaColunasImposto();
    // The hint "* Preencher a Data de Entrada e Categoria ..." shown while either is missing.
    void atualizaPreenchimento();

    QLabel *L_Documento = nullptr, *L_Remetente = nullptr, *L_Valor = nullptr, *lblCategoria = nullptr, *lbPreenchimento = nullptr,
           *Label2 = nullptr, *pnlGerandoNota = nullptr;
    QToolButton *b_Pesquisa = nullptr, *sbInserirTitulo = nullptr, *sbExcluirTitulo = nullptr, *BIncluirDistribuicao = nullptr,
                *BExcluirDistribuicao = nullptr;
    QPlainTextEdit *Memo_OrdemCompra = nullptr;
    QPushButton *B_OrdemCompra = nullptr, *B_LimpaOC = nullptr, *btnPreview = nullptr, *btnVisualizaRegrasImpostos = nullptr;
    QWidget *pTituloPagar = nullptr;
    QGroupBox *grpDocReferenciados = nullptr, *grpDistribuicao = nullptr;
    korva::ui::DBGrid *cxGrid1DBBandedTableView1 = nullptr, *cxGrid2DBTableView1 = nullptr, *cxGridDistribuicao = nullptr,
                      *cxGridDocReferenciados = nullptr;

protected:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget *parent);
    void FormCreate();

private:
    void montaGrade();
    void ligaEventos();
    void mostraMemo();
    int colunaGrade(const QString &campo) const;
    void mostraDistribuicaoLinha();
    korva::items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *m_regrasImposto = nullptr;
    RelatorioDivergencia m_divergencias;
    korva::dataset::DataSource *m_dsGrade = nullptr, *m_dsTitulos = nullptr, *m_dsCusto = nullptr, *m_dsDocumentos = nullptr;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo *F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;

// Puts the window behind the multi-CT-e batch's interface for the older layouts (entry_invoice/core/MultiCte.h);
// the shell calls it when the module loads.
void registraImportacaoXmlLegada();

} // namespace korva::xml_import
