/*
 * Drives the first-run flow through a real MainWindow pointed at a new temporary folder for each
 * test, with the clock fixed at 14 September 2025, 8:30. When the folder has no usable database,
 * the start screen shows a FirstRunWindow and keeps the main window hidden. The tests type into
 * its three inputs and press create, restore or quit, or Enter. They then check the window state,
 * and read the resulting database file through a separate SQLite connection. Archive tests first
 * build a real school with createSchoolDatabase and WriteBackupArchive, and a scripted message
 * handler supplies file names and records texts.
 */
#include "app/subsystems.h"
#include "core/backup/archive.h"
#include "core/data/clock.h"
#include "core/session/passwords.h"
#include "core/startup/schoolsetup.h"
#include "core/startup/workfolder.h"
#include "gui/main/firstrunwindow.h"
#include "gui/main/mainwindow.h"
#include "gui/session/loginwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tavelo;
using tavelo::test::child;

namespace {

// Rows of a query on the file, each as its values joined by "|", read by a connection of its own.
QStringList rowsInFile(const QString &path, const QString &sql)
{
    QStringList rows;
    // A fixed connection name is safe here because the connection is removed before the function
    // returns, so a later call can register it again.
    const QString name = QStringLiteral("check");
    {
        // The handle lives in an inner scope so it is destroyed before removeDatabase. Qt warns
        // about, and keeps, a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    rows << values.join(u'|');
                }
            } else {
                // A failing statement gives a single "SQL error" row, so a comparison fails
                // visibly. A file that will not open gives an empty list.
                rows << QStringLiteral("SQL error");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The test holds no pointer to the first-run window, so it is looked up among the top-level
// widgets. Only a visible one counts, and null is returned when none is shown.
FirstRunWindow *shownFirstRunWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"FirstRunWindow" && w->isVisible())
            return qobject_cast<FirstRunWindow *>(w);
    }
    return nullptr;
}

// Each input is cleared, then typed into key by key. The input's own key handling, such as
// upper-casing the name, therefore applies as it would for a clerk. A second fill replaces the
// earlier text instead of appending to it.
void fill(FirstRunWindow *window, const QString &name, const QString &password,
          const QString &confirmation)
{
    for (auto [edit, text] : {std::pair{"adminNameEdit", name}, std::pair{"passwordEdit", password},
                              std::pair{"confirmEdit", confirmation}}) {
        QLineEdit *input = child<QLineEdit>(window, edit);
        input->clear();
        QTest::keyClicks(input, text);
    }
}

} // namespace

class TestFirstRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As in the program: only an explicit exit ends the run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        // With the clock fixed, the created year is 2025 and the home date label reads "dim. 14
        // sept. 2025", since that day is a Sunday.
        Clock::setNow(QDateTime(QDate(2025, 9, 14), QTime(8, 30)));
        // Each test gets a new empty folder. cleanup destroys it, deleting whatever the test
        // created.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        m_dir.reset();
        Clock::reset();
    }

    void offersToCreateASchoolWhereTheDatabaseWasExpected()
    {
        const WorkFolder folder(m_dir->path());
        MainWindow window(folder, installSubsystems);
        // An empty folder is reported as missing its database before any window is shown.
        QVERIFY(window.isDatabaseMissing());
        window.showStartScreen();

        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);
        QVERIFY(!window.isVisible());
        // The path is shown with native separators, for example backslashes on Windows.
        QCOMPARE(child<QLabel>(firstRun, "pathLabel")->text(),
                 QDir::toNativeSeparators(folder.databasePath()));
        QVERIFY(child<QPushButton>(firstRun, "createButton")->isEnabled());
        QVERIFY(child<QPushButton>(firstRun, "quitButton")->isEnabled());
        QVERIFY(child<QPushButton>(firstRun, "restoreButton")->isEnabled());
        // The message label stays hidden until a request is refused.
        QVERIFY(!child<QLabel>(firstRun, "messageLabel")->isVisible());
    }

    void typedNamesBecomeCapitals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("small letters") << "karim"
                                       << "KARIM";
        QTest::newRow("mixed, with a space") << "Ben ali"
                                             << "BEN ALI";
        QTest::newRow("signs and digits stay") << "ali_2.b"
                                               << "ALI_2.B";
        // The name input keeps at most 20 characters. Of the 26 letters typed, only A to T remain,
        // in capitals.
        QTest::newRow("at most 20 characters") << "abcdefghijklmnopqrstuvwxyz"
                                               << "ABCDEFGHIJKLMNOPQRST";
    }

    void typedNamesBecomeCapitals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        FirstRunWindow firstRun{WorkFolder(m_dir->path())};
        QLineEdit *name = child<QLineEdit>(&firstRun, "adminNameEdit");
        QTest::keyClicks(name, typed);
        QCOMPARE(name->text(), shown);
        // The caret ends after the last character, so upper-casing each key does not move where
        // the next key lands.
        QCOMPARE(name->cursorPosition(), shown.size());
    }

    void createsTheSchoolAndOpensIt()
    {
        const WorkFolder folder(m_dir->path());
        MainWindow window(folder, installSubsystems);
        window.showStartScreen();
        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);

        // A slip first, as a clerk makes one: nothing is created, the window says why.
        fill(firstRun, QStringLiteral("karim"), QStringLiteral("s3cret!"),
             QStringLiteral("s3cret"));
        QTest::mouseClick(child<QPushButton>(firstRun, "createButton"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(firstRun, "messageLabel")->text(),
                 QStringLiteral("Les deux mots de passe ne sont pas identiques."));
        // The refused request leaves the folder without a database file.
        QVERIFY(!QFile::exists(folder.databasePath()));

        fill(firstRun, QStringLiteral("karim"), QStringLiteral("s3cret!"),
             QStringLiteral("s3cret!"));
        QTest::mouseClick(child<QPushButton>(firstRun, "createButton"), Qt::LeftButton);

        QVERIFY(QFile::exists(folder.databasePath()));
        QVERIFY(!firstRun->isVisible());
        QVERIFY(!window.isDatabaseMissing());
        // The new database opens with 23 tables.
        QCOMPARE(window.database().openTableCount(), 23);
        // The new administrator logs in as anyone else.
        QTRY_VERIFY(window.session().loginWindow().isVisible());
        QCOMPARE(window.session().loginWindow().selectedUser(), QStringLiteral("KARIM"));
        // Opening the session directly, with full rights, skips the password entry in the login
        // window and shows the main window.
        window.session().openSession(QStringLiteral("KARIM"), RightsLevel::Full);
        QVERIFY(window.isVisible());
        // The new school opens on its home summary, under its first administrator.
        QCOMPARE(child<QLabel>(&window, "studentsLabel")->text(), QStringLiteral("0"));
        QCOMPARE(window.session().userName(), QStringLiteral("KARIM"));
        QCOMPARE(child<QLabel>(&window, "dateLabel")->text(), QStringLiteral("dim. 14 sept. 2025"));

        const QString path = folder.databasePath();
        // The raw string keeps the double quotes around the accented table and column names.
        const QStringList users = rowsInFile(
            path, QStringLiteral(R"(SELECT "Utilisateur", "Numéro", "Passe" FROM "Utilisateurs")"));
        QCOMPARE(users.size(), 1);
        const QStringList user = users.first().split(u'|');
        QCOMPARE(user.at(0), QStringLiteral("KARIM"));
        QCOMPARE(user.at(1), QStringLiteral("1"));
        // The stored password is an argon2id hash string, not the typed text. VerifyPassword
        // confirms that it matches "s3cret!".
        QVERIFY2(user.at(2).startsWith(u"$argon2id$"), qPrintable(user.at(2)));
        QVERIFY(VerifyPassword(user.at(2), QStringLiteral("s3cret!")).matches);
        // The year table holds one row, the year taken from the fixed clock.
        QCOMPARE(rowsInFile(path, QStringLiteral(R"(SELECT "Année" FROM "Année")")),
                 QStringList{QStringLiteral("2025")});
    }

    void refusesAnIncompleteOrDifferingEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        const QString noName = QStringLiteral("Saisissez le nom de l'administrateur.");
        const QString differ = QStringLiteral("Les deux mots de passe ne sont pas identiques.");
        QTest::newRow("no name") << ""
                                 << "abc"
                                 << "abc" << noName;
        // A name made only of spaces gets the same message as an empty one.
        QTest::newRow("spaces for a name") << "   "
                                           << "abc"
                                           << "abc" << noName;
        // Both passwords are empty here, yet the password message wins, so the password is checked
        // before its confirmation.
        QTest::newRow("no password") << "KARIM"
                                     << ""
                                     << ""
                                     << "Saisissez le mot de passe.";
        QTest::newRow("no confirmation") << "KARIM"
                                         << "abc"
                                         << ""
                                         << "Saisissez le mot de passe une seconde fois.";
        QTest::newRow("different") << "KARIM"
                                   << "abc"
                                   << "abd" << differ;
        // The comparison is case-sensitive, so "abc" and "ABC" count as different.
        QTest::newRow("differ by case") << "KARIM"
                                        << "abc"
                                        << "ABC" << differ;
    }

    void refusesAnIncompleteOrDifferingEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        const WorkFolder folder(m_dir->path());
        MainWindow window(folder, installSubsystems);
        window.showStartScreen();
        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);

        fill(firstRun, name, password, confirmation);
        // Enter on the last input is the same request as the button.
        QTest::keyClick(child<QLineEdit>(firstRun, "confirmEdit"), Qt::Key_Return);

        QLabel *label = child<QLabel>(firstRun, "messageLabel");
        QCOMPARE(label->text(), message);
        QVERIFY(label->isVisible());
        QVERIFY(firstRun->isVisible());
        QVERIFY(!window.isVisible());
        // After any refusal, neither window changes and no file is created.
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    // A school comes back from its archive into the empty folder and opens behind the login; a
    // file that is not an archive leaves the folder empty and says why in the window.
    void restoresASchoolFromItsArchive()
    {
        // A school is built in a separate folder only to produce a real archive. Beside it goes a
        // ".zip" file that holds a few bytes and is not a zip archive.
        QTemporaryDir elsewhere;
        const WorkFolder old(elsewhere.path());
        QString error;
        QVERIFY2(createSchoolDatabase(old, QStringLiteral("nadia"), QStringLiteral("pw"),
                                      Clock::today(), &error),
                 qPrintable(error));
        const QString archive = backupArchivePath(old, Clock::today());
        QVERIFY2(WriteBackupArchive(old, archive, &error), qPrintable(error));
        const QString notArchive = elsewhere.filePath(QStringLiteral("photo.zip"));
        QFile bad(notArchive);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("JFIF");
        bad.close();

        const WorkFolder folder(m_dir->path());
        MainWindow window(folder, installSubsystems);
        window.showStartScreen();
        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);
        MessageScript script;
        // The script supplies the file name that the restore button asks for.
        script.answerFileName(notArchive);
        QTest::mouseClick(child<QPushButton>(firstRun, "restoreButton"), Qt::LeftButton);
        // The restore finishes through the event loop, so the test waits until it no longer
        // reports restoring before reading the message.
        QTRY_VERIFY(!firstRun->isRestoring());
        QCOMPARE(child<QLabel>(firstRun, "messageLabel")->text(),
                 QStringLiteral("Restauration refusée, rien n'a été changé. Ce fichier n'est pas "
                                "une archive zip valide."));
        QVERIFY(firstRun->isVisible());
        // A refused archive leaves the work folder without a database.
        QVERIFY(!QFile::exists(folder.databasePath()));

        script.answerFileName(archive);
        QTest::mouseClick(child<QPushButton>(firstRun, "restoreButton"), Qt::LeftButton);
        QTRY_VERIFY(!firstRun->isVisible());
        // The archive's date is when its entry was written, by the machine's clock.
        QVERIFY2(script.texts().last().startsWith(
                     QStringLiteral("Restauration réussie : la sauvegarde du %1 à ")
                         .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))),
                 qPrintable(script.texts().last()));
        // The restored school is the empty one built above, so it counts 0 students and 0
        // payments.
        QVERIFY(script.texts().last().contains(QStringLiteral("(0 étudiant(s), 0 paiement(s))")));
        QCOMPARE(window.database().openTableCount(), 23);
        QTRY_VERIFY(window.session().loginWindow().isVisible());
        // The administrator, typed as "nadia" when the school was built, is offered in capitals.
        QCOMPARE(window.session().loginWindow().selectedUser(), QStringLiteral("NADIA"));
    }

    // Started on a file that is no database, the program says so and offers the backups found
    // beside it, the newest first and chosen; restoring it opens the school behind the login.
    void aDamagedSchoolOffersItsBackups()
    {
        const WorkFolder folder(m_dir->path());
        QString error;
        QVERIFY2(createSchoolDatabase(folder, QStringLiteral("nadia"), QStringLiteral("pw"),
                                      Clock::today(), &error),
                 qPrintable(error));
        // The two archives are dated 20 and 5 days before the fixed date. The newer one is written
        // first, so without the change below the older file would have the later modification
        // time. Setting that time 20 days back makes the older archive older by both name and
        // time.
        const QString older = backupArchivePath(folder, Clock::today().addDays(-20));
        const QString newer = backupArchivePath(folder, Clock::today().addDays(-5));
        for (const QString &archive : {newer, older})
            QVERIFY2(WriteBackupArchive(folder, archive, &error), qPrintable(error));
        QFile oldFile(older);
        QVERIFY(oldFile.open(QIODevice::ReadWrite));
        QVERIFY(oldFile.setFileTime(QDateTime::currentDateTime().addDays(-20),
                                    QFileDevice::FileModificationTime));
        oldFile.close();
        QFile school(folder.databasePath());
        QVERIFY(school.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The database file is overwritten with 8192 'Z' bytes. It still exists, but it is not a
        // readable database.
        school.write(QByteArray(8192, 'Z'));
        school.close();

        MainWindow window(folder, installSubsystems);
        window.showStartScreen();
        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);
        QCOMPARE(child<QLabel>(firstRun, "titleLabel")->text(),
                 QStringLiteral("Base de données illisible"));
        QVERIFY2(child<QLabel>(firstRun, "subtitleLabel")
                     ->text()
                     .contains(QStringLiteral("n'est pas une base de données Tavelo")),
                 qPrintable(child<QLabel>(firstRun, "subtitleLabel")->text()));
        // In this mode the create inputs and button are hidden, and only restore and quit remain.
        QVERIFY(!child<QWidget>(firstRun, "createGroup")->isVisible());
        QVERIFY(!child<QPushButton>(firstRun, "createButton")->isVisible());
        QVERIFY(child<QPushButton>(firstRun, "quitButton")->isVisible());
        auto *list = child<QListWidget>(firstRun, "archiveList");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().startsWith(QFileInfo(newer).fileName()));
        QVERIFY(list->item(1)->text().startsWith(QFileInfo(older).fileName()));
        // The newest archive is selected. No file name is scripted below, so the restore uses the
        // selected entry.
        QCOMPARE(list->currentRow(), 0);

        MessageScript script;
        QTest::mouseClick(child<QPushButton>(firstRun, "restoreButton"), Qt::LeftButton);
        QTRY_VERIFY(!firstRun->isVisible());
        QVERIFY2(script.texts().last().startsWith(QStringLiteral("Restauration réussie")),
                 qPrintable(script.texts().last()));
        QCOMPARE(window.database().openTableCount(), 23);
        QTRY_VERIFY(window.session().loginWindow().isVisible());
        QCOMPARE(window.session().loginWindow().selectedUser(), QStringLiteral("NADIA"));
    }

    void quitEndsTheRunWithCodeZeroAndCreatesNothing()
    {
        const WorkFolder folder(m_dir->path());
        MainWindow window(folder, installSubsystems);
        window.showStartScreen();
        FirstRunWindow *firstRun = shownFirstRunWindow();
        QVERIFY(firstRun);
        fill(firstRun, QStringLiteral("karim"), QStringLiteral("abc"), QStringLiteral("abc"));

        // The click is queued with a zero timer, so it runs inside the exec call below. The quit
        // button's exit needs a running event loop to end.
        QTimer::singleShot(0, firstRun, [firstRun] {
            QTest::mouseClick(child<QPushButton>(firstRun, "quitButton"), Qt::LeftButton);
        });
        // If quit never ends the loop, a 10-second guard exits with 99, so the comparison with 0
        // fails instead of hanging.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stuck.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(!firstRun->isVisible());
        QVERIFY(!window.isVisible());
        QVERIFY(!QFile::exists(folder.databasePath()));
        // Quitting also leaves no "Base de données" subfolder behind.
        QVERIFY(!QDir(m_dir->path() + QStringLiteral("/Base de données")).exists());
    }

private:
    // Held by pointer so init can make a new directory and cleanup can delete it between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
