#pragma once

#include <QString>

namespace tavelo {

// The stored form of a password: Argon2id with a fresh random salt, as one text that starts with
// the tag "$argon2id$" and fits the 100 characters of `Passe`.
QString HashPassword(const QString &password);

struct PasswordCheck
{
    bool matches = false;
    // The stored value is clear text (or an older hash): store HashPassword of the typed
    // password once the login has succeeded.
    bool mustUpgrade = false;
};

PasswordCheck VerifyPassword(const QString &stored, const QString &typed);

bool isHashedPassword(const QString &stored);

} // namespace tavelo
