#pragma once

// What the stand-in authority's services share: the texts of its replies and their SOAP envelopes.
// Internal to the stand-in.

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QString>

namespace korva::standins::internal {

// The text escaped for XML, in UTF-8.
QByteArray u(const QString &s);
// The authority's clock, at -03:00, as the replies write it.
QByteArray agora();
// The text of the first element of that local name (the root included), in document order; empty when there is
// none or the text is not XML.
QString campo(const QByteArray &xml, const char *tag);
// The reply: a SOAP 1.2 envelope around `corpo`.
CannedResponse soap(const QByteArray &corpo);
// A SOAP fault with the reason (HTTP 500).
CannedResponse falha(const QString &motivo);

} // namespace korva::standins::internal
