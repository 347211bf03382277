#include "core/session/accounts.h"

#include "core/session/passwords.h"
#include "core/data/filterexpression.h"
#include "core/data/table.h"

namespace tavelo {

QStringList accountTypes()
{
    return {QStringLiteral("Administrateur"), QStringLiteral("Simple")};
}

QStringList ListAccounts(Table &users)
{
    users.ClearFilter();
    return users.nonEmptyTexts(u"Utilisateur");
}

bool isAccountNameTaken(Table &users, const QString &name)
{
    // Equality ignoring case, as every filter compares, but a "*" typed in a name is a character.
    users.SetFilter(QStringLiteral("Utilisateur = ") + FilterExpression::quoted(name));
    const bool taken = users.RecordCount() > 0;
    users.ClearFilter();
    return taken;
}

namespace {

bool post(Table &users, QString *error)
{
    if (users.Post())
        return true;
    *error = users.lastError();
    users.Cancel();
    return false;
}

void setAccount(Table &users, const QString &name, int typeIndex)
{
    users.setValue(u"Utilisateur", name);
    users.setValue(u"Type", accountTypes().value(typeIndex));
    users.setValue(u"Numéro", typeIndex + 1);
}

} // namespace

bool SaveNewAccount(Table &users, const QString &name, const QString &password, int typeIndex,
                    QString *error)
{
    users.Last();
    users.Append();
    setAccount(users, name, typeIndex);
    users.setValue(u"Passe", HashPassword(password));
    return post(users, error);
}

bool SaveChangedAccount(Table &users, const QString &selected, const QString &name,
                        const QString &password, bool keepPassword, int typeIndex, QString *error)
{
    users.ClearFilter();
    if (!users.Locate(QStringLiteral("Utilisateur"), {selected})) {
        *error = QStringLiteral("Le compte « %1 » n'existe plus.").arg(selected);
        return false;
    }
    users.Edit();
    setAccount(users, name, typeIndex);
    if (!keepPassword)
        users.setValue(u"Passe", HashPassword(password));
    return post(users, error);
}

} // namespace tavelo
