/*
 * Builds the bank's detail window in code: a header and five tabs bound to the list's data source,
 * with three queries of its own for bar-code types, statement histories and financial products.
 * FormShow reloads those queries for the current bank, since one window serves bank after bank.
 * The handlers that add or change dependent rows first go through gravaBancoAntes, which posts a
 * pending bank and puts it back in edit mode. Types and histories are edited in two child windows,
 * whereas products are written straight to the database and then read again. The internal helpers
 * create the queries, data sources, grids and menus.
 */
#include "payables/windows/U_Banco_Detalhe.h"

#include "forms/bases/U_EntryGrid2.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "payables/core/Recusa.h"
#include "payables/core/TipoCodBar.h"
#include "payables/windows/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/windows/U_Copia_Config_Boleto.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Ano.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Data.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso2.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Nominal.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Valores.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Vencimento.h"
#include "payables/windows/U_TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace korva::payables {

using namespace korva;
using internal::atualizacao;
using internal::consulta;
using internal::Digitacao;
using internal::fonte;
using internal::grade;

namespace {

// Text typed in one case, or only the digits of an ISPB code.
class ValidadorTexto : public QValidator
{
public:
    // The mode is fixed for the validator's life, so each edit gets a validator of its own.
    ValidadorTexto(internal::Digitacao modo, QObject *parent) : QValidator(parent), m_modo(modo) {}
    State validate(QString &input, int &pos) const override
    {
        const QString antes = input;
        // The text is rewritten in place and always accepted, so a wrong character is converted or
        // dropped instead of blocking the key; pasted text takes the same path. Any mode other
        // than the two letter cases falls to the ISPB filter.
        input = m_modo == internal::Digitacao::Minusculas   ? input.toLower()
                : m_modo == internal::Digitacao::Maiusculas ? input.toUpper()
                                                            : FiltraCodigoIspb(input);
        // Filtering can shorten the text and leave the cursor past its end: if three characters
        // become two, a cursor at 3 moves back to 2.
        if (input.size() != antes.size())
            pos = std::min(pos, int(input.size()));
        return Acceptable;
    }

private:
    internal::Digitacao m_modo;
};

// Insert counts as editing, so a bank that has not been stored yet is treated as pending work too.
bool editando(const dataset::DataSet &d)
{
    return d.State() == dataset::dsEdit || d.State() == dataset::dsInsert;
}

// A button acts when it is enabled and not hidden.
bool ativo(const QWidget *w)
{
    // isHidden is used rather than a test for visibility, because a button whose parent is not
    // shown, as on a tab that is not in front, is invisible without being hidden itself.
    return w->isEnabled() && !w->isHidden();
}

// Parameters are matched by name, so their order in the list does not matter, but the query must
// already hold the SQL text that names them.
void bindParametros(dataset::Query &q, const db::Params &parametros)
{
    for (const db::Param &p : parametros)
        q.ParamByName(p.name).SetValue(p.value);
}

QToolButton *botao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *b = forms::control<QToolButton>(parent, nome, ui::ControlKind::TSpeedButton);
    b->setText(texto);
    return b;
}

} // namespace

namespace internal {

// QLineEdit does not take ownership of a validator; making the edit its parent ties their
// lifetimes together.
void digitacao(QLineEdit *edit, Digitacao modo)
{
    edit->setValidator(new ValidadorTexto(modo, edit));
}

// Makes a read-only grid that selects whole rows, with one column per pair of field name and
// title. Changes to the data go through the windows and handlers, not through the cells. A title
// click sorts by that column through the shared sort.
ui::DBGrid *grade(QWidget *parent, const char *nome, dataset::DataSource *ds, std::initializer_list<std::pair<const char *, const char *>> colunas)
{
    auto *g = forms::control<ui::DBGrid>(parent, nome, ui::ControlKind::None);
    g->SetDataSource(ds);
    g->SetReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const auto &[campo, titulo] : colunas) {
        ui::GridColumn c;
        // Field names are plain ASCII, while titles may carry accents, as in "Código", and so must
        // be read as UTF-8.
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        g->AddColumn(c);
    }
    QObject::connect(g, &ui::DBGrid::TitleClick, g, [g](int coluna) {
        ui::DBGrid *alvo = g;
        forms::guarded([&] { forms::OrdenaColunaGrid(alvo, coluna); });
    });
    return g;
}

// Gives the grid a context menu that mirrors the given buttons. Each entry clicks its button
// instead of calling the handler, so menu, shortcut and button share one path. Captions are copied
// at this moment, so the buttons need their text and object name beforehand.
void menuDaGrade(ui::DBGrid *grade, std::initializer_list<std::pair<QToolButton *, const char *>> itens)
{
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[botao, atalho] : itens) {
        auto *item = new QAction(botao->text().remove(QLatin1Char('&')), grade);
        // The name is "mi" followed by the button's name, so btnCopiaTipo yields mibtnCopiaTipo;
        // FormCreate looks that entry up by this name.
        item->setObjectName(QStringLiteral("mi") + botao->objectName());
        // A null or empty shortcut leaves the entry reachable by menu only, as for the copy
        // button.
        if (atalho && *atalho)
            item->setShortcut(QKeySequence(QString::fromLatin1(atalho)));
        // Limits the key to a grid that has the focus. The type grid and the history grid both use
        // Ins, Alt+Return and Ctrl+Del, and with a window-wide context those keys would be
        // ambiguous.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QToolButton *alvo = botao;
        // With the button as context object, the connection ends when the button is destroyed, so
        // the captured pointer is not used after that.
        QObject::connect(item, &QAction::triggered, alvo, [alvo] {
            if (alvo->isEnabled())
                alvo->click();
        });
        grade->addAction(item);
    }
}

// Creates a query without opening it; parameters such as codigo_banco are bound later. The update
// object decides how changes are kept: with one, the query works with cached updates; with null,
// as for the financial products, it only reads and the writing is done by separate statements.
dataset::Query *consulta(QObject *dono, const char *nome, const QString &sql, dataset::UpdateSQL *atualiza)
{
    auto *q = new dataset::Query(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL().SetText(sql);
    if (atualiza) {
        q->SetUpdateObject(atualiza);
        q->SetCachedUpdates(true);
    }
    return q;
}

// The three statements serve inserted, changed and deleted rows in that order; swapping two
// arguments would still compile, since all are strings.
dataset::UpdateSQL *atualizacao(QObject *dono, const char *nome, const QString &insere, const QString &altera, const QString &exclui)
{
    auto *u = new dataset::UpdateSQL(dono);
    u->setObjectName(QString::fromLatin1(nome));
    u->InsertSQL().SetText(insere);
    u->ModifySQL().SetText(altera);
    u->DeleteSQL().SetText(exclui);
    return u;
}

dataset::DataSource *fonte(QObject *dono, const char *nome, dataset::DataSet *d)
{
    auto *ds = new dataset::DataSource(dono);
    ds->setObjectName(QString::fromLatin1(nome));
    ds->SetDataSet(d);
    return ds;
}

} // namespace internal

// Runs a search and returns the chosen value of the result field. A hook, when set, replaces the
// dialog entirely and receives the whole search description. Otherwise multiColunas selects
// between the two search windows. The caller has to expect a null result, meaning that nothing was
// chosen.
QVariant escolhePesquisa(QWidget *dono, const AbrePesquisaCadastro &gancho, const PesquisaCadastro &pesquisa)
{
    if (gancho)
        return gancho(pesquisa);
    if (pesquisa.multiColunas) {
        forms::TF_PesquisaGlobal5 dialogo(dono);
        // The SQL goes in before the parameters are bound, because they are looked up by name in
        // this query.
        dialogo.Query->SQL().SetText(pesquisa.sql);
        bindParametros(*dialogo.Query, pesquisa.parametros);
        return dialogo.Open(pesquisa.sql, pesquisa.resultado, pesquisa.colunaPadrao, pesquisa.operador,
                            pesquisa.palavra ? forms::pgWordSearch : forms::pgSingle);
    }
    forms::TF_PesquisaGlobal dialogo(dono);
    dialogo.Query->SQL().SetText(pesquisa.sql);
    bindParametros(*dialogo.Query, pesquisa.parametros);
    dialogo.ResultField = pesquisa.resultado;
    dialogo.WordSearch = pesquisa.palavra;
    return dialogo.Open();
}

// The constructor only stores the data source and the name; the controls come from FormCreate,
// which needs DS_Banco already set. Create the window through here, or its pointers to controls
// and queries stay null.
TF_Banco_Detalhe *TF_Banco_Detalhe::create(QWidget *lista, dataset::DataSource *dsBanco)
{
    auto *w = new TF_Banco_Detalhe(lista, dsBanco);
    w->FormCreate();
    return w;
}

TF_Banco_Detalhe::TF_Banco_Detalhe(QWidget *lista, dataset::DataSource *dsBanco) : TF_DetailGrid2(lista), DS_Banco(dsBanco)
{
    setObjectName(QStringLiteral("F_Banco_Detalhe"));
}

// The two child windows are released before this window's own queries and data sources, which are
// its children and go with the base destructor.
TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    delete F_TipoCodBar;
    delete F_Banco_Detalhe_Extrato_Bancario;
}

// MainTable must be set, as the reference is taken without a check. Handlers that can run without
// a bank test the pointer first.
dataset::Query &TF_Banco_Detalhe::banco() const
{
    return *MainTable;
}

// Reads the code through the data source and not through MainTable, so it also works while
// MainTable is null. In insert or edit mode it gives the value now in the record, even if not
// posted. An absent or closed dataset gives an invalid QVariant.
QVariant TF_Banco_Detalhe::codigoBanco() const
{
    const dataset::DataSet *d = DS_Banco ? DS_Banco->DataSet() : nullptr;
    return d && d->Active() ? d->FieldByName(QStringLiteral("CODIGO_BANCO")).Value() : QVariant();
}

void TF_Banco_Detalhe::FormCreate()
{
    setWindowTitle(QStringLiteral("Detalhes do Banco"));
    resize(760, 520);
    // Creates an edit bound to a field of the current bank. A length of 0, the default, sets no
    // limit; the ISPB code, for example, is limited to 8 characters.
    const auto edit = [this](QWidget *parent, const char *nome, const char *campo, int tamanho = 0) {
        auto *e = forms::control<ui::DBEdit>(parent, nome, ui::ControlKind::None);
        e->SetDataSource(DS_Banco);
        e->SetDataField(QString::fromLatin1(campo));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    auto *principal = new QVBoxLayout(Client);
    auto *cabecalho = new QFormLayout;
    cabecalho->addRow(QStringLiteral("Banco"), DBEdit1 = edit(Client, "DBEdit1", "CODIGO_BANCO"));
    cabecalho->addRow(QStringLiteral("Nome"), DBEdit2 = edit(Client, "DBEdit2", "NOME"));
    cabecalho->addRow(QStringLiteral("Página Web"), DBEdit3 = edit(Client, "DBEdit3", "HOME_PAGE"));
    DBCheckBox1 = forms::control<ui::DBCheckBox>(Client, "DBCheckBox1", ui::ControlKind::None);
    DBCheckBox1->setText(QStringLiteral("Banco Correspondente"));
    DBCheckBox1->SetDataSource(DS_Banco);
    DBCheckBox1->SetDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    // The field holds "1" or "0"; these two texts link the box to the stored value.
    DBCheckBox1->SetValueChecked(QStringLiteral("1"));
    DBCheckBox1->SetValueUnchecked(QStringLiteral("0"));
    cabecalho->addRow(QString(), DBCheckBox1);
    principal->addLayout(cabecalho);
    FirstTabField = DBEdit1;
    // Leaving the code field is what triggers the lookup of the bank's name and home page.
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };

    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::None);
    principal->addWidget(PageControl1);

    // Electronic payment.
    auto *pagamento = new QWidget;
    pagamento->setObjectName(QStringLiteral("tsPagamentoEletronico"));
    auto *fp = new QFormLayout(pagamento);
    fp->addRow(QStringLiteral("Gera Remessa"), edtRemessa = edit(pagamento, "edtRemessa", "REMESSA_PAGAMENTO_ELETRONICO"));
    internal::digitacao(edtRemessa, Digitacao::Minusculas);
    fp->addRow(QStringLiteral("Processa Retorno"), edtRetorno = edit(pagamento, "edtRetorno", "RETORNO_PAGAMENTO_ELETRONICO"));
    internal::digitacao(edtRetorno, Digitacao::Minusculas);
    cbLeiaute = forms::control<ui::DBComboBox>(pagamento, "cbLeiaute", ui::ControlKind::None);
    cbLeiaute->SetDataSource(DS_Banco);
    cbLeiaute->SetDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    cbLeiaute->SetItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"), QStringLiteral("CNAB 500"),
                         QStringLiteral("CNAB 600")});
    fp->addRow(QStringLiteral("Leiaute"), cbLeiaute);
    fp->addRow(QStringLiteral("Codigo ISPB"), edtCodigoIspb = edit(pagamento, "edtCodigoIspb", "CODIGO_ISPB", 8));
    internal::digitacao(edtCodigoIspb, Digitacao::Ispb);
    fp->addRow(QStringLiteral("Versão Layout Arquivo"), edtVersaoLeiaute = edit(pagamento, "edtVersaoLeiaute", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 3));
    fp->addRow(QStringLiteral("Densidade Gravação Remessa"), edtDensidade = edit(pagamento, "edtDensidade", "DENSIDADE_GRAVACAO_PAGFOR", 5));
    fp->addRow(QStringLiteral("Número Inícial Remessa"), edtNumeroRemessa = edit(pagamento, "edtNumeroRemessa", "NUMERO_INICIAL_REMESSA_PAGFOR", 5));
    internal::digitacao(edtNumeroRemessa, Digitacao::Maiusculas);
    PageControl1->addTab(pagamento, QStringLiteral("Pagamento Eletrônico"));

    // The cheque: its parts open their position dialogs.
    auto *cheque = new QWidget;
    cheque->setObjectName(QStringLiteral("tsCheque"));
    auto *gc = new QGridLayout(cheque);
    gc->addWidget(new QLabel(QStringLiteral("Pague por este cheque"), cheque), 0, 0);
    // The button captions form a sample cheque for 1.234,78: the amount here, then the same amount
    // in words split over the next two buttons, with asterisks filling the rest of the line. The
    // ampersands set Alt keys, so the marked letters R, H, O, M, I, A and V must stay distinct.
    gc->addWidget(B_Valor = botao(cheque, "B_Valor", QStringLiteral("&R$ 1.234,78")), 0, 2);
    gc->addWidget(B_Extenso1 = botao(cheque, "B_Extenso1", QStringLiteral("(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ")), 1, 0, 1, 3);
    gc->addWidget(B_Extenso2 = botao(cheque, "B_Extenso2", QStringLiteral("&Oito Centavos)*******************************")), 2, 0, 1, 3);
    gc->addWidget(new QLabel(QStringLiteral("Nominal a"), cheque), 3, 0);
    gc->addWidget(B_Nominal = botao(cheque, "B_Nominal", QStringLiteral("No&me da Empresa")), 3, 1);
    gc->addWidget(B_Data = botao(cheque, "B_Data", QStringLiteral("C&idade, Dia de Mês ")), 4, 1);
    gc->addWidget(B_Ano = botao(cheque, "B_Ano", QStringLiteral("&Ano")), 4, 2);
    gc->addWidget(B_Vencimento = botao(cheque, "B_Vencimento", QStringLiteral("&Vencimento")), 5, 0);
    gc->addWidget(new QLabel(QStringLiteral("Assinatura"), cheque), 5, 2);
    auto *fc = new QFormLayout;
    fc->addRow(QStringLiteral("Quantidade Linhas"), edtQuantidadeLinhas = edit(cheque, "edtQuantidadeLinhas", "QUANTIDADE_LINHAS"));
    fc->addRow(QStringLiteral("Largura"), edtLargura = edit(cheque, "edtLargura", "LARGURA"));
    fc->addRow(QStringLiteral("Digito Impressora"), edtDigitoImpressora = edit(cheque, "edtDigitoImpressora", "DIGITO_IMPRESSORA_CHEQUE"));
    fc->addRow(QStringLiteral("Quantidade Cheques"), edtQuantidadeCheques = edit(cheque, "edtQuantidadeCheques", "QUANTIDADE_CHEQUES"));
    gc->addLayout(fc, 6, 0, 1, 3);
    // All seven parts share one handler, which tells them apart by the button's address. A new
    // part has to be added both to this list and to the choice in ChequeClick.
    for (QToolButton *parte : {B_Valor, B_Extenso1, B_Extenso2, B_Nominal, B_Data, B_Ano, B_Vencimento})
        connect(parte, &QToolButton::clicked, this, [this, parte] { forms::guarded([this, parte] { ChequeClick(parte); }); });
    PageControl1->addTab(cheque, QStringLiteral("Cheque"));

    // Bar-code types.
    Upd_TipoCodBar = atualizacao(this, "Upd_TipoCodBar", SQLInsereTipoCodBar(), SQLAlteraTipoCodBar(), SQLExcluiTipoCodBar());
    Q_TipoCodBar = consulta(this, "Q_TipoCodBar", SQLTipoCodBar(), Upd_TipoCodBar);
    DS_TipoCodBar = fonte(this, "DS_TipoCodBar", Q_TipoCodBar);
    auto *tipos = new QWidget;
    tipos->setObjectName(QStringLiteral("tsTipoCodBar"));
    auto *lt = new QVBoxLayout(tipos);
    grdTipoCodBar = grade(tipos, "grdTipoCodBar", DS_TipoCodBar, {{"ID_TIPO_CODBAR", "Código"}, {"DESCRICAO", "Descrição"}});
    // The bank's default type in blue.
    grdTipoCodBar->OnCellColor = [this](int, int, dataset::Field *, ui::CellStyle &estilo) {
        // The cell's row, column and field are ignored: the colour depends only on the flag in the
        // query's current record, so every cell of a default type gets the same colour.
        if (Q_TipoCodBar->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).AsInteger() == 1)
            estilo.foreground = QColor(0x00, 0x00, 0xFF);
    };
    lt->addWidget(grdTipoCodBar);
    auto *bt = new QHBoxLayout;
    bt->addWidget(btnAdicionaTipo = botao(tipos, "btnAdicionaTipo", QStringLiteral("Adiciona")));
    bt->addWidget(btnModificaTipo = botao(tipos, "btnModificaTipo", QStringLiteral("Modifica")));
    bt->addWidget(btnExcluiTipo = botao(tipos, "btnExcluiTipo", QStringLiteral("Exclui")));
    bt->addWidget(btnCopiaTipo = botao(tipos, "btnCopiaTipo", QStringLiteral("&Copia")));
    auto *legenda = new QLabel(QStringLiteral("<span style=\"color:navy\">&#9632;</span> Código de Barra Padrão"), tipos);
    legenda->setObjectName(QStringLiteral("lblLegendaPadrao"));
    bt->addWidget(legenda);
    lt->addLayout(bt);
    connect(btnAdicionaTipo, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaTipoClick(); }); });
    connect(btnModificaTipo, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnModificaTipoClick(); }); });
    connect(btnExcluiTipo, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExcluiTipoClick(); }); });
    connect(btnCopiaTipo, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnCopiaTipoClick(); }); });
    internal::menuDaGrade(grdTipoCodBar, {{btnAdicionaTipo, "Ins"}, {btnModificaTipo, "Alt+Return"}, {btnExcluiTipo, "Ctrl+Del"}, {btnCopiaTipo, ""}});
    // The menu took its caption from the button, "&Copia" without the ampersand, so the entry is
    // given its accented text here, after the menu exists. If the button were renamed, the lookup
    // would find nothing and the entry would keep "Copia".
    if (auto *copia = grdTipoCodBar->findChild<QAction *>(QStringLiteral("mibtnCopiaTipo")))
        copia->setText(QStringLiteral("Cópia"));
    connect(grdTipoCodBar, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { btnModificaTipoClick(); }); });
    PageControl1->addTab(tipos, QStringLiteral("Tipos de Códigos de Barra"));

    // Statement histories.
    Upd_HistConcBanco = atualizacao(this, "Upd_HistConcBanco", SQLInsereHistoricoConciliacao(), SQLAlteraHistoricoConciliacao(),
                                    SQLExcluiHistoricoConciliacao());
    Q_HistConcBanco = consulta(this, "Q_HistConcBanco", SQLHistoricoConciliacao(), Upd_HistConcBanco);
    DS_HistConcBanco = fonte(this, "DS_HistConcBanco", Q_HistConcBanco);
    // A new history receives the current bank's code here. The lambda calls codigoBanco at the
    // time of the insert, so it follows the bank being shown and not the one present when the
    // window was built.
    Q_HistConcBanco->AfterInsert = [this](dataset::DataSet &h) { NovoHistoricoConciliacao(Q_HistConcBanco->connection(), h, codigoBanco()); };
    Q_HistConcBanco->BeforePost = [](dataset::DataSet &h) { AntesGravarHistoricoConciliacao(h); };
    auto *extrato = new QWidget;
    extrato->setObjectName(QStringLiteral("tsExtratoBancario"));
    auto *le = new QVBoxLayout(extrato);
    // Two columns share the title "Descrição" but read different fields: the first describes the
    // credit history, the second the debit history. Each has to stay right after its own code to
    // be understood.
    grdExtrato = grade(extrato, "grdExtrato", DS_HistConcBanco,
                       {{"HISTORICO_CORRESPONDENTE", "Descrição Extrato"},
                        {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito"},
                        {"DESC_HIST_CRE", "Descrição"},
                        {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito"},
                        {"DESC_HIST_DEB", "Descrição"},
                        {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca"},
                        {"ATUALIZA_EXTRATO", "Atualiza Extrato"}});
    le->addWidget(grdExtrato);
    auto *be = new QHBoxLayout;
    be->addWidget(btnAdicionaExtrato = botao(extrato, "btnAdicionaExtrato", QStringLiteral("&Adiciona")));
    be->addWidget(btnModificaExtrato = botao(extrato, "btnModificaExtrato", QStringLiteral("&Modifica")));
    be->addWidget(btnExcluiExtrato = botao(extrato, "btnExcluiExtrato", QStringLiteral("&Exclui")));
    le->addLayout(be);
    connect(btnAdicionaExtrato, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaExtratoClick(); }); });
    connect(btnModificaExtrato, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnModificaExtratoClick(); }); });
    connect(btnExcluiExtrato, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExcluiExtratoClick(); }); });
    internal::menuDaGrade(grdExtrato, {{btnAdicionaExtrato, "Ins"}, {btnModificaExtrato, "Alt+Return"}, {btnExcluiExtrato, "Ctrl+Del"}});
    connect(grdExtrato, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { btnModificaExtratoClick(); }); });
    PageControl1->addTab(extrato, QStringLiteral("Extrato Bancário"));

    // Financial products: stored as they are added or removed.
    Q_ProdutoFinanceiro = consulta(this, "Q_ProdutoFinanceiro", SQLProdutoFinanceiro(), nullptr);
    DS_ProdutosFinanceiros = fonte(this, "DS_ProdutosFinanceiros", Q_ProdutoFinanceiro);
    auto *produtos = new QWidget;
    produtos->setObjectName(QStringLiteral("tsProdutosFinanceiros"));
    auto *lpr = new QVBoxLayout(produtos);
    grdProdutos = grade(produtos, "grdProdutos", DS_ProdutosFinanceiros, {{"ID_PRODUTO_FINANCEIRO", "Código"}, {"DESCRICAO", "Descrição"}});
    lpr->addWidget(grdProdutos);
    auto *bp = new QHBoxLayout;
    bp->addWidget(btnAdicionaProduto = botao(produtos, "btnAdicionaProduto", QStringLiteral("Adiciona")));
    bp->addWidget(btnExcluiProduto = botao(produtos, "btnExcluiProduto", QStringLiteral("Exclui")));
    lpr->addLayout(bp);
    connect(btnAdicionaProduto, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaProdutoClick(); }); });
    connect(btnExcluiProduto, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExcluiProdutoClick(); }); });
    PageControl1->addTab(produtos, QStringLiteral("Produtos Financeiros"));

    // The child windows come last, when the queries and data sources of this window already exist.
    // They are kept for the window's whole life and reused for each record.
    F_TipoCodBar = TF_TipoCodBar::create(this);
    F_Banco_Detalhe_Extrato_Bancario = TF_Banco_Detalhe_Extrato_Bancario::create(this);
}

// Loads the three dependent lists for the current bank. Each query is closed before its parameter
// changes, since an open one would go on showing the previous bank's rows. The parameter stays
// bound afterwards, so the handlers can refresh a list with just Close and Open.
void TF_Banco_Detalhe::reabreTabelas()
{
    for (dataset::Query *q : {Q_TipoCodBar, Q_ProdutoFinanceiro, Q_HistConcBanco}) {
        q->Close();
        q->ParamByName(QStringLiteral("codigo_banco")).SetValue(codigoBanco());
        q->Open();
    }
}

// Code and name become read-only and the correspondent-bank box is disabled, while the home page
// and the tabs stay editable. Passing false undoes all three, which is needed because the window
// is reused for other banks.
void TF_Banco_Detalhe::travaIdentidade(bool travada)
{
    DBEdit1->SetReadOnly(travada);
    DBEdit2->SetReadOnly(travada);
    DBCheckBox1->setEnabled(!travada);
}

void TF_Banco_Detalhe::FormShow()
{
    TF_DetailGrid2::FormShow();
    reabreTabelas();
    // A bank being inserted is never locked, and the order of the tests means the database is not
    // even asked about it. For a stored bank, IdentidadeBancoBloqueada decides by its code. The
    // result is applied on each showing, so a lock from the previous bank does not linger.
    travaIdentidade(MainTable && banco().State() != dataset::dsInsert && IdentidadeBancoBloqueada(banco().connection(), codigoBanco()));
}

// Fills name and home page from the data found for the code just entered, replacing what the two
// fields held. Nothing happens outside insert or edit mode, where the fields could not be set, or
// when the code is locked and so cannot have changed.
void TF_Banco_Detalhe::DBEdit1Exit()
{
    if (!MainTable || !editando(banco()) || DBEdit1->ReadOnly())
        return;
    const DadosBanco dados = LeDadosBanco(banco().connection(), codigoBanco());
    banco().FieldByName(QStringLiteral("NOME")).SetValue(dados.nome);
    banco().FieldByName(QStringLiteral("HOME_PAGE")).SetValue(dados.homePage);
}

// Opens the position dialog for the clicked part. The dialogs get the same DS_Banco as this
// window, so they work on the current bank record and not on a copy. A button that is not one of
// the seven opens nothing.
void TF_Banco_Detalhe::ChequeClick(QToolButton *parte)
{
    std::unique_ptr<DialogoPosicaoCheque> dialogo;
    if (parte == B_Valor)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Valores>(this, DS_Banco);
    else if (parte == B_Extenso1)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Extenso>(this, DS_Banco);
    else if (parte == B_Extenso2)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Extenso2>(this, DS_Banco);
    else if (parte == B_Nominal)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Nominal>(this, DS_Banco);
    else if (parte == B_Data)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Data>(this, DS_Banco);
    else if (parte == B_Ano)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Ano>(this, DS_Banco);
    else if (parte == B_Vencimento)
        dialogo = std::make_unique<TF_Detalhe_Banco_Cheque_Vencimento>(this, DS_Banco);
    if (dialogo)
        dialogo->exec();
}

// Makes sure the bank is stored before dependent rows refer to it, then keeps it editable. A new
// bank goes from insert through Grava to browse and on to edit; a bank already in browse is only
// put in edit. If Grava leaves the record in another state, the second step does nothing.
void TF_Banco_Detalhe::gravaBancoAntes()
{
    if (!MainTable)
        return;
    if (editando(banco()))
        Grava();
    if (banco().State() == dataset::dsBrowse)
        banco().Edit();
}

void TF_Banco_Detalhe::btnAdicionaTipoClick()
{
    gravaBancoAntes();
    if (ativo(btnAdicionaTipo))
        F_TipoCodBar->NovoRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::btnModificaTipoClick()
{
    gravaBancoAntes();
    // The button's state is tested here because a double click on the grid calls this handler
    // directly, and Qt would block only the click on a disabled button. The emptiness test keeps
    // the child window from opening without a current type.
    if (ativo(btnModificaTipo) && !Q_TipoCodBar->IsEmpty())
        F_TipoCodBar->AlteraRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::btnExcluiTipoClick()
{
    if (!ativo(btnExcluiTipo))
        return;
    if (Q_TipoCodBar->IsEmpty()) {
        core::MessageBox(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"), QStringLiteral(".:: Advertência ::."),
                         core::MB_ICONWARNING);
        // Abort leaves the handler, so the code below can count on a current type.
        core::Abort();
    }
    const QVariant tipo = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    db::Connection &c = Q_TipoCodBar->connection();
    // The lines that belong to the type go first, and only after a Yes. A type with 3 lines brings
    // up the question; one with 0 goes straight to ExcluiRegistro. Any other answer aborts before
    // anything has been deleted.
    if (QuantidadeLinhasTipoCodBar(c, tipo) > 0) {
        if (core::MessageBox(QStringLiteral("Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para poder continuar?"),
                             QStringLiteral(".:: Confirmação ::."), core::MB_YESNO | core::MB_ICONQUESTION) != core::IDYES)
            core::Abort();
        ExcluiLinhasTipoCodBar(c, tipo);
    }
    F_TipoCodBar->ExcluiRegistro(*Q_TipoCodBar);
    // The bank is put in edit mode after the deletion, without being posted first as in
    // gravaBancoAntes.
    if (MainTable && banco().State() == dataset::dsBrowse)
        banco().Edit();
}

void TF_Banco_Detalhe::btnCopiaTipoClick()
{
    if (Q_TipoCodBar->IsEmpty()) {
        core::MessageBox(QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"), QStringLiteral(".:: Advertência ::."),
                         core::MB_ICONWARNING);
        return;
    }
    // The type's id is taken now because the list is closed and reopened below, and it is needed
    // to find the row again.
    const QVariant tipo = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    const QVariant codigo = codigoBanco();
    auto dialogo = std::make_unique<TF_Copia_Config_Boleto>(this);
    dialogo->codigoBancoOrigem = codigo.toDouble();
    dialogo->idTipoCodBarOrigem = tipo.toDouble();
    // The labels show code and name, such as "10 - Nome"; the conversion to a whole number keeps
    // decimals out of the code.
    dialogo->lblBancoOrigem->setText(QString::number(codigo.toLongLong()) + QStringLiteral(" - ") +
                                     banco().FieldByName(QStringLiteral("NOME")).AsString());
    dialogo->lblTipoCodBar->setText(QString::number(tipo.toLongLong()) + QStringLiteral(" - ") +
                                    Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO")).AsString());
    // The hook, when set, receives the prepared dialog in place of the modal run, so it sees the
    // source codes and labels already filled in.
    if (mostraCopia)
        mostraCopia(*dialogo);
    else
        dialogo->exec();
    dialogo.reset();
    // Reopening brings in rows stored while the dialog was open; the bank parameter is still
    // bound. Locate then returns to the type that was copied, as the reopened query would
    // otherwise not stand on it.
    Q_TipoCodBar->Close();
    Q_TipoCodBar->Open();
    Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), tipo);
}

void TF_Banco_Detalhe::btnAdicionaExtratoClick()
{
    gravaBancoAntes();
    F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(*Q_HistConcBanco);
}

void TF_Banco_Detalhe::btnModificaExtratoClick()
{
    gravaBancoAntes();
    // The test comes after the bank has been stored, so with an empty list the bank is still
    // posted and put in edit mode, and only the history window stays closed.
    if (!Q_HistConcBanco->IsEmpty())
        F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(*Q_HistConcBanco);
}

void TF_Banco_Detalhe::btnExcluiExtratoClick()
{
    gravaBancoAntes();
    if (!Q_HistConcBanco->IsEmpty())
        F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(*Q_HistConcBanco);
}

void TF_Banco_Detalhe::btnAdicionaProdutoClick()
{
    gravaBancoAntes();
    // Read after the bank has been stored, so the product is linked to the code that was actually
    // posted.
    const QVariant codigo = codigoBanco();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, PesquisaProdutoFinanceiro(codigo));
    // A null means the search ended without a choice; the list stays as it is.
    if (escolhido.isNull())
        return;
    // The link is written by its own statement, not through the query, so the query has to be
    // reopened to show it. Locate then selects the new product by the value the search returned.
    IncluiProdutoFinanceiro(Q_ProdutoFinanceiro->connection(), codigo, escolhido);
    Q_ProdutoFinanceiro->Close();
    Q_ProdutoFinanceiro->Open();
    Q_ProdutoFinanceiro->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), escolhido);
}

void TF_Banco_Detalhe::btnExcluiProdutoClick()
{
    if (MainTable && banco().State() == dataset::dsBrowse)
        banco().Edit();
    if (Q_ProdutoFinanceiro->IsEmpty())
        return;
    // Only an explicit Yes deletes; closing the question any other way keeps the product.
    if (core::MessageDlg(QStringLiteral("Deseja excluir o registro ?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    // The row is deleted by ID_BANCO_PRODUTO_FINANCEIRO, the key of the link between bank and
    // product, and not by the product code shown in the grid, which names the product itself.
    ExcluiProdutoFinanceiro(Q_ProdutoFinanceiro->connection(), Q_ProdutoFinanceiro->FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO")).Value());
    Q_ProdutoFinanceiro->Close();
    Q_ProdutoFinanceiro->Open();
}

} // namespace korva::payables
