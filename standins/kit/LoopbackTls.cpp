#include "standins/kit/LoopbackTls.h"

#include "standins/kit/HttpStandin.h"

#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace korva::standins {

namespace {

struct LiberaOpenSsl
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    void operator()(X509 *c) const { X509_free(c); }
    void operator()(BIO *b) const { BIO_free(b); }
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};

enum class Papel { Autoridade, Servidor, Cliente };

bool extensao(X509 *cert, X509V3_CTX *ctx, int nid, const char *valor)
{
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, valor);
    const bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

std::unique_ptr<X509, LiberaOpenSsl> emite(EVP_PKEY *chave, const QByteArray &nome, Papel papel, long serie, X509 *emissor, EVP_PKEY *chaveEmissor,
                                           int dias)
{
    std::unique_ptr<X509, LiberaOpenSsl> cert(X509_new());
    if (!cert)
        return nullptr;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serie);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(dias) * 24 * 3600);
    X509_set_pubkey(cert.get(), chave);
    X509_NAME *sujeito = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(nome.constData()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), emissor ? X509_get_subject_name(emissor) : sujeito);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, emissor ? emissor : cert.get(), cert.get(), nullptr, nullptr, 0);
    bool ok = extensao(cert.get(), &ctx, NID_subject_key_identifier, "hash");
    switch (papel) {
    case Papel::Autoridade:
        ok = ok && extensao(cert.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
             extensao(cert.get(), &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        break;
    case Papel::Servidor:
        ok = ok && extensao(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             extensao(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             extensao(cert.get(), &ctx, NID_ext_key_usage, "serverAuth") && extensao(cert.get(), &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        break;
    case Papel::Cliente:
        ok = ok && extensao(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             extensao(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment") &&
             extensao(cert.get(), &ctx, NID_ext_key_usage, "clientAuth,emailProtection");
        break;
    }
    if (!ok || X509_sign(cert.get(), chaveEmissor ? chaveEmissor : chave, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

template<typename Escreve>
QByteArray pem(Escreve escreve)
{
    std::unique_ptr<BIO, LiberaOpenSsl> bio(BIO_new(BIO_s_mem()));
    if (!bio || escreve(bio.get()) != 1)
        return {};
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, int(tamanho));
}

} // namespace

QSslConfiguration LoopbackTls::server(const QByteArray &clientAuthorities) const
{
    return serverTls(certificatePem, keyPem, clientAuthorities);
}

QByteArray LoopbackTls::clientPkcs12(const QByteArray &commonName, const QString &password) const
{
    std::unique_ptr<BIO, LiberaOpenSsl> bioAc(BIO_new_mem_buf(authorityPem.constData(), int(authorityPem.size())));
    std::unique_ptr<BIO, LiberaOpenSsl> bioChave(BIO_new_mem_buf(authorityKeyPem.constData(), int(authorityKeyPem.size())));
    std::unique_ptr<X509, LiberaOpenSsl> ac(bioAc ? PEM_read_bio_X509(bioAc.get(), nullptr, nullptr, nullptr) : nullptr);
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chaveAc(bioChave ? PEM_read_bio_PrivateKey(bioChave.get(), nullptr, nullptr, nullptr) : nullptr);
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chave(EVP_RSA_gen(2048));
    if (!ac || !chaveAc || !chave)
        return {};
    const auto cert = emite(chave.get(), commonName, Papel::Cliente, 3, ac.get(), chaveAc.get(), days);
    if (!cert)
        return {};
    STACK_OF(X509) *cadeia = sk_X509_new_null();
    sk_X509_push(cadeia, ac.get());
    const QByteArray pass = password.toUtf8();
    std::unique_ptr<PKCS12, LiberaOpenSsl> p12(PKCS12_create(pass.constData(), "empresa", chave.get(), cert.get(), cadeia, 0, 0, 0, 0, 0));
    sk_X509_free(cadeia);
    unsigned char *der = nullptr;
    const int tamanho = p12 ? i2d_PKCS12(p12.get(), &der) : -1;
    const QByteArray bytes = tamanho > 0 ? QByteArray(reinterpret_cast<const char *>(der), tamanho) : QByteArray();
    OPENSSL_free(der);
    return bytes;
}

LoopbackTls makeLoopbackTls(const QByteArray &authorityName, int days)
{
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chaveAc(EVP_RSA_gen(2048));
    std::unique_ptr<EVP_PKEY, LiberaOpenSsl> chaveServidor(EVP_RSA_gen(2048));
    if (!chaveAc || !chaveServidor)
        return {};
    const auto ac = emite(chaveAc.get(), authorityName, Papel::Autoridade, 1, nullptr, nullptr, days);
    const auto servidor = ac ? emite(chaveServidor.get(), QByteArrayLiteral("127.0.0.1"), Papel::Servidor, 2, ac.get(), chaveAc.get(), days) : nullptr;
    if (!servidor)
        return {};
    LoopbackTls tls;
    tls.days = days;
    tls.authorityKeyPem = pem([&](BIO *b) { return PEM_write_bio_PrivateKey(b, chaveAc.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    tls.authorityPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, ac.get()); });
    tls.certificatePem = pem([&](BIO *b) { return PEM_write_bio_X509(b, servidor.get()); });
    tls.keyPem = pem([&](BIO *b) { return PEM_write_bio_PrivateKey(b, chaveServidor.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    if (tls.authorityPem.isEmpty() || tls.authorityKeyPem.isEmpty() || tls.certificatePem.isEmpty() || tls.keyPem.isEmpty())
        return {};
    return tls;
}

} // namespace korva::standins
