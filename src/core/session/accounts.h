#pragma once

#include <QString>
#include <QStringList>

namespace tavelo {

class Table;

// The two kinds of account; the rights level is the position plus one.
QStringList accountTypes();

// The non-empty user names in table order.
QStringList ListAccounts(Table &users);

// A new name may not be one already there, letter case ignored.
bool isAccountNameTaken(Table &users, const QString &name);

// Adds an account; the password is stored only as its hash.
bool SaveNewAccount(Table &users, const QString &name, const QString &password, int typeIndex,
                    QString *error);

// Changes the account named `selected`. With `keepPassword` the stored password stays as it is.
bool SaveChangedAccount(Table &users, const QString &selected, const QString &name,
                        const QString &password, bool keepPassword, int typeIndex, QString *error);

} // namespace tavelo
