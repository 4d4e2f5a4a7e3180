#pragma once

#include "platform/fiscal/SefazServers.h"

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// The rows of KORVA_NFE.SERVIDORES_SEFAZ, the web services' addresses the fiscal kit's components take
// (TspdComponent::Servidores through TabelaServidoresSefaz). Database errors reach the caller.
std::vector<fiscal::ServidorSefaz> LerServidoresSefaz(db::Connection &connection);

} // namespace korva::standins
