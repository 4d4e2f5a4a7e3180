/*
 * Gives the module's windows shared helpers: locking and enabling controls, laying out a toolbar,
 * moving focus, exporting grids, joining, opening and printing files, and scrambling text. The
 * control helpers walk containers through ControlesFilhos and choose their action by ControlKind,
 * so the kind lists in each routine decide what it touches. Failures in the export, PDF and
 * scrambling routines leave as ErroRotina, while the open and print routines show a message or
 * return false. The save dialog sits behind a replaceable function, so an export can run without
 * the real dialog.
 */
#include "frame/U_Controles.h"

#include "frame/ErroRotina.h"
#include "frame/ModuleSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Spreadsheet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QUrl>

// Only the current qpdf pointer API is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

using korva::ui::ControlKind;
using korva::ui::controlKind;
using korva::ui::inheritsKind;

namespace {

// --- read-only combo boxes and other widgets without a read-only flag of their own

constexpr const char *kReadOnlyProperty = "korvaReadOnly";

// One shared filter stands in for a read-only flag on widgets that lack one. Returning true stops
// the event before the widget sees it, so clicks, wheel turns and keys have no effect while the
// property is set.
class ReadOnlyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The property is read again for each event, so making a control writable needs just a
        // property change and the filter can stay installed.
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
            // Tab and Backtab pass through, otherwise the keyboard focus could not leave a locked
            // control.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return false;
        }
    }
};

ReadOnlyFilter *readOnlyFilter()
{
    // Created on first use as a child of the application object, which deletes it. The application
    // object must therefore exist before the first control is locked this way.
    static ReadOnlyFilter *filter = new ReadOnlyFilter(QCoreApplication::instance());
    return filter;
}

// Walks depth first and stops at the first widget with a known kind. A plain panel holding two
// edits adds the two edits, while a group box of a known kind adds itself and its contents are
// left for a further call on it.
void collectControls(const QWidget *widget, QList<QWidget *> &out)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Child dialogs have the container as parent but are windows of their own, so they are
        // skipped with all they contain.
        if (!w || w->isWindow())
            continue;
        if (controlKind(w) != ControlKind::None)
            out.append(w);
        else
            collectControls(w, out);
    }
}

// Accepts a kind that is listed or that descends from a listed one, so naming a base kind covers
// its whole family.
bool anyOf(ControlKind kind, std::initializer_list<ControlKind> kinds)
{
    for (ControlKind k : kinds)
        if (inheritsKind(kind, k))
            return true;
    return false;
}

// Compares without inheritance: a descendant of a listed kind does not match here, unlike in
// anyOf.
bool exactlyOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds)
{
    for (ControlKind k : kinds)
        if (kind == k)
            return true;
    return false;
}

bool windowedWithChildren(const QWidget *w, int moreThan)
{
    // Counts what ControlesFilhos finds, not raw child widgets, so the internal parts of a
    // compound widget with no kind of their own do not make it a container.
    return korva::ui::isWindowedKind(controlKind(w)) && ControlesFilhos(w).size() > moreThan;
}

} // namespace

// --- Control helpers -------------------------------------------------------------------------------------

int TagControle(const QObject *control)
{
    return control ? control->property(kTagProperty).toInt() : 0;
}

void SetTagControle(QObject *control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

// Returns the nearest controls below the container, not the whole tree. Callers that need deeper
// levels recurse themselves, and a null container gives an empty list.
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
    // The module's own types are tried before the Qt ones, so a control that matches both is
    // switched through its SetReadOnly. SomenteLeitura tests in the same order; a type added here
    // has to be added there too, or the two will disagree.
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
        // Repeating the call is harmless, because Qt keeps one entry per filter object on a
        // widget.
        control->installEventFilter(readOnlyFilter());
        // The inner line edit of an editable combo box is a widget of its own and gets mouse
        // events directly, so the filter on the combo does not cover it.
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
    // A control that was never locked has no such property, and the missing value reads as false.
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
    // StrongFocus is 11 and TabFocus is 1, so a policy of 11 drops to 10, which still takes focus
    // by click, and goes back to 11. A WheelFocus control goes from 15 to 14 and back to 15. A
    // control with NoFocus gains click focus as well as the tab stop when parada is true.
    control->setFocusPolicy(Qt::FocusPolicy(parada ? (policy | Qt::StrongFocus) : (policy & ~Qt::TabFocus)));
}

// --- Window controls -------------------------------------------------------------------------------------

void HabilitaControles(QWidget *container, bool habilita)
{
    // A null container yields no children, so the call does nothing.
    for (QWidget *child : ControlesFilhos(container)) {
        // The contents are handled first and the child itself is still examined below;
        // BloqueiaControles, by contrast, skips the child after descending.
        if (windowedWithChildren(child, 0))
            HabilitaControles(child, habilita);
        const ControlKind kind = controlKind(child);
        // These kinds become read-only and not disabled, so their text can still be selected and
        // copied. The test has to come before the wider TCustomEdit one, which would disable any
        // of them that descends from that kind.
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
        // A windowed child with two or more controls counts as a container and just its contents
        // are treated. With none or one inside, it is handled as a control in its own right by the
        // tests below.
        if (windowedWithChildren(child, 1)) {
            BloqueiaControles(child, flag);
            continue;
        }
        const ControlKind kind = controlKind(child);
        // Tested by exact kind ahead of the group tests, so this radio group is made read-only and
        // keeps its enabled state.
        if (kind == ControlKind::TcxDBRadioGroup) {
            SetSomenteLeitura(child, flag == 0);
        } else if (anyOf(kind, {ControlKind::TCustomEdit, ControlKind::TcxDateEdit, ControlKind::TcxDBDateEdit,
                                ControlKind::TDBLookupComboBox, ControlKind::TcxDBCalcEdit,
                                ControlKind::TDBComboBox})) {
            // The kinds let through here are wider than the exact list in BloqueiaControle, which
            // leaves a descendant that is not on its own list unchanged.
            BloqueiaControle(child, flag);
        } else if (anyOf(kind, {ControlKind::TButton, ControlKind::TSpeedButton, ControlKind::TCustomRadioGroup,
                                ControlKind::TCheckBox, ControlKind::TDBCheckBox, ControlKind::TcxRadioGroup})) {
            // These kinds are enabled for flag 1 alone, whereas the branches above unlock for any
            // value other than 0. A flag of 2 would thus free the edits and disable the buttons.
            child->setEnabled(flag == 1);
        }
    }
}

void BloqueiaControle(QWidget *control, int flag)
{
    const ControlKind kind = controlKind(control);
    // Kinds outside this list return untouched, with no change to colour, tab stop or read-only
    // state.
    if (!exactlyOneOf(kind, {ControlKind::TEdit, ControlKind::TDBEdit, ControlKind::TMemo, ControlKind::TDBMemo,
                             ControlKind::TcxDateEdit, ControlKind::TcxDBDateEdit, ControlKind::TDBLookupComboBox,
                             ControlKind::TDBDateEdit, ControlKind::TcxDBCalcEdit, ControlKind::TDBComboBox,
                             ControlKind::TcxDBMemo}))
        return;
    if (flag != 0) {
        if (kind != ControlKind::TcxDBMemo) {
            control->setEnabled(true);
            SetParadaTabulacao(control, true);
        }
        SetSomenteLeitura(control, false);
        korva::ui::setControlColor(control, korva::ui::clWindow());
    } else {
        // Locking does not disable the control, so its text stays readable and selectable; the
        // menu colour marks it as locked.
        SetSomenteLeitura(control, true);
        // These two memos keep their tab stop while locked, so the keyboard can still reach them
        // to scroll long text.
        if (kind != ControlKind::TMemo && kind != ControlKind::TDBMemo)
            SetParadaTabulacao(control, false);
        korva::ui::setControlColor(control, korva::ui::clMenu());
    }
}

void BloqueiaCampo(QWidget *control, int flag)
{
    // Follows the exact kind list and flag meaning of BloqueiaControle.
    BloqueiaControle(control, flag);
}

void ReorganizaBarraFerramentas(QWidget *barra)
{
    if (!barra)
        return;
    QList<QWidget *> controls;
    // Skips separate windows and the helper widgets that Qt itself creates with names starting
    // with qt_, which would otherwise count as buttons.
    for (QObject *child : barra->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_")))
            controls.append(w);
    int left = 0;
    // Tags give the order from left to right, starting at 0. Visible buttons of widths 30, 40 and
    // 20 with tags 2, 0 and 1 end up at x 60, 0 and 40. The loop ends at the number of controls,
    // so a control with a tag equal to or above that number keeps its place.
    for (int tag = 0; tag < controls.size(); ++tag) {
        for (QWidget *w : controls) {
            if (TagControle(w) != tag)
                continue;
            // A hidden control uses up its tag but no width, so the next one closes the gap.
            // Visibility is asked relative to the bar, which gives the right answer even before
            // the bar is shown.
            if (w->isVisibleTo(barra)) {
                w->move(left, w->y());
                left += w->width();
            }
            // The first control found with a tag takes the position; a second one with the same
            // tag is not moved.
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
    // Builds the path from the outermost ancestor below the window down to the control. If the
    // control is itself the window, the path is empty and nothing happens.
    for (QWidget *w = controle; w && w != window; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : chain) {
        QWidget *parent = w->parentWidget();
        // QTabWidget keeps its pages in an internal stacked widget, so a page's parent is the
        // stack and its grandparent the tab widget. Pages are switched from the outside in, before
        // any focus is set, because a widget on a page that is not current fails the visibility
        // test below.
        if (auto *stack = qobject_cast<QStackedWidget *>(parent))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    }
    // Focus is offered to each ancestor in turn and lastly to the control, so if the control
    // cannot take it, focus rests on the nearest ancestor that could.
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
    // The dialog's own overwrite question is off because ExportaGridPlanilha may still add an
    // extension and asks about the final name itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filtros);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter is returned as its index in the list passed in, or -1 when the dialog reports a
    // text that is not in it.
    return ArquivoEscolhido{dialog.selectedFiles().first(), int(filtros.indexOf(dialog.selectedNameFilter()))};
}

// Holds the save dialog function in use, the real one until a ScopedDialogoSalvarArquivo replaces
// it.
DialogoSalvarArquivo &saveDialog()
{
    static DialogoSalvarArquivo dialog = realSaveDialog;
    return dialog;
}

} // namespace

// The current function is kept before the body overwrites it. Nested scopes must end in reverse
// order, or an older function would be put back over a newer one.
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
    // The two lists run in parallel: the index of the chosen filter picks the extension at the
    // same position.
    static const QStringList filters = {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")};
    static const QStringList extensions = {QStringLiteral(".xlsx"), QStringLiteral(".xls")};
    const std::optional<ArquivoEscolhido> chosen = saveDialog()(QStringLiteral("Exportar dados do grid"), filters);
    if (!chosen || chosen->nome.isEmpty())
        return;
    QString fileName = chosen->nome;
    // With the first filter, "vendas" becomes "vendas.xlsx"; an index outside the list also falls
    // back to .xlsx. A name such as "vendas.2024" already has a suffix, so nothing is added and it
    // is refused further down.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += extensions.value(chosen->filtro, extensions.first());
    // Asked after the extension is added, so the question concerns the file that would really be
    // replaced. Any answer but yes ends the export without an error.
    if (QFileInfo::exists(fileName)
        && MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Upper case makes the comparison ignore case, so "Dados.Xlsx" is accepted.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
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
    // Hidden columns and columns without a field are left out. A column with an empty title takes
    // the field's display label as its heading.
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const korva::ui::GridColumn &c = grid->Columns(i);
        const korva::dataset::Field *field = grid->ColumnField(i);
        if (c.Visible && field)
            columns.push_back({c.Title.isEmpty() ? field->DisplayLabel() : c.Title, field});
    }
    try {
        // A grid with no data set goes to the writer with a default-built MemoryDataSet, so the
        // call needs no special case.
        if (const korva::dataset::DataSet *dataSet = grid->DataSet())
            korva::reports::writeSpreadsheet(*dataSet, columns, arquivo);
        else
            korva::reports::writeSpreadsheet(korva::dataset::MemoryDataSet(), columns, arquivo);
    } catch (const korva::reports::SpreadsheetError &e) {
        // Spreadsheet errors are turned into ErroRotina, the type that ExportaGridPlanilha also
        // throws; other exceptions pass through as they are.
        throw ErroRotina(e.message());
    }
}

// --- Files and shell -------------------------------------------------------------------------------------

QString JuntaPDFs(const QStringList &arquivos, const QString &nomeSaida)
{
    if (arquivos.isEmpty())
        throw ErroRotina(QStringLiteral("Nenhum arquivo PDF para juntar."));
    // Cleaning turns a separator into a dash, so "a/b.pdf" becomes "a-b.pdf" and stays inside the
    // temporary folder. The names "." and ".." hold no forbidden character and need the separate
    // test.
    const QString name = LimpaNomeArquivo(nomeSaida.trimmed());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw ErroRotina(QStringLiteral("Nome de arquivo PDF inválido: ") + nomeSaida);
    // Every input is checked before the folder is made, so a missing file costs no merging work.
    for (const QString &file : arquivos)
        if (!QFileInfo(file).isFile())
            throw ErroRotina(QStringLiteral("Arquivo PDF não encontrado: ") + file);

    // Each call gets a folder of its own, so equal output names do not collide. Until auto-removal
    // is switched off at the end, an exception deletes the folder with any partial output.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("korva-pdf-XXXXXX")));
    if (!folder.isValid())
        throw ErroRotina(QStringLiteral("Não foi possível criar a pasta temporária: ") + folder.errorString());
    const QString output = folder.filePath(name);
    // Names the input being read so that an error can mention it. It is cleared before writing, so
    // a failed write is not blamed on the last input.
    QString current;
    try {
        // The sources must outlive the write, because qpdf may fetch the data of copied pages from
        // them that late. Declared before the merged document, they are also destroyed after it.
        std::vector<std::unique_ptr<QPDF>> inputs;
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper pages(merged);
        for (const QString &file : arquivos) {
            current = file;
            auto input = std::make_unique<QPDF>();
            input->setSuppressWarnings(true);
            input->processFile(QFile::encodeName(file).constData());
            // The false argument appends at the end, which keeps the pages in the order of the
            // list.
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*input).getAllPages())
                pages.addPage(page, false);
            inputs.push_back(std::move(input));
        }
        current.clear();
        QPDFWriter writer(merged, QFile::encodeName(output).constData());
        writer.write();
    } catch (const std::exception &e) {
        throw ErroRotina(QStringLiteral("Não foi possível juntar os arquivos PDF")
                         + (current.isEmpty() ? QString() : QStringLiteral(" (") + current + QLatin1Char(')'))
                         + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    }
    // From here on the folder stays on disk, and removing it with the file is up to the caller.
    folder.setAutoRemove(false);
    return output;
}

namespace {
// Programs, scripts and desktop launchers: the desktop would run them instead of showing them.
bool isProgram(const QString &file)
{
    static const char *const kinds[] = {"application/x-executable", "application/x-sharedlib",
                                        "application/x-desktop", "application/x-shellscript",
                                        "application/x-ms-dos-executable", "application/x-msi",
                                        "application/x-ms-shortcut", "application/x-pie-executable"};
    // The type is found from the name and the content, so a program without a telling extension
    // can still be recognised. The inherits test also covers types derived from the listed ones.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char *kind : kinds)
        if (type.inherits(QLatin1String(kind)))
            return true;
    return file.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}
} // namespace

bool AbreArquivo(const QString &arquivo)
{
    // A missing path or a folder returns false with no message, while a program is refused with a
    // warning.
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    if (isProgram(arquivo)) {
        korva::ui::MessageDlg(QStringLiteral("O arquivo ") + arquivo
                                  + QStringLiteral(" é um programa e não será aberto."),
                              korva::ui::mtWarning, korva::ui::mbOK);
        return false;
    }
    // The result tells whether the request could be handed to the desktop, not whether the other
    // application managed to show the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

bool ImprimeArquivo(const QString &arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        korva::ui::MessageDlg(QStringLiteral("Não foi possível imprimir o arquivo ") + arquivo
                                  + QStringLiteral(": o serviço de impressão (lp) não está instalado."),
                              korva::ui::mtError, korva::ui::mbOK);
        return false;
    }
    QProcess process;
    // The arguments go to lp as a list without a shell, so blanks and quotes in the path need no
    // escaping. The double dash ends the options.
    process.start(lp, {QStringLiteral("--"), QFileInfo(arquivo).absoluteFilePath()});
    // Blocks the caller for up to 60 seconds after the start. Success means that lp accepted the
    // job, not that the pages are printed.
    const bool finished = process.waitForStarted() && process.waitForFinished(60000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (!finished)
        process.kill();
    const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    korva::ui::MessageDlg(QStringLiteral("Não foi possível imprimir o arquivo ") + arquivo
                              + (detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + detail),
                          korva::ui::mtError, korva::ui::mbOK);
    return false;
}

bool DLLDisponivel(const QString &biblioteca)
{
    QLibrary library(biblioteca);
    // Really loads the library, which runs its initialisers. The unload releases this use alone,
    // so a library that is loaded elsewhere in the process stays in memory.
    if (!library.load())
        return false;
    library.unload();
    return true;
}

void RegistraDLL(const QString &biblioteca, bool registra, bool notifica)
{
    Q_UNUSED(registra);
    try {
        QLibrary library(biblioteca);
        if (!library.load())
            return;
        library.unload();
        if (notifica)
            korva::ui::MessageDlg(QStringLiteral("DLL ") + biblioteca + QStringLiteral(" registrada com sucesso!"),
                                  korva::ui::mtInformation, korva::ui::mbOK);
    } catch (const std::exception &e) {
        korva::ui::MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL ") + biblioteca
                                  + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                              korva::ui::mtError, korva::ui::mbOK);
    }
}

void InstalaComponentesPDF(bool notifica)
{
    Q_UNUSED(notifica);
}

QString LimpaNomeArquivo(const QString &texto)
{
    // Each of these characters is replaced by one dash, so the length does not change: "a:b?.pdf"
    // becomes "a-b-.pdf". Dots and blanks are kept.
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString out = texto;
    for (QChar &c : out)
        if (forbidden.contains(c))
            c = QLatin1Char('-');
    return out;
}

QString NomeComputadorCliente()
{
    return QSysInfo::machineHostName().toUpper();
}

QString EmbaralhaTexto(const QString &modo, const QString &texto, const QString &chave)
{
    // "E" scrambles and "D" restores; any other mode returns an empty string before the key is
    // looked at.
    const bool scramble = modo == QLatin1String("E");
    if (!scramble && modo != QLatin1String("D"))
        return QString();
    const QByteArray key = (chave + korva::frame::ModuleSettings::scramblerKey()).toLatin1();
    if (key.isEmpty())
        throw ErroRotina(QStringLiteral("A chave de embaralhamento não está configurada."));
    int position = 0;
    // Hands out the key bytes in turn and starts over at the end. The cast keeps bytes above 127
    // positive, and both directions must take exactly one byte per character to stay in step.
    auto nextKey = [&]() {
        const int k = static_cast<unsigned char>(key.at(position));
        position = (position + 1) % key.size();
        return k;
    };
    auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); };

    if (scramble) {
        // A random first byte makes the same text give different results. It is written out as the
        // first pair because restoring starts from it.
        int b = int(QRandomGenerator::global()->bounded(256));
        QString out = hex(b);
        out.reserve(2 * texto.size() + 2);
        for (QChar ch : texto) {
            // Each byte depends on the one before. With b 10, the letter A (65) and key byte 3,
            // (10 + 65) % 255 is 75, and 75 xor 3 is 72, so the output is "0a48". The result stays
            // within 0 to 255 and fits two hex digits.
            b = ((b + int(ch.unicode())) % 255) ^ nextKey();
            out += hex(b);
        }
        return out;
    }

    auto pairAt = [&](int index) {
        const QString pair = texto.mid(index, 2);
        // The digits are checked first because toInt alone would also accept a pair such as "+5".
        // An empty text fails here on its first pair.
        bool ok = pair.size() == 2 && isHexDigit(pair.at(0)) && isHexDigit(pair.at(1));
        const int value = ok ? pair.toInt(&ok, 16) : 0;
        if (!ok)
            throw ErroRotina(QStringLiteral("'") + texto.mid(index, 2) + QStringLiteral("' não é um valor hexadecimal válido"));
        return value;
    };
    int b = pairAt(0);
    QString out;
    out.reserve(texto.size() / 2);
    // Starts after the random first byte and goes pair by pair; a single digit left at the end is
    // ignored.
    for (int i = 2; i + 1 < texto.size(); i += 2) {
        const int c = pairAt(i);
        const int d = c ^ nextKey();
        // Undoes the sum modulo 255. For "0a48" and key byte 3, 72 xor 3 is 75, and 75 - 10 gives
        // 65, the letter A. When b is not below d the sum had wrapped, so 255 is added back.
        // Character codes 1 to 254 come back exactly.
        out += QChar(b < d ? d - b : d - b + 255);
        // The next step chains on the scrambled byte, as the scrambling loop does, not on the
        // restored character.
        b = c;
    }
    return out;
}
