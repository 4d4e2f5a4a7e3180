#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>

namespace procCTe_v200 {

// Layout version of the processed CT-e in document ("2.00", "3.00", "4.00", "1.04", ...), as written: the
// versao of the cteProc root, or, when the root carries no versao, that of CTe/infCte ("" when neither
// has one). Reads only; throws korva::xml::EIntfCastError "Interface not supported" when the document
// element is not cteProc in the CT-e namespace (an NF-e, a bare CTe, a GTVeProc).
QString CteLayoutVersion(const korva::xml::Document &document);

} // namespace procCTe_v200
