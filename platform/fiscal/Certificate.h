#pragma once

#include "platform/core/Errors.h"

#include <QDateTime>
#include <QString>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace korva::fiscal {

// A digital certificate with its private key, read from a PKCS#12 file (the A1 certificates of the
// national fiscal documents). Throws CertificateError with a Portuguese message when the file cannot be
// read, is not PKCS#12, or the password does not open it. The password is not kept.
class Certificate
{
public:
    static Certificate load(const QString &path, const QString &password);

    QDateTime notAfter() const { return m_notAfter; }   // expiry, local time
    QDateTime notBefore() const { return m_notBefore; }
    QString subject() const { return m_subject; }
    X509 *x509() const { return m_cert.get(); }
    EVP_PKEY *privateKey() const { return m_key.get(); }

private:
    struct X509Free
    {
        void operator()(X509 *p) const;
    };
    struct KeyFree
    {
        void operator()(EVP_PKEY *p) const;
    };
    std::shared_ptr<X509> m_cert;
    std::shared_ptr<EVP_PKEY> m_key;
    QDateTime m_notAfter;
    QDateTime m_notBefore;
    QString m_subject;
};

// Why a certificate could not be read, in Portuguese.
class CertificateError : public core::Error
{
public:
    using core::Error::Error;
};

} // namespace korva::fiscal
