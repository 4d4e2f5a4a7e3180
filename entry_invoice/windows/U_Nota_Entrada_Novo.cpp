/*
 * Runs the entry-invoice list window: the company, the search text, the situation boxes and a
 * period become restrictions on one query, whose rows the grid shows. The create function builds
 * the window and calls FormCreate, which wires queries, controls and handlers and makes the detail
 * window; FormShow then fills dates and colours and opens the first list. Later searches pass
 * through btnLocalizaClick, which picks the routine of the current tab. The detail window works on
 * the same Q_Nota_Entrada as the list, and the record's rules reach its controls through the
 * callbacks of contextoRegistro. When the configuration forbids the window, vAtivaCadNotaEntrada
 * is false and FormShow and the list refreshes return at once.
 */
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/NotaEntradaLista.h"
#include "entry_invoice/windows/AbaDocumentosDestinados.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "forms/lookups/U_PesquisaGlobal5Report.h"
#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <array>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::core;

namespace korva::entry_invoice {

using namespace korva;

// Points at the window made last by create. The destructor clears it just when it still points at
// the window being destroyed, so a newer window keeps its entry.
TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo = nullptr;

// One shared set of dialog hooks, built at the first call and returned by reference, so what is
// assigned through it is what the print handlers below find. Those handlers raise ErroRotina when
// opcoesImpressao, reciboNota or relatorioNotaUnica is not set; escolheImpressora falls back on
// Qt's print dialog instead.
DialogosNotaEntrada &dialogosNotaEntrada()
{
    static DialogosNotaEntrada hooks;
    return hooks;
}

namespace {

// Reading and writing share this format, so a date survives the round trip. In Qt's notation MM is
// the month and mm would be minutes: 5 March 2024 is "05/03/2024".
const QString kFormatoDataEdit = QStringLiteral("dd/MM/yyyy");

// The date of a period edit; today's local date when its text is not a valid date.
QDate dataDoEdit(const QLineEdit *edit)
{
    // With the input mask an empty edit still yields its slashes, "//", which does not parse and
    // so becomes today. btnLocalizaClick refuses such a date in an enabled edit beforehand;
    // atualizaListaNotas makes no such check and relies on this fallback.
    const QDate d = QDate::fromString(edit->text().trimmed(), kFormatoDataEdit);
    return d.isValid() ? d : Clock::now().date();
}

// An invalid QDate formats as an empty string, which leaves the edit blank.
void setDataDoEdit(QLineEdit *edit, const QDate &d)
{
    edit->setText(d.toString(kFormatoDataEdit));
}

// No column of the grid narrower than its caption.
// How many of the list's rows its columns are measured on.
constexpr int kLinhasMedidas = 50;

// Widens and does not narrow, so it has to run after the columns were sized to their texts; run
// before, its result would be overwritten.
void legendasInteiras(ui::DBGrid &grade)
{
    QHeaderView *cabecalho = grade.horizontalHeader();
    for (int c = 0; c < grade.ColumnCount(); ++c) {
        // Qt reports width 0 for a hidden column, which would look too narrow for its caption
        // here.
        if (grade.isColumnHidden(c))
            continue;
        // The caption's text plus 20 pixels. A caption of 60 pixels asks for 80: a column of 75 is
        // widened to 80, one of 120 stays.
        const int legenda = cabecalho->fontMetrics().horizontalAdvance(grade.Columns(c).Title) + 20;
        if (grade.columnWidth(c) < legenda)
            grade.setColumnWidth(c, legenda);
    }
}

// A period edit takes the date as typed: the digits fill "dd/mm/aaaa" and the slashes are the mask's.
void mascaraData(QLineEdit *edit)
{
    // In a Qt mask "0" takes a digit but does not require one, so a half-typed date can be left in
    // the edit; btnLocalizaClick checks it before a search. The part after the semicolon is the
    // blank shown by displayText, while text() drops the blanks.
    edit->setInputMask(QStringLiteral("00/00/0000;_"));
}

void informacao(const QString &texto)
{
    MessageBox(texto, QStringLiteral("Informação"), MB_OK | MB_ICONINFORMATION);
}

// The search text: Enter starts the search, leaving it runs its exit handler. It watches the application's
// events, installed after the window's Enter rule (which moves the focus on), so that Enter in the search
// text searches instead of moving on.
class TeclasPesquisa : public QObject
{
public:
    // The edit is also the parent, so the filter is deleted together with it; that is why
    // FormCreate creates one without keeping the pointer.
    TeclasPesquisa(QWidget *edit, std::function<bool()> enter, std::function<void()> saida)
        : QObject(edit), m_edit(edit), m_enter(std::move(enter)), m_saida(std::move(saida))
    {
        // Qt runs the filter installed last first, so this one must be installed after the
        // window's Enter rule to see the key before it.
        qApp->installEventFilter(this);
    }
    // Returning true swallows the event, and false lets it go on to the filters installed earlier
    // and to the edit itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of its other objects too, so anything not
        // meant for the search text leaves here first.
        if (watched != m_edit)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The Enter of the numeric keypad carries KeypadModifier, which is masked out, so both
            // Enter keys search. Ctrl+Enter or Shift+Enter leaves another modifier set and passes
            // through untouched. The callback's result decides whether the key is swallowed.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier))
                return m_enter();
        } else if (event->type() == QEvent::FocusOut) {
            // The event is observed and not swallowed, so the edit still does its own focus
            // handling. Qt also sends it when the whole window loses activation, so the exit
            // handler must bear being run again for the same text.
            m_saida();
        }
        return false;
    }

private:
    // Compared by address in eventFilter and not dereferenced there.
    QWidget *m_edit;
    std::function<bool()> m_enter;
    std::function<void()> m_saida;
};

} // namespace

// The global pointer is set before FormCreate, so code that runs during creation can already use
// it. The window comes back hidden; without a parent the caller has to delete it.
TF_Nota_Entrada_Novo *TF_Nota_Entrada_Novo::create(QWidget *parent)
{
    auto *w = new TF_Nota_Entrada_Novo(parent);
    F_Nota_Entrada_Novo = w;
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(QWidget *parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Novo"));
}

// The order matters: the query closes first, then the session mark is taken back, then the detail
// window goes, all while the members still exist. m_criada is set at the very end of FormCreate,
// so a window whose creation did not finish skips the first two steps.
TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo()
{
    // Destruction: the list closes and the session stops working with supply invoices; the detail window
    // goes with this one.
    if (vAtivaCadNotaEntrada && m_criada) {
        // Closed while m_registro, which FormCreate attached to this query, is still alive; the
        // members are destroyed after this body, and the query itself, a child object, later
        // still.
        if (Q_Nota_Entrada)
            Q_Nota_Entrada->Close();
        // Takes back the mark FormShow set. An exception leaving a destructor would end the
        // program, so whatever is raised stops here.
        try {
            MarcaNotaSuprimento(false);
        } catch (...) {
            // The connection may be gone with the host; nothing is left to unmark then.
        }
    }
    // Cleared before the delete so that the global does not dangle, and just when it is this
    // window's own detail, not that of another list window.
    if (F_Nota_Entrada_Detalhe_Novo == DetalheNota)
        F_Nota_Entrada_Detalhe_Novo = nullptr;
    // The detail window is a child and would be deleted with this object anyway, but it holds a
    // pointer to the context inside m_registro, so it must go before that member does. Deleting a
    // child takes it off its parent's list, so it is not deleted twice.
    delete DetalheNota;
    DetalheNota = nullptr;
    if (F_Nota_Entrada_Novo == this)
        F_Nota_Entrada_Novo = nullptr;
}

// Builds the record's callbacks to this window. They look at DetalheNota when they are called, not
// now: FormCreate calls this before the detail window exists, hence the null tests in them. They
// capture this window, and the context lives in its member m_registro.
ContextoNotaEntrada TF_Nota_Entrada_Novo::contextoRegistro()
{
    ContextoNotaEntrada ctx;
    ctx.empresaSelecionada = [this] { return empresaSelecionada(); };
    ctx.telaChamadaNotaEntrada = telaChamadaNotaEntrada;
    ctx.abreListaEmpresas = [this] { abreEmpresas(); };
    ctx.detalheVisivel = [this] { return DetalheNota && DetalheNota->isVisible(); };
    // The closed state is read from the button's caption. Changing that text, even the position of
    // its ampersand, would make a closed invoice count as open here.
    ctx.notaFechada = [this] { return DetalheNota && DetalheNota->b_conferir_nota->text() == QLatin1String("&Reabrir Nota"); };
    ctx.focaControle = [this](const QString &controle) {
        if (DetalheNota)
            DetalheNota->focaControle(controle);
    };
    ctx.mostraAbaItens = [this] {
        // Shown to point at the items, not activated: the tab's loading does not run from inside a save.
        if (DetalheNota) {
            // Holds back the tab widget's currentChanged signal while the page is switched;
            // signals resume when the block ends, also after an exception.
            const QSignalBlocker bloqueio(DetalheNota->PageControl1);
            DetalheNota->PageControl1->setCurrentWidget(DetalheNota->TabSheetItens);
        }
    };
    ctx.habilitaFornecedor = [this] {
        if (DetalheNota)
            DetalheNota->habilitaFornecedor();
    };
    ctx.travaCampos = [this](bool categoria, bool empresa) {
        if (DetalheNota)
            DetalheNota->travaCampos(categoria, empresa);
    };
    // The access key is checked only while the detail window lets it be typed.
    ctx.chaveAcessoHabilitada = [this] { return DetalheNota && DetalheNota->chaveAcessoHabilitada(); };
    // The cattle orders linked to the invoice, as the detail window's group lists them.
    ctx.ordensCompraAnimais = [this] {
        // Without a detail window, without the query or with the query closed, the count is 0.
        dataset::Query *ordens = DetalheNota ? DetalheNota->qryOrdCompAnimais : nullptr;
        return ordens && ordens->Active() ? ordens->RecordCount() : 0;
    };
    // An imported invoice shows the picture of a key the tax authority holds as valid.
    ctx.chaveValidaVisivel = [this](bool visivel) {
        if (DetalheNota && DetalheNota->imgChaveValidaSefaz)
            DetalheNota->imgChaveValidaSefaz->setVisible(visivel);
    };
    // The invoice parameters of the company in use, read again at every opening of the list.
    ctx.abreParametrosEmpresa = [this](double empresa) { utiliza_console_divergencia = UtilizaConsoleDivergencia(empresa); };
    // The situation of the invoice's own electronic document, as the detail window reads it (by the invoice
    // key, whose stored row names the document).
    ctx.retornaSituacaoNfe = [this](double) {
        // The argument of the callback is ignored: the key comes from the list's current row, and
        // 0 stands in when the query has no such field.
        const dataset::Field *chave = Q_Nota_Entrada->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
        const double sequencial = chave ? chave->AsFloat() : 0;
        // Without a detail window the situation is read through the list query's own connection.
        return DetalheNota ? DetalheNota->retornaSituacaoNfe(sequencial) : retornaSituacaoNfe(Q_Nota_Entrada->connection(), sequencial);
    };
    return ctx;
}

// --- Creation --------------------------------------------------------------------------------------------

namespace {
// Holds the factory between SetFabricaDadosXml and FormCreate; empty until one is set.
FabricaDadosXml &fabricaDadosXml()
{
    static FabricaDadosXml f;
    return f;
}
} // namespace

// Returns the factory set before, so a caller can put it back afterwards. FormCreate reads the
// factory once, so it must be set before create is called; with an empty one F_Dados_XML_Novo
// keeps the value it had.
FabricaDadosXml SetFabricaDadosXml(FabricaDadosXml fabrica)
{
    return std::exchange(fabricaDadosXml(), std::move(fabrica));
}

// Builds the window in an order its parts depend on: queries, record rules, tabs, handlers, then
// the configuration test, and the companies last. The grid needs the data source, the handlers
// need the controls, and the detail window needs both the data source and the record's context.
void TF_Nota_Entrada_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Notas Entrada"));
    if (fabricaDadosXml())
        F_Dados_XML_Novo = fabricaDadosXml()(this);
    resize(1280, 700);

    // The record query is a child of the window, not a member: the base closes MainTable in its own
    // destructor, which runs after this class's members are gone.
    Q_Nota_Entrada = new dataset::Query(this);
    Q_Nota_Entrada->setObjectName(QStringLiteral("Q_Nota_Entrada"));
    PreparaNotaEntradaLista(*Q_Nota_Entrada);
    Upd_Nota_Entrada = new dataset::UpdateSQL(this);
    Upd_Nota_Entrada->setObjectName(QStringLiteral("Upd_Nota_Entrada"));
    PreparaUpdNotaEntrada(*Upd_Nota_Entrada);
    Q_Nota_Entrada->SetUpdateObject(Upd_Nota_Entrada);
    // The record's rules (defaults, the checks before a save, the writes after it) run on every save,
    // whichever window started it; the list's own display formats follow the record's.
    m_registro = std::make_unique<NotaEntradaRegistro>(contextoRegistro());
    m_registro->anexa(*Q_Nota_Entrada);
    // The handler set so far is copied into the lambda before it is replaced, so the new one calls
    // it and not itself. It is called without a test, so this has to follow the attaching of the
    // record's rules.
    Q_Nota_Entrada->AfterOpen = [registro = Q_Nota_Entrada->AfterOpen](dataset::DataSet &lista) {
        registro(lista);
        FormataNotaEntradaLista(lista);
    };
    // The customer print layouts print through one report object, set up from the printer settings.
    m_rdprint = std::make_unique<dotmatrix::TRDprint>();
    // A plain pointer to the object m_rdprint owns; b_imprime_notaClick hands it to the customer's
    // print routine.
    RDprint = m_rdprint.get();
    RDprint->Porta = RDprintConfig.porta;
    RDprint->TamanhoQteLinhas = RDprintConfig.linhas;
    RDprint->TamanhoQteColunas = RDprintConfig.colunas;
    RDprint->Copias = RDprintConfig.copias;
    RDprint->TransliterarAcentos = RDprintConfig.transliteraAcentos;
    DS_Nota_Entrada = new dataset::DataSource(this);
    DS_Nota_Entrada->setObjectName(QStringLiteral("DS_Nota_Entrada"));
    DS_Nota_Entrada->SetDataSet(Q_Nota_Entrada);
    Q_Empresa = new dataset::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // The permission is tested in the statement itself, so a company for which the function does
    // not return 1 gives no row and no entry in Combo_Empresa.
    Q_Empresa->SQL().SetText(QStringLiteral("SELECT /*PRG#1753*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CGC\n"
                                            "  FROM KORVA_FIS.EMPRESA E\n"
                                            " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"));

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(0, 0, 0, 0);
    // Called after the layout is set, because it adds its panel to that layout, and before the
    // tabs are added, which puts the search bar above them.
    criaBarraPesquisa(Client);
    pgPrincipal = forms::control<QTabWidget>(Client, "pgPrincipal", ui::ControlKind::TPageControl);
    client->addWidget(pgPrincipal);
    tsNotasEntrada = forms::control<QWidget>(pgPrincipal, "tsNotasEntrada", ui::ControlKind::TTabSheet);
    pgPrincipal->addTab(tsNotasEntrada, QStringLiteral("Notas de Entrada"));
    tsImportacaoXML = forms::control<QWidget>(pgPrincipal, "tsImportacaoXML", ui::ControlKind::TTabSheet);
    pgPrincipal->addTab(tsImportacaoXML, QStringLiteral("Importação XML"));
    tsMultiCte = forms::control<QWidget>(pgPrincipal, "tsMultiCte", ui::ControlKind::TTabSheet);
    pgPrincipal->addTab(tsMultiCte, QStringLiteral("Multi CTe"));
    criaAbaNotas();
    ligaAcoesImpressao();
    AbaDocumentos = new AbaDocumentosDestinados(this);

    BtneDoc = addSpeedButton(m_layout, QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"), QStringLiteral("Abrir gerenciador eDoc"), false);
    eDoc1 = PopupMenu1->addAction(QStringLiteral("eDoc"));
    eDoc1->setObjectName(QStringLiteral("eDoc1"));
    ImportaXML1 = PopupMenu1->addAction(QStringLiteral("Importa XML"));
    ImportaXML1->setObjectName(QStringLiteral("ImportaXML1"));

    // Handlers are named after the control and the event and run guarded: what they raise goes to the
    // module's error window and the window stays as it was.
    connect(B_Novo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(BtneDoc, &QToolButton::clicked, this, [this] { forms::guarded([this] { BtneDocClick(); }); });
    connect(eDoc1, &QAction::triggered, this, [this] { forms::guarded([this] { BtneDocClick(); }); });
    // On the recipient-documents tab "Importa XML" imports the current document through the import window;
    // elsewhere it searches the tab.
    connect(ImportaXML1, &QAction::triggered, this, [this] {
        forms::guarded([this] {
            // Here the menu entry does the same as the Localiza button, whichever of the other two
            // tabs is shown.
            if (pgPrincipal->currentWidget() != tsImportacaoXML) {
                btnLocalizaClick();
                return;
            }
            // recusaTodasEmpresas ends in Abort and does not come back, so the import below runs
            // with a company chosen.
            if (empresaSelecionada() == 0)
                recusaTodasEmpresas();
            AbaDocumentos->ImportaDocumentoAtual();
        });
    });
    connect(btnLocaliza, &QPushButton::clicked, this, [this] { forms::guarded([this] { btnLocalizaClick(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { forms::guarded([this] { Word_SearchChange(); }); });
    // Held by no variable: the search text owns it.
    new TeclasPesquisa(
        Word_Search,
        [this] {
            // With the button disabled the key is not taken, and Enter moves the focus on as in
            // the other controls.
            if (!btnLocaliza->isEnabled())
                return false;
            forms::guarded([this] { btnLocalizaClick(); });
            return true;
        },
        [this] { forms::guarded([this] { Word_SearchExit(); }); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex. The code
    // can therefore preselect a field or a company, as FormShow and abreEmpresas do, without
    // clearing the text or starting a search.
    connect(ComboCampo, QOverload<int>::of(&QComboBox::activated), this, [this] { forms::guarded([this] { ComboCampoCloseUp(); }); });
    connect(ComboOperador, QOverload<int>::of(&QComboBox::activated), this, [this] { Word_Search->setFocus(); });
    connect(Combo_Empresa, QOverload<int>::of(&QComboBox::activated), this, [this] { forms::guarded([this] { Combo_EmpresaCloseUp(); }); });
    connect(btnPesquisaEmitente, &QToolButton::clicked, this, [this] {
        forms::guarded([this] {
            Word_Search->setFocus();
            if (!F_PesquisaGlobal5Report)
                return;
            F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
                QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\" FROM KORVA_MAT.FORNECEDOR");
            F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
            const std::unique_ptr<QStringList> escolhidos = F_PesquisaGlobal5Report->Open();
            // A null result and an empty list are treated alike: the search text stays as it was.
            if (escolhidos && !escolhidos->isEmpty()) {
                Word_Search->setText(escolhidos->first());
                // Setting the text does not move the focus, so the exit handler is called directly
                // to show the supplier's name at once.
                Word_SearchExit();
            }
        });
    });
    // Connected after the tabs were added: the first addTab already changes the current page,
    // which would start a search on a window still being built.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] { forms::guarded([this] { pgPrincipalChange(); }); });
    connect(view_NotasEntrada, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { view_NotasEntradaDblClick(); }); });
    connect(view_NotasEntrada, &ui::DBGrid::TitleClick, this,
            [this](int column) { forms::guarded([this, column] { view_NotasEntradaTitleClick(column); }); });
    connect(btn_ExportaExcelNotaEntrada, &QPushButton::clicked, this, [this] { forms::guarded([this] { btn_ExportaExcelNotaEntradaClick(); }); });

    // The configuration decides whether the window may be used at all: only 0 forbids it.
    const QVariant ativa = LeConfiguracao(QStringLiteral("ATIVA_NOTA_ENTRADA_UNIFICADA"));
    // A missing or blank value allows the window, and so does a number other than 0: null, "" and
    // "1" pass. "0" forbids it, and so does text that is not a number, such as "S", because it
    // converts to 0.
    if (ativa.isNull() || ativa.toString().trimmed().isEmpty() || ativa.toDouble() != 0) {
        // Kept before any search has touched the statement. preparaNotas passes this text in for
        // each list, so the conditions of one search do not pile up on the next.
        SQLOriginalNotaEntrada = Q_Nota_Entrada->SQL().Text();
        telaChamadaNotaEntrada = false;
        MainTable = Q_Nota_Entrada;
        DetalheNota = new TF_Nota_Entrada_Detalhe_Novo(DS_Nota_Entrada, this);
        // The detail window and the record share one context through this pointer, so m_registro
        // must not be replaced while the detail window exists.
        DetalheNota->setContextoRegistro(&m_registro->contexto());
        F_Nota_Entrada_Detalhe_Novo = DetalheNota;
    } else {
        vAtivaCadNotaEntrada = false;
        MessageDlg(QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro \"Ativa Nota de "
                                  "Entrada Unificada\" nas Configurações do Sistema!\" "),
                   mtError, mbOK);
        // The close is put in the event queue and runs after the creation has returned, not in the
        // middle of it. On this branch there is no detail window and SQLOriginalNotaEntrada is not
        // filled.
        QTimer::singleShot(0, this, [this] { close(); });
    }

    // The divergence console's filters are shown only to a company that uses the console.
    abreEmpresas();
    double empresa = 0;
    // "<Todas>" carries the code 0 and so does not count as a company here; the company in use
    // takes its place.
    if (Combo_Empresa->count() > 0 && Combo_Empresa->currentData().toDouble() > 0)
        empresa = Combo_Empresa->currentData().toDouble();
    else
        empresa = EmpresaAtual().toDouble();
    const bool console = UtilizaConsoleDivergencia(empresa) == 1;
    ChkAgAnalise->setVisible(console);
    ChkAnalisado->setVisible(console);
    // abreEmpresas reuses an open query as it is, so closing it here makes FormShow read the
    // companies again.
    Q_Empresa->Close();
    // Last on purpose: the destructor takes this as the sign that creation went through.
    m_criada = true;
}

// Adds the bar to the parent's layout at the end, so the parent must already have one, and it must
// be a box layout because the cast there is not checked.
void TF_Nota_Entrada_Novo::criaBarraPesquisa(QWidget *parent)
{
    auto *bar = forms::control<QWidget>(parent, "Panel_Pesquisa", ui::ControlKind::TPanel);
    auto *row = new QHBoxLayout(bar);
    auto label = [&](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), bar);
        row->addWidget(l);
        return l;
    };
    QLabel *legendaEmpresa = label("Empresa");
    Combo_Empresa = forms::control<QComboBox>(bar, "Combo_Empresa", ui::ControlKind::TDBLookupComboBox);
    legendaEmpresa->setBuddy(Combo_Empresa);
    Combo_Empresa->setMinimumWidth(260);
    row->addWidget(Combo_Empresa);
    QLabel *legendaCampo = label("Campo");
    ComboCampo = forms::control<QComboBox>(bar, "ComboCampo", ui::ControlKind::TComboBox);
    legendaCampo->setBuddy(ComboCampo);
    // The position in this list is cast straight to CampoPesquisa wherever the field is read, so
    // the texts must keep the order of that enumeration. The operators and OperadorPesquisa depend
    // on each other in the same way.
    ComboCampo->addItems(camposPesquisa());
    row->addWidget(ComboCampo);
    ComboOperador = forms::control<QComboBox>(bar, "ComboOperador", ui::ControlKind::TComboBox);
    ComboOperador->addItems(operadoresPesquisa());
    ComboOperador->setCurrentIndex(kOperadorInicial);
    row->addWidget(ComboOperador);
    Word_Search = forms::control<QLineEdit>(bar, "Word_Search", ui::ControlKind::TEdit);
    Word_Search->setFixedWidth(280);
    // Typed in upper case.
    connect(Word_Search, &QLineEdit::textEdited, Word_Search, [this](const QString &t) {
        // textEdited reports typing and not setText, so the correction below does not call this
        // handler again, and a text put in by the supplier lookup is left as it comes.
        if (t != t.toUpper()) {
            // setText moves the cursor to the end; without restoring it, a letter typed in the
            // middle of the text would throw the user out of place.
            const int pos = Word_Search->cursorPosition();
            Word_Search->setText(t.toUpper());
            Word_Search->setCursorPosition(pos);
        }
    });
    row->addWidget(Word_Search);
    btnPesquisaEmitente = forms::control<QToolButton>(bar, "btnPesquisaEmitente", ui::ControlKind::TSpeedButton);
    forms::setLookupButton(Word_Search, btnPesquisaEmitente);
    btnPesquisaEmitente->setToolTip(QStringLiteral("Pesquisar Emitente"));
    row->addWidget(btnPesquisaEmitente);
    lbEmitente = forms::control<QLabel>(bar, "lbEmitente", ui::ControlKind::TLabel);
    row->addWidget(lbEmitente);
    btnLocaliza = forms::control<QPushButton>(bar, "btnLocaliza", ui::ControlKind::TBitBtn);
    btnLocaliza->setText(QStringLiteral("&Localiza"));
    row->addWidget(btnLocaliza);
    row->addStretch();
    static_cast<QBoxLayout *>(parent->layout())->addWidget(bar);
}

// Builds the invoice tab and, on the way, the emission periods of the other two tabs.
// DS_Nota_Entrada must exist already, since the grid is bound to it here.
void TF_Nota_Entrada_Novo::criaAbaNotas()
{
    auto *tab = new QVBoxLayout(tsNotasEntrada);

    auto *filtros = new QHBoxLayout;
    lbSituacao = forms::control<QLabel>(tsNotasEntrada, "lbSituacao", ui::ControlKind::TLabel);
    lbSituacao->setText(QStringLiteral("Situação"));
    filtros->addWidget(lbSituacao);
    // Box, colour and filter share one index: CaixasSituacao[i], m_cores[i] and
    // filtrosSituacao()[i] belong together. preparaNotas receives the ticks in the same order.
    for (int i = 0; i < kFiltrosSituacao; ++i) {
        const FiltroSituacao &f = filtrosSituacao()[i];
        auto *box = forms::control<QCheckBox>(tsNotasEntrada, f.caixa, ui::ControlKind::TCheckBox);
        box->setText(QString::fromUtf8(f.legenda));
        box->setChecked(f.marcada);
        CaixasSituacao[i] = box;
        // Black until FormShow puts in the colour read for this situation.
        m_cores[i] = QColor(Qt::black);
        filtros->addWidget(box);
    }
    // The named pointers follow the table's order. Moving an entry in filtrosSituacao without
    // changing these lines would tie a name to another box: FormCreate, for example, hides the
    // boxes at 6 and 7 by name.
    CkbAbertas = CaixasSituacao[0];
    CkbAdvertencia = CaixasSituacao[1];
    CkbDivergentes = CaixasSituacao[2];
    CkbCanceladas = CaixasSituacao[3];
    CkbDenegadas = CaixasSituacao[4];
    CkbFechadas = CaixasSituacao[5];
    ChkAgAnalise = CaixasSituacao[6];
    ChkAnalisado = CaixasSituacao[7];
    lbPeriodoEntrada = forms::control<QLabel>(tsNotasEntrada, "lbPeriodoEntrada", ui::ControlKind::TLabel);
    lbPeriodoEntrada->setText(QStringLiteral("Período Entrada"));
    filtros->addWidget(lbPeriodoEntrada);
    DataInicialEd = forms::control<QLineEdit>(tsNotasEntrada, "DataInicialEd", ui::ControlKind::TcxDateEdit);
    DataFinalEd = forms::control<QLineEdit>(tsNotasEntrada, "DataFinalEd", ui::ControlKind::TcxDateEdit);
    lbPeriodoEntrada->setBuddy(DataInicialEd);
    for (QLineEdit *e : {DataInicialEd, DataFinalEd}) {
        e->setFixedWidth(90);
        mascaraData(e);
    }
    filtros->addWidget(DataInicialEd);
    filtros->addWidget(DataFinalEd);
    filtros->addStretch();
    tab->addLayout(filtros);

    // The emission periods of the other two tabs, on their tab sheets; the rest of those tabs comes with them.
    auto periodo = [](QWidget *sheet, const char *labelName, QLabel *&label, const char *ini, QLineEdit *&inicio, const char *fim,
                      QLineEdit *&final) {
        // The label and the two edits are handed back through references to pointers, so each call
        // fills the window's own fields.
        auto *l = new QHBoxLayout;
        label = forms::control<QLabel>(sheet, labelName, ui::ControlKind::TLabel);
        label->setText(QStringLiteral("Período Emissão"));
        inicio = forms::control<QLineEdit>(sheet, ini, ui::ControlKind::TcxDateEdit);
        final = forms::control<QLineEdit>(sheet, fim, ui::ControlKind::TcxDateEdit);
        for (QLineEdit *e : {inicio, final}) {
            e->setFixedWidth(90);
            mascaraData(e);
        }
        l->addWidget(label);
        l->addWidget(inicio);
        l->addWidget(final);
        l->addStretch();
        // The sheet gets its layout here, and a widget takes one layout, so this runs once for
        // each sheet.
        auto *v = new QVBoxLayout(sheet);
        v->addLayout(l);
        v->addStretch();
    };
    periodo(tsImportacaoXML, "lbPeriodoEmissaoXml", lbPeriodoEmissaoXml, "cxDataInicial", cxDataInicial, "cxDataFinal", cxDataFinal);
    periodo(tsMultiCte, "lbPeriodoEmissaoMultiCte", lbPeriodoEmissaoMultiCte, "cxDataInicialMultiCTE", cxDataInicialMultiCTE,
            "cxDataFinalMultiCTE", cxDataFinalMultiCTE);

    // The grid shows the record's columns under the captions of the window; the display formats are the
    // fields', set by the core. No editing in the grid.
    view_NotasEntrada = forms::control<ui::DBGrid>(tsNotasEntrada, "view_NotasEntrada", ui::ControlKind::None);
    view_NotasEntrada->SetDataSource(DS_Nota_Entrada);
    view_NotasEntrada->SetReadOnly(true);
    view_NotasEntrada->setSelectionBehavior(QAbstractItemView::SelectRows);
    const struct
    {
        const char *campo;
        const char *titulo;
        // A hidden column still counts in the grid's column numbers, so the loops over the columns
        // have to skip it themselves.
        bool visivel;
    } colunas[] = {
        {"CODIGO_EMPRESA", "Emp.", true},
        {"CODIGO_MODELO_DOCUMENTO", "Mod.", true},
        {"ESPECIE", "Esp.", true},
        {"SERIE", "Série", true},
        {"NOTA_ENTRADA", "Documento", true},
        {"DESC_SITUACAO", "Situação", true},
        {"DESC_FORMA_EMISSAO", "Modo", true},
        {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", true},
        {"CODIGO_CLIENTE_FORNECEDOR", "Remetente", true},
        {"NOME_CLIENTE_FORNECEDOR", "Razão Social", true},
        {"DATA_EMISSAO", "Emissão", true},
        {"DATA_ENTRADA", "Entrada", true},
        {"VALOR_TOTAL", "Valor Total", true},
        {"CHAVE_ACESSO_NFE", "Chave de Acesso", true},
        {"CRIACAO", "Criação", true},
        {"IMPORTADA_D", "Importada", true},
        {"SITUACAO", "SITUACAO", false},
        {"SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", false},
        {"ULTIMO_EVENTO", "MDe", true},
        {"MDE", "MDE", false},
        {"MULTICTE", "Multi Cte", true},
    };
    for (const auto &c : colunas) {
        ui::GridColumn column;
        // Field names are plain ASCII; the captions below carry accents and are therefore read as
        // UTF-8.
        column.FieldName = QString::fromLatin1(c.campo);
        column.Title = QString::fromUtf8(c.titulo);
        column.Visible = c.visivel;
        if (column.FieldName == QLatin1String("ULTIMO_EVENTO")) {
            // The manifestation history of an imported invoice or of one whose operation was confirmed.
            column.ButtonStyle = true;
            column.ButtonHint = QStringLiteral("Histórico de Manifesto");
            // Tested on the query's current row, by exact text: IMPORTADA_D "Sim" shows the
            // button, and so does MDE "Sim/Confirmado", but MDE "Sim" alone does not. A change to
            // these texts in the query must be repeated here.
            column.ButtonWhen = [this] {
                const dataset::Field *importada = Q_Nota_Entrada->FindField(QStringLiteral("IMPORTADA_D"));
                const dataset::Field *mde = Q_Nota_Entrada->FindField(QStringLiteral("MDE"));
                return (importada && importada->AsString() == QLatin1String("Sim")) || (mde && mde->AsString() == QLatin1String("Sim/Confirmado"));
            };
        }
        view_NotasEntrada->AddColumn(column);
    }
    // The column number is ignored, since ULTIMO_EVENTO is the one column above that gets a
    // button.
    connect(view_NotasEntrada, &ui::DBGrid::EditButtonClick, this,
            [this](int) { forms::guarded([this] { cxEditRepository1ButtonItem1PropertiesButtonClick(); }); });
    // Each row in the font colour of its situation's filter; the selected row white on navy.
    view_NotasEntrada->OnCellColor = [this](int row, int, dataset::Field *, ui::CellStyle &style) {
        style.bold = false;
        // A row can stay current after its selection was cleared, so both are tested before it is
        // painted as selected.
        if (view_NotasEntrada->currentIndex().isValid() && view_NotasEntrada->currentIndex().row() == row &&
            view_NotasEntrada->selectionModel()->isRowSelected(row, {})) {
            style.foreground = QColor(Qt::white);
            style.background = QColor(0, 0, 128);
            return;
        }
        const dataset::Field *situacao = Q_Nota_Entrada->FindField(QStringLiteral("SITUACAO"));
        // A missing field gives an empty situation; one that matches no filter is painted black.
        style.foreground = corDaSituacao(situacao ? situacao->AsString() : QString());
    };
    tab->addWidget(view_NotasEntrada);
    Grid = view_NotasEntrada; // the list report of B_Print prints this grid

    btn_ExportaExcelNotaEntrada = forms::control<QPushButton>(tsNotasEntrada, "btn_ExportaExcelNotaEntrada", ui::ControlKind::TBitBtn);
    btn_ExportaExcelNotaEntrada->setText(QStringLiteral("Excel"));
    btn_ExportaExcelNotaEntrada->setToolTip(QStringLiteral("Exportar para Excel"));
    tab->addWidget(btn_ExportaExcelNotaEntrada, 0, Qt::AlignLeft);
}

// Fills Combo_Empresa and selects the company in use. A query already open is walked again without
// being read again, so whoever wants fresh rows closes it first.
void TF_Nota_Entrada_Novo::abreEmpresas()
{
    // Each permitted company as "(09) name", and "<Todas>" (code 0), ordered by the text shown.
    if (!Q_Empresa->Active())
        Q_Empresa->Open();
    struct Item
    {
        QString texto;
        double codigo;
    };
    // Put in before the rows, so the list has an entry even when the user may see no company.
    std::vector<Item> itens{{QStringLiteral("<Todas>"), 0}};
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        const qint64 codigo = Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
        // The code is padded to two digits, so the text order follows the numbers up to 99: 3
        // gives "(03)" and sorts before "(10)". A code of 120 gives "(120)" and lands between
        // "(12)" and "(13)".
        itens.push_back({QStringLiteral("(%1) %2").arg(codigo, 2, 10, QLatin1Char('0')).arg(Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString()),
                         double(codigo)});
    }
    // "(" comes before "<" in the character order, so "<Todas>" ends up last although it was put
    // in first.
    std::stable_sort(itens.begin(), itens.end(), [](const Item &a, const Item &b) { return a.texto < b.texto; });
    // Clearing and refilling changes the current entry several times; the blocker keeps those
    // signals from anyone listening while the list is half filled.
    const QSignalBlocker block(Combo_Empresa);
    Combo_Empresa->clear();
    for (const Item &i : itens)
        Combo_Empresa->addItem(i.texto, i.codigo);
    // Filling an empty combo box makes its first entry current, so that one stays chosen when the
    // company in use is not in the list.
    selecionaEmpresaAtual();
}

// 0 means "<Todas>" as well as no choice at all, and callers that need one company refuse both in
// the same way.
double TF_Nota_Entrada_Novo::empresaSelecionada() const
{
    return Combo_Empresa->currentIndex() < 0 ? 0 : Combo_Empresa->currentData().toDouble();
}

void TF_Nota_Entrada_Novo::selecionaEmpresaAtual()
{
    // Sought as a double, the type under which abreEmpresas stores the codes. A company that is
    // not listed leaves the choice as it was.
    const int i = Combo_Empresa->findData(EmpresaAtual().toDouble());
    if (i >= 0)
        Combo_Empresa->setCurrentIndex(i);
}

// Does not return: Abort ends the action under way, so callers put no return after it. The company
// in use is selected again first, so the user can simply repeat the action; that selection starts
// no search by itself.
void TF_Nota_Entrada_Novo::recusaTodasEmpresas()
{
    informacao(QStringLiteral("Empresa não foi selecionada."));
    selecionaEmpresaAtual();
    Combo_Empresa->setFocus();
    Abort();
}

QColor TF_Nota_Entrada_Novo::corDaSituacao(const QString &situacao) const
{
    const int i = filtroDaSituacao(situacao);
    // filtroDaSituacao answers below 0 for a situation without a filter, which must not be used as
    // an index.
    return i < 0 ? QColor(Qt::black) : m_cores[i];
}

// --- Showing ----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Novo::FormShow()
{
    // With the window switched off there is no detail window and no original statement to build a
    // list from, so nothing below may run; FormCreate has already queued the close.
    if (!vAtivaCadNotaEntrada)
        return;
    pgPrincipal->setCurrentWidget(tsNotasEntrada);
    lbEmitente->setVisible(false);
    btnPesquisaEmitente->setVisible(false);
    Word_Search->setFixedWidth(280);

    const QDate hoje = DataHoraServidor().date();
    // The period covers 60 days back to today: opened on 1 March 2024, it starts on 1 January
    // 2024.
    setDataDoEdit(DataInicialEd, hoje.addDays(-60));
    setDataDoEdit(DataFinalEd, hoje);
    for (QLineEdit *e : {cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE})
        setDataDoEdit(e, hoje);
    // Setting the index here does not run ComboCampoCloseUp, so the lines above set by hand the
    // hidden supplier controls and the wide search text that go with this field.
    ComboCampo->setCurrentIndex(int(CampoPesquisa::Documento));
    vCalculoFaturamento = LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString();

    // The captions and colours of the situation filters are the database's.
    for (int i = 0; i < kFiltrosSituacao; ++i) {
        const LegendaSituacao legenda = DescricaoSituacaoTelas(QString::fromLatin1(filtrosSituacao()[i].letraDescricao));
        CaixasSituacao[i]->setText(legenda.texto);
        // The same colour serves the box's caption and, through corDaSituacao, the rows of that
        // situation, so the boxes double as the grid's legend.
        m_cores[i] = legenda.cor;
        QPalette p = CaixasSituacao[i]->palette();
        p.setColor(QPalette::WindowText, legenda.cor);
        CaixasSituacao[i]->setPalette(p);
    }

    abreEmpresas();
    std::array<bool, kFiltrosSituacao> padrao{};
    for (int i = 0; i < kFiltrosSituacao; ++i)
        padrao[i] = filtrosSituacao()[i].marcada;
    // No search condition and the table's own default ticks. It has to come before the base's
    // FormShow, which opens the list as prepared here.
    preparaNotas(std::nullopt, padrao);

    {
        // The list read with a plan for its period and filters (a plant's period is a few thousand invoices
        // of a hundred thousand): the same as at every search.
        const db::Connection::PlannedWithValues planejada(Q_Nota_Entrada->connection());
        TF_EntryGrid2::FormShow(); // rights and the list
    }
    // Needs the open list, because it measures the texts of its rows.
    ajustaColunas();
    // Taken back by the destructor, not when the window is merely hidden.
    MarcaNotaSuprimento(true);

    // With "<Todas>" the rows may belong to several companies; the one of the current row decides,
    // and an empty list falls back on the company in use.
    const double empresaLista = Q_Nota_Entrada->IsEmpty() ? EmpresaAtual().toDouble()
                                                          : Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    vFluxoEntrada = LeParametrosComerciais(empresaLista).fluxo_entrada;
    // The record's context carries its own copy of this value, which was filled in FormCreate,
    // before the parameter was read, and so has to be brought up to date.
    if (m_registro)
        m_registro->contexto().vFluxoEntrada = vFluxoEntrada;
    v_AprovacaoTituloPagar = false;
    // Read for the company in use, not for the company of the list as just above. The three values
    // kept here steer printing, cancelling and the detail window.
    const ParametrosComerciais parametros = LeParametrosComerciais(EmpresaAtual().toDouble());
    utiliza_nfe = parametros.utiliza_nfe;
    tipo_ambiente = parametros.tipo_ambiente;
    tipo_emissor = parametros.tipo_emissor;
    // The tab is hidden and not removed, so tsMultiCte stays a page of pgPrincipal and the
    // comparisons with the current page still hold.
    pgPrincipal->setTabVisible(pgPrincipal->indexOf(tsMultiCte), parametros.ativar_integracao_multi_cte == 1);
}

// --- Search -------------------------------------------------------------------------------------------------

std::optional<CondicaoPesquisa> TF_Nota_Entrada_Novo::condicaoPesquisa(AbaPesquisa aba)
{
    // An invalid search ends here in a message and Abort. pesquisaNotas calls this while it
    // gathers the arguments of preparaNotas, so the list's query has not been touched yet and the
    // rows shown stay.
    try {
        return montaCondicao(aba, CampoPesquisa(ComboCampo->currentIndex()), OperadorPesquisa(ComboOperador->currentIndex()),
                             Word_Search->text());
    } catch (const PesquisaInvalida &e) {
        informacao(e.mensagem);
        Word_Search->setFocus();
        Abort();
    }
}

void TF_Nota_Entrada_Novo::btnLocalizaClick()
{
    // A period that is not a whole date is told, instead of searching some other day.
    const QWidget *aba = pgPrincipal->currentWidget();
    const bool entrada = aba == tsNotasEntrada;
    // The two edits of the current tab; the last pair serves Multi CTe.
    const std::array<QLineEdit *, 2> periodo = entrada                ? std::array<QLineEdit *, 2>{DataInicialEd, DataFinalEd}
                                               : aba == tsImportacaoXML ? std::array<QLineEdit *, 2>{cxDataInicial, cxDataFinal}
                                                                        : std::array<QLineEdit *, 2>{cxDataInicialMultiCTE, cxDataFinalMultiCTE};
    for (QLineEdit *e : periodo) {
        // Edits that are disabled are skipped, because a search by access key ignores the period.
        // "31/02/2024" fails this test, and so does a date with digits missing.
        if (!e || !e->isEnabled() || QDate::fromString(e->text().trimmed(), kFormatoDataEdit).isValid())
            continue;
        // displayText keeps the blanks visible, so the message shows the date as the user sees it,
        // for example "12/0_/____".
        informacao(QStringLiteral("'%1' não é uma data válida (campo %2). Informe a data como dd/mm/aaaa.")
                       .arg(e->displayText(), entrada ? QStringLiteral("Período Entrada") : QStringLiteral("Período Emissão")));
        e->setFocus();
        Abort();
    }
    if (pgPrincipal->currentWidget() == tsNotasEntrada)
        pesquisaNotas();
    else if (pgPrincipal->currentWidget() == tsImportacaoXML)
        pesquisaAba(AbaPesquisa::ImportacaoXml, Q_ImportaXML, SQLOriginalImportaXML, cxDataInicial, cxDataFinal);
    else if (pgPrincipal->currentWidget() == tsMultiCte)
        pesquisaAba(AbaPesquisa::MultiCte, Q_MultiCTE, SQLOriginalMultiCTE, cxDataInicialMultiCTE, cxDataFinalMultiCTE);
}

// Sets up the query and leaves opening it to the caller. aplicaPesquisa comes first because it
// works from the original statement; company, situations and period are then set on its result.
void TF_Nota_Entrada_Novo::preparaNotas(const std::optional<CondicaoPesquisa> &condicao, const std::array<bool, kFiltrosSituacao> &marcadas)
{
    // An access key is found whatever its situation and date.
    const bool porChave = condicao && CampoPesquisa(ComboCampo->currentIndex()) == CampoPesquisa::ChaveAcesso;
    const double empresa = empresaSelecionada();
    // porChave asks for a condition as well as for the access key field, so choosing that field
    // without a condition leaves the ticks and the period in force.
    aplicaPesquisa(*Q_Nota_Entrada, SQLOriginalNotaEntrada, condicao, CondicoesFaixaNotaEntrada(empresa, porChave));
    EmpresaNotaEntradaLista(*Q_Nota_Entrada, empresa);
    aplicaSituacoes(*Q_Nota_Entrada, marcadas, porChave);
    PeriodoNotaEntradaLista(*Q_Nota_Entrada, dataDoEdit(DataInicialEd), dataDoEdit(DataFinalEd), porChave);
    // Every invoice the filters admit: a key an import opened the list on does not stay behind.
    if (dataset::Param *sequencial = Q_Nota_Entrada->FindParam(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))
        sequencial->Clear();
}

// Reads the whole list again after a change and returns to the invoice that was current. It takes
// the ticks and the search as they stand, and it gives no message of its own, since the user did
// not ask for a search.
void TF_Nota_Entrada_Novo::atualizaListaNotas()
{
    if (!vAtivaCadNotaEntrada || !Q_Nota_Entrada)
        return;
    const dataset::Field *chave = Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty()
                                      ? Q_Nota_Entrada->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
                                      : nullptr;
    // The value is copied now: after the query is reopened, the field would give the key of
    // another row.
    const QVariant atual = chave ? chave->Value() : QVariant();
    std::array<bool, kFiltrosSituacao> marcadas{};
    for (int i = 0; i < kFiltrosSituacao; ++i)
        marcadas[i] = CaixasSituacao[i]->isChecked();
    // The search typed stays in force; one that is not valid for the invoices is left out, without a message.
    std::optional<CondicaoPesquisa> condicao;
    try {
        condicao = montaCondicao(AbaPesquisa::NotasEntrada, CampoPesquisa(ComboCampo->currentIndex()), OperadorPesquisa(ComboOperador->currentIndex()),
                                 Word_Search->text());
    } catch (const PesquisaInvalida &) {
        condicao.reset();
    }
    // An edit or insert left unfinished is dropped before the statement is changed and reopened.
    if (Q_Nota_Entrada->State() == dataset::dsEdit || Q_Nota_Entrada->State() == dataset::dsInsert)
        Q_Nota_Entrada->Cancel();
    preparaNotas(condicao, marcadas);
    {
        const db::Connection::PlannedWithValues planejada(Q_Nota_Entrada->connection());
        Q_Nota_Entrada->Open();
    }
    ajustaColunas();
    // An invoice that the filters no longer admit is not found; the result is not checked, so the
    // list then stays where it is.
    if (!atual.isNull())
        Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), atual);
}

// Refreshes just the changed invoice where possible and falls back on the whole list otherwise, so
// that after a change the period need not be read again.
void TF_Nota_Entrada_Novo::atualizaNotaAlterada(const QVariant &chave)
{
    if (!vAtivaCadNotaEntrada || !Q_Nota_Entrada)
        return;
    const dataset::Field *atual = Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty()
                                      ? Q_Nota_Entrada->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
                                      : nullptr;
    // The short way needs the list to stand on the changed invoice, in browse state and with no
    // pending updates. If invoice 120 was changed but the list now stands on 131, refreshing the
    // current row would read the wrong one, so the whole list is read.
    if (chave.isNull() || !atual || atual->Value() != chave || Q_Nota_Entrada->State() != dataset::dsBrowse || Q_Nota_Entrada->UpdatesPending()) {
        atualizaListaNotas();
        return;
    }
    const db::Connection::PlannedWithValues planejada(Q_Nota_Entrada->connection());
    Q_Nota_Entrada->RefreshRecord(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
}

void TF_Nota_Entrada_Novo::pesquisaNotas()
{
    std::array<bool, kFiltrosSituacao> marcadas{};
    for (int i = 0; i < kFiltrosSituacao; ++i)
        marcadas[i] = CaixasSituacao[i]->isChecked();
    // The condition is worked out before preparaNotas starts, so an invalid search leaves the
    // query as it was.
    preparaNotas(condicaoPesquisa(AbaPesquisa::NotasEntrada), marcadas);
    // Lasts to the end of this function and so covers the opening below.
    const db::Connection::PlannedWithValues planejada(Q_Nota_Entrada->connection());
    Q_Nota_Entrada->Open();
    ajustaColunas();
}

void TF_Nota_Entrada_Novo::ajustaColunas()
{
    // The columns as wide as the texts of the first rows, and never narrower than their captions: the texts
    // measured as they are, not laid out cell by cell, and not on every row of the period (thousands of them
    // in a plant's month).
    const QAbstractItemModel *modelo = view_NotasEntrada->model();
    const QFontMetrics medidas(view_NotasEntrada->font());
    // The cell's text margins, its grid line, and the few pixels a laid-out text takes beyond its advance.
    const int margem = 2 * (view_NotasEntrada->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_NotasEntrada) + 1) + 1 + 4;
    // On an empty list no text is measured, and the caption widths set at the end decide.
    const int linhas = std::min(modelo->rowCount(), kLinhasMedidas);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (view_NotasEntrada->isColumnHidden(c))
            continue;
        int largura = 0;
        // A longer text below the measured rows does not widen its column.
        for (int r = 0; r < linhas; ++r)
            largura = std::max(largura, medidas.horizontalAdvance(modelo->data(modelo->index(r, c), Qt::DisplayRole).toString()));
        view_NotasEntrada->setColumnWidth(c, largura + margem);
    }
    // Has to come last, since the loop above sets widths without regard to the captions.
    legendasInteiras(*view_NotasEntrada);
}

// Searches one of the two tabs that need a company chosen. The company is tested before the query,
// so "<Todas>" is refused even while the tab has no query yet.
void TF_Nota_Entrada_Novo::pesquisaAba(AbaPesquisa aba, dataset::Query *query, const QString &sqlOriginal, QLineEdit *inicio, QLineEdit *fim)
{
    if (empresaSelecionada() == 0)
        recusaTodasEmpresas();
    if (!query)
        return;
    WaitCursor wait;
    const std::optional<CondicaoPesquisa> condicao = condicaoPesquisa(aba);
    aplicaPesquisa(*query, sqlOriginal, condicao);
    if (aba == AbaPesquisa::ImportacaoXml) {
        // The type is stated along with the value, and the code goes in as a floating-point
        // number, the form in which empresaSelecionada returns it.
        dataset::Param &empresa = query->ParamByName(QStringLiteral("CODIGO_EMPRESA"));
        empresa.SetDataType(dataset::ftFloat);
        empresa.SetValue(empresaSelecionada());
    }
    // The last argument lifts the period for a search by access key, as on the invoice tab.
    PeriodoNotaEntradaLista(*query, dataDoEdit(inicio), dataDoEdit(fim),
                            condicao && CampoPesquisa(ComboCampo->currentIndex()) == CampoPesquisa::ChaveAcesso);
    query->Open();
    if (aba == AbaPesquisa::ImportacaoXml && AbaDocumentos && AbaDocumentos->view_ImportacaoXml)
        legendasInteiras(*AbaDocumentos->view_ImportacaoXml);
}

void TF_Nota_Entrada_Novo::Word_SearchChange()
{
    // Typing the first character under the access key field greys the filters that such a search
    // ignores; emptying the text brings them back. The disabled dates are then passed over by the
    // check in btnLocalizaClick.
    const bool porChave = !Word_Search->text().trimmed().isEmpty() && CampoPesquisa(ComboCampo->currentIndex()) == CampoPesquisa::ChaveAcesso;
    for (QWidget *w : std::initializer_list<QWidget *>{CkbAbertas, CkbDivergentes, CkbFechadas, CkbAdvertencia, CkbCanceladas, CkbDenegadas,
                                                       DataInicialEd, DataFinalEd, cxDataInicial, cxDataFinal, cxDataInicialMultiCTE,
                                                       cxDataFinalMultiCTE, lbPeriodoEmissaoXml, lbPeriodoEmissaoMultiCte, lbSituacao,
                                                       lbPeriodoEntrada})
        w->setEnabled(!porChave);
}

// Shows the supplier's name beside a supplier code and does nothing for the other fields. It runs
// when the search text is left and after a choice in the supplier lookup.
void TF_Nota_Entrada_Novo::Word_SearchExit()
{
    if (CampoPesquisa(ComboCampo->currentIndex()) != CampoPesquisa::CodigoEmitente)
        return;
    const QString codigo = Word_Search->text().trimmed();
    // An empty code clears the name without going to the database.
    lbEmitente->setText(codigo.isEmpty() ? QString()
                                         : BuscaValorCampo(QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                                                           QStringLiteral("CODIGO_FORNECEDOR"), QString(), codigo)
                                               .toString());
}

void TF_Nota_Entrada_Novo::ComboCampoCloseUp()
{
    // The text typed belonged to the field chosen before. Clearing it also runs Word_SearchChange,
    // which enables again the filters that an access key had disabled.
    Word_Search->clear();
    lbEmitente->clear();
    const CampoPesquisa campo = CampoPesquisa(ComboCampo->currentIndex());
    const bool porCodigo = campo == CampoPesquisa::CodigoEmitente;
    lbEmitente->setVisible(porCodigo);
    btnPesquisaEmitente->setVisible(porCodigo);
    // The narrow edit of a code leaves room for the lookup button and the supplier's name, which
    // appear with it.
    Word_Search->setFixedWidth(porCodigo ? 50 : 280);
    // A name is searched by a part of it; the other fields start with an exact match, which the
    // user can still change.
    ComboOperador->setCurrentIndex(campo == CampoPesquisa::NomeEmitente ? int(OperadorPesquisa::Contendo) : int(OperadorPesquisa::Igual));
    Word_Search->setFocus();
}

void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp()
{
    // Searches the current tab. On the two tabs that need a company, choosing "<Todas>" ends in
    // the refusal, which selects the company in use again.
    btnLocalizaClick();
}

void TF_Nota_Entrada_Novo::pgPrincipalChange()
{
    QWidget *aba = pgPrincipal->currentWidget();
    // The invoice and Multi CTe tabs are searched whenever they are entered. The XML tab is
    // searched while its list is empty, so rows already loaded there are kept.
    if (aba == tsNotasEntrada || aba == tsMultiCte || (aba == tsImportacaoXML && Q_ImportaXML && Q_ImportaXML->IsEmpty()))
        btnLocalizaClick();
    const bool notas = aba == tsNotasEntrada;
    // New and Delete also depend on the user's rights, held in NO_Insert and NO_Delete; being on
    // the invoice tab is not enough for them.
    B_Novo->setEnabled(notas && !NO_Insert);
    B_Altera->setEnabled(notas);
    B_Exclui->setEnabled(notas && !NO_Delete);
    B_Filtro->setEnabled(notas);
    BtneDoc->setEnabled(notas);
    // The menu entries copy the state of their buttons, so they must be set after them.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
}

void TF_Nota_Entrada_Novo::view_NotasEntradaDblClick()
{
    // Goes through the button, so a double click obeys the same enabled state as the button
    // itself.
    if (B_Altera->isEnabled())
        B_Altera->click();
}

void TF_Nota_Entrada_Novo::view_NotasEntradaTitleClick(int column)
{
    OnCliqueTitulo(view_NotasEntrada, column);
}

// --- New, Change, Delete ------------------------------------------------------------------------------------

void TF_Nota_Entrada_Novo::B_NovoClick()
{
    // A new invoice belongs to one company, so "<Todas>" is refused before the detail window is
    // touched.
    if (empresaSelecionada() == 0)
        recusaTodasEmpresas();
    // One detail window serves New and Change alike; B_AlteraClick locks three of these controls,
    // and without this they would still be locked for a new invoice.
    for (QWidget *w : std::initializer_list<QWidget *>{DetalheNota->DBEdit_CODIGO_EMPRESA, DetalheNota->btnPesquisaEmpresa,
                                                       DetalheNota->DBEdit_DATA_ENTRADA, DetalheNota->DBEdit_DATA_EMISSAO})
        w->setEnabled(true);
    // An empty palette drops the grey that B_AlteraClick gave the edit and returns it to the
    // inherited colours.
    DetalheNota->DBEdit_CODIGO_EMPRESA->setPalette(QPalette());
    passaConfiguracaoDetalhe();
    // What the detail window saved (the new invoice with its situation and names) shows in the list.
    struct Atualiza
    {
        TF_Nota_Entrada_Novo *lista;
        // Done in a destructor so that the list is refreshed also when NovoRegistro raises;
        // guarded keeps a failure of the refresh from leaving the destructor.
        ~Atualiza() { forms::guarded([this] { lista->atualizaListaNotas(); }); }
    } atualiza{this};
    DetalheNota->NovoRegistro(*Q_Nota_Entrada);
}

// Opens the current invoice with its company and entry date locked. B_NovoClick undoes these
// locks, so a control locked here has to be unlocked there too.
void TF_Nota_Entrada_Novo::B_AlteraClick()
{
    DetalheNota->DBEdit_CODIGO_EMPRESA->setEnabled(false);
    QPalette locked = DetalheNota->DBEdit_CODIGO_EMPRESA->palette();
    // The edit's background takes the button colour, so it looks as locked as it is.
    locked.setColor(QPalette::Base, locked.color(QPalette::Button));
    DetalheNota->DBEdit_CODIGO_EMPRESA->setPalette(locked);
    DetalheNota->btnPesquisaEmpresa->setEnabled(false);
    DetalheNota->DBEdit_DATA_ENTRADA->setEnabled(false);
    DetalheNota->PageControl1->setCurrentWidget(DetalheNota->TabSheetItens);
    vNotaImportadaXML = false;
    const dataset::Field *devolucao = Q_Nota_Entrada->FindField(QStringLiteral("DEVOLUCAO"));
    // The value of DEVOLUCAO decides between supplier and customer; a query without the field
    // passes a null value.
    DetalheNota->HabilitaFornecedorOuCliente(devolucao ? devolucao->Value() : QVariant());
    passaConfiguracaoDetalhe();
    // What the detail window saved, closed or reopened shows in the list.
    const dataset::Field *chave = Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty()
                                      ? Q_Nota_Entrada->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
                                      : nullptr;
    struct Atualiza
    {
        TF_Nota_Entrada_Novo *lista;
        // Copied before the detail window opens, since the list may stand on another row when it
        // closes; atualizaNotaAlterada compares the two. On an empty list it is null, which leads
        // to a full refresh.
        QVariant chave;
        ~Atualiza() { forms::guarded([this] { lista->atualizaNotaAlterada(chave); }); }
    } atualiza{this, chave ? chave->Value() : QVariant()};
    DetalheNota->AlteraRegistro(*Q_Nota_Entrada);
}

// Called before each opening by New and Change: FormShow reads these values after the detail
// window was created, so they cannot be handed over at its creation.
void TF_Nota_Entrada_Novo::passaConfiguracaoDetalhe()
{
    DetalheNota->utilizaNfe = utiliza_nfe == 1;
    DetalheNota->vCalculoFaturamento = vCalculoFaturamento;
    DetalheNota->v_AprovacaoTituloPagar = v_AprovacaoTituloPagar;
}

void TF_Nota_Entrada_Novo::B_ExcluiClick()
{
    DetalheNota->ExcluiRegistro(*Q_Nota_Entrada);
}

// --- Actions --------------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Novo::BtneDocClick()
{
    const dataset::Field *idNota = Q_Nota_Entrada->Active() ? Q_Nota_Entrada->FindField(QStringLiteral("ID_NOTA_FISCAL")) : nullptr;
    // The order of the tests matters: on a closed list the field pointer is null, and it must not
    // be asked for its value. The message thus covers a closed list, an empty one and an invoice
    // without an electronic document.
    if (!idNota || Q_Nota_Entrada->IsEmpty() || idNota->IsNull()) {
        MessageDlg(QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"), mtInformation, mbOK);
        Abort();
    }
    {
        // The reference is released when the block ends, also when a call raises.
        RefGerenciadorEdoc console = CriarGerenciadorEdoc(false, Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        console->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
        console->gerenciarNFe(int(idNota->AsInteger()));
    }
    // Closed and opened again with the statement and parameters in force, so the rows reflect what
    // was done in the manager. The search controls are not read again here.
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->Open();
}

void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick()
{
    if (Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty())
        ExportaGridPlanilha(view_NotasEntrada);
}

QString TF_Nota_Entrada_Novo::VerificaNotaCancelada(const QString &situacao) const
{
    // The namespace has to be written out: the unqualified name would find this method itself and
    // recurse without end.
    return entry_invoice::VerificaNotaCancelada(situacao);
}

void TF_Nota_Entrada_Novo::b_imprime_notaClick()
{
    const DialogosNotaEntrada &dialogos = dialogosNotaEntrada();
    // A hook that is not set is an error; one that returns false is the user giving up, which ends
    // the print quietly.
    if (!dialogos.opcoesImpressao)
        throw ErroRotina(QStringLiteral("Opções de impressão da nota de entrada não disponíveis."));
    if (!dialogos.opcoesImpressao(this))
        return;
    const double sequencial = Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    const dataset::Field *imprime = Q_Nota_Entrada->FindField(QStringLiteral("IMPRIME_NOTA"));
    // The decision is taken as a whole before anything is printed. A query without IMPRIME_NOTA
    // counts as 0.
    const PassosImpressao passos = passosImpressao(utiliza_nfe, tipo_ambiente, imprime ? int(imprime->AsInteger()) : 0);
    if (passos.gerarNFe) {
        // The generator takes a fixed block of 200 keys and a count; one invoice is printed here,
        // so the first place is filled, the rest stay 0 and the count passed is 1.
        std::array<int, 200> nronf{};
        nronf[0] = int(sequencial);
        const std::unique_ptr<GeradorNFe> gerador = CriaGeradorNFe(this);
        gerador->Show();
        gerador->gerarNFe(nronf, 1, QStringLiteral("ES"), -1, 1);
    } else if (passos.avisoCategoria) {
        const dataset::Field *categoria = Q_Nota_Entrada->FindField(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
        MessageDlg(avisoCategoriaNaoImprime(categoria ? categoria->AsString() : QString()), mtWarning, mbOK);
    }
    // Independent of the two branches above: the customer's routine can follow the generated
    // document or the warning.
    if (!passos.rotinaCliente)
        return;
    try {
        // Failure to load the routine's library becomes a message; other errors go on to the
        // caller.
        ExecutaRotinaImpressao(this, RDprint, sequencial);
    } catch (const ErroCarregandoDll &) {
        MessageDlg(QStringLiteral("Não foi possível executar a impressão da nota!"), mtError, mbOK);
    }
}

// Asks for the password again, then for the printer, then prints the receipt under the name of the
// user who confirmed. Giving up at either question ends it without a message.
void TF_Nota_Entrada_Novo::b_reciboClick()
{
    auto login = std::make_unique<TF_Login_Confirmacao>();
    // The global points at the dialog just while it is in use and is cleared below before the
    // dialog is destroyed.
    F_Login_Confirmacao = login.get();
    login->Usuario->setEnabled(false);
    login->exec();
    // Result and user name are copied out, because the dialog no longer exists when they are
    // needed.
    const bool conectou = login->conectou;
    const QString usuario = login->current_user;
    F_Login_Confirmacao = nullptr;
    login.reset();
    if (!conectou)
        return;
    const DialogosNotaEntrada &dialogos = dialogosNotaEntrada();
    // Left without a value, it means the choice of printer was cancelled.
    std::optional<int> copias;
    if (dialogos.escolheImpressora) {
        copias = dialogos.escolheImpressora(this);
    } else {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            copias = printer.copyCount();
    }
    if (!copias)
        return;
    if (!dialogos.reciboNota)
        throw ErroRotina(QStringLiteral("Recibo da nota de entrada não disponível."));
    dialogos.reciboNota(this, int(Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger()), usuario, *copias);
}

void TF_Nota_Entrada_Novo::BtnImprime1Click()
{
    DetalheNota->MainTable = Q_Nota_Entrada;
    const DialogosNotaEntrada &dialogos = dialogosNotaEntrada();
    if (!dialogos.relatorioNotaUnica)
        throw ErroRotina(QStringLiteral("Relatório da nota de entrada não disponível."));
    dialogos.relatorioNotaUnica(this, *Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::b_cancela_notaClick()
{
    const bool temNota = Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty();
    // Without a current invoice the key is 0, and the question about the issuing program below is
    // asked with that 0.
    const int sequencial = temNota ? int(Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger()) : 0;
    if (CancelamentoPeloEmissor(utiliza_nfe, tipo_ambiente, tipo_emissor, EmitenteNotaFiscal(sequencial))) {
        MessageDlg(QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Korva."), mtInformation, mbOK);
        return;
    }
    // With no current invoice the condition is settled at once and the question is not shown.
    if (!temNota || MessageDlg(QStringLiteral("Confirma o cancelamento da Nota de Entrada? "), mtInformation, mbYes | mbNo) != mrYes)
        return;
    CancelaNotaSuprimentos(sequencial);
    // The cancelled invoice is read again with its new situation, and the list stays on it by its
    // key.
    AtualizaMantendoPosicao(*Q_Nota_Entrada, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
}

// --- Modal showing and closing ------------------------------------------------------------------------------

void TF_Nota_Entrada_Novo::ShowModal()
{
    // Not QDialog::exec(): showing runs the base's show handler, which lets pending events run, and a
    // window closed by one of them (or by a failing show handler) must end the call instead of leaving it
    // waiting on a window nobody sees.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before the window is shown. A quit sent before the loop runs has no effect, so a
    // window closed during its own showing is caught by the visibility test below instead.
    connect(this, &TF_Nota_Entrada_Novo::closed, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec();
    // The window outlives the call, so a later plain show() must not find it still blocking the
    // others.
    setWindowModality(Qt::NonModal);
}

// The base hides the window first and the signal follows, so whoever waits in ShowModal continues
// with the window already gone from the screen.
void TF_Nota_Entrada_Novo::done(int result)
{
    // Closing (the close box, B_Sair, Esc) only hides the window; whoever created it frees it.
    TF_EntryGrid2::done(result);
    Q_EMIT closed();
}

// Serves the history button of two grids, told apart by the current tab. Without a current
// document the XML tab does nothing, while the invoice tab opens the history with an empty key.
void TF_Nota_Entrada_Novo::cxEditRepository1ButtonItem1PropertiesButtonClick()
{
    if (pgPrincipal->currentWidget() == tsImportacaoXML) {
        if (Q_ImportaXML && Q_ImportaXML->Active() && !Q_ImportaXML->IsEmpty())
            AbaDocumentos->HistoricoClick(Q_ImportaXML->FieldByName(QStringLiteral("CHAVE")).AsString());
        return;
    }
    TF_HistoricoManifesto janela(this);
    janela.B_Grava->setVisible(true);
    // Loaded before exec, which returns when the window is closed.
    janela.AbreHistorico(Q_Nota_Entrada->Active() && !Q_Nota_Entrada->IsEmpty() ? Q_Nota_Entrada->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString()
                                                                               : QString());
    janela.exec();
}

} // namespace korva::entry_invoice
