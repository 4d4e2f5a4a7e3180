/*
 * Connects the import window's grids to the code searches and writes what the user picks into the
 * model's datasets. A click on a cell button or F3 leads to a search by number, whose result is
 * text; an empty text means nothing was chosen and leaves the row untouched. The handlers share
 * the pointers stored by inicia, so it has to run before them. The remaining methods add and
 * remove titles and cost distributions through the model, open the tax rules window and build menu
 * items and buttons.
 */
#include "xml_import/windows/BotoesImportacao.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace korva::xml_import {

using namespace korva;

namespace {

// Called only once a code has been chosen, so a cancelled search does not put the row into edit
// mode.
void emEdicao(dataset::DataSet &t)
{
    if (t.State() != dataset::dsEdit && t.State() != dataset::dsInsert)
        t.Edit();
}

} // namespace

// Keeps plain pointers and a span, so the model, the grids and the column array must outlive this
// object. The titles and costs grids may be null; the mapping grid may not. Call it once per
// window, since each call connects the signals again.
void BotoesImportacao::inicia(QWidget *janela, ImportacaoXml &modeloJanela, ui::DBGrid *gradeMapeamento, ui::DBGrid *gradeTitulos, ui::DBGrid *gradeCustos,
                              std::span<const ColunaGrade> colunasGrade, std::function<std::optional<Pesquisa>(int tipo)> pesquisas,
                              items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *janelaRegras)
{
    dono = janela;
    modelo = &modeloJanela;
    grade = gradeMapeamento;
    titulos = gradeTitulos;
    custos = gradeCustos;
    colunas = colunasGrade;
    pesquisaDoTipo = std::move(pesquisas);
    regras = janelaRegras;
    liga();
}

void BotoesImportacao::liga()
{
    // With dono as context the connection ends when the window is destroyed; the lambda also
    // captures this object, which must live as long.
    QObject::connect(grade, &ui::DBGrid::EditButtonClick, dono, [this](int coluna) {
        forms::guarded([this, coluna] {
            if (coluna >= 0 && coluna < grade->ColumnCount())
                botaoColunaGrade(grade->Columns(coluna).FieldName);
        });
    });
    // F3 in the grid or its cell editor (the editor leaves the key to the grid), whatever modifier keys are held.
    auto *f3 = new TeclaF3([this] { forms::guarded([this] { teclaF3Grade(); }); }, grade);
    // A Qt event filter sees only events of the object it is installed on, and the viewport is a
    // widget of its own.
    grade->installEventFilter(f3);
    grade->viewport()->installEventFilter(f3);
    if (titulos)
        QObject::connect(titulos, &ui::DBGrid::EditButtonClick, dono, [this](int) { forms::guarded([this] { botaoFornecedorTitulo(); }); });
    if (custos)
        QObject::connect(custos, &ui::DBGrid::EditButtonClick, dono, [this](int coluna) {
            forms::guarded([this, coluna] {
                if (coluna >= 0 && coluna < custos->ColumnCount())
                    botaoColunaCusto(custos->Columns(coluna).FieldName);
            });
        });
}

// When escolhe is set it replaces the dialog and receives only the search, not the result column
// or operator. A null result becomes an empty text.
QString BotoesImportacao::executa(const Pesquisa &p, int colunaResultado, int operador) const
{
    if (escolhe)
        return escolhe(p);
    db::Params valores;
    for (const auto &[nome, valor] : p.parametros)
        valores.set(nome, valor);
    // The module's dialog when the shell has created it, else one of the window's own.
    std::unique_ptr<forms::TF_PesquisaGlobal5> proprio;
    forms::TF_PesquisaGlobal5 *dialogo = forms::F_PesquisaGlobal5;
    if (!dialogo)
        dialogo = (proprio = std::make_unique<forms::TF_PesquisaGlobal5>(dono)).get();
    const QVariant v = dialogo->Open(p.sql, valores, colunaResultado, p.colunaPadrao, operador, forms::pgWordSearch);
    return v.isNull() ? QString() : v.toString();
}

// A type without a search gives the same empty text as a cancelled one, so callers need one test.
QString BotoesImportacao::pesquisa(int tipo) const
{
    const std::optional<Pesquisa> p = pesquisaDoTipo(tipo);
    return p ? executa(*p) : QString();
}

void BotoesImportacao::botaoColunaGrade(const QString &campo) const
{
    const ColunaGrade *c = colunaDoCampo(colunas, campo);
    auto &t = modelo->RxMemoryData;
    if (!c || c->pesquisa < 0 || t.IsEmpty())
        return;
    // Under the automatic rules the situations come from the rules: their buttons do nothing.
    if (c->pesquisa >= 1 && c->pesquisa <= 4 && modelo->vImpostoEntradaAutomatico)
        return;
    const QString codigo = pesquisa(c->pesquisa);
    if (codigo.isEmpty())
        return;
    emEdicao(t);
    // The field's check runs on the assignment; a material's change event brings its data.
    t.FieldByName(campo).SetValue(codigo);
    // Runs after the assignment and before the post, while the row's ProdutoPara can still be read
    // together with the new code.
    if (c->pesquisa == 7)
        AtualizaFatorConversao(*modelo, t.FieldByName(QStringLiteral("ProdutoPara")).Value().toString(), codigo);
    // Called for the types in tiposSemPost too, whose row then stays in edit mode for the user to
    // finish.
    if (escolhido)
        escolhido(*c, codigo);
    if (std::find(tiposSemPost.begin(), tiposSemPost.end(), c->pesquisa) != tiposSemPost.end())
        return;
    // The state is read again because the assignment and the callback run other code that can
    // already have ended the edit.
    if (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert)
        t.Post();
}

// Stricter than the cell button: under the automatic rules a click still runs search 7, while F3
// does nothing in any column.
void BotoesImportacao::teclaF3Grade() const
{
    if (!modelo->ehNFe() || modelo->vImpostoEntradaAutomatico)
        return;
    if (dataset::Field *f = grade->SelectedField())
        botaoColunaGrade(f->FieldName());
}

void BotoesImportacao::botaoFornecedorTitulo() const
{
    auto &t = modelo->RxMTitulos;
    // An advance title is not changed.
    if (t.IsEmpty() || !modelo->titulosEditaveis || t.FieldByName(QStringLiteral("Adiantamento")).Value().toInt() == 1)
        return;
    const QString codigo = pesquisa(6);
    if (codigo.isEmpty())
        return;
    emEdicao(t);
    modelo->defineFornecedorTitulo(codigo.toDouble());
}

// An account uses search 8 and is stored as a number; a cost object uses search 9 and is stored as
// text. Other columns are ignored.
void BotoesImportacao::botaoColunaCusto(const QString &campo) const
{
    const bool conta = campo == QLatin1String("CodigoContaContabil");
    auto &t = modelo->RxMDistribuicaoCusto;
    if ((!conta && campo != QLatin1String("CodigoObjetoCusto")) || t.IsEmpty())
        return;
    const QString codigo = pesquisa(conta ? 8 : 9);
    if (codigo.isEmpty())
        return;
    emEdicao(t);
    // The field's change event looks the code up and fills its description.
    if (conta)
        t.FieldByName(campo).SetValue(codigo.toDouble());
    else
        t.FieldByName(campo).SetValue(codigo);
}

void BotoesImportacao::mostraRegras() const
{
    auto &t = modelo->RxMemoryData;
    if (t.IsEmpty() || !regras)
        return;
    auto chave = [&t](const char *campo) { return t.FieldByName(QString::fromLatin1(campo)).Value().toDouble(); };
    regras->ChamaTela(chave("id_parametro_imp_ent_ICMS"), chave("id_parametro_imp_ent_IPI"), chave("id_parametro_imp_ent_PISCOFINS"));
}

// Focus moves to the supplier column only when the model accepted the new title. The column is
// found by field name, so its position in the grid may change.
void BotoesImportacao::incluiTitulo() const
{
    if (!modelo->insereTitulo())
        return;
    titulos->setFocus();
    for (int c = 0; c < titulos->ColumnCount(); ++c)
        if (titulos->Columns(c).FieldName == QLatin1String("Fornecedor"))
            titulos->SetSelectedIndex(c);
}

void BotoesImportacao::excluiTitulo() const
{
    modelo->excluiTitulo();
}

void BotoesImportacao::incluiDistribuicao() const
{
    // The namespace is needed: unqualified, the name would find this method, which takes no
    // argument.
    if (!xml_import::incluiDistribuicao(*modelo))
        return;
    custos->setFocus();
    if (custos->ColumnCount() > 0)
        custos->SetSelectedIndex(0);
}

void BotoesImportacao::excluiDistribuicao() const
{
    xml_import::excluiDistribuicao(*modelo);
}

QAction *BotoesImportacao::itemMenu(ui::DBGrid *grade, const char *nome, const QString &texto, const QKeySequence &atalho, std::function<void()> acao)
{
    auto *a = new QAction(texto, grade);
    a->setObjectName(QString::fromLatin1(nome));
    if (!atalho.isEmpty()) {
        a->setShortcut(atalho);
        // The shortcut also works while a child of the grid, such as a cell editor, has the focus,
        // but not from elsewhere in the window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    grade->addAction(a);
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(a, &QAction::triggered, grade, [acao = std::move(acao)] { forms::guarded([&] { acao(); }); });
    return a;
}

QToolButton *BotoesImportacao::botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = forms::control<QToolButton>(pai, nome, ui::ControlKind::TSpeedButton);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// Both pointers are set in every case, but the buttons are placed only when the box has a box
// layout. Index 0 puts their row before the existing contents.
void BotoesImportacao::poeBotoesDistribuicao(QGroupBox *caixa, QToolButton *&incluir, QToolButton *&excluir)
{
    incluir = botao(caixa, "BIncluirDistribuicao", QStringLiteral("Incluir"), QStringLiteral("Inclui Distribuição Financeira"));
    excluir = botao(caixa, "BExcluirDistribuicao", QStringLiteral("Excluir"), QStringLiteral("Exclui Distribuição Financeira"));
    if (auto *l = qobject_cast<QBoxLayout *>(caixa->layout())) {
        auto *botoes = new QHBoxLayout;
        botoes->addWidget(incluir);
        botoes->addWidget(excluir);
        botoes->addStretch();
        l->insertLayout(0, botoes);
    }
}

} // namespace korva::xml_import
