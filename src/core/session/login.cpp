#include "core/session/login.h"

#include "core/session/passwords.h"
#include "core/data/database.h"

namespace tavelo {

LoginGate::Result LoginGate::EnterLogin(Database &db, const QString &user, const QString &password,
                                        const QSize &screen, QString *name, int *level,
                                        QString *error)
{
    Table &users = db[tables::Utilisateurs];
    users.ClearFilter();
    PasswordCheck check;
    // Whole-value match of the name, as the list shows it.
    if (!user.isEmpty() && users.Locate(QStringLiteral("Utilisateur"), {user}))
        check = VerifyPassword(users.text(u"Passe"), password);
    if (!check.matches) {
        if (++m_failures >= MostWrong)
            return Result::TooManyWrong;
        return Result::Wrong;
    }
    if (check.mustUpgrade) {
        users.Edit();
        users.setValue(u"Passe", HashPassword(password));
        if (!users.Post()) {
            if (error)
                *error = users.lastError();
            users.Cancel();
            return Result::Failed;
        }
    }
    m_failures = 0;
    if (screen.width() < SmallestScreen.width() || screen.height() < SmallestScreen.height())
        return Result::ScreenTooSmall;
    *name = users.text(u"Utilisateur").left(30);
    *level = users.integer(u"Numéro");
    return Result::Accepted;
}

QString sessionCaption(const QString &userName)
{
    const QString base = QStringLiteral("| Tavelo 2.00.0 | Gestion d'école privée | 2016 |");
    if (userName.isEmpty())
        return base;
    return base + QStringLiteral(" Utilisateur : ") + userName.left(30);
}

} // namespace tavelo
