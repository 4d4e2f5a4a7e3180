#pragma once

#include "edoc_manager/core/MonitoramentoRomaneio.h"

class QWidget;

namespace korva::edoc_manager {

// The services of the shipping-list steps with the hand-over of a shipping list to the trip-monitoring integration
// through its window (integrations/windows), owned by the console `dono`, set up and sent without being shown.
ServicosRomaneio servicosRomaneioJanela(korva::db::Connection &conexao, QWidget *dono);

} // namespace korva::edoc_manager
