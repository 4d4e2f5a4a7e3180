#pragma once

#include "platform/reports/Report.h"

namespace korva::items::internal {

// The caption of a header field of the entry-invoice reports (bold, 5 mm high) and the label beside it
// that the report fills.
inline korva::reports::Label &rotulo(korva::reports::Band &banda, const char *texto, double x, double y, double largura)
{
    korva::reports::Label &l = banda.AddLabel(QString::fromUtf8(texto), QRectF(x, y, largura, 5));
    l.SetBold(true);
    return l;
}

inline korva::reports::Label *valor(korva::reports::Band &banda, double x, double y, double largura)
{
    return &banda.AddLabel(QString(), QRectF(x, y, largura, 5));
}

} // namespace korva::items::internal
