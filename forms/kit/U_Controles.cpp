/*
 * Provides the windows' shared operations on controls: tags, read-only state, tab stops, locking
 * of whole containers, toolbar layout and focus, plus the export of a grid to a spreadsheet. The
 * container functions walk the widgets that carry a control kind and choose the treatment by that
 * kind. Read-only state goes through one setter, which uses the control's own flag or else a
 * property that a shared event filter obeys. The export gets its file name from a replaceable
 * dialog function, and writer errors reach the caller as ErroRotina.
 */
#include "forms/kit/U_Controles.h"

#include "globals/ErroRotina.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Spreadsheet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/core/Messages.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

// Only the current qpdf pointer API is used.

#include <memory>
#include <vector>

using namespace korva::globals;

namespace korva::forms {

using namespace korva::core;
using korva::ui::ControlKind;
using korva::ui::controlKind;
using korva::ui::inheritsKind;

namespace {

// --- read-only combo boxes and other widgets without a read-only flag of their own

constexpr const char *kReadOnlyProperty = "korvaReadOnly";

// One instance serves every widget it is installed on. The state lives in a property of the
// watched widget, so making a widget writable again needs no removal of the filter.
class ReadOnlyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->property(kReadOnlyProperty).toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab and Backtab pass, so the keyboard can still leave a locked widget.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return false;
        }
    }
};

ReadOnlyFilter *readOnlyFilter()
{
    // Created on first use and owned by the application object, which must exist by then.
    static ReadOnlyFilter *filter = new ReadOnlyFilter(QCoreApplication::instance());
    return filter;
}

void collectControls(const QWidget *widget, QList<QWidget *> &out)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Dialogs and other top-level windows are skipped, though Qt lists them among the
        // children.
        if (!w || w->isWindow())
            continue;
        // The walk looks through widgets without a kind and stops at those with one: an edit
        // inside a plain QWidget is returned, but of a panel with a kind only the panel itself.
        // Callers that need its contents call again for the panel.
        if (controlKind(w) != ControlKind::None)
            out.append(w);
        else
            collectControls(w, out);
    }
}

// Matches derived kinds too, unlike exactlyOneOf, which wants the very kind listed.
bool anyOf(ControlKind kind, std::initializer_list<ControlKind> kinds)
{
    for (ControlKind k : kinds)
        if (inheritsKind(kind, k))
            return true;
    return false;
}

bool exactlyOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds)
{
    for (ControlKind k : kinds)
        if (kind == k)
            return true;
    return false;
}

bool windowedWithChildren(const QWidget *w, int moreThan)
{
    // Counts children that carry a kind, found through plain widgets as well, and not the raw Qt
    // children.
    return korva::ui::isWindowedKind(controlKind(w)) && ControlesFilhos(w).size() > moreThan;
}

} // namespace

// --- Control helpers -------------------------------------------------------------------------------------

int TagControle(const QObject *control)
{
    // A missing property reads as 0, so an untagged control cannot be told from one tagged 0.
    return control ? control->property(kTagProperty).toInt() : 0;
}

void SetTagControle(QObject *control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

QList<QWidget *> ControlesFilhos(const QWidget *container)
{
    QList<QWidget *> out;
    if (container)
        collectControls(container, out);
    return out;
}

void SetSomenteLeitura(QWidget *control, bool somenteLeitura)
{
    using namespace korva::ui;
    if (!control)
        return;
    // The order matters where a class matches several tests: the first match wins, so the data
    // controls come before the plain Qt classes. SomenteLeitura tests in the same order; keep both
    // alike, or it may read another flag than the one set here.
    if (auto *e = qobject_cast<DBEdit *>(control))
        e->SetReadOnly(somenteLeitura);
    else if (auto *m = qobject_cast<DBMemo *>(control))
        m->SetReadOnly(somenteLeitura);
    else if (auto *l = qobject_cast<QLineEdit *>(control))
        l->setReadOnly(somenteLeitura);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(control))
        p->setReadOnly(somenteLeitura);
    else if (auto *t = qobject_cast<QTextEdit *>(control))
        t->setReadOnly(somenteLeitura);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(control))
        s->setReadOnly(somenteLeitura);
    else if (auto *c = qobject_cast<DBCheckBox *>(control))
        c->SetReadOnly(somenteLeitura);
    else if (auto *r = qobject_cast<DBRadioGroup *>(control))
        r->SetReadOnly(somenteLeitura);
    else if (auto *g = qobject_cast<DBGrid *>(control))
        g->SetReadOnly(somenteLeitura);
    else {
        // Widgets without a read-only flag (combo boxes...) ignore the mouse and the keyboard meanwhile.
        control->setProperty(kReadOnlyProperty, somenteLeitura);
        // Repeated calls do not stack up: Qt moves a filter that is already installed instead of
        // adding it twice.
        control->installEventFilter(readOnlyFilter());
        // The line edit inside an editable combo box is a widget of its own that the filter on the
        // combo does not watch, so it gets its own flag.
        if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
            combo->lineEdit()->setReadOnly(somenteLeitura);
    }
}

bool SomenteLeitura(const QWidget *control)
{
    using namespace korva::ui;
    if (!control)
        return false;
    if (auto *e = qobject_cast<const DBEdit *>(control))
        return e->ReadOnly();
    if (auto *m = qobject_cast<const DBMemo *>(control))
        return m->ReadOnly();
    if (auto *l = qobject_cast<const QLineEdit *>(control))
        return l->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(control))
        return p->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(control))
        return t->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(control))
        return s->isReadOnly();
    if (auto *c = qobject_cast<const DBCheckBox *>(control))
        return c->ReadOnly();
    if (auto *r = qobject_cast<const DBRadioGroup *>(control))
        return r->ReadOnly();
    if (auto *g = qobject_cast<const DBGrid *>(control))
        return g->ReadOnly();
    return control->property(kReadOnlyProperty).toBool();
}

bool ParadaTabulacao(const QWidget *control)
{
    return control && (control->focusPolicy() & Qt::TabFocus);
}

void SetParadaTabulacao(QWidget *control, bool parada)
{
    if (!control)
        return;
    const int policy = control->focusPolicy();
    // Removing the stop clears only the tab bit: StrongFocus, 11, becomes 10, which still holds
    // ClickFocus, 2, so a mouse click can still give the focus.
    control->setFocusPolicy(Qt::FocusPolicy(parada ? (policy | Qt::StrongFocus) : (policy & ~Qt::TabFocus)));
}

// --- Window controls -------------------------------------------------------------------------------------

void HabilitaControles(QWidget *container, bool habilita)
{
    for (QWidget *child : ControlesFilhos(container)) {
        // There is no `continue` here: a container's children are handled first, then the
        // container itself if its kind is listed below.
        if (windowedWithChildren(child, 0))
            HabilitaControles(child, habilita);
        const ControlKind kind = controlKind(child);
        // These edits become read-only instead of disabled, so their text can still be selected
        // and copied. The test comes first so that they do not reach the TCustomEdit branch.
        if (anyOf(kind, {ControlKind::TEdit, ControlKind::TDBEdit})) {
            SetSomenteLeitura(child, !habilita);
        } else if (anyOf(kind, {ControlKind::TCustomEdit, ControlKind::TButton, ControlKind::TSpeedButton,
                                ControlKind::TCustomRadioGroup, ControlKind::TCheckBox, ControlKind::TDBCheckBox,
                                ControlKind::TcxRadioGroup, ControlKind::TcxDBRadioGroup, ControlKind::TcxDateEdit,
                                ControlKind::TcxDBDateEdit, ControlKind::TDBLookupComboBox,
                                ControlKind::TcxDBCurrencyEdit, ControlKind::TcxGrid, ControlKind::TcxDBCheckBox,
                                ControlKind::TcxDBSpinEdit})) {
            child->setEnabled(habilita);
        }
    }
}

void BloqueiaControles(QWidget *container, int flag)
{
    for (QWidget *child : ControlesFilhos(container)) {
        // A control with two or more children is entered and not handled itself; with a single
        // child it counts as one control and is treated by its own kind.
        if (windowedWithChildren(child, 1)) {
            BloqueiaControles(child, flag);
            continue;
        }
        const ControlKind kind = controlKind(child);
        if (kind == ControlKind::TcxDBRadioGroup) {
            SetSomenteLeitura(child, flag == 0);
        } else if (anyOf(kind, {ControlKind::TCustomEdit, ControlKind::TcxDateEdit, ControlKind::TcxDBDateEdit,
                                ControlKind::TDBLookupComboBox, ControlKind::TcxDBCalcEdit,
                                ControlKind::TDBComboBox})) {
            // The kinds above match by inheritance, but BloqueiaControle checks for the exact kind
            // again, so a derived kind missing from its list stays as it is.
            BloqueiaControle(child, flag);
        } else if (anyOf(kind, {ControlKind::TButton, ControlKind::TSpeedButton, ControlKind::TCustomRadioGroup,
                                ControlKind::TCheckBox, ControlKind::TDBCheckBox, ControlKind::TcxRadioGroup})) {
            // Only 1 enables here, while BloqueiaControle unlocks on any value but 0, so callers
            // should keep to 0 and 1.
            child->setEnabled(flag == 1);
        }
    }
}

void BloqueiaControle(QWidget *control, int flag)
{
    const ControlKind kind = controlKind(control);
    if (!exactlyOneOf(kind, {ControlKind::TEdit, ControlKind::TDBEdit, ControlKind::TMemo, ControlKind::TDBMemo,
                             ControlKind::TcxDateEdit, ControlKind::TcxDBDateEdit, ControlKind::TDBLookupComboBox,
                             ControlKind::TDBDateEdit, ControlKind::TcxDBCalcEdit, ControlKind::TDBComboBox,
                             ControlKind::TcxDBMemo}))
        return;
    if (flag != 0) {
        if (kind != ControlKind::TcxDBMemo) {
            // Locking below does not disable, but HabilitaControles does for some of these kinds,
            // such as TcxDateEdit, so unlocking enables as well.
            control->setEnabled(true);
            SetParadaTabulacao(control, true);
        }
        SetSomenteLeitura(control, false);
        korva::ui::setControlColor(control, korva::ui::clWindow());
    } else {
        SetSomenteLeitura(control, true);
        // Memos keep their tab stop, so a long locked text can still be reached and scrolled with
        // the keyboard.
        if (kind != ControlKind::TMemo && kind != ControlKind::TDBMemo)
            SetParadaTabulacao(control, false);
        korva::ui::setControlColor(control, korva::ui::clMenu());
    }
}

void BloqueiaCampo(QWidget *control, int flag)
{
    BloqueiaControle(control, flag);
}

void ReorganizaBarraFerramentas(QWidget *barra)
{
    if (!barra)
        return;
    QList<QWidget *> controls;
    // Takes direct children whether or not they have a control kind, and leaves out widgets whose
    // "qt_" names mark them as Qt's own.
    for (QObject *child : barra->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_")))
            controls.append(w);
    int left = 0;
    // Tags serve as positions from 0 up to the number of controls less one; a control with a
    // higher tag is not moved, and a gap in the tags takes no room.
    for (int tag = 0; tag < controls.size(); ++tag) {
        for (QWidget *w : controls) {
            if (TagControle(w) != tag)
                continue;
            // A hidden control takes no room: widths 30, 20 and 40 with the middle one hidden put
            // the others at 0 and 30. isVisibleTo also answers correctly while the bar itself is
            // not shown yet.
            if (w->isVisibleTo(barra)) {
                w->move(left, w->y());
                left += w->width();
            }
            // Only the first control with a given tag is placed; another with the same tag stays
            // where it was.
            break;
        }
    }
}

void FocaControle(QWidget *controle)
{
    if (!controle)
        return;
    QWidget *window = controle->window();
    QList<QWidget *> chain;
    // Prepending gives the chain from the outermost container inwards, without the window itself.
    for (QWidget *w = controle; w && w != window; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : chain) {
        QWidget *parent = w->parentWidget();
        // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
        // grandparent. Pages are switched before any focus is set, because a control on a hidden
        // page would fail the visibility test below.
        if (auto *stack = qobject_cast<QStackedWidget *>(parent))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    }
    // Every eligible widget on the way gets the focus in turn and the last one keeps it: normally
    // the control itself, otherwise its nearest ancestor that can take it.
    for (QWidget *w : chain)
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(window))
            w->setFocus(Qt::OtherFocusReason);
}

// --- Spreadsheet export ----------------------------------------------------------------------------------

namespace {

std::optional<ArquivoEscolhido> realSaveDialog(const QString &titulo, const QStringList &filtros)
{
    QFileDialog dialog(nullptr, titulo);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // ExportaGridPlanilha asks about replacing by itself, once the extension is added; the dialog
    // could only check the name as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filtros);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The index is -1 when the filter is not found; the caller then falls back to the first
    // extension.
    return ArquivoEscolhido{dialog.selectedFiles().first(), int(filtros.indexOf(dialog.selectedNameFilter()))};
}

DialogoSalvarArquivo &saveDialog()
{
    // The single slot that the export reads and ScopedDialogoSalvarArquivo swaps.
    static DialogoSalvarArquivo dialog = realSaveDialog;
    return dialog;
}

} // namespace

// Holds the function in force until now and puts it back at destruction, so nested scopes must end
// in reverse order.
ScopedDialogoSalvarArquivo::ScopedDialogoSalvarArquivo(DialogoSalvarArquivo dialogo) : m_previous(saveDialog())
{
    saveDialog() = std::move(dialogo);
}

ScopedDialogoSalvarArquivo::~ScopedDialogoSalvarArquivo()
{
    saveDialog() = std::move(m_previous);
}

void ExportaGridPlanilha(korva::ui::DBGrid *grid)
{
    using namespace korva::ui;
    // Both lists go in step: the position of the chosen filter picks the extension.
    static const QStringList filters = {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")};
    static const QStringList extensions = {QStringLiteral(".xlsx"), QStringLiteral(".xls")};
    const std::optional<ArquivoEscolhido> chosen = saveDialog()(QStringLiteral("Exportar dados do grid"), filters);
    if (!chosen || chosen->nome.isEmpty())
        return;
    QString fileName = chosen->nome;
    // "vendas" with the first filter becomes "vendas.xlsx". A name like "vendas.v2" already has a
    // suffix, gets nothing added and is refused below.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += extensions.value(chosen->filtro, extensions.first());
    // Tests the completed name, the one that would be written.
    if (QFileInfo::exists(fileName)
        && MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Upper case makes the comparison independent of how the extension was typed.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    // The old format can be chosen in the dialog but ends here with its own message, before
    // anything is written.
    if (extension == QLatin1String("XLS"))
        throw ErroRotina(QStringLiteral("O formato antigo do Excel (.xls) não pode ser gerado. "
                                        "Escolha o formato Excel XLSX (*.xlsx)."));
    if (extension != QLatin1String("XLSX"))
        throw ErroRotina(QStringLiteral("Extensão de arquivo não suportada!"));
    ExportaGridXlsx(grid, fileName);
    MessageDlg(QStringLiteral("Exportação do grid concluída."), mtInformation, mbOK);
}

void ExportaGridXlsx(korva::ui::DBGrid *grid, const QString &arquivo)
{
    if (!grid)
        return;
    std::vector<korva::reports::SpreadsheetColumn> columns;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const korva::ui::GridColumn &c = grid->Columns(i);
        const korva::dataset::Field *field = grid->ColumnField(i);
        // Hidden columns and columns without a field are left out; an empty title falls back to
        // the field's label.
        if (c.Visible && field)
            columns.push_back({c.Title.isEmpty() ? field->DisplayLabel() : c.Title, field});
    }
    try {
        // A grid without a data set still goes through the writer, with an empty in-memory set in
        // its place.
        if (const korva::dataset::DataSet *dataSet = grid->DataSet())
            korva::reports::writeSpreadsheet(*dataSet, columns, arquivo);
        else
            korva::reports::writeSpreadsheet(korva::dataset::MemoryDataSet(), columns, arquivo);
    } catch (const korva::reports::SpreadsheetError &e) {
        // Gives callers the same error type as the format checks in ExportaGridPlanilha; other
        // exceptions pass through unchanged.
        throw ErroRotina(e.message());
    }
}

} // namespace korva::forms
