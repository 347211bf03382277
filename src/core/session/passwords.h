#pragma once

#include <QString>

namespace tavelo {

// The stored form of a password: Argon2id with a fresh random salt, as one text that starts with
// the tag "$argon2id$" and fits the 100 characters of `Passe`. Empty when the machine could not
// hash it (64 MiB of memory refused): nothing may then be stored.
QString HashPassword(const QString &password);

inline const QString PasswordHashFailure = QStringLiteral(
    "Le mot de passe n'a pas pu être chiffré (mémoire insuffisante) : rien n'a été enregistré.");

struct PasswordCheck
{
    bool matches = false;
    // The stored value is clear text (or an older hash): store HashPassword of the typed
    // password once the login has succeeded.
    bool mustUpgrade = false;
};

// A hash that cannot be checked (libsodium failed to start) matches nothing.
PasswordCheck VerifyPassword(const QString &stored, const QString &typed);

bool isHashedPassword(const QString &stored);

// Overwrites the characters of a typed password, in every copy that shares them, then empties
// the text.
void wipePassword(QString &password);

} // namespace tavelo
