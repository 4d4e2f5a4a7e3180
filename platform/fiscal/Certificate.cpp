/*
 * Opens a PKCS#12 file with its password and hands back a value holding the certificate, its
 * private key, its validity dates and its subject as text. Loading goes through the OpenSSL
 * providers, the file's DER structure, the password check and then the extraction, each step with
 * its own error message. Copies of the result share the same OpenSSL objects, which are freed with
 * the last copy. The raw pointers it gives out are valid while one of those copies lives.
 */
#include "platform/fiscal/Certificate.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace korva::fiscal {

namespace {

// A null or unreadable time gives an invalid QDateTime. struct tm counts years from 1900 and
// months from 0, so 126 and 0 become January 2026.
QDateTime fromAsn1(const ASN1_TIME *t)
{
    struct tm tm = {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

// "/C=BR/O=.../CN=..." with each value as text: company names carry accents, which OpenSSL's one-line
// form would give as escaped bytes (and it cuts long subjects at its buffer's size).
QString subjectText(const X509_NAME *name)
{
    QString text;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
        const char *shortName = nid == NID_undef ? nullptr : OBJ_nid2sn(nid);
        char oid[80] = {};
        if (!shortName) {
            // The last argument asks for the dotted number, the form used for attributes OpenSSL
            // has no short name for.
            OBJ_obj2txt(oid, sizeof oid, X509_NAME_ENTRY_get_object(entry), 1);
            shortName = oid;
        }
        unsigned char *utf8 = nullptr;
        // OpenSSL allocates the buffer, so it is freed on each round; a negative length leaves the
        // value empty but keeps the attribute's name.
        const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        text += QLatin1Char('/') + QLatin1String(shortName) + QLatin1Char('=') +
                (len >= 0 ? QString::fromUtf8(reinterpret_cast<const char *>(utf8), len) : QString());
        OPENSSL_free(utf8);
    }
    return text;
}

// Many A1 certificates still use the older PKCS#12 ciphers, which OpenSSL 3 keeps in its legacy provider.
void loadProviders()
{
    // The static's initialiser runs once, even with several threads. The default provider is named
    // because loading another one explicitly stops OpenSSL from loading it by itself.
    static const bool loaded = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        return true;
    }();
    (void)loaded;
}

} // namespace

void Certificate::X509Free::operator()(X509 *p) const
{
    X509_free(p);
}

void Certificate::KeyFree::operator()(EVP_PKEY *p) const
{
    EVP_PKEY_free(p);
}

Certificate Certificate::load(const QString &path, const QString &password)
{
    loadProviders();
    if (path.trimmed().isEmpty())
        throw CertificateError(QStringLiteral("Caminho do certificado digital não informado."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CertificateError(QStringLiteral("Não foi possível ler o certificado digital %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    // d2i_PKCS12 advances the pointer it is given, so p is a separate variable and data keeps the
    // start.
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(data.size()));
    if (!p12) {
        ERR_clear_error();
        throw CertificateError(QStringLiteral("O arquivo %1 não é um certificado digital PKCS#12 válido.").arg(path));
    }
    const QByteArray pass = password.toUtf8();
    // Checking the MAC first lets a wrong password have its own message, apart from a failure to
    // extract the contents.
    if (PKCS12_verify_mac(p12, pass.constData(), int(pass.size())) != 1) {
        PKCS12_free(p12);
        ERR_clear_error();
        throw CertificateError(QStringLiteral("Senha do certificado digital incorreta."));
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    const int ok = PKCS12_parse(p12, pass.constData(), &key, &cert, nullptr);
    PKCS12_free(p12);
    // The parse can succeed without yielding a certificate, so cert is tested too.
    if (ok != 1 || !cert) {
        EVP_PKEY_free(key);
        X509_free(cert);
        const unsigned long err = ERR_get_error();
        ERR_clear_error();
        char buf[256] = {};
        ERR_error_string_n(err, buf, sizeof buf);
        throw CertificateError(QStringLiteral("Não foi possível abrir o certificado digital %1: %2").arg(path, QString::fromLatin1(buf)));
    }
    Certificate c;
    c.m_cert.reset(cert, X509Free());
    c.m_key.reset(key, KeyFree());
    c.m_notAfter = fromAsn1(X509_get0_notAfter(cert));
    c.m_notBefore = fromAsn1(X509_get0_notBefore(cert));
    c.m_subject = subjectText(X509_get_subject_name(cert));
    return c;
}

} // namespace korva::fiscal
