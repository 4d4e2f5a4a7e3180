#pragma once

// The test authority's side of the fiscal component: the password of the company's PKCS#12 in the test PKI, the
// component of the test company with those certificates, and the stand-in authority's TLS.

#include "platform/fiscal/SpdComponents.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

#include <memory>

namespace korva::test {

inline const QString kSenhaPki = QStringLiteral("Senha.Teste-1");

// The component of the test company (CNPJ 12345678000195, SP, homologation) with the test authority's certificates
// (the company's PKCS#12 under kSenhaPki, the CA trusted), the servers given and `timeoutSegundos` for each call.
inline void configurarComponente(fiscal::TspdComponent &c, const TestPki &pki, std::shared_ptr<const fiscal::ServidoresSefaz> servidores,
                                 int timeoutSegundos)
{
    c.CNPJ = QStringLiteral("12345678000195");
    c.UF = QStringLiteral("SP");
    c.Ambiente = 1;
    c.CaminhoCertificado = pki.clientPkcs12;
    c.SenhaCertificado = kSenhaPki;
    c.CertificadosConfiaveis = pki.caPem;
    c.TimeoutSegundos = timeoutSegundos;
    c.Servidores = std::move(servidores);
}

// The stand-in authority's TLS: the server certificate of the test authority, the client's certificate required.
inline QSslConfiguration tlsDoServidor(const TestPki &pki)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate::fromPath(pki.serverCertPem).value(0));
    tls.setPrivateKey(QSslKey(readFile(pki.serverKeyPem), QSsl::Rsa));
    tls.setCaCertificates(QSslCertificate::fromPath(pki.caPem));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

} // namespace korva::test
