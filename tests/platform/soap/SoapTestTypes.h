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

// Reads a golden file of tests/soap/golden. When KORVA_SOAP_UPDATE_GOLDEN is set, writes actual there
// first (for reviewing new cases).
QByteArray golden(const QString &name, const QByteArray &actual);
// One element per line, indented: the XML as written, with line breaks between tags only.
QByteArray pretty(const QByteArray &xml);

} // namespace korva::soap::testing
