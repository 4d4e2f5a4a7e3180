#pragma once

#include <QByteArray>

namespace korva::fiscal_services {

// The standard duplicate (trade bill) as a report template over the data source "DUPLICATA" (the rows of
// Q_Duplicata completed): one A4 page (margins 6.35 mm) per row with two identical halves, "1ª Via" and
// "2ª Via", each headed by the company's logo (the rows' LOGOTIPO).
QByteArray ModeloDuplicataPadrao();

} // namespace korva::fiscal_services
