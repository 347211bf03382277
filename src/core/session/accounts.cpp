#include "core/session/accounts.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/session/passwords.h"

namespace tavelo {

namespace F = fields::Utilisateurs;

QStringList accountTypes()
{
    return {QStringLiteral("Administrateur"), QStringLiteral("Simple")};
}

std::vector<AccountEntry> ListAccounts(const Table &users)
{
    std::vector<AccountEntry> accounts;
    users.visit({}, [&accounts](const RowRef &row) {
        const QString name = row.text(F::Utilisateur);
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
        account = {row.key(), row.text(F::Utilisateur), row.value(F::Numero).toInt()};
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

FieldValues accountValues(const QString &name, int typeIndex)
{
    return {{F::Utilisateur, name},
            {F::Type, accountTypes().value(typeIndex)},
            {F::Numero, typeIndex + 1}};
}

} // namespace

bool SaveNewAccount(Table &users, const QString &name, const QString &password, int typeIndex,
                    QString *error)
{
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        *error = PasswordHashFailure;
        return false;
    }
    users.Last();
    users.Append();
    for (const auto &[field, value] : accountValues(name, typeIndex))
        users.setValue(field, value);
    users.setValue(F::Passe, hash);
    if (users.Post())
        return true;
    *error = users.lastError();
    users.Cancel();
    return false;
}

bool SaveChangedAccount(Table &users, qint64 key, const QString &name, const QString &password,
                        bool keepPassword, int typeIndex, QString *error)
{
    FieldValues values = accountValues(name, typeIndex);
    if (!keepPassword) {
        const QString hash = HashPassword(password);
        if (hash.isEmpty()) {
            *error = PasswordHashFailure;
            return false;
        }
        values.emplace_back(F::Passe, hash);
    }
    if (users.updateRow(key, values))
        return true;
    *error = users.hasKey(key)
        ? users.lastError()
        : QStringLiteral("Ce compte n'existe plus : il a été supprimé entre-temps.");
    return false;
}

} // namespace tavelo
