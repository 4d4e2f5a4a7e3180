#pragma once

#include <QByteArray>
#include <QSslConfiguration>

namespace korva::standins {

// A throw-away public-key infrastructure for a TLS stand-in on 127.0.0.1, made in memory: an authority and
// a server certificate for the address 127.0.0.1 that it signs (RSA 2048, valid from an hour ago for 30
// days). The client under test trusts `authorityPem`; the stand-in listens with `server()`.
struct LoopbackTls
{
    QByteArray authorityPem;
    QByteArray certificatePem;
    QByteArray keyPem;

    bool isNull() const { return certificatePem.isEmpty(); }
    // The stand-in's configuration (no client certificate asked; see serverTls for one).
    QSslConfiguration server(const QByteArray &clientAuthorities = {}) const;
};

// A new one; null when OpenSSL fails.
LoopbackTls makeLoopbackTls(const QByteArray &authorityName = QByteArrayLiteral("AC DE TESTES KORVA"));

} // namespace korva::standins
