#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"

#include "entry_invoice/core/NotaEntradaLista.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::entry_invoice {

using namespace korva;

TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo = nullptr;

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

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo()
{
    if (F_Nota_Entrada_Novo == this)
        F_Nota_Entrada_Novo = nullptr;
}

// Creation: the components first, then the controls over them, then the handlers. Every control is made
// by forms::control, which gives it its object name (the tests and the module find controls by name) and
// its kind (the window walkers of the bases tell controls apart by it; the data-aware grid sets its own).
void TF_Nota_Entrada_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Notas Entrada"));
    resize(1000, 600);

    // The list. It is a child of the window, not a member: the base closes MainTable in its own
    // destructor, which runs after this class's members are gone.
    Q_Nota_Entrada = new dataset::Query(this);
    Q_Nota_Entrada->setObjectName(QStringLiteral("Q_Nota_Entrada"));
    PreparaNotaEntradaLista(*Q_Nota_Entrada);
    Q_Nota_Entrada->AfterOpen = [](dataset::DataSet &lista) { FormataNotaEntradaLista(lista); };
    DS_Nota_Entrada = new dataset::DataSource(this);
    DS_Nota_Entrada->setObjectName(QStringLiteral("DS_Nota_Entrada"));
    DS_Nota_Entrada->SetDataSet(Q_Nota_Entrada);
    MainTable = Q_Nota_Entrada;

    auto *client = new QVBoxLayout(Client);
    client->setContentsMargins(0, 0, 0, 0);
    pgPrincipal = forms::control<QTabWidget>(Client, "pgPrincipal", ui::ControlKind::TPageControl);
    client->addWidget(pgPrincipal);
    tsNotasEntrada = forms::control<QWidget>(pgPrincipal, "tsNotasEntrada", ui::ControlKind::TTabSheet);
    pgPrincipal->addTab(tsNotasEntrada, QStringLiteral("Notas de Entrada"));
    auto *tab = new QVBoxLayout(tsNotasEntrada);

    // The grid shows the fields of the list under the captions of the window; how a value is written
    // (money, dates) is the field's display format, set by the core, never the grid's.
    view_NotasEntrada = forms::control<ui::DBGrid>(tsNotasEntrada, "view_NotasEntrada", ui::ControlKind::None);
    view_NotasEntrada->SetDataSource(DS_Nota_Entrada);
    view_NotasEntrada->SetReadOnly(true);
    view_NotasEntrada->setSelectionBehavior(QAbstractItemView::SelectRows);
    const struct
    {
        const char *campo;
        const char *titulo;
    } colunas[] = {
        {"SEQUENCIAL_NOTA_ENTRADA", "Sequencial"},
        {"NOTA_ENTRADA", "Nota"},
        {"SERIE", "Série"},
        {"RAZAO_SOCIAL", "Fornecedor"},
        {"DATA_EMISSAO", "Emissão"},
        {"DATA_ENTRADA", "Entrada"},
        {"SITUACAO", "Situação"},
        {"VALOR_TOTAL", "Valor Total"},
    };
    for (const auto &c : colunas) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(c.campo);
        column.Title = QString::fromUtf8(c.titulo);
        view_NotasEntrada->AddColumn(column);
    }
    tab->addWidget(view_NotasEntrada);
    Grid = view_NotasEntrada; // the list report of B_Print prints this grid

    // Handlers are named after the control and the event, and run guarded: what they throw goes to the
    // module's error window, and the window stays as it was.
    connect(view_NotasEntrada, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { view_NotasEntradaDblClick(); }); });
    connect(view_NotasEntrada, &ui::DBGrid::TitleClick, this, [this](int column) { forms::guarded([this, column] { view_NotasEntradaTitleClick(column); }); });
}

// A handler stays a few lines: read the controls, call the core, show the outcome through the message
// service (ShowMessage / MessageDlg), never through a widget of its own.
void TF_Nota_Entrada_Novo::FormShow()
{
    EmpresaNotaEntradaLista(*Q_Nota_Entrada, EmpresaAtual());
    TF_EntryGrid2::FormShow();
}

void TF_Nota_Entrada_Novo::AtualizaLista()
{
    AbreNotaEntradaLista(*Q_Nota_Entrada, EmpresaAtual());
}

void TF_Nota_Entrada_Novo::view_NotasEntradaDblClick()
{
    if (B_Altera->isEnabled())
        B_Altera->click();
}

void TF_Nota_Entrada_Novo::view_NotasEntradaTitleClick(int column)
{
    OnCliqueTitulo(view_NotasEntrada, column);
}

void TF_Nota_Entrada_Novo::ShowModal()
{
    // Not QDialog::exec(): showing runs the base's show handler, which lets pending events run, and a
    // window closed by one of them (or by a failing show handler) must end the call instead of leaving it
    // waiting on a window nobody sees.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TF_Nota_Entrada_Novo::closed, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec();
    setWindowModality(Qt::NonModal);
}

void TF_Nota_Entrada_Novo::done(int result)
{
    // Closing (the close box, B_Sair, Esc) only hides the window; whoever created it frees it.
    TF_EntryGrid2::done(result);
    Q_EMIT closed();
}

} // namespace korva::entry_invoice
