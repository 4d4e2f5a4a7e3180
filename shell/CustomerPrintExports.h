#pragma once

class QObject;

namespace korva::dotmatrix {
class TRDprint;
}

namespace korva::shell {

// Puts the eighteen customer print exports in the module's export table.
void registerPrintExports();

// The entry-invoice list window's print: the export named by the configuration value
// "imprime_nota_entrada" (KORVA.CONFIG_KORVA) over the module's connection, as printByConfiguredName.
bool printConfiguredInvoice(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada);

} // namespace korva::shell
