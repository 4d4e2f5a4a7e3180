#pragma once

#include "soap_interfaces/DeclarationLoader.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::soap_interfaces {

// Checks of what the descriptor files must hold before their registration. The files are the source of
// the declarations and are edited by hand; the loader refuses what does not follow the grammar or names a
// type that its module does not declare, and these checks catch what the grammar allows but the service
// does not. The checks of the registered set are verifySoapDeclarations() (SoapDeclarations.h).

// Names of the descriptor files that this library ships (its compiled-in resources), sorted.
QStringList shippedDeclarationFiles();
// The text of a module's descriptor file as this library ships it. Throws soap::SoapError when there is
// none.
QString shippedDeclarationText(const QString &module);

// What one module's descriptor declares, counted as registerDeclaration() registers it.
struct DeclarationFileCounts
{
    int contracts = 0;
    int elementClasses = 0;
    int arrays = 0; // array types, the byte stream included
    int enums = 0;
    int itemNames = 0;          // list elements of contracts: one item-name registration each
    int typeRegistrations = 0;  // all of the above and the named simple types
    int operations = 0;
    int parameters = 0;
    int registeredParameters = 0;
    int paramRegistrations = 0; // registered parameters and result elements
    int methodRegistrations = 0;
    int contractElements = 0; // elements of all contracts
    int enumMembers = 0;      // members of all enumerations
};
DeclarationFileCounts countDeclaration(const ModuleDeclaration &module);
// One line per count that differs; empty when all agree.
QStringList compareDeclarationCounts(
    const QString &module, const DeclarationFileCounts &expected, const DeclarationFileCounts &actual);

// How a port type's parameter registrations follow from its parameters: not at all, from the parameter's
// type (every parameter of one type is registered alike), or from its name.
enum class ParameterRule { Free, ByType, ByName };

// Checks one module:
// - a contract, list or enumeration is named by its XML name, or by it followed by one digit;
// - no element repeats within a contract, and a list element names its items by the XML name of the
//   list's item type (anyType for any value, the XML Schema word for a simple type);
// - the elements of a document-style module's contracts stand in ordinal order of their names (the
//   serializer's default order), except in the booking contracts, whose order the service fixes;
// - no parameter repeats within an operation, and a registered result is registered in its type's
//   namespace;
// - a registered parameter of a contract, list, enumeration or byte stream is registered in its type's
//   namespace (or in none), and a registered list parameter names its items as a list element would;
// - each contract has at most one element class, and element class names are unique in the module;
// - the parameter registrations follow the rule.
// Returns one line per problem; empty when all holds.
QStringList checkDeclaration(const ModuleDeclaration &module, ParameterRule rule);

// Checks the modules against each other: a contract, list or enumeration that two modules declare with
// the same namespace and XML name is the same type of the service, so it has the same elements (names,
// flags, item names and types by namespace and XML name), the same item type or the same members, in the
// same order, in both.
QStringList checkDeclarationsAgree(const std::vector<const ModuleDeclaration *> &modules);

} // namespace korva::soap_interfaces
