/*
 * Builds and drives the window that edits how a payable title is paid, with one tab per bank taken
 * from a table. Creation makes the controls under fixed object names; showing the window attaches
 * the current row and picks the bank's tab. From then on row and lists are gathered into one
 * input, the payment rules turn it into a state, and that state is applied to controls and row. A
 * boleto code, typed or scanned, is checked, split into row fields and shown in a grid. The layout
 * kept in `m_leiautePagfor` decides which of the two pages of bank 237 these steps work on.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/FolhasPelaAtual.h"
#include "payables/windows/LegendasModalidade.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "globals/U_Controles.h"
#include "globals/U_KORVA.h"
#include "payables/core/CodigoBarras.h"
#include "payables/core/TipoCodBar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSerialPort>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;

namespace korva::payables {

using namespace korva;

namespace {

// One bank page: its tab, caption and bank, its sheet control with the sheets, the forms-of-entry list,
// the boleto code edit with its layout group, the edit of bills and taxes with a bar code, and the
// "Cadastrar Bancos" button.
struct PaginaBanco
{
    // Names in this struct are object names: criaPagina creates the controls under them and the
    // other methods find them again by the same text, so renaming one means renaming it in the
    // rules as well.
    const char *aba;
    const char *legenda;
    // Not unique in the table: 237 has two entries, told apart by `cnab240`.
    int banco;
    // Looked at by the page lookup for bank 237 only; for the other banks the entry matches
    // whatever layout is in force.
    bool cnab240;
    const char *folhas;
    // The first name has to be the credit sheet, because AbreListasBanco puts the look-up lists of
    // the bank on `*abas.begin()`.
    std::initializer_list<const char *> abas;
    const char *lista;
    const char *codigo;
    // The group's two radio buttons get this name plus a suffix: ".0" for the bar code and ".1"
    // for the typed line.
    const char *leiaute;
    // Null on pages without such an edit, so every loop over the two code edits tests for it.
    const char *codigoTributos;
    const char *cadastro;
};

// The order here is the order of the tabs. Entries are passed around by address, and those
// addresses also serve as keys in controlesDasRegras, so the table has to stay one constant array.
const PaginaBanco kPaginas[] = {
    {"TabBrasil", "Banco do Brasil", 1, false, "pgFormaLancBB", {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB"}, "dbFormaLancamento",
     "edtCodBarBB", "rgTipoLayoutBB", nullptr, "cadBanco"},
    {"TabSantander", "Santander", 33, false, "pgFormaLancSantander",
     {"TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander", "TabContasTributosComCodigoBarrasSantander"},
     "dbFormaLancamentoSantander", "edtCodBarSantander", "rgTipoLayoutSantander", "edtCodBarraSantanderCtaTriComCodigoBarra", "SpeedButton14"},
    {"tabBanrisul", "Banrisul", 41, false, "pgcBanrisulTipoDocumentos",
     {"tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo"}, "cmbBanrisulModalidade",
     "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "EdtCodBarraBanrisulCtaTriComCodigoBarra", "SpeedButton31"},
    {"TabBradesco", "Bradesco", 237, false, "PageControl2", {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"},
     "DBComboBox1", "ed_Codigo_Barra", "rg_Linha_Barra", nullptr, "SpeedButton5"},
    {"TabBradescoCNAB240", "Bradesco", 237, true, "pgFormaLancBradesco",
     {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "TabIpvaBradeco", "TabContasTributosComCodigoBarras", "TabPix"},
     "DBCBFormaLancamentoBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco", "edtCodBarraBradescoCtaTriComCodigoBarra", "SpeedButton25"},
    {"TabItau", "Itaú", 341, false, "pgFormaLancItau", {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"},
     "dbFormaLancamentoItau", "edtCodBarItau", "rgTipoLayoutItau", nullptr, "SpeedButton21"},
    {"TabReal", "Banco Real", 356, false, "pgFormaLancReal", {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal"},
     "dbFormaLancamentoReal", "edtCodBarReal", "rgTipoLayoutReal", nullptr, "SpeedButton15"},
    {"TabHSBC", "HSBC", 399, false, "PageControl3", {"TabSheet1", "TabSheet2"}, "DBComboBox2", "edtCodBarHSBC", "rgTipoLayoutHSBC", nullptr,
     "SpeedButton17"},
    {"TabUnibanco", "Unibanco", 409, false, "pgFormaLancUnb", {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb"}, "dbFormaLancamentoUnb",
     "edtCodBarUnb", "rgTipoLayoutUnb", nullptr, "SpeedButton19"},
    {"tabSafra", "Safra", 422, false, "pgcSafraTipoDocumentos", {"tabSafraContaCorrente", "tabSafraTitulo"}, "cmbSafraModalidade",
     "edtSafraCodBarraTT", "rgpSafraTipoLayout", nullptr, "btnCadastraBancoSafra"},
    {"tabSofisa", "Sofisa", 637, false, "pgcSofisaTipoDocumentos",
     {"tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "tabSofisaPIX"}, "cmbSofisaModalidade",
     "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "EdtCodBarraSofisaCtaTriComCodigoBarra", "SpeedButton36"},
    {"TabCitibank", "CitiBank", 745, false, "pgFormaLancCtb", {"TabCreditoCCCtb", "TabDupBancariaCtb"}, "dbFormaLancamentoCtb", "edtCodBarCtb",
     "rgTipoLayoutCtb", nullptr, "SpeedButton35"},
    {"TbSSicoob", "SICOOB", 756, false, "PgCSicoob",
     {"TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob"}, "DBLkC_ModalidadeSicoob",
     "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra", "btnCadastraBancoSicoob"},
};

// Finds the page for a bank and layout. (237, false) gives "TabBradesco" and (237, true) gives
// "TabBradescoCNAB240", while (33, true) still gives "TabSantander". A bank without a page, 0
// included, gives null, and callers must test for that.
const PaginaBanco *paginaDoBanco(int banco, bool cnab240)
{
    for (const PaginaBanco &p : kPaginas)
        if (p.banco == banco && (banco != 237 || p.cnab240 == cnab240))
            return &p;
    return nullptr;
}

// For object and column names, which are plain ASCII; captions with accents are UTF-8 and go
// through `fromUtf8` instead.
QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// The names of the controls the rules of a bank touch, beyond its sheets: every form of entry the rules know
// is run once.
QStringList calculaControlesDasRegras(const PaginaBanco &p)
{
    // The list starts with an empty code, because a row with no form of entry chosen yet also goes
    // through the rules.
    QStringList codigos{QString()};
    // Gives the two-digit codes with their leading zero, "00" to "99"; 7 becomes "07".
    for (int i = 0; i < 100; ++i)
        codigos << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    // The codes that the two-digit loop cannot produce.
    for (const char *c : {"071", "072", "073", "081", "083", "CC", "DOC", "TED", "CHQ", "CAB", "COB"})
        codigos << latin(c);
    // Names shared between pages are kept out of the per-page list; the observation panel is put
    // back below for bank 33 alone.
    const QSet<QString> comuns{QStringLiteral("TabPix"), QStringLiteral("pnlObservacao")};
    QSet<QString> folhas;
    for (const char *f : p.abas)
        folhas << latin(f);
    QStringList nomes;
    QSet<QString> vistos;
    // Collects a name once, in the order of first appearance, which later sets its place in the
    // page's grid. A dotted name such as "rgX.1" is judged by its part before the dot, so the
    // sheets and the sheet control, which criaPagina builds itself, are left out in either form.
    const auto junta = [&](const QString &nome) {
        QString base = nome.section(QLatin1Char('.'), 0, 0);
        if (folhas.contains(base) || comuns.contains(base) || base == latin(p.folhas) || vistos.contains(nome))
            return;
        vistos.insert(nome);
        nomes << nome;
    };
    // A new row changes only what the rules write, never which controls they show, enable or caption: one run
    // per form of entry is enough.
    for (const QString &codigo : codigos) {
        // A row being edited but not new, on this page's bank and layout; only the form of entry
        // changes from run to run.
        EntradaModalidade e;
        e.banco = p.banco;
        e.cnab240 = p.cnab240;
        e.modalidade = codigo;
        e.novo = false;
        e.editando = true;
        e.bancoFornecedor = 341;
        const EstadoModalidade r = HabilitaCamposModalidade(e);
        for (const QString &n : r.visivel.keys())
            junta(n);
        for (const QString &n : r.habilitado.keys())
            junta(n);
        // A key ending in ".maxLength" sets a property of an edit and is no control of its own, so
        // "edtX.maxLength" is collected as "edtX". Other dotted keys name a radio button and stay
        // whole.
        for (const QString &n : r.texto.keys())
            junta(n.endsWith(QLatin1String(".maxLength")) ? n.section(QLatin1Char('.'), 0, 0) : n);
    }
    if (p.banco == 33)
        nomes << QStringLiteral("pnlObservacao");
    return nomes;
}

// The same, worked out once per bank page for the whole session: every detail window creates its editor, and
// the rules do not change while the module runs.
const QStringList &controlesDasRegras(const PaginaBanco &p)
{
    // Keyed by the address of the table entry. The reference returned points into the hash, and
    // working out a further page inserts there and may move the entries, so use it before asking
    // for another page.
    static QHash<const PaginaBanco *, QStringList> feitos;
    auto it = feitos.find(&p);
    if (it == feitos.end())
        it = feitos.insert(&p, calculaControlesDasRegras(p));
    return it.value();
}

// Chooses the kind of control from the prefix of its name, case included, and the first group that
// matches wins. "memoChave" becomes a line edit, "SpeedButton9" a button, and a name without a
// known prefix, such as "pnlPagadorItau", a plain frame.
QWidget *criaControle(QWidget *pai, const QString &nome)
{
    const auto comeca = [&](std::initializer_list<const char *> prefixos) {
        for (const char *p : prefixos)
            if (nome.startsWith(latin(p)))
                return true;
        return false;
    };
    // Held in a variable because `constData()` points into it and has to stay valid through the
    // calls below.
    const QByteArray n = nome.toLatin1();
    const QString legenda = internal::legendaControle(nome);
    if (comeca({"lbl", "Lbl", "Label"}))
        return forms::control<QLabel>(pai, n.constData(), ui::ControlKind::None, legenda);
    if (comeca({"psq", "btn", "SpeedButton"})) {
        auto *botao = forms::control<QToolButton>(pai, n.constData(), ui::ControlKind::None);
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(legenda.isEmpty() ? QStringLiteral("Pesquisa") : legenda);
        return botao;
    }
    if (comeca({"edt", "Edt", "dbe", "db", "DBM", "memo", "DBEdit", "ed_", "Edit"}))
        return forms::control<QLineEdit>(pai, n.constData(), ui::ControlKind::None);
    // criaPagina casts the control made for a dotted name straight to QGroupBox, so the group part
    // of such a name has to start with one of these prefixes.
    if (comeca({"rg", "ck", "cx", "Rd"}))
        return forms::control<QGroupBox>(pai, n.constData(), ui::ControlKind::None, legenda);
    return forms::control<QFrame>(pai, n.constData(), ui::ControlKind::None);
}

// The tab control that holds `pagina` as one of its pages, if any.
QTabWidget *abasDe(const QWidget *pagina)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is two parents up.
    // A null widget, or one that is not a page, gives null, which callers use to tell tab pages
    // from ordinary controls.
    if (!pagina || !pagina->parentWidget() || !qobject_cast<QStackedWidget *>(pagina->parentWidget()))
        return nullptr;
    return qobject_cast<QTabWidget *>(pagina->parentWidget()->parentWidget());
}

} // namespace

// Construction takes two steps: FormCreate runs on the finished object, after the constructor.
// `detalhe` must not be null and has to outlive the window, since its data source and queries are
// used throughout.
TF_Titulo_Pagar_Detalhe_Modalidade *TF_Titulo_Pagar_Detalhe_Modalidade::create(TF_Titulo_Pagar_Detalhe *detalhe)
{
    auto *w = new TF_Titulo_Pagar_Detalhe_Modalidade(detalhe);
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(TF_Titulo_Pagar_Detalhe *detalhe) : TF_DetailGrid2(nullptr), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    // Kept as a replaceable function, so the bank register can be opened in another way;
    // cadBancoClick does nothing when it is empty.
    abreCadastroBancos = [](QWidget *owner) { TF_Banco::abre(owner); };
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    // The port is a child object, so a base class destructor would delete it after this class's
    // own members are gone. Closing it here stops the reading while the handlers can still use
    // them.
    if (ComPortLeitor && ComPortLeitor->isOpen())
        ComPortLeitor->close();
}

// Builds all pages at once, whatever bank the row has; MostraTabBanco later shows the one that
// fits. `MainTable` is assigned in FormShow and not here, which is why handlers connected below
// test it before use.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate()
{
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    auto *principal = new QVBoxLayout(Client);
    auto *topo = new QHBoxLayout;
    principal->addLayout(topo);
    DBEdit2 = forms::control<ui::DBEdit>(Client, "DBEdit2", ui::ControlKind::None);
    DBEdit2->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
    DBEdit2->SetDataField(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    lblBancoModalidade = forms::control<QLabel>(Client, "lblBancoModalidade", ui::ControlKind::None);
    SpeedButton6 = forms::control<QToolButton>(Client, "SpeedButton6", ui::ControlKind::TSpeedButton);
    SpeedButton6->setToolTip(QStringLiteral("Pesquisa Banco"));
    SpeedButton7 = forms::control<QToolButton>(Client, "SpeedButton7", ui::ControlKind::TSpeedButton);
    SpeedButton7->setText(QStringLiteral("Cadastrar Bancos"));
    B_AtualizaCadForn = forms::control<QToolButton>(Client, "B_AtualizaCadForn", ui::ControlKind::TSpeedButton);
    B_AtualizaCadForn->setText(QStringLiteral("&Atualizar Fornecedor"));
    B_AtualizaCadForn->setToolTip(QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_Leitor = forms::control<QToolButton>(Client, "B_Leitor", ui::ControlKind::TSpeedButton);
    B_Leitor->setText(QStringLiteral("&Leitor"));
    B_Leitor->setToolTip(QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    DBEdit2->setMaximumWidth(80);
    topo->addWidget(forms::captionFor(DBEdit2, QStringLiteral("Banco da Modalidade")));
    topo->addLayout(forms::lookupRow(DBEdit2, SpeedButton6, lblBancoModalidade), 1);
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton7, B_AtualizaCadForn, B_Leitor})
        topo->addWidget(w);

    // The bank pages are taller than a screen: they scroll under the paying bank's line, the field grid with them.
    auto *rolagem = new QScrollArea(Client);
    rolagem->setObjectName(QStringLiteral("sbPaginas"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *paginas = new QWidget(rolagem);
    auto *paginasLayout = new QVBoxLayout(paginas);
    paginasLayout->setContentsMargins(0, 0, 0, 0);
    rolagem->setWidget(paginas);
    principal->addWidget(rolagem, 1);
    PageControl1 = forms::control<internal::FolhasPelaAtual>(paginas, "PageControl1", ui::ControlKind::TPageControl);
    paginasLayout->addWidget(PageControl1);
    for (int i = 0; i < int(std::size(kPaginas)); ++i)
        criaPagina(i);
    // Column 0 holds the description, 1 the value and 2 the name of the row field that the value
    // belongs to. SetaValorCampoBoleto reads the hidden column 2 to know where to write.
    grdBoleto = forms::control<QTableWidget>(paginas, "grdBoleto", ui::ControlKind::None, 0, 3);
    grdBoleto->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor"), QStringLiteral("Nome")});
    grdBoleto->setColumnHidden(2, true);
    grdBoleto->setColumnWidth(0, 220);
    grdBoleto->horizontalHeader()->setStretchLastSection(true);
    grdBoleto->setMinimumHeight(150);
    paginasLayout->addWidget(grdBoleto);
    // The page ends below its fields; the room the window has left stays below it.
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    paginasLayout->addStretch(1);
    resize(1000, 700);

    ComPortLeitor = new QSerialPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    // Only a starting name: ConfiguraLeitorCodBar applies the stored parameters and opens the port
    // each time the window is shown.
    ComPortLeitor->setPortName(m_configuracao.porta);
    connect(ComPortLeitor, &QSerialPort::readyRead, this, [this] { forms::guarded([this] { recebeLeitor(); }); });
    // The test for an open port keeps failures of `open` out of here, since ConfiguraLeitorCodBar
    // reports those itself. It also stops a second message once falhaLeitor has closed the port.
    connect(ComPortLeitor, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError erro) {
        // The device went away (unplugged) or can no longer be read: the window goes on without the reader.
        if ((erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError) && ComPortLeitor->isOpen())
            forms::guarded([this] { falhaLeitor(); });
    });

    connect(SpeedButton7, &QToolButton::clicked, this, [this] { forms::guarded([this] { cadBancoClick(); }); });
    connect(B_AtualizaCadForn, &QToolButton::clicked, this, [this] { forms::guarded([this] { AtualizaContaFornecedor(); }); });
    connect(B_Leitor, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_LeitorClick(); }); });
    // While FormShow runs, `m_mostrando` is set and tab changes made by the code are ignored;
    // FormShow arranges the page itself once the row and the lists are ready.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_mostrando)
            forms::guarded([this] { PageControl1Change(); });
    });
    // `anterior` is the row being left, and it is -1 when no cell was current before, in which
    // case there is nothing to write.
    connect(grdBoleto, &QTableWidget::currentCellChanged, this, [this](int, int, int anterior, int) {
        if (anterior < 0)
            return;
        forms::guarded([this, anterior] {
            // Moving the current cell back and forth here changes the current cell again: without the blocker
            // each move would call this handler anew, without end.
            const QSignalBlocker semEco(grdBoleto);
            const int atual = grdBoleto->currentRow();
            // SetaValorCampoBoleto(false) writes the current row of the grid, so the old row is
            // made current for a moment. Going from row 2 to row 5 writes row 2, then row 5.
            // `NoUpdate` leaves the selection alone, and the current cell ends in the value
            // column.
            grdBoleto->setCurrentCell(anterior, 1, QItemSelectionModel::NoUpdate);
            SetaValorCampoBoleto(false);
            grdBoleto->setCurrentCell(atual, 1, QItemSelectionModel::NoUpdate);
            SetaValorCampoBoleto(false);
        });
    });
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    FirstTabField = DBEdit2;
    montaCodBar();
    montaPix();
    montaBancos();
    montaTributos();
    montaPesquisas();
    montaLampadas();
    montaFolhasContaBoleto();
    // The groups the page set-up made without a title get the meaning of their name.
    for (QGroupBox *grupo : PageControl1->findChildren<QGroupBox *>())
        if (grupo->title().trimmed().isEmpty())
            grupo->setTitle(internal::legendaControle(grupo->objectName()));
}

// Builds one page from top to bottom: the list of forms, the sheets, the line with the boleto
// code, then the grid of controls the rules need. `indice` must be a valid position in `kPaginas`;
// it is not checked.
void TF_Titulo_Pagar_Detalhe_Modalidade::criaPagina(int indice)
{
    const PaginaBanco &p = kPaginas[indice];
    auto *aba = forms::control<QWidget>(PageControl1, p.aba, ui::ControlKind::TTabSheet);
    PageControl1->addTab(aba, QString::fromUtf8(p.legenda));
    auto *layout = new QVBoxLayout(aba);
    auto *linha = new QHBoxLayout;
    layout->addLayout(linha);
    auto *lista = forms::control<QComboBox>(aba, p.lista, ui::ControlKind::None);
    linha->addWidget(new QLabel(QStringLiteral("Forma de Lançamento"), aba));
    linha->addWidget(lista);
    auto *cadastro = forms::control<QToolButton>(aba, p.cadastro, ui::ControlKind::TSpeedButton);
    cadastro->setText(QStringLiteral("Cadastrar Bancos"));
    linha->addWidget(cadastro);
    connect(cadastro, &QToolButton::clicked, this, [this] { forms::guarded([this] { cadBancoClick(); }); });
    const int banco = p.banco;
    // `activated` fires for a choice by the user only, so the `setCurrentIndex` calls that show
    // the row's code do not count as a new choice. The bank goes along as a number, and the
    // handler looks up the page again with the layout then in force.
    connect(lista, &QComboBox::activated, this, [this, banco](int i) { forms::guarded([this, banco, i] { FormaLancamentoChange(banco, i); }); });

    // The sheets take the room their fields need, no more: the fields the page rules arrange below them follow
    // at once instead of far down the page.
    auto *folhas = forms::control<internal::FolhasPelaAtual>(aba, p.folhas, ui::ControlKind::TPageControl);
    folhas->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(folhas);
    for (const char *f : p.abas)
        folhas->addTab(forms::control<QWidget>(folhas, f, ui::ControlKind::TTabSheet), internal::legendaFolha(latin(f)));

    // The boleto code: its layout, the edit and the reader's lamp.
    auto *codigo = new QHBoxLayout;
    layout->addLayout(codigo);
    auto *leiaute = forms::control<QGroupBox>(aba, p.leiaute, ui::ControlKind::None, QStringLiteral("Tipo Lay-Out"));
    auto *lLeiaute = new QHBoxLayout(leiaute);
    const QByteArray nome = QByteArray(p.leiaute);
    // The surrounding QByteArray makes a real byte array of the joined name; it lives until the
    // end of the statement, long enough for `constData()`.
    auto *barra = forms::control<QRadioButton>(leiaute, QByteArray(nome + ".0").constData(), ui::ControlKind::None, QStringLiteral("Código de Barra"));
    auto *linhaDig = forms::control<QRadioButton>(leiaute, QByteArray(nome + ".1").constData(), ui::ControlKind::None, QStringLiteral("Linha Digitável"));
    lLeiaute->addWidget(barra);
    lLeiaute->addWidget(linhaDig);
    // Layout 0, the bar code, is the starting state; FormShow sets it again for each showing.
    barra->setChecked(true);
    codigo->addWidget(leiaute);
    for (const char *nomeEdit : {p.codigo, p.codigoTributos}) {
        if (!nomeEdit)
            continue;
        auto *edit = forms::control<QLineEdit>(aba, nomeEdit, ui::ControlKind::None);
        // Room for the longer of the two code forms, 47 digits for the typed line against 44 for
        // the bar code. The rules can change it later through a ".maxLength" key.
        edit->setMaxLength(47);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
        edit->setPalette(pal);
        codigo->addWidget(edit);
        const QString n = latin(nomeEdit);
        // Enter (typed, or sent by a keyboard reader after the digits) applies the code before the window's
        // Enter rule moves the focus on, whose exit then checks it.
        forms::onEnterKey(edit, [this, n] {
            // Stays false unless CodigoBarraEnter ran to its end and accepted the code.
            bool segue = false;
            forms::guarded([this, n, &segue] { segue = CodigoBarraEnter(n); });
            return segue;
        });
        // `editingFinished` comes both on Enter and on losing the focus. With Enter the edit still
        // has the focus, so the test lets only a real exit through.
        connect(edit, &QLineEdit::editingFinished, this, [this, n, edit] {
            if (!edit->hasFocus())
                forms::guarded([this, n] { CodigoBarraExit(n); });
        });
    }

    // The panels, edits and groups the rules of the bank arrange.
    auto *campos = new QWidget(aba);
    campos->setObjectName(QStringLiteral("pnlRegras") + latin(p.aba));
    auto *grade = new QGridLayout(campos);
    layout->addWidget(campos);
    // Counts the cells of the grid, four to a row: the sixth cell has n = 5 and goes to row 1,
    // column 1. Radio buttons sit inside their group and take no cell.
    int n = 0;
    for (const QString &c : controlesDasRegras(p)) {
        // A dotted name is one option of a radio group, "group.position". The group box is made
        // when its first option turns up, and the later options of that group find it by name.
        if (c.contains(QLatin1Char('.'))) {
            const QString grupo = c.section(QLatin1Char('.'), 0, 0);
            auto *box = aba->findChild<QGroupBox *>(grupo);
            if (!box) {
                // The cast holds only because criaControle gives a group box for the prefixes such
                // names start with.
                box = static_cast<QGroupBox *>(criaControle(campos, grupo));
                new QVBoxLayout(box);
                grade->addWidget(box, n / 4, n % 4);
                ++n;
            }
            QString legenda = internal::legendaControle(c);
            // Options without a known caption are numbered from one, so the name ending in ".1"
            // reads "Opção 2".
            if (legenda.isEmpty())
                legenda = QStringLiteral("Opção %1").arg(c.section(QLatin1Char('.'), 1).toInt() + 1);
            auto *item = forms::control<QRadioButton>(box, c.toLatin1().constData(), ui::ControlKind::None, legenda);
            box->layout()->addWidget(item);
            continue;
        }
        // Searches the whole window and not just this tab: a control made earlier, on this page or
        // another, is used again, because later lookups go by name and a second one would make
        // them ambiguous.
        if (findChild<QWidget *>(c))
            continue;
        QWidget *controle = criaControle(campos, c);
        if (qobject_cast<QLineEdit *>(controle)) {
            // An edit with its caption before it, in one cell.
            auto *celula = new QHBoxLayout;
            const QString legenda = internal::legendaControle(c);
            auto *rotulo = new QLabel(legenda.isEmpty() ? QStringLiteral("Valor") : legenda, campos);
            rotulo->setBuddy(controle);
            // The caption is stored with the name of its edit, and acompanhaLegendas finds the
            // edit by that name each time.
            m_legendas.append({rotulo, c});
            celula->addWidget(rotulo);
            celula->addWidget(controle, 1);
            grade->addLayout(celula, n / 4, n % 4);
        } else {
            grade->addWidget(controle, n / 4, n % 4);
        }
        ++n;
    }
}

// Null when the bank has no page.
QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::abaBanco(int banco, bool cnab240) const
{
    const PaginaBanco *p = paginaDoBanco(banco, cnab240);
    return p ? controle(latin(p->aba)) : nullptr;
}

// Asks for the flag of the tab and not for the page's own visibility, since a page that is merely
// not in front is hidden too. A null page counts as not visible.
bool TF_Titulo_Pagar_Detalhe_Modalidade::abaVisivel(QWidget *aba) const
{
    QTabWidget *abas = abasDe(aba);
    return abas && abas->isTabVisible(abas->indexOf(aba));
}

// Tells whether the rules show a control, not whether it can be seen at this moment. `isHidden()`
// ignores the parents, so an edit on a sheet behind the current one still counts as visible. A
// name without a control counts as not visible.
bool TF_Titulo_Pagar_Detalhe_Modalidade::visivel(const QString &nome) const
{
    QWidget *w = controle(nome);
    if (!w)
        return false;
    if (abasDe(w))
        return abaVisivel(w);
    return !w->isHidden();
}

// The payment form row. It dereferences `MainTable`, so it may be called only after FormShow has
// assigned it.
dataset::Query &TF_Titulo_Pagar_Detalhe_Modalidade::linha() const
{
    return *MainTable;
}

// The title's own row, held by the detail window; not to be mixed up with the payment form row of
// `linha()`.
dataset::DataSet &TF_Titulo_Pagar_Detalhe_Modalidade::titulo() const
{
    return *m_detalhe->MainTable;
}

// True for a changed and for a new row; false, without failing, while no table is attached.
bool TF_Titulo_Pagar_Detalhe_Modalidade::editando() const
{
    return MainTable && (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert);
}

// Gives 0 while no row is open, and as no page has that number the page lookups then give null.
int TF_Titulo_Pagar_Detalhe_Modalidade::banco() const
{
    return MainTable && MainTable->Active() ? linha().FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger() : 0;
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::modalidade() const
{
    return MainTable && MainTable->Active() ? linha().FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString() : QString();
}

// Gathers what the rules need from row, title and lists. It reads the row without a test, so
// `MainTable` must be open. The result is a snapshot: after the rules have written to the row it
// has to be taken again.
EntradaModalidade TF_Titulo_Pagar_Detalhe_Modalidade::entrada() const
{
    EntradaModalidade e;
    e.banco = banco();
    e.cnab240 = m_leiautePagfor == QLatin1String("CNAB 240");
    e.modalidade = modalidade();
    // The text shown in the page's list comes first; the description stored in the row is used
    // only when the page is missing or its list shows nothing.
    if (const PaginaBanco *p = paginaDoBanco(e.banco, e.cnab240))
        if (auto *lista = controle<QComboBox>(latin(p->lista)))
            e.descricao = lista->currentText();
    if (e.descricao.isEmpty())
        e.descricao = linha().FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).AsString();
    e.pagamentoFgts = linha().FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger();
    e.novo = linha().State() == dataset::dsInsert;
    e.editando = editando();
    e.codigoFavorecido = titulo().FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger();
    e.bancoFornecedor = linha().FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger();
    e.tipoDocumento = linha().FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsString();
    e.indicativoForma = linha().FieldByName(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")).AsString();
    return e;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovoRegistro(dataset::Query &modalidades)
{
    // The class name in front is needed: without it this method would call itself.
    forms::RecordProtocol::NovoRegistro(modalidades);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AlteraRegistro(dataset::Query &modalidades)
{
    forms::RecordProtocol::AlteraRegistro(modalidades);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ExcluiRegistro(dataset::Query &modalidades)
{
    forms::RecordProtocol::ExcluiRegistro(modalidades);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::focaValor()
{
    if (QWidget *w = controle(QStringLiteral("DBEdit1")))
        w->setFocus();
}

// Does nothing when the bank of the row has no page.
void TF_Titulo_Pagar_Detalhe_Modalidade::focaModalidade()
{
    if (const PaginaBanco *p = paginaDoBanco(banco(), m_leiautePagfor == QLatin1String("CNAB 240")))
        if (QWidget *w = controle(latin(p->lista)))
            w->setFocus();
}

// Carries a state from the rules over to the window and, while editing, to the row. Names the
// window has no control for are passed over. The order counts: tabs are shown before one is
// brought to the front, and captions follow at the end, once their edits are settled.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplica(const EstadoModalidade &e)
{
    for (auto it = e.visivel.begin(); it != e.visivel.end(); ++it) {
        QWidget *w = controle(it.key());
        if (!w)
            continue;
        // A sheet is shown or hidden through its tab. Calling `setVisible` on the page itself
        // would leave the tab in place and interfere with the stack, which shows only the current
        // page.
        if (QTabWidget *abas = abasDe(w))
            abas->setTabVisible(abas->indexOf(w), it.value());
        else
            w->setVisible(it.value());
    }
    for (auto it = e.habilitado.begin(); it != e.habilitado.end(); ++it)
        if (QWidget *w = controle(it.key()))
            w->setEnabled(it.value());
    for (auto it = e.editavel.begin(); it != e.editavel.end(); ++it) {
        QWidget *w = controle(it.key());
        // A radio group bound to the row has its own read-only switch; other controls go through
        // BloqueiaCampo, with 1 for editable and 0 for locked.
        if (auto *grupo = qobject_cast<ui::DBRadioGroup *>(w))
            grupo->SetReadOnly(!it.value());
        else if (w)
            forms::BloqueiaCampo(w, it.value() ? 1 : 0);
    }
    for (auto it = e.texto.begin(); it != e.texto.end(); ++it) {
        // Such a key carries a number as text: "edtX.maxLength" with "44" limits the edit "edtX"
        // to 44 characters.
        if (it.key().endsWith(QLatin1String(".maxLength"))) {
            if (auto *edit = controle<QLineEdit>(it.key().section(QLatin1Char('.'), 0, 0)))
                edit->setMaxLength(it.value().toInt());
            continue;
        }
        QWidget *w = controle(it.key());
        // abasDe and `qobject_cast` both accept null, so a missing control needs no test of its
        // own here.
        if (QTabWidget *abas = abasDe(w))
            abas->setTabText(abas->indexOf(w), it.value());
        else if (auto *rotulo = qobject_cast<QLabel *>(w))
            rotulo->setText(it.value());
    }
    if (!e.pagina.isEmpty())
        if (QWidget *w = controle(e.pagina))
            if (QTabWidget *abas = abasDe(w))
                abas->setCurrentWidget(w);
    // The values in the state reach the row only while it is in edit or insert; merely looking at
    // a row leaves it unchanged.
    if (editando())
        AplicaGravacoes(e, linha());
    acompanhaLegendas();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::acompanhaLegendas()
{
    // A caption is shown and enabled as its edit is (the rules name the edits only; an edit may have been
    // replaced by one bound to the row under the same name).
    for (const auto &[rotulo, nome] : std::as_const(m_legendas)) {
        if (!rotulo)
            continue;
        QWidget *edit = controle(nome);
        rotulo->setVisible(edit && !edit->isHidden());
        rotulo->setEnabled(edit && edit->isEnabled());
    }
    escondeRepetidos();
}

// Fills the page's list from the fixed forms of entry: the description is shown and the code is
// stored as item data, which `findData(modalidade())` later uses to select the entry.
void TF_Titulo_Pagar_Detalhe_Modalidade::preencheLista(int banco)
{
    const PaginaBanco *p = paginaDoBanco(banco, m_leiautePagfor == QLatin1String("CNAB 240"));
    if (!p)
        return;
    auto *lista = controle<QComboBox>(latin(p->lista));
    if (BancoComListas(banco))
        return; // AbreListasBanco fills it
    lista->clear();
    for (const FormaLancamento &f : FormasLancamento(banco, p->cnab240))
        lista->addItem(f.descricao, f.codigo);
}

// The counterpart of preencheLista for banks whose lists come from the database. It runs at every
// MostraTabBanco for such a bank, so controls and bindings are made once while the contents are
// read anew each time.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasBanco()
{
    const PaginaBanco *p = paginaDoBanco(banco(), false);
    if (!p)
        return;
    auto *lista = controle<QComboBox>(latin(p->lista));
    lista->clear();
    const db::ResultSet r = linha().connection().query(SQLListaBanco(ListaBanco::Modalidade), {{QStringLiteral("CODIGO_BANCO"), banco()}});
    // The item data is the code that goes into the row; the description is only shown.
    for (int i = 0; i < r.rowCount(); ++i)
        lista->addItem(r.value(i, QStringLiteral("DESCRICAO_MODALIDADE")).toString(), r.value(i, QStringLiteral("MODALIDADE_PAGAMENTO")));
    // The purposes, service types and TED purposes of the bank, in the page's look-up lists.
    const struct
    {
        ListaBanco lista;
        const char *nome;
        const char *codigo;
        const char *descricao;
        const char *legenda;
    } outras[] = {{ListaBanco::FinalidadeDoc, "Q_FinalidadeDocPagto", "FINALIDADE_DOC", "DESCRICAO_FINALIDADE_DOC", "Finalidade DOC"},
                  {ListaBanco::CompTipoServico, "Q_CompTipoServicoPagto", "COMP_TIPO_SERVICO", "DESCRICAO_COMP_TIPO_SERVICO", "Tipo de Serviço"},
                  {ListaBanco::FinalidadeTed, "Q_FinalidadeTedPagto", "FINALIDADE_TED", "DESCRICAO_FINALIDADE_TED", "Finalidade TED"}};
    // They are kinds of credit: on the credit sheet (the page's first), each with its caption.
    QWidget *aba = controle(latin(p->aba));
    // Relies on the order of `abas` in the page table, where the credit sheet stands first.
    QWidget *credito = controle(latin(*p->abas.begin()));
    for (const auto &o : outras) {
        // Looked up first, because an earlier showing may already have made it.
        auto *combo = aba->findChild<QComboBox *>(latin(o.nome));
        if (!combo) {
            combo = forms::control<QComboBox>(credito, o.nome, ui::ControlKind::None);
            auto *fila = new QHBoxLayout;
            fila->addWidget(forms::captionFor(combo, QString::fromUtf8(o.legenda)));
            fila->addWidget(combo, 1);
            if (auto *coluna = qobject_cast<QBoxLayout *>(credito->layout()))
                coluna->insertLayout(coluna->count() - 1, fila); // above the sheet's closing stretch
        }
        // Each list is bound to its field of the row, as a bound look-up list: it shows the row's code, and the
        // entry chosen puts the row in edit and writes its code (a row that cannot be edited shows its own again).
        if (!combo->findChild<ui::FieldDataLink *>()) {
            auto *vinculo = new ui::FieldDataLink(combo);
            vinculo->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
            vinculo->SetFieldName(latin(o.codigo));
            // Shows the code of the row. Without a field, or with a code the list does not hold,
            // `findData` and the fallback give -1 and the list shows no entry.
            const auto mostra = [combo, vinculo] {
                const dataset::Field *f = vinculo->Field();
                combo->setCurrentIndex(f ? combo->findData(f->AsString()) : -1);
            };
            connect(vinculo, &ui::FieldDataLink::dataChanged, combo, mostra);
            connect(combo, &QComboBox::activated, combo, [combo, vinculo, mostra](int indice) {
                forms::guarded([&] {
                    dataset::Field *f = vinculo->Field();
                    // `Edit()` comes last, so the row is put into edit only when there is a field
                    // and a real entry to write.
                    if (!f || indice < 0 || !vinculo->Edit()) {
                        mostra();
                        return;
                    }
                    f->SetValue(combo->itemData(indice));
                });
            });
        }
        // Refilling does not fire `activated`, so emptying and loading the list writes nothing to
        // the row. The selection is lost on the way, which is why the row's code is selected again
        // afterwards.
        combo->clear();
        const db::ResultSet l = linha().connection().query(SQLListaBanco(o.lista), {{QStringLiteral("CODIGO_BANCO"), banco()}});
        for (int i = 0; i < l.rowCount(); ++i)
            combo->addItem(l.value(i, latin(o.descricao)).toString(), l.value(i, latin(o.codigo)));
        combo->setCurrentIndex(combo->findData(linha().FieldByName(latin(o.codigo)).AsString()));
    }
}

// Shows the tab of the row's bank, hides the others, and then fills and arranges that page. With
// no open row all tabs are hidden and the rest is skipped.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = MainTable && MainTable->Active();
    const int b = banco();
    // The layout is read only for bank 237, the one bank with two pages; for others the last known
    // value stays.
    if (aberta)
        m_leiautePagfor = b == 237 ? LeiautePagfor(linha().connection(), b) : m_leiautePagfor;
    const bool cnab = m_leiautePagfor == QLatin1String("CNAB 240");
    QWidget *escolhida = nullptr;
    for (const PaginaBanco &p : kPaginas) {
        QWidget *aba = controle(latin(p.aba));
        // The same test as in paginaDoBanco, so at most one tab remains; the two must change
        // together.
        const bool mostra = aberta && p.banco == b && (b != 237 || p.cnab240 == cnab);
        PageControl1->setTabVisible(PageControl1->indexOf(aba), mostra);
        if (mostra)
            escolhida = aba;
    }
    if (escolhida)
        PageControl1->setCurrentWidget(escolhida);
    mostraSemBanco(escolhida == nullptr);
    V_ModalidadePagamento.clear();
    if (!aberta)
        return;
    lblBancoModalidade->setText(NomeBanco(linha().connection(), b));
    // The list has to be filled before the code of the row is looked up in it.
    if (BancoComListas(b))
        AbreListasBanco();
    else
        preencheLista(b);
    if (const PaginaBanco *p = paginaDoBanco(b, cnab)) {
        auto *lista = controle<QComboBox>(latin(p->lista));
        // A code that is not in the list gives -1 and leaves the list without a selection.
        lista->setCurrentIndex(lista->findData(modalidade()));
    }
    // Comes after the selection above, since entrada() takes the description from the text the
    // list shows.
    ConfiguraFormaLancamento();
    PreselecionaTipoCodBar(true);
}

// The central step: it runs the rules on the present row, applies the result, places the boleto
// grid and, while editing, fills defaults. It is called after a change of bank, tab or form, and
// does nothing without an open row.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraFormaLancamento()
{
    if (!MainTable || !MainTable->Active())
        return;
    const EntradaModalidade e = entrada();
    const EstadoModalidade estado = HabilitaCamposModalidade(e);
    aplica(estado);
    if (e.banco == 745 && estado.pagina == QLatin1String("TabCreditoCCCtb"))
        dbeFilialCitiBankExit();
    // The field grid of a collection sheet stands on that sheet.
    QWidget *folhaGrade = nullptr;
    // Read after aplica, which may just have brought another sheet to the front. Without a grid
    // the sheet stays null, and that is passed on too.
    if (estado.grade)
        if (const PaginaBanco *p = paginaDoBanco(e.banco, e.cnab240))
            if (auto *folhas = controle<QTabWidget>(latin(p->folhas)))
                folhaGrade = folhas->currentWidget();
    colocaGradeBoleto(folhaGrade);
    if (estado.grade)
        CarregaCamposBoleto();
    // The supplier bank's exits of the sheet shown, and the bills-and-taxes sheet by its layout group.
    for (const QString &edit : estado.saidas)
        SaidaBancoFornecedor(edit);
    if (estado.layoutContaTributo) {
        // Three banks' groups are covered: 41 and 637 have their own, and any other bank that asks
        // for this gets the Sicoob group.
        const char *grupo = e.banco == 41 ? "rgpBanrisulTipoLayout" : e.banco == 637 ? "rgpSofisaTipoLayout" : "RdGTipoLayoutTributosSicoob";
        auto *linhaDigitavel = controle<QRadioButton>(latin(grupo) + QStringLiteral(".1"));
        // "L" only when the second button exists and is checked; otherwise "B", the bar code.
        AjustaLayoutContaTributo(linhaDigitavel && linhaDigitavel->isChecked() ? QStringLiteral("L") : QStringLiteral("B"));
    }
    InicializaCamposBanco();
    if (e.banco == 41)
        TipoChaveBanrisulClick();
    // The defaults write to the row, so a row that is only being shown stops here.
    if (!editando())
        return;
    // Takes a fresh entrada(), because aplica and the exits above may have changed the row since
    // `e` was gathered. Visibility and company are passed as functions, so the company is queried
    // only if the defaults ask for it.
    DefaultsFavorecido(linha(), titulo(), entrada(), [this](const QString &n) { return visivel(n); }, [this]() {
        const db::ResultSet r = linha().connection().query(
            QStringLiteral("SELECT RAZAO_SOCIAL, TIPO_PESSOA, CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            {{QStringLiteral("CODIGO_EMPRESA"), titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).Value()}});
        // Stays empty when the company is not found; otherwise it holds the three columns under
        // their own names.
        QVariantMap empresa;
        if (!r.isEmpty())
            for (const char *c : {"RAZAO_SOCIAL", "TIPO_PESSOA", "CGC"})
                empresa.insert(latin(c), r.value(0, latin(c)));
        return empresa;
    });
}

// Only for bank 1 and a row in edit or insert, so FormShow can call it for any bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::DefineFormaLancamentoBB()
{
    if (banco() != 1 || !editando())
        return;
    auto *lista = controle<QComboBox>(QStringLiteral("dbFormaLancamento"));
    // The choice is passed as a position in the list and not as a code, so the order of the
    // entries matters. `payables::` is needed because the member of the same name hides the free
    // function.
    AplicaGravacoes(payables::DefineFormaLancamentoBB(lista->currentIndex(), linha().State() == dataset::dsInsert), linha());
}

// Handles a choice in a page's list: puts the row into edit if needed, writes description and
// code, and then arranges the page anew. The position comes from the list, and one outside it
// counts as no choice.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(int b, int indice)
{
    const PaginaBanco *p = paginaDoBanco(b, m_leiautePagfor == QLatin1String("CNAB 240"));
    if (!p || !MainTable || !MainTable->Active())
        return;
    auto *lista = controle<QComboBox>(latin(p->lista));
    const bool arrumaSozinha = b == 399 || (b == 237 && !p->cnab240);
    // The HSBC list's empty entry chooses nothing.
    const bool nada = indice < 0 || indice >= lista->count() || lista->itemData(indice).toString().isEmpty();
    // Chosen while the row is not being edited: the row goes into edit as a bound list would put it; a row that
    // cannot be edited keeps its form, and the list shows that one again.
    if (!editando()) {
        dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
        // Evaluated from left to right: `Edit()` changes the state of the row, so it is tried only
        // when there is a real choice and both source and row allow editing.
        if (nada || !origem->AutoEdit() || !linha().CanModify() || !origem->Edit()) {
            // The user has already changed the list, so it is set back to the code still in the
            // row.
            lista->setCurrentIndex(lista->findData(modalidade()));
            if (!arrumaSozinha)
                ConfiguraFormaLancamento();
            return;
        }
    }
    if (nada)
        return;
    lista->setCurrentIndex(indice);
    linha().FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).SetValue(lista->itemText(indice));
    // The old Bradesco page and HSBC's arrange their sheets themselves; no page set-up follows.
    if (arrumaSozinha) {
        ArrumaFolhasBanco(lista->itemData(indice).toString(), false);
        return;
    }
    // Three ways to the code: bank 1 decides by position in the list, the banks named next go
    // through their selection rules, and the rest (41, 422, 637 and 756) store the list's code as
    // it is.
    if (b == 1)
        DefineFormaLancamentoBB();
    else if (b == 33 || b == 341 || b == 356 || b == 409 || b == 745 || (b == 237 && p->cnab240))
        EscolheFormaLancamento(b, lista->itemData(indice).toString());
    else
        linha().FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(lista->itemData(indice));
    // Must follow the writing of the code, because entrada() reads the form of entry from the row.
    ConfiguraFormaLancamento();
    PreselecionaTipoCodBar(true);
}

// Applies the rules for a newly chosen form and then the steps that need the database or a
// message: the supplier's bank, the Santander account and the PIX key. The row must already be in
// edit or insert, since those steps write to it directly.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheFormaLancamento(int b, const QString &codigo)
{
    dataset::Query &m = linha();
    // The column may be missing from the title's query; that counts as having no observation.
    const dataset::Field *observacao = titulo().FindField(QStringLiteral("OBSERVACAO_PAGFOR"));
    const EscolhaFormaLancamento r = payables::EscolheFormaLancamento(b, m_leiautePagfor == QLatin1String("CNAB 240"), codigo, m.State() == dataset::dsInsert,
                                                                      m.FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger(),
                                                                      observacao && !observacao->AsString().trimmed().isEmpty());
    aplica(r.estado);
    dataset::Field &bancoFornecedor = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Without a proposal the supplier's bank in the row stays as it is. With one, the bank's name
    // follows when the row has a column for it.
    if (r.propostaBancoFornecedor) {
        if (const std::optional<QVariant> proposta = PropostaBancoFornecedor(m.connection(), m.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(),
                                                                             m.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value())) {
            bancoFornecedor.SetValue(*proposta);
            if (dataset::Field *credito = m.FindField(QStringLiteral("BANCO_CREDITO")))
                credito->SetValue(NomeBanco(m.connection(), *proposta));
        }
    }
    // Tested after the proposal, so a bank proposed just now is checked as well; after the message
    // it is replaced by 33.
    if (r.contaSantander && ExigeContaSantander(bancoFornecedor.Value())) {
        core::MessageBox(MensagemContaSantander(), TituloContaSantander(), core::MB_OK | core::MB_ICONINFORMATION);
        bancoFornecedor.SetValue(33);
    }
    if (!r.aviso.isEmpty())
        core::MessageDlg(r.aviso, core::mtWarning, core::mbOK);
    if (r.chaveFornecedor)
        PropoeChavePixFornecedor(m.connection(), m, titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
}

QLineEdit *TF_Titulo_Pagar_Detalhe_Modalidade::codigoDoBanco() const
{
    const PaginaBanco *p = paginaDoBanco(banco(), m_leiautePagfor == QLatin1String("CNAB 240"));
    return p ? controle<QLineEdit>(latin(p->codigo)) : nullptr;
}

// 1 for the typed line, 0 for the bar code; also 0 when the bank has no page.
int TF_Titulo_Pagar_Detalhe_Modalidade::leiauteDoBanco() const
{
    const PaginaBanco *p = paginaDoBanco(banco(), m_leiautePagfor == QLatin1String("CNAB 240"));
    if (!p)
        return 0;
    auto *linhaDig = controle<QRadioButton>(latin(p->leiaute) + QStringLiteral(".1"));
    return linhaDig && linhaDig->isChecked() ? 1 : 0;
}

// Fills the grid from the field map of the code type and the values in the row. Without a type or
// a page it returns early and the grid keeps what it showed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposBoleto()
{
    const QVariant tipo = linha().FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    if (tipo.isNull() || tipo.toString().isEmpty() || !paginaDoBanco(banco(), m_leiautePagfor == QLatin1String("CNAB 240")))
        return;
    m_mapa = CamposBoleto(linha().connection(), tipo, leiauteDoBanco());
    const QList<LinhaGradeBoleto> grade = GradeBoleto(m_mapa, linha());
    // Rebuilding the rows can change the current cell, and the handler of that signal would write
    // half-filled cells back to the row.
    const QSignalBlocker bloqueio(grdBoleto);
    grdBoleto->setRowCount(0);
    for (const LinhaGradeBoleto &l : grade) {
        const int r = grdBoleto->rowCount();
        grdBoleto->insertRow(r);
        auto *descricao = new QTableWidgetItem(l.descricao);
        descricao->setFlags(descricao->flags() & ~Qt::ItemIsEditable);
        grdBoleto->setItem(r, 0, descricao);
        grdBoleto->setItem(r, 1, new QTableWidgetItem(l.valor));
        // Hidden from the user, but needed to write the value back.
        grdBoleto->setItem(r, 2, new QTableWidgetItem(l.nomeCampo));
    }
}

// Copies grid values into the row: all lines before saving, or just the current one when the cell
// changes. Outside edit and insert, or with an empty grid, nothing is written.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todos)
{
    if (!editando() || grdBoleto->rowCount() == 0)
        return;
    const auto escreve = [this](int r) {
        if (r < 0 || !grdBoleto->item(r, 2) || !grdBoleto->item(r, 1))
            return;
        const QString coluna = grdBoleto->item(r, 2)->text().trimmed();
        if (coluna.isEmpty())
            return;
        // A line whose field the row does not have is passed over.
        if (dataset::Field *f = linha().FindField(coluna))
            EscreveValorCampoBoleto(*f, grdBoleto->item(r, 1)->text());
    };
    if (todos)
        for (int r = 0; r < grdBoleto->rowCount(); ++r)
            escreve(r);
    else
        escreve(grdBoleto->currentRow());
}

// Splits the code in the bank's edit into the fields of the row. An empty text and "!" both count
// as no code.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    QLineEdit *edit = codigoDoBanco();
    if (!edit || edit->text().isEmpty() || edit->text() == QLatin1String("!") || !editando())
        return;
    const QList<CampoBoleto> mapa = CamposBoleto(linha().connection(), linha().FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value(), leiauteDoBanco());
    // Returns the reason for a refusal, and an empty text means accepted. The code is stored and
    // the grid reloaded only in that case.
    const QString recusa = DecompoeCodigoBoleto(edit->text(), mapa, linha());
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtError, core::mbOK);
        return;
    }
    GuardaCodigoBoleto(edit->text(), leiauteDoBanco() == 1, mapa, linha());
    CarregaCamposBoleto();
}

// Stores the code of the page's boleto edit only; for the bills-and-taxes edit, or another page's
// edit, the name differs and nothing happens.
void TF_Titulo_Pagar_Detalhe_Modalidade::guardaCodigoBoleto(const QString &nome, bool linhaDigitavel)
{
    const PaginaBanco *p = paginaDoBanco(banco(), m_leiautePagfor == QLatin1String("CNAB 240"));
    auto *edit = controle<QLineEdit>(nome);
    if (!p || !edit || nome != latin(p->codigo) || !editando())
        return;
    const QVariant tipo = linha().FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    // With no code type in the row the map is empty and no query is made, yet the code is still
    // stored.
    GuardaCodigoBoleto(edit->text(), linhaDigitavel, tipo.isNull() ? QList<CampoBoleto>() : CamposBoleto(linha().connection(), tipo, leiauteDoBanco()),
                       linha());
}

// Run when the edit loses the focus. False means the exit was refused; a code that fails the check
// also gets the focus back.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraExit(const QString &nome)
{
    auto *edit = controle<QLineEdit>(nome);
    if (!edit)
        return true;
    if (!exigeBancoFornecedor(nome))
        return false;
    const int b = banco();
    const bool linhaDigitavel = leiauteDoBanco() == 1;
    // An empty edit may be left freely, and the check applies only to the forms of entry for which
    // TestaCodigoBoleto says so.
    if (!edit->text().isEmpty() && TestaCodigoBoleto(b, m_leiautePagfor == QLatin1String("CNAB 240"), modalidade())) {
        const QString recusa = VerificaCodigoBoleto(edit->text(), linhaDigitavel);
        if (!recusa.isEmpty()) {
            core::MessageDlg(recusa, core::mtError, core::mbOK);
            edit->setFocus();
            return false;
        }
        gravaCodigoSantander(nome, linhaDigitavel);
        if (nome != QLatin1String("edtCodBarSantander"))
            guardaCodigoBoleto(nome, linhaDigitavel);
    }
    // With the typed line, leaving the edit also splits the code into fields; with the bar code
    // layout that happens on Enter alone.
    if (linhaDigitavel)
        CodigoBarraEnter(nome);
    return true;
}

// Run on Enter, and from the exit for a typed line. True lets Enter go on, also when there is no
// code to apply; false means the code was refused and the edit keeps the focus.
bool TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraEnter(const QString &nome)
{
    auto *edit = controle<QLineEdit>(nome);
    // CitiBank's edit is tested without its blanks (a text of blanks is not applied).
    const QString texto = !edit ? QString() : nome == QLatin1String("edtCodBarCtb") ? edit->text().trimmed() : edit->text();
    if (texto.isEmpty() || texto == QLatin1String("!"))
        return true;
    // A code read by a keyboard reader arrives with its Enter before any exit: a whole code (or a longer one) is
    // checked as the exit checks it before its fields are taken apart, so that a misread never fills the grid;
    // a shorter one is refused by the field map with the positions it lacks.
    const bool linhaDigitavel = leiauteDoBanco() == 1;
    PreselecionaTipoCodBar(false);
    // In bar code layout a text of 44 characters is checked here, while one of 43 goes on to
    // SetarCodBarraBoleto; for the typed line the limit is 47.
    if (edit->text().size() >= (linhaDigitavel ? 47 : 44) && TestaCodigoBoleto(banco(), m_leiautePagfor == QLatin1String("CNAB 240"), modalidade())) {
        const QString recusa = VerificaCodigoBoleto(edit->text(), linhaDigitavel);
        if (!recusa.isEmpty()) {
            core::MessageDlg(recusa, core::mtError, core::mbOK);
            edit->setFocus();
            // With the whole text selected, the next reading replaces the bad code instead of
            // being added to it.
            edit->selectAll();
            return false;
        }
    }
    SetarCodBarraBoleto();
    return true;
}

// Reopens the reader with the parameters stored for this company and computer. Whatever fails on
// the way, the port ends closed, the lamps are brought up to date and the window stays usable.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLeitorCodBar()
{
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    // Drops a partly received code, so that it is not joined to the first reading after the port
    // is reopened.
    m_pacotes.limpa();
    try {
        const std::optional<ParametroLeitor> parametro = LeParametroLeitor(linha().connection(), EmpresaAtual(), NomeComputadorCliente().toUpper());
        // No stored parameters means this computer has no reader set up; that is no error, and no
        // message is shown.
        if (!parametro) {
            atualizaLampadas();
            return;
        }
        m_configuracao = AplicaParametroLeitor(*parametro, m_configuracao);
        // Done before opening, so that the port opens with the name and settings just read.
        aplicaConfiguracaoLeitor();
        // An empty port name or a failed `open` is turned into an exception, so both end in the
        // same handler as a failed query.
        if (m_configuracao.porta.isEmpty() || !ComPortLeitor->open(QIODevice::ReadOnly))
            throw core::Exception(ComPortLeitor->errorString());
    } catch (const std::exception &) {
        if (ComPortLeitor->isOpen())
            ComPortLeitor->close();
        atualizaLampadas();
        core::MessageDlg(MensagemFalhaLeitor(), core::mtError, core::mbOK);
        return;
    }
    atualizaLampadas();
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::leitorConectado() const
{
    return ComPortLeitor && ComPortLeitor->isOpen();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::recebeLeitor()
{
    // One read may bring part of a code or several codes; the collector keeps the remainder and
    // hands over complete packets.
    for (const QString &pacote : m_pacotes.recebe(ComPortLeitor->readAll()))
        ComDataPacketLeitorPacket(pacote);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::falhaLeitor()
{
    // The reader was unplugged (or its port went away): the window goes on without it.
    ComPortLeitor->close();
    m_pacotes.limpa();
    atualizaLampadas();
    core::MessageDlg(MensagemFalhaLeitor(), core::mtError, core::mbOK);
}

// Puts a scanned code into the edit that fits bank, layout and form of entry, or tells the user
// when there is none.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(const QString &pacote)
{
    if (!MainTable || !MainTable->Active())
        return;
    const QString campo = CampoLeitorCodBar(banco(), m_leiautePagfor, modalidade());
    auto *edit = campo.isEmpty() ? nullptr : controle<QLineEdit>(campo);
    if (!edit) {
        core::MessageDlg(MensagemBancoLeitor(), core::mtError, core::mbOK);
        return;
    }
    // `setText` does not fire `editingFinished`, so CodigoBarraExit does not run here; it follows
    // when the edit is left.
    edit->setText(pacote.trimmed());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cadBancoClick()
{
    if (abreCadastroBancos)
        abreCadastroBancos(this);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change()
{
    ConfiguraFormaLancamento();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor()
{
    // `payables::` picks the free function that does the update; without it the member would hide
    // that name. The message comes after it, so an update that throws does not report success.
    payables::AtualizaContaFornecedor(linha().connection(), linha(), titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    core::MessageDlg(QStringLiteral("Dados atualizados!"), core::mtWarning, core::mbOK);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    dataset::Query &m = linha();
    // Checked here and not only in the button's handler, so that any save passing through this
    // method meets it before the base class writes the row.
    const QString recusa = VerificaPixBanrisul(banco(), m.FieldByName(QStringLiteral("CODIGO_COMPENSACAO")).AsString(), modalidade(),
                                               m.FieldByName(QStringLiteral("TIPO_CHAVE")).AsString(), m.FieldByName(QStringLiteral("CHAVE_PIX")).AsString());
    if (!recusa.isEmpty()) {
        core::MessageBox(recusa, TituloPixBanrisul(), core::MB_ICONINFORMATION);
        core::Abort();
    }
    TF_DetailGrid2::Grava();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick()
{
    // A PIX transfer's key is checked as leaving its edit checks it (on the row's own PIX page).
    if (modalidade() == QLatin1String("45")) {
        const int b = banco();
        // The name of the PIX key edit differs by bank; a bank without an entry gives null and the
        // check is left out.
        const char *chave = b == 341 ? "memoChave" : b == 237 ? "DBM_chave_pix" : b == 637 ? "edt_Sofisa_chave_pix" : b == 41 ? "edt_Banrisul_chave_pix" : nullptr;
        if (chave && !ChavePixExit(latin(chave)))
            return;
    }
    // A grid line is otherwise written only when the current cell changes, so a value entered last
    // would be missing from the row without this.
    SetaValorCampoBoleto(true);
    TF_DetailGrid2::B_GravaClick();
}

// Prepares the window for the current row. The order matters: attach the table, choose the page,
// clear what an earlier row left behind, arrange, then propose values, start the reader and, last,
// lock everything if the title may only be read.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow()
{
    m_mostrando = true;
    // Its destructor clears the flag on every way out, exceptions included; a flag left set would
    // make the window ignore tab changes from then on.
    struct Fim
    {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_mostrando};
    FirstTabField = DBEdit2;
    // Has to come before any use of linha(), banco() or modalidade().
    MainTable = m_detalhe->Q_Titulo_Modalidade;
    B_Novo->setEnabled(true);
    B_Grava->setEnabled(true);
    dataset::Query &m = linha();
    if (m.State() == dataset::dsEdit)
        m_leiautePagfor = LeiautePagfor(m.connection(), m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).Value());
    if (QWidget *pagador = controle(QStringLiteral("pnlPagadorItau")))
        pagador->setVisible(false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    grdBoleto->setRowCount(0);
    m_mapa.clear();
    // Clears the code edits and puts the layout back to bar code on all pages, not only the
    // visible one, since the user may change the bank later.
    for (const PaginaBanco &p : kPaginas) {
        for (const char *e : {p.codigo, p.codigoTributos})
            if (e)
                controle<QLineEdit>(latin(e))->clear();
        controle<QRadioButton>(latin(p.leiaute) + QStringLiteral(".0"))->setChecked(true);
    }
    // The boleto pages' names and captions start afresh before the pages are arranged (their exits fill them).
    mostraCodBar();
    MostraFolhasBanco();
    if (QWidget *pix = controle(QStringLiteral("TabPix")))
        if (QTabWidget *abas = abasDe(pix))
            abas->setTabVisible(abas->indexOf(pix), false);
    // May write the form of entry for bank 1, so it precedes the arranging, which reads that code
    // from the row.
    DefineFormaLancamentoBB();
    ConfiguraFormaLancamento();
    const bool novo = m.State() == dataset::dsInsert;
    if (novo) {
        // The supplier's registered account for what the row still lacks; each field on its own.
        const QVariant fornecedor = titulo().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
        // `coluna` is the field of the row and `cadastro` the column of the supplier table that
        // feeds it; the two names differ in most pairs.
        const struct
        {
            const char *coluna;
            const char *cadastro;
        } conta[] = {{"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"},
                     {"CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"},
                     {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_CORRENTE"},
                     {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
                     {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"}};
        for (const auto &c : conta) {
            dataset::Field &f = m.FieldByName(latin(c.coluna));
            // A value the row already has is kept.
            if (!f.IsNull() && !f.AsString().isEmpty())
                continue;
            try {
                // Only the column name, taken from the fixed table above, is put into the text;
                // the supplier goes in as a parameter.
                const QVariant v = m.connection().scalar(
                    QStringLiteral("SELECT %1 FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F").arg(latin(c.cadastro)), {{QStringLiteral("F"), fornecedor}});
                if (!v.isNull())
                    f.SetValue(v);
            } catch (const std::exception &) {
            }
        }
    }
    const QString mod = modalidade();
    // Form 45 is handled for new and changed rows, form 47 only for changed ones. It comes after
    // the supplier's account was proposed, so for form 45 the values just filled in are emptied
    // again.
    if (editando() && (mod == QLatin1String("45") || (mod == QLatin1String("47") && m.State() == dataset::dsEdit))) {
        for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                              "DIGITO_CONTA_FORNECEDOR"})
            if (dataset::Field *f = m.FindField(latin(c)))
                f->Clear();
        // Each form empties what belongs to the other: 45 drops the QR code and keeps the key, 47
        // drops key type and key and keeps the QR code.
        const QStringList pix = mod == QLatin1String("45") ? QStringList{QStringLiteral("PIX_QRCODE")}
                                                           : QStringList{QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX")};
        for (const QString &c : pix)
            if (dataset::Field *f = m.FindField(c))
                f->Clear();
    }
    // Updating the supplier's account is offered only when the title names no other payee, that
    // is, when this code is 0.
    B_AtualizaCadForn->setEnabled(titulo().FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger() == 0);
    ConfiguraLeitorCodBar();
    // Placed after the arranging, because aplica enables controls by the rules and would undo the
    // lock.
    if (m_detalhe->modalidadesSomenteLeitura()) {
        for (QWidget *w : PageControl1->findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w))
                w->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, SpeedButton6, SpeedButton7, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor})
            w->setEnabled(false);
    }
    BloqueiaFavorecido();
    // Taken after the proposals and the clearing above, so it holds the supplier's bank the row
    // really starts with.
    NovoCodBanco = m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger();
    PreselecionaTipoCodBar(true);
    mostraPix();
}

} // namespace korva::payables
