#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace korva::test {

namespace detail {

// Writes the key and certificate (with the chain `ca`, may be null) as a PKCS#12 file.
inline bool savePkcs12(const QString &path, const QString &password, EVP_PKEY *key, X509 *cert, STACK_OF(X509) *ca = nullptr)
{
    const QByteArray pass = password.toUtf8();
    PKCS12 *p12 = PKCS12_create(pass.constData(), "teste", key, cert, ca, 0, 0, 0, 0, 0);
    unsigned char *der = nullptr;
    const int len = p12 ? i2d_PKCS12(p12, &der) : -1;
    QFile f(path);
    const bool ok = len > 0 && f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char *>(der), len) == len;
    OPENSSL_free(der);
    PKCS12_free(p12);
    return ok;
}

template<typename Write>
bool savePem(const QString &path, Write write)
{
    BIO *bio = BIO_new_file(path.toLocal8Bit().constData(), "w");
    const bool ok = bio && write(bio) == 1;
    BIO_free(bio);
    return ok;
}

inline bool addExtension(X509 *cert, X509V3_CTX *ctx, int nid, const char *value)
{
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    const bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key` named `commonName`, valid from an hour ago for 30 days, signed by the issuer (self-
// signed when it is null), with the extensions a CA, a TLS server on 127.0.0.1 or a TLS client needs.
enum class Role { Authority, Server, Client };
inline X509 *issue(EVP_PKEY *key, const char *commonName, Role role, long serial, X509 *issuer, EVP_PKEY *issuerKey)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    bool ok = addExtension(cert, &ctx, NID_subject_key_identifier, "hash");
    switch (role) {
    case Role::Authority:
        ok = ok && addExtension(cert, &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        break;
    case Role::Server:
        ok = ok && addExtension(cert, &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert, &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert, &ctx, NID_ext_key_usage, "serverAuth") && addExtension(cert, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        break;
    case Role::Client:
        ok = ok && addExtension(cert, &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert, &ctx, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment") &&
             addExtension(cert, &ctx, NID_ext_key_usage, "clientAuth,emailProtection");
        break;
    }
    if (!ok || X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

} // namespace detail

// Writes a self-signed A1-style certificate with its RSA key as a PKCS#12 file, valid from `notBefore` to
// `notAfter`, with `commonName` (UTF-8) as its subject. Returns false when the file cannot be written.
inline bool writePkcs12(const QString &path, const QString &password, const QDateTime &notBefore, const QDateTime &notAfter,
                        const QByteArray &commonName = QByteArrayLiteral("FRIGORIFICO SERRA ALTA:12345678000195"))
{
    EVP_PKEY *key = EVP_RSA_gen(2048);
    X509 *cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    ASN1_TIME_set(X509_getm_notBefore(cert), time_t(notBefore.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(cert), time_t(notAfter.toSecsSinceEpoch()));
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    const bool ok = detail::savePkcs12(path, password, key, cert);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// The same, valid from now for `days`.
inline bool writeCertificate(const QString &path, const QString &password, int days)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return writePkcs12(path, password, now, now.addDays(days));
}

// The files of a test public-key infrastructure, in one folder: a certificate authority, a TLS server
// certificate for 127.0.0.1 signed by it (PEM, key unencrypted), a company certificate signed by it (PKCS#12,
// as the A1 certificates are) and a company certificate of a stranger, self-signed (PKCS#12).
struct TestPki
{
    QString caPem;
    QString serverCertPem;
    QString serverKeyPem;
    QString clientPkcs12;
    QString strangerPkcs12;
};

// Writes the files of a TestPki into `folder`, the PKCS#12 files under `password`; false when any fails.
inline bool writeTestPki(const QString &folder, const QString &password, TestPki &pki)
{
    pki = {folder + QStringLiteral("/ac.pem"), folder + QStringLiteral("/servidor.pem"), folder + QStringLiteral("/servidor-chave.pem"),
           folder + QStringLiteral("/empresa.pfx"), folder + QStringLiteral("/estranho.pfx")};
    EVP_PKEY *caKey = EVP_RSA_gen(2048);
    EVP_PKEY *serverKey = EVP_RSA_gen(2048);
    EVP_PKEY *clientKey = EVP_RSA_gen(2048);
    EVP_PKEY *strangerKey = EVP_RSA_gen(2048);
    using detail::Role;
    X509 *ca = detail::issue(caKey, "AC DE TESTES KORVA", Role::Authority, 1, nullptr, nullptr);
    X509 *server = ca ? detail::issue(serverKey, "127.0.0.1", Role::Server, 2, ca, caKey) : nullptr;
    X509 *client = ca ? detail::issue(clientKey, "FRIGORIFICO SERRA ALTA:12345678000195", Role::Client, 3, ca, caKey) : nullptr;
    X509 *stranger = detail::issue(strangerKey, "EMPRESA ESTRANHA:11222333000181", Role::Client, 4, nullptr, nullptr);
    bool ok = ca && server && client && stranger;
    if (ok) {
        STACK_OF(X509) *chain = sk_X509_new_null();
        sk_X509_push(chain, ca);
        ok = detail::savePem(pki.caPem, [&](BIO *b) { return PEM_write_bio_X509(b, ca); }) &&
             detail::savePem(pki.serverCertPem, [&](BIO *b) { return PEM_write_bio_X509(b, server); }) &&
             detail::savePem(pki.serverKeyPem,
                             [&](BIO *b) { return PEM_write_bio_PrivateKey(b, serverKey, nullptr, nullptr, 0, nullptr, nullptr); }) &&
             detail::savePkcs12(pki.clientPkcs12, password, clientKey, client, chain) &&
             detail::savePkcs12(pki.strangerPkcs12, password, strangerKey, stranger);
        sk_X509_free(chain);
    }
    X509_free(ca);
    X509_free(server);
    X509_free(client);
    X509_free(stranger);
    EVP_PKEY_free(caKey);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(clientKey);
    EVP_PKEY_free(strangerKey);
    return ok;
}

} // namespace korva::test
