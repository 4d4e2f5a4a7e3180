#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace korva::dotmatrix {
class TRDprint; // the dot-matrix report object
}

namespace korva::shell {

// A customer print export: (owner of what the layout creates, the dot-matrix report, invoice key).
using PrintExportRoutine = void (*)(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada);

struct PrintExport
{
    const char *exportName; // "ex_imprime_nota_entrada_kelvora"
    const char *layoutName; // "imprime_nota_entrada_kelvora"
    PrintExportRoutine routine;
};

// The module's own print exports, as registered when the module loads.
const std::vector<PrintExport> &printExports();
void registerPrintExport(const PrintExport &printExport);
// The print export of that name (exact spelling), or nullptr: a name that is not a print export is
// refused like a missing one.
PrintExportRoutine findPrintExport(const QString &exportName);

// The customer layouts the exports forward to, registered by name.
using CustomerLayout = std::function<void(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)>;
void registerCustomerLayout(const QString &layoutName, CustomerLayout layout);
// Runs the layout of that name; throws when none is registered under it.
void printWithLayout(const QString &layoutName, QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada);

} // namespace korva::shell
