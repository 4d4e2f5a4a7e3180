#pragma once

#include "soap_interfaces/DeclarationLoader.h"

#include <QByteArray>
#include <QString>

namespace korva::soap::testing {

// A small declaration module of the suites' own ("SoapTeste"), registered on first use: an order with
// items, an enumeration with a non-ASCII member, lists of strings and of contracts, 64-bit and decimal
// elements, a contract with required elements, a result wrapper and a port type in each style.
const soap_interfaces::ModuleDeclaration &toyModule();
// Its rpc-style port type ("SoapTesteRpc").
const soap_interfaces::ModuleDeclaration &toyRpcModule();

// The namespace URI of a toy CLR path.
QString toyNs(const QString &path);

// The command-line flag of soap_tests that rewrites the golden files (the target soap_update_golden passes
// it; ctest never does).
inline const QString GoldenUpdateFlag = QStringLiteral("--update-golden");
// The environment variable that once rewrote them: a run that finds it set fails.
inline constexpr const char *GoldenUpdateVariable = "KORVA_SOAP_UPDATE_GOLDEN";
// True when this run was started with GoldenUpdateFlag.
bool goldenUpdateRequested();

// Reads a golden file of tests/platform/soap/golden. With GoldenUpdateFlag, first writes actual there when it
// differs from what the file holds (and says so on the standard error).
QByteArray golden(const QString &name, const QByteArray &actual);
// One element per line, indented: the XML as written, with line breaks between tags only.
QByteArray pretty(const QByteArray &xml);

} // namespace korva::soap::testing
