/*
 * Keeps edits, memos, check boxes, combos, date edits and radio groups in step with one field of a
 * dataset. FieldDataLink turns the data source's notifications into dataChanged, stateChanged and
 * updateData; a control loads the field's value on the first and, where it shows a lock, redraws
 * it on the second. User input travels back through the link's Edit(), which must succeed before
 * the field is written. Text controls hold typed text as pending (m_modified) until focus leaves
 * or updateData asks for it, while a tick, a list choice or a radio button is written at once.
 * m_loading marks changes made by the code itself, so that they are not taken for input.
 */
#include "platform/ui/DataControls.h"

#include "platform/dataset/Values.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/dataset/Field.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::ui {

using namespace korva::core;

using dataset::dsEdit;
using dataset::dsInsert;

// ---------------------------------------------------------------- FieldDataLink

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) {}

// Setting the same source again returns early, so the handlers are not connected twice. The update
// handler is registered on the source itself rather than through a stored connection, so it needs
// its own removal.
void FieldDataLink::SetDataSource(dataset::DataSource *source)
{
    if (m_source == source)
        return;
    if (m_source) {
        disconnect(m_c1);
        disconnect(m_c2);
        disconnect(m_c3);
        m_source->removeUpdateDataHandlers(this);
    }
    m_source = source;
    connectSource();
    // State goes first: a text control drops its pending flag there if the new source is not
    // editing, and the dataChanged that follows can then load the new value instead of keeping the
    // old text.
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

void FieldDataLink::connectSource()
{
    if (!m_source)
        return;
    m_c1 = connect(m_source, &dataset::DataSource::DataChange, this, [this](dataset::Field *f) {
        // A null field means that the whole record may have changed. Otherwise only the linked
        // field counts, its name compared without case, so "nome" matches "NOME".
        if (!f || f->FieldName().compare(m_fieldName, Qt::CaseInsensitive) == 0)
            Q_EMIT dataChanged();
    });
    m_c2 = connect(m_source, &dataset::DataSource::StateChange, this, [this] {
        Q_EMIT stateChanged();
        // After a cancel, the stateChanged above ends the pending change and this signal makes the
        // control show the field's value again.
        Q_EMIT dataChanged();
    });
    // The link does not own the source; clearing the pointer makes DataSet(), Field() and Active()
    // answer null or false once it is gone.
    m_c3 = connect(m_source, &QObject::destroyed, this, [this] { m_source = nullptr; });
    m_source->addUpdateDataHandler(this, [this] { Q_EMIT updateData(); });
}

void FieldDataLink::SetFieldName(const QString &name)
{
    m_fieldName = name;
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

dataset::DataSet *FieldDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

bool FieldDataLink::Active() const
{
    dataset::DataSet *ds = DataSet();
    // A non-null dataset implies a non-null m_source, so the source can be read here without a
    // test of its own.
    return ds && ds->Active() && m_source->Enabled();
}

dataset::Field *FieldDataLink::Field() const
{
    dataset::DataSet *ds = DataSet();
    if (!ds || m_fieldName.isEmpty() || ds->FieldCount() == 0)
        return nullptr;
    return ds->FindField(m_fieldName);
}

bool FieldDataLink::Editing() const
{
    dataset::DataSet *ds = DataSet();
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Tells whether typing may start now, not whether the dataset is already being edited. Read-only
// and calculated fields are refused in any state.
bool FieldDataLink::CanModify() const
{
    dataset::Field *f = Field();
    if (!Active() || !f || f->ReadOnly() || f->Calculated())
        return false;
    // In edit or insert state nothing more is needed. While browsing, the source must allow
    // AutoEdit and the dataset must accept changes, since Edit() will have to open the edit state.
    return Editing() || (m_source->AutoEdit() && DataSet()->CanModify());
}

bool FieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    return m_source->Edit();
}

namespace {
void lockColor(QWidget *w, bool locked)
{
    setControlColor(w, locked ? clMenu() : clWindow());
}

// Leaving the control for another control of the window. A message box opening, another window taking
// over or the window closing is not leaving: the control keeps its pending text (the dataset asks for
// it before posting) and its exit handler does not run.
bool leavesControl(const QWidget *w, const QFocusEvent *event)
{
    // The reason tells a popup or a window switch from a move to another control; the visibility
    // tests cover a window that is closing, where focus is lost for other reasons.
    const Qt::FocusReason r = event->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && w->isVisible() && w->window()->isVisible();
}

// The caption the clerk reads beside a control: the label that names it (its buddy) or the label of its form row,
// without the "&" of its key and a closing colon; empty when it has none.
QString captionOf(const QWidget *w)
{
    // The form row's label is tried first, and the window's labels are searched for a buddy only
    // when that gives no text.
    QString caption;
    if (const QWidget *pai = w->parentWidget())
        if (auto *form = qobject_cast<QFormLayout *>(pai->layout()))
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(w))))
                caption = label->text();
    if (caption.isEmpty())
        for (const QLabel *label : w->window()->findChildren<QLabel *>())
            if (label->buddy() == w) {
                caption = label->text();
                break;
            }
    // Drops each "&" that no other "&" follows: "&Nome:" becomes "Nome:", and "A && B" becomes "A
    // & B". The second trim below handles a space before the colon, as in "Nome :".
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}
} // namespace

// Connects a text control to its link. `modified` is held by reference and read at each signal, so
// it must be the control's own flag and live as long as the control. While text is pending,
// dataChanged runs stateChanged instead of load, so a change elsewhere in the record does not wipe
// what is being typed.
void bindFieldLink(FieldDataLink &link, QObject *control, const bool &modified, std::function<void()> load,
                   std::function<void()> stateChanged, std::function<void()> update)
{
    QObject::connect(&link, &FieldDataLink::dataChanged, control, [&modified, load, stateChanged] {
        if (!modified)
            load();
        else
            stateChanged();
    });
    QObject::connect(&link, &FieldDataLink::stateChanged, control, stateChanged);
    QObject::connect(&link, &FieldDataLink::updateData, control, update);
}

// Opens the edit state for the first change typed. Edit() can raise signals that reach the
// control's load(), so `loading` is set meanwhile to keep the typed text, and `restore` puts the
// text back if it changed all the same. Returns false when editing is refused; the caller then
// reloads the field.
bool startTyping(FieldDataLink &link, bool &loading, const std::function<QString()> &typed,
                 const std::function<void(const QString &)> &restore)
{
    const QString text = typed();
    // Starts false so that an Edit() that throws inside Guarded counts as a refusal.
    bool ok = false;
    loading = true;
    Guarded([&] { ok = link.Edit(); });
    if (ok && typed() != text)
        restore(text);
    loading = false;
    return ok;
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    setControlKind(this, ControlKind::TDBEdit);
    bindFieldLink(
        m_link, this, m_modified, [this] { load(); },
        [this] {
            // Leaving edit state (post or cancel) ends any pending change.
            if (!m_link.Editing())
                m_modified = false;
            refreshState();
        },
        [this] { UpdateRecord(); });
    connect(this, &QLineEdit::textEdited, this, [this] { onTextEdited(); });
    load();
}

void DBEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refreshState();
}

void DBEdit::refreshState()
{
    const bool locked = m_readOnly || !m_link.CanModify();
    QLineEdit::setReadOnly(locked);
    // A disabled edit takes the locked colour too, though its read-only flag depends on the field
    // alone; hence the refresh in changeEvent().
    lockColor(this, locked || !isEnabled());
}

void DBEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshState();
}

void DBEdit::updateMask(const dataset::Field *f)
{
    const QString maskText = f ? f->EditMask() : QString();
    // load() comes here on each data change, so the mask is rebuilt only when its text differs. No
    // field counts as no mask.
    if (maskText == m_maskText)
        return;
    m_maskText = maskText;
    m_mask = formats::EditMask(maskText);
    setInputMask(m_mask.qtInputMask());
}

// A masked field looks the same with and without focus. Otherwise the focused edit shows the
// field's Text() for typing, and the unfocused one the display format (numeric fields only) or
// DisplayText(). Focus changes therefore call load() to switch forms.
QString DBEdit::fieldText(const dataset::Field &f) const
{
    if (!m_mask.isEmpty())
        return f.IsNull() ? QString() : m_mask.format(f.AsString());
    if (!hasFocus() && !m_displayFormat.isEmpty() && dataset::isNumericType(f.DataType()))
        return f.IsNull() ? QString() : formats::FormatFloat(m_displayFormat, f.AsFloat());
    return hasFocus() ? f.Text() : f.DisplayText();
}

void DBEdit::SetDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    // Pending text is left alone; the new format shows at the next load.
    if (!m_modified)
        load();
}

void DBEdit::load()
{
    // Also stops a load asked for while startTyping() is opening the edit state, which would
    // replace the text just typed.
    if (m_loading)
        return;
    m_loading = true;
    dataset::Field *f = m_link.Field();
    // The mask must be current before the text is made and set: fieldText() formats with it, and
    // QLineEdit fits new text into its input mask.
    updateMask(f);
    setText(f && m_link.Active() ? fieldText(*f) : QString());
    m_modified = false;
    m_loading = false;
    refreshState();
}

// Runs for the user's changes only, as textEdited is not emitted by setText(). The first one opens
// the edit state; later ones find m_modified set and skip that.
void DBEdit::onTextEdited()
{
    if (m_loading)
        return;
    if (!m_modified) {
        // setText() moves the cursor to the end, so its place is kept for a restore in mid-text.
        const int pos = cursorPosition();
        if (!startTyping(
                m_link, m_loading, [this] { return text(); },
                [this, pos](const QString &t) {
                    setText(t);
                    setCursorPosition(pos);
                })) {
            // startTyping() has already reset m_loading; otherwise this load() would return at
            // once and leave the refused text on show.
            load();
            return;
        }
    }
    m_modified = true;
}

void DBEdit::writeField(dataset::Field &f, const QString &shown)
{
    if (m_mask.isEmpty()) {
        f.SetText(shown);
        return;
    }
    if (!m_mask.isComplete(shown))
        throw Exception(QStringLiteral("Valor de entrada inválido. Use a tecla Esc para abandonar as alterações"));
    f.SetAsString(m_mask.valueFromText(shown));
}

// Writes pending text to the field. Failure is reported by exception, with the text pending again;
// a return of true also covers nothing pending and no field or edit state to write to.
bool DBEdit::commit()
{
    if (!m_modified)
        return true;
    dataset::Field *f = m_link.Field();
    if (!f || !m_link.Editing()) {
        m_modified = false;
        return true;
    }
    // With an input mask, text() leaves out the blanks, while displayText() keeps each position:
    // under the date mask, "12" typed gives "12//" against "12/__/____". writeField() needs the
    // latter to see what is missing.
    const QString shown = inputMask().isEmpty() ? text() : displayText();
    // Cleared before the write so that a dataChanged raised by it loads the field's own form of
    // the value instead of treating the text as still pending.
    m_modified = false;
    try {
        writeField(*f, shown);
    } catch (const dataset::DatasetError &e) {
        m_modified = true;
        // A field known only by its column's name is named by the caption the clerk reads beside the edit.
        const QString caption = f->DisplayLabel() == f->FieldName() ? captionOf(this) : QString();
        const QString coluna = QStringLiteral("(campo %1)").arg(f->FieldName());
        // A plain rethrow keeps the original exception when there is no caption or the message
        // does not carry the marker to replace.
        if (caption.isEmpty() || !e.message().contains(coluna))
            throw;
        // With a field NOME beside the label "&Nome:", "(campo NOME)" becomes "(campo Nome)". The
        // catch-all below does not see exceptions thrown from this handler, which is why
        // m_modified is set in both.
        throw dataset::DatasetError(QString(e.message()).replace(coluna, QStringLiteral("(campo %1)").arg(caption)));
    } catch (...) {
        m_modified = true;
        throw;
    }
    return true;
}

void DBEdit::UpdateRecord()
{
    // Not guarded: an invalid text throws to whoever asked for the update.
    commit();
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Switches to the typing form of the value. Masked text has a single form, and pending text
    // must not be replaced.
    if (!m_modified && inputMask().isEmpty())
        load();
}

// The order matters: pending text is written, the unfocused form is loaded, then OnExit runs and
// exited is emitted, so both can read the stored value. A failed write skips the rest.
void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(this, event))
        return;
    const bool ok = Guarded([this] { commit(); });
    if (!ok) {
        // The text stays for correction and the focus comes back.
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
        return;
    }
    if (!m_modified)
        load();
    Guarded([this] {
        if (OnExit)
            OnExit(this);
    });
    Q_EMIT exited();
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // F3 stands for a click on the lookup button; with no enabled button the key goes on to
    // QLineEdit.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (m_lookupButton && m_lookupButton->isEnabled()) {
            m_lookupButton->click();
            event->accept();
            return;
        }
    }
    // The first Esc only undoes the pending text and is consumed, leaving the dataset in its
    // state. With nothing pending, Esc is passed on to the base class.
    if (event->key() == Qt::Key_Escape && m_modified) {
        m_modified = false;
        load();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setControlKind(this, ControlKind::TDBMemo);
    bindFieldLink(
        m_link, this, m_modified, [this] { load(); },
        [this] {
            if (!m_link.Editing())
                m_modified = false;
            refreshState();
        },
        [this] { UpdateRecord(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike textEdited, textChanged also fires for setPlainText(), so loads must be filtered
        // out here.
        if (m_loading)
            return;
        // Typing past the limit: what was just typed beyond it (before the cursor) is taken back.
        const int tamanho = int(toPlainText().size());
        // A stored text longer than the limit may stay but not grow: with a limit of 10 and 15
        // characters loaded, 15 are allowed; once cut to 13, 13 are allowed, and never fewer than
        // 10.
        const int permitido = std::max(m_maxLength, m_length);
        if (m_maxLength > 0 && tamanho > permitido) {
            QTextCursor cursor = textCursor();
            // With a limit of 10 and 8 characters present, pasting 5 gives 13, so the 3 before the
            // cursor go. The removal fires textChanged again, and that nested call updates
            // m_length and opens the edit, so this one just returns.
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, tamanho - permitido);
            cursor.removeSelectedText();
            return;
        }
        m_length = tamanho;
        if (!m_modified &&
            !startTyping(
                m_link, m_loading, [this] { return toPlainText(); }, [this](const QString &t) { setPlainText(t); })) {
            load();
            return;
        }
        m_modified = true;
    });
    load();
}

void DBMemo::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refreshState();
}

void DBMemo::refreshState()
{
    const bool locked = m_readOnly || !m_link.CanModify();
    QPlainTextEdit::setReadOnly(locked);
    lockColor(this, locked || !isEnabled());
}

void DBMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshState();
}

void DBMemo::load()
{
    if (m_loading)
        return;
    m_loading = true;
    dataset::Field *f = m_link.Field();
    setPlainText(f && m_link.Active() ? f->AsString() : QString());
    // Measured on the widget's text, whose line ends may differ from the field's, and done here
    // because the textChanged handler returns early while loading.
    m_length = int(toPlainText().size());
    m_modified = false;
    m_loading = false;
    refreshState();
}

void DBMemo::UpdateRecord()
{
    if (!m_modified)
        return;
    dataset::Field *f = m_link.Field();
    if (!f || !m_link.Editing())
        return;
    // Cleared first for the same reason as in DBEdit::commit(), and set again if the write throws,
    // so the text is not lost.
    m_modified = false;
    try {
        f->SetAsString(toPlainText());
    } catch (...) {
        m_modified = true;
        throw;
    }
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!leavesControl(this, event))
        return;
    // A failed write brings the focus back once this event is over, and OnExit does not run.
    if (!Guarded([this] { UpdateRecord(); })) {
        QTimer::singleShot(0, this, [this] { setFocus(); });
        return;
    }
    Guarded([this] {
        if (OnExit)
            OnExit(this);
    });
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setControlKind(this, ControlKind::TDBCheckBox);
    // The updateData signal is not needed: a click writes the field at once, so nothing is ever
    // pending.
    connect(&m_link, &FieldDataLink::dataChanged, this, [this] { load(); });
    connect(&m_link, &FieldDataLink::stateChanged, this, [this] { load(); });
    load();
}

void DBCheckBox::load()
{
    dataset::Field *f = m_link.Field();
    // Moving between records must not look like a click to those who listen to the box.
    const QSignalBlocker block(this);
    bool checked = false;
    if (f && m_link.Active() && !f->IsNull()) {
        const QString v = f->AsString();
        // The text is compared with m_checked without case; a boolean field also counts as ticked
        // by its own value, whatever m_checked holds. Null is unticked.
        checked = v.compare(m_checked, Qt::CaseInsensitive) == 0 ||
                  (f->DataType() == dataset::ftBoolean && f->AsBoolean());
    }
    setChecked(checked);
}

// Qt calls this for a click or the space bar in place of its own toggle, so the box keeps its tick
// when there is no field or editing is refused.
void DBCheckBox::nextCheckState()
{
    if (m_readOnly)
        return;
    Guarded([this] {
        dataset::Field *f = m_link.Field();
        if (!f || !m_link.Edit())
            return;
        // Worked out after Edit(), whose signals may have run load() and changed the tick.
        const bool nowChecked = !isChecked();
        if (f->DataType() == dataset::ftBoolean)
            f->SetAsBoolean(nowChecked);
        else
            f->SetAsString(nowChecked ? m_checked : m_unchecked);
        // Comes last, so a write that throws does not tick the box.
        setChecked(nowChecked);
    });
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent)
{
    setControlKind(this, ControlKind::TDBComboBox);
    connect(&m_link, &FieldDataLink::dataChanged, this, [this] { load(); });
    connect(&m_link, &FieldDataLink::updateData, this, [this] {
        // Text typed into an editable combo raises no activated signal, so it is fetched here
        // before a post. The comparison keeps unchanged text from being written.
        if (isEditable() && m_link.Field() && currentText() != m_link.Field()->AsString())
            write(currentText());
    });
    // activated comes from the user's choice only, not from setCurrentIndex(), so loading a record
    // does not write back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_loading)
            Guarded([&] { write(itemText(index)); });
    });
    load();
}

void DBComboBox::SetItems(const QStringList &items)
{
    m_loading = true;
    clear();
    addItems(items);
    m_loading = false;
    // Rebuilding the list loses the selection, so it is taken from the field again.
    load();
}

void DBComboBox::load()
{
    m_loading = true;
    dataset::Field *f = m_link.Field();
    const QString v = f && m_link.Active() ? f->AsString() : QString();
    // -1 when the value is not in the list: a fixed list then shows no item, while an editable one
    // still shows the text.
    const int i = findText(v);
    if (isEditable())
        setEditText(v);
    else
        setCurrentIndex(i);
    m_loading = false;
}

void DBComboBox::write(const QString &text)
{
    dataset::Field *f = m_link.Field();
    if (!f || !m_link.Edit()) {
        // The choice is already on show, so a refusal has to put the field's value back.
        load();
        return;
    }
    if (f->AsString() != text)
        f->SetAsString(text);
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!leavesControl(this, event))
        return;
    // Leaving an untouched combo must not open the edit state, hence the comparison first.
    if (isEditable() && m_link.Field() && currentText() != m_link.Field()->AsString())
        Guarded([this] { write(currentText()); });
    Guarded([this] {
        if (OnExit)
            OnExit(this);
    });
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    setControlKind(this, ControlKind::TDBLookupComboBox);
    connect(&m_link, &FieldDataLink::dataChanged, this, [this] { load(); });
    connect(&m_list, &FieldDataLink::dataChanged, this, [this] { reload(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        Guarded([&] {
            dataset::Field *f = m_link.Field();
            if (!f || !m_link.Edit()) {
                load();
                return;
            }
            // m_keys runs parallel to the items: the item at `index` shows the list field, and the
            // key at the same place is what gets stored.
            f->SetValue(m_keys.value(index));
        });
    });
}

void DBLookupComboBox::SetListSource(dataset::DataSource *source)
{
    m_list.SetDataSource(source);
    // Needed when the source is the one already set: SetDataSource() then returns without the
    // signal that would reload the list.
    reload();
}

// Fills items and keys together, one of each per record, so that their indexes stay equal. Without
// a list field the key itself is shown; if either field is not found the list stays empty.
void DBLookupComboBox::reload()
{
    m_loading = true;
    clear();
    m_keys.clear();
    dataset::DataSet *ds = m_list.DataSet();
    if (ds && ds->Active()) {
        dataset::Field *key = ds->FindField(m_keyField);
        dataset::Field *text = ds->FindField(m_listField.isEmpty() ? m_keyField : m_listField);
        if (key && text) {
            for (int row = 0; row < ds->RecordCount(); ++row) {
                m_keys << ds->valueAt(row, *key);
                addItem(ds->displayTextAt(row, *text));
            }
        }
    }
    m_loading = false;
    load();
}

// Selects the first item whose key equals the field's value: with keys 1, 2 and 5, a value of 5
// selects index 2, while 7 or null gives -1 and shows nothing.
void DBLookupComboBox::load()
{
    m_loading = true;
    dataset::Field *f = m_link.Field();
    int index = -1;
    if (f && m_link.Active() && !f->IsNull())
        for (int i = 0; i < m_keys.size(); ++i)
            if (dataset::sameValue(m_keys[i], f->Value())) {
                index = i;
                break;
            }
    setCurrentIndex(index);
    m_loading = false;
}

QVariant DBLookupComboBox::KeyValue() const
{
    // With nothing selected the index is -1 and value() returns an invalid QVariant.
    return m_keys.value(currentIndex());
}

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget *parent) : DBEdit(parent)
{
    setControlKind(this, ControlKind::TDBDateEdit);
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendário"));
    connect(calendar, &QAction::triggered, this, &DBDateEdit::showCalendar);
    // Loaded again because, while the DBEdit constructor runs, its load() reaches the base class's
    // updateMask() and not the one that sets the date mask.
    load();
}

void DBDateEdit::updateMask(const dataset::Field *)
{
    // The field's own mask is ignored. "0" permits a digit without requiring it, so an incomplete
    // date can be typed and is checked in writeField().
    if (inputMask().isEmpty())
        setInputMask(QStringLiteral("00/00/0000;_"));
}

QString DBDateEdit::fieldText(const dataset::Field &f) const
{
    return f.IsNull() ? QString() : formats::DateToStr(f.AsDateTime().date());
}

void DBDateEdit::writeField(dataset::Field &f, const QString &shown)
{
    QString digits = shown;
    // "__/__/____" leaves nothing and clears the field, whereas "12/__/____" leaves "12" and must
    // pass as a date.
    digits.remove(QLatin1Char('_')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    if (digits.isEmpty()) {
        f.Clear();
        return;
    }
    QDate d;
    // Parses text(), where the blanks are gone: "3_/5_/2024" is read as "3/5/2024".
    if (!formats::TryStrToDate(text(), d))
        throw Exception(QStringLiteral("'%1' não é uma data válida (campo %2)").arg(text(), f.DisplayName()));
    // Stores the start of the day, so a time the field held before is not kept.
    f.SetAsDateTime(d.startOfDay());
}

void DBDateEdit::showCalendar()
{
    // refreshState() keeps this flag in step with the field, so a locked field offers no calendar.
    if (isReadOnly())
        return;
    auto *popup = new QWidget(this, Qt::Popup);
    // The popup and the calendar inside it are destroyed on closing; a new pair is built each
    // time.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *cal = new QCalendarWidget(popup);
    QDate d;
    if (formats::TryStrToDate(text(), d))
        cal->setSelectedDate(d);
    layout->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, popup, [this, popup](const QDate &chosen) {
        Guarded([&] {
            dataset::Field *f = m_link.Field();
            if (f && m_link.Edit()) {
                f->SetAsDateTime(chosen.startOfDay());
                // Replaces typed text that was still pending and clears its flag, so the date
                // picked is not overwritten on leaving.
                load();
            }
        });
        popup->close();
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget *parent) : QGroupBox(parent)
{
    setControlKind(this, ControlKind::TDBRadioGroup);
    new QVBoxLayout(this);
    connect(&m_link, &FieldDataLink::dataChanged, this, [this] { load(); });
}

void DBRadioGroup::SetItems(const QStringList &items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setAutoExclusive(true);
        layout()->addWidget(b);
        // Each button carries its position, which must match m_items and m_buttons; that is why
        // the whole set is rebuilt together.
        connect(b, &QRadioButton::clicked, this, [this, i] { choose(i); });
        m_buttons << b;
    }
    load();
}

QString DBRadioGroup::valueOf(int index) const
{
    // Values may be fewer than items: with the value "A" for the items "Ativo" and "Baixado",
    // index 0 stores "A" and index 1 its own caption. The index must not be negative.
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

int DBRadioGroup::ItemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return -1;
}

// Acts like a click: the field is written and a read-only group refuses. An index out of range is
// ignored, so -1 does not clear the choice.
void DBRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size())
        choose(index);
}

void DBRadioGroup::load()
{
    m_loading = true;
    dataset::Field *f = m_link.Field();
    const QString v = f && m_link.Active() ? f->AsString() : QString();
    int index = -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (!v.isEmpty() && valueOf(i) == v)
            index = i;
    // Qt does not let the checked button of an exclusive set be unchecked, so exclusivity is
    // lifted while the marks are set; otherwise a record with no matching value would keep the
    // previous one's mark.
    for (QRadioButton *b : m_buttons)
        b->setAutoExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    for (QRadioButton *b : m_buttons)
        b->setAutoExclusive(true);
    m_loading = false;
}

void DBRadioGroup::choose(int index)
{
    if (m_loading)
        return;
    if (m_readOnly) {
        // The click has already moved the mark, so it is put back from the field.
        load();
        return;
    }
    Guarded([&] {
        dataset::Field *f = m_link.Field();
        if (!f) {
            for (int i = 0; i < m_buttons.size(); ++i)
                m_buttons[i]->setChecked(i == index);
            Q_EMIT changed();
            return;
        }
        if (!m_link.Edit()) {
            load();
            return;
        }
        // If this throws, changed is not emitted and the load() at the end shows the field's value
        // again.
        f->SetAsString(valueOf(index));
        Q_EMIT changed();
    });
    load();
}

} // namespace korva::ui
