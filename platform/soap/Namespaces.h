#pragma once

#include <QString>

// Namespace URIs of SOAP 1.1, XML Schema and the conventions of WCF/.NET services.
namespace korva::soap::ns {

inline const QString Envelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString Envelope12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString Encoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString Xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QString Xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
// Base of the data-contract namespaces that WCF gives a CLR namespace.
inline const QString DataContractRoot = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// WCF's arrays of strings, integers and any values.
inline const QString SerializationArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
// WCF's message types (the byte stream of uploads).
inline const QString Message = QStringLiteral("http://schemas.microsoft.com/Message");
// The namespace of a .NET web service that declares none.
inline const QString DotNetDefault = QStringLiteral("http://tempuri.org/");

// The data-contract namespace of a CLR namespace path ("Dominio.ObjetosDeValor" and the like).
inline QString dataContract(const QString &clrPath)
{
    return DataContractRoot + clrPath;
}

} // namespace korva::soap::ns
