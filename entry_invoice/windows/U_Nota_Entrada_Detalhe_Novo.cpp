/*
 * Builds and drives the editing window of one entry invoice. The constructor makes the controls
 * and wires them once; FormShow then takes the invoice in MainTable through the category rules,
 * the situation rules and the lists. Three results are kept between calls and read by many
 * methods: categoria (what to show), estado (what may change) and paineis. They build on one
 * another, so categoria has to be current before aplicaEstado works out the other two. Tab
 * changes, edits left and buttons lead back into these steps, and saving goes through
 * B_GravaClick, which checks and closes the invoice before the base window saves. Functions
 * registered in servicosDetalheNota() replace the built-in generation of items, costs and taxes.
 */
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/DistribuicaoCustoNota.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "entry_invoice/core/OrdemCompraNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;
using namespace korva::core;

namespace korva::entry_invoice {

using namespace korva;
using ui::ControlKind;
using namespace internal;

// The destructor sets this back to null when it points at the window being destroyed, so code that
// uses it must test it first.
TF_Nota_Entrada_Detalhe_Novo *F_Nota_Entrada_Detalhe_Novo = nullptr;

// One set of hooks shared by all instances of the window. The object is built at the first call,
// so code in another source file can register a hook during start-up without depending on the
// order of static initialization. It is returned by reference for that purpose, and an empty hook
// means that the window takes its own path.
ServicosDetalheNota &servicosDetalheNota()
{
    static ServicosDetalheNota servicos;
    return servicos;
}

namespace {

// The choice among the suppliers of one tax number: the look-up over exactly those suppliers, the tax
// number bound.
std::optional<double> escolheFornecedorPorCnpj(const QString &cnpj, const QVector<FornecedorCnpj> &lista)
{
    // Of the list only its emptiness matters: the rows shown come from the query below, which
    // selects by the same tax number. No look-up window and no supplier both end as "no choice".
    if (!forms::F_PesquisaGlobal5 || lista.isEmpty())
        return std::nullopt;
    const QVariant v = forms::F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT f.codigo_fornecedor \"Código\", f.razao_social \"Razão Social\", f.endereco \"Endereço\", f.uf \"UF\" "
                       "FROM KORVA_MAT.FORNECEDOR f WHERE f.cgc = :CGC"),
        db::Params{{QStringLiteral("CGC"), cnpj}}, 1, 2, 3, forms::pgWordSearch);
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

// --- Creation --------------------------------------------------------------------------------------------

TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(dataset::DataSource *nota, QWidget *parent) : TF_DetailGrid2(parent)
{
    // The name is the class name without its first letter, the same scheme criaDialogo follows for
    // the dialogs it builds.
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Nota Entrada"));
    b_conferir_nota = forms::addSpeedButton(m_layout, QStringLiteral("b_conferir_nota"), QStringLiteral("&Fechar Nota"), QString(), false);
    btnProtocolo = forms::addSpeedButton(m_layout, QStringLiteral("btnProtocolo"), QStringLiteral("Protocolo"), QString(), false);
    b_baixar = forms::addSpeedButton(m_layout, QStringLiteral("b_baixar"), QStringLiteral("Baixar"), QString(), false);
    b_reabrir = forms::addSpeedButton(m_layout, QStringLiteral("b_reabrir"), QStringLiteral("Reabrir"), QString(), false);
    // Sending for analysis is a button of the conference page "Divergências Ordem Compra x Nota".
    b_EnviarAnalise = forms::control<QToolButton>(this, "b_EnviarAnalise", ControlKind::TSpeedButton);
    b_EnviarAnalise->setText(QStringLiteral("Enviar para Análise"));
    // The four menu items mirror tool buttons. ativaDesativaTela sets each button and its menu
    // item from the same flag, so a new command needs both lines there.
    FecharNota1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("FecharNota1"), QStringLiteral("Fechar Nota"), QString());
    BaixarDivergncias1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("BaixarDivergncias1"), QStringLiteral("Baixar Divergências"), QString());
    ReabrirDivergncias1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("ReabrirDivergncias1"), QStringLiteral("Reabrir Divergências"), QString());
    Protocolo1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Protocolo1"), QStringLiteral("Protocolo"), QString());

    // The order of these calls matters. criaCabecalho comes before criaAbas, because the bottom
    // panel takes its data source from DBEdit1 and moves grpInformacoesfisco out of the header.
    // The layout then stacks header, tabs, lower tabs and bottom panel, and only PageControl1 has
    // a stretch, so it takes the height left over.
    auto *client = new QVBoxLayout(Client);
    criaCabecalho(nota);
    montaConsultaChave();
    client->addWidget(Panel1);
    criaAbas();
    montaAbasDocumentos();
    criaAbasInferiores(nota);
    montaContratoDespesas(nota);
    client->addWidget(PageControl1, 1);
    client->addWidget(pnlPageControl2);
    client->addWidget(pnBottom);
    FirstTabField = DBEdit1;
    // Before any category decides: what only a category shows is hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{PnRecepcao, grbContratoDespesas, PnlContaCorrente, Pnl_FechamentoComissaEntidade, gbCartaFrete,
                                                      GroupBox6, GRB_RegraFinanceira, groupOrdemCompraAnimais, panel_Solicitante, gbOrdemAbastecimento,
                                                      grpInformacoesfisco, LabelUFDestino, DBEditUFDestino, LabelNotaOrigem, DBEditNotaOrigem, lblSerieOrigem,
                                                      b_NF_Origem, DBEditSerieOrigem})
        w->setVisible(false);
    // These tabs come back one by one in aplicaCategoria, each by its own flag of the category's
    // result.
    for (QWidget *aba : std::initializer_list<QWidget *>{TabSheetImpostos, TabSheetEquipamento, TabInvoice, tsDocumentosRelacionados})
        mostraAba(PageControl1, aba, false);

    // The dialogs of the items subsystem built with the window, without owner.
    for (const DialogoDetalheNota &d : kDialogosDetalheNota)
        if (d.comJanela)
            criaDialogo(d);
    montaOrdensCompra();
    montaFechamento();
    montaAbaConferencia();
    // The tool bar's buttons as wide as the longest caption each may show.
    larguraPelasLegendas(b_conferir_nota, {QStringLiteral("&Fechar Nota"), QStringLiteral("&Reabrir Nota")});
    for (QToolButton *b : {btnProtocolo, b_baixar, b_reabrir})
        larguraPelasLegendas(b, {b->text()});

    // Makes a slot out of a method pointer and runs it inside forms::guarded. Qt does not support
    // exceptions that leave a slot, and the methods connected here may throw, for instance through
    // nota(). Both lambdas hold the pointer by value, since they outlive this constructor.
    auto guard = [this](auto f) { return [this, f] { forms::guarded([this, f] { (this->*f)(); }); }; };
    // Connected after the tabs exist, so adding them does not run the handler. The handler also
    // returns at once while the window is not visible.
    connect(PageControl1, &QTabWidget::currentChanged, this, guard(&TF_Nota_Entrada_Detalhe_Novo::PageControl1Change));
    connect(b_fornecedor, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick));
    connect(b_categoria, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick));
    connect(btnPesquisaEmpresa, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_empresaClick));
    connect(b_propriedade, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick));
    // These edits do something when they are entered, not only when left. eventFilter recognises
    // them by comparing the watched object, so an edit added here needs a branch there too.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdtCNPJPessoa, DBEdit_DATA_ENTRADA, DBEdit_DATA_EMISSAO})
        w->installEventFilter(this);
    // The menu item presses the button instead of calling a method. QToolButton::click does
    // nothing on a disabled button, so the button's state governs both ways of closing the
    // invoice.
    connect(FecharNota1, &QAction::triggered, b_conferir_nota, &QToolButton::click);
    // textEdited comes from the user's typing and not from setText, so loading a record into the
    // edit does not count as typing. The focus test narrows it further to the edit the user is in.
    connect(DBEdit1, &QLineEdit::textEdited, this, [this] {
        if (m_parceiro && DBEdit1->hasFocus())
            forms::guarded([this] {
                m_parceiro->digitado(categoria.valida_comissao, categoria.valida_comissao_compra || categoria.valida_fechamento_frete_compra);
            });
    });
    // Empty, the partner edits say what they take.
    DBEdit1->setPlaceholderText(QStringLiteral("Código"));
    DBEdtCNPJPessoa->setPlaceholderText(QStringLiteral("CNPJ"));
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    DBEdtCNPJPessoa->OnExit = [this](QObject *) { DBEdtCNPJPessoaExit(); };
    // True says that the user left the field himself, which lets DBEdit28Exit move the focus on.
    // The calls from FormShow and from the look-up pass false and leave the focus alone.
    DBEdit28->OnExit = [this](QObject *) { DBEdit28Exit(true); };
    DBEdit_CODIGO_EMPRESA->OnExit = [this](QObject *) { DBEdit5Exit(); };
    DBEdit32->OnExit = [this](QObject *) { DBEdit32Exit(); };
    DBEdit_DATA_ENTRADA->OnExit = [this](QObject *) { DBDateEdit1Exit(); };
    // The values of the bottom panel: leaving one works out the invoice total again; the products total,
    // discount and expenses are then spread over the items.
    DBEdit7->OnExit = [this](QObject *) { totais().DBEdit7Exit(); };
    // Each handler asks totais() at the moment it runs and keeps no pointer to the object, because
    // FormShow drops it and totais() builds another when the invoice changes.
    DBEdit8->OnExit = [this](QObject *) { totais().DBEdit8Exit(); };
    DBEdit9->OnExit = [this](QObject *) { totais().DBEdit9Exit(); };
    DBEdit6->OnExit = [this](QObject *) { totais().DBEdit6Exit(); };
    DBEdit26->OnExit = [this](QObject *) { totais().DBEdit26Exit(); };
    DBEdit27->OnExit = [this](QObject *) { totais().DBEdit27Exit(); };
    DBEdit29->OnExit = [this](QObject *) { totais().DBEdit29Exit(); };
    // The rules of these three values also need to know when the edit is entered; eventFilter
    // calls the matching Enter method.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit7, DBEdit9, DBEdit10})
        w->installEventFilter(this);
    ligaCadastros();
    // Watched for F3, which opens the look-up of the edit.
    for (QWidget *w : std::initializer_list<QWidget *>{DBContaCorrente, DBE_ComissaoEntidade})
        w->installEventFilter(this);
    // Every tab fits the screen: what does not fit scrolls inside its page.
    rolaPaginas(PageControl1);
    rolaPaginas(PageControl2);
}

TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo()
{
    // Has to come first, while the members are still alive. closeEvent waits as well, but a window
    // can be destroyed without ever receiving a close event.
    aguardaConsultaChave();
    // The dialogs have no parent widget, so this container is their only owner. Those built by a
    // registered function were handed a reference to this window; clearing them here ends them
    // while the window is still whole.
    m_dialogos.clear();
    // The comparison matters when a second window has taken over the pointer: destroying the older
    // one must not clear it.
    if (F_Nota_Entrada_Detalhe_Novo == this)
        F_Nota_Entrada_Detalhe_Novo = nullptr;
}

// Gives the dialog of a class name, building it at the first request and handing back the same
// object afterwards, so what the dialog holds survives between uses. A name outside
// kDialogosDetalheNota gives null. The pointer stays the property of m_dialogos and must not be
// deleted by the caller.
QDialog *TF_Nota_Entrada_Detalhe_Novo::dialogo(const QString &classe) const
{
    for (const auto &[nome, d] : m_dialogos)
        if (nome == classe)
            return d.get();
    for (const DialogoDetalheNota &d : kDialogosDetalheNota)
        if (classe == QLatin1String(d.classe))
            return criaDialogo(d);
    return nullptr;
}

// Builds one dialog and stores it under its class name. The registered function is tried first;
// without one, or when it returns null, a plain detail grid with the table's caption stands in, so
// the result is not null. It does not look for an entry of the same name: dialogo() does that
// before calling, and the constructor runs through the table once.
QDialog *TF_Nota_Entrada_Detalhe_Novo::criaDialogo(const DialogoDetalheNota &d) const
{
    const QString classe = QString::fromLatin1(d.classe);
    const auto f = servicosDetalheNota().dialogos.find(classe);
    std::unique_ptr<QDialog> dialogo;
    // The method is const so that dialogo() can build on demand from const code, while the
    // registered function takes a window it may change; hence the cast.
    if (f != servicosDetalheNota().dialogos.end() && f->second)
        dialogo = f->second(const_cast<TF_Nota_Entrada_Detalhe_Novo &>(*this));
    if (!dialogo) {
        auto base = std::make_unique<forms::TF_DetailGrid2>(nullptr);
        base->setWindowTitle(QString::fromUtf8(d.legenda));
        dialogo = std::move(base);
    }
    // mid(3) drops the first three characters, so TF_Abc becomes F_Abc. The class names in the
    // table must therefore carry a prefix of exactly three characters.
    dialogo->setObjectName(QStringLiteral("F_") + classe.mid(3));
    // emplace_back returns the new entry. The raw pointer stays valid when the container moves its
    // entries, because the dialog itself lives on the heap and only its unique_ptr moves.
    return m_dialogos.emplace_back(classe, std::move(dialogo)).second.get();
}

// Builds the header. Its left part is a grid of captions and fields; its right part is a scrolled
// column of groups that the category shows or hides. Controls are created under a provisional
// parent and get their final one from row() or linhaDe().
void TF_Nota_Entrada_Detalhe_Novo::criaCabecalho(dataset::DataSource *nota)
{
    Panel1 = forms::control<QWidget>(Client, "Panel1", ControlKind::TPanel);
    // The same 220 stands in aplicaCategoria, which switches between it and 320; change both
    // together.
    Panel1->setFixedHeight(220);
    auto *linha = new QHBoxLayout(Panel1);
    linha->setContentsMargins(0, 0, 0, 0);
    pnTopoEsquerdo = forms::control<QWidget>(Panel1, "pnTopoEsquerdo", ControlKind::TPanel);
    linha->addWidget(pnTopoEsquerdo, 3);
    // Two columns of captions and fields; each field's edits, buttons and texts in a row of their own.
    auto *grade = new QGridLayout(pnTopoEsquerdo);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setVerticalSpacing(2);
    // Columns 0 and 2 hold the captions and keep their natural width. The fields in columns 1 and
    // 3 share the spare width three to two.
    grade->setColumnStretch(1, 3);
    grade->setColumnStretch(3, 2);
    // A width of 0 leaves the edit free to grow. Any other width is fixed, which row() detects
    // when it decides whether the fields need a stretch after them.
    auto edit = [&](QWidget *pai, const char *name, const char *field, int largura = 0) {
        ui::DBEdit *e = editDe(pai, name, field, nota);
        if (largura > 0)
            e->setFixedWidth(largura);
        return e;
    };
    auto texto = [&](QWidget *pai, const char *name, const char *field) { return editDe(pai, name, field, nota, true); };
    auto botao = [&](QWidget *pai, const char *name, ui::DBEdit *dono) { return botaoDe(pai, name, dono); };
    auto rotulo = [&](const char *caption) { return new QLabel(QString::fromUtf8(caption), pnTopoEsquerdo); };
    // Puts a caption at column c and its fields, in a box of their own, at c + 1. The span counts
    // the grid columns of the box alone: the supplier row passes 3 and so covers columns 1 to 3.
    // Pass label when the caption has to be hidden or renamed later, as with Label1 and
    // LabelUFDestino.
    auto row = [&](int r, int c, const char *caption, std::initializer_list<QWidget *> ws, QLabel **label = nullptr, int span = 1) {
        auto *box = new QWidget(pnTopoEsquerdo);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        bool soFixos = true;
        for (QWidget *w : ws) {
            w->setParent(box);
            h->addWidget(w);
            // setFixedWidth makes minimum and maximum equal, which is the test for a fixed edit.
            // In the row "Espécie" the edits of 60 and 50 and the label between them all pass, so
            // a stretch follows; a single free edit makes the flag false and fills the row itself.
            soFixos = soFixos && (w->minimumWidth() == w->maximumWidth() || qobject_cast<QLabel *>(w) || qobject_cast<QToolButton *>(w));
        }
        // Fields of fixed width keep together at the left of their room.
        if (soFixos)
            h->addStretch(1);
        // The first control becomes the caption's buddy. The size test below protects the
        // dereference of begin(), which is undefined on an empty list.
        QLabel *l = rotulo(caption);
        if (ws.size() > 0)
            l->setBuddy(*ws.begin());
        if (label)
            *label = l;
        grade->addWidget(l, r, c);
        grade->addWidget(box, r, c + 1, 1, span);
        return box;
    };

    // The member's name and the object's name differ here: this edit is called "DBEdit5" and its
    // button "b_empresa", and the dates below are "DBDateEdit1" and "dbDataEmissao". A search by
    // object name has to use the quoted names.
    DBEdit_CODIGO_EMPRESA = edit(pnTopoEsquerdo, "DBEdit5", "CODIGO_EMPRESA", 50);
    btnPesquisaEmpresa = botao(pnTopoEsquerdo, "b_empresa", DBEdit_CODIGO_EMPRESA);
    DBText2 = texto(pnTopoEsquerdo, "DBText2", "RAZAO_SOCIAL_EMPRESA");
    row(0, 0, "Empresa", {DBEdit_CODIGO_EMPRESA, btnPesquisaEmpresa, DBText2});
    // The two dates take the digits as typed into "dd/mm/aaaa", with the calendar beside them.
    auto data = [&](const char *name, const char *field) {
        auto *e = forms::control<ui::DBDateEdit>(pnTopoEsquerdo, name, ControlKind::TDBDateEdit);
        e->SetDataSource(nota);
        e->SetDataField(QString::fromLatin1(field));
        e->setFixedWidth(110);
        return e;
    };
    DBEdit_DATA_ENTRADA = data("DBDateEdit1", "DATA_ENTRADA");
    DBEdit_DATA_EMISSAO = data("dbDataEmissao", "DATA_EMISSAO");
    row(0, 2, "Entrada", {DBEdit_DATA_ENTRADA, rotulo("Emissão"), DBEdit_DATA_EMISSAO});
    // Code, tax number and name start bound to the supplier's fields. HabilitaFornecedorOuCliente
    // binds the same controls to the client's fields and changes the caption, which is why Label1
    // is kept.
    DBEdit1 = edit(pnTopoEsquerdo, "DBEdit1", "CODIGO_FORNECEDOR", 70);
    b_fornecedor = botao(pnTopoEsquerdo, "b_fornecedor", DBEdit1);
    DBEdtCNPJPessoa = edit(pnTopoEsquerdo, "DBEdtCNPJPessoa", "CGC_FORNECEDOR", 130);
    DBText1 = texto(pnTopoEsquerdo, "DBText1", "RAZAO_SOCIAL_FORNECEDOR");
    row(1, 0, "Fornecedor", {DBEdit1, b_fornecedor, DBEdtCNPJPessoa, DBText1}, &Label1, 3);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit28 = edit(pnTopoEsquerdo, "DBEdit28", "SEQUENCIAL_CATEGORIA_ENTRADA", 50);
    b_categoria = botao(pnTopoEsquerdo, "b_categoria", DBEdit28);
    dbcategoria = texto(pnTopoEsquerdo, "dbcategoria", "NOME_CATEGORIA");
    row(2, 0, "Categoria", {DBEdit28, b_categoria, dbcategoria});
    DBEdit_CODIGO_INDICE = edit(pnTopoEsquerdo, "DBEdit_CODIGO_INDICE", "CODIGO_INDICE", 40);
    b_moeda = botao(pnTopoEsquerdo, "b_moeda", DBEdit_CODIGO_INDICE);
    DBText10 = texto(pnTopoEsquerdo, "DBText10", "DESCRICAO_INDICE");
    row(2, 2, "Moeda", {DBEdit_CODIGO_INDICE, b_moeda, DBText10});
    // The access key with its check at the tax authority: the result icons hidden and the two buttons
    // disabled until the key's check says otherwise.
    Panel25 = forms::control<QWidget>(pnTopoEsquerdo, "Panel25", ControlKind::TPanel);
    auto *chave = new QHBoxLayout(Panel25);
    chave->setContentsMargins(0, 0, 0, 0);
    // As wide as the key in its groups (the 44 digits, dots, bar and dashes), with the edit's margins.
    DBEdit_ChaveAcessoNFe = edit(Panel25, "DBEdit_ChaveAcessoNFe", "CHAVE_ACESSO_NFE");
    DBEdit_ChaveAcessoNFe->setFixedWidth(DBEdit_ChaveAcessoNFe->fontMetrics().horizontalAdvance(
                                             QStringLiteral("00-0000-00.000.000/0000-00-00-000-000000000-000000000-0")) +
                                         24);
    chave->addWidget(DBEdit_ChaveAcessoNFe);
    // Each pair holds the address of a member pointer, so the loop fills the four members. It only
    // creates the buttons; aplicaPaineis hides the icons and disables the two others each time the
    // window is shown.
    for (auto [b, name] : {std::pair{&SBConsultaSEFAZ, "SBConsultaSEFAZ"}, std::pair{&SBSinconizaSEFAZ, "SBSinconizaSEFAZ"},
                           std::pair{&SBResultadoSefazOk, "SBResultadoSefazOk"}, std::pair{&SBResultadoSefazErro, "SBResultadoSefazErro"}}) {
        *b = forms::control<QToolButton>(Panel25, name, ControlKind::TSpeedButton);
        chave->addWidget(*b);
    }
    SBConsultaSEFAZ->setText(QStringLiteral("Consultar"));
    SBConsultaSEFAZ->setToolTip(QStringLiteral("Consultar situação da Nota na SEFAZ."));
    SBSinconizaSEFAZ->setText(QStringLiteral("Sincronizar"));
    SBSinconizaSEFAZ->setToolTip(QStringLiteral("Sincronizar com SEFAZ."));
    chave->addStretch();
    QLabel *legendaChave = rotulo("Chave de acesso");
    legendaChave->setBuddy(DBEdit_ChaveAcessoNFe);
    grade->addWidget(legendaChave, 3, 0);
    grade->addWidget(Panel25, 3, 1, 1, 3);
    DBEdtModeloDocumento = edit(pnTopoEsquerdo, "DBEdtModeloDocumento", "CODIGO_MODELO_DOCUMENTO", 40);
    DBTextModelo = texto(pnTopoEsquerdo, "DBTextModelo", "DESCRICAO_MODELO_DOCUMENTO");
    row(4, 0, "Modelo Doc.", {DBEdtModeloDocumento, DBTextModelo});
    DBEdit_ESPECIE = edit(pnTopoEsquerdo, "DBEdit_ESPECIE", "ESPECIE", 60);
    DBEdit_SERIE = edit(pnTopoEsquerdo, "DBEdit_SERIE", "SERIE", 50);
    row(4, 2, "Espécie", {DBEdit_ESPECIE, rotulo("Série"), DBEdit_SERIE});
    DBEdit_NOTA_ENTRADA = edit(pnTopoEsquerdo, "DBEdit_NOTA_ENTRADA", "NOTA_ENTRADA", 90);
    DBEdit25 = edit(pnTopoEsquerdo, "DBEdit25", "DOCUMENTO", 80);
    DBEdit30 = edit(pnTopoEsquerdo, "DBEdit30", "NUMERO_COMPLEMENTO", 80);
    lblDocumento = rotulo("Documento");
    lblDocumento->setBuddy(DBEdit25);
    lblNumeroComplemento = rotulo("a");
    lblNumeroComplemento->setBuddy(DBEdit30);
    row(5, 0, "Número", {DBEdit_NOTA_ENTRADA, lblDocumento, DBEdit25, lblNumeroComplemento, DBEdit30});
    LabelUFDestino = nullptr;
    DBEditUFDestino = edit(pnTopoEsquerdo, "DBEditUFDestino", "UF_DESTINO", 40);
    row(5, 2, "UF Destino", {DBEditUFDestino}, &LabelUFDestino);
    DBEditNotaOrigem = edit(pnTopoEsquerdo, "DBEditNotaOrigem", "NOTA_COMPLEMENTO", 90);
    DBEditSerieOrigem = edit(pnTopoEsquerdo, "DBEditSerieOrigem", "SERIE_COMPLEMENTO", 50);
    b_NF_Origem = botao(pnTopoEsquerdo, "b_NF_Origem", DBEditNotaOrigem);
    lblSerieOrigem = rotulo("Série NF Origem");
    row(6, 0, "NF Origem", {DBEditNotaOrigem, b_NF_Origem, lblSerieOrigem, DBEditSerieOrigem}, &LabelNotaOrigem);
    // A panel of its own, so that exibePropriedadeRural can hide caption, edit, button and text at
    // one stroke. It shares grid row 6 with the origin invoice, on the columns to the right.
    panel_propriedade = forms::control<QWidget>(pnTopoEsquerdo, "panel_propriedade", ControlKind::TPanel);
    DBEdit32 = edit(panel_propriedade, "DBEdit32", "ID_PROPRIEDADE_RURAL", 60);
    b_propriedade = botao(panel_propriedade, "b_propriedade", DBEdit32);
    auto *prop = new QHBoxLayout(panel_propriedade);
    prop->setContentsMargins(0, 0, 0, 0);
    auto *legendaPropriedade = new QLabel(QStringLiteral("Propriedade Rural"), panel_propriedade);
    legendaPropriedade->setBuddy(DBEdit32);
    prop->addWidget(legendaPropriedade);
    prop->addWidget(DBEdit32);
    prop->addWidget(b_propriedade);
    prop->addWidget(texto(panel_propriedade, "DBText15", "DESC_PROPRIEDADE_RURAL"));
    grade->addWidget(panel_propriedade, 6, 2, 1, 2);
    // Row 7 is empty and takes the spare height, which keeps rows 0 to 6 together at the top.
    grade->setRowStretch(7, 1);

    // The right part: the groups the category shows, one under the other, scrolled when they are more than
    // the header's height.
    auto *rolagem = new QScrollArea(Panel1);
    rolagem->setObjectName(QStringLiteral("sbTopoDireito"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // With the contents resized to the area's width, only the height can overflow in ordinary use,
    // so the horizontal bar is switched off.
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    linha->addWidget(rolagem, 2);
    auto *direita = forms::control<QWidget>(rolagem, "pnTopoDireito", ControlKind::TPanel);
    auto *v = new QVBoxLayout(direita);
    v->setContentsMargins(0, 0, 0, 0);
    rolagem->setWidget(direita);
    auto grupo = [&](const char *name, const char *caption) {
        auto *g = forms::control<QGroupBox>(direita, name, ControlKind::TGroupBox);
        g->setTitle(QString::fromUtf8(caption));
        // The layout installs itself on the group, which then owns it, so the result needs no
        // variable. It must exist: later code reaches it through layout() and adds controls
        // without testing for null.
        new QVBoxLayout(g);
        v->addWidget(g);
        return g;
    };
    DBEdit16 = edit(direita, "DBEdit16", "ID_RECEPCAO_PRODUTO");
    SpeedButton7 = botao(direita, "SpeedButton7", DBEdit16);
    PnRecepcao = linhaDe(direita, "PnRecepcao", "Recepção Produto", {DBEdit16, SpeedButton7});
    v->addWidget(PnRecepcao);
    grbContratoDespesas = grupo("grbContratoDespesas", "Contrato Despesas");
    DBContaCorrente = edit(direita, "DBContaCorrente", "ID_CONTA_CORRENTE_AGENTE");
    SbtContaCorrente = botao(direita, "SbtContaCorrente", DBContaCorrente);
    PnlContaCorrente = linhaDe(direita, "PnlContaCorrente", "Fechamento Comissão Venda", {DBContaCorrente, SbtContaCorrente});
    v->addWidget(PnlContaCorrente);
    // The title stays empty here because it depends on the invoice; aplicaPaineis writes it.
    Pnl_FechamentoComissaEntidade = grupo("Pnl_FechamentoComissaEntidade", "");
    DBE_ComissaoEntidade = edit(Pnl_FechamentoComissaEntidade, "DBE_ComissaoEntidade", "ID_CONTA_CORRENTE_ENTIDADE");
    b_comissaoentidade = botao(Pnl_FechamentoComissaEntidade, "b_comissaoentidade", DBE_ComissaoEntidade);
    Pnl_FechamentoComissaEntidade->layout()->addWidget(linhaDe(Pnl_FechamentoComissaEntidade, "pnComissaoEntidade", nullptr, {DBE_ComissaoEntidade, b_comissaoentidade}));
    gbCartaFrete = grupo("gbCartaFrete", "Carta Frete");
    GroupBox6 = grupo("GroupBox6", "Boletim Ocorrência");
    GRB_RegraFinanceira = grupo("GRB_RegraFinanceira", "Regra Financeira");
    groupOrdemCompraAnimais = grupo("groupOrdemCompraAnimais", "Ordem Compra Animais");
    GroupBox1 = grupo("GroupBox1", "Ordem Compra");
    DBEdit11 = edit(GroupBox1, "DBEdit11", "CODIGO_FUNCIONARIO");
    b_solicitante = botao(GroupBox1, "b_solicitante", DBEdit11);
    DBText16 = texto(GroupBox1, "DBText16", "NOME");
    panel_Solicitante = linhaDe(GroupBox1, "panel_Solicitante", "Solicitante", {DBEdit11, b_solicitante, DBText16});
    GroupBox1->layout()->addWidget(panel_Solicitante);
    gbOrdemAbastecimento = grupo("gbOrdemAbastecimento", "Ordem Abastecimento");
    // Created among the header's groups but shown elsewhere: criaAbas moves it into the bottom
    // panel beside the observations.
    grpInformacoesfisco = grupo("grpInformacoesfisco", "Informações Adicionais Fisco");
    v->addStretch();
}

void TF_Nota_Entrada_Detalhe_Novo::criaAbas()
{
    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ControlKind::TPageControl);
    auto aba = [&](const char *name, const char *caption) {
        auto *w = forms::control<QWidget>(PageControl1, name, ControlKind::TTabSheet);
        PageControl1->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    // "Itens" has to remain the first tab, because B_GravaClick goes to it by index 0.
    TabSheetItens = aba("TabSheetItens", "I&tens");
    TabSheetImpostos = aba("TabSheetImpostos", "Imp&ostos");
    TabSheetFrete = aba("TabSheetFrete", "Rateio de Frete");
    TabSheetCusto = aba("TabSheetCusto", "Fin&anceiro");
    TabSheetEquipamento = aba("TabSheetEquipamento", "Histórico do Bem");
    TabInvoice = aba("TabInvoice", "Invoices");
    tsDocumentosRelacionados = aba("tsDocumentosRelacionados", "Documentos Relacionados");
    tabAnexos = aba("tabAnexos", "Anexos");
    TabSheetConferencia = aba("TabSheetConferencia", "Conferência");

    // The buttons of a tab, in a row.
    auto botoes = [](QWidget *aba, std::initializer_list<std::tuple<QToolButton **, const char *, const char *>> lista) {
        // The row of buttons becomes the layout of the page itself. The first element of each
        // entry is the address of the member that receives the button.
        auto *linha = new QHBoxLayout(aba);
        for (auto [b, name, caption] : lista) {
            *b = forms::control<QToolButton>(aba, name, ControlKind::TSpeedButton);
            (*b)->setText(QString::fromLatin1(caption));
            linha->addWidget(*b);
        }
    };
    botoes(TabSheetItens, {{&b_adiciona_item, "b_adiciona_item", "Adiciona"}, {&b_exclui_item, "b_exclui_item", "Exclui"}});
    montaAbaItens();
    auto *impostos = new QVBoxLayout(TabSheetImpostos);
    GrIcmsIpi = forms::control<QGroupBox>(TabSheetImpostos, "GrIcmsIpi", ControlKind::TGroupBox);
    GrIcmsIpi->setTitle(QStringLiteral("ICMS/IPI/PIS/COFINS/ISS"));
    GrOutrosImpostos = forms::control<QGroupBox>(TabSheetImpostos, "GrOutrosImpostos", ControlKind::TGroupBox);
    GrOutrosImpostos->setTitle(QStringLiteral("Outros Impostos"));
    impostos->addWidget(GrIcmsIpi);
    impostos->addWidget(GrOutrosImpostos);
    montaAbaImpostos();
    botoes(TabSheetCusto, {{&b_adiciona_titulo, "b_adiciona_titulo", "Adiciona"},
                           {&b_modifica_titulo, "b_modifica_titulo", "Modifica"},
                           {&b_exclui_titulo, "b_exclui_titulo", "Exclui"}});
    montaAbaCusto();
    // aplicaCategoria passes false for this tab as well, whatever the category, so it stays
    // hidden.
    mostraAba(PageControl1, TabSheetFrete, false);

    pnlPageControl2 = forms::control<QWidget>(Client, "pnlPageControl2", ControlKind::TPanel);
    auto *inferior = new QVBoxLayout(pnlPageControl2);
    PageControl2 = forms::control<QTabWidget>(pnlPageControl2, "PageControl2", ControlKind::TPageControl);
    inferior->addWidget(PageControl2);
    tbsTransporte = forms::control<QWidget>(PageControl2, "tbsTransporte", ControlKind::TTabSheet);
    PageControl2->addTab(tbsTransporte, QStringLiteral("Transporte"));
    tbsContabil = forms::control<QWidget>(PageControl2, "tbsContabil", ControlKind::TTabSheet);
    PageControl2->addTab(tbsContabil, QStringLiteral("Contábil"));
    tbsEnergia = forms::control<QWidget>(PageControl2, "tbsEnergia", ControlKind::TTabSheet);
    PageControl2->addTab(tbsEnergia, QStringLiteral("Energia"));
    mostraAba(PageControl2, tbsEnergia, false);
    pnlNotaEnergiaEletrica = forms::control<QWidget>(tbsEnergia, "pnlNotaEnergiaEletrica", ControlKind::TPanel);
    (new QVBoxLayout(tbsEnergia))->addWidget(pnlNotaEnergiaEletrica);

    // The bottom panel: the invoice's values (Panel3), its weights (PnlPeso), the observations and the
    // fiscal information of an ICMS transfer, each edit under its caption.
    pnBottom = forms::control<QWidget>(Client, "pnBottom", ControlKind::TPanel);
    auto *rodape = new QHBoxLayout(pnBottom);
    rodape->setContentsMargins(0, 0, 0, 0);
    Panel3 = forms::control<QGroupBox>(pnBottom, "Panel3", ControlKind::TGroupBox);
    Panel3->setTitle(QStringLiteral("Valores"));
    auto *valores = new QGridLayout(Panel3);
    valores->setContentsMargins(4, 2, 4, 2);
    valores->setVerticalSpacing(1);
    // Taken from the header instead of being passed in, so the header must have been built.
    // Without it the values and memos would be created with no data source.
    dataset::DataSource *fonte = DBEdit1 ? DBEdit1->DataSource() : nullptr;
    int posicao = 0;
    // Puts the caption in row 0 and the edit in row 1 of the same column. pos is a reference that
    // moves on by one at each call, so the order of the calls below is the order on the screen.
    auto valorEdit = [&](QWidget *pai, QGridLayout *grade, int &pos, const char *name, const char *field, const char *caption, bool calculado = false) {
        auto *e = forms::control<ui::DBEdit>(pai, name, ControlKind::TDBEdit);
        e->SetDataSource(fonte);
        e->SetDataField(QString::fromLatin1(field));
        forms::setNumberFormat(e, forms::FormatMoney); // "3.260,00" while it is not being typed
        e->setMinimumWidth(90);
        if (calculado) {
            // Worked out from the items or the other values: shown, not typed.
            e->SetReadOnly(true);
            // A calculated value is disabled for good: ativaDesativaTela leaves DBEdit6 and
            // DBEdit26 out of its lists. Enabling the surrounding group does not wake them either,
            // since Qt keeps a child that was disabled explicitly disabled. The button colour as
            // background shows that nothing can be typed.
            e->setEnabled(false);
            QPalette menu = e->palette();
            menu.setColor(QPalette::Base, menu.color(QPalette::Button));
            e->setPalette(menu);
        }
        auto *legenda = new QLabel(QString::fromUtf8(caption), pai);
        legenda->setBuddy(e);
        grade->addWidget(legenda, 0, pos);
        grade->addWidget(e, 1, pos);
        ++pos;
        return e;
    };
    DBEdit7 = valorEdit(Panel3, valores, posicao, "DBEdit7", "TOTAL_PRODUTOS", "Valor Produtos");
    DBEdit6 = valorEdit(Panel3, valores, posicao, "DBEdit6", "FRETE", "Frete", true);
    DBEdit27 = valorEdit(Panel3, valores, posicao, "DBEdit27", "VALOR_IPI", "IPI");
    DBEdit29 = valorEdit(Panel3, valores, posicao, "DBEdit29", "VALOR_SERVICO", "Valor Serviço");
    DBEdit8 = valorEdit(Panel3, valores, posicao, "DBEdit8", "DESCONTOS", "Descontos");
    DBEdit9 = valorEdit(Panel3, valores, posicao, "DBEdit9", "DESPESAS_ACESSORIAS", "Despesas Acessórias");
    DBEdit26 = valorEdit(Panel3, valores, posicao, "DBEdit26", "SUBSTITUICAO_ICMS", "ICMS Substituição", true);
    DBEdit10 = valorEdit(Panel3, valores, posicao, "DBEdit10", "VALOR_TOTAL", "Valor Total");
    // Read-only but not disabled, so the total can still take the focus, which eventFilter turns
    // into a call of DBEdit10Enter.
    DBEdit10->SetReadOnly(true);
    rodape->addWidget(Panel3);
    PnlPeso = forms::control<QGroupBox>(pnBottom, "PnlPeso", ControlKind::TGroupBox);
    PnlPeso->setTitle(QStringLiteral("Pesos"));
    auto *pesos = new QGridLayout(PnlPeso);
    pesos->setContentsMargins(4, 2, 4, 2);
    pesos->setVerticalSpacing(1);
    // The weights sit in a grid of their own, so the column count starts again.
    posicao = 0;
    DBEdit20 = valorEdit(PnlPeso, pesos, posicao, "DBEdit20", "PESO_BRUTO", "Peso Bruto");
    DBEdit21 = valorEdit(PnlPeso, pesos, posicao, "DBEdit21", "PESO_LIQUIDO", "Peso Líquido");
    rodape->addWidget(PnlPeso);
    auto *observacoes = forms::control<QGroupBox>(pnBottom, "grpObservacoes", ControlKind::TGroupBox);
    observacoes->setTitle(QStringLiteral("Observações"));
    DBMemoObservacoes = forms::control<ui::DBMemo>(observacoes, "DBMemoObservacoes", ControlKind::TDBMemo);
    DBMemoObservacoes->SetDataSource(fonte);
    DBMemoObservacoes->SetDataField(QStringLiteral("OBSERVACOES"));
    (new QVBoxLayout(observacoes))->addWidget(DBMemoObservacoes);
    observacoes->layout()->setContentsMargins(4, 2, 4, 2);
    rodape->addWidget(observacoes, 1);
    // The fiscal information (an ICMS transfer's) beside the observations, with half their width.
    grpInformacoesfisco->setParent(pnBottom);
    DBMemoInformacoesFisco = forms::control<ui::DBMemo>(grpInformacoesfisco, "DBMemoInformacoesFisco", ControlKind::TDBMemo);
    DBMemoInformacoesFisco->SetDataSource(fonte);
    DBMemoInformacoesFisco->SetDataField(QStringLiteral("INFORMACOES_ADICIONAIS_FISCO"));
    grpInformacoesfisco->layout()->addWidget(DBMemoInformacoesFisco);
    grpInformacoesfisco->layout()->setContentsMargins(4, 2, 4, 2);
    rodape->addWidget(grpInformacoesfisco, 0);
    // An initializer list needs one element type, hence the casts to the common base class.
    for (QPlainTextEdit *m : {static_cast<QPlainTextEdit *>(DBMemoObservacoes), static_cast<QPlainTextEdit *>(DBMemoInformacoesFisco)})
        m->setFixedHeight(40);
}

// The value rules of the current invoice, built when first needed and again when the query object
// is another. The context is refreshed at every call, so a handler gets the latest category only
// if it comes through here and does not keep the reference.
TotaisNotaEntrada &TF_Nota_Entrada_Detalhe_Novo::totais()
{
    dataset::Query &q = nota();
    // The test compares the address of the query and not the invoice in it. When the same query is
    // shown with another invoice the address stays equal, so FormShow resets m_totais itself.
    if (!m_totais || m_totaisDe != &q) {
        m_totais = std::make_unique<TotaisNotaEntrada>(q, ContextoTotais{});
        m_totaisDe = &q;
        m_totais->LeValores();
    }
    // What the category decided last and what the window holds now.
    ContextoTotais &c = m_totais->contexto();
    c.v_nf_importacao_cat108 = categoria.v_nf_importacao_cat108;
    c.solicitarBoletimOcorrencia = categoria.solicitarBoletimOcorrencia == 1;
    // Evaluated when the rules ask, not now: reports opened later are seen. A missing, closed or
    // empty Q_BO counts as none.
    c.possuiBoletins = [this] { return Q_BO && Q_BO->Active() && !Q_BO->IsEmpty(); };
    c.RecalculaImpostoItens = [this] { saiTotalCabecalho(); };
    return *m_totais;
}

// Gives the invoice as a reference, or throws when none is open, so callers need no null test.
// Methods that may run without an invoice, such as FormShow and closeEvent's check, look at
// MainTable before they come here.
dataset::Query &TF_Nota_Entrada_Detalhe_Novo::nota() const
{
    if (!MainTable)
        throw core::Exception(QStringLiteral("A nota de entrada não está aberta."));
    return *MainTable;
}

// --- Showing -----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::FormShow()
{
    // The first time it shows it takes the size its contents want as far as the screen, and the screen the
    // windows are laid out for, hold it (the size of a window nobody sized leaves the tabs a strip);
    // afterwards the clerk's own size stands.
    if (!m_tamanhoInicial) {
        m_tamanhoInicial = true;
        const QRect tela = forms::screenArea(this);
        // boundedTo takes the smaller width and the smaller height separately, so the area fits
        // both the real screen and the design size, starting at the top left of the screen.
        forms::fitToArea(this, QRect(tela.topLeft(), tela.size().boundedTo(forms::DesignScreenSize)));
    }
    if (!MainTable)
        return;
    dataset::Query &q = nota();
    // The partner rules hold a reference to one query, so another query needs a new object. Its
    // two callbacks lead back to this window: one lets the user choose among suppliers with the
    // same tax number, the other shows or hides the rural property.
    if (!m_parceiro || m_parceiroDe != MainTable) {
        m_parceiro = std::make_unique<ParceiroNotaEntrada>(q, q.connection());
        m_parceiroDe = MainTable;
        m_parceiro->escolheFornecedor = [](const QString &cnpj, const QVector<FornecedorCnpj> &lista) -> std::optional<double> {
            return escolheFornecedorPorCnpj(cnpj, lista);
        };
        m_parceiro->exibePropriedadeRural = [this](bool visivel) { exibePropriedadeRural(visivel); };
        // A new object does not know whether the partner is a client. Applying the remembered
        // value again makes it agree with the fields the edits are bound to.
        HabilitaFornecedorOuCliente(m_devolucao);
    }
    // While this is set, DBEdit28Exit leaves aplicaEstado to FormShow, which calls it later, once
    // the lists are open.
    m_mostrando = true;
    // Puts the two flags back on every way out. Queries below may throw; without this the window
    // would stay in its "showing" state and later category changes would no longer update what is
    // enabled.
    struct Fim
    {
        TF_Nota_Entrada_Detalhe_Novo &w;
        ~Fim()
        {
            w.m_mostrando = false;
            if (w.m_parceiro)
                w.m_parceiro->V_Carrega_CPF_CNPJ = true;
        }
    } fim{*this};
    // The partner codes are remembered as the invoice brought them, before the user can change
    // them, and the flag stays off until the showing has ended.
    if (m_parceiro) {
        m_parceiro->V_Carrega_CPF_CNPJ = false;
        m_parceiro->entra();
        m_parceiro->v_codigo_cliente_old = campo(q, "CODIGO_CLIENTE");
        m_parceiro->v_codigo_fornecedor_old = campo(q, "CODIGO_FORNECEDOR");
    }
    FirstTabField = DBEdit1;
    instalaGravacaoFechamento();
    TF_DetailGrid2::FormShow();
    // 0 marks a new invoice and 1 an opened one. It has to be set before aplicaEstado, since
    // situacaoTela derives "nova" from it; the first focus and the audit in B_GravaClick depend on
    // it too.
    auxT = q.State() == dataset::dsInsert ? 0 : 1;
    GERAR_ITEM_ENTRADA = int(LeConfiguracao(QStringLiteral("GERAR_ITEM_ENTRADA")).toDouble());
    // The number as it was opened. B_GravaClick compares it with the number being saved and logs a
    // difference.
    if (q.State() == dataset::dsEdit)
        numero_antigo = campo(q, "NOTA_ENTRADA").toDouble();

    // The activation of "Itens" below belongs to the showing, not to the user.
    m_mudandoAba = true;
    PageControl1->setCurrentWidget(TabSheetItens);
    // The tab to return to when a save on changing tabs is refused. Setting it here means there is
    // one from the first change on.
    m_abaAnterior = TabSheetItens;
    m_mudandoAba = false;
    const bool complemento = LeConfiguracao(QStringLiteral("VISUALIZA_NUMERO_COMPLEMENTO")).toInt() == 1;
    DBEdit30->setVisible(complemento);
    lblNumeroComplemento->setVisible(complemento);
    const bool documento = LeConfiguracao(QStringLiteral("DOCUMENTO_NOTA_ENTRADA")).toInt() == 1;
    DBEdit25->setVisible(documento);
    lblDocumento->setVisible(documento);

    // The lists of the freight mode and of the energy fields; the account's label.
    plano_contas_unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
    L_Empenho->setText(plano_contas_unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    {
        const QString versao = q.connection()
                                   .scalar(QStringLiteral("SELECT COALESCE(VERSAO_XML_NFE, '3.10') FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                           db::Params{}.set(QStringLiteral("E"), campo(q, "CODIGO_EMPRESA").toDouble(), db::ParamType::Float))
                                   .toString();
        // The default is applied twice for two different cases: COALESCE covers a company whose
        // row has no version, while the isEmpty test covers a company without any row, where the
        // scalar gives nothing.
        const PesquisaCabecalho frete = pesquisaModalidadeFrete(versao.isEmpty() ? QStringLiteral("3.10") : versao);
        // Closed before its parameters change and opened afterwards, so the list belongs to this
        // invoice's company and not to the one shown before.
        Q_ModalidadeFrete->Close();
        for (const db::Param &v : frete.params)
            Q_ModalidadeFrete->ParamByName(v.name).SetValue(v.value);
        Q_ModalidadeFrete->Open();
        for (dataset::Query *lista : {qryTipoLigacao, qryGrupoTensao}) {
            lista->Close();
            lista->Open();
        }
    }
    exibePlacaVeiculo(campo(q, "UTILIZA_PLACA").toInt() == 1);
    // The category decides the tabs, groups and fields; then the situation decides what may change. The
    // model and category the invoice came with are the remembered ones.
    v_sequencial_categoria_entrada_old = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA");
    v_codigo_modelo_documento_old = texto(q, "CODIGO_MODELO_DOCUMENTO");
    // Must come before aplicaEstado: it fills categoria, which the situation is partly worked out
    // from. Passing false keeps the focus where it is.
    DBEdit28Exit(false);
    abreListasDocumentos();
    abreListasOrdens();
    if (m_contexto) {
        m_contexto->planoContasUnificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
        m_contexto->validaOrdemCompraAnimais = true;
        // An invoice the XML import has just written is saved without a partner typed by the user.
        m_contexto->vNotaImportadaXML = vNotaImportadaXML;
    }
    if (m_parceiro)
        m_parceiro->verificaPropriedadeParceiro();
    aplicaEstado();
    assumeContratoImportado();
    // aplicaEstado has already run this with false. The second pass adds what belongs to a showing
    // only: the freight letter and a fresh start of the access key's check. Doing that at every
    // change of state would wipe a result the user is looking at.
    aplicaPaineis(true);
    exibePageControlInferior();
    // The header discount, as the item window sets it.
    if (servicosDetalheNota().configurarCampoDesconto)
        servicosDetalheNota().configurarCampoDesconto(*this);
    else
        DBEdit8->setEnabled(DBEdit8->isEnabled() && !ItensComDesconto(q.connection(), campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble()));
    abreItens();
    lembraTotaisCabecalho();
    m_totais.reset(); // the value rules take this invoice's values
    // The focus: a new invoice starts at its category, an open one at its number.
    QWidget *foco = auxT == 0 ? static_cast<QWidget *>(DBEdit28) : static_cast<QWidget *>(DBEdit_NOTA_ENTRADA);
    if (foco->isEnabled() && foco->isVisible())
        foco->setFocus();
    verificaWorkflow();
}

// Asks the tables and not the open datasets, so it sees what is stored now. One row is enough, and
// the payable titles are queried only when there are no items. Without an open invoice the answer
// is false.
bool TF_Nota_Entrada_Detalhe_Novo::temItensOuTitulos() const
{
    if (!MainTable)
        return false;
    const db::Params p = db::Params{}.set(QStringLiteral("S"), campo(*MainTable, "SEQUENCIAL_NOTA_ENTRADA").toDouble(), db::ParamType::Float);
    db::Connection &c = MainTable->connection();
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), p).isEmpty() ||
           !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), p).isEmpty();
}

// Collects what estadoTela and paineisNota decide from. It depends on auxT and categoria being
// current, and it runs queries through temItensOuTitulos at each call, so it is not something to
// call in a loop.
SituacaoTela TF_Nota_Entrada_Detalhe_Novo::situacaoTela()
{
    dataset::Query &q = nota();
    SituacaoTela s;
    s.situacao = texto(q, "SITUACAO");
    s.situacaoNota = texto(q, "SITUACAO_NOTA");
    s.nova = auxT == 0;
    s.origem = texto(q, "ORIGEM");
    s.importada = texto(q, "IMPORTADA") == QLatin1String("1");
    s.creditoIcmsAtivoPermanente = categoria.v_credito_icms_ativo_permanente;
    s.temItensOuTitulos = temItensOuTitulos();
    s.numeracaoPropria = categoria.numeracaoPropria;
    return s;
}

// Works out the permissions again and applies them from coarse to fine. The order is essential:
// habilitaDesabilitaTela enables every group box, and ativaDesativaTela then sets GroupBox1 and
// grbContratoDespesas by their own flags. With the screen enabled and contratoDespesa false, the
// reverse order would leave the contract group open.
void TF_Nota_Entrada_Detalhe_Novo::aplicaEstado()
{
    const SituacaoTela s = situacaoTela();
    estado = estadoTela(s);
    habilitaDesabilitaTela(estado.telaHabilitada);
    ativaDesativaTela(estado.editavel);
    habilitaDesabilitaCampos();
    aplicaPaineis(false);
}

// Shows and enables the panels that depend on category and situation together. With mostrando it
// also resets what belongs to a new showing.
void TF_Nota_Entrada_Detalhe_Novo::aplicaPaineis(bool mostrando)
{
    if (!MainTable)
        return;
    // The last argument says whether the invoice is linked to a freight letter, that is, whether
    // its key is filled.
    paineis = paineisNota(categoria, estado, situacaoTela(), !campo(*MainTable, "SEQUENCIAL_CARTA_FRETE").isNull());
    PnlContaCorrente->setVisible(paineis.contaCorrente);
    Pnl_FechamentoComissaEntidade->setVisible(paineis.fechamentoComissao);
    Pnl_FechamentoComissaEntidade->setTitle(paineis.legendaFechamentoComissao);
    if (mostrando) {
        // The freight letter as the invoice has it; the access key's check starts over.
        gbCartaFrete->setVisible(paineis.cartaFrete);
        SBResultadoSefazErro->setVisible(false);
        SBResultadoSefazOk->setVisible(false);
        SBSinconizaSEFAZ->setEnabled(false);
        SBConsultaSEFAZ->setEnabled(false);
        iniciaChaveAcessoNaExibicao();
    }
    // Panel25 and panel_propriedade lie inside pnTopoEsquerdo. Qt lets a child react only while
    // its parent is enabled, so both need this flag and the header's state.
    for (QWidget *w : std::initializer_list<QWidget *>{Panel25, pnlNotaEnergiaEletrica, PnRecepcao, PnlContaCorrente, panel_propriedade})
        w->setEnabled(paineis.paineisEditaveis);
}

// Applies estado to the editing controls. status can only take permission away: with
// estado.editavel false, a call with true, as B_NovoClick makes, still leaves the header and the
// values locked.
void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool status)
{
    // The caller may enable the editing controls only as far as the situation allows.
    const bool editavel = status && estado.editavel;
    b_conferir_nota->setText(estado.legendaFechar);
    FecharNota1->setText(estado.legendaFecharMenu);
    // Locks the whole left header at once, whatever habilitaDesabilitaCampos enables inside it.
    pnTopoEsquerdo->setEnabled(editavel);
    for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona_item, b_exclui_item})
        w->setEnabled(estado.botoesItem && editavel);
    // Three conditions have to hold: the situation allows titles, the category has them, and the
    // screen is editable.
    for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona_titulo, b_exclui_titulo})
        w->setEnabled(estado.botoesTitulo && categoria.botoesTitulo && editavel);
    // Locked, the modify buttons still open the dialogs for viewing.
    b_modifica_titulo->setEnabled(!categoria.v_credito_icms_ativo_permanente);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit7, DBEdit8, DBEdit9, DBEdit29, DBEdit10})
        w->setEnabled(editavel && categoria.valoresHabilitados);
    // The IPI, the weights and the memos follow the situation; freight and ICMS-ST come from the items.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit27, DBEdit20, DBEdit21, DBMemoObservacoes, DBMemoInformacoesFisco})
        w->setEnabled(editavel);
    // From here on the controls follow their own flags and not status. A locked invoice can thus
    // still offer its protocol, its discharge or its closing button.
    GroupBox1->setEnabled(estado.ordemCompra && estado.telaHabilitada);
    grbContratoDespesas->setEnabled(estado.contratoDespesa);
    b_conferir_nota->setEnabled(estado.fechar);
    FecharNota1->setEnabled(estado.fechar);
    btnProtocolo->setEnabled(estado.protocolo);
    Protocolo1->setEnabled(estado.protocolo);
    b_baixar->setEnabled(estado.baixar);
    BaixarDivergncias1->setEnabled(estado.baixar);
    // Each pass switches reopening off, so code that enables it has to run after this method.
    b_reabrir->setEnabled(false);
    ReabrirDivergncias1->setEnabled(false);
}

// Sets the header fields one by one. Since they sit inside pnTopoEsquerdo, a field enabled here
// can be used only while ativaDesativaTela also leaves that panel enabled.
void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos()
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, b_fornecedor, DBEdtCNPJPessoa})
        w->setEnabled(estado.parceiro);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit_NOTA_ENTRADA, DBEdit25, DBEdit30})
        w->setEnabled(estado.numero);
    DBEdit_ESPECIE->setEnabled(estado.especieSerie);
    DBEdit_SERIE->setEnabled(estado.especieSerie);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit28, b_categoria, DBEdit_CODIGO_INDICE, b_moeda})
        w->setEnabled(estado.categoria);
    // The read-only mark is also written by bloqueiaData when a date is entered. Each pass here
    // sets it afresh from the situation, and the next entry into the edit checks its own rule
    // again.
    DBEdit_DATA_EMISSAO->setEnabled(estado.datas);
    DBEdit_DATA_EMISSAO->SetReadOnly(!estado.datas);
    // The entry date of an open invoice stays as the list window left it.
    if (!estado.datas) {
        DBEdit_DATA_ENTRADA->setEnabled(false);
        DBEdit_DATA_ENTRADA->SetReadOnly(true);
    } else {
        DBEdit_DATA_ENTRADA->SetReadOnly(false);
    }
}

// The coarse switch of the screen, to be followed by ativaDesativaTela and
// habilitaDesabilitaCampos, which narrow what it opens.
void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaTela(bool habilitar)
{
    pnTopoEsquerdo->setEnabled(habilitar);
    B_Grava->setEnabled(habilitar && estado.grava);
    Grava1->setEnabled(habilitar && estado.grava);
    b_conferir_nota->setEnabled(habilitar && estado.fechar);
    btnProtocolo->setEnabled(habilitar && estado.protocolo);
    // "Itens" and "Conferência" are left out on purpose of the list, so their pages are not
    // disabled as a whole and can still be looked through on a locked screen.
    for (QWidget *aba : std::initializer_list<QWidget *>{TabSheetImpostos, TabSheetFrete, TabSheetCusto, TabSheetEquipamento, TabInvoice,
                                                        tsDocumentosRelacionados, tabAnexos})
        aba->setEnabled(habilitar);
    // findChildren goes through all levels, so this reaches the groups on the tabs, in the header
    // and in the bottom panel, including those with a flag of their own.
    for (QGroupBox *g : findChildren<QGroupBox *>())
        g->setEnabled(habilitar);
    // Enabled whatever habilitar says. Inside a disabled parent it would still not react.
    b_EnviarAnalise->setEnabled(true);
}

// Hides the lower panel when none of its tabs is left. It asks isTabVisible, which does not depend
// on the window being on screen, so it also works during the showing. Call it after anything that
// shows or hides a lower tab.
void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior()
{
    bool algum = false;
    for (int i = 0; i < PageControl2->count(); ++i)
        algum = algum || PageControl2->isTabVisible(i);
    pnlPageControl2->setVisible(algum);
}

// Switches the partner edits between supplier and client by binding the same controls to other
// fields of the record. The value 1 means client; null or another number means supplier. Neither
// partner's data is cleared here.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(const QVariant &devolucao)
{
    // Remembered because FormShow may build the partner rules later and has to tell them the same
    // choice.
    m_devolucao = devolucao;
    const bool cliente = !devolucao.isNull() && devolucao.toInt() == 1;
    Label1->setText(cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    DBEdit1->SetDataField(cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR"));
    DBEdtCNPJPessoa->SetDataField(cliente ? QStringLiteral("CGC_CLIENTE") : QStringLiteral("CGC_FORNECEDOR"));
    DBText1->SetDataField(cliente ? QStringLiteral("RAZAO_SOCIAL_CLIENTE") : QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
    if (m_parceiro)
        m_parceiro->parceiroCliente = cliente;
    // The save rules get the field and caption read back from the controls, after the change
    // above, so their messages name the partner the user sees.
    if (m_contexto) {
        m_contexto->campoParceiro = DBEdit1->DataField();
        m_contexto->legendaParceiro = Label1->text();
    }
}

// --- Category ----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit(bool peloCampo)
{
    // The category's rules are worked out first, then applied to tabs and groups, then completed
    // by the document model, and only then is the state renewed, since aplicaEstado reads the new
    // categoria.
    dataset::Query &q = nota();
    ContextoCategoria ctx;
    ctx.utilizaNfe = utilizaNfe;
    ctx.calculoFaturamento = vCalculoFaturamento;
    ctx.utilizaObjetoCustoEntrada = LeConfiguracao(QStringLiteral("UTILIZA_OBJETO_CUSTO_ENTRADA")).toInt() == 1;
    // An empty entry date becomes an invalid QDate, which is what the rule then receives.
    const QVariant entrada = campo(q, "DATA_ENTRADA");
    ctx.novaDevFinanceira = verificaNovaDevFinanceira(entrada.toDateTime().date());
    categoria = regrasCategoria(q, q.connection(), ctx);
    aplicaCategoria();
    // The model's tabs with the category just applied; then both are what the window remembers.
    configuraAbaEnergia();
    configuraTransporteCte();
    v_sequencial_categoria_entrada_old = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA");
    v_codigo_modelo_documento_old = texto(q, "CODIGO_MODELO_DOCUMENTO");
    // During a showing FormShow calls aplicaEstado itself, after the lists are open; a second run
    // here would only repeat its queries.
    if (!m_mostrando)
        aplicaEstado();
    atualizaChaveNaSaida(true);
    if (peloCampo) {
        // Takes the first field that can be used, in this order. With the tax number locked and
        // the invoice number open, the focus goes to DBEdit_NOTA_ENTRADA.
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdtCNPJPessoa, DBEdit_NOTA_ENTRADA, DBEdit25, DBEdit30, DBEditNotaOrigem, DBEditSerieOrigem})
            if (w->isEnabled() && w->isVisible()) {
                w->setFocus();
                break;
            }
    }
    exibePageControlInferior();
}

// Writes a look-up's answer into the record and says whether it did. Null means that nothing was
// chosen, and a record that is only being browsed must not be written. Callers run the field's
// exit rules only on true.
bool TF_Nota_Entrada_Detalhe_Novo::toma(const QVariant &escolhido, const char *coluna)
{
    if (escolhido.isNull() || !MainTable || (MainTable->State() != dataset::dsEdit && MainTable->State() != dataset::dsInsert))
        return false;
    MainTable->FieldByName(QString::fromLatin1(coluna)).SetValue(escolhido);
    return true;
}

void TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick()
{
    dataset::Query &q = nota();
    // The purchase requester belongs to the category chosen before.
    if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert)
        for (const char *z : {"CODIGO_FUNCIONARIO", "NOME"})
            if (dataset::Field *f = q.FindField(QString::fromLatin1(z)))
                f->Clear();
    if (!DBEdit28->isEnabled() || !DBEdit28->isVisible() || !forms::F_PesquisaGlobal)
        return;
    DBEdit28->setFocus();
    forms::TF_PesquisaGlobal &pesquisa = *forms::F_PesquisaGlobal;
    // A category without user permission (0) is offered to everybody; with 1 it is offered only
    // when a row links it to the database user of the session. Inactive categories do not appear,
    // although an older invoice may still carry one.
    pesquisa.Query->SQL().SetText(
        QStringLiteral("SELECT /*PRG #1754*/ t.descricao \"Descrição\", t.Sequencial_Categoria_Entrada \"Código\"\n"
                       "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA t\n"
                       " WHERE t.ATIVA = 1\n"
                       "   AND (t.UTILIZA_PERMISSAO_USUARIO = 0\n"
                       "        OR (t.UTILIZA_PERMISSAO_USUARIO = 1\n"
                       "            AND EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO Z\n"
                       "                         WHERE Z.SEQUENCIAL_CATEGORIA_ENTRADA = t.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                       "                           AND UPPER(Z.USUARIO) = USER)))\n"
                       " ORDER BY 1"));
    // The code is the second column of this query, and it is the code that goes into the record.
    // Keep the number in step with the column order.
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = false;
    // The look-up writes the field directly, so the rules that leaving the edit would run are
    // called here.
    if (toma(pesquisa.Open(), "SEQUENCIAL_CATEGORIA_ENTRADA"))
        DBEdit28Exit(false);
}

void TF_Nota_Entrada_Detalhe_Novo::b_empresaClick()
{
    if (!DBEdit_CODIGO_EMPRESA->isEnabled() || !DBEdit_CODIGO_EMPRESA->isVisible() || !forms::F_PesquisaGlobal)
        return;
    DBEdit_CODIGO_EMPRESA->setFocus();
    forms::TF_PesquisaGlobal &pesquisa = *forms::F_PesquisaGlobal;
    // Only companies the database function allows are offered, so the list depends on the user who
    // is connected.
    pesquisa.Query->SQL().SetText(QStringLiteral("SELECT /*PRG #1754*/ empresa.codigo_empresa \"Código Empresa\", empresa.razao_social \"Razão Social\"\n"
                                                 "  FROM KORVA_FIS.EMPRESA empresa\n"
                                                 " WHERE KORVA.PERMISSAO_EMPRESA(empresa.codigo_empresa) = 1\n"
                                                 " ORDER BY 1"));
    // Here the code is the first column. The look-up window is shared, so ResultField has to be
    // set before each use.
    pesquisa.ResultField = 1;
    pesquisa.WordSearch = false;
    if (toma(pesquisa.Open(), "CODIGO_EMPRESA"))
        DBEdit5Exit();
}

void TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick()
{
    if (!MainTable || !DBEdit32->isEnabled() || !DBEdit32->isVisible() || !forms::F_PesquisaGlobal5 || !m_parceiro)
        return;
    DBEdit32->setFocus();
    // The partner's code is bound.
    const bool cliente = m_parceiro->parceiroCliente;
    // Only properties of the same entity as the partner are listed: the join goes from the
    // property to the client or supplier over id_entidade. Without a partner the code reads as 0
    // and the query looks for that code.
    const double codigo = campo(*MainTable, cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").toDouble();
    const QString parceiro = cliente ? QStringLiteral("INNER JOIN KORVA_FIN.CLIENTE c ON p.id_entidade = c.id_entidade AND c.codigo_cliente = :PARCEIRO")
                                     : QStringLiteral("INNER JOIN KORVA_MAT.FORNECEDOR f ON p.id_entidade = f.id_entidade AND f.codigo_fornecedor = :PARCEIRO");
    const QVariant escolhida = forms::F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT p.id_propriedade_rural \"Código\", p.Inscricao_Produtor \"Inscrição\", p.Descricao \"Nome\", p.Endereco \"Endereço\"\n"
                       "  FROM KORVA_PEC.PROPRIEDADE_RURAL p\n  ") +
            parceiro,
        db::Params{{QStringLiteral("PARCEIRO"), codigo}}, 1, 4, 1, forms::pgWordSearch);
    if (toma(escolhida, "ID_PROPRIEDADE_RURAL"))
        DBEdit32Exit();
}

bool TF_Nota_Entrada_Detalhe_Novo::eventFilter(QObject *watched, QEvent *event)
{
    // F3 in a commission-closing edit opens its look-up whatever the state of its button.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 && MainTable &&
        (watched == DBContaCorrente || watched == DBE_ComissaoEntidade)) {
        forms::guarded([this, watched] {
            if (watched == DBContaCorrente)
                SbtContaCorrenteClick();
            else
                b_comissaoentidadeClick();
        });
        // The key is consumed, so neither the edit nor the base window handles F3 a second time.
        return true;
    }
    // The enter rules need an invoice, since nota() throws without one; hence the test before any
    // of them is called.
    if (event->type() == QEvent::FocusIn && MainTable) {
        if (watched == DBEdit1 || watched == DBEdtCNPJPessoa)
            forms::guarded([this] { DBEdit1Enter(); });
        else if (watched == DBEdit_DATA_ENTRADA)
            forms::guarded([this] { DBDateEdit1Enter(); });
        else if (watched == DBEdit_DATA_EMISSAO)
            forms::guarded([this] { dbDataEmissaoEnter(); });
        else if (watched == DBEdit7 && MainTable)
            forms::guarded([this] { totais().DBEdit7Enter(); });
        else if (watched == DBEdit9 && MainTable)
            forms::guarded([this] { totais().DBEdit9Enter(); });
        else if (watched == DBEdit10 && MainTable)
            forms::guarded([this] { totais().DBEdit10Enter(); });
    }
    // Focus events are passed on and not consumed: the edit still has to receive its focus in the
    // normal way.
    return TF_DetailGrid2::eventFilter(watched, event);
}

// Carries the category's result to the controls and to the save rules. It only shows, hides and
// binds; what is enabled follows in aplicaEstado.
void TF_Nota_Entrada_Detalhe_Novo::aplicaCategoria()
{
    const ResultadoCategoria &r = categoria;
    if (m_contexto) {
        m_contexto->vNFE_Produtor_Rural = r.vNFE_Produtor_Rural;
        m_contexto->contratoDespesa = r.contrato_despesa == 1;
        // The category's rule on the purchase orders' issue date, which the invoice's save checks.
        if (MainTable)
            m_contexto->validarEmissaoOrdemCompra = validarEmissaoCompra(MainTable->connection(), campo(*MainTable, "SEQUENCIAL_CATEGORIA_ENTRADA"));
    }
    // The requester follows the category row also on an invoice that is not being edited.
    panel_Solicitante->setVisible(r.painelSolicitante);
    // When the rules were not applied, tabs and groups keep the visibility they had; only the
    // lines above have taken effect.
    if (!r.aplicada)
        return;
    HabilitaFornecedorOuCliente(r.parceiroCliente ? 1 : 0);
    mostraAba(PageControl1, TabSheetImpostos, r.abaImpostos);
    GrIcmsIpi->setVisible(r.grupoIcmsIpi);
    GrOutrosImpostos->setVisible(r.grupoOutrosImpostos);
    mostraAba(PageControl1, TabSheetFrete, false);
    mostraAba(PageControl1, TabSheetEquipamento, r.abaEquipamento);
    mostraAba(PageControl1, TabInvoice, r.abaInvoices);
    mostraAba(PageControl1, tsDocumentosRelacionados, r.abaDocumentosRelacionados);
    mostraAba(PageControl2, tbsTransporte, r.abaTransporte);
    // The plate is typed with its mask while the transport tab shows.
    if (dataset::Field *placa = MainTable->FindField(QStringLiteral("PLACA_VEICULO")))
        placa->SetEditMask(r.abaTransporte ? QStringLiteral("LLL 0A00") : QString());
    mostraAba(PageControl2, tbsContabil, r.abaContabil);
    grpInformacoesfisco->setVisible(r.grupoFisco);
    PnRecepcao->setVisible(r.painelRecepcao);
    LabelUFDestino->setVisible(r.ufDestino);
    DBEditUFDestino->setVisible(r.ufDestino);
    GroupBox6->setVisible(r.grupoBoletim);
    // Provisional, as the entry date counts too: DBDateEdit1Exit decides this group again when the
    // date is left.
    GRB_RegraFinanceira->setVisible(r.grupoRegraFinanceira);
    GroupBox1->setVisible(r.grupoOrdemCompra);
    gbOrdemAbastecimento->setVisible(r.grupoOrdemAbastecimento);
    grbContratoDespesas->setVisible(r.grupoContratoDespesa);
    // The header is taller with the expense contract.
    Panel1->setFixedHeight(r.grupoContratoDespesa ? 320 : 220);
    // The contract group needs the height of the right column, so the freight letter gives way. On
    // a showing, aplicaPaineis(true) runs later and sets the letter's group again.
    if (r.grupoContratoDespesa)
        gbCartaFrete->setVisible(false);
    groupOrdemCompraAnimais->setVisible(r.grupoOrdemCompraAnimais);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelNotaOrigem, DBEditNotaOrigem, b_NF_Origem, lblSerieOrigem, DBEditSerieOrigem})
        w->setVisible(r.origemComplemento);
}

// --- Tabs --------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change()
{
    // Only a change made by the user counts. m_mudandoAba marks changes made by code, and the
    // visibility test covers the time before the window is on screen.
    if (m_mudandoAba || !MainTable || !isVisible())
        return;
    dataset::Query &q = nota();
    QWidget *atual = PageControl1->currentWidget();
    const QString situacao = texto(q, "SITUACAO");
    const double sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    // The starting value also serves the tabs without a branch below, such as "Anexos": the save
    // rule treats them like the conference tab.
    AbaNota aba = AbaNota::Conferencia;
    if (atual == TabSheetItens)
        aba = AbaNota::Itens;
    else if (atual == TabSheetCusto)
        aba = AbaNota::Financeiro;
    else if (atual == TabSheetImpostos)
        aba = AbaNota::Impostos;
    // Counted in the table and not in the grid, and before the save, because the rule depends on
    // whether items exist at this moment.
    const bool itensVazios = q.connection()
                                 .query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                        db::Params{}.set(QStringLiteral("S"), sequencial, db::ParamType::Float))
                                 .isEmpty();
    if (abaGravaAoAtivar(aba, situacao, itensVazios, GERAR_ITEM_ENTRADA == 1)) {
        // The record is saved before the tab loads; a refused save keeps the user where he was, with
        // everything typed still in the record.
        try {
            Grava();
        } catch (...) {
            // Going back to the earlier tab would call this handler again, hence the flag around
            // it. The exception is thrown on afterwards, so the rest of the change does not run
            // and the guard around the slot receives the message.
            m_mudandoAba = true;
            if (m_abaAnterior)
                PageControl1->setCurrentWidget(m_abaAnterior);
            m_mudandoAba = false;
            throw;
        }
        // The save leaves the record in browse state. Look-ups write only while it is being edited
        // (see toma), so it is opened for editing again at once.
        if (q.State() == dataset::dsBrowse)
            q.Edit();
        // An invoice without items takes those of its purchase orders; a freight invoice its freight cost.
        if (aba == AbaNota::Itens) {
            // The registered function and the built-in one are alternatives. Running both would
            // generate the items twice.
            if (servicosDetalheNota().geraItemEntrada)
                servicosDetalheNota().geraItemEntrada(sequencial);
            else
                GeraItensDasOrdens(q.connection(), sequencial);
        }
        // Only for an entry date that falls under the cost distribution, as judged from the
        // configured date.
        if (aba == AbaNota::Financeiro && DistribuicaoCustoAtiva(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"))) {
            if (servicosDetalheNota().geraCustoNotaFrete)
                servicosDetalheNota().geraCustoNotaFrete(sequencial);
            else
                GeraCustoNotaFrete(q.connection(), sequencial);
            // The costs were written directly to the database, so the lists are read again to show
            // them.
            abreFinanceiro();
        }
    }
    if (aba == AbaNota::Itens) {
        // The items as stored (also those just generated), the search started over, the remittance
        // invoice's column for a category that records returns against one.
        abreItens();
        cbPesq->setCurrentIndex(0);
        edtPesq->clear();
        if (TabSheetItens->isEnabled() && edtPesq->isVisible())
            edtPesq->setFocus();
        // The column is found by field name and not by position, so a changed column order does
        // not hide the wrong one.
        for (int c = 0; c < grdItens->ColumnCount(); ++c)
            if (grdItens->Columns(c).FieldName == QLatin1String("NOTA_REMESSA"))
                grdItens->setColumnHidden(c, !categoria.vRealizaApontamentoRetornoNotaRemessa);
    }
    // The tax lines of an invoice that has none yet are generated from its items.
    if (aba == AbaNota::Impostos && GrIcmsIpi->isVisible() &&
        q.connection()
            .query(QStringLiteral("SELECT 1 FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                   db::Params{}.set(QStringLiteral("S"), sequencial, db::ParamType::Float))
            .isEmpty()) {
        if (servicosDetalheNota().geraTributacaoItem)
            servicosDetalheNota().geraTributacaoItem(sequencial);
        else
            GeraTributacao(q.connection(), sequencial, ganchoImpostos);
    }
    // Opened also when nothing had to be generated; after a generation this is what brings the new
    // lines to the screen.
    if (aba == AbaNota::Impostos)
        abreTributacao();
    // Set only after the work above has succeeded, so a refused save still finds the earlier tab
    // here.
    m_abaAnterior = atual;
    // The save may have changed the situation, and generated items change temItensOuTitulos, so
    // the permissions are worked out again.
    aplicaEstado();
    verificaWorkflow();
}

// --- Closing, saving, new ----------------------------------------------------------------------------------

bool TF_Nota_Entrada_Detalhe_Novo::verificaFechamento()
{
    // Returns true when the window may close. Both questions below stop the closing unless the
    // user answers yes.
    if (!MainTable)
        return true;
    dataset::Query &q = nota();
    // Asked only while the invoices' tab is in use and their total is known. The comparison is
    // exact: 1000.00 against 1000.01 brings up the question.
    if (abaVisivel(PageControl1, TabInvoice) && !valor_total_invoice.isNull() &&
        valor_total_invoice.toDouble() != campo(q, "VALOR_TOTAL").toDouble() &&
        MessageDlg(QString::fromUtf8(kPerguntaInvoices), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    // D is the situation of an invoice with open divergences. Staying means going on working, so
    // the record is put back into editing before the closing is refused.
    if (!v_AprovacaoTituloPagar && texto(q, "SITUACAO") == QLatin1String("D") &&
        MessageDlg(QString::fromUtf8(kPerguntaDivergencias), mtConfirmation, mbYes | mbNo) != mrYes) {
        if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
            q.Edit();
        return false;
    }
    return true;
}

void TF_Nota_Entrada_Detalhe_Novo::closeEvent(QCloseEvent *event)
{
    // Starts as false, so a check that ends in an exception keeps the window open just like a
    // refusal.
    bool fecha = false;
    forms::guarded([&] { fecha = verificaFechamento(); });
    if (!fecha) {
        event->ignore();
        return;
    }
    // Done only once the closing is certain; a refused closing leaves the key's check running.
    // Timer and pending query end before the base window closes, so no result arrives in a window
    // that is going away.
    TimerSefaz->stop();
    aguardaConsultaChave();
    TF_DetailGrid2::closeEvent(event);
}

void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick()
{
    dataset::Query &q = nota();
    const QString situacao = texto(q, "SITUACAO");
    // A closed or cancelled invoice is saved as it is: validating it again would write a situation over it
    // (a discharged invoice back to warnings, a cancelled one to closed).
    if (situacao != QLatin1String("F") && situacao != QLatin1String("C") && situacao != QLatin1String("R")) {
        // The requester is demanded only where the user can fill it in, and only while no
        // delivered purchase order is linked to the invoice. With an order linked, the empty field
        // is accepted.
        if (GroupBox1->isVisible() && panel_Solicitante->isVisible() && campo(q, "CODIGO_FUNCIONARIO").isNull() &&
            q.connection()
                .query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                       db::Params{}.set(QStringLiteral("S"), campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble(), db::ParamType::Float))
                .isEmpty()) {
            PageControl1->setCurrentIndex(0);
            MessageDlg(QStringLiteral("Informe o solicitante da ordem de compra!"), mtError, mbOK);
            Abort();
        }
        // Moving the focus makes the edit being typed in lose it, which triggers its exit handling
        // before the record is checked and saved. If the partner is locked, the focus stays where
        // it is.
        if (DBEdit1->isEnabled() && DBEdit1->isVisible())
            DBEdit1->setFocus();
        // The record's own rules first (its save, back to edit); then the close action, whose checks run
        // before the validation so that no save reaches F past them; the validation alone only where no
        // close can run.
        if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert) {
            Grava();
            q.Edit();
        }
        if (!fechaAoGravar())
            Verifica_Divergencia();
        // Logged only for an invoice that was opened, still in editing, with another number than
        // it came with. Opened as 1200 and saved as 1250 it is logged; a new invoice (auxT 0) is
        // not.
        if (auxT == 1 && q.State() == dataset::dsEdit && campo(q, "NOTA_ENTRADA").toDouble() != numero_antigo) {
            db::Connection &c = q.connection();
            // User and date come from the database, so the log does not depend on the clock or
            // login of the workstation.
            const QString usuario = c.scalar(QStringLiteral("select /*PRG #1754*/ user from dual")).toString();
            GravaLogAuditoria(textoAuditoriaNumero(numero_antigo, campo(q, "NOTA_ENTRADA").toDouble(), usuario, c.serverDateTime().date()),
                              QStringLiteral("update"), QStringLiteral("F_Nota_Entrada_Detalhe"));
        }
    }
    // Reached in every situation that has not been aborted; for F, C and R it is the only step of
    // the save.
    TF_DetailGrid2::B_GravaClick();
}

void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick()
{
    dataset::Query &q = nota();
    const QString situacao = texto(q, "SITUACAO");
    if (situacao != QLatin1String("F") && situacao != QLatin1String("C") && situacao != QLatin1String("R")) {
        // Enabled first, because Qt does not give the focus to a disabled control.
        DBEdit1->setEnabled(true);
        DBEdtCNPJPessoa->setEnabled(true);
        DBEdtCNPJPessoa->setFocus();
        Edit1->clear();
        // An invoice the close leaves with mandatory divergences is neither left nor followed by a new one.
        if (fechaAoGravar() && texto(q, "SITUACAO") == QLatin1String("D")) {
            // Back to editing before Abort, so the user stays on this invoice and can settle its
            // divergences.
            if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
                q.Edit();
            Abort();
        }
    }
    // Opens the edits for the next invoice as far as the current estado allows, before the base
    // window starts the new record.
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick();
    // An empty palette returns the company edit to the inherited colours, removing a marking left
    // from the invoice before.
    DBEdit_CODIGO_EMPRESA->setPalette(QPalette());
}

// --- Partner, company, property, dates ---------------------------------------------------------------------

bool TF_Nota_Entrada_Detalhe_Novo::transporteCte() const
{
    // Both conditions are needed: the document model on the record and the transport tab on
    // screen. The partner rules get the answer each time a partner is left or chosen, as either
    // can change in between.
    return MainTable && texto(*MainTable, "CODIGO_MODELO_DOCUMENTO") == QLatin1String("57") && abaVisivel(PageControl2, tbsTransporte);
}

// Serves both partner edits, code and tax number; eventFilter calls it for either.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Enter()
{
    if (m_parceiro)
        m_parceiro->entra();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit()
{
    if (m_parceiro)
        m_parceiro->sai(EditParceiro::Codigo, transporteCte());
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit()
{
    // The first argument tells the rules which edit was left, so they know whether the code or the
    // tax number is the value to go by.
    if (m_parceiro)
        m_parceiro->sai(EditParceiro::Cnpj, transporteCte());
}

void TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick()
{
    if (!DBEdit1->isEnabled() || !DBEdit1->isVisible() || !m_parceiro || !forms::F_PesquisaGlobal5)
        return;
    DBEdit1->setFocus();
    const bool cliente = m_parceiro->parceiroCliente;
    // Both queries join the entity table with an inner join, so a partner without an entity row is
    // not offered. Their columns are in the same order, which lets one call below serve both.
    const QString sql = cliente ? QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\", "
                                                 "C.NOME_FANTAZIA \"Fantasia\" FROM KORVA_FIN.CLIENTE C "
                                                 "INNER JOIN KORVA_VEN.ENTIDADE E ON C.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1")
                                : QStringLiteral("SELECT F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CGC\", "
                                                 "E.NOME_FANTASIA \"Fantasia\" FROM KORVA_MAT.FORNECEDOR F "
                                                 "INNER JOIN KORVA_VEN.ENTIDADE E ON F.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1");
    // The answer is used as the partner's code, the second column of both queries.
    const QVariant escolhido = forms::F_PesquisaGlobal5->Open(sql, 2, 1, 1, forms::pgWordSearch);
    if (!escolhido.isNull())
        m_parceiro->escolhido(escolhido.toDouble(), transporteCte());
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit()
{
    dataset::Query &q = nota();
    // A refused company sends the user back to its edit, and the exception goes on so that the
    // message is shown. The access key is refreshed only for an accepted company.
    try {
        saiEmpresa(q, q.connection());
    } catch (...) {
        DBEdit_CODIGO_EMPRESA->setFocus();
        throw;
    }
    atualizaChaveNaSaida(false);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit32Exit()
{
    dataset::Query &q = nota();
    saiPropriedadeRural(q, q.connection());
}

// Decides, each time a date edit is entered, whether it may be changed. An empty message means
// yes; otherwise the message is shown and the edit becomes read-only.
void TF_Nota_Entrada_Detalhe_Novo::bloqueiaData(ui::DBEdit *edit, const QString &nome)
{
    dataset::Query &q = nota();
    // Read from the stored row, so an invoice not saved yet has no linked report, and a change
    // made elsewhere is noticed.
    const bool boletins = !q.connection()
                               .query(QStringLiteral("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S "
                                                     "AND ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL"),
                                      db::Params{}.set(QStringLiteral("S"), campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble(), db::ParamType::Float))
                               .isEmpty();
    const QString m = mensagemDataBloqueada(nome, categoria.solicitarBoletimOcorrencia, boletins, campo(q, "IMPRIME_NOTA"));
    if (!m.isEmpty())
        MessageDlg(m, mtWarning, mbOK);
    // Works in both directions: a date locked at an earlier entry becomes editable again once
    // there is no message for it.
    edit->SetReadOnly(!m.isEmpty());
}

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Enter()
{
    bloqueiaData(DBEdit_DATA_ENTRADA, QStringLiteral("Data de Entrada"));
}

void TF_Nota_Entrada_Detalhe_Novo::dbDataEmissaoEnter()
{
    bloqueiaData(DBEdit_DATA_EMISSAO, QStringLiteral("Data de Emissão"));
}

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Exit()
{
    if (!MainTable)
        return;
    // The rule depends on the date just entered, so the group is decided here without running the
    // whole category again.
    GRB_RegraFinanceira->setVisible(verificaNovaDevFinanceira(campo(*MainTable, "DATA_ENTRADA").toDateTime().date()));
}

// --- What the record rules ask ------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::focaControle(const QString &controle)
{
    // Translates the names used by the record rules into controls. An unknown name leaves w null
    // and the focus unchanged; a problem with the model or the access key leads to the invoice
    // number.
    QWidget *w = nullptr;
    if (controle == QLatin1String("SERIE"))
        w = DBEdit_SERIE;
    else if (controle == QLatin1String("PARCEIRO"))
        w = DBEdit1;
    else if (controle == QLatin1String("MODELO") || controle == QLatin1String("CHAVE"))
        w = DBEdit_NOTA_ENTRADA;
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

// Binds the edits to the supplier first and then opens them, so what the user types goes into the
// supplier's fields.
void TF_Nota_Entrada_Detalhe_Novo::habilitaFornecedor()
{
    HabilitaFornecedorOuCliente(0);
    DBEdit1->setEnabled(true);
    DBEdtCNPJPessoa->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Novo::exibePropriedadeRural(bool visivel)
{
    // Hiding the property also empties it, so a value the user can no longer see is not saved with
    // the invoice. Outside editing the record is left as it is, and only the panel disappears.
    if (!visivel && MainTable && (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert)) {
        for (const char *z : {"ID_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL"})
            if (dataset::Field *f = MainTable->FindField(QString::fromLatin1(z)))
                f->Clear();
    }
    panel_propriedade->setVisible(visivel);
    DBEdit32->setEnabled(visivel);
    DBEdit32->SetReadOnly(!visivel);
    b_propriedade->setEnabled(visivel);
}

// Only locks: false leaves a control as it is and does not open it. aplicaEstado sets the category
// edit again from the situation, so this has to be called after it for the lock to hold.
void TF_Nota_Entrada_Detalhe_Novo::travaCampos(bool categoriaTravada, bool empresaTravada)
{
    if (categoriaTravada) {
        DBEdit28->setEnabled(false);
        b_categoria->setEnabled(false);
    }
    if (empresaTravada) {
        DBEdit_CODIGO_EMPRESA->setEnabled(false);
        btnPesquisaEmpresa->setEnabled(false);
    }
}

} // namespace korva::entry_invoice
