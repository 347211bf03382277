// Backups a school never has to think about, driven as the owner and the clock drive them: the
// "Sauvegardes" page of the settings, months of automatic backups with a USB key that comes and
// goes, and the restore chosen from the list of both places.
#include "app/subsystems.h"
#include "core/backup/archive.h"
#include "core/backup/backuprun.h"
#include "core/backup/backupsettings.h"
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/journal/operationkinds.h"
#include "core/settings/schoolsettings.h"
#include "core/startup/schoolsetup.h"
#include "gui/backup/backupscreens.h"
#include "gui/backup/restorelistwindow.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/settings/settingswindow.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace K = backupsettings;

class TestBackupPlaces : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_usbRoot;
    std::unique_ptr<MainWindow> m_window;
    BackupScreens *m_screens = nullptr;
    const QDate m_start{2026, 1, 5}; // a Monday

    WorkFolder folder() const { return WorkFolder(m_dir->path()); }
    QString usb() const { return m_usbRoot.path() + "/CLE USB"; }
    Table &table(QStringView name) { return m_window->database()[name]; }
    SchoolSettings settings() { return SchoolSettings(m_window->database()); }

    void addStudents(int n, const QString &prefix)
    {
        for (int i = 0; i < n; ++i) {
            QVERIFY(TestSchool::add(table(tables::Etudiant),
                                    {{fields::Etudiant::NomPrenom, prefix + QString::number(i)}})
                    > 0);
        }
    }

    // The program started on `day`: its automatic backup, run to its end when due.
    void startOn(const QDate &day)
    {
        Clock::setNow(QDateTime(day, QTime(8, 30)));
        QSignalSpy finished(m_screens, &BackupScreens::autoBackupFinished);
        m_screens->AutoBackup();
        if (m_screens->isBusy())
            QVERIFY(finished.wait(30000));
    }

    // The home summary's line on the backups, as the clerk sees it; empty when hidden.
    QString shownNotice() const
    {
        const auto *line = child<QLabel>(m_window.get(), "backupNotice");
        return line->isHidden() ? QString() : line->text();
    }

    QStringList journalDetails()
    {
        Table &journal = table(tables::JournalOperations);
        journal.Refresh();
        QStringList details;
        journal.visit(
            where::equals(fields::JournalOperations::Genre, operationkinds::Backup.toString()),
            [&details](const RowRef &row) {
                details << row.text(fields::JournalOperations::Detail);
                return true;
            });
        return details;
    }

private Q_SLOTS:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        Clock::setNow(QDateTime(m_start, QTime(8, 30)));
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        QVERIFY2(createSchoolDatabase(folder(), "ADMIN", "pw", m_start, &error), qPrintable(error));
        QVERIFY(QDir().mkpath(usb()));
        m_window = std::make_unique<MainWindow>(folder(), installSubsystems);
        QVERIFY(m_window->isDatabaseOpen());
        m_window->session().openSession(QStringLiteral("ADMIN"), RightsLevel::Full);
        m_screens = m_window->findChild<BackupScreens *>("BackupScreens");
        QVERIFY(m_screens);
    }

    void cleanup()
    {
        m_window.reset();
        m_dir.reset();
        QDir(usb()).removeRecursively();
        QDir(usb() + " absente").removeRecursively();
        Clock::reset();
    }

    // The owner sets the backups on the "Sauvegardes" page: a folder pasted is refused when it
    // is a file, then one chosen with the folder chooser is saved with the interval and counts;
    // the home summary follows at once.
    void theSettingsPageSavesTheBackupChoices()
    {
        const QString file = m_usbRoot.path() + "/notes.txt";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        MessageScript script;
        script.answerFileName(usb());
        QString refusal;
        script.answerDialog([&](QDialog &dialog) {
            auto *shown = qobject_cast<SettingsWindow *>(&dialog);
            if (!shown)
                return int(QDialog::Rejected);
            SettingsWindow &window = *shown;
            auto *pages = child<QListWidget>(window, "pageList");
            const QList<QListWidgetItem *> found
                = pages->findItems("Sauvegardes", Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            pages->setCurrentItem(found.front());
            auto *intervals = child<QComboBox>(window, "intervalList");
            choose(intervals, "Chaque jour");
            auto *place = child<QLineEdit>(window, "secondPlaceEdit");
            QGuiApplication::clipboard()->setText(file);
            place->paste();
            child<QPushButton>(window, "saveButton")->click();
            refusal = script.texts().value(0);
            child<QPushButton>(window, "chooseButton")->click();
            child<QSpinBox>(window, "dailySpin")->setValue(3);
            child<QSpinBox>(window, "weeklySpin")->setValue(0);
            child<QSpinBox>(window, "monthlySpin")->setValue(2);
            child<QPushButton>(window, "saveButton")->click();
            return window.result();
        });
        m_window->navigation().item("itemSchoolSettings")->click();
        QVERIFY2(refusal.contains("n'est pas un dossier"), qPrintable(refusal));
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(settings().value(K::SecondPlace), usb());
        QCOMPARE(settings().integer(K::IntervalDays, 0), 1);
        const BackupPolicy policy = readBackupPolicy(settings());
        QCOMPARE(policy.keep.daily, 3);
        QCOMPARE(policy.keep.weekly, 0);
        QCOMPARE(policy.keep.monthly, 2);
        QVERIFY2(shownNotice().startsWith("Aucune sauvegarde n'a encore été copiée"),
                 qPrintable(shownNotice()));
    }

    // The key saved as the second place is unplugged: the other choices still save, and the
    // place stays as it was.
    void anUnpluggedKeyDoesNotBlockTheOtherChoices()
    {
        QVERIFY(settings().setValue(K::SecondPlace, usb()).isDone());
        QVERIFY(QDir().rename(usb(), usb() + " absente"));
        MessageScript script;
        script.answerDialog([](QDialog &dialog) {
            auto *window = qobject_cast<SettingsWindow *>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            choose(child<QComboBox>(window, "intervalList"), "Tous les 30 jours");
            child<QPushButton>(window, "saveButton")->click();
            return window->result();
        });
        m_window->navigation().item("itemSchoolSettings")->click();
        QCOMPARE(script.texts(), QStringList());
        QCOMPARE(settings().integer(K::IntervalDays, 0), 30);
        QCOMPARE(settings().value(K::SecondPlace), usb());
    }

    // Thirteen weeks of a school started each day, a weekly backup, and a USB key pulled out for
    // a month: every archive is written in the program's folder; while the key is away each
    // backup says so at once and the journal keeps it; the home summary warns until a copy
    // lands again; old archives go in each place by the rule.
    void monthsWithAKeyThatComesAndGoes()
    {
        QVERIFY(settings()
                    .setValues({{K::SecondPlace, usb()},
                                {K::IntervalDays, "7"},
                                {K::KeepDaily, "3"},
                                {K::KeepWeekly, "0"},
                                {K::KeepMonthly, "2"}})
                    .isDone());
        MessageScript script;
        QStringList noticeOnDay;
        for (int day = 0; day <= 84; ++day) {
            if (day == 30)
                QVERIFY(QDir().rename(usb(), usb() + " absente"));
            if (day == 60)
                QVERIFY(QDir().rename(usb() + " absente", usb()));
            startOn(m_start.addDays(day));
            if (day == 1 || day == 31 || day == 61 || day == 64)
                noticeOnDay << shownNotice();
        }
        QCOMPARE(lastBackupDate(table(tables::Parametres)), QDate(2026, 3, 30));
        QCOMPARE(filesIn(folder().root()).filter(".zip"),
                 QStringList({"DBTavelo_le_16032026.zip", "DBTavelo_le_23022026.zip",
                              "DBTavelo_le_23032026.zip", "DBTavelo_le_30032026.zip"}));
        QCOMPARE(filesIn(usb()),
                 QStringList({"DBTavelo_le_02022026.zip", "DBTavelo_le_16032026.zip",
                              "DBTavelo_le_23032026.zip", "DBTavelo_le_30032026.zip"}));
        // Said at once for each of the four backups without the key, and kept in the journal.
        QCOMPARE(script.texts().size(), 4);
        for (const QString &text : script.texts()) {
            QVERIFY2(text.contains("introuvable") && text.contains(usb())
                         && text.contains("a bien été écrite dans le dossier du programme"),
                     qPrintable(text));
        }
        QCOMPARE(script.messages().front().icon, QMessageBox::Warning);
        QCOMPARE(journalDetails().filter("second emplacement impossible").size(), 4);
        QCOMPARE(journalDetails().filter("Archive écrite et vérifiée").size(), 13);
        QCOMPARE(noticeOnDay[0], QString());
        QVERIFY2(noticeOnDay[1].contains("introuvable"), qPrintable(noticeOnDay[1]));
        QVERIFY2(noticeOnDay[2].contains("date du 02/02/2026"), qPrintable(noticeOnDay[2]));
        QCOMPARE(noticeOnDay[3], QString());
    }

    // The list offers both places' archives newest first with their counts; the second row
    // chosen is the one restored.
    void restoreFromTheList()
    {
        QVERIFY(settings().setValue(K::SecondPlace, usb()).isDone());
        const BackupPolicy policy = readBackupPolicy(settings());
        addStudents(2, "A");
        QVERIFY(runBackup(folder(), QDate(2026, 1, 10), policy).written);
        addStudents(3, "B");
        BackupPolicy firstOnly = policy;
        firstOnly.secondPlace.clear();
        QVERIFY(runBackup(folder(), QDate(2026, 2, 10), firstOnly).written);
        addStudents(4, "C");
        QVERIFY(QFile::rename(runBackup(folder(), QDate(2026, 3, 10), policy).secondCopy,
                              usb() + "/DBTavelo_le_11032026.zip"));
        QVERIFY(QFile::remove(backupArchivePath(folder(), QDate(2026, 3, 10))));

        MessageScript script;
        script.answer(QMessageBox::Yes);
        QStringList rows;
        script.answerDialog([&rows](QDialog &dialog) {
            auto *list = qobject_cast<RestoreListWindow *>(&dialog);
            if (!list)
                return int(QDialog::Rejected);
            QSignalSpy counted(list, &RestoreListWindow::countsShown);
            if (!list->countsDone() && !counted.wait(30000))
                return int(QDialog::Rejected);
            auto *grid = child<QTableWidget>(list, "archiveGrid");
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c : {0, 1, 3, 4})
                    cells << grid->item(r, c)->text();
                rows << cells.join(" | ");
            }
            grid->selectRow(1);
            child<QPushButton>(list, "restoreButton")->click();
            return list->result();
        });
        QSignalSpy finished(m_screens, &BackupScreens::restoreFinished);
        m_window->navigation().item("itemRestore")->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toString(), QString());
        QCOMPARE(rows,
                 QStringList({"11/03/2026 | Second emplacement | 9 | 0",
                              "10/02/2026 | Dossier du programme | 5 | 0",
                              "10/01/2026 | Dossier du programme | 2 | 0",
                              "10/01/2026 | Second emplacement | 2 | 0"}));
        QCOMPARE(script.dialogs(), QStringList{"RestoreList"});
        QVERIFY2(script.texts().first().contains(folder().root() + "/DBTavelo_le_10022026.zip"),
                 qPrintable(script.texts().first()));
        QCOMPARE(table(tables::Etudiant).RecordCount(), 5);
    }
};

QTEST_MAIN(TestBackupPlaces)
#include "tst_backupplaces.moc"
