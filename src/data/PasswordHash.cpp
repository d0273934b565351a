#include "data/PasswordHash.h"

#include "data/DbError.h"

#include <sodium.h>

namespace PasswordHash {

namespace {

// The hash of a random password nobody knows, with the limits of every hash this module writes.
const char* const kNobodysHash
    = "$argon2id$v=19$m=65536,t=2,p=1$8Ga21VjG8p2Xfcb/w5g/KQ$NswBHkdJjlmuMD8tOgYpnlgEhNMlz8uvp2LkbpmKNGs";
int g_verifications = 0;

bool verify(const QByteArray& hash, const QString& typed)
{
    ++g_verifications;
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), t.constData(), static_cast<unsigned long long>(t.size())) == 0;
}

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(-1, QStringLiteral("密码加密组件无法初始化。"));
}
} // namespace

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(-1, QStringLiteral("内存不足，无法加密密码。"));
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)); }

bool matches(const QString& stored, const QString& typed)
{
    ensureSodium();
    if (isHash(stored))
        return verify(stored.toLatin1(), typed);
    // A plain stored password takes a verification's time too, and is compared in constant time.
    verifyNothing(typed);
    const QByteArray a = stored.toUtf8(), b = typed.toUtf8();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

void verifyNothing(const QString& typed)
{
    ensureSodium();
    verify(QByteArray(kNobodysHash), typed);
}

int verificationCount() { return g_verifications; }

} // namespace PasswordHash
