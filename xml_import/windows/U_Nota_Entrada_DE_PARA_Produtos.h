#pragma once

#include "forms/bases/U_DetailGrid5.h"
#include "xml_import/core/ImportacaoAntiga.h"
#include "xml_import/windows/BotoesImportacao.h"
#include "xml_import/windows/JanelasImportacaoLegada.h"

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSource;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::xml_import {

// The oldest import window ("Importação de XML"): an NF-e of layout 2.00 or a CT-e of layout 1.04. The model
// (ImportacaoAntiga) holds the document, the values read and the tables; the window shows them and hands the
// clerk's input to the import's routines. Driven by the caller in this order: the public fields, SetXML,
// ExecutaWS, FormShow (or the window shown), the dates and category, edt_CategoriaEntradaExit, B_GravaClick.
class TF_Nota_Entrada_DE_PARA_Produtos : public korva::forms::TF_DetailGrid5, public ProtocoloImportacaoLegada<ImportacaoAntiga>
{
    Q_OBJECT

public:
    static TF_Nota_Entrada_DE_PARA_Produtos *create(QWidget *parent = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos() override;

    // --- The calling protocol (the rest is ProtocoloImportacaoLegada's) ---
    void SetChaveAcesso(const QString &chave) override { ChaveNFe = chave.trimmed(); }
    // The document's reading into the header, titles and documents (no automatic tax rules in this window).
    void FormShow() override;
    // The category's description; the first valid category above 0 maps the grid; every one above 0 proposes a
    // CT-e's titles again.
    void edt_CategoriaEntradaExit() override;
    // "&Importar": the import's save (GravacaoImportacao) by the oldest window's rules (politicaGravacaoAntiga):
    // the invoice, left open (situation "A"), its items with their tax lines, titles and received XML in one
    // transaction; after the commit the success box, the direct-application notice, the window closed and the
    // items' unit costs recomputed. A failure after the commit (ErroAposGravacao) disables "&Importar".
    void B_GravaClick() override;
    ServicosGravacao servicosGravacao;
    bool geraCustoMedio = false;
    // The unit costs of the items of invoice `nota`, all or none, as this window costs them: each row of an
    // item's chain by the legacy rule (the goods with the item's discount, their share cut to two decimals).
    static void atualizaCustoMedio(double nota);

    QString ChaveNFe; // the document's access key (the DANFE preview asks for it)

    // --- Look-ups ---
    // The code chosen in look-up 0 to 7 (empty when cancelled or for another index).
    QString pesquisaCodigo(int indice);
    QAction *Adiciona1 = nullptr, *Exclui1 = nullptr;
    // "Ordem Compra": the supplier group's open orders; the chosen one's reference becomes a memo line. Both
    // buttons refresh the "Itens Compra" tab.
    void B_OrdemCompraClick();
    void B_LimpaOCClick();
    void atualizaItensCompra();
    void btnPreviewClick();

    QLabel *L_Documento = nullptr, *L_Remetente = nullptr, *L_Valor = nullptr, *lblCategoria = nullptr, *Label2 = nullptr;
    QToolButton *b_Pesquisa = nullptr, *sbInserirTitulo = nullptr, *sbExcluirTitulo = nullptr;
    QPlainTextEdit *Memo_OrdemCompra = nullptr;
    QPushButton *B_OrdemCompra = nullptr, *B_LimpaOC = nullptr, *btnPreview = nullptr;
    QWidget *pTituloPagar = nullptr;
    QGroupBox *grpDocReferenciados = nullptr;
    QTabWidget *pgcItens = nullptr;
    QTableWidget *qryItensCompra = nullptr; // the "Itens Compra" tab
    korva::ui::DBGrid *cxGrid1DBBandedTableView1 = nullptr, *cxGrid2DBTableView1 = nullptr, *cxGridDocReferenciados = nullptr;

protected:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(QWidget *parent);
    void FormCreate();

private:
    void mostraMemo();
    korva::dataset::DataSource *m_dsGrade = nullptr, *m_dsTitulos = nullptr, *m_dsDocumentos = nullptr;
};

extern TF_Nota_Entrada_DE_PARA_Produtos *F_Nota_Entrada_DE_PARA_Produtos;

// Puts the window behind the multi-CT-e batch's interface for layouts "1.04" and "2.0"
// (entry_invoice/core/MultiCte.h); the shell calls it when the module loads.
void registraImportacaoXmlAntiga();

} // namespace korva::xml_import
