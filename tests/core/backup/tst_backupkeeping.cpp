// Backups kept without thought: the archives a rule keeps, the copy in a second place that may
// be missing or failing, the check of each new archive, and the list the restore offers.
#include "core/backup/archivelist.h"
#include "core/backup/backuprun.h"
#include "core/backup/retention.h"
#include "core/data/fields.h"
#include "core/startup/workfolder.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>
#include <zip.h>

using namespace tavelo;
using namespace tavelo::test;

namespace {

QList<QDate> days(const QStringList &texts)
{
    QList<QDate> out;
    for (const QString &t : texts)
        out << QDate::fromString(t, "dd/MM/yyyy");
    return out;
}

QStringList texts(const QList<QDate> &dates)
{
    QStringList out;
    for (const QDate &d : dates)
        out << d.toString("dd/MM/yyyy");
    return out;
}

QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Rewrites the database entry of an archive with bytes changed inside one of its pages, CRC and
// all made anew: the zip reads well, the database inside does not.
bool damageDatabaseInside(const QString &archive)
{
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), 0, nullptr);
    if (!z)
        return false;
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen_index(z, 0, 0);
    const bool read = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
    if (f)
        zip_fclose(f);
    const int pageSize = (uchar(data[16]) << 8) | uchar(data[17]);
    if (!read || data.size() < pageSize * 3) {
        zip_discard(z);
        return false;
    }
    // The second page's b-tree header and cells: the schema still reads, its tables do not.
    for (int i = pageSize; i < pageSize + 64; ++i)
        data[i] = char(0xA5);
    // The buffer must outlive zip_close, which reads it.
    static QByteArray kept;
    kept = data;
    zip_source_t *source = zip_source_buffer(z, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (zip_file_replace(z, 0, source, 0) != 0) {
        zip_source_free(source);
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// One byte of the compressed data changed, as a failing disk would: the CRC no longer matches.
bool flipCompressedByte(const QString &archive)
{
    QFile f(archive);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 400)
        return false;
    f.seek(200);
    char c = 0;
    f.getChar(&c);
    f.seek(200);
    return f.putChar(char(c ^ 0x5A));
}

} // namespace

class TestBackupKeeping : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    // A USB key's folder, empty at each test's start.
    std::unique_ptr<QTemporaryDir> m_usb;
    QString usb() const { return m_usb->path(); }

    void addStudents(int count, const QString &prefix)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(m_school->addStudent(prefix, QString::number(i), QString()) > 0);
    }

    BackupPolicy policyWith(const QString &secondPlace) const
    {
        BackupPolicy policy;
        policy.secondPlace = secondPlace;
        return policy;
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // A school without an administrator fails the check, as its restore would.
        QVERIFY(m_school->addAccount("DIRECTEUR", "haché", 1) > 0);
        m_usb = std::make_unique<QTemporaryDir>();
        QVERIFY(m_usb->isValid());
    }

    void cleanup()
    {
        m_school.reset();
        m_usb.reset();
    }

    void keptDays_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<int>("daily");
        QTest::addColumn<int>("weekly");
        QTest::addColumn<int>("monthly");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("daily only")
            << QStringList{"01/03/2026", "02/03/2026", "03/03/2026", "04/03/2026", "05/03/2026"}
            << 3 << 0 << 0 << QStringList{"05/03/2026", "04/03/2026", "03/03/2026"};
        // Monday 02/03 starts a week: the newest of each week stays.
        QTest::newRow("weeks") << QStringList{"26/02/2026", "01/03/2026", "02/03/2026",
                                              "04/03/2026", "08/03/2026", "09/03/2026"}
                               << 1 << 3 << 0
                               << QStringList{"09/03/2026", "08/03/2026", "01/03/2026"};
        // The last day of a month is its newest archive, February's 28th included.
        QTest::newRow("month ends")
            << QStringList{"30/01/2026", "31/01/2026", "01/02/2026", "28/02/2026", "01/03/2026"}
            << 0 << 0 << 3 << QStringList{"01/03/2026", "28/02/2026", "31/01/2026"};
        QTest::newRow("leap February") << QStringList{"28/02/2028", "29/02/2028", "01/03/2028"} << 0
                                       << 0 << 2 << QStringList{"01/03/2028", "29/02/2028"};
        // 31/12/2026 and 01/01/2027 share ISO week 53 of 2026, but not their month or year.
        QTest::newRow("year end, weeks") << QStringList{"24/12/2026", "31/12/2026", "01/01/2027"}
                                         << 0 << 2 << 0 << QStringList{"01/01/2027", "24/12/2026"};
        QTest::newRow("year end, months") << QStringList{"24/12/2026", "31/12/2026", "01/01/2027"}
                                          << 0 << 0 << 2 << QStringList{"01/01/2027", "31/12/2026"};
        // Every 15 days for thirteen months with the defaults: the 7 newest, and the newest of
        // each of the last 12 months, across the year end.
        QStringList fortnights;
        for (QDate d(2026, 1, 1); d <= QDate(2027, 1, 31); d = d.addDays(15))
            fortnights << d.toString("dd/MM/yyyy");
        QTest::newRow("a year of fortnights")
            << fortnights << 7 << 4 << 12
            << QStringList{"26/01/2027", "11/01/2027", "27/12/2026", "12/12/2026", "27/11/2026",
                           "12/11/2026", "28/10/2026", "28/09/2026", "29/08/2026", "30/07/2026",
                           "30/06/2026", "31/05/2026", "16/04/2026", "17/03/2026", "15/02/2026"};
        QTest::newRow("nothing asked keeps the newest")
            << QStringList{"01/03/2026", "05/03/2026"} << 0 << 0 << 0 << QStringList{"05/03/2026"};
        QTest::newRow("no archive") << QStringList{} << 7 << 4 << 12 << QStringList{};
    }

    void keptDays()
    {
        QFETCH(QStringList, written);
        QFETCH(int, daily);
        QFETCH(int, weekly);
        QFETCH(int, monthly);
        QFETCH(QStringList, kept);
        QCOMPARE(texts(keptArchiveDays(days(written), {daily, weekly, monthly})), kept);
    }

    void archiveNamesAreTheProgramsOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("day");
        QTest::newRow("archive") << "DBTavelo_le_05032016.zip" << QDate(2016, 3, 5);
        QTest::newRow("no such day") << "DBTavelo_le_31022016.zip" << QDate();
        QTest::newRow("a copy") << "DBTavelo_le_05032016 (copie).zip" << QDate();
        QTest::newRow("other case") << "dbtavelo_le_05032016.zip" << QDate();
        QTest::newRow("kept aside") << "DBTavelo_le_05032016.zip.bak" << QDate();
        QTest::newRow("seven digits") << "DBTavelo_le_0503201.zip" << QDate();
    }

    void archiveNamesAreTheProgramsOnly()
    {
        QFETCH(QString, name);
        QFETCH(QDate, day);
        QCOMPARE(archiveDay(name), day);
    }

    // Old archives go from a folder; everything else in it stays, whatever its name.
    void pruningRemovesOnlyTheProgramsArchives()
    {
        const QString dir = usb();
        for (const char *name :
             {"DBTavelo_le_01012026.zip", "DBTavelo_le_02012026.zip", "DBTavelo_le_03012026.zip",
              "DBTavelo_le_01012026 (copie).zip", "DBTavelo_le_01012026.zip.bak", "notes.txt"})
            QVERIFY(touch(dir + '/' + name));
        QVERIFY(QDir(dir).mkdir("DBTavelo_le_01122025.zip"));
        QStringList removed;
        QString error;
        QVERIFY2(pruneArchives(dir, {1, 0, 0}, &removed, &error), qPrintable(error));
        QCOMPARE(removed, QStringList({"DBTavelo_le_02012026.zip", "DBTavelo_le_01012026.zip"}));
        QCOMPARE(filesIn(dir),
                 QStringList({"DBTavelo_le_01012026 (copie).zip", "DBTavelo_le_01012026.zip.bak",
                              "DBTavelo_le_03012026.zip", "notes.txt"}));
        // A folder under an archive's name is no archive either.
        QVERIFY(QFileInfo(dir + "/DBTavelo_le_01122025.zip").isDir());
    }

    // The archive lands in the working folder, checked, and a checked copy in the second place.
    void eachBackupIsWrittenToBothPlaces()
    {
        addStudents(3, "ELEVE");
        const BackupReport report
            = runBackup(m_school->folder(), QDate(2026, 3, 5), policyWith(usb()));
        QVERIFY2(report.written, qPrintable(report.error));
        QVERIFY2(report.secondError.isEmpty(), qPrintable(report.secondError));
        QCOMPARE(report.school.students, 3);
        QCOMPARE(report.secondCopy, usb() + "/DBTavelo_le_05032026.zip");
        QCOMPARE(filesIn(usb()), QStringList{"DBTavelo_le_05032026.zip"});
        QCOMPARE(countArchive(m_school->folder(), report.secondCopy).students, 3);
        QVERIFY(filesIn(m_school->folder().root()).contains("DBTavelo_le_05032026.zip"));
        // No unpacked school left behind by the checks.
        QCOMPARE(names(QDir(m_school->folder().root())
                           .entryList({"*.mdb*", ".*.tmp"}, QDir::Files | QDir::Hidden)),
                 QStringList());
    }

    // A second place that is missing or fails: the first copy is written all the same, and the
    // failure says where and why.
    void aFailingSecondPlaceNeverStopsTheFirstCopy_data()
    {
        QTest::addColumn<QString>("place"); // under the USB folder
        QTest::addColumn<QString>("said");
        QTest::newRow("unplugged") << "CLE"
                                   << "est introuvable";
        QTest::newRow("a file") << "notes.txt"
                                << "n'est pas un dossier";
        // The archive's own name taken by a folder there: the copy cannot be put in place.
        QTest::newRow("name taken") << "occupé"
                                    << "n'a pas pu être mise en place";
        QTest::newRow("read-only") << "lecture seule"
                                   << "a échoué";
    }

    void aFailingSecondPlaceNeverStopsTheFirstCopy()
    {
        QFETCH(QString, place);
        QFETCH(QString, said);
        const QString path = usb() + '/' + place;
        if (place == "notes.txt")
            QVERIFY(touch(path));
        if (place == "occupé")
            QVERIFY(QDir().mkpath(path + "/DBTavelo_le_05032026.zip"));
        if (place == "lecture seule") {
            if (::geteuid() == 0)
                QSKIP("Permissions do not stop the superuser's writes.");
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        }
        addStudents(2, "ELEVE");
        const BackupReport report
            = runBackup(m_school->folder(), QDate(2026, 3, 5), policyWith(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(report.written, qPrintable(report.error));
        QVERIFY(QFile::exists(m_school->folder().root() + "/DBTavelo_le_05032026.zip"));
        QVERIFY2(report.secondError.contains(said), qPrintable(report.secondError));
        QVERIFY(report.secondError.contains(QDir::toNativeSeparators(path)));
        QVERIFY(report.secondCopy.isEmpty());
        if (QFileInfo(path).isDir())
            QCOMPARE(filesIn(path).filter(".tmp"), QStringList());
    }

    // An archive damaged between its writing and its check is caught: the backup fails, saying
    // so, and the day's earlier archive stays as it was.
    void aDamagedArchiveIsCaught_data()
    {
        QTest::addColumn<bool>("insideDatabase");
        QTest::addColumn<QString>("said");
        QTest::newRow("database pages") << true << "endommagée";
        QTest::newRow("compressed bytes") << false << "endommagée";
    }

    void aDamagedArchiveIsCaught()
    {
        QFETCH(bool, insideDatabase);
        QFETCH(QString, said);
        addStudents(200, "ELEVE");
        const QDate day(2026, 3, 5);
        QVERIFY(runBackup(m_school->folder(), day, policyWith({})).written);
        const QString archive = backupArchivePath(m_school->folder(), day);
        QFile earlier(archive);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        earlier.close();

        addStudents(1, "APRES");
        BackupOptions options;
        options.check = [insideDatabase](const QString &written, QString *) {
            return insideDatabase ? damageDatabaseInside(written) : flipCompressedByte(written);
        };
        const BackupReport report = runBackup(m_school->folder(), day, policyWith(usb()), options);
        QVERIFY(!report.written);
        QVERIFY2(report.error.contains("vérification") && report.error.contains(said),
                 qPrintable(report.error));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        // Nothing went to the second place, nothing was removed.
        QCOMPARE(filesIn(usb()), QStringList());
        QVERIFY(report.removed.isEmpty());
        QCOMPARE(filesIn(m_school->folder().root()).filter(".tmp"), QStringList());
    }

    void homeSummaryNotice_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("daysSinceCopy");
        QTest::addColumn<QString>("said");
        QTest::newRow("none set") << "none" << 0 << "";
        QTest::newRow("missing") << "missing" << 0 << "introuvable";
        QTest::newRow("no copy yet") << "empty" << 0 << "Aucune sauvegarde";
        QTest::newRow("within the interval") << "copy" << 15 << "";
        QTest::newRow("older than the interval") << "copy" << 16 << "il y a 16 jours";
    }

    void homeSummaryNotice()
    {
        QFETCH(QString, setup);
        QFETCH(int, daysSinceCopy);
        QFETCH(QString, said);
        const QDate today(2027, 1, 10);
        BackupPolicy policy = policyWith(setup == "none" ? QString() : usb() + "/CLE");
        if (setup != "none" && setup != "missing")
            QVERIFY(QDir().mkpath(policy.secondPlace));
        if (setup == "copy")
            QVERIFY(
                touch(policy.secondPlace + '/' + backupArchiveName(today.addDays(-daysSinceCopy))));
        const QString notice = secondPlaceNotice(m_school->folder(), policy, today);
        QVERIFY2(said.isEmpty() ? notice.isEmpty() : notice.contains(said), qPrintable(notice));
    }

    // Archives of both places, newest first, with what each holds; other files are not offered.
    void theRestoreListOffersBothPlaces()
    {
        const WorkFolder &folder = m_school->folder();
        addStudents(1, "A");
        QVERIFY(runBackup(folder, QDate(2026, 1, 31), policyWith(usb())).written);
        addStudents(2, "B");
        QVERIFY(m_school->addPayment(1, 1) > 0);
        QVERIFY(runBackup(folder, QDate(2026, 2, 15), policyWith({})).written);
        addStudents(3, "C");
        QVERIFY(runBackup(folder, QDate(2026, 3, 2), policyWith(usb())).written);
        QVERIFY(touch(usb() + "/DBTavelo_le_01012026 (copie).zip"));
        QVERIFY(touch(folder.root() + "/autre.zip"));

        const QList<ListedArchive> listed = listBackupArchives(folder, usb());
        QStringList seen;
        for (const ListedArchive &a : listed) {
            const ArchiveCounts counts = countArchive(folder, a.path);
            QVERIFY2(counts.error.isEmpty(), qPrintable(counts.error));
            QVERIFY(a.bytes > 0);
            seen << QStringLiteral("%1 %2 %3/%4")
                        .arg(a.day.toString("dd/MM/yyyy"), a.inSecondPlace ? "USB" : "PC")
                        .arg(counts.students)
                        .arg(counts.payments);
        }
        QCOMPARE(seen,
                 QStringList({"02/03/2026 PC 6/1", "02/03/2026 USB 6/1", "15/02/2026 PC 3/1",
                              "31/01/2026 PC 1/0", "31/01/2026 USB 1/0"}));
        // A file that is no archive is said unreadable, not counted.
        QVERIFY(touch(usb() + "/DBTavelo_le_01042026.zip"));
        QVERIFY(!countArchive(folder, usb() + "/DBTavelo_le_01042026.zip").error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackupKeeping)
#include "tst_backupkeeping.moc"
