/*
 * Drives the login window of a freshly started main window the way a clerk would, and checks what
 * the session makes of each attempt. init builds a temporary school with three accounts and closes
 * its database. It then starts MainWindow on that folder and waits until only the login window
 * shows. Each test logs in through enter, which picks a user in the userList combo, types into
 * passwordEdit and presses Return, then reads the session's wrong-password count, rights level,
 * user name and caption, and the main window's visibility. Every init recreates the school and the
 * window, so no test sees another's logins.
 */
#include "app/subsystems.h"
#include "core/session/passwords.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/idletime.h"
#include "gui/session/loginwindow.h"
#include "gui/session/session.h"
#include "support/testschool.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using tavelo::test::TestSchool;

// Logging in and out as a clerk does, on a school with an administrator, a restricted account
// still holding a clear-text password, and an administrator with a long name.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Replaced by each init; it owns the school folder and database that the window opens.
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // 35 characters, more than the 30 the session keeps, as longNameCutInTheCaption checks.
    const QString m_longName = QString(35, u'L');

    // The login window belongs to the session, so this reference is only usable while m_window
    // lives.
    LoginWindow &login() { return m_window->session().loginWindow(); }

    // One call is one login attempt. If setting the combo's text does not select that user, the
    // QCOMPARE records a failure and returns before any password is typed.
    void enter(const QString &user, const QString &password)
    {
        auto *list = login().findChild<QComboBox *>("userList");
        list->setCurrentText(user);
        QCOMPARE(login().selectedUser(), user);
        auto *edit = login().findChild<QLineEdit *>("passwordEdit");
        edit->setText(password);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Reads the password straight from the database file rather than from the window's open
    // tables, so the test sees what was really written.
    QString storedPassword(const QString &user)
    {
        return TestSchool::passwordInFile(m_school->databasePath(), user);
    }

    bool itemEnabled(const char *item) { return m_window->navigation().item(item)->isEnabled(); }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // DIRECTEUR gets a hashed password; SECRETAIRE keeps the clear text "1234", which
        // clearTextPasswordUpgradedOnce expects to be rewritten as a hash.
        QVERIFY(m_school->addAccount("DIRECTEUR", HashPassword("s3cret"), 1) > 0);
        QVERIFY(m_school->addAccount("SECRETAIRE", "1234", 2) > 0);
        // The long-named account is written to the Utilisateurs table field by field, with the
        // hashed password "x".
        Table &users = (*m_school)[tables::Utilisateurs];
        QVERIFY(TestSchool::add(
                    users,
                    {{u"Utilisateur", m_longName}, {u"Passe", HashPassword("x")}, {u"Numéro", 1}})
                > 0);
        // Closed here so that MainWindow opens the school from its folder on its own.
        m_school->db().close();
        m_window = std::make_unique<MainWindow>(m_school->folder(), installSubsystems);
        // 1280×800 passes the screen check; screenTooSmall shrinks it to see the refusal.
        m_window->session().setScreenSize(QSize(1280, 800));
        m_window->showStartScreen();
        // The login window may appear after showStartScreen returns, hence the polling; the main
        // window stays hidden until someone logs in.
        QTRY_VERIFY(login().isVisible());
        QVERIFY(!m_window->isVisible());
    }

    void cleanup() { m_window.reset(); }

    void loginWindowAtStart()
    {
        QCOMPARE(login().objectName(), QString("Form6"));
        QCOMPARE(login().size(), QSize(345, 161));
        QVERIFY(login().windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(login().selectedUser(), QString("DIRECTEUR"));
        auto *list = login().findChild<QComboBox *>("userList");
        // The list holds all three accounts, with the first, DIRECTEUR, preselected.
        QCOMPARE(list->count(), 3);
        QCOMPARE(login().findChild<QLineEdit *>("passwordEdit")->echoMode(), QLineEdit::Password);
    }

    // The clerk opens the list with the mouse and clicks a name: that name logs in.
    void mouseChoiceLogsIn()
    {
        auto *list = login().findChild<QComboBox *>("userList");
        login().activateWindow();
        QTest::mouseClick(list, Qt::LeftButton);
        QTRY_VERIFY(list->view()->isVisible());
        QAbstractItemView *view = list->view();
        // The popup takes no click as quick as a double click after it opens.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // Row 1 of the popup's model is SECRETAIRE, the second account added.
        const QModelIndex clerk = view->model()->index(1, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(clerk).center());
        QTRY_VERIFY(!view->isVisible());
        // The focus comes back from the popup, as it does on a desktop.
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(list, &back);
        // Still three users after the focus comes back, so regaining focus adds no entries to the
        // list.
        QCOMPARE(list->count(), 3);
        QCOMPARE(login().selectedUser(), QString("SECRETAIRE"));
        // A screen reader names the list by its chosen user, and its hint describes it.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(spoken->text(QAccessible::Name), QString("SECRETAIRE"));
        QCOMPARE(spoken->text(QAccessible::Description), QString("Nom d'utilisateur"));
        auto *edit = login().findChild<QLineEdit *>("passwordEdit");
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, "1234");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(m_window->isVisible());
        QCOMPARE(m_window->session().userName(), QString("SECRETAIRE"));
        // A right first attempt leaves the wrong-password count at zero.
        QCOMPARE(m_window->session().wrongPasswords(), 0);
    }

    void nineWrongThenRight()
    {
        auto *edit = login().findChild<QLineEdit *>("passwordEdit");
        // Odd i tries DIRECTEUR and even i SECRETAIRE, yet the count climbs 1 to 9, so it counts
        // attempts across users, not per user. While the mark shows, the edit is 144 pixels wide.
        for (int i = 1; i <= 9; ++i) {
            enter(i % 2 ? "DIRECTEUR" : "SECRETAIRE", "faux");
            QVERIFY(login().isWrongMarkShown());
            QCOMPARE(edit->width(), 144);
            QCOMPARE(m_window->session().wrongPasswords(), i);
        }
        // Nine wrong attempts do not end the program; tenWrongEndTheProgram shows that ten do.
        QVERIFY(!m_window->hasEnded());
        // Typing hides the mark and gives the input its width back.
        edit->setText("s");
        QVERIFY(!login().isWrongMarkShown());
        // 163 is the width without the mark, 19 pixels more than with it.
        QCOMPARE(edit->width(), 163);
        enter("DIRECTEUR", "s3cret");
        QVERIFY(m_window->isVisible());
        QVERIFY(!login().isVisible());
        // The right password resets the count to zero and gives DIRECTEUR full rights.
        QCOMPARE(m_window->session().wrongPasswords(), 0);
        QCOMPARE(m_window->session().rightsLevel(), RightsLevel::Full);
        QCOMPARE(m_window->windowTitle(),
                 QString("| Tavelo 2.00.0 | Gestion d'école privée | "
                         "2016 | Utilisateur : DIRECTEUR"));
    }

    void tenWrongEndTheProgram()
    {
        // Ten wrong attempts in a row end the program, close the database store and leave no
        // window shown.
        for (int i = 0; i < 10; ++i)
            enter("DIRECTEUR", "faux");
        QVERIFY(m_window->hasEnded());
        QVERIFY(!m_window->database().store().isOpen());
        QVERIFY(!m_window->isVisible());
    }

    void screenTooSmall()
    {
        // At 1024×768 even the right password does not open the main window; the login instead
        // grows to 248 pixels with its message.
        m_window->session().setScreenSize(QSize(1024, 768));
        enter("DIRECTEUR", "faux");
        enter("DIRECTEUR", "s3cret");
        QVERIFY(login().isScreenMessageShown());
        QCOMPARE(login().height(), 248);
        QVERIFY(!m_window->isVisible());
        // The refused screen still counts as a right password: the earlier wrong attempt is
        // cleared.
        QCOMPARE(m_window->session().wrongPasswords(), 0);
        // A wrong password hides the message again.
        enter("DIRECTEUR", "faux");
        QVERIFY(!login().isScreenMessageShown());
        // Back to the 161 pixels the window has at start.
        QCOMPARE(login().height(), 161);
        // 1180×748 passes the check, so the same password now opens the window.
        m_window->session().setScreenSize(QSize(1180, 748));
        enter("DIRECTEUR", "s3cret");
        QVERIFY(m_window->isVisible());
    }

    void restrictedNavigationAndItsRestoration()
    {
        enter("SECRETAIRE", "1234");
        QCOMPARE(m_window->session().rightsLevel(), RightsLevel::Restricted);
        QVERIFY(!itemEnabled("itemPaymentControl"));
        QVERIFY(!itemEnabled("itemAccounts"));
        QVERIFY(!itemEnabled("itemPrintSettings"));
        QVERIFY(itemEnabled("itemPaymentEntry"));
        QVERIFY(itemEnabled("itemBackup"));
        // A restore replaces the whole school.
        QVERIFY(!itemEnabled("itemRestore"));

        // Two hours later the window locks; an administrator brings the items back.
        m_window->session().idleTime().setSource([] { return Session::IdleLimit; });
        // With the idle source at the limit, CheckIdle hides the main window and brings back the
        // login with DIRECTEUR selected rather than the clerk who was logged in.
        m_window->session().CheckIdle();
        QVERIFY(!m_window->isVisible());
        QTRY_VERIFY(login().isVisible());
        QCOMPARE(login().selectedUser(), QString("DIRECTEUR"));
        // The idle source is set back to zero before the next login, so the new session starts
        // with no idle time.
        m_window->session().idleTime().setSource([] { return qint64(0); });
        enter("DIRECTEUR", "s3cret");
        QVERIFY(m_window->isVisible());
        // A full-rights login turns every item the restricted session disabled back on.
        QVERIFY(itemEnabled("itemPaymentControl"));
        QVERIFY(itemEnabled("itemAccounts"));
        QVERIFY(itemEnabled("itemPrintSettings"));
        QVERIFY(itemEnabled("itemRestore"));
    }

    // "Changer d'utilisateur" locks the window as the idle lock does; the next clerk's session
    // has that clerk's name and rights.
    void switchingUser()
    {
        enter("DIRECTEUR", "s3cret");
        QVERIFY(itemEnabled("itemRestore"));
        m_window->findChild<QToolButton *>("switchUserButton")->click();
        QVERIFY(!m_window->isVisible());
        QTRY_VERIFY(login().isVisible());
        enter("SECRETAIRE", "1234");
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->session().userName(), QString("SECRETAIRE"));
        // Restore is off again: each login sets the items from that login's own rights.
        QVERIFY(!itemEnabled("itemRestore"));
        QVERIFY(!m_window->hasEnded());
    }

    void idleThreshold()
    {
        enter("DIRECTEUR", "s3cret");
        // 7199999 is one below 7200000, where the lock starts: below it the window stays and the
        // login timer is not started.
        m_window->session().idleTime().setSource([] { return qint64(7199999); });
        m_window->session().CheckIdle();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->session().loginTimer().isActive());
        m_window->session().idleTime().setSource([] { return qint64(7200000); });
        m_window->session().CheckIdle();
        QVERIFY(!m_window->isVisible());
        // At the limit the window hides and loginTimer is started.
        QVERIFY(m_window->session().loginTimer().isActive());
    }

    void clearTextPasswordUpgradedOnce()
    {
        enter("SECRETAIRE", "12345");
        // A wrong password leaves the clear text untouched; only a successful login rewrites it.
        QCOMPARE(storedPassword("SECRETAIRE"), QString("1234"));
        enter("SECRETAIRE", "1234");
        const QString stored = storedPassword("SECRETAIRE");
        // The new value is an argon2id hash that verifies "1234" and asks for no further upgrade,
        // so the conversion happens only once.
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(VerifyPassword(stored, "1234").matches);
        QVERIFY(!VerifyPassword(stored, "1234").mustUpgrade);
    }

    void longNameCutInTheCaption()
    {
        enter(m_longName, "x");
        // The 35-character name logs in, but the session keeps only its first 30 characters, in
        // the user name and in the caption alike.
        QCOMPARE(m_window->session().userName(), QString(30, u'L'));
        QVERIFY(m_window->windowTitle().endsWith("Utilisateur : " + QString(30, u'L')));
    }

    void closingTheLogin()
    {
        // After the first login, closing the login window only empties the password.
        enter("DIRECTEUR", "s3cret");
        // Hiding the window and calling ShowLogin brings the login back as a lock would, after a
        // successful login.
        m_window->hide();
        m_window->session().ShowLogin();
        login().findChild<QLineEdit *>("passwordEdit")->setText("abc");
        login().close();
        QVERIFY(!m_window->hasEnded());
        QVERIFY(login().password().isEmpty());
    }

    void closingTheLoginBeforeTheFirstLoginEnds()
    {
        // Before anyone has logged in, closing the login window ends the program.
        login().close();
        QVERIFY(m_window->hasEnded());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
