#pragma once

#include "edoc_manager/core/Tx2NFe.h"

#include <QString>

namespace korva::db {
class Connection;
}
namespace korva::edoc {
struct TNFe;
}

namespace korva::edoc_native {

// The native console's NF-e TX2: the shared builder of edoc_manager/core with the native manager's rules.

// The native manager's rules of the text: references written once across their sources, the charge only
// with instalments, the presumed credit only in force, the acquirer's CPF of an import declaration, the
// fuel origin's indicator from the invoice and the vehicle's test on every layout.
korva::edoc_manager::OpcoesTx2NFe opcoesTx2NFeNativo();

// The printer the text names: the user's preferred printer only when the user's preference row exists
// and its switch `utiliza_impressao_edoc` is neither 0 nor 1; empty otherwise.
QString impressoraTx2NFeNativo(korva::db::Connection &c);

// The NF-e of `nfe.id_nota` as TX2 into `nfe.NFe` (key into `nfe.chave_acesso`, text stored with the
// invoice), with the native rules whatever `contexto.opcoes` says. A payment type 16 to 19 before its
// in-force date puts the invoice back in typing and raises PagamentoForaDeVigencia again.
void montarTx2NFe(korva::db::Connection &c, korva::edoc::TNFe &nfe, korva::edoc_manager::ContextoTx2NFe contexto);

} // namespace korva::edoc_native
