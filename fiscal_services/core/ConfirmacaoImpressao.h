#pragma once

#include <QString>

#include <optional>

namespace korva::fiscal_services {

// The checks of the two small dialogs a document manager opens before a print.

// The number typed for the invoice about to be printed on pre-printed paper against the number the
// manager expects: nothing when they agree, otherwise the message to show. A text that is not a number
// raises the number parser's error (formats::ConvertError).
std::optional<QString> confereNumeroNota(const QString &digitado, double esperado);

// The choice of receipts: nothing when at least one is chosen, otherwise the warning.
std::optional<QString> confereEscolhaComprovantes(bool comprovanteEntrega, bool relacaoCanhotos);

} // namespace korva::fiscal_services
