#pragma once

#include "core/session/login.h"

#include <QObject>
#include <QSize>
#include <QTimer>
#include <memory>

class QWidget;

namespace tavelo {

class Database;
class IdleTime;
class LoginWindow;
class OperationJournal;

// Who is working and with which rights: the login window and its checks, the wrong-password
// count, the idle lock and the session values. The main window listens to it and shows or hides
// itself.
class Session final : public QObject
{
    Q_OBJECT

public:
    // Two hours without keyboard or mouse input lock the program.
    static constexpr qint64 IdleLimit = 7200000;

    // `guarded` is the window the idle lock hides.
    Session(Database &db, OperationJournal &journal, QWidget &guarded, QObject *parent = nullptr);
    ~Session() override;
    Q_DISABLE_COPY_MOVE(Session)

    // The login timer and the idle timer run from here on.
    void start();
    void stop();

    QString userName() const { return m_userName; }
    RightsLevel rightsLevel() const { return m_rightsLevel; }
    // Stores the session values: the name cut to 30 characters, the rights level.
    void setUser(const QString &userName, RightsLevel rightsLevel);
    // The home summary shows or hides its money by switching between full and restricted rights.
    void setRightsLevel(RightsLevel rightsLevel) { m_rightsLevel = rightsLevel; }

    void ShowLogin();
    void EnterLogin();
    // A right password on a large enough screen: the login closes and the session opens.
    void openSession(const QString &userName, RightsLevel rightsLevel);
    void CheckIdle();
    // Hides the guarded window and brings the login back, as the idle lock does; the clerk who
    // logs in next opens a session of their own.
    void lockScreen();

    LoginWindow &loginWindow() { return *m_login; }
    IdleTime &idleTime() { return *m_idle; }
    QTimer &loginTimer() { return m_loginTimer; }
    bool isFirstLogin() const { return m_firstLogin; }
    int wrongPasswords() const { return m_gate.failures(); }
    // The screen the login checks; TAVELO_SCREEN_SIZE (for example 1024x768) or tests set it.
    void setScreenSize(const QSize &size) { m_screenSize = size; }
    QSize screenSize() const;

Q_SIGNALS:
    // A right password on a large enough screen: the session values are set.
    void opened();
    // The tenth wrong password in a row, or the login closed before the first login.
    void endRequested();

private:
    void fillUsers();
    void loginClosed();
    // The clerk was quicker than the background read: a progress window until it ends.
    void waitForTables();
    // Logins, refusals and locks go to the journal; a journal that cannot be written stops
    // none of them.
    void journal(QStringView kind, const QString &detail);
    void hideForLogin();

    Database &m_db;
    OperationJournal &m_journal;
    QWidget &m_guarded;
    std::unique_ptr<LoginWindow> m_login;
    IdleTime *m_idle = nullptr;
    LoginGate m_gate;
    QTimer m_loginTimer;
    QTimer m_idleTimer;
    QString m_userName;
    RightsLevel m_rightsLevel = RightsLevel::Full;
    bool m_firstLogin = true;
    QSize m_screenSize;
};

} // namespace tavelo
