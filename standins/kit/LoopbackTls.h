#pragma once

#include <QByteArray>
#include <QSslConfiguration>

namespace korva::standins {

// A throw-away public-key infrastructure for a TLS stand-in on 127.0.0.1, made in memory: an authority and
// a server certificate for the address 127.0.0.1 that it signs (RSA 2048, valid from an hour ago for the
// days asked). The client under test trusts `authorityPem`; the stand-in listens with `server()`.
struct LoopbackTls
{
    QByteArray authorityPem;
    QByteArray authorityKeyPem;
    QByteArray certificatePem;
    QByteArray keyPem;
    int days = 30;

    bool isNull() const { return certificatePem.isEmpty(); }
    // The stand-in's configuration (no client certificate asked; see serverTls for one).
    QSslConfiguration server(const QByteArray &clientAuthorities = {}) const;
    // A client certificate the authority issues (TLS client and e-mail protection, as a company's A1
    // certificate) with its key and the authority as its chain, as a PKCS#12 file's bytes under `password`;
    // empty when OpenSSL fails.
    QByteArray clientPkcs12(const QByteArray &commonName, const QString &password) const;
};

// A new one; null when OpenSSL fails.
LoopbackTls makeLoopbackTls(const QByteArray &authorityName = QByteArrayLiteral("AC DE TESTES KORVA"), int days = 30);

} // namespace korva::standins
