#pragma once

#include "entry_invoice/core/MultiCte.h"
#include "forms/kit/ModuleApplication.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/windows/BotoesImportacao.h"
#include "xml_import/windows/ColunasGrade.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace korva::dataset {
class DataSet;
class DataSource;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::xml_import {

class ImportacaoLegada;

// What the two windows of the older layouts (TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo and the oldest,
// TF_Nota_Entrada_DE_PARA_Produtos) lay out and show alike; each window adds its own controls around them.

// The header panel "Panel_Dados" in `topo`: "Nota Entrada", "Remetente" and "Valor" with their labels on row 0,
// "Data &Entrada" and "Data Emissão" on row 1 with "&DANFE" in column 5, "&Categoria de Entrada" with its look-up
// button and description on row 2; column 6 takes the rest of the width. The controls go into the window's fields
// named here; the panel's grid is returned for the window's own rows.
struct CabecalhoImportacao
{
    QLabel *&L_Documento, *&L_Remetente, *&L_Valor, *&lblCategoria;
    QLineEdit *&edt_Data, *&edt_DataEmi, *&edt_CategoriaEntrada;
    QToolButton *&b_Pesquisa;
    QPushButton *&btnPreview;
};
QGridLayout *poeCabecalhoImportacao(QWidget *client, QHBoxLayout *topo, const CabecalhoImportacao &c);

// The purchase orders beside the header: "Ordem Compra", the read-only memo of references, "..." and "Limpar".
struct OrdensCompraImportacao
{
    QLabel *&Label2;
    QPlainTextEdit *&Memo_OrdemCompra;
    QPushButton *&B_OrdemCompra, *&B_LimpaOC;
};
void poeOrdensCompraImportacao(QWidget *client, QHBoxLayout *topo, const OrdensCompraImportacao &o);

// A grid `nome` of `pai` over `tabela` through a new data source of `dono` (`fonte`).
korva::ui::DBGrid *gradeImportacao(QWidget *dono, QWidget *pai, const char *nome, korva::dataset::DataSet &tabela,
                                   korva::dataset::DataSource *&fonte);

// "Títulos a Pagar" (returned): the titles grid (supplier with its button, name, number, due date, value summed)
// and beside it the panel pTituloPagar with "Incluir" ("Inclui Titulo") and "Excluir" ("Exclui Titulo").
struct CaixaTitulos
{
    korva::ui::DBGrid *&grade;
    QWidget *&pTituloPagar;
    QToolButton *&sbInserirTitulo, *&sbExcluirTitulo;
};
QGroupBox *poeCaixaTitulos(QWidget *dono, QWidget *pai, korva::dataset::DataSet &titulos, korva::dataset::DataSource *&fonte, const CaixaTitulos &c);
// "Documentos Referenciados": the read-only grid of a CT-e's transported documents (model, number, issue date, kind,
// series, key).
QGroupBox *poeCaixaDocumentos(QWidget *dono, QWidget *pai, korva::dataset::DataSet &documentos, korva::dataset::DataSource *&fonte,
                              korva::ui::DBGrid *&grade);

// What the window shows once the document is read: the titles' buttons as the carrier's rule leaves them, the
// partner, number and total (pT-BR money; the document's text when it is no number), and the issue date, fixed
// when the document gives it and left to the clerk when it does not.
struct DocumentoMostrado
{
    QLabel *L_Documento, *L_Remetente, *L_Valor;
    QLineEdit *edt_DataEmi;
    QToolButton *sbInserirTitulo, *sbExcluirTitulo;
};
void mostraDocumentoLido(const ImportacaoLegada &modelo, const DocumentoMostrado &tela);
// The reading of the show (carregaDocumentoXML); a refusal still shows the number and the total read so far.
void leDocumentoMostrado(ImportacaoLegada &modelo, QLabel *L_Documento, QLabel *L_Valor);

// The mapping grid's field events both windows have: the typed PARA codes checked once the document is read (a
// refusal keeps the value in the cell); a material set in a row brings its data, and a typed one then refreshes the
// material data of every row (the refresh's own changes, a material it clears, do not start another), then
// `depoisMaterial` runs; a factor recomputes the row's quantities; a new row's rates are 0; the rates' picture.
void ligaEventosGradeLegada(ImportacaoLegada &modelo, std::function<QString()> categoria, std::function<void()> depoisMaterial);

// The category's exit both windows have: the description of the typed number in `lblCategoria`; the first number
// above 0 is refused when it is not registered (`prefixo` + "Categoria de entrada não cadastrada", the focus back
// in the edit), else it is loaded, maps the grid and `mapeada` runs; every number above 0 proposes a CT-e's titles
// again for itself (the grid keeps its first category) and sets the titles' buttons. Returns whether the number
// was above 0.
struct CategoriaMostrada
{
    QLineEdit *edt_CategoriaEntrada, *edt_Data;
    QLabel *lblCategoria;
    QToolButton *sbInserirTitulo, *sbExcluirTitulo;
};
bool saiCategoriaLegada(ImportacaoLegada &modelo, const CategoriaMostrada &tela, const QString &prefixo, const std::function<void()> &mapeada);

// The clicks both windows connect alike: the category's look-up (also F3 in its edit) and exit, the orders' "..."
// and "Limpar", "&DANFE", the titles' "Incluir" and "Excluir" with the items Adiciona1 and Exclui1 of their grid's
// pop-up menu, each run guarded.
template <class Janela>
void ligaCliquesImportacaoLegada(Janela *j)
{
    auto clique = [j](QAbstractButton *botao, void (Janela::*acao)()) {
        QObject::connect(botao, &QAbstractButton::clicked, j, [j, acao] { korva::forms::guarded([j, acao] { (j->*acao)(); }); });
    };
    clique(j->b_Pesquisa, &Janela::b_PesquisaClick);
    clique(j->B_OrdemCompra, &Janela::B_OrdemCompraClick);
    clique(j->B_LimpaOC, &Janela::B_LimpaOCClick);
    clique(j->btnPreview, &Janela::btnPreviewClick);
    clique(j->sbInserirTitulo, &Janela::sbInserirTituloClick);
    clique(j->sbExcluirTitulo, &Janela::sbExcluirTituloClick);
    j->Adiciona1 = BotoesImportacao::itemMenu(j->cxGrid2DBTableView1, "Adiciona1", QStringLiteral("Adiciona"), {}, [j] { j->sbInserirTituloClick(); });
    j->Exclui1 = BotoesImportacao::itemMenu(j->cxGrid2DBTableView1, "Exclui1", QStringLiteral("Exclui"), {}, [j] { j->sbExcluirTituloClick(); });
    QObject::connect(j->edt_CategoriaEntrada, &QLineEdit::editingFinished, j,
                     [j] { korva::forms::guarded([j] { j->edt_CategoriaEntradaExit(); }); });
    j->edt_CategoriaEntrada->installEventFilter(new TeclaF3([j] { korva::forms::guarded([j] { j->b_PesquisaClick(); }); }, j->edt_CategoriaEntrada));
}

// The calling protocol of the multi-CT-e batch (entry_invoice/core/MultiCte.h) as both windows implement it over
// their model `Modelo` (ImportacaoLegada or ImportacaoAntiga), and the handlers both have alike over the look-up
// buttons of the import windows (BotoesImportacao); each window adds the key, the show, the category's exit and
// the save, puts its controls in place and starts `m_botoes` over its own columns and look-ups.
template <class ModeloImportacao>
class ProtocoloImportacaoLegada : public korva::entry_invoice::JanelaImportacaoXmlLegada
{
protected:
    BotoesImportacao m_botoes;

public:
    ModeloImportacao Modelo;
    QLineEdit *edt_Data = nullptr, *edt_DataEmi = nullptr, *edt_CategoriaEntrada = nullptr;

    void SetDatas(const QString &emissao, const QString &entrada) override
    {
        edt_DataEmi->setText(emissao);
        edt_Data->setText(entrada);
    }
    void SetCategoria(const QString &categoria) override { edt_CategoriaEntrada->setText(categoria); }

    // The multi-column look-up on a statement with its values bound: column 1 of the chosen row, or empty.
    // Tests put their own chooser in `escolhePesquisa`.
    QString abrePesquisa(const Pesquisa &pesquisa) { return m_botoes.executa(pesquisa, 1, 3); }
    std::function<QString(const Pesquisa &)> &escolhePesquisa = m_botoes.escolhe;
    // The category look-up (also F3 in its edit): the chosen code into the edit, then the edit's exit.
    void b_PesquisaClick()
    {
        const QString codigo = abrePesquisa(pesquisaCategorias());
        if (codigo.isEmpty())
            return;
        edt_CategoriaEntrada->setText(codigo);
        edt_CategoriaEntradaExit();
    }
    // The mapping grid's buttons by the column's field; F3 presses the current column's for an NF-e while the
    // automatic rules are off.
    void botaoColunaGrade(const QString &campo) { m_botoes.botaoColunaGrade(campo); }
    void teclaF3Grade() { m_botoes.teclaF3Grade(); }
    // "Incluir" / "Excluir" beside a CT-e's titles and their grid's pop-up menu.
    void sbInserirTituloClick() { m_botoes.incluiTitulo(); }
    void sbExcluirTituloClick() { m_botoes.excluiTitulo(); }

    void SetCodigoEmpresa(double codigo) override { Modelo.CodigoEmpresa = codigo; }
    void SetUfEmpresa(const QString &uf) override { Modelo.UfEmpresa = uf; }
    void SetEspecie(const QString &especie) override { Modelo.nEspecie = especie; }
    void SetCodigoFornecedor(double codigo) { Modelo.codigo_fornecedor = codigo; }
    void SetXML(const QByteArray &texto) override { Modelo.SetXML(texto); }
    void ExecutaWS(const QString &sEspecie) override { Modelo.ExecutaWS(sEspecie); }
    void SetSeqCategoriaEntrada(const QVariant &valor) { Modelo.SeqCategoriaEntrada = valor; }
    QVariant SeqCategoriaEntrada() const { return Modelo.SeqCategoriaEntrada; }
};

// The multi-CT-e batch's window (entry_invoice/core/MultiCte.h) over an import window `Janela`, created owned by
// the batch's owner and deleted with it unless it is gone already.
template <class Janela>
class JanelaLoteImportacao final : public korva::entry_invoice::JanelaImportacaoXmlLegada
{
public:
    explicit JanelaLoteImportacao(QWidget *owner) : m_w(Janela::create(owner)) {}
    ~JanelaLoteImportacao() override { delete m_w.data(); }
    void SetCodigoEmpresa(double codigo) override { m_w->SetCodigoEmpresa(codigo); }
    void SetUfEmpresa(const QString &uf) override { m_w->SetUfEmpresa(uf); }
    void SetChaveAcesso(const QString &chave) override { m_w->SetChaveAcesso(chave); }
    void SetEspecie(const QString &especie) override { m_w->SetEspecie(especie); }
    void SetXML(const QByteArray &texto) override { m_w->SetXML(texto); }
    void ExecutaWS(const QString &especie) override { m_w->ExecutaWS(especie); }
    void FormShow() override { m_w->FormShow(); }
    void SetDatas(const QString &emissao, const QString &entrada) override { m_w->SetDatas(emissao, entrada); }
    void SetCategoria(const QString &categoria) override { m_w->SetCategoria(categoria); }
    void edt_CategoriaEntradaExit() override { m_w->edt_CategoriaEntradaExit(); }
    void B_GravaClick() override { m_w->B_GravaClick(); }

private:
    QPointer<Janela> m_w;
};

// The batch's factory of windows `Janela` (for SetFabricaImportacaoXmlLegada or SetFabricaImportacaoXmlAntiga).
template <class Janela>
korva::entry_invoice::FabricaImportacaoXmlLegada fabricaLoteImportacao()
{
    return [](QObject *owner) -> std::unique_ptr<korva::entry_invoice::JanelaImportacaoXmlLegada> {
        return std::make_unique<JanelaLoteImportacao<Janela>>(qobject_cast<QWidget *>(owner));
    };
}

} // namespace korva::xml_import
