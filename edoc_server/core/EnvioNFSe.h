#pragma once

// The NFS-e on the document-manager server is one implementation for both consoles (edoc_manager/core/EnvioNFSe);
// the server console keeps its names.
#include "edoc_manager/core/EnvioNFSe.h"
#include "edoc_server/core/EnvioNFe.h"

namespace korva::edoc_server {

using korva::edoc_manager::CamposNFSe;
using korva::edoc_manager::EnvioNFSe;
using korva::edoc_manager::lerRetornoNFSe;
using korva::edoc_manager::nfseEncontrada;
using korva::edoc_manager::recusaEmailNFSe;
using korva::edoc_manager::rpsJaExistente;
using korva::edoc_manager::SQLNFSe;

} // namespace korva::edoc_server
