#pragma once

#include "platform/dotmatrix/TRDprint.h"

#include <QByteArray>
#include <QString>

namespace korva::dotmatrix {

// The texts of every page in placing order, one per row: "1 007 150 [comp12] 000123" (page, line,
// column, style when there is one, text). What the golden tests compare.
QString renderPlacements(const Document &document);

// Each page as a grid of lines of the default pitch (as many as the page length, or more when a text
// stands below it), texts written over one another in placing order; pages separated by a form feed.
// Styles are not shown; a text in another pitch takes its characters' count of grid cells.
QString renderText(const Document &document);

struct EscPOptions
{
    bool transliterate = true; // accented letters as plain ASCII, else Latin-1 bytes
    int firstPage = 1;         // pages of the job, counting from 1; 0 for lastPage = to the end
    int lastPage = 0;
    int copies = 1;
};

// The printer-language job (ESC/P): reset, line spacing and form length, then per page the texts line
// by line, each at its absolute horizontal position in 1/60 inch with its pitch and attributes, and a
// form feed after every page.
QByteArray renderEscP(const Document &document, const EscPOptions &options = {});

// For a printer without accents (`asciiOnly`): accented letters replaced by their plain look-alikes
// ("Ação" -> "Acao"), what has none becomes '?'. Otherwise only what Latin-1 cannot hold is replaced.
QString transliterate(const QString &text, bool asciiOnly);

} // namespace korva::dotmatrix
