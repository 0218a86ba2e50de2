#pragma once

#include <QString>

// Operator passwords are kept in jxc_admin.a_pwd as salted PBKDF2-SHA256 hashes:
// "pbkdf2$<iterations>$<salt hex>$<hash hex>". An empty a_pwd is an operator who has
// never set a password (the seed administrator); it accepts only the empty password.

// The typed password as it is hashed and compared: trimmed and mapped like other free text.
QString normalizePassword(const QString& typed);

// The text to store in a_pwd for a typed password (normalised here). A fresh salt each time.
QString hashPassword(const QString& typed);

// True when the typed password (normalised here) matches the stored a_pwd.
bool passwordMatches(const QString& stored, const QString& typed);
