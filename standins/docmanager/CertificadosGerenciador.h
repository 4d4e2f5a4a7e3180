#pragma once

// The certificate the document-manager stand-in signs with: the real manager holds each company's A1 certificate and
// signs the documents it builds from the TX2 it receives. The stand-in makes one A1 certificate, issued by an authority
// of its own, once per process (two RSA keys take a while: the first stand-in made pays for it, never a request),
// and signs for every company with it.
#include <QByteArray>
#include <QString>

namespace korva::fiscal {
class Certificate;
}

namespace korva::standins::gerenciador {

// The certificate the manager signs the company's documents with; throws fiscal::CertificateError when OpenSSL cannot
// make it.
fiscal::Certificate certificadoDaEmpresa(const QString &cnpj);
// The PEM of the authority that issues them (a verifier's trusted certificate).
QByteArray autoridadeDosCertificados();

} // namespace korva::standins::gerenciador
