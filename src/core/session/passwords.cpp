/*
 * Hashes and checks passwords with libsodium's Argon2id string form, and still accepts older
 * clear-text rows. sodiumReady runs sodium_init once per process. Each entry point returns its
 * failure value (an empty hash, or no match) when that failed. The UTF-8 copy of the typed text is
 * zeroed after use.
 */
#include "passwords.h"

#include <sodium.h>

namespace tavelo {

namespace {

constexpr unsigned long long OpsLimit = 2;
constexpr size_t MemLimit = 64u * 1024u * 1024u;
constexpr QStringView Tag = u"$argon2id$";

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool sameText(const QByteArray &a, const QByteArray &b)
{
    // Constant time, so the clear-text comparison of old accounts does not leak a prefix.
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

void wipePassword(QString &password)
{
    QString::DataPointer &data = password.data_ptr();
    // Static text (a literal) has no owner to write to and holds no typed secret.
    if (data.isMutable() && data.size > 0)
        sodium_memzero(data.data(), size_t(data.size) * sizeof(char16_t));
    password.clear();
}

bool isHashedPassword(const QString &stored)
{
    return stored.startsWith(Tag);
}

QString HashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int status
        = crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), OpsLimit, MemLimit);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (status != 0)
        return {};
    return QString::fromLatin1(out);
}

PasswordCheck VerifyPassword(const QString &stored, const QString &typed)
{
    PasswordCheck check;
    if (!sodiumReady())
        return check;
    QByteArray utf8 = typed.toUtf8();
    if (isHashedPassword(stored)) {
        const QByteArray hash = stored.toLatin1();
        check.matches
            = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), size_t(utf8.size()))
            == 0;
        // A right password whose hash was made with limits other than 2 passes and 64 MiB asks for
        // an upgrade; a wrong password never does.
        check.mustUpgrade = check.matches
            && crypto_pwhash_str_needs_rehash(hash.constData(), OpsLimit, MemLimit) != 0;
    } else {
        check.matches = sameText(stored.toUtf8(), utf8);
        // A clear-text row always asks for an upgrade, so the first right login replaces it with a
        // hash.
        check.mustUpgrade = true;
    }
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return check;
}

} // namespace tavelo
