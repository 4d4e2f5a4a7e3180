#pragma once

#include <QLineEdit>

#include <functional>

namespace korva::forms {

// Single-line edit for numbers: only a well-formed number can be typed, the decimal places are limited,
// the minus key toggles the sign, the number shows thousands separators while the control does not have
// the focus, and an optional range is checked when the focus leaves it.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // Alignment of the text, while editing and when painted (Qt::AlignRight by default).
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // Decimal places shown and accepted (2 by default); 0 accepts no decimal separator.
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);
    // Thousands separators while the control does not have the focus (true by default).
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);
    // The accepted range; both 0 means no range.
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }

    // The number: the digits of the text and its first decimal separator; a leading "-" makes it negative.
    double Value() const;
    // Writes the number in fixed notation with Decimals places.
    void SetValue(double value);

    // The text painted while the control does not have the focus.
    QString PaintText() const;

    // Called when the focus leaves the control with a value outside the range (else it beeps).
    std::function<void(QObject *sender)> OnOutOfRange;
    // Enter and exit of the control; the exit does not run when the range refuses the value.
    std::function<void(QObject *sender)> OnEnter;
    std::function<void(QObject *sender)> OnExit;
    // Each character key before the filter; it may change the key or clear it (a null QChar).
    std::function<void(QObject *sender, QChar &key)> OnKeyPress;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The refusal sound.
    virtual void Beep();

private:
    QString fixedText(double value) const;
    bool inRange(double value) const;
    int selStart() const;
    bool allSelected() const;

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_clickFocus = false;
    bool m_refocusing = false;
};

} // namespace korva::forms
