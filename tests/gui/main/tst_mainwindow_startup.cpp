/*
 * Qt Test slots for the main window's start-up, each run on a fresh TestSchool folder whose
 * database file may be damaged first. The slots construct MainWindow with installSubsystems, open
 * a session directly and then check the messages the MessageScript recorded, the tables opened and
 * the figures shown. init fixes the clock before every slot and cleanup restores it, so the date
 * label and the year list do not depend on the day the suite runs. MessageScript is created before
 * the window in most slots, so messages raised while the window is being built are recorded too.
 */
#include "app/subsystems.h"
#include "core/data/clock.h"
#include "core/data/schema.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/loginwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/testschool.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Adds two students, one with a telephone and one without. A failed QVERIFY here returns only from
// this helper, so the calling slot goes on after the failure is recorded.
void addStudents(TestSchool &school)
{
    Table &students = school[tables::Etudiant];
    // A positive result from add is taken as success, being the key of the new row.
    QVERIFY(TestSchool::add(students,
                            {{u"Nom", QStringLiteral("AOUDIA")},
                             {u"Prénom", QStringLiteral("Ikram")},
                             {u"Téléphone", QStringLiteral("0685 70 47 47")},
                             {u"DateInscription", QDate(2025, 2, 17)}})
            > 0);
    QVERIFY(TestSchool::add(students,
                            {{u"Nom", QStringLiteral("ZITOUNI")},
                             {u"Prénom", QStringLiteral("Islam")},
                             {u"DateInscription", QDate(2025, 2, 28)}})
            > 0);
}

} // namespace

class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With this off, closing the last window does not end the event loop by itself. An exec that
    // returns 0 in the last slot must therefore come from the window's own quit path.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    // Every slot sees the same fixed now, which the expected date label text and the current-year
    // row in the year list depend on.
    void init() { Clock::setNow(QDateTime(QDate(2025, 3, 3), QTime(7, 45))); }
    void cleanup() { Clock::reset(); }

    // Healthy start: no message, a window that is built but stays hidden until a login, the full
    // table set opened, and home figures computed from the two students added.
    void opensOnTheStudentsOfTheSchool()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        addStudents(school);

        MessageScript script;
        MainWindow window(school.folder(), installSubsystems);
        QCOMPARE(script.texts(), QStringList());
        QVERIFY(!window.isDatabaseMissing());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.objectName(), QStringLiteral("Form1"));
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("| Tavelo 2.00.0 | Gestion d'école privée | 2016 |"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("dateLabel"))->text(),
                 QStringLiteral("lun. 3 mars 2025"));
        // 23 is the table count of a complete school; the dropped-table case below expects 15 and
        // the dropped-column case 0.
        QCOMPARE(window.database().openTableCount(), 23);

        // Nobody reaches it without logging in.
        window.showStartScreen();
        // QTRY_VERIFY keeps processing events until the condition holds or its timeout ends, so a
        // login window raised from a queued call is still seen.
        QTRY_VERIFY(window.session().loginWindow().isVisible());
        QVERIFY(!window.isVisible());
        // Opening a session with full rights is what shows the main window and hides the login
        // window; the title then gains the user name.
        window.session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(window.isVisible());
        QVERIFY(!window.session().loginWindow().isVisible());
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("| Tavelo 2.00.0 | Gestion d'école privée "
                                "| 2016 | Utilisateur : DIRECTEUR"));
        // It opens on the home summary, figures computed.
        QCOMPARE(window.visiblePanel(), std::optional<PanelId>());
        // Two students were added and no teacher or payment, hence 2, 0 and a zero amount in the
        // money format.
        QCOMPARE(labelText(&window, "studentsLabel"), QStringLiteral("2"));
        QCOMPARE(labelText(&window, "teachersLabel"), QStringLiteral("0"));
        QCOMPARE(labelText(&window, "revenueTotalLabel"), QStringLiteral("0,00 DA"));
    }

    // A login that comes before the event loop has handed the tables over must finish the pending
    // load first, with no message raised.
    void aClerkQuickerThanTheLoadWaitsForIt()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        addStudents(school);

        MessageScript script;
        MainWindow window(school.folder(), installSubsystems);
        // The password is right before the event loop has handed any table over.
        QVERIFY(window.database().isLoading());
        // No event loop runs between the isLoading check and this call, so the load can only have
        // completed inside openSession.
        window.session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(!window.database().isLoading());
        QVERIFY(window.isVisible());
        QVERIFY(window.isDatabaseOpen());
        QCOMPARE(labelText(&window, "studentsLabel"), QStringLiteral("2"));
        QCOMPARE(script.texts(), QStringList());
    }

    void aTableThatFailsToLoadIsShownInItsOwnWords()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        addStudents(school);
        // Puts text where a date is expected in the row with key 2, the second student, so loading
        // that row fails on that field.
        QVERIFY(TestSchool::execInFile(
            school.databasePath(),
            {R"(UPDATE "Etudiant" SET "DateInscription" = 'hier' WHERE "Code" = 2)"}));

        MessageScript script;
        MainWindow window(school.folder(), installSubsystems);
        // The bad value only surfaces once the event loop reads the table, hence QTRY_COMPARE.
        // Exactly one critical message names the table, the key, the field and the value.
        QTRY_COMPARE(script.texts().size(), 1);
        QCOMPARE(script.texts().front(),
                 QStringLiteral("Table « Etudiant », ligne de clé 2, champ « DateInscription » : "
                                "« hier » n'est pas une date aaaa-mm-jj."));
        QCOMPARE(script.messages().front().icon, QMessageBox::Critical);
        QVERIFY(!window.isDatabaseOpen());
        // The year list, read before the login, is kept current all the same.
        QCOMPARE(school.countInFile(tables::Annee), 1);
    }

    // Per these rows, the clock's year is appended to an empty list or to a list of earlier years,
    // and left out when it or a later year is already listed.
    void addsTheCurrentYearOncePerYear_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("empty list") << QStringList() << QStringList{"2025"};
        QTest::newRow("last year")
            << QStringList{"2023", "2024"} << QStringList{"2023", "2024", "2025"};
        QTest::newRow("already there") << QStringList{"2025"} << QStringList{"2025"};
        QTest::newRow("a later year") << QStringList{"2026"} << QStringList{"2026"};
    }

    void addsTheCurrentYearOncePerYear()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        for (const QString &year : before)
            QVERIFY(TestSchool::add(school[tables::Annee], {{u"Année", year}}) > 0);

        MessageScript script;
        // A second start the same day must not add the year again.
        for (int start = 0; start < 2; ++start) {
            // Each pass builds and destroys a window on the same folder, so the second pass reads
            // what the first one stored.
            MainWindow window(school.folder(), installSubsystems);
            QCOMPARE(script.texts(), QStringList());
            Table &years = window.database()[tables::Annee];
            QStringList shown;
            // The rows are read through the window's own Table cursor in its order, so the
            // comparison checks the order as well as the content.
            for (years.First(); !years.Eof(); years.Next())
                shown << years.text(u"Année");
            QCOMPARE(shown, after);
        }
        // Counting in the file shows the year was stored, and not only held in the window's table.
        QCOMPARE(school.countInFile(tables::Annee), int(after.size()));
    }

    // Two structural damages: a dropped table that the load reaches after 15 tables are open, and
    // a dropped column in the first table read, which stops it at 0.
    void aDatabaseFailureIsShownInItsOwnWords_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("openTables");
        QTest::newRow("missing table")
            << R"(DROP TABLE "Paiement")"
            << "La table « Paiement » est absente de la base de données." << 15;
        QTest::newRow("missing field in the first table")
            << R"(ALTER TABLE "Etudiant" DROP COLUMN "Téléphone")"
            << "Le champ « Téléphone » est absent de la table « Etudiant »." << 0;
    }

    // After a structural failure start-up goes on and the login works, but the database stays
    // closed. Panels that need it add a message instead of opening a dialog.
    void aDatabaseFailureIsShownInItsOwnWords()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QFETCH(int, openTables);
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        addStudents(school);
        QVERIFY(TestSchool::execInFile(school.databasePath(), {damage}));

        MessageScript script;
        MainWindow window(school.folder(), installSubsystems);

        // Unlike the bad-value case, this message is already recorded when the constructor
        // returns, with no wait on the event loop.
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.messages().front().icon, QMessageBox::Critical);
        QCOMPARE(window.database().openTableCount(), openTables);
        // The steps after the failure are skipped: no year is added.
        QCOMPARE(school.countInFile(tables::Annee), 0);
        // Start-up goes on: the window still comes up, without figures it cannot compute.
        window.session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isDatabaseOpen());
        // An empty label, not "0", marks a figure that could not be computed.
        QCOMPARE(labelText(&window, "studentsLabel"), QString());
        QCOMPARE(script.texts(), QStringList{message});
        // The screens that need the missing tables say so instead of opening.
        window.navigation().item(QStringLiteral("itemSuppliers"))->click();
        QCOMPARE(script.texts().size(), 2);
        QVERIFY(script.texts().last().contains(QStringLiteral("n'a pas pu être ouverte")));
        QCOMPARE(script.dialogs(), QStringList());
    }

    // Both hooks, registered before the login, must run once each, in registration order, on one
    // Escape press while the search box has focus, and not on other keys.
    void escapeRunsBothRegistrationCancelsWhateverHasTheFocus()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        addStudents(school);
        MainWindow window(school.folder(), installSubsystems);
        QStringList ran;
        window.addEscapeHook([&ran] { ran << QStringLiteral("students"); }, {});
        window.addEscapeHook([&ran] { ran << QStringLiteral("teachers"); }, {});
        window.session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *search = window.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
        search->setFocus();

        // Sending to windowHandle delivers the key through the window as a real key press would,
        // rather than straight into the line edit.
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        QCOMPARE(ran, QStringList());
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        // Both hooks ran on Escape and neither on A; the "a" now in the search box shows the A key
        // still reached it.
        QCOMPARE(ran, (QStringList{"students", "teachers"}));
        // The search box still gets its keys: the window only looks at them first.
        QCOMPARE(search->text(), QStringLiteral("a"));
    }

    // Closing the window asks first: "Non" keeps the day's work on screen, "Oui" ends the run.
    void closingTheWindowEndsTheRunWithCodeZero()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        MainWindow window(school.folder(), installSubsystems);
        window.showStartScreen();
        window.show();

        MessageScript script;
        // The answer No makes close() return false, and the window stays up with the confirmation
        // question as its only message.
        script.answer(QMessageBox::No);
        QVERIFY(!window.close());
        QVERIFY(!window.hasEnded());
        QVERIFY(window.isVisible());
        QCOMPARE(script.texts(), QStringList{"Voulez-vous vraiment quitter le logiciel ?"});

        script.answer(QMessageBox::Yes);
        // The quit button is clicked from a zero-delay timer so that the click runs inside the
        // exec below, which the window must end with code 0.
        QTimer::singleShot(0, &window, [&window] {
            window.findChild<QToolButton *>(QStringLiteral("quitButton"))->click();
        });
        // If the window never ends the loop, this timer ends it after ten seconds with 99, so a
        // hang fails the comparison instead of blocking the run.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stuck.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);

        // After quitting, the window is hidden, the store is closed and no table is open.
        QVERIFY(!window.isVisible());
        QVERIFY(!window.database().store().isOpen());
        QCOMPARE(window.database().openTableCount(), 0);
    }
};

// Generates main, which creates the QApplication the widget tests need and runs the private slots
// in declaration order.
QTEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
