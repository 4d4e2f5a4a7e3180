/*
 * Keeps a number as the text of a line edit: the value is parsed from the text whenever it is
 * asked for, and no second copy is stored. While the control has the focus the text is edited in
 * fixed notation; without it, painting formats the parsed value again and leaves the text alone.
 * Character keys pass a handler and a filter before the sign, separator and digit steps change the
 * text. Entering rewrites the text in fixed form, and leaving checks the range; a refusal queues
 * the return of the focus.
 */
#include "forms/kit/NumEdit.h"

#include "platform/formats/FormatSettings.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

namespace korva::forms {

using korva::formats::FloatFormat;
using korva::formats::FloatToStrF;
using korva::formats::ModuleFormatSettings;

namespace {

// Character codes of the keys the filter knows besides printable ones.
constexpr ushort kCtrlC = 3;
constexpr ushort kBackspace = 8;
// 0x16 is 22, the place of V in the alphabet, which is what keyPressEvent computes for Ctrl+V.
constexpr ushort kCtrlV = 0x16;
constexpr ushort kCtrlX = 0x18;

QChar decimalSeparator()
{
    return ModuleFormatSettings().DecimalSeparator;
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Focus that comes and goes with the window or a pop-up is no entry into or exit from the control.
bool movesBetweenControls(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    korva::ui::setControlKind(this, korva::ui::ControlKind::TNumEdit);
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

// The text is the only store of the number, so places cut off by a lower count do not come back
// when the count is raised again.
void TNumEdit::SetDecimals(int decimals)
{
    const double v = Value();
    m_decimals = std::clamp(decimals, 0, 255);
    SetValue(v);
}

void TNumEdit::SetShowSeparator(bool show)
{
    m_showSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    const QString t = text();
    // A text equal to the object name counts as zero; without this test a control named "Edit1"
    // that shows its name would yield 1.
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    const QChar dec = decimalSeparator();
    // The leading zero lets an empty text parse as 0 and a bare separator with digits as a
    // fraction. Other characters are skipped: with a comma as separator, "-1.234,50" collects
    // "01234.50" and yields -1234.5.
    QString digits = QStringLiteral("0");
    bool appended = false;
    bool separator = false;
    for (const QChar c : t) {
        if (isAsciiDigit(c)) {
            digits += c;
            appended = true;
        } else if (c == dec && !separator) {
            digits += QLatin1Char('.');
            separator = true;
            appended = true;
        }
    }
    // The collected digits use "." whatever the format settings say, so they are parsed with the C
    // locale.
    double v = QLocale::c().toDouble(digits);
    if (appended && t.startsWith(QLatin1Char('-')))
        v = -v;
    return v;
}

void TNumEdit::SetValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::fixedText(double value) const
{
    return FloatToStrF(value, FloatFormat::Fixed, 18, m_decimals);
}

QString TNumEdit::PaintText() const
{
    return FloatToStrF(Value(), m_showSeparator ? FloatFormat::Number : FloatFormat::Fixed, 18, m_decimals);
}

bool TNumEdit::inRange(double value) const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    // Both bounds are included, and setting one makes the other's 0 count as well: a minimum of
    // -10 alone accepts -10 to 0.
    return m_minValue <= value && value <= m_maxValue;
}

int TNumEdit::selStart() const
{
    // selectionStart() is -1 without a selection, so the cursor stands in for it.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::allSelected() const
{
    // Also true for an empty text, which lets a first "-" pass the sign toggle and be inserted.
    return selectedText().size() == text().size();
}

void TNumEdit::Beep()
{
    QApplication::beep();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    const bool entering = movesBetweenControls(event) && !m_refocusing;
    // Done before OnEnter runs, so the handler already finds the fixed notation.
    if (entering)
        setText(fixedText(Value()));
    QLineEdit::focusInEvent(event);
    if (entering && OnEnter)
        OnEnter(this);
    // The press that gave the focus is still to come and would undo the selection; the flag makes
    // mousePressEvent select again, once.
    m_clickFocus = event->reason() == Qt::MouseFocusReason;
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_clickFocus) {
        m_clickFocus = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_clickFocus = false;
    if (!movesBetweenControls(event) || m_refocusing)
        return;
    if (inRange(Value())) {
        update();
        if (OnExit)
            OnExit(this);
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        Beep();
    selectAll();
    // The focus comes back once the move that took it away has ended.
    QTimer::singleShot(0, this, [this] {
        // The flag covers setFocus, so the return neither rewrites the text nor runs OnEnter. With
        // `this` as the timer's context, the call is dropped if the control is destroyed first.
        m_refocusing = true;
        setFocus(Qt::OtherFocusReason);
        selectAll();
        m_refocusing = false;
    });
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int code = event->key();
    QChar key;
    if (ctrl && code >= Qt::Key_A && code <= Qt::Key_Z)
        key = QChar(ushort(code - Qt::Key_A + 1)); // the control character of the letter
    else if (code == Qt::Key_Backspace)
        key = QChar(kBackspace);
    else if (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint())
        key = event->text().at(0);
    else {
        QLineEdit::keyPressEvent(event); // navigation, Delete, Enter, Esc, Tab
        return;
    }
    // Accepted even when refused below, so the key does not travel on to the parent widget.
    event->accept();
    if (OnKeyPress) {
        OnKeyPress(this, key);
        if (key.isNull())
            return;
    }
    const QChar dec = decimalSeparator();
    // Either key gives the configured separator, so the filter and the steps below compare with
    // one character only.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = dec;
    const ushort k = key.unicode();
    const bool minus = key == QLatin1Char('-');
    bool accepted = k == kCtrlC || k == kBackspace || k == kCtrlV || k == kCtrlX || key == QLatin1Char(',') || minus ||
                    key == QLatin1Char('.') || isAsciiDigit(key);
    // Nothing goes in front of the sign but the sign's own toggle.
    if (accepted && !minus && Value() < 0 && selStart() == 0 && !hasSelectedText())
        accepted = false;
    if (accepted && key == dec && m_decimals == 0)
        accepted = false;
    if (!accepted) {
        Beep();
        return;
    }
    if (isReadOnly() && k != kCtrlC)
        return;

    if (minus && !allSelected()) {
        // The caret moves with the sign: "12" with the caret at 1 becomes "-12" with the caret at
        // 2. A zero value leaves the text alone, and a fully selected text is replaced by the "-"
        // further down.
        const double v = Value();
        const int pos = selStart();
        if (v > 0) {
            setText(QLatin1Char('-') + text());
            setCursorPosition(pos + 1);
        } else if (v < 0) {
            setText(text().mid(1));
            setCursorPosition(std::max(0, pos - 1));
        }
        return;
    }

    if (key == dec) {
        const int sepAt = text().indexOf(dec);
        if (sepAt >= 0 && !allSelected()) {
            setCursorPosition(sepAt + 1);
            return;
        }
        if (!allSelected()) {
            const int pos = selStart();
            // Cuts what would exceed the decimal places: "12345" with the caret at 1 and 2 places
            // becomes "123", and the separator then gives "1,23".
            if (text().size() - pos > m_decimals) {
                setText(text().left(pos + m_decimals));
                setCursorPosition(pos);
            }
        }
        insert(QString(dec));
        return;
    }

    const QString t = text();
    const int sepAt = t.indexOf(dec);
    const int pos = selStart();
    // With 2 places, typing 9 in "1,23" right after the separator shortens the text to "1,2" and
    // then inserts, giving "1,92".
    if (sepAt >= 0 && pos > sepAt && t.size() - sepAt - 1 >= m_decimals && !hasSelectedText() && k != kBackspace) {
        if (pos >= t.size()) {
            Beep();
            return;
        }
        // The new digit pushes the last one out.
        setText(t.left(t.size() - 1));
        // setText moves the caret to the end, so it is put back before the insertion.
        setCursorPosition(pos);
    }
    switch (k) {
    case kBackspace:
        backspace();
        break;
    case kCtrlC:
        copy();
        break;
    case kCtrlV:
        paste();
        break;
    case kCtrlX:
        cut();
        break;
    default:
        insert(QString(key));
    }
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    // The base class draws the raw text with caret and selection; the code below draws PaintText()
    // instead.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
    const QMargins margins = textMargins();
    area = area.marginsRemoved(margins);
    const int inner = hasFrame() ? 2 : 0;
    area.adjust(inner, 0, -inner, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.setClipRect(area);
    p.drawText(area, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, PaintText());
}

} // namespace korva::forms
