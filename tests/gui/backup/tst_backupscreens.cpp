/*
 * Tests the backup screens over a school database that is created fresh in a temporary folder for
 * each test, with the clock pinned to 5 March 2026 at 10:00. Each test queues the clerk's answers
 * in a MessageScript before it calls into BackupScreens, so every dialog the call opens is
 * answered in turn. It then checks the archives on disk, the recorded last backup date and the
 * open tables. The window and screen pointers come from init, and cleanup destroys the window
 * before the folder and then resets the clock.
 */
#include "app/subsystems.h"
#include "core/backup/archive.h"
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/startup/schoolsetup.h"
#include "gui/backup/backupscreens.h"
#include "gui/backup/restorelistwindow.h"
#include "gui/backup/savewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/widgets/messages.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace tavelo;
using namespace tavelo::test;

// The backup screens over a real school in a fresh working folder, as the clerk uses them.
class TestBackupScreens : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and reset in cleanup after the window, so the window is gone before its
    // folder is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    BackupScreens *m_screens = nullptr;
    // Also set as the clock in init, so archive names follow it, e.g. DBTavelo_le_05032026.zip.
    const QDate m_today{2026, 3, 5};

    WorkFolder folder() const { return WorkFolder(m_dir->path()); }
    Table &table(QStringView name) { return m_window->database()[name]; }
    // An invalid QDate here means no backup date was ever recorded; the failure tests rely on
    // that.
    QDate dateSave() { return lastBackupDate(table(tables::Parametres)); }
    QString todaysArchive() const { return backupArchivePath(folder(), m_today); }
    void addStudents(int n, const QString &prefix)
    {
        for (int i = 0; i < n; ++i) {
            QVERIFY(TestSchool::add(table(tables::Etudiant),
                                    {{fields::Etudiant::NomPrenom, prefix + QString::number(i)}})
                    > 0);
        }
    }
    // The manual backup with the clerk closing `Save` once `closeWhen` holds.
    void runManualBackup(MessageScript &script, const std::function<bool()> &closeWhen)
    {
        // Captured by reference: it stays false if closeWhen does not hold within 20 s, and the
        // QVERIFY below then fails.
        bool closed = false;
        script.answerDialog([closeWhen, &closed](QDialog &) {
            // qWaitFor keeps processing events while it polls, so the backup runs while the Save
            // dialog stays open.
            closed = QTest::qWaitFor(closeWhen, 20000);
            return int(QDialog::Accepted);
        });
        // closed is checked right after, so the Save dialog must be shown and answered within this
        // call.
        m_screens->ManualBackup();
        QVERIFY(closed);
    }

    // The restore's list answered with "Autre fichier . . .", as for an archive kept elsewhere.
    static void chooseOtherFile(MessageScript &script)
    {
        script.answerDialog([](QDialog &dialog) {
            auto *list = qobject_cast<RestoreListWindow *>(&dialog);
            // Any other dialog is rejected, so an unexpected one cannot pass for the restore list.
            if (!list)
                return int(QDialog::Rejected);
            // The file chooser this opens takes the script's queued file name, if there is one.
            list->ChooseOtherFile();
            return list->result();
        });
    }

private Q_SLOTS:
    // Keeps the application running when the tests' windows close.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // Set before the database is created, so its dates and the archive names match m_today.
        Clock::setNow(QDateTime(m_today, QTime(10, 0)));
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        QVERIFY2(createSchoolDatabase(folder(), "ADMIN", "pw", m_today, &error), qPrintable(error));
        m_window = std::make_unique<MainWindow>(folder(), installSubsystems);
        QVERIFY(m_window->isDatabaseOpen());
        m_screens = m_window->findChild<BackupScreens *>("BackupScreens");
        QVERIFY(m_screens);
    }

    void cleanup()
    {
        m_window.reset();
        m_dir.reset();
        Clock::reset();
    }

    // -1 means no date is recorded. 14 days is one day short of the rule and 15 days reaches it.
    void autoBackupFollowsTheFifteenDayRule_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("written");
        QTest::newRow("never backed up") << -1 << true;
        QTest::newRow("14 days ago") << 14 << false;
        QTest::newRow("15 days ago") << 15 << true;
    }

    void autoBackupFollowsTheFifteenDayRule()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, written);
        QString error;
        // For example, 15 days gives 18/02/2026 and 14 days gives 19/02/2026.
        const QDate last = daysAgo < 0 ? QDate() : m_today.addDays(-daysAgo);
        if (last.isValid())
            QVERIFY(recordBackupDate(table(tables::Parametres), last, &error));
        QSignalSpy finished(m_screens, &BackupScreens::autoBackupFinished);
        m_screens->AutoBackup();
        // The test waits only when a run is due, since no signal comes otherwise. The signal's
        // first argument is the error text, which is empty on success.
        if (written) {
            QVERIFY(finished.wait(20000));
            QCOMPARE(finished.first().first().toString(), QString());
        }
        QVERIFY(!m_screens->isBusy());
        QCOMPARE(QFile::exists(todaysArchive()), written);
        // The date moves to today only when an archive was written; otherwise it stays at the
        // seeded value.
        QCOMPARE(dateSave(), written ? m_today : last);
    }

    void manualBackupShowsSuccessThenPutsTheWindowBack()
    {
        addStudents(3, "ELEVE");
        MessageScript script;
        SaveWindow &save = m_screens->saveWindow();
        QString textAtSuccess;
        bool successPictureShown = false;
        // Text and pictures are captured when Succeeded is reached, because closing the window
        // resets them, as the last three checks show.
        runManualBackup(script, [&] {
            if (save.state() != SaveWindow::State::Succeeded)
                return false;
            textAtSuccess = save.progressText();
            successPictureShown = !save.findChild<QLabel *>("successPicture")->isHidden()
                && save.findChild<QLabel *>("waitingPicture")->isHidden();
            return true;
        });
        QCOMPARE(script.dialogs(), QStringList{"Save"});
        QCOMPARE(textAtSuccess, QStringLiteral("Processus de conservation a réussi "));
        QVERIFY(successPictureShown);
        QVERIFY(script.texts().isEmpty());
        QVERIFY(QFile::exists(todaysArchive()));
        QCOMPARE(dateSave(), m_today);
        // After the close, the window is back at its idle text, value 0 and hidden success
        // picture.
        QCOMPARE(save.progressText(), QStringLiteral("Les progrès de la conservation ... "));
        QCOMPARE(save.progressValue(), 0);
        QVERIFY(save.findChild<QLabel *>("successPicture")->isHidden());
    }

    // A backup slower than the animation moves the bar at its own pace, and the success waits
    // for the work.
    void theBarNeverRunsAheadOfTheWork()
    {
        // A standalone SaveWindow that is not attached to the main window, so the test's job alone
        // drives it.
        SaveWindow save;
        std::atomic<bool> release = false;
        // The job reports 30 % and then blocks until it is released or stopped. Its result is
        // whatever waitForPermission returns.
        save.start([&release](WorkerJob::Control &control, QString *) {
            control.progress(0.3);
            while (!release && !control.stopped())
                QThread::msleep(5);
            return control.waitForPermission();
        });
        // 150 animation ticks would be enough to fill the bar, yet the bar may not pass the 30 %
        // the job reported.
        for (int tick = 0; tick < 150; ++tick)
            save.advanceProgress();
        QTRY_COMPARE(save.progressValue(), 30);
        QCOMPARE(save.state(), SaveWindow::State::Running);
        release = true;
        // Only once the job ends does the state turn Succeeded and the bar jump to 100.
        QTRY_COMPARE(save.state(), SaveWindow::State::Succeeded);
        QCOMPARE(save.progressValue(), 100);
    }

    // Closing `Save` before the bar is full writes nothing, not even in a temporary file.
    void closingEarlyWritesNothing()
    {
        MessageScript script;
        SaveWindow &save = m_screens->saveWindow();
        // The dialog closes once the bar reaches 20, before the work ends. The empty listing shows
        // that neither the archive nor a temporary file remains.
        runManualBackup(script, [&] { return save.progressValue() >= 20; });
        QCOMPARE(filesIn(folder().root()), QStringList());
        QVERIFY(!dateSave().isValid());
        QCOMPARE(save.state(), SaveWindow::State::Idle);
    }

    // A failed backup says why and leaves `DateSave` alone; the success text never shows.
    void failedManualBackupKeepsItsError()
    {
        // A directory where the archive file should go makes the write fail. The message names
        // that path.
        QVERIFY(QDir().mkpath(todaysArchive()));
        MessageScript script;
        QSignalSpy succeeded(&m_screens->saveWindow(), &SaveWindow::succeeded);
        // The test closes Save as soon as the error message has been shown.
        runManualBackup(script, [&] { return !script.texts().isEmpty(); });
        QCOMPARE(script.texts().size(), 1);
        QVERIFY2(script.texts().first().startsWith("Exception: ")
                     && script.texts().first().endsWith(
                         "DBTavelo_le_05032026.zip est un dossier : donnez le nom du fichier de "
                         "l'archive."),
                 qPrintable(script.texts().first()));
        QCOMPARE(succeeded.count(), 0);
        QVERIFY(!dateSave().isValid());
        QCOMPARE(filesIn(folder().root()), QStringList());
    }

    // The open tables take the archive's rows in place: the same table objects, filters gone,
    // writes going to the restored file; the replaced database is kept beside it.
    void restoreReplacesTheOpenDatabase()
    {
        addStudents(3, "AVANT");
        QString error;
        // The archive name is outside the dated naming, so it is reached through "Autre fichier".
        const QString archive = QDir(m_dir->path()).filePath("sauvegarde.zip");
        QVERIFY2(WriteBackupArchive(folder(), archive, &error), qPrintable(error));
        addStudents(2, "APRES");
        Table *students = m_window->database().table(tables::Etudiant);
        // The filter keeps only the 2 APRES rows, so the check below shows the restore removes it.
        QVERIFY(students->SetFilter("NomPrénom like 'APRES*'"));
        QCOMPARE(students->RecordCount(), 2);

        MessageScript script;
        // The answers are queued for the list, the file chooser and the confirmation, in that
        // order.
        chooseOtherFile(script);
        script.answerFileName(archive);
        script.answer(QMessageBox::Yes);
        QSignalSpy finished(m_screens, &BackupScreens::restoreFinished);
        m_screens->ChooseRestoreArchive();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toString(), QString());

        // The restore refills the same Table object instead of replacing it.
        QCOMPARE(m_window->database().table(tables::Etudiant), students);
        QVERIFY(!students->isFiltered());
        // Only the 3 AVANT rows in the archive remain.
        QCOMPARE(students->RecordCount(), 3);
        QCOMPARE(script.texts().size(), 2);
        QVERIFY2(script.texts().last().contains("(3 étudiant(s), 0 paiement(s))"),
                 qPrintable(script.texts().last()));
        // The kept copy is named from the clock: 05/03/2026 10:00:00 gives _05032026_100000.
        const QString kept = QFileInfo(folder().databasePath()).absolutePath()
            + "/BDTavelo_avant_restauration_le_05032026_100000.mdb";
        QVERIFY(script.texts().last().contains(kept));
        QVERIFY(QFile::exists(kept));

        // A separate read-only Store sees 4 rows, 3 restored plus 1 added, which proves writes
        // reach the restored file.
        addStudents(1, "ENSUITE");
        Store reader;
        QVERIFY(reader.open(folder().databasePath(), QString(), &error, Store::Access::ReadOnly));
        Table check(reader, *Schema::table(tables::Etudiant));
        QVERIFY(check.Refresh());
        QCOMPARE(check.RecordCount(), 4);
    }

    void refusedOrStoppedRestoreChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // kind selects the setup. Rows with an empty message expect no restore run at all.
        QTest::newRow("chooser cancelled") << "cancel" << QString();
        QTest::newRow("clerk says no") << "no" << QString();
        QTest::newRow("not an archive")
            << "text"
            << "Restauration refusée, rien n'a été changé. Ce fichier n'est pas une archive zip "
               "valide.";
        QTest::newRow("another desk holds the database") << "busy"
                                                         << "ouverte par un autre poste";
    }

    void refusedOrStoppedRestoreChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        addStudents(2, "ELEVE");
        QString error;
        const QString archive = QDir(m_dir->path()).filePath("sauvegarde.zip");
        // The archive holds 2 students and 1 more is added after it, so a count of 3 at the end
        // proves nothing was restored.
        QVERIFY(WriteBackupArchive(folder(), archive, &error));
        addStudents(1, "NOUVEAU");
        MessageScript script;
        Store otherDesk;
        if (kind == "text") {
            // WriteOnly truncates the archive, leaving only the text "texte".
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("texte");
        }
        chooseOtherFile(script);
        // On cancel no file name is queued, so the chooser returns nothing.
        if (kind != "cancel")
            script.answerFileName(archive);
        script.answer(kind == "no" ? QMessageBox::No : QMessageBox::Yes);
        // A second Store holding the database file stands for another desk. It stays open until
        // the test ends.
        if (kind == "busy")
            QVERIFY(otherDesk.open(folder().databasePath(), QString(), &error));
        QSignalSpy finished(m_screens, &BackupScreens::restoreFinished);
        m_screens->ChooseRestoreArchive();
        // Refused before any run starts, so the finished signal never fires.
        if (message.isEmpty()) {
            QVERIFY(!m_screens->isBusy());
            QCOMPARE(finished.count(), 0);
        } else {
            QVERIFY(finished.wait(20000));
            QVERIFY2(script.texts().last().contains(message), qPrintable(script.texts().last()));
        }
        QVERIFY(m_window->isDatabaseOpen());
        QCOMPARE(table(tables::Etudiant).RecordCount(), 3);
        // The database must still accept writes after a refused or failed restore.
        addStudents(1, "ENCORE");
        QCOMPARE(table(tables::Etudiant).count("NomPrénom like 'ENCORE*'"), 1);
    }
};

QTEST_MAIN(TestBackupScreens)
#include "tst_backupscreens.moc"
