/*
 * Runs the login-and-lock cycle around the guarded window. start() arms a 1 ms login timer, whose
 * ShowLogin fills the user list, presents the login window and stops the timer, and a one-second
 * idle timer. EnterLogin asks the LoginGate and, from its result, journals and marks the attempt,
 * ends the run or opens the session. openSession records the user, journals the login and waits
 * for the tables before emitting opened(); an idle lock or lockScreen hides the guarded window and
 * restarts the login timer, so the same path runs again.
 */
#include "gui/session/session.h"

#include "core/data/database.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/session/accounts.h"
#include "core/session/passwords.h"
#include "gui/session/idletime.h"
#include "gui/session/loginwindow.h"
#include "gui/widgets/messages.h"

#include <QDebug>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tavelo {

Session::Session(Database &db, OperationJournal &journal, QWidget &guarded, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_journal(journal)
    , m_guarded(guarded)
    , m_login(std::make_unique<LoginWindow>())
    , m_idle(new IdleTime(this))
{
    connect(m_login.get(), &LoginWindow::passwordEntered, this, &Session::EnterLogin);
    connect(m_login.get(), &LoginWindow::closed, this, &Session::loginClosed);
    connect(m_login.get(), &LoginWindow::userListEntered, this, &Session::fillUsers);
    // 1 ms makes the login show on a later pass of the event loop, not inside the caller;
    // ShowLogin stops the timer after that one shot.
    m_loginTimer.setInterval(1);
    connect(&m_loginTimer, &QTimer::timeout, this, &Session::ShowLogin);
    m_idleTimer.setInterval(1000);
    connect(&m_idleTimer, &QTimer::timeout, this, &Session::CheckIdle);
    // For example "1024x768" gives 1024 by 768; text that does not split into exactly two parts
    // leaves the size invalid, and a part that is not a number reads as 0.
    const QStringList screen = qEnvironmentVariable("TAVELO_SCREEN_SIZE").split(u'x');
    if (screen.size() == 2)
        m_screenSize = QSize(screen[0].toInt(), screen[1].toInt());
}

Session::~Session() = default;

void Session::start()
{
    m_loginTimer.start();
    m_idleTimer.start();
}

void Session::stop()
{
    m_loginTimer.stop();
    m_idleTimer.stop();
    m_login->hide();
}

void Session::setUser(const QString &userName, RightsLevel rightsLevel)
{
    m_userName = userName.left(30);
    m_rightsLevel = rightsLevel;
}

QSize Session::screenSize() const
{
    // A size from the environment or setScreenSize wins over the primary screen; with no screen at
    // all the size is invalid.
    if (m_screenSize.isValid())
        return m_screenSize;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void Session::ShowLogin()
{
    // Refilled on every showing so accounts added or deleted since the last one are listed.
    fillUsers();
    m_login->present();
    m_loginTimer.stop();
}

void Session::fillUsers()
{
    QStringList names;
    if (const Table *users = m_db.table(tables::Utilisateurs)) {
        for (const AccountEntry &account : ListAccounts(*users))
            names << account.name;
    }
    m_login->setUsers(names);
}

void Session::EnterLogin()
{
    LoginGate::Result result = LoginGate::Result::Wrong;
    QString name;
    RightsLevel level = RightsLevel::Unknown;
    QString error;
    // Without the accounts table the attempt counts as Wrong and the gate is not asked.
    if (m_db.table(tables::Utilisateurs)) {
        result = m_gate.EnterLogin(m_db, m_login->selectedUser(), m_login->password(), screenSize(),
                                   &name, &level, &error);
    }
    const QString user = m_login->selectedUser();
    switch (result) {
    case LoginGate::Result::Wrong:
        journal(operationkinds::LoginRefused,
                QStringLiteral("Mot de passe faux pour « %1 »").arg(user));
        m_login->showWrongPassword();
        break;
    case LoginGate::Result::TooManyWrong:
        journal(operationkinds::LoginRefused,
                QStringLiteral("Mot de passe faux pour « %1 » : %2 de suite, le programme "
                               "s'arrête")
                    .arg(user)
                    .arg(LoginGate::MostWrong));
        // hide() rather than close(), so loginClosed() does not run as well.
        m_login->hide();
        Q_EMIT endRequested();
        break;
    case LoginGate::Result::ScreenTooSmall:
        m_login->showScreenMessage(true);
        break;
    case LoginGate::Result::Failed:
        Messages::critical(m_login.get(), error);
        break;
    case LoginGate::Result::Accepted:
        openSession(name, level);
        break;
    }
}

void Session::journal(QStringView kind, const QString &detail)
{
    if (!m_db.table(tables::JournalOperations))
        return;
    const Outcome outcome = m_journal.record(kind, detail);
    if (outcome.isFailed())
        qWarning() << "Journal des opérations :" << outcome.error();
}

void Session::openSession(const QString &userName, RightsLevel rightsLevel)
{
    // m_firstLogin goes false before close(), so loginClosed() only clears the password instead of
    // ending the run.
    m_login->showScreenMessage(false);
    m_firstLogin = false;
    m_login->close();
    setUser(userName, rightsLevel);
    // The account is set on the journal before the login entry, so that entry is recorded under
    // the new user.
    m_journal.setAccount(m_userName);
    journal(operationkinds::Login, QStringLiteral("Connexion de « %1 »").arg(m_userName));
    waitForTables();
    Q_EMIT opened();
}

void Session::waitForTables()
{
    if (!m_db.isLoading())
        return;
    QProgressDialog progress(QStringLiteral("Chargement des tables de l'école…"), QString(), 0,
                             m_db.tablesToLoad());
    progress.setObjectName(QStringLiteral("loadingProgress"));
    progress.setWindowTitle(QStringLiteral("Tavelo"));
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(&m_db, &Database::loaded, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(50);
    // The bar follows the count of loaded tables, read every 50 ms.
    connect(&tick, &QTimer::timeout, &progress,
            [this, &progress] { progress.setValue(m_db.loadedTables()); });
    tick.start();
    progress.show();
    // The hand-over runs on this thread, inside the loop; it may have run already.
    if (m_db.isLoading())
        loop.exec();
    // Called whether or not the loop ran, so loading has finished before opened() is emitted.
    m_db.awaitLoad();
}

void Session::loginClosed()
{
    // Before the first login, closing the login window ends the run.
    if (m_firstLogin) {
        Q_EMIT endRequested();
        return;
    }
    // After a lock, closing only empties the password box.
    m_login->clearPassword();
}

void Session::CheckIdle()
{
    // No lock while the login window is active, so a lock already on screen is not journaled again
    // each second.
    if (m_idle->milliseconds() < IdleLimit || m_login->isActiveWindow())
        return;
    journal(operationkinds::Locked,
            QStringLiteral("Programme verrouillé après deux heures sans activité"));
    hideForLogin();
}

void Session::lockScreen()
{
    journal(operationkinds::Locked,
            QStringLiteral("Programme verrouillé : changement d'utilisateur"));
    hideForLogin();
}

void Session::hideForLogin()
{
    m_guarded.hide();
    m_loginTimer.start();
}

} // namespace tavelo
