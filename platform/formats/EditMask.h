#pragma once

#include "platform/formats/FormatSettings.h"

#include <QString>
#include <QVector>

namespace korva::formats {

// An edit mask in the classic desktop syntax "body;save;blank":
//   0 digit required, 9 digit optional, # digit or sign optional, L letter required, l letter optional,
//   A letter or digit required, a optional, C any character required, c optional,
//   > upper case from here, < lower case from here, <> no case change, \ the next character literally,
//   _ a blank, : and / the time and date separators, ! optional characters lead (right alignment);
//   any other character is a literal.
//   save: 1 (default) the literals are part of the value, 0 only the typed characters are.
//   blank: the character shown for an empty position ('_' by default).
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask, const FormatSettings &settings = ModuleFormatSettings());

    bool isEmpty() const { return m_positions.isEmpty(); }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    int length() const { return int(m_positions.size()); }

    // The text shown for a stored value: the literals put in place, missing characters as blanks.
    QString format(const QString &value) const;
    // The value to store from a text typed into the mask (literals kept when saved, blanks dropped,
    // trailing blanks trimmed); empty when no character was typed.
    QString valueFromText(const QString &text) const;
    // Whether every required position of the text holds a character (an empty text is complete: it
    // stores nothing).
    bool isComplete(const QString &text) const;
    // The same mask in the syntax of Qt's line-edit input masks.
    QString qtInputMask() const;

private:
    enum class Case { None, Upper, Lower };
    struct Position
    {
        bool literal = false;
        QChar ch;        // the literal, or the mask character
        Case letterCase = Case::None;
    };
    static bool required(QChar maskChar);
    QChar applyCase(const Position &p, QChar c) const;

    QVector<Position> m_positions;
    bool m_saveLiterals = true;
    bool m_rightAligned = false;
    QChar m_blank = QLatin1Char('_');
};

// The text a value shows through an edit mask.
QString FormatMaskText(const QString &mask, const QString &value,
                       const FormatSettings &settings = ModuleFormatSettings());

} // namespace korva::formats
