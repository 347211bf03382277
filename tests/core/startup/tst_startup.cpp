/*
 * Qt Test cases for starting a run. They cover appending the current year to the year table and
 * creating a new school file with its first administrator. They also check that a failed or
 * interrupted creation leaves no file, the owner-only permissions, literal reading of a settings
 * text, wiping a password, and locating program, report and work folders. Each slot builds its own
 * temporary directory or TestSchool, so no case depends on another; data-driven slots take their
 * rows from the matching `_data` slot. Several cases pass a SchoolCreation whose `fill` adds
 * content and whose `beforeStep` is called before each CreationStep and can stop creation there or
 * act at that moment.
 */
#include "core/reports/reportcatalogue.h"
#include "core/session/passwords.h"
#include "core/startup/programfiles.h"
#include "core/startup/schoolsetup.h"
#include "core/startup/yearlist.h"
#include "support/testschool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// Lets CreationStep be a QTest column type, so interruptedCreationLeavesNothing_data can add one
// row per step and the test can QFETCH it.
Q_DECLARE_METATYPE(tavelo::CreationStep)

// The start of a run: the year list, and a new school made on purpose.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the years already stored, the date of the start, and the years expected back
    // in table order. An empty table gets the date's year, so 2026-12-15 gives "2026". A stored
    // "2025" on the first of January 2026 gets "2026" appended. A year already present adds
    // nothing.
    void yearList_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("empty table") << QStringList{} << QDate(2026, 12, 15) << QStringList{"2026"};
        QTest::newRow("first of January")
            << QStringList{"2025"} << QDate(2026, 1, 1) << QStringList{"2025", "2026"};
        QTest::newRow("already there")
            << QStringList{"2025", "2026"} << QDate(2026, 6, 1) << QStringList{"2025", "2026"};
        // Only the current year is appended, so 2023 to 2025 stay missing between "2022" and
        // "2026".
        QTest::newRow("a gap is not filled")
            << QStringList{"2022"} << QDate(2026, 3, 1) << QStringList{"2022", "2026"};
        // A later year already last counts as present: "2027" with a 2026 date adds nothing.
        QTest::newRow("later year last")
            << QStringList{"2027"} << QDate(2026, 3, 1) << QStringList{"2027"};
        // Only the last row counts, whatever comes before it.
        QTest::newRow("last row decides") << QStringList{"2030", "2024"} << QDate(2026, 3, 1)
                                          << QStringList{"2030", "2024", "2026"};
    }

    // Writes the stored years, calls appendCurrentYear twice with the same date, then walks the
    // table with First/Eof/Next and compares the years read with the expected list.
    void yearList()
    {
        QFETCH(QStringList, stored);
        QFETCH(QDate, today);
        QFETCH(QStringList, after);
        TestSchool school;
        Table &years = school[tables::Annee];
        for (const QString &y : stored)
            QVERIFY(TestSchool::add(years, {{u"Année", y}}) > 0);
        QVERIFY(appendCurrentYear(years, today));
        QVERIFY(appendCurrentYear(years, today)); // a second start the same day adds nothing
        // The table is refreshed before the walk so the rows read include those that
        // appendCurrentYear wrote.
        QVERIFY(years.Refresh());
        QStringList read;
        for (years.First(); !years.Eof(); years.Next())
            read << years.text(u"Année");
        QCOMPARE(read, after);
    }

    // Creates a school in an empty temporary folder, then opens the file to check what was
    // written. It expects exactly one user, stored as "DIRECTEUR" although "directeur" was typed,
    // of type Administrateur and numbered 1. The password must be stored hashed and still verify
    // against "s3cret". The file must also hold one settings row and the year of the given date.
    void newSchool()
    {
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        QString error;
        QVERIFY2(createSchoolDatabase(folder, "directeur", "s3cret", QDate(2026, 12, 15), &error),
                 qPrintable(error));
        Database db;
        QVERIFY(db.open(folder.databasePath(), QString(), &error));
        Table &users = db[tables::Utilisateurs];
        QCOMPARE(users.RecordCount(), 1);
        QCOMPARE(users.text(u"Utilisateur"), QStringLiteral("DIRECTEUR"));
        QCOMPARE(users.text(u"Type"), QStringLiteral("Administrateur"));
        QCOMPARE(users.integer(u"Numéro"), 1);
        // Both checks are needed: the stored text must be in hashed form, and it must still match
        // the password typed at creation.
        QVERIFY(isHashedPassword(users.text(u"Passe")));
        QVERIFY(VerifyPassword(users.text(u"Passe"), "s3cret").matches);
        QCOMPARE(db[tables::Parametres].RecordCount(), 1);
        QCOMPARE(db[tables::Annee].text(u"Année"), QStringLiteral("2026"));
        db.close();

        // Never over an existing school.
        QVERIFY(!createSchoolDatabase(folder, "AUTRE", "x", QDate(2026, 12, 15), &error));
        // The refusal comes back through the error out-parameter. Reopening the file then shows
        // the first administrator still in place, so the existing school was not touched.
        QVERIFY(error.contains("existe déjà"));
        QVERIFY(db.open(folder.databasePath(), QString(), &error));
        QCOMPARE(db[tables::Utilisateurs].text(u"Utilisateur"), QStringLiteral("DIRECTEUR"));
    }

    // Each row breaks one rule for the first administrator: a name of two spaces counts as empty,
    // 21 characters is too long for a name, the password is empty, or 30 characters is too long
    // for a password.
    void badAdministratorLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty name") << "  "
                                    << "x";
        QTest::newRow("name too long") << QString(21, u'A') << "x";
        QTest::newRow("empty password") << "ADMIN"
                                        << "";
        QTest::newRow("password too long") << "ADMIN" << QString(30, u'x');
    }

    // A bad administrator must be refused before any file is made: the call returns false, fills
    // the error, and the database path does not exist.
    void badAdministratorLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        QString error;
        QVERIFY(!createSchoolDatabase(folder, name, password, QDate(2026, 12, 15), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    // One row per CreationStep, so each run of the test stops creation at a different step.
    void interruptedCreationLeavesNothing_data()
    {
        QTest::addColumn<CreationStep>("step");
        QTest::newRow("folder") << CreationStep::Folder;
        QTest::newRow("file") << CreationStep::File;
        QTest::newRow("settings row") << CreationStep::Settings;
        QTest::newRow("year") << CreationStep::Year;
        QTest::newRow("administrator") << CreationStep::Administrator;
        QTest::newRow("contents") << CreationStep::Contents;
        QTest::newRow("sync") << CreationStep::Sync;
        QTest::newRow("move") << CreationStep::Move;
    }

    // A failure at any step leaves no school, not even part of one, and no litter: the next
    // attempt makes a whole one.
    void interruptedCreationLeavesNothing()
    {
        QFETCH(CreationStep, step);
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        SchoolCreation how;
        // The fill hook adds one Groupe row "DÉMO", so the second, complete creation can be
        // checked for the content it wrote.
        how.fill = [](Database &db, QString *) {
            return TestSchool::add(db[tables::Groupe], {{u"Groupe", "DÉMO"}}) > 0;
        };
        // Returning false for the row's step stops creation just before it; the error must then
        // mention an interruption.
        how.beforeStep = [step](CreationStep now) {
            return now != step;
        };
        QString error;
        QVERIFY(!createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error, how));
        QVERIFY2(error.contains("interrompue"), qPrintable(error));
        QVERIFY(!QFile::exists(folder.databasePath()));
        // The listing includes hidden entries, so a hidden temporary file or a journal left behind
        // would make the comparison fail.
        const QDir schoolDir = QFileInfo(folder.databasePath()).dir();
        QCOMPARE(schoolDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // With the hook cleared every step runs. The same folder must now give a whole school:
        // only BDTavelo.mdb in the folder, one user, one settings row, one year and the filled
        // group.
        how.beforeStep = {};
        QVERIFY2(createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error, how),
                 qPrintable(error));
        QCOMPARE(schoolDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"BDTavelo.mdb"});
        Database db;
        QVERIFY(db.open(folder.databasePath(), QString(), &error));
        QCOMPARE(db[tables::Utilisateurs].RecordCount(), 1);
        QCOMPARE(db[tables::Parametres].RecordCount(), 1);
        QCOMPARE(db[tables::Annee].RecordCount(), 1);
        QCOMPARE(db[tables::Groupe].text(u"Groupe"), "DÉMO");
    }

    // The fill hook fails with its own message. createSchoolDatabase must return that exact text
    // as its error and leave no file at the database path.
    void failedFillingLeavesNothing()
    {
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        SchoolCreation how;
        how.fill = [](Database &, QString *error) {
            *error = "disque plein";
            return false;
        };
        QString error;
        QVERIFY(!createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error, how));
        QCOMPARE(error, "disque plein");
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    // Another process made the school while this one was building: its school stays.
    void schoolThatAppearedMeanwhileIsKept()
    {
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        SchoolCreation how;
        // Just before the Move step, the hook writes a file at the final path. Creation must then
        // refuse with "existe déjà", leave that file byte for byte, and remove its own temporary
        // file, so BDTavelo.mdb is the only entry.
        how.beforeStep = [&folder](CreationStep now) {
            if (now == CreationStep::Move) {
                QFile other(folder.databasePath());
                other.open(QIODevice::WriteOnly);
                other.write("the other school");
            }
            return true;
        };
        QString error;
        QVERIFY(!createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error, how));
        QVERIFY2(error.contains("existe déjà"), qPrintable(error));
        QFile other(folder.databasePath());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("the other school"));
        QCOMPARE(QFileInfo(folder.databasePath())
                     .dir()
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"BDTavelo.mdb"});
    }

    // A creation killed half-way leaves a hidden temporary file; a later one clears it, but never
    // the file of a creation still running.
    void abandonedTemporaryFilesAreCleared()
    {
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        const QString schoolDir = QFileInfo(folder.databasePath()).path();
        QVERIFY(QDir().mkpath(schoolDir));
        // Two temporary names in the hidden ".BDTavelo.mdb.<id>.tmp" form. The abandoned one also
        // gets a "-wal" companion.
        const QString abandoned = schoolDir + "/.BDTavelo.mdb.0123456789abcdef.tmp";
        const QString running = schoolDir + "/.BDTavelo.mdb.fedcba9876543210.tmp";
        for (const QString &path : {abandoned, abandoned + "-wal", running}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the modification time tells them apart. The abandoned file and its companion
            // are dated one day back, while the running one keeps the time it was written.
            if (path != running)
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                      QFileDevice::FileModificationTime));
        }
        QString error;
        QVERIFY2(createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error),
                 qPrintable(error));
        // After a successful creation, only the fresh temporary file and the new school remain, so
        // the day-old file and its "-wal" were removed.
        QCOMPARE(QDir(schoolDir).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".BDTavelo.mdb.fedcba9876543210.tmp", "BDTavelo.mdb"}));
    }

    // The database deleted and its journal left: SQLite would replay the old school into the
    // new file. The creation refuses, says what the file is, and touches nothing.
    void creationRefusesALeftoverJournal_data()
    {
        // One row per companion file SQLite can leave next to a database: write-ahead log, shared
        // memory and rollback journal.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("write-ahead log") << "-wal";
        QTest::newRow("shared memory") << "-shm";
        QTest::newRow("rollback journal") << "-journal";
    }

    // Leaves a 4096-byte file named after the database plus the row's suffix. Creation must
    // refuse, name that file, and ask for it to be moved or deleted. Afterwards the folder must
    // hold only that file, still 4096 bytes long.
    void creationRefusesALeftoverJournal()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const WorkFolder folder(dir.path());
        const QString schoolDir = QFileInfo(folder.databasePath()).path();
        QVERIFY(QDir().mkpath(schoolDir));
        QFile journal(folder.databasePath() + suffix);
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(4096, 'j'));
        journal.close();
        QString error;
        QVERIFY(!createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error));
        QVERIFY2(error.contains("BDTavelo.mdb" + suffix + " est un reste du journal"),
                 qPrintable(error));
        QVERIFY(error.contains("déplacez ou supprimez ce fichier"));
        QCOMPARE(QDir(schoolDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"BDTavelo.mdb" + suffix});
        QCOMPARE(QFileInfo(journal).size(), 4096);
    }

    void schoolIsPrivateToItsOwner()
    {
        QTemporaryDir dir;
        // The folder name has a space and an accent, and every level above the database is made by
        // the creation itself.
        const WorkFolder folder(dir.filePath("nouvelle école"));
        QString error;
        QVERIFY2(createSchoolDatabase(folder, "ADMIN", "x", QDate(2026, 12, 15), &error),
                 qPrintable(error));
        // The User flags describe the running process's own access and are masked off. What
        // remains on the file must be owner read and write only, with no group or other bits.
        const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(folder.databasePath()) & ~user,
                 QFile::ReadOwner | QFile::WriteOwner);
        // Walks up from the database's folder to the temporary root. Every folder creation made
        // must be owner read, write and search only.
        for (QString at = QFileInfo(folder.databasePath()).path(); at != dir.path();
             at = QFileInfo(at).path()) {
            QCOMPARE(QFile::permissions(at) & ~user,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    void settingsAreReadLiterally_data()
    {
        // The values are read as written. Commas, semicolons, backslashes and '#' stay, and the
        // trailing "\r\n" is dropped. Spaces around '=' and around the value are trimmed, but not
        // inside double quotes. A key under [General] counts, while a key in another section or a
        // missing key gives an empty string.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("password");
        QTest::newRow("commas, semicolons, backslashes")
            << QByteArray("DatabasePassword=a,b;c\\d\\n#e\r\n") << "a,b;c\\d\\n#e";
        QTest::newRow("in the General section, spaces around")
            << QByteArray("[General]\nDatabasePassword = mot de passe \n") << "mot de passe";
        QTest::newRow("quotes keep spaces") << QByteArray("DatabasePassword=\" x \"\n") << " x ";
        QTest::newRow("another section is not ours")
            << QByteArray("[Autre]\nDatabasePassword=non\n") << "";
        QTest::newRow("absent") << QByteArray("Autre=1\n") << "";
    }

    void settingsAreReadLiterally()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, password);
        // settingValue works on the raw bytes of the settings text, with no file involved.
        QCOMPARE(settingValue(ini, u"DatabasePassword"), password);
    }

    void wipedPasswordLeavesNoCopy()
    {
        // `shared` is an implicit copy that points at the same characters as `typed`.
        QString typed = QString::fromUtf8("sécret-123");
        const QString shared = typed;
        // After wiping, the variable is empty, and the shared copy reads as ten NUL characters,
        // one for each character of "sécret-123".
        wipePassword(typed);
        QVERIFY(typed.isEmpty());
        // Every copy that shared the characters is overwritten too.
        QCOMPARE(shared, QString(10, QChar(0)));
        // A QStringLiteral starts out on static data; the test only requires that the variable
        // ends up empty.
        QString literal = QStringLiteral("littéral");
        wipePassword(literal);
        QVERIFY(literal.isEmpty());
    }

    // Where shipped files are read and where a school lives, from the folders beside the program.
    void programFiles_data()
    {
        // Columns: the program's folder, the folders to make under a temporary root, whether the
        // program counts as installed, the folder of shipped files, and the default home.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("home");
        // An Imprimer beside the program means a build folder: shipped files and home are both the
        // program's folder.
        QTest::newRow("build folder")
            << "build" << QStringList{"build/Imprimer"} << false << "build"
            << "build";
        // No Imprimer beside the program, and an Imprimer under usr/share/tavelo, means installed.
        // Shipped files then come from usr/share/tavelo, and home is the data folder passed to
        // ProgramFiles.
        QTest::newRow("installed")
            << "usr/bin" << QStringList{"usr/bin", "usr/share/tavelo/Imprimer"} << true
            << "usr/share/tavelo"
            << "data/Tavelo";
        // A build folder that happens to sit beside a share/tavelo keeps its own files.
        QTest::newRow("build folder in a prefix")
            << "usr/bin" << QStringList{"usr/bin/Imprimer", "usr/share/tavelo/Imprimer"} << false
            << "usr/bin"
            << "usr/bin";
        // With no Imprimer anywhere, the program's own folder serves for both shipped files and
        // home.
        QTest::newRow("program alone") << "opt/bin" << QStringList{"opt/bin"} << false << "opt/bin"
                                       << "opt/bin";
    }

    void programFiles()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, folders);
        QFETCH(QString, shared);
        QFETCH(QString, home);
        QTemporaryDir root;
        for (const QString &f : folders)
            QVERIFY(QDir(root.path()).mkpath(f));
        // The second argument is the data folder, used as home only when the program counts as
        // installed.
        const ProgramFiles files(root.filePath(program), root.filePath("data/Tavelo"));
        // QTEST compares with the "installed" column directly, which is why that column is never
        // fetched.
        QTEST(files.installed(), "installed");
        QCOMPARE(files.sharedFolder(), root.filePath(shared));
        // Reports and files are always the Imprimer and Fichiers folders under whichever shared
        // folder was chosen.
        QCOMPARE(files.reportsFolder(), root.filePath(shared + "/Imprimer"));
        QCOMPARE(files.filesFolder(), root.filePath(shared + "/Fichiers"));
        QCOMPARE(files.defaultHome(), root.filePath(home));
    }

    // Installed, the user's data folder is the school's unless --home or TAVELO_HOME says
    // otherwise; it is made, closed to other users, only when it is the one chosen.
    void installedHome()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("usr/bin"));
        QVERIFY(QDir(root.path()).mkpath("usr/share/tavelo/Imprimer"));
        const QString data = root.filePath("home/.local/share/Tavelo");
        const ProgramFiles files(root.filePath("usr/bin"), data);

        // TAVELO_HOME wins over the data folder, and an explicit folder as first argument wins
        // over both. After these choices the data folder must still not exist, because it was not
        // the one chosen.
        qputenv("TAVELO_HOME", root.filePath("env").toUtf8());
        QCOMPARE(chooseWorkFolder(QString(), files).root(), root.filePath("env"));
        QCOMPARE(chooseWorkFolder(root.filePath("option"), files).root(), root.filePath("option"));
        // Unset here so the later cases, and workFolder, see no TAVELO_HOME.
        qunsetenv("TAVELO_HOME");
        QCOMPARE(chooseWorkFolder(root.filePath("option"), files).root(), root.filePath("option"));
        QVERIFY(!QFileInfo::exists(data));

        // With neither given, the data folder is chosen and created, with no group or other bits.
        // The database path lies under it at "Base de données/Compte réel/BDTavelo.mdb".
        const WorkFolder folder = chooseWorkFolder(QString(), files);
        QCOMPARE(folder.root(), data);
        QVERIFY(QFileInfo(data).isDir());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE((QFile::permissions(data) & others).toInt(), 0);
        QCOMPARE(folder.databasePath(), data + "/Base de données/Compte réel/BDTavelo.mdb");
        // A second start finds it as it was.
        QCOMPARE(chooseWorkFolder(QString(), files).root(), data);
    }

    // Report definitions: the school's own Imprimer/ first, one file at a time, else the
    // package's.
    void installedReports()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("usr/bin"));
        QVERIFY(QDir(root.path()).mkpath("usr/share/tavelo/Imprimer"));
        QVERIFY(QDir(root.path()).mkpath("school/Imprimer"));
        // Writes "{}" and succeeds only if the file opened and both bytes were written.
        const auto touch = [&root](const QString &path) {
            QFile f(root.filePath(path));
            return f.open(QIODevice::WriteOnly) && f.write("{}") == 2;
        };
        QVERIFY(touch("usr/share/tavelo/Imprimer/Frais.json"));
        QVERIFY(touch("usr/share/tavelo/Imprimer/ListeEtudiants.json"));
        QVERIFY(touch("school/Imprimer/ListeEtudiants.json"));
        const ProgramFiles files(root.filePath("usr/bin"), root.filePath("data"));
        const WorkFolder school(root.filePath("school"));
        // ListeEtudiants exists in both Imprimer folders, so the school's copy wins. Frais exists
        // only in the package's folder, so it comes from there.
        QCOMPARE(
            reportDefinitionPath("ListeEtudiants", school.reportsFolder(), files.reportsFolder()),
            root.filePath("school/Imprimer/ListeEtudiants.json"));
        QCOMPARE(reportDefinitionPath("Frais", school.reportsFolder(), files.reportsFolder()),
                 root.filePath("usr/share/tavelo/Imprimer/Frais.json"));
    }

    void workFolder()
    {
        // WorkFolder::resolve follows the same order: the explicit folder, then TAVELO_HOME, then
        // the default root given last.
        qputenv("TAVELO_HOME", "/tmp/from-env");
        QCOMPARE(WorkFolder::resolve("/tmp/option", "/opt/tavelo").root(), QString("/tmp/option"));
        QCOMPARE(WorkFolder::resolve(QString(), "/opt/tavelo").root(), QString("/tmp/from-env"));
        qunsetenv("TAVELO_HOME");
        // Under the default root, the database lives at "Base de données/Compte
        // réel/BDTavelo.mdb".
        const WorkFolder folder = WorkFolder::resolve(QString(), "/opt/tavelo");
        QCOMPARE(folder.databasePath(),
                 QString("/opt/tavelo/Base de données/Compte réel/BDTavelo.mdb"));

        QTemporaryDir dir;
        const WorkFolder here(dir.path());
        // databasePassword reads DatabasePassword from the settings file, but
        // TAVELO_DATABASE_PASSWORD takes precedence when set. The variable is unset again at the
        // end.
        QFile ini(here.settingsPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("DatabasePassword=1234abcde5678\n");
        ini.close();
        QCOMPARE(here.databasePassword(), QString("1234abcde5678"));
        qputenv("TAVELO_DATABASE_PASSWORD", "from-env");
        QCOMPARE(here.databasePassword(), QString("from-env"));
        qunsetenv("TAVELO_DATABASE_PASSWORD");
    }
};

// Runs every private slot under a QCoreApplication with no GUI; the .moc include provides the
// meta-object for this Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
