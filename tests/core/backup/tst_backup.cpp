/*
 * Builds a school in a temporary working folder through TestSchool, writes zip backups with
 * WriteBackupArchive and restores them with RestorePlan, prepare first and install after, then
 * checks the files with sqlite3 and libzip directly rather than through the program's data layer.
 * Hooks in BackupOptions and RestoreOptions (beforeStep and progress) let a case stop a run at a
 * chosen step, write from another connection during the copy, or look at file modes while
 * temporaries exist. Refused archives are built entry by entry with writeZip, some patched byte by
 * byte afterwards, and every refusal must leave the database and its folder exactly as before.
 */
#include "core/backup/archive.h"
#include "core/backup/restore.h"
#include "core/data/fields.h"
#include "core/startup/schoolsetup.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Empty on failure, so a missing file reads the same as an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of a table in a database file, as another program reads it; -1 when it cannot.
qint64 countRows(const QString &path, const char *table)
{
    // Opens the file read-only through SQLite itself, apart from the program's code; the result
    // stays -1 if the open, prepare or step fails.
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        // The table name is put between double quotes as given; the callers pass only fixed names.
        const QByteArray sql = QByteArray("SELECT count(*) FROM \"") + table + '"';
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, and closing a null handle does
    // nothing, so the close is always made.
    sqlite3_close(db);
    return n;
}

// sqlite3_exec runs every statement of sql in turn, so one call can drop and create a table; the
// bool says whether the open and all statements succeeded.
bool execIn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// One zip entry: its name as raw bytes, its contents, whether it is marked as a Unix symbolic
// link, and whether it is stored without compression.
struct Entry
{
    QByteArray name;
    QByteArray data;
    bool link = false;
    // The "crc" case stores its entry so the database bytes sit unchanged in the zip and one of
    // them can be flipped in place.
    bool stored = false;
};

// A zip file made here, entry by entry, as an attacker or an older program could make it.
bool writeZip(const QString &path, const std::vector<Entry> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const Entry &e : entries) {
        // With freep 0 libzip neither copies nor frees the buffer and reads it only at zip_close,
        // so every entry's data must outlive this call, as the caller's vector does.
        zip_source_t *src
            = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        // ZIP_FL_ENC_RAW stores the name bytes exactly as given, so names with backslashes or
        // bytes that are not UTF-8 reach the archive unchanged.
        const zip_int64_t i = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW);
        if (i < 0) {
            // On failure the source is still ours to free, and zip_discard drops the archive
            // without writing anything.
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        // The high 16 bits of the external attributes carry the Unix mode; S_IFLNK | 0777 makes
        // the entry a symbolic link whose data is its target.
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (e.stored)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    // The archive reaches the disk only here; before zip_close nothing is written.
    return zip_close(z) == 0;
}

// The names and contents of an archive's entries.
std::vector<Entry> readZip(const QString &path)
{
    // An entry whose read fails or comes up short is left out, so the callers' size checks count
    // only entries that read back whole.
    std::vector<Entry> out;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the size the entry's header gives.
        Entry e{st.name, QByteArray(qsizetype(st.size), '\0')};
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (f && zip_fread(f, e.data.data(), st.size) == zip_int64_t(st.size))
            out.push_back(e);
        if (f)
            zip_fclose(f);
    }
    // Opened read-only, the archive is closed without writing.
    zip_discard(z);
    return out;
}

// Names of the triggers and views of a database file.
QStringList triggersAndViews(const QString &path)
{
    // Reads sqlite_schema directly, so it lists every trigger and view, whoever made them.
    QStringList names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                               -1, &s, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                names << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return names;
}

// Permission bits including the set-id and sticky ones (07777), or -1 when stat fails; the checks
// compare it with 0600.
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The one entry path a backup archive holds, compared as bytes with what readZip returns.
const QByteArray EntryName = QByteArray("Base de données/Compte réel/BDTavelo.mdb");

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private:
    // A school of `students` students in a fresh working folder.
    static void addStudents(TestSchool &school, int students, const QString &prefix = "ELEVE")
    {
        // One transaction: a commit each would spend the test's time in fsync.
        Table &table = school[tables::Etudiant];
        // Each new row is empty except its NomPrénom, which is the prefix and the row's index:
        // three students with the default prefix are ELEVE0, ELEVE1 and ELEVE2.
        const int name = table.fieldIndex(fields::Etudiant::NomPrenom);
        std::vector<std::vector<QVariant>> rows(size_t(students),
                                                std::vector<QVariant>(table.def().fields.size()));
        for (int i = 0; i < students; ++i)
            rows[size_t(i)][size_t(name)] = prefix + QString::number(i);
        QVERIFY2(table.appendRows(rows), qPrintable(table.lastError()));
    }

private Q_SLOTS:
    // A backup is due when none was ever made or the last is fifteen days old or older; one
    // fourteen days old, one of today or one dated after today is not due.
    void archiveNamesAndTheFifteenDayRule_data()
    {
        QTest::addColumn<QDate>("lastBackup");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("due");
        const QDate today(2016, 3, 5);
        QTest::newRow("never") << QDate() << today << true;
        QTest::newRow("14 days") << today.addDays(-14) << today << false;
        QTest::newRow("15 days") << today.addDays(-15) << today << true;
        QTest::newRow("a year") << today.addYears(-1) << today << true;
        QTest::newRow("today") << today << today << false;
        QTest::newRow("in the future") << today.addDays(3) << today << false;
    }

    void archiveNamesAndTheFifteenDayRule()
    {
        QFETCH(QDate, lastBackup);
        QFETCH(QDate, today);
        QFETCH(bool, due);
        QCOMPARE(isBackupDue(lastBackup, today), due);
        // The archive's name carries the day as day, month and four-digit year.
        QCOMPARE(backupArchiveName(today), "DBTavelo_le_05032016.zip");
        // The entry's path does not depend on where the working folder is.
        QCOMPARE(databaseEntryName(WorkFolder("/x")), QString::fromUtf8(EntryName));
    }

    // The archive holds the database as the program sees it, with what is still in the -wal
    // file, and a second backup the same day replaces the first.
    void archiveHoldsTheWholeDatabaseAndReplacesTheDaysOne()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 3);
        // The rows just added are still in the -wal file, not yet in the main file, so an archive
        // made from the main file alone would miss them.
        QVERIFY(QFileInfo(school.databasePath() + "-wal").size() > 0);
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        QVERIFY2(WriteBackupArchive(school.folder(), archive, &error), qPrintable(error));
        addStudents(school, 2, "SUITE");
        // The second backup of the day goes to the same name and must replace the first.
        QVERIFY2(WriteBackupArchive(school.folder(), archive, &error), qPrintable(error));

        // The one archive is the only file left in the folder's root: no temporary remains.
        QCOMPARE(filesIn(school.folder().root()), QStringList{"DBTavelo_le_05032016.zip"});
        QCOMPARE(modeOf(archive), 0600);
        const std::vector<Entry> entries = readZip(archive);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].name, EntryName);
        const QString unpacked = QDir(school.folder().root()).filePath("unpacked.mdb");
        QFile out(unpacked);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(entries[0].data);
        out.close();
        // Three students from the first backup plus two added since: five rows in what the archive
        // holds now.
        QCOMPARE(countRows(unpacked, "Etudiant"), 5);
    }

    // Another desk writes while the backup copies: the archive is the database of one moment,
    // whole, and the writes land in the live file.
    void backupWhileAnotherConnectionWrites()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        // Two thousand students make the copy long enough for several progress calls while it
        // runs.
        addStudents(school, 2000);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(school.databasePath()).constData(), &other),
                 SQLITE_OK);
        // The other connection waits up to five seconds for a lock the backup holds instead of
        // failing at once.
        sqlite3_busy_timeout(other, 5000);
        int writes = 0;
        BackupOptions options;
        options.progress = [&](double done) {
            // Only while the snapshot copies (its tenth of the bar), before compression.
            if (done < 0.1) {
                // One row per progress call during the copy, counted so the live file's total can
                // be checked.
                ++writes;
                sqlite3_exec(other, "INSERT INTO \"Etudiant\" (\"NomPrénom\") VALUES ('PENDANT')",
                             nullptr, nullptr, nullptr);
            }
            return true;
        };
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        QVERIFY2(WriteBackupArchive(school.folder(), archive, &error, options), qPrintable(error));
        sqlite3_close(other);
        QVERIFY(writes > 0);
        // Every row written during the copy reached the live file.
        QCOMPARE(countRows(school.databasePath(), "Etudiant"), 2000 + writes);

        // The school's own connection is closed before the restore replaces the file.
        school.db().close();
        RestorePlan plan(school.folder(), archive);
        QVERIFY2(plan.prepare(QDateTime(QDate(2016, 3, 6), QTime(9, 0)), &error),
                 qPrintable(error));
        // The archive holds the 2000 students of one moment and none of the rows written during
        // the copy.
        QCOMPARE(plan.school().students, 2000);
        QVERIFY2(plan.install(&error), qPrintable(error));
        QCOMPARE(countRows(school.databasePath(), "Etudiant"), 2000);
    }

    // A backup that fails or is stopped at any step keeps the day's earlier archive and leaves
    // no temporary file.
    void failedBackupKeepsThePreviousArchive_data()
    {
        // failAt names the step whose beforeStep returns false; -1 matches no step, so the stopped
        // row runs every step and stops through progress instead.
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("stop");
        QTest::newRow("snapshot") << int(BackupStep::Snapshot) << false;
        QTest::newRow("compress") << int(BackupStep::Compress) << false;
        QTest::newRow("sync") << int(BackupStep::Sync) << false;
        QTest::newRow("move") << int(BackupStep::Move) << false;
        QTest::newRow("stopped by the clerk") << -1 << true;
    }

    void failedBackupKeepsThePreviousArchive()
    {
        QFETCH(int, failAt);
        QFETCH(bool, stop);
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 500);
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        // A first archive of the day whose bytes must survive the failed run.
        QVERIFY(WriteBackupArchive(school.folder(), archive, &error));
        const QByteArray before = readAll(archive);
        // One student more, so an archive written by the failed run would differ from the first.
        addStudents(school, 1, "APRES");

        BackupOptions options;
        options.beforeStep = [failAt](BackupStep s) {
            return int(s) != failAt;
        };
        if (stop)
            options.progress = [](double done) {
                // Progress returns false from halfway through the run on, which stops the backup.
                return done < 0.5;
            };
        QVERIFY(!WriteBackupArchive(school.folder(), archive, &error, options));
        QVERIFY(error.contains("interrompue"));
        // The earlier archive is byte for byte as it was.
        QCOMPARE(readAll(archive), before);
        QCOMPARE(filesIn(school.folder().root()), QStringList{"DBTavelo_le_05032016.zip"});
    }

    // Whatever name leads to the school, the backup refuses to write there and the school
    // stays whole; other names take the archive.
    void backupNeverReplacesTheSchool_data()
    {
        QTest::addColumn<QString>("destination"); // under the working folder unless absolute
        QTest::addColumn<QString>("message"); // empty: written
        const QString instead = "ne peut pas être écrite à la place de";
        const QString inFolder = "ne peut pas être écrite dans le dossier";
        QTest::newRow("the database") << "Base de données/Compte réel/BDTavelo.mdb" << instead;
        QTest::newRow("through ..")
            << "Base de données/Compte réel/../Compte réel/BDTavelo.mdb" << instead;
        QTest::newRow("its WAL") << "Base de données/Compte réel/BDTavelo.mdb-wal" << instead;
        QTest::newRow("its shared memory")
            << "Base de données/Compte réel/BDTavelo.mdb-shm" << instead;
        QTest::newRow("a link to it") << "lien.zip" << instead;
        QTest::newRow("a hard link to it") << "dur.zip" << instead;
        QTest::newRow("through a folder link") << "raccourci/BDTavelo.mdb" << instead;
        QTest::newRow("a new file beside it") << "raccourci/copie.zip" << inFolder;
        QTest::newRow("the settings file") << "tavelo.ini" << instead;
        QTest::newRow("the report folder") << "Imprimer/etat.zip" << inFolder;
        QTest::newRow("a program file") << "tavelo"
                                        << "qu'un nom en .zip";
        QTest::newRow("an archive beside it") << "copie.zip"
                                              << "";
        QTest::newRow("any name elsewhere") << "/ailleurs/sauvegarde.bak"
                                            << "";
    }

    void backupNeverReplacesTheSchool()
    {
        QFETCH(QString, destination);
        QFETCH(QString, message);
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 50);
        const QString root = school.folder().root();
        const QString database = school.databasePath();
        // lien.zip is a symbolic link to the database.
        QVERIFY(QFile::link(database, root + "/lien.zip"));
        // dur.zip is a hard link: a second name for the very file of the database.
        QVERIFY(::link(QFile::encodeName(database).constData(),
                       QFile::encodeName(root + "/dur.zip").constData())
                == 0);
        // raccourci is a symbolic link to the database's folder, so raccourci/copie.zip would land
        // beside the database.
        QVERIFY(QFile::link(QFileInfo(database).absolutePath(), root + "/raccourci"));
        QVERIFY(QDir(root).mkpath("Imprimer"));
        QVERIFY(QDir(root).mkpath("ailleurs"));
        // A destination starting with '/' is still put under root, so even those rows stay inside
        // the temporary school.
        const QString target
            = destination.startsWith('/') ? root + destination : root + '/' + destination;
        // Whatever happens, the database must keep these bytes.
        const QByteArray before = readAll(database);

        QString error;
        const bool written = WriteBackupArchive(school.folder(), target, &error);
        QCOMPARE(readAll(database), before);
        // The rows are checked through the program and through SQLite itself.
        QCOMPARE(school[tables::Etudiant].count(QString()), 50);
        QCOMPARE(countRows(database, "Etudiant"), 50);
        if (message.isEmpty()) {
            QVERIFY2(written, qPrintable(error));
            // An accepted name gets an archive with one entry.
            QCOMPARE(readZip(target).size(), size_t(1));
        } else {
            QVERIFY(!written);
            QVERIFY2(error.contains(message), qPrintable(error));
        }
    }

    // A run killed half-way leaves hidden temporaries (copies of the school); the next run
    // removes them, but never those of a run still going, nor anyone else's files.
    void nextRunRemovesWhatAKilledRunLeft_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
        QTest::newRow("creation") << "creation";
    }

    void nextRunRemovesWhatAKilledRunLeft()
    {
        QFETCH(QString, command);
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 20);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        QString error;
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QVERIFY(WriteBackupArchive(school.folder(), archive, &error));

        QTemporaryDir fresh;
        // Creation runs in a new empty folder; backup and restore run on the school.
        const WorkFolder folder
            = command == "creation" ? WorkFolder(fresh.path()) : school.folder();
        const QString dbDir = QFileInfo(folder.databasePath()).absolutePath();
        // A backup leaves its temporaries in the root and a restore or a creation leaves them in
        // the database folder, so each row plants its files where its own run cleans.
        const QString dir = command == "backup" ? folder.root() : dbDir;
        QVERIFY(QDir().mkpath(dbDir));

        // A process that has already ended gives a pid that no longer runs.
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted());
        const QString dead = QString::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        // sleep keeps its pid alive for the whole run, so its files must be kept.
        QProcess running;
        running.start("sleep", {"30"});
        QVERIFY(running.waitForStarted());
        const QString alive = QString::number(running.processId());

        const QString hex = "0123456789abcdef";
        // Every temporary naming form with the ended pid, including the six-character suffix form
        // next to an archive, plus one in the older form without a pid, which is made two hours
        // old below.
        const QStringList abandoned{".BDTavelo.mdb." + dead + '-' + hex + ".tmp",
                                    ".BDTavelo.mdb." + dead + '-' + hex + ".tmp-wal",
                                    ".DBTavelo_le_05032016.zip." + dead + '-' + hex + ".tmp.Ab12Cd",
                                    ".DBTavelo_le_05032016.zip.mdb." + dead + '-' + hex + ".tmp",
                                    ".BDTavelo_avant_restauration_le_06032016_090000.mdb." + dead
                                        + '-' + hex + ".tmp",
                                    ".BDTavelo.mdb." + hex + ".tmp"};
        // Kept: a file of the running pid, a fresh file in the older form, and names outside the
        // pattern.
        const QStringList kept{".BDTavelo.mdb." + alive + '-' + hex + ".tmp",
                               ".DBTavelo_le_05032016.zip." + hex + ".tmp", ".notes.tmp",
                               "notes.txt"};
        for (const QString &name : abandoned + kept) {
            QFile f(dir + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("copie de l'école");
        }
        // The older naming carries no process: only its age tells.
        QFile old(dir + "/.BDTavelo.mdb." + hex + ".tmp");
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                QFileDevice::FileModificationTime));
        old.close();

        if (command == "backup") {
            QVERIFY2(WriteBackupArchive(folder, archive, &error), qPrintable(error));
        } else if (command == "restore") {
            RestorePlan plan(folder, archive);
            QVERIFY2(plan.prepare(QDateTime::currentDateTime(), &error), qPrintable(error));
        } else {
            QVERIFY2(createSchoolDatabase(folder, "DIRECTEUR", "secret", QDate(2016, 3, 5), &error),
                     qPrintable(error));
        }
        // Stopped only after the run, so its pid was alive while the run cleaned.
        running.kill();
        running.waitForFinished();
        const QStringList left = filesIn(dir);
        for (const QString &name : abandoned)
            QVERIFY2(!left.contains(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(left.contains(name), qPrintable(name));
    }

    // No byte of the school is ever in a file others may read: every temporary a backup or a
    // restore makes is owner-only at every step, libzip's own one included.
    void temporariesAreOwnerOnly()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        // Three thousand students make the copy last through many progress calls, each of which
        // looks at the temporaries present then.
        addStudents(school, 3000);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString root = school.folder().root();
        const QString dbDir = QFileInfo(school.databasePath()).absolutePath();
        // With umask 022 a file made with default modes would be 0644, so a temporary not made
        // owner-only shows up; the earlier mask is put back after the restore's checks.
        const mode_t mask = ::umask(022);
        QStringList seen;
        // Every hidden name containing .tmp must be mode 0600; the names are kept to prove that
        // each kind was looked at.
        auto look = [&seen](const QString &dir) {
            for (const QString &name : filesIn(dir)) {
                if (name.startsWith('.') && name.contains(".tmp")) {
                    seen << name;
                    QCOMPARE(modeOf(dir + '/' + name), 0600);
                }
            }
        };
        BackupOptions backup;
        backup.beforeStep = [&](BackupStep) {
            look(root);
            return true;
        };
        backup.progress = [&](double) {
            look(root);
            return true;
        };
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        const bool written = WriteBackupArchive(school.folder(), archive, &error, backup);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(modeOf(archive), 0600);
        // The snapshot, our archive and libzip's file beside it were all looked at.
        QVERIFY(seen.filter(QRegularExpression("\\.mdb\\.\\d+-\\w+\\.tmp$")).size() > 0);
        // The temporary next to the archive, ending in a six-character suffix after .tmp.
        QVERIFY(seen.filter(QRegularExpression("\\.zip\\.\\d+-\\w+\\.tmp\\.\\w{6}$")).size() > 0);

        seen.clear();
        RestoreOptions restore;
        // The restore's temporaries are made in the database folder, so that folder is looked at
        // before each step.
        restore.beforeStep = [&](RestoreStep) {
            look(dbDir);
            return true;
        };
        RestorePlan plan(school.folder(), archive, restore);
        QVERIFY2(plan.prepare(QDateTime(QDate(2016, 3, 6), QTime(9, 0)), &error),
                 qPrintable(error));
        look(dbDir);
        ::umask(mask);
        // The copy of the replaced database was seen while still a temporary.
        QVERIFY(seen.filter("avant_restauration").size() > 0);
    }

    // A journal left without its database would be replayed into the restored one.
    void restoreRefusesALeftoverJournal()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        QVERIFY(WriteBackupArchive(school.folder(), archive, &error));

        QTemporaryDir other;
        const WorkFolder folder(other.path());
        const QString dbDir = QFileInfo(folder.databasePath()).absolutePath();
        // A folder with no database but a 4096-byte -wal file of that name.
        QVERIFY(QDir().mkpath(dbDir));
        QFile wal(folder.databasePath() + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.write(QByteArray(4096, 'w'));
        wal.close();
        RestorePlan plan(folder, archive);
        QVERIFY(!plan.prepare(QDateTime::currentDateTime(), &error));
        QVERIFY2(error.contains("BDTavelo.mdb-wal est un reste du journal"), qPrintable(error));
        // The error names the leftover file, not a database open at another desk.
        QVERIFY(!error.contains("autre poste"));
        // Nothing was added beside the leftover file.
        QCOMPARE(filesIn(dbDir), QStringList{"BDTavelo.mdb-wal"});
    }

    void refusedArchives_data()
    {
        // Each kind is built by refusedArchives, and the message is a part of the refusal that
        // must appear.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a zip") << "text"
                                   << "n'est pas une archive zip";
        QTest::newRow("empty file") << "empty file"
                                    << "n'est pas une archive zip";
        QTest::newRow("empty zip") << "empty zip"
                                   << "L'archive est vide";
        QTest::newRow("entry missing") << "other file"
                                       << "ne contient pas la base de données";
        QTest::newRow("entry under another path") << "other path"
                                                  << "ne contient pas la base de données";
        QTest::newRow("climbs out") << "dotdot"
                                    << "nom de fichier dangereux";
        QTest::newRow("absolute") << "absolute"
                                  << "nom de fichier dangereux";
        QTest::newRow("drive letter") << "drive"
                                      << "nom de fichier dangereux";
        QTest::newRow("symbolic link") << "link"
                                       << "lien symbolique";
        QTest::newRow("twice") << "twice"
                               << "deux fois";
        QTest::newRow("over the limit") << "oversize"
                                        << "trop grande";
        QTest::newRow("lies about its size") << "bomb"
                                             << "ne correspond pas à sa taille annoncée";
        QTest::newRow("corrupt CRC") << "crc"
                                     << "(CRC)";
        QTest::newRow("not a database") << "not a database"
                                        << "n'est pas une base de données";
        QTest::newRow("table missing") << "table missing"
                                       << "La table « Classes » est absente";
        QTest::newRow("field missing") << "field missing"
                                       << "Le champ « DateSave » est absent";
        QTest::newRow("damaged pages") << "damaged"
                                       << "base de données de l'archive est endommagée";
        QTest::newRow("no administrator") << "no administrator"
                                          << "aucun compte avec tous les droits";
        QTest::newRow("table with a check") << "check"
                                            << "La table « Groupe » de la base de données de "
                                               "l'archive n'est pas celle du programme";
        QTest::newRow("unique index") << "unique index"
                                      << "L'index « UneSeuleVille » de la base de données de "
                                         "l'archive n'est pas celui du programme";
        QTest::newRow("text in an amount") << "text in an amount"
                                           << "le champ « ChiffreAffaire » de la table « "
                                              "Etudiant » (ligne 7) ne contient pas un montant";
        QTest::newRow("name past its size") << "long name"
                                            << "le champ « NomPrénom » de la table « Etudiant » "
                                               "(ligne 3) ne contient pas un texte de 255 "
                                               "caractères au plus";
    }

    // A refused archive changes nothing: the current database stays as it was, and no file is
    // left beside it.
    void refusedArchives()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 300);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString root = school.folder().root();
        const QString dbDir = QFileInfo(school.databasePath()).absolutePath();

        // A good database to put in bad archives, made apart from the school.
        const QString good = QDir(root).filePath("good.mdb");
        QString error;
        // A consistent copy of the school's database to put into the archives.
        QVERIFY(snapshotDatabase(school.databasePath(), good, &error));
        const QByteArray goodBytes = readAll(good);
        // A copy of that database changed by one SQL text; the old copy is removed first because
        // QFile::copy does not overwrite.
        auto variant = [&](const char *sql) {
            const QString path = QDir(root).filePath("variant.mdb");
            QFile::remove(path);
            QFile::copy(good, path);
            execIn(path, sql);
            return readAll(path);
        };

        const QString archive = QDir(root).filePath("choisie.zip");
        std::vector<Entry> entries;
        // Only the "oversize" kind changes the options.
        RestoreOptions options;
        if (kind == "text") {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Ceci n'est pas une archive.\n");
        } else if (kind == "empty file") {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "empty zip") {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The archive's bytes are written directly, without libzip.
            f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        } else if (kind == "other file") {
            entries = {{"notes.txt", "bonjour"}};
        } else if (kind == "other path") {
            // Two entries whose names end as the database's name, at other paths.
            entries = {{"BDTavelo.mdb", goodBytes}, {"Compte réel/BDTavelo.mdb", goodBytes}};
        } else if (kind == "dotdot") {
            // A correct entry beside one whose name climbs out of the folder: the bad name is
            // refused even so.
            entries = {{EntryName, goodBytes}, {"../../BDTavelo.mdb", goodBytes}};
        } else if (kind == "absolute") {
            entries = {{"/" + EntryName, goodBytes}};
        } else if (kind == "drive") {
            // A drive-letter name beside the correct entry.
            entries = {{"C:\\Tavelo\\BDTavelo.mdb", goodBytes}, {EntryName, goodBytes}};
        } else if (kind == "link") {
            // A symbolic link whose data is a path outside the school.
            entries = {{EntryName, "/etc/passwd", true}};
        } else if (kind == "twice") {
            // The same path with backslashes counts as the same entry a second time.
            entries = {{EntryName, goodBytes}, {"Base de données\\Compte réel\\BDTavelo.mdb", "x"}};
        } else if (kind == "oversize") {
            entries = {{EntryName, goodBytes}};
            // One byte under the database's size, so the limit refuses a good database.
            options.maxDatabaseBytes = goodBytes.size() - 1;
        } else if (kind == "bomb") {
            // Four MiB of zeros, which compress to little; both size fields are patched to 1000
            // below.
            entries = {{EntryName, QByteArray(4 << 20, '\0')}};
        } else if (kind == "crc") {
            // Stored, so a bit flipped in the file changes the data itself; the CRC check must
            // catch it.
            entries = {{EntryName, goodBytes, false, true}};
        } else if (kind == "not a database") {
            // Eight KiB of text cannot be a database file.
            entries = {{EntryName, QByteArray(8192, 'x')}};
        } else if (kind == "table missing") {
            entries = {{EntryName, variant("DROP TABLE \"Classes\"")}};
        } else if (kind == "field missing") {
            entries = {{EntryName, variant("ALTER TABLE \"Paramètres\" DROP COLUMN \"DateSave\"")}};
        } else if (kind == "damaged") {
            QByteArray bytes = goodBytes;
            // The last pages hold the students' rows: garbage there, header intact.
            for (qsizetype i = bytes.size() - 3000; i < bytes.size() - 100; ++i)
                bytes[i] = char(0x5a);
            entries = {{EntryName, bytes}};
        } else if (kind == "no administrator") {
            entries = {{EntryName, variant("UPDATE \"Utilisateurs\" SET \"Numéro\" = 2")}};
        } else if (kind == "check") {
            // Groupe is made again with the same columns plus CHECK (0), so its definition differs
            // from the program's.
            entries = {{EntryName,
                        variant("DROP TABLE \"Groupe\"; CREATE TABLE \"Groupe\" "
                                "(\"N°\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "\"Groupe\" VARCHAR(60) CHECK (0))")}};
        } else if (kind == "unique index") {
            // An index the program's schema does not have.
            entries = {{EntryName,
                        variant("CREATE UNIQUE INDEX \"UneSeuleVille\" ON \"Etudiant\" "
                                "(\"Ville\")")}};
        } else if (kind == "text in an amount") {
            // A text in the row with Code 7, in a column that holds amounts.
            entries = {{EntryName,
                        variant("UPDATE \"Etudiant\" SET \"ChiffreAffaire\" = "
                                "'beaucoup' WHERE \"Code\" = 7")}};
        } else if (kind == "long name") {
            // printf('%.*c', 100000, 'x') builds 100000 x's, and ignore_check_constraints lets
            // SQLite store them, so only the restore's own check of row 3 can refuse them.
            entries = {{EntryName,
                        variant("PRAGMA ignore_check_constraints = ON; UPDATE "
                                "\"Etudiant\" SET \"NomPrénom\" = "
                                "printf('%.*c', 100000, 'x') WHERE \"Code\" = 3")}};
        }
        // Kinds without entries wrote their file themselves above.
        if (!entries.empty())
            QVERIFY(writeZip(archive, entries));
        if (kind == "bomb") {
            // Both headers announce 1000 bytes; the entry inflates to 4 MiB.
            QByteArray zip = readAll(archive);
            const quint32 full = 4 << 20;
            const QByteArray real(reinterpret_cast<const char *>(&full), 4);
            const quint32 small = 1000;
            const QByteArray lie(reinterpret_cast<const char *>(&small), 4);
            // The true size appears at least twice, in the entry's local header and in the central
            // directory, and every occurrence is replaced with 1000.
            QVERIFY(zip.count(real) >= 2);
            zip.replace(real, lie);
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(zip);
        }
        if (kind == "crc") {
            QByteArray zip = readAll(archive);
            // The stored database begins with the SQLite header text, and a local header comes
            // before it, so at is above 0; the bit flipped lies 5000 bytes into the data.
            const qsizetype at = zip.indexOf("SQLite format 3");
            QVERIFY(at > 0);
            zip[at + 5000] = char(zip[at + 5000] ^ 0x01);
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(zip);
        }
        // The helper files are gone before the folder's files are listed.
        QFile::remove(good);
        QFile::remove(QDir(root).filePath("variant.mdb"));

        const QByteArray databaseBefore = readAll(school.databasePath());
        const QStringList filesBefore = filesIn(dbDir);
        RestorePlan plan(school.folder(), archive, options);
        QVERIFY(!plan.prepare(QDateTime(QDate(2016, 3, 6), QTime(9, 0)), &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // After a refused prepare, install must fail as well.
        QVERIFY2(!plan.install(&error), "nothing to install after a refusal");
        QCOMPARE(readAll(school.databasePath()), databaseBefore);
        QCOMPARE(filesIn(dbDir), filesBefore);
        QCOMPARE(school[tables::Etudiant].count(QString()), 300);
    }

    // An archive from an older installation, with Windows separators, restores; the replaced
    // database is kept beside it, and a restore stopped before the move changes nothing.
    void restoreKeepsTheReplacedDatabase()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 4);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString root = school.folder().root();
        // A snapshot of the four students, put into an archive as an older installation would name
        // its entry.
        const QString snapshot = QDir(root).filePath("old.mdb");
        QString error;
        QVERIFY(snapshotDatabase(school.databasePath(), snapshot, &error));
        const QString archive = QDir(root).filePath("ancienne.zip");
        // Backslash separators and raw name bytes, written as given through ZIP_FL_ENC_RAW.
        QVERIFY(writeZip(archive,
                         {{"Base de donn\x82"
                           "es\\Compte r\x82"
                           "el\\BDTavelo.mdb",
                           readAll(snapshot)}}));
        // Three more students, so the live database has seven and the archive four.
        addStudents(school, 3, "NOUVEAU");
        // The time given to prepare becomes part of the kept copy's name checked below.
        const QDateTime now(QDate(2016, 3, 6), QTime(9, 30, 15));

        // Stopped before the move: the current database stays.
        {
            RestoreOptions options;
            options.beforeStep = [](RestoreStep s) {
                return s != RestoreStep::Move;
            };
            RestorePlan plan(school.folder(), archive, options);
            QVERIFY2(plan.prepare(now, &error), qPrintable(error));
            // The school's connection is closed so that only the stop at the move can make install
            // fail.
            school.db().close();
            QVERIFY(!plan.install(&error));
            QVERIFY(error.contains("interrompue"));
        }
        // Still seven students, and no kept copy was left behind.
        QCOMPARE(countRows(school.databasePath(), "Etudiant"), 7);
        const QString dbDir = QFileInfo(school.databasePath()).absolutePath();
        QCOMPARE(filesIn(dbDir).filter("avant_restauration"), QStringList());

        RestorePlan plan(school.folder(), archive);
        QVERIFY2(plan.prepare(now, &error), qPrintable(error));
        QCOMPARE(plan.school().students, 4);
        // The plan reports what the archive holds: four students and no payments.
        QCOMPARE(plan.school().payments, 0);
        // While a connection holds the database, it is not replaced.
        {
            // Within this block a second connection holds the database, so install is refused;
            // leaving the block closes it.
            Store other;
            QVERIFY(other.open(school.databasePath(), QString(), &error));
            QVERIFY(!plan.install(&error));
            QVERIFY2(error.contains("ouverte par un autre poste"), qPrintable(error));
        }
        // A reader that has gone leaves a -wal file that holds nothing back.
        QCOMPARE(countRows(school.databasePath(), "Etudiant"), 7);
        // The -wal file left by that reader does not stop the install.
        QVERIFY(QFile::exists(school.databasePath() + "-wal"));
        QVERIFY2(plan.install(&error), qPrintable(error));
        QCOMPARE(countRows(school.databasePath(), "Etudiant"), 4);
        const QString kept = QFileInfo(school.databasePath()).absolutePath()
            + "/BDTavelo_avant_restauration_le_06032016_093015.mdb";
        QCOMPARE(plan.keptCopy(), kept);
        // The kept copy is the replaced database, with its seven students.
        QCOMPARE(countRows(kept, "Etudiant"), 7);
        QCOMPARE(modeOf(school.databasePath()), 0600);
        // The text for the clerk gives the restored counts and the kept copy.
        QVERIFY(restoredText(plan.school(), plan.keptCopy()).contains("(4 étudiant(s), 0 "));
    }

    // SQL that came in an archive never runs: its triggers and views are gone from the restored
    // file, and the program's own change log works on it.
    void foreignTriggersAndViewsAreDropped()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        // One payment, which the planted trigger would delete if it ever ran.
        QVERIFY(TestSchool::add(school[tables::Paiement], {{fields::Paiement::Montant, 4000.0}})
                > 0);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString root = school.folder().root();
        const QString planted = QDir(root).filePath("planted.mdb");
        QString error;
        QVERIFY(snapshotDatabase(school.databasePath(), planted, &error));
        // The trigger's name holds a doubled quote; it deletes every payment after a student is
        // added, and a view is added too.
        QVERIFY(execIn(planted,
                       "CREATE TRIGGER \"vide\"\"caisse\" AFTER INSERT ON \"Etudiant\" BEGIN "
                       "DELETE FROM \"Paiement\"; END; CREATE VIEW \"Vue\" AS SELECT 1"));
        QVERIFY(triggersAndViews(planted).contains("vide\"caisse"));
        const QString archive = QDir(root).filePath("piegee.zip");
        QVERIFY(writeZip(archive, {{EntryName, readAll(planted)}}));
        // The school's connection is closed before the restore.
        school.db().close();

        RestorePlan plan(school.folder(), archive);
        QVERIFY2(plan.prepare(QDateTime::currentDateTime(), &error), qPrintable(error));
        QVERIFY2(plan.install(&error), qPrintable(error));
        // The installed file has no trigger or view, planted or other.
        QCOMPARE(triggersAndViews(school.databasePath()), QStringList());
        Database db;
        QVERIFY2(db.open(school.databasePath(), QString(), &error), qPrintable(error));
        // A student added through the program, which would fire the planted trigger had it
        // survived.
        QVERIFY(TestSchool::add(db[tables::Etudiant], {{fields::Etudiant::NomPrenom, "NOUVEAU"}})
                > 0);
        // The payment is still there.
        QCOMPARE(countRows(school.databasePath(), "Paiement"), 1);
        // After the program opened the file and wrote to it, triggers or views are back: its own,
        // since the planted ones were gone.
        QVERIFY(!triggersAndViews(school.databasePath()).isEmpty());
    }

    // The first-run window restores into a working folder without a database.
    void restoreIntoAnEmptyFolder()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        addStudents(school, 2);
        QVERIFY(school.addAccount("DIRECTEUR", "haché", 1) > 0);
        const QString archive = backupArchivePath(school.folder(), QDate(2016, 3, 5));
        QString error;
        QVERIFY(WriteBackupArchive(school.folder(), archive, &error));

        QTemporaryDir empty;
        const WorkFolder folder(empty.path());
        RestorePlan plan(folder, archive);
        QVERIFY2(plan.prepare(QDateTime::currentDateTime(), &error), qPrintable(error));
        QVERIFY2(plan.install(&error), qPrintable(error));
        // Nothing was replaced, so no copy was kept.
        QVERIFY(plan.keptCopy().isEmpty());
        // The database folder holds the restored file alone: no temporary and no kept copy.
        QCOMPARE(filesIn(QFileInfo(folder.databasePath()).absolutePath()),
                 QStringList{"BDTavelo.mdb"});
        Database db;
        QVERIFY2(db.open(folder.databasePath(), QString(), &error), qPrintable(error));
        QCOMPARE(db[tables::Etudiant].RecordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
