#pragma once

#include "core/data/outcome.h"
#include "core/session/rights.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tavelo {

class Table;

struct AccountEntry
{
    qint64 key = 0;
    QString name;
};

// The accounts with a name, in table order, each with its key.
std::vector<AccountEntry> ListAccounts(const Table &users);

// An account as the screen shows it; `key` is 0 when no account holds the key any longer.
struct Account
{
    qint64 key = 0;
    QString name;
    RightsLevel level = RightsLevel::Unknown;
};
Account findAccount(const Table &users, qint64 key);

// A new name may not be one already there, letter case ignored.
bool isAccountNameTaken(const Table &users, const QString &name);

// Adds an account; the password is stored only as its hash.
Outcome saveNewAccount(Table &users, const QString &name, const QString &password,
                       RightsLevel level);

// Changes the account of that key, and refuses when another desk deleted it meanwhile. With
// `keepPassword` the stored password stays as it is.
Outcome saveChangedAccount(Table &users, qint64 key, const QString &name, const QString &password,
                           bool keepPassword, RightsLevel level);

} // namespace tavelo
