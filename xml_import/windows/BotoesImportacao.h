#pragma once

#include "xml_import/core/PesquisasImportacao.h"
#include "xml_import/windows/ColunasGrade.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QGroupBox;
class QToolButton;
class QWidget;

namespace korva::ui {
class DBGrid;
}
namespace korva::items {
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;
}

namespace korva::xml_import {

class ImportacaoXml;

// The look-up buttons both import windows have alike: the mapping grid's column buttons and F3, the titles'
// supplier, the cost rows' account and cost object, and the rules window of the current row. The windows
// differ only in their grid's columns (`colunas`), the statements of their look-up kinds (`pesquisaDoTipo`)
// and what a chosen code brings besides its field's own events (`escolhido`).
struct BotoesImportacao
{
    QWidget *dono = nullptr;
    ImportacaoXml *modelo = nullptr;
    korva::ui::DBGrid *grade = nullptr, *titulos = nullptr, *custos = nullptr;
    std::span<const ColunaGrade> colunas;
    // The look-up of a kind with the window's values bound; nullopt for a kind the window has not.
    std::function<std::optional<Pesquisa>(int tipo)> pesquisaDoTipo;
    // Set: the chooser of tests in place of the global look-up dialog.
    std::function<QString(const Pesquisa &)> escolhe;
    // After the chosen code is in its field of the mapping grid's current row, before the row is posted.
    std::function<void(const ColunaGrade &coluna, const QString &codigo)> escolhido;
    // The look-up kinds whose chosen code leaves the row in edit; every other choice posts the row. The oldest
    // window posts neither the material (its change event posts the row it completes) nor the warehouse.
    std::vector<int> tiposSemPost;
    korva::items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *regras = nullptr;

    // Puts the window's grids and look-ups in place, then connects them (liga).
    void inicia(QWidget *janela, ImportacaoXml &modeloJanela, korva::ui::DBGrid *gradeMapeamento, korva::ui::DBGrid *gradeTitulos,
                korva::ui::DBGrid *gradeCustos, std::span<const ColunaGrade> colunasGrade, std::function<std::optional<Pesquisa>(int tipo)> pesquisas,
                korva::items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *janelaRegras);
    // The grids' buttons and F3 in the mapping grid (or its cell editor) connected to the routines below.
    void liga();

    // The global look-up on a statement with its values bound: column `colunaResultado` of the chosen row, or
    // the empty text when cancelled.
    QString executa(const Pesquisa &p, int colunaResultado = 1, int operador = 3) const;
    // The look-up of a kind: the chosen code, or empty when cancelled or for a kind the window has not.
    QString pesquisa(int tipo) const;
    // The button of the mapping grid's column of `campo`: the chosen code into the current row (its field
    // check and change event run), a unit's factor refreshed, the row posted (unless its kind is one of
    // `tiposSemPost`). The situation buttons do nothing under the automatic rules; a cancelled look-up changes
    // nothing.
    void botaoColunaGrade(const QString &campo) const;
    // F3 in the mapping grid: the button of the current column, for an NF-e without the automatic rules.
    void teclaF3Grade() const;
    // The supplier of the current title (not of an advance, nor while the carrier's rule locks the titles).
    void botaoFornecedorTitulo() const;
    // The account ("CodigoContaContabil", kind 8) or cost object ("CodigoObjetoCusto", kind 9) of the current
    // cost row; the field's change event brings the description or refuses the code.
    void botaoColunaCusto(const QString &campo) const;
    // "Visualizar Regras de Impostos": the entry-tax rules of the current row (ICMS, IPI, PIS/COFINS); nothing
    // on an empty grid.
    void mostraRegras() const;

    // "Inclui Titulo" (a CT-e's; the cursor then on its supplier) and "Exclui Titulo".
    void incluiTitulo() const;
    void excluiTitulo() const;
    // "Inclui Distribuição Financeira" (a row for the current grid row; the cursor then on its account) and
    // "Exclui Distribuição Financeira".
    void incluiDistribuicao() const;
    void excluiDistribuicao() const;
    // An item `nome` of the grid's pop-up menu running `acao` (guarded), with its shortcut while the grid has
    // the focus.
    static QAction *itemMenu(korva::ui::DBGrid *grade, const char *nome, const QString &texto, const QKeySequence &atalho, std::function<void()> acao);
    // A speed button `nome` of `pai` with its caption and hint.
    static QToolButton *botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica);
    // "Incluir" ("Inclui Distribuição Financeira") and "Excluir" ("Exclui Distribuição Financeira") in a row at the
    // top of the cost box (its layout a box layout).
    static void poeBotoesDistribuicao(QGroupBox *caixa, QToolButton *&incluir, QToolButton *&excluir);
};

} // namespace korva::xml_import
