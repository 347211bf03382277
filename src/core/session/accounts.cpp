/*
 * Reads and writes login accounts in the users table. It lists the named accounts, finds one by
 * key, checks whether a name is free, and saves new or changed accounts with the password hashed.
 * New accounts go through Append and Post, and changes go through updateRow by key; both report
 * through Outcome.
 */
#include "core/session/accounts.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/session/passwords.h"

namespace tavelo {

namespace F = fields::Utilisateurs;

std::vector<AccountEntry> ListAccounts(const Table &users)
{
    std::vector<AccountEntry> accounts;
    users.visit({}, [&accounts](const RowRef &row) {
        const QString name = row.text(F::Utilisateur);
        // Rows with an empty name are left out of the list.
        if (!name.isEmpty())
            accounts.push_back({row.key(), name});
        return true;
    });
    return accounts;
}

Account findAccount(const Table &users, qint64 key)
{
    Account account;
    users.visit(where::key(F::Code, key), [&account](const RowRef &row) {
        account = {row.key(), row.text(F::Utilisateur), rightsLevelOf(row.value(F::Numero))};
        // Returning false stops the visit at the first row with that key; when none matches, the
        // default Account with key 0 comes back.
        return false;
    });
    return account;
}

bool isAccountNameTaken(const Table &users, const QString &name)
{
    // Equality ignoring case, as every filter compares, but a "*" typed in a name is a character.
    return users.count(where::equals(F::Utilisateur, name)) > 0;
}

namespace {

FieldValues accountValues(const QString &name, RightsLevel level)
{
    return {{F::Utilisateur, name},
            {F::Type, accountTypes().value(accountTypeIndex(level))},
            {F::Numero, int(level)}};
}

} // namespace

Outcome saveNewAccount(Table &users, const QString &name, const QString &password,
                       RightsLevel level)
{
    const QString hash = HashPassword(password);
    // An empty hash means hashing failed, and nothing is appended then.
    if (hash.isEmpty())
        return Outcome::failed(PasswordHashFailure);
    users.Last();
    users.Append();
    for (const auto &[field, value] : accountValues(name, level))
        users.setValue(field, value);
    users.setValue(F::Passe, hash);
    if (users.Post())
        return Outcome::done(users.integer(F::Code));
    const QString error = users.lastError();
    // Cancel drops the appended row, so the table is not left in the middle of an edit after a
    // failed Post.
    users.Cancel();
    return Outcome::failed(error);
}

Outcome saveChangedAccount(Table &users, qint64 key, const QString &name, const QString &password,
                           bool keepPassword, RightsLevel level)
{
    FieldValues values = accountValues(name, level);
    if (!keepPassword) {
        const QString hash = HashPassword(password);
        if (hash.isEmpty())
            return Outcome::failed(PasswordHashFailure);
        values.emplace_back(F::Passe, hash);
    }
    if (users.updateRow(key, values))
        return Outcome::done(key);
    // hasKey is asked only after a failed update, to tell a deleted account (refused) from a
    // database error (failed).
    if (!users.hasKey(key))
        return Outcome::refused(
            QStringLiteral("Ce compte n'existe plus : il a été supprimé entre-temps."));
    return Outcome::failed(users.lastError());
}

} // namespace tavelo
