/*
 * Checks a typed login against the accounts table and builds the main window's caption. EnterLogin
 * finds the account by exact name and checks the password through VerifyPassword. If the stored
 * form is clear text or outdated, it stores a fresh hash before accepting. The screen size is
 * checked last. m_failures counts wrong passwords in a row across calls.
 */
#include "core/session/login.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/session/passwords.h"
#include "core/startup/version.h"

#include <optional>

namespace tavelo {

namespace {

struct RowValues
{
    qint64 key = 0;
    QString name;
    QString password;
    RightsLevel level = RightsLevel::Unknown;
};

} // namespace

LoginGate::Result LoginGate::EnterLogin(Database &db, const QString &user, const QString &password,
                                        const QSize &screen, QString *name, RightsLevel *level,
                                        QString *error)
{
    namespace F = fields::Utilisateurs;
    Table &users = db[tables::Utilisateurs];
    // Whole-value match of the name, as the list shows it; the first such account, as the list
    // offers each name once.
    std::optional<RowValues> account;
    if (!user.isEmpty()) {
        // The visitor returns false after the first match, so later rows with the same name are
        // never read.
        users.visit(where::equals(F::Utilisateur, user), [&account](const RowRef &row) {
            account = RowValues{row.key(), row.text(F::Utilisateur), row.text(F::Passe),
                                rightsLevelOf(row.value(F::Numero))};
            return false;
        });
    }
    PasswordCheck check;
    if (account)
        check = VerifyPassword(account->password, password);
    // An unknown name leaves check at its default and counts as a wrong password, just as a bad
    // one does.
    if (!check.matches) {
        if (++m_failures >= MostWrong)
            return Result::TooManyWrong;
        return Result::Wrong;
    }
    if (check.mustUpgrade) {
        const QString hash = HashPassword(password);
        // An empty hash means hashing failed. The row is then not written, so the stored text is
        // never replaced by nothing.
        const bool upgraded = !hash.isEmpty() && users.updateRow(account->key, {{F::Passe, hash}});
        if (!upgraded) {
            *error = hash.isEmpty() ? PasswordHashFailure : users.lastError();
            return Result::Failed;
        }
    }
    m_failures = 0;
    // The count is reset before the screen check, so a right password on a small screen still
    // clears the wrong tries.
    if (screen.width() < SmallestScreen.width() || screen.height() < SmallestScreen.height())
        return Result::ScreenTooSmall;
    *name = account->name.left(30);
    *level = account->level;
    return Result::Accepted;
}

QString sessionCaption(const QString &userName)
{
    const QString base
        = QStringLiteral("| Tavelo %1 | Gestion d'école privée | 2016 |").arg(programVersion());
    if (userName.isEmpty())
        return base;
    return base + QStringLiteral(" Utilisateur : ") + userName.left(30);
}

} // namespace tavelo
