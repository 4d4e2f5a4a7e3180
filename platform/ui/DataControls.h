#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/formats/EditMask.h"
#include "platform/ui/ControlKind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>

#include <functional>

class QAbstractButton;

namespace korva::ui {

// The link of one control to a field of a data source (possibly the data source of another window).
// The field is looked up by name each time, so it follows the dataset through reopenings.
class FieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    dataset::DataSource *DataSource() const { return m_source.data(); }
    void SetDataSource(dataset::DataSource *source);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // The field, or nullptr while the dataset is closed or has no such field.
    dataset::Field *Field() const;
    dataset::DataSet *DataSet() const;
    bool Active() const;
    bool Editing() const;
    // Whether the control may change the field (the field writable, the dataset modifiable).
    bool CanModify() const;
    // Puts the dataset into edit state for a change typed by the user; false when it may not.
    bool Edit();

Q_SIGNALS:
    // The field's value should be shown again (record moved, value changed, dataset opened or closed).
    void dataChanged();
    // The dataset state changed (the control may become editable or locked).
    void stateChanged();
    // The dataset asks for the control's pending text.
    void updateData();

private:
    void connectSource();

    QPointer<dataset::DataSource> m_source;
    QString m_fieldName;
    QMetaObject::Connection m_c1, m_c2, m_c3;
};

// A single-line edit bound to a field. While focused it shows the field's edit text, otherwise its
// display text. The text typed is written into the field when the edit loses the focus, and then the exit
// handler runs; a text the field refuses is reported through the application's exception handler and the
// focus comes back. F3 clicks the look-up button when it is enabled. Locked (read-only or disabled) it
// takes the menu colour, editable the window colour.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    dataset::DataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    // The control's own read-only flag (the field's read-only flag also locks it).
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The button F3 presses.
    void SetLookupButton(QAbstractButton *button) { m_lookupButton = button; }
    QAbstractButton *LookupButton() const { return m_lookupButton; }
    // Picture of FormatFloat for a numeric field while the edit does not have the focus ("" = the field's
    // display format); the edit shows the field's plain edit text while focused.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format);
    // Whether the text was changed since it was last written into the field.
    bool Modified() const { return m_modified; }
    // Writes the pending text into the field (what losing the focus does before the exit handler).
    void UpdateRecord();

    // Runs after the text was written on leaving the control (the sender is the edit).
    std::function<void(QObject *sender)> OnExit;

Q_SIGNALS:
    void exited();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The text shown for the field; the mask follows the field's edit mask.
    virtual QString fieldText(const dataset::Field &field) const;
    virtual void updateMask(const dataset::Field *field);
    // Writes the text shown into the field; throws when the field refuses it.
    virtual void writeField(dataset::Field &field, const QString &shown);
    void load();
    FieldDataLink m_link;

private:
    void refreshState();
    void onTextEdited();
    bool commit();

    formats::EditMask m_mask;
    QString m_maskText;
    QPointer<QAbstractButton> m_lookupButton;
    QString m_displayFormat;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_loading = false;
};

// Connects a control to its link: reload on data changes unless text is pending, a pending change ends
// when the dataset leaves edit state, and the dataset's request for pending text calls `update`.
void bindFieldLink(FieldDataLink &link, QObject *control, const bool &modified, std::function<void()> load,
                   std::function<void()> stateChanged, std::function<void()> update);
// Puts the dataset into edit state for the first change typed into a control, keeping the text typed
// (starting the edit reloads the controls). False when the field may not change now.
bool startTyping(FieldDataLink &link, bool &loading, const std::function<QString()> &typed,
                 const std::function<void(const QString &)> &restore);

// A memo bound to a text field; writes on leaving like DBEdit.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The most characters typing leaves in the memo (0: no limit); a longer text of the field is shown whole.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }
    void UpdateRecord();
    std::function<void(QObject *sender)> OnExit;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void refreshState();
    FieldDataLink m_link;
    int m_maxLength = 0;
    int m_length = 0; // the text's length before the last change
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_loading = false;
};

// A check box bound to a field: ticked when the field holds ValueChecked ("1" unless set).
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    QString ValueChecked() const { return m_checked; }
    void SetValueChecked(const QString &v) { m_checked = v; load(); }
    QString ValueUnchecked() const { return m_unchecked; }
    void SetValueUnchecked(const QString &v) { m_unchecked = v; load(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void nextCheckState() override;

private:
    void load();
    FieldDataLink m_link;
    QString m_checked = QStringLiteral("1");
    QString m_unchecked = QStringLiteral("0");
    bool m_readOnly = false;
};

// A combo box bound to a text field: a drop-down list (the item text is stored) or an editable combo
// (the typed text is stored when leaving it).
class DBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    void SetItems(const QStringList &items);
    std::function<void(QObject *sender)> OnExit;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void write(const QString &text);
    FieldDataLink m_link;
    bool m_loading = false;
};

// A drop-down list bound to a key field and filled from another dataset (ListSource): it shows
// ListField and stores KeyField of the row chosen.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    void SetListSource(dataset::DataSource *source);
    void SetKeyField(const QString &name) { m_keyField = name; reload(); }
    void SetListField(const QString &name) { m_listField = name; reload(); }
    // The key of the entry shown (NULL when none).
    QVariant KeyValue() const;

private:
    void reload();
    void load();
    FieldDataLink m_link;
    FieldDataLink m_list;
    QString m_keyField;
    QString m_listField;
    QVariantList m_keys;
    bool m_loading = false;
};

// A date edit bound to a date field, typed as dd/mm/yyyy (an empty text stores NULL), with a calendar
// to pick from. Otherwise it behaves as DBEdit.
class DBDateEdit : public DBEdit
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    // Opens the calendar below the edit.
    void showCalendar();

protected:
    QString fieldText(const dataset::Field &field) const override;
    void updateMask(const dataset::Field *field) override;
    void writeField(dataset::Field &field, const QString &shown) override;
};

// A group of radio buttons bound to a field: button i stores Values[i] (the caption when no values).
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    void SetDataSource(dataset::DataSource *source) { m_link.SetDataSource(source); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    dataset::Field *Field() const { return m_link.Field(); }
    void SetItems(const QStringList &items);
    QStringList Items() const { return m_items; }
    void SetValues(const QStringList &values) { m_values = values; load(); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *button(int index) const { return m_buttons.value(index); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

Q_SIGNALS:
    void changed();

private:
    void load();
    void choose(int index);
    QString valueOf(int index) const;
    FieldDataLink m_link;
    QStringList m_items;
    QStringList m_values;
    QList<QRadioButton *> m_buttons;
    bool m_readOnly = false;
    bool m_loading = false;
};

} // namespace korva::ui
