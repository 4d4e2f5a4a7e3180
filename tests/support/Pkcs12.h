#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace korva::test {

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
    const QByteArray pass = password.toUtf8();
    PKCS12 *p12 = PKCS12_create(pass.constData(), "teste", key, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char *der = nullptr;
    const int len = p12 ? i2d_PKCS12(p12, &der) : -1;
    QFile f(path);
    const bool ok = len > 0 && f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char *>(der), len) == len;
    OPENSSL_free(der);
    PKCS12_free(p12);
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

} // namespace korva::test
