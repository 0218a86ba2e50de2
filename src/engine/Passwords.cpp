/*
 * Turns typed passwords into stored salted PBKDF2-SHA256 records and checks typed passwords
 * against them. hashPassword and passwordMatches both pass their input through normalizePassword
 * first, so a password is hashed and later compared in the same form. A stored record carries its
 * own iteration count and salt, so passwordMatches derives the key again with those values rather
 * than with the current constants.
 */
#include "engine/Passwords.h"

#include "engine/TextUtils.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2");
// Used only for new hashes; a stored record names its own count, so changing this leaves older
// records verifiable.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
// Also the length that every stored hash must decode to in passwordMatches.
constexpr int kHashBytes = 32;

QByteArray derive(const QString& normalized, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, normalized.toUtf8(), salt,
                                              iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Only a length difference returns early; the byte contents are all visited whatever they
    // hold.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString normalizePassword(const QString& typed) {
    return sanitizeTextLight(typed.trimmed());
}

QString hashPassword(const QString& typed) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = derive(normalizePassword(typed), salt, kIterations);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(QLatin1Char('$'));
}

bool passwordMatches(const QString& stored, const QString& typed) {
    const QString normalized = normalizePassword(typed);
    // An empty record accepts only a typed password that is empty after trimming, so typing only
    // spaces also matches.
    if (stored.isEmpty())
        return normalized.isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    // A valid record such as "pbkdf2$100000$<32 hex>$<64 hex>" splits into exactly four parts; one
    // more '$' anywhere makes it fail.
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray hash = QByteArray::fromHex(parts.at(3).toLatin1());
    // An empty salt, or a hash that does not decode to kHashBytes, refuses the record before any
    // key is derived.
    if (salt.isEmpty() || hash.size() != kHashBytes)
        return false;
    return sameBytes(derive(normalized, salt, iterations), hash);
}
