#pragma once

#include "soap_interfaces/DeclarationLoader.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::soap_interfaces {

struct DeclarationOptions
{
    // The shipper segment of the shipper-specific REST namespace and of two members of the cargo
    // enumeration TipoIntegracao; an installation setting.
    QString shipperSegment = QStringLiteral("Embarcador");
    // The namespace of the trip-monitoring service's port type and types; empty for the service's own
    // address (TripServiceDefaultAddress). An installation setting: the address of the endpoint in use.
    QString tripServiceNamespace;

    // The options of the installation: the trip service's namespace from key Namespace of section
    // [MonitoramentoViagem] of "korva.ini" in the host folder (an address that is not http(s) is ignored).
    static DeclarationOptions read();
};

// True for an absolute http or https address with a host.
bool isHttpAddress(const QString &text);

// The trip-monitoring service's address when no other is configured: its namespace by default.
inline constexpr QLatin1String TripServiceDefaultAddress{"http://localhost/sivirafull/Service.asmx"};

// Registers the SOAP declaration modules with the SOAP runtime's registries, in load order: WS_CEP,
// DizererAzizServices1, WSCargas, WSNFe, WSCTe, WSMDFe, WSIntegracaoRavex, ApisulLogProd, WS_PamCard, then
// the XML database service's port type (U_TVQ.h). Called once when the module library loads; a further call while they are registered does
// nothing. Throws soap::SoapError when a descriptor cannot be
// read (nothing is then left registered).
void registerSoapDeclarations(const DeclarationOptions &options = {});
// The namespace the options give the trip-monitoring service: the setting without trailing slashes, or
// the service's default address.
QString tripServiceNamespace(const DeclarationOptions &options);
// Removes the registrations of the six modules and of the XML database service (when the module library unloads). Contracts created
// before stay usable; a later registerSoapDeclarations() registers one set again.
void unregisterSoapDeclarations();
// True while the declarations are registered.
bool soapDeclarationsRegistered();

// Names of the declaration modules in load order.
QStringList soapDeclarationModules();
// The declaration of a module read for the registered set; null when the declarations are not
// registered or the module does not exist.
const ModuleDeclaration *soapDeclaration(const QString &module);

// A contract or list type of a registered module, by its declared name. Throws soap::SoapError naming the
// service (its description, as "serviço de ...") while the declarations are not registered or when the
// module declares no such type.
const soap::ContractType &declaredRecord(const QString &module, const QString &name, const QString &service);
const soap::ArrayType &declaredList(const QString &module, const QString &name, const QString &service);

// The counts that the service's interface description states for a module; -1 where it states none.
struct DeclarationCounts
{
    QString module;
    int contracts = -1;      // data contracts
    int elementClasses = -1; // their element classes
    int arrays = -1;         // array types, the byte stream included
    int enums = -1;
    int itemNames = -1; // item-name registrations
    int typeRegistrations = -1;
    int operations = -1;
    int parameters = -1;
    int registeredParameters = -1;
    int paramRegistrations = -1; // registered parameters and result elements
    int methodRegistrations = -1;
};
std::vector<DeclarationCounts> expectedDeclarationCounts();

// Checks the registered declarations: every module's counts against the stated ones, and the closure of
// every port type (each contract, list, enumeration and named type that an operation reaches, through
// parameters, results, elements and items, is registered by the same module under its own name). Returns
// one line per problem; empty when all holds.
QStringList verifySoapDeclarations();

} // namespace korva::soap_interfaces
