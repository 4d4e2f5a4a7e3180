/*
 * Drives the numeric edit through real key clicks and focus changes in a shown window, and checks
 * its text, value, caret and refusal sounds. The window holds a second edit whose only task is to
 * take the focus, since entry, exit, the range check and the display format all depend on it. The
 * key sequences are rows of a table that share one edit, so each row first sets up its own
 * starting state. Parsing of the text alone is tested without a window.
 */
#include "forms/kit/NumEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace korva::forms;

namespace {

// Counts the refusal sounds instead of making them.
class CountingNumEdit : public TNumEdit
{
public:
    using TNumEdit::TNumEdit;
    // Refusals since the last reset; KeySequences sets it to zero for each row.
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

class NumEditWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both edits are children of the window, which deletes them.
        auto *layout = new QVBoxLayout(&window);
        edit = new CountingNumEdit(&window);
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        // Widgets get the keyboard focus only in an active window, so the tests cannot start
        // before this has happened.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A fatal assertion leaves only this helper; the calling test goes on, though it is marked
        // as failed.
        ASSERT_TRUE(w->hasFocus());
    }
    // Types the keys; '\b' is Backspace.
    void type(const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    QWidget window;
    CountingNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

struct KeyRow
{
    const char *name;
    int decimals;
    // Null leaves the text as it is when the edit has just been entered.
    const char *start; // text when the keys begin
    int caret;         // -1: at the end; -2: all text selected
    const char *keys;
    const char *text;  // text afterwards
    double value;
    int beeps;
    int caretAfter;    // -1: not checked
};

// The caret counts the characters before it. In "10,25" caret 4 stands between 2 and 5: typing 9
// there pushes out the 5 and gives "10,29" with caret 5, while Backspace removes the 2 and gives
// "10,5" with caret 3. A separator at caret 2 of "12345" keeps two of the three digits behind it,
// hence "12,34". A minus in front moves the caret by one, so it stays at the same digit.
const KeyRow kKeyRows[] = {
    {"digits typed over the entry selection", 2, nullptr, -2, "123", "123", 123, 0, -1},
    {"a further decimal at the end beeps", 2, "10,25", -1, "1", "10,25", 10.25, 1, -1},
    {"a digit inside full decimals pushes the last out", 2, "10,25", 4, "9", "10,29", 10.29, 0, 5},
    {"backspace at the end deletes the last digit", 2, "10,25", -1, "\b", "10,2", 10.2, 0, -1},
    {"backspace inside full decimals deletes only the digit before the caret", 2, "10,25", 4, "\b", "10,5", 10.5, 0, 3},
    {"minus makes a positive value negative, caret on the same digit", 2, "15", 1, "-", "-15", -15, 0, 2},
    {"minus twice gives the value back", 2, "15", 1, "--", "15", 15, 0, 1},
    {"minus leaves zero alone", 2, "0", 1, "-", "0", 0, 0, -1},
    {"minus over the whole selection replaces it", 2, "15", -2, "-", "-", 0, 0, -1},
    {"no decimal separator without decimals", 0, "12", -1, ",", "12", 12, 1, -1},
    {"a full stop is taken as the decimal comma", 2, "12", -1, ".5", "12,5", 12.5, 0, -1},
    {"a second separator jumps behind the first", 2, "12,34", 1, ",", "12,34", 12.34, 0, 3},
    {"the separator keeps at most Decimals digits behind it", 2, "12345", 2, ",", "12,34", 12.34, 0, 3},
    {"letters beep and are dropped", 2, "12", -1, "a", "12", 12, 1, -1},
    {"nothing but the sign goes in front of a negative value", 2, "-5", 0, "1", "-5", -5, 1, -1},
    {"minus at the start of a negative value toggles it", 2, "-5", 0, "-", "5", 5, 0, 0},
};

TEST_F(NumEditWindow, KeySequences)
{
    for (const KeyRow &row : kKeyRows) {
        SCOPED_TRACE(row.name);
        // Leaving the edit first makes the focus call below a fresh entry, which selects the whole
        // text. The first row relies on this.
        focus(other);
        edit->SetDecimals(row.decimals);
        edit->beeps = 0;
        focus(edit);
        if (row.start)
            edit->setText(QString::fromUtf8(row.start));
        if (row.caret == -2)
            edit->selectAll();
        else if (row.caret == -1)
            edit->end(false);
        else
            edit->setCursorPosition(row.caret);
        type(QString::fromUtf8(row.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(row.text));
        EXPECT_DOUBLE_EQ(edit->Value(), row.value);
        EXPECT_EQ(edit->beeps, row.beeps);
        if (row.caretAfter >= 0) {
            EXPECT_EQ(edit->cursorPosition(), row.caretAfter);
        }
    }
}

TEST(NumEditValue, ReadsDigitsAndTheFirstSeparator)
{
    // Full stops are skipped and the first comma is the decimal one, so "1,2,3" reads as 1.23. A
    // minus counts only at the front. The last row is the edit's own object name, which reads as 0
    // in spite of its digit.
    const struct
    {
        const char *text;
        double value;
    } rows[] = {{"1.234,5", 1234.5}, {"abc", 0}, {"-12,50", -12.5}, {"12-", 12}, {"1,2,3", 1.23}, {"-", 0}, {"NumEdit1", 0}};
    TNumEdit edit;
    edit.setObjectName(QStringLiteral("NumEdit1"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        edit.setText(QString::fromUtf8(row.text));
        EXPECT_DOUBLE_EQ(edit.Value(), row.value);
    }
}

TEST_F(NumEditWindow, ShowsSeparatorsOnlyWithoutTheFocus)
{
    focus(other);
    edit->SetValue(1234567.8);
    EXPECT_EQ(edit->PaintText(), QStringLiteral("1.234.567,80"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintText(), QStringLiteral("1234567,80"));
    edit->SetShowSeparator(true);
    focus(edit);
    // On entry the thousands separators are gone and the whole text is selected, ready to be typed
    // over.
    EXPECT_EQ(edit->text(), QStringLiteral("1234567,80"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    edit->SetDecimals(0);
    // Without decimals 1234567.8 is rounded, not cut off, and the text shown changes at once.
    EXPECT_EQ(edit->text(), QStringLiteral("1234568"));
}

TEST_F(NumEditWindow, RangeRefusalKeepsTheFocusAndSkipsTheExit)
{
    int outOfRange = 0;
    int exits = 0;
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->OnExit = [&](QObject *) { ++exits; };
    focus(edit);
    edit->setText(QStringLiteral("11"));
    // The focus helper cannot be used here, because it asserts that the other edit got the focus,
    // and this move is meant to be refused.
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(edit->beeps, 1); // no out-of-range handler: a beep

    edit->OnOutOfRange = [&](QObject *) { ++outOfRange; };
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    // The count is still the one from the first refusal: a handler takes the place of the beep.
    EXPECT_EQ(edit->beeps, 1);
    EXPECT_EQ(exits, 0);

    // The upper limit itself is allowed. This first successful leaving is also the first to run
    // OnExit.
    edit->setText(QStringLiteral("10"));
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(NumEditWindow, WithoutRangeEveryValueLeaves)
{
    int exits = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    focus(edit);
    edit->setText(QStringLiteral("-99999"));
    focus(other);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(edit->beeps, 0);
}

TEST_F(NumEditWindow, KeyPressEventMayClearTheKey)
{
    // The handler gets the key by reference, and a null character drops it without a beep: typing
    // 152 leaves "12".
    edit->OnKeyPress = [](QObject *, QChar &key) {
        if (key == QLatin1Char('5'))
            key = QChar();
    };
    focus(edit);
    edit->setText(QString());
    type(QStringLiteral("152"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(edit->beeps, 0);
}

} // namespace
