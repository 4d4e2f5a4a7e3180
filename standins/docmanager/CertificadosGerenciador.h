#pragma once

// The certificates the document-manager stand-in signs with: the manager holds each company's A1 certificate and signs
// the documents it builds from the TX2 it receives. The stand-in makes one per company (its common name "NAME:CNPJ", as
// ICP-Brasil writes it) the first time it signs for it, issued by an authority of its own, once per process.
#include <QByteArray>
#include <QString>

namespace korva::fiscal {
class Certificate;
}

namespace korva::standins::gerenciador {

// The company's certificate; throws fiscal::CertificateError when OpenSSL cannot make it.
fiscal::Certificate certificadoDaEmpresa(const QString &cnpj);
// The PEM of the authority that issues them (a verifier's trusted certificate).
QByteArray autoridadeDosCertificados();

} // namespace korva::standins::gerenciador
