// The detail window's "Itens" and "Impostos" tabs: the items grid with its search, add, change and delete,
// the ICMS/IPI and other-tax grids with their buttons, and the header exits that spread the discount and
// expenses over the items. The window reads its controls and calls the item and tax rules of the core.

#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"
#include "entry_invoice/windows/RateioJanelaItem.h"

#include "entry_invoice/core/FormatosNota.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "entry_invoice/core/RateioNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/RecordProtocol.h"
#include "globals/U_KORVA.h"
#include "items/core/DependentesItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace korva::entry_invoice {

using namespace internal;

namespace {

// Builds a grid whose clicks select complete rows. b_exclui_itemClick depends on that: Qt's
// selectedRows() lists a row when its full width is selected, so with cell selection a clicked
// cell would not count as a chosen item.
ui::DBGrid *grade(QWidget *pai, const char *nome, dataset::DataSource *ds, std::initializer_list<internal::ColunaGrade> colunas)
{
    auto *g = forms::control<ui::DBGrid>(pai, nome, ui::ControlKind::None);
    g->SetDataSource(ds);
    g->SetReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    internal::colunasDe(g, colunas);
    return g;
}

// The button is appended to `linha`, so the order of the calls is the order on screen. It comes
// back unconnected; the caller links its click.
QToolButton *botao(QWidget *pai, QBoxLayout *linha, const char *nome, const char *legenda)
{
    auto *b = forms::control<QToolButton>(pai, nome, ui::ControlKind::TSpeedButton);
    b->setText(QString::fromUtf8(legenda));
    linha->addWidget(b);
    return b;
}

// Runs `acao`, then shows again what it may have changed (`reabre`), also when it failed or was refused.
void eReabre(const std::function<void()> &acao, const std::function<void()> &reabre)
{
    // On failure the reopening goes through forms::guarded and the rethrow then hands the caller
    // the exception of `acao`. On success `reabre` runs unguarded, so an error of its own reaches
    // the caller directly. `acao` has ended in both cases, so the two functions may share locals
    // by reference.
    try {
        acao();
    } catch (...) {
        forms::guarded(reabre);
        throw;
    }
    reabre();
}

// An inserted record counts as being edited too. saiTotalCabecalho uses this to ignore exits while
// the header is merely browsed, and its restore call-back to know whether Edit() is still needed.
bool editando(const dataset::DataSet &d)
{
    return d.State() == dataset::dsEdit || d.State() == dataset::dsInsert;
}

} // namespace

// --- Building ----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::montaAbaItens()
{
    Q_Item_Entrada = internal::consultaDe(this, "Q_Item_Entrada", SQLItemEntrada());
    // Changes to items wait in the dataset's cache instead of going to the database on Post;
    // gravaItemDaJanela hands the dataset to the core's save. releItemAlterado looks at
    // UpdatesPending for the same reason.
    Q_Item_Entrada->SetCachedUpdates(true);
    DS_Item_Entrada = new dataset::DataSource(Q_Item_Entrada, this);
    // Hooked to AfterOpen because abreItens closes and opens the query again and again, and the
    // formatting has to follow each reopening.
    Q_Item_Entrada->AfterOpen = [](dataset::DataSet &d) { FormataItensEntrada(d); };
    // A new item takes the invoice's defaults; an item put in edit its IPI CST abroad.
    Q_Item_Entrada->AfterInsert = [this](dataset::DataSet &d) {
        // The invoice and its category are read at the moment of the insertion, not when the tab
        // is built, so a supplier or category changed in the header since then already shapes the
        // new item's defaults.
        db::Connection &c = Q_Item_Entrada->connection();
        const NotaItens n = notaItens();
        const CategoriaItens categoriaItens = LeCategoriaItens(c, n.sequencialCategoriaEntrada);
        AplicaRegistro(d, NovoItem(c, n, categoriaItens, contextoItens));
    };
    // An item's deletion takes its CIAP instalments, the assets it created and its lots with it, in the
    // deletion's transaction.
    contextoItens.excluirCiapItem = [](db::Connection &c, double sequencialItem) {
        items::PatrimonioLotesItem(items::ControlePatrimonial{}, false).exclui(c, sequencialItem);
    };
    // The header's ICMS-ST, freight and import tax are the items' sums: after each item saved or deleted they
    // are read again and the invoice's total follows (the header is saved with the window's next save).
    contextoItens.atualizaValorNota = [this] {
        // The order matters: the sums are refreshed in the header first and the total is computed
        // from them afterwards. Swapped, the total would still rest on the sums from before the
        // item was saved or deleted.
        AtualizaValorNota(nota(), {});
        CalculaValorTotal(nota());
    };
    Q_Item_Entrada->AfterEdit = [this](dataset::DataSet &d) {
        // EditaItem works on a copy of the record, and AplicaRegistro then writes the result back
        // to the dataset, which is already in edit state when AfterEdit fires.
        Registro r = RegistroDoDataSet(d);
        EditaItem(r, notaItens());
        AplicaRegistro(d, r);
    };

    // Precondition: the tab already has a QHBoxLayout, with b_exclui_item in it, and
    // b_adiciona_item exists. This method adds to that layout and does not create one, so it has
    // to run after the base controls of the tab are made.
    auto *linha = qobject_cast<QHBoxLayout *>(TabSheetItens->layout());
    auto *coluna = new QVBoxLayout;
    auto *pesquisa = new QHBoxLayout;
    cbPesq = forms::control<QComboBox>(TabSheetItens, "cbPesq", ui::ControlKind::None);
    // edtPesqChange compares the current text with "Código" to choose the kind of search. Renaming
    // that entry here alone would send code searches to the name search.
    cbPesq->addItems({QStringLiteral("Código"), QStringLiteral("Descrição")});
    edtPesq = forms::control<QLineEdit>(TabSheetItens, "edtPesq", ui::ControlKind::None);
    pesquisa->addWidget(new QLabel(QStringLiteral("Pesquisar"), TabSheetItens));
    pesquisa->addWidget(cbPesq);
    pesquisa->addWidget(edtPesq, 1);
    coluna->addLayout(pesquisa);
    // The columns of the items under the bands "Produto" and an unnamed one, then the taxes each under
    // its own band; the formats are the fields'.
    grdItens = grade(TabSheetItens, "grdItens", DS_Item_Entrada,
                     {{"CODIGO_MATERIAL", "Código", "Produto"},
                      {"NOME_MATERIAL", "Nome", "Produto"},
                      {"CODIGO_MATERIAL_FORNECEDOR", "Cód. Fabricante", ""},
                      {"NOTA_REMESSA", "Nota Remessa", ""},
                      {"CODIGO_ALMOXARIFADO", "Almox.", ""},
                      {"QUANTIDADE_CONVERSAO", "Quantidade", ""},
                      {"UNIDADE_ENTRADA", "Und", ""},
                      {"VALOR_UNITARIO_ITEM", "Unitário", ""},
                      {"VALOR_TOTAL", "Valor Total", ""},
                      {"PERCENTUAL_DESCONTO_ITEM", "% Desconto", ""},
                      {"VALOR_DESCONTO_ITEM", "Desconto", ""},
                      {"PERCENTUAL_ACRESCIMO", "% Acréscimo", ""},
                      {"VALOR_ACRESCIMO", "Acréscimo", ""},
                      {"VALOR_UNITARIO", "Custo Médio", ""},
                      {"CODIGO_NATUREZA_OPERACAO", "CFOP", ""},
                      {"CODIGO_CONTA_CONTABIL", "Conta Contábil", ""},
                      {"CODIGO_SITUACAO_TRIBUTARIA", "CST", "ICMS"},
                      {"BASE_CALCULO_ICMS", "Base Cálculo", "ICMS"},
                      {"ICMS", "Alíquota", "ICMS"},
                      {"REDUCAO_ICMS", "Redução", "ICMS"},
                      {"VALOR_ICMS_NFE", "Valor Imposto", "ICMS"},
                      {"VALOR_ICMS_ISENTAS", "Isentas", "ICMS"},
                      {"VALOR_ICMS_OUTRAS", "Outras", "ICMS"},
                      {"BASE_CALCULO_ICMS_ST", "Base Cálculo", "ST"},
                      {"ALIQUOTA_ICMS_ST", "Alíquota Interna", "ST"},
                      {"ALIQUOTA_REDUCAO_ICMS_ST", "Redução", "ST"},
                      {"VALOR_ICMS_ST", "Valor Imposto", "ST"},
                      {"SITUACAO_TRIBUTARIA_IPI", "CST", "IPI"},
                      {"BASE_CALCULO_IPI", "Base Cálculo", "IPI"},
                      {"IPI", "Alíquota", "IPI"},
                      {"VALOR_IPI", "Valor Imposto", "IPI"},
                      {"VALOR_IPI_ISENTAS", "Isentas", "IPI"},
                      {"VALOR_IPI_OUTRAS", "Outras", "IPI"},
                      {"DIFAL_BASE_ICMS_DESTINO", "Base Cálculo", "DIFAL"},
                      {"DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota Interna", "DIFAL"},
                      {"DIFAL_ALIQUOTA_REDUCAO_DESTINO", "Redução", "DIFAL"},
                      {"DIFAL_ALIQUOTA_INTERESTADUAL", "Alíquota ICMS", "DIFAL"},
                      {"DIFAL_VALOR_ICMS_INICIO", "Valor Remetente", "DIFAL"},
                      {"DIFAL_VALOR_ICMS_DESTINO", "Valor Destinatário", "DIFAL"},
                      {"DIFAL_VALOR_COMBATE_POBREZA", "Fundo Combate Pobreza", "DIFAL"},
                      {"SITUACAO_TRIBUTARIA_PIS", "CST", "PIS/PASEP"},
                      {"BASE_CALCULO_PIS", "Base Cálculo", "PIS/PASEP"},
                      {"ALIQUOTA_PERCENTUAL_PIS", "Alíquota", "PIS/PASEP"},
                      {"VALOR_PIS_MI", "MI", "PIS/PASEP"},
                      {"VALOR_PIS_NT", "NT", "PIS/PASEP"},
                      {"VALOR_PIS_EX", "EX", "PIS/PASEP"},
                      {"BASE_CREDITO_PIS", "Base Crédito", "PIS/PASEP"},
                      {"VALOR_CREDITO_PIS", "Valor Crédito", "PIS/PASEP"},
                      {"SITUACAO_TRIBUTARIA_COFINS", "CST", "COFINS"},
                      {"BASE_CALCULO_COFINS", "Base Cálculo", "COFINS"},
                      {"ALIQUOTA_PERCENTUAL_COFINS", "Alíquota", "COFINS"},
                      {"VALOR_COFINS_MI", "MI", "COFINS"},
                      {"VALOR_COFINS_NT", "NT", "COFINS"},
                      {"VALOR_COFINS_EX", "EX", "COFINS"},
                      {"BASE_CREDITO_COFINS", "Base Crédito", "COFINS"},
                      {"VALOR_CREDITO_COFINS", "Valor Crédito", "COFINS"}});
    // Several rows can be chosen with Ctrl or Shift because the deletion takes the whole
    // selection. The change button works on the dataset's current record instead.
    grdItens->setSelectionMode(QAbstractItemView::ExtendedSelection);
    coluna->addWidget(grdItens, 1);
    // Position 0 puts search and grid to the left of the buttons already in the layout, and
    // stretch 1 gives them the spare width.
    linha->insertLayout(0, coluna, 1);
    b_modifica_item = forms::control<QToolButton>(TabSheetItens, "b_modifica_item", ui::ControlKind::TSpeedButton);
    b_modifica_item->setText(QStringLiteral("Modifica"));
    // Inserting at the index of b_exclui_item pushes that button one place on, so "Modifica"
    // stands directly before it.
    linha->insertWidget(linha->indexOf(b_exclui_item), b_modifica_item);

    // Links a button to a handler of this window and runs it inside forms::guarded. The inner
    // lambdas copy `f`, since the parameter is gone by the time of the click, and `this` as the
    // context ends the connection with the window.
    const auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    liga(b_adiciona_item, &TF_Nota_Entrada_Detalhe_Novo::b_adiciona_itemClick);
    liga(b_modifica_item, &TF_Nota_Entrada_Detalhe_Novo::b_modifica_itemClick);
    liga(b_exclui_item, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_itemClick);
    // textEdited reports typing by the user and not a setText() from code, so filling the search
    // box in the program does not move the item cursor.
    connect(edtPesq, &QLineEdit::textEdited, this, [this] { forms::guarded([this] { edtPesqChange(); }); });
}

// Creates the queries and data sources first, then the controls of both groups, and connects last,
// because the state handlers switch buttons that must exist by then. The queries stay closed here;
// abreTributacao sets their parameters and opens them.
void TF_Nota_Entrada_Detalhe_Novo::montaAbaImpostos()
{
    Q_Grid_Tributacao = internal::consultaDe(this, "Q_Grid_Tributacao", SQLGridTributacao());
    ds_grid_tributacao = new dataset::DataSource(Q_Grid_Tributacao, this);
    Q_Outra_Tributacao = internal::consultaDe(this, "Q_Outra_Tributacao", SQLOutraTributacao());
    DS_Outra_Tributacao = new dataset::DataSource(Q_Outra_Tributacao, this);
    Q_Grid_Tributacao->AfterOpen = [](dataset::DataSet &d) { FormataTributacao(d); };
    Q_Outra_Tributacao->AfterOpen = [](dataset::DataSet &d) { FormataOutraTributacao(d); };

    auto *icms = new QVBoxLayout(GrIcmsIpi);
    auto *natureza = new QHBoxLayout;
    Edit1 = forms::control<QLineEdit>(GrIcmsIpi, "Edit1", ui::ControlKind::None);
    lblNatureza = forms::control<QLabel>(GrIcmsIpi, "lblNatureza", ui::ControlKind::None);
    natureza->addWidget(new QLabel(QStringLiteral("Natureza Operação"), GrIcmsIpi));
    natureza->addWidget(Edit1);
    natureza->addWidget(lblNatureza, 1);
    b_gera_tributacao = botao(GrIcmsIpi, natureza, "b_gera_tributacao", "Processar");
    // Starts disabled because Edit1 is empty; the textChanged connection below decides again on
    // each change of the text.
    b_gera_tributacao->setEnabled(false);
    icms->addLayout(natureza);
    grdTributacao = grade(GrIcmsIpi, "grdTributacao", ds_grid_tributacao,
                          {{"TIPO_IMPOSTO", "Imposto"},
                           {"TRIBUTACAO", "Tributação"},
                           {"CODIGO_NATUREZA_OPERACAO", "CFOP"},
                           {"BASE_CALCULO", "Base Cálculo"},
                           {"ALIQUOTA", "Alíquota"},
                           {"IMPOSTO_CREDITADO", "Imposto"},
                           {"ORIGEM", "Origem"}});
    icms->addWidget(grdTributacao, 1);
    auto *botoesIcms = new QHBoxLayout;
    b_adiciona_tributacao = botao(GrIcmsIpi, botoesIcms, "b_adiciona_tributacao", "Adiciona");
    b_modifica_tributacao_icms = botao(GrIcmsIpi, botoesIcms, "b_modifica_tributacao_icms", "Modifica");
    // Enabled later by ds_grid_tributacaoDataChange, once the current line turns out to have
    // origin "M".
    b_modifica_tributacao_icms->setEnabled(false);
    b_exclui_tributacao = botao(GrIcmsIpi, botoesIcms, "b_exclui_tributacao", "Exclui");
    icms->addLayout(botoesIcms);

    auto *outros = new QVBoxLayout(GrOutrosImpostos);
    grdOutraTributacao = grade(GrOutrosImpostos, "grdOutraTributacao", DS_Outra_Tributacao,
                               {{"CODIGO_TIPO_IMPOSTO", "Código"},
                                {"NOME_IMPOSTO", "Imposto"},
                                {"BASE_CALCULO", "Base Cálculo"},
                                {"ALIQUOTA", "Alíquota"},
                                {"IMPOSTO_CREDITADO", "Valor"},
                                {"CODIGO_RETENCAO", "Retenção"}});
    outros->addWidget(grdOutraTributacao, 1);
    auto *botoesOutros = new QHBoxLayout;
    b_adiciona_outra = botao(GrOutrosImpostos, botoesOutros, "b_adiciona_outra", "Adiciona");
    b_modifica_outra = botao(GrOutrosImpostos, botoesOutros, "b_modifica_outra", "Modifica");
    b_exclui_outra = botao(GrOutrosImpostos, botoesOutros, "b_exclui_outra", "Exclui");
    outros->addLayout(botoesOutros);

    const auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    liga(b_gera_tributacao, &TF_Nota_Entrada_Detalhe_Novo::b_gera_tributacaoClick);
    liga(b_adiciona_tributacao, &TF_Nota_Entrada_Detalhe_Novo::b_adiciona_tributacaoClick);
    liga(b_exclui_tributacao, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_tributacaoClick);
    liga(b_modifica_tributacao_icms, &TF_Nota_Entrada_Detalhe_Novo::b_modifica_tributacao_icmsClick);
    // A double click takes the same path as the change button. It arrives even while that button
    // is disabled, so the handler tests the button's state itself.
    connect(grdTributacao, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { b_modifica_tributacao_icmsClick(); }); });
    liga(b_adiciona_outra, &TF_Nota_Entrada_Detalhe_Novo::b_adiciona_outraClick);
    liga(b_modifica_outra, &TF_Nota_Entrada_Detalhe_Novo::b_modifica_outraClick);
    liga(b_exclui_outra, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_outraClick);
    // textChanged is used here, unlike the item search, so that the button also follows a text set
    // or cleared by code.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { b_gera_tributacao->setEnabled(GerarTributacaoHabilitado(Edit1->text())); });
    // editingFinished comes with Enter or when the focus leaves, so the nature is looked up once
    // per entry and not on each keystroke.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { forms::guarded([this] { Edit1Exit(); }); });
    // Moving to another tax line can change what may be done with it, because the buttons depend
    // on the origin of the current line. The second grid gets the same through AfterScroll.
    connect(ds_grid_tributacao, &dataset::DataSource::DataChange, this, [this](dataset::Field *) { ds_grid_tributacaoDataChange(); });
    Q_Outra_Tributacao->AfterScroll = [this](dataset::DataSet &) { Q_Outra_TributacaoAfterScroll(); };
}

// --- The invoice as the rules read it ---------------------------------------------------------------------

NotaItens TF_Nota_Entrada_Detalhe_Novo::notaItens() const
{
    dataset::Query &q = nota();
    // The stored invoice for the company's country and the configuration; the header as it stands.
    NotaItens n = LeNotaItens(q.connection(), campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble());
    // These lines overwrite what LeNotaItens read with the record on screen, so unsaved changes
    // count. With a stored discount of 10 and 15 typed into the record, the rules get 15. A null
    // or absent field gives 0, since campo then returns an empty QVariant.
    n.sequencialNotaEntrada = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    n.codigoEmpresa = campo(q, "CODIGO_EMPRESA").toDouble();
    n.sequencialCategoriaEntrada = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA").toDouble();
    n.codigoFornecedor = campo(q, "CODIGO_FORNECEDOR").toDouble();
    n.totalProdutos = campo(q, "TOTAL_PRODUTOS").toDouble();
    n.valorServico = campo(q, "VALOR_SERVICO").toDouble();
    n.descontos = campo(q, "DESCONTOS").toDouble();
    n.despesasAcessorias = campo(q, "DESPESAS_ACESSORIAS").toDouble();
    n.situacao = texto(q, "SITUACAO");
    // Taken from the control, not from the data: whether the discount may be typed in the header
    // is a state of the window that the rules cannot read for themselves.
    n.campoDescontoHabilitado = DBEdit8->isEnabled();
    return n;
}

items::NotaItemEntrada TF_Nota_Entrada_Detalhe_Novo::notaItemEntrada() const
{
    // Unlike notaItens, this reads the header record alone and asks nothing of the database. Null
    // numbers become 0 and null texts become empty; the country is the exception below.
    dataset::Query &q = nota();
    items::NotaItemEntrada n;
    n.sequencialNota = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    n.categoria = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA").toInt();
    n.situacao = texto(q, "SITUACAO");
    n.origem = texto(q, "ORIGEM");
    n.importada = campo(q, "IMPORTADA").toInt();
    n.transferencia = campo(q, "TRANSFERENCIA").toInt();
    const QVariant pais = campo(q, "CODIGO_PAIS");
    // A null country, or a dataset without the field, becomes 55. toInt() alone would give 0,
    // which could not be told from a stored 0.
    n.codigoPais = pais.isNull() ? 55 : pais.toInt();
    n.codigoEmpresa = campo(q, "CODIGO_EMPRESA").toDouble();
    n.codigoFornecedor = campo(q, "CODIGO_FORNECEDOR").toDouble();
    n.codigoCliente = campo(q, "CODIGO_CLIENTE").toDouble();
    n.dataEntrada = campo(q, "DATA_ENTRADA").toDateTime();
    n.ufEmpresa = texto(q, "UF_EMPRESA");
    n.ufParceiro = texto(q, "UF_CLIENTE_FORNECEDOR");
    n.ehFrete = campo(q, "EH_FRETE").toInt();
    n.totalProdutos = campo(q, "TOTAL_PRODUTOS").toDouble();
    n.valorServico = campo(q, "VALOR_SERVICO").toDouble();
    n.descontos = campo(q, "DESCONTOS").toDouble();
    n.despesasAcessorias = campo(q, "DESPESAS_ACESSORIAS").toDouble();
    n.frete = campo(q, "FRETE").toDouble();
    n.descontoCabecalhoHabilitado = DBEdit8->isEnabled();
    n.modeloDocumento = texto(q, "CODIGO_MODELO_DOCUMENTO");
    // Comes from the category held by the window, not from the invoice record, and is turned into
    // the 1 or 0 the item window's structure takes.
    n.solicitaBoletimOcorrencia = categoria.solicitarBoletimOcorrencia ? 1 : 0;
    return n;
}

// --- Items ---------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::abreItens(const QVariant &item)
{
    // The query is closed so that the new key takes effect at the next Open. Without an `item`, or
    // when Locate does not find it, the cursor stays where Open left it, which is how a deleted
    // item is dealt with.
    Q_Item_Entrada->Close();
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble());
    Q_Item_Entrada->Open();
    if (!item.isNull())
        Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item);
}

void TF_Nota_Entrada_Detalhe_Novo::releItemAlterado(const QVariant &item, int itens)
{
    // The item window saved (or left) the item it was opened on and no other: that item alone is read again
    // (its names and the values the database keeps beside it); anything else, the whole list.
    dataset::Query &q = *Q_Item_Entrada;
    // The short way needs a list that is still the one the window was opened on: in browse,
    // nothing pending, as many records as before, the same item current and the same invoice. If
    // it was opened on 12 items and one was added, 13 differs from 12 and the whole list is read.
    const bool soEle = q.Active() && !q.IsEmpty() && q.State() == dataset::dsBrowse && !q.UpdatesPending() && q.RecordCount() == itens &&
                       campo(q, "SEQUENCIAL_ITEM_ENTRADA") == item &&
                       campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble() == campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    // RefreshRecord runs only when the test above held. If it reports false, the full reopening is
    // used as well, with `item` passed on so that the cursor returns to it.
    if (!soEle || !q.RefreshRecord(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("sequencial_item_entrada")))
        abreItens(item);
}

// The save the item window calls through GravaItemNota. It uses the connection of the dataset it
// receives and builds the invoice and category anew, so the rules see the header as it stands at
// the save and not as it was when the window opened.
void TF_Nota_Entrada_Detalhe_Novo::gravaItemDaJanela(dataset::Query &itens, const GravacaoComDependentes &comDependentes)
{
    db::Connection &c = itens.connection();
    const NotaItens n = notaItens();
    GravaItemDoDataSet(c, itens, n, LeCategoriaItens(c, n.sequencialCategoriaEntrada), contextoItens, comDependentes);
}

bool TF_Nota_Entrada_Detalhe_Novo::verificaRateioItemDaJanela(const dataset::DataSet &item)
{
    // The item arrives as a plain DataSet, through which no connection is reached here, so the one
    // of the item query is used. The rule gets a copy of the record, which lets the window ask
    // before anything is saved.
    db::Connection &c = Q_Item_Entrada->connection();
    const NotaItens n = notaItens();
    return Verifica_RateioItem(c, RegistroDoDataSet(item), n, LeCategoriaItens(c, n.sequencialCategoriaEntrada), contextoItens);
}

namespace {

// The item window, with the invoice's save of its record.
items::TF_Nota_Entrada_Detalhe_Item_Novo &janelaItem(TF_Nota_Entrada_Detalhe_Novo &d)
{
    // The cast gives null both when there is no such window and when it is of another class. Here
    // that raises, whereas the handlers of the tax dialogs simply leave.
    auto *j = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(d.dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Item_Novo")));
    if (!j)
        throw core::Exception(QStringLiteral("A janela do item da nota de entrada não está disponível."));
    // An empty GravaItemNota marks a window not linked yet, so one that is handed out again keeps
    // its call-backs. They hold `d` by reference, so the detail window has to outlive their use.
    if (!j->GravaItemNota) {
        j->GravaItemNota = [&d](dataset::Query &itens) { d.gravaItemDaJanela(itens); };
        j->VerificaRateioItemNota = [&d](const dataset::DataSet &item) { return d.verificaRateioItemDaJanela(item); };
        LigaRateioJanelaItem(d.contextoItens, *j);
    }
    return *j;
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::b_adiciona_itemClick()
{
    // The items refer to a stored invoice.
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    items::TF_Nota_Entrada_Detalhe_Item_Novo &j = janelaItem(*this);
    // Opened after the invoice is stored, so that the query's parameter is the stored key, and
    // opened at all because the item window needs an active dataset to insert into.
    abreItens();
    // Shared by the two functions below: the first fills it while the dataset is still open, the
    // second uses it after the reopening. If the window raises, it stays null and the list is
    // reopened without looking for an item.
    QVariant ultimo;
    eReabre(
        [&] {
            // The third argument tells adding from changing: true here, false in
            // b_modifica_itemClick.
            j.abre(*Q_Item_Entrada, notaItemEntrada(), true, NO_Update);
            if (!Q_Item_Entrada->IsEmpty())
                ultimo = campo(*Q_Item_Entrada, "SEQUENCIAL_ITEM_ENTRADA");
        },
        [&] { abreItens(ultimo); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_itemClick()
{
    if (!Q_Item_Entrada->Active() || Q_Item_Entrada->IsEmpty())
        return;
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    items::TF_Nota_Entrada_Detalhe_Item_Novo &j = janelaItem(*this);
    // Key and count are taken before the window opens, because the cursor and the list may differ
    // when it closes. releItemAlterado compares both with what it finds then.
    const QVariant item = campo(*Q_Item_Entrada, "SEQUENCIAL_ITEM_ENTRADA");
    const int itens = Q_Item_Entrada->RecordCount();
    eReabre([&] { j.abre(*Q_Item_Entrada, notaItemEntrada(), false, NO_Update); }, [&] { releItemAlterado(item, itens); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_itemClick()
{
    if (!Q_Item_Entrada->Active())
        return;
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    // The grid's chosen rows: those selected in it and those marked in the selection column.
    QSet<int> linhas;
    // The row numbers are matched with the counter of the loop below, so the grid's row 0 has to
    // be the dataset's first record and the order has to be the same.
    if (grdItens->selectionModel())
        for (const QModelIndex &i : grdItens->selectionModel()->selectedRows())
            linhas.insert(i.row());
    // The rule receives the complete list and not just the chosen items. With rows 0 and 2
    // selected out of four, four records are passed and the first and third carry SELECIONADO = 1.
    std::vector<Registro> itens;
    const int atual = Q_Item_Entrada->RecNo();
    // Keeps the grid from following the cursor while the loop visits each item.
    Q_Item_Entrada->DisableControls();
    {
        // Undoes the walk when the block ends, also when copying a record raises. Without it an
        // exception would leave the grid detached from its dataset and the cursor somewhere in the
        // middle.
        struct Volta
        {
            dataset::Query &q;
            int recNo;
            ~Volta()
            {
                // An empty list has no position to go back to, and the upper bound keeps SetRecNo
                // within the records present. The position is restored before the controls are
                // enabled, so the grid shows the final row at once.
                if (q.Active() && recNo > 0 && recNo <= q.RecordCount())
                    q.SetRecNo(recNo);
                q.EnableControls();
            }
        } volta{*Q_Item_Entrada, atual};
        int linha = 0;
        for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next(), ++linha) {
            // The mark is put on a copy, so choosing rows does not modify the dataset. It is added
            // and not cleared: a record that already carries SELECIONADO keeps its own value.
            Registro r = RegistroDoDataSet(*Q_Item_Entrada);
            if (linhas.contains(linha))
                r.insert(QStringLiteral("SELECIONADO"), 1);
            itens.push_back(r);
        }
    }
    // By now the controls are enabled and the cursor is back. The list is read again after a
    // refusal too, so the grid shows what the database really holds.
    eReabre([&] { ExcluiItensSelecionados(Q_Item_Entrada->connection(), itens, notaItens(), contextoItens); }, [this] { abreItens(); });
}

void TF_Nota_Entrada_Detalhe_Novo::edtPesqChange()
{
    // Clearing the box leaves the cursor on the item last found instead of jumping back to the
    // start.
    if (!Q_Item_Entrada->Active() || edtPesq->text().isEmpty())
        return;
    if (cbPesq->currentText() == QLatin1String("Código")) {
        // A result of 0 or less means there is no code to look for, and the cursor stays. The
        // search has no partial option, so looking for code 10 does not stop at 100.
        const double codigo = CodigoPesquisaItem(edtPesq->text());
        if (codigo > 0)
            Q_Item_Entrada->Locate(QStringLiteral("CODIGO_MATERIAL"), numeroCurto(codigo));
        // Leaves even when nothing was found, so that a code is not tried as a product name.
        return;
    }
    // Matches the beginning of the name without regard to case: "paraf" stops at "Parafuso
    // sextavado" but not at "Porca para parafuso".
    Q_Item_Entrada->Locate(QStringLiteral("NOME_MATERIAL"), edtPesq->text(), dataset::TLocateOptions(dataset::loCaseInsensitive | dataset::loPartialKey));
}

// --- Tax lines -----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::abreTributacao()
{
    dataset::Query &q = nota();
    const double sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    // Anything other than 1, null included, becomes 0, so both queries receive one of two values.
    const int frete = campo(q, "EH_FRETE").toInt() == 1 ? 1 : 0;
    Q_Grid_Tributacao->Close();
    Q_Grid_Tributacao->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(sequencial);
    Q_Grid_Tributacao->ParamByName(QStringLiteral("frete")).SetValue(frete);
    Q_Grid_Tributacao->Open();
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(sequencial);
    // The company's country, not the configuration's: the kinds the company may use.
    Q_Outra_Tributacao->ParamByName(QStringLiteral("codigo_pais")).SetValue(PaisDaEmpresaNota(q.connection(), campo(q, "CODIGO_EMPRESA")));
    Q_Outra_Tributacao->ParamByName(QStringLiteral("frete")).SetValue(frete);
    Q_Outra_Tributacao->Open();
    // Called outright after both queries are open, so that the buttons are right even for an empty
    // result, where there may be no movement between records to trigger the handlers.
    ds_grid_tributacaoDataChange();
    Q_Outra_TributacaoAfterScroll();
}

void TF_Nota_Entrada_Detalhe_Novo::b_gera_tributacaoClick()
{
    // The nature is checked again because a click on the button need not take the focus out of
    // Edit1, and then editingFinished has not fired. If it diverges, the abort in Edit1Exit stops
    // this method before the invoice is saved and the taxes are generated.
    Edit1Exit();
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    eReabre([this] { GeraTributacao(nota().connection(), campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble(), ganchoImpostos); },
            [this] { abreTributacao(); });
}

void TF_Nota_Entrada_Detalhe_Novo::Edit1Exit()
{
    // An empty nature is not an error here; it just clears the name. b_adiciona_tributacaoClick is
    // the one that insists on a value.
    if (Edit1->text().trimmed().isEmpty()) {
        lblNatureza->clear();
        return;
    }
    dataset::Query &q = nota();
    // The check depends on more than the code typed: it also gets the freight mark, the states of
    // the company and the partner, and the country. That country is the configured one, while
    // abreTributacao uses the country of the invoice's company.
    NaturezaNota n;
    n.ehFrete = campo(q, "EH_FRETE").toInt();
    n.ufEmpresa = texto(q, "UF_EMPRESA");
    n.ufParceiro = texto(q, "UF_CLIENTE_FORNECEDOR");
    n.codigoPaisEmpresa = globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt();
    const ResultadoNatureza r = VerificaNatureza(q.connection(), Edit1->text(), n);
    if (r.divergencia) {
        // The tab has to be changed before the focus is set: on a hidden page Edit1 is not
        // visible, the test below would fail, and the user would not be taken to the field.
        if (r.abaImpostos)
            PageControl1->setCurrentWidget(TabSheetImpostos);
        if (Edit1->isVisible() && Edit1->isEnabled())
            Edit1->setFocus();
        // Leaves by the silent exception, so that a caller such as b_gera_tributacaoClick does not
        // go on with a refused nature.
        core::Abort();
    }
    // A nature that is not found without being a divergence empties the label, so the name of the
    // previous code does not stay beside the new one.
    lblNatureza->setText(r.encontrada ? r.nome : QString());
}

void TF_Nota_Entrada_Detalhe_Novo::ds_grid_tributacaoDataChange()
{
    // A closed query is passed as 0 lines with an empty origin, so this can be called before the
    // tab is first opened. The visibility of the "Itens" tab goes in as well, since the rule takes
    // it into account.
    const EstadoBotoesTributacao e = BotoesGridTributacao(abaVisivel(PageControl1, TabSheetItens),
                                                          Q_Grid_Tributacao->Active() ? Q_Grid_Tributacao->RecordCount() : 0,
                                                          Q_Grid_Tributacao->Active() && !Q_Grid_Tributacao->IsEmpty()
                                                              ? texto(*Q_Grid_Tributacao, "ORIGEM")
                                                              : QString());
    // The answers are optional: an unset one leaves the button as it is, which differs from an
    // answer of false. They must be tested before being dereferenced.
    if (e.adiciona)
        b_adiciona_tributacao->setEnabled(*e.adiciona);
    if (e.exclui)
        b_exclui_tributacao->setEnabled(*e.exclui);
    // Only a line typed by hand is changed in the dialog; the generated ones come from the items.
    b_modifica_tributacao_icms->setEnabled(Q_Grid_Tributacao->Active() && !Q_Grid_Tributacao->IsEmpty() &&
                                           texto(*Q_Grid_Tributacao, "ORIGEM") == QLatin1String("M"));
}

void TF_Nota_Entrada_Detalhe_Novo::b_adiciona_tributacaoClick()
{
    if (!b_adiciona_tributacao->isEnabled())
        return;
    // A tax line is added for the nature typed above the grid.
    if (Edit1->text().trimmed().isEmpty()) {
        // Asked before the invoice is saved, so a refused addition leaves the header as it was.
        core::MessageDlg(QStringLiteral("Informe a Natureza de Operação!"), core::mtError, core::mbOK);
        Edit1->setFocus();
        return;
    }
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Tributacao_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Tributacao_Novo")));
    if (!d)
        return;
    // abre() without an argument adds a line; the change handler passes the key of the line to
    // edit.
    eReabre([d] { d->abre(); }, [this] { abreTributacao(); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_tributacao_icmsClick()
{
    // A double click on a generated line gets here with the button disabled, and this test is what
    // keeps that line out of the dialog.
    if (!b_modifica_tributacao_icms->isEnabled() || !Q_Grid_Tributacao->Active() || Q_Grid_Tributacao->IsEmpty())
        return;
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Tributacao_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Tributacao_Novo")));
    if (!d)
        return;
    // The key is read while the grid is open and copied into the function, so the dialog does not
    // depend on the query's cursor afterwards.
    const double linha = campo(*Q_Grid_Tributacao, "SEQUENCIAL_TRIBUTACAO_ENTRADA").toDouble();
    eReabre([d, linha] { d->abre(linha); }, [this] { abreTributacao(); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_tributacaoClick()
{
    if (!b_exclui_tributacao->isEnabled())
        return;
    // With the button enabled and no line present, the user gets a warning and the action is
    // aborted; the other-tax deletion just returns in that case.
    if (!Q_Grid_Tributacao->Active() || Q_Grid_Tributacao->IsEmpty()) {
        core::MessageBox(QStringLiteral("Não existe Tributação gerada para ser removida!"), QStringLiteral(".:: Advertência ::."),
                         core::MB_OK | core::MB_ICONWARNING);
        core::Abort();
    }
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The line is identified by its key and the grid is read again only after the deletion
    // succeeds; on an exception it keeps showing the line.
    ExcluiLinhaTributacao(nota().connection(), campo(*Q_Grid_Tributacao, "SEQUENCIAL_TRIBUTACAO_ENTRADA").toDouble(), ganchoImpostos);
    abreTributacao();
}

namespace {

// Returns null when the window is absent or of another class. Both callers test for that and leave
// without a message, by which time the invoice has already been saved.
items::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo *janelaOutra(TF_Nota_Entrada_Detalhe_Novo &d)
{
    return dynamic_cast<items::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo *>(d.dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo")));
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::b_adiciona_outraClick()
{
    // No nature is required for these taxes, so the addition goes straight to saving the invoice,
    // whose key the new line needs.
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    auto *d = janelaOutra(*this);
    if (!d)
        return;
    eReabre([d] { d->abre(); }, [this] { abreTributacao(); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_outraClick()
{
    // The open and empty tests come first because the key is read from the current line further
    // down; the button's state adds the rule for the line's origin and the invoice's situation.
    if (!Q_Outra_Tributacao->Active() || Q_Outra_Tributacao->IsEmpty() || !b_modifica_outra->isEnabled())
        return;
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    auto *d = janelaOutra(*this);
    if (!d)
        return;
    const double linha = campo(*Q_Outra_Tributacao, "SEQUENCIAL_TRIBUTACAO_ENTRADA").toDouble();
    eReabre([d, linha] { d->abre(linha); }, [this] { abreTributacao(); });
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_outraClick()
{
    if (!Q_Outra_Tributacao->Active() || Q_Outra_Tributacao->IsEmpty() || !b_exclui_outra->isEnabled())
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The same core function as for the ICMS/IPI grid: both queries name their key
    // SEQUENCIAL_TRIBUTACAO_ENTRADA, so one deletion by key serves the two.
    ExcluiLinhaTributacao(nota().connection(), campo(*Q_Outra_Tributacao, "SEQUENCIAL_TRIBUTACAO_ENTRADA").toDouble(), ganchoImpostos);
    abreTributacao();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoAfterScroll()
{
    // True when there is a current line. It selects the origin passed to the rule and is combined
    // with the answers below, so an empty grid disables both buttons whatever the rule says.
    const bool linha = Q_Outra_Tributacao->Active() && !Q_Outra_Tributacao->IsEmpty();
    const EstadoBotoesOutraTributacao e =
        BotoesOutraTributacao(linha ? texto(*Q_Outra_Tributacao, "ORIGEM") : QString(), MainTable ? texto(*MainTable, "SITUACAO") : QString());
    b_modifica_outra->setEnabled(linha && e.modifica);
    b_exclui_outra->setEnabled(linha && e.exclui);
}

// --- The header's totals ------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::lembraTotaisCabecalho()
{
    // Sets the starting point that saiTotalCabecalho compares with. It has to run when a record is
    // taken up; otherwise the totals of one invoice would be measured against those of another.
    if (!MainTable)
        return;
    totaisCabecalho.old_total_produtos = campo(*MainTable, "TOTAL_PRODUTOS").toDouble();
    totaisCabecalho.old_descontos = campo(*MainTable, "DESCONTOS").toDouble();
    totaisCabecalho.old_despesas_acessorias = campo(*MainTable, "DESPESAS_ACESSORIAS").toDouble();
}

void TF_Nota_Entrada_Detalhe_Novo::saiTotalCabecalho()
{
    // Leaving a field while the header is only browsed changes nothing, so the items are not
    // touched.
    if (!MainTable || !editando(*MainTable))
        return;
    dataset::Query &q = nota();
    // Read from the record and not from the controls, so the edit must have passed its text to the
    // field before this runs.
    totaisCabecalho.new_total_produtos = campo(q, "TOTAL_PRODUTOS").toDouble();
    totaisCabecalho.new_descontos = campo(q, "DESCONTOS").toDouble();
    totaisCabecalho.new_despesas_acessorias = campo(q, "DESPESAS_ACESSORIAS").toDouble();
    // Exact comparison of doubles works because old and new come from the same fields by the same
    // conversion. With 1000, 50 and 0 remembered, changing the discount to 80 goes on to the
    // recalculation; leaving the field again afterwards stops here, since 80 has become the old
    // value.
    if (totaisCabecalho.new_total_produtos == totaisCabecalho.old_total_produtos && totaisCabecalho.new_descontos == totaisCabecalho.old_descontos &&
        totaisCabecalho.new_despesas_acessorias == totaisCabecalho.old_despesas_acessorias)
        return;
    ContextoRateio ctx;
    ctx.gancho = ganchoImpostos;
    // The field name the rule passes is ignored: the focus goes to DBEdit7 for whichever total is
    // concerned, provided it can take it.
    ctx.focaCampo = [this](const QString &) {
        if (DBEdit7->isVisible() && DBEdit7->isEnabled())
            DBEdit7->setFocus();
    };
    // Lets the rule put totals back into the header. The record may have left edit state by then,
    // so Edit() is called when needed; a record being inserted is kept as it is.
    ctx.restauraCabecalho = [this](double produtos, double descontos, double despesas) {
        dataset::Query &n = nota();
        if (!editando(n))
            n.Edit();
        n.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(produtos);
        n.FieldByName(QStringLiteral("DESCONTOS")).SetValue(descontos);
        n.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).SetValue(despesas);
    };
    // If the recalculation raises, neither branch runs: the old values stay remembered and the
    // next exit compares against them again.
    if (RecalculaImpostoItens(q.connection(), notaItens(), totaisCabecalho, ctx)) {
        lembraTotaisCabecalho();
        // The key is read before abreItens closes the query, so the cursor returns to the same
        // item with its new share. Lists that were not open stay closed and are read when their
        // tab is opened.
        if (Q_Item_Entrada->Active())
            abreItens(campo(*Q_Item_Entrada, "SEQUENCIAL_ITEM_ENTRADA"));
        if (Q_Grid_Tributacao->Active())
            abreTributacao();
    } else {
        // The starting point is renewed here too, because the header may now hold restored totals.
        // Keeping the former one could make the next exit see a change and run the recalculation
        // again.
        lembraTotaisCabecalho();
    }
}

} // namespace korva::entry_invoice
