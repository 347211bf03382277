#pragma once

#include "core/session/rights.h"

#include <QSize>
#include <QString>

namespace tavelo {

class Database;

// The checks of the login window, without the window.
class LoginGate
{
public:
    enum class Result {
        Wrong, // the wrong-password mark shows
        TooManyWrong, // the tenth wrong password in a row: the program ends
        ScreenTooSmall, // right password, but the screen is under 1180 x 748
        Accepted, // the main window opens
        Failed, // the right password could not be upgraded in the file
    };

    static constexpr int MostWrong = 10;
    static constexpr QSize SmallestScreen{1180, 748};

    // Checks `password` for `user`. A right password kept in clear text is replaced by its hash
    // as part of the login. On success `name` and `level` are the session's values; on Failed,
    // `error` says why. Every pointer must be given.
    Result EnterLogin(Database &db, const QString &user, const QString &password,
                      const QSize &screen, QString *name, RightsLevel *level, QString *error);

    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

// The main window's caption for a session.
QString sessionCaption(const QString &userName);

} // namespace tavelo
