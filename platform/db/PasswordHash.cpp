/*
 * Turns a password into one text holding the scheme, iteration count, salt and PBKDF2 digest, and
 * checks a password by repeating the derivation with the salt and count read back from that text.
 */
#include "platform/db/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace korva::db {

namespace {
// Applies to new hashes only: verification reads the count from the stored text, so changing it
// leaves existing hashes verifiable.
constexpr int kIterations = 20000;
// Changing this makes existing hashes fail the size comparison in verifyPassword.
constexpr int kHashBytes = 32;

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                      int(salt.size()), iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(out.data()));
    return out;
}
} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size()));
    const QByteArray hash = derive(password.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    // Decimal and hex fields hold no '$', so a text from hashPassword splits into exactly four
    // parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray actual = derive(password.toUtf8(), salt, iterations);
    // Sizes are compared first because CRYPTO_memcmp reads the given length from both buffers, in
    // time independent of where they differ.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.constData(), actual.constData(), std::size_t(actual.size())) == 0;
}

} // namespace korva::db
