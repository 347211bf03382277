/*
 * Runs the built program, found through TAVELO_BINARY, as a child process and checks each
 * command's exit code, standard output and standard error. The commands covered are init, import,
 * export to CSV and to xlsx, backup, restore and bad arguments. Qt Test runs the slots in
 * declaration order. Most of them share one home folder that initTestCase sets up, so later tests
 * see the accounts and rows earlier ones stored. Others pass a second --home of their own, after
 * the shared one, and so work on a fresh school.
 */
#include "core/data/database.h"
#include "core/session/passwords.h"
#include "support/testschool.h"
#include "support/xlsxreadback.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tavelo;

// The program as a script calls it: exit codes, stdout and stderr.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // The shared home of every test that names no --home of its own, removed with the test object.
    QTemporaryDir m_home;

    // code stays -1 when the process could not be started.
    struct Result
    {
        int code = -1;
        QByteArray out;
        QString err;
    };

    Result run(const QStringList &arguments, const QByteArray &input = {},
               const QStringList &environment = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed from the inherited environment so the runner's own settings reach no test; a
        // test that needs them passes them in environment.
        env.remove("TAVELO_HOME");
        env.remove("TAVELO_ADMIN_PASSWORD");
        // Each entry is split at its first '=', so a value may itself contain '='.
        for (const QString &e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        p.setProcessEnvironment(env);
        // The shared home always comes first; a test's own --home, given later in arguments, is
        // the one its checks rely on.
        p.start(qEnvironmentVariable("TAVELO_BINARY"),
                QStringList{"--home", m_home.path()} + arguments);
        if (!p.waitForStarted())
            return {};
        // Stdin is written and closed, so a command reading it sees end of file; an empty input
        // gives an empty stream.
        p.write(input);
        p.closeWriteChannel();
        // Waits at most a minute. Stdout stays bytes for exact comparison, and stderr is decoded
        // as UTF-8 for the contains checks.
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The stored password of an account, as another program reads the file.
    QString storedPassword(const QString &user)
    {
        // Reads the password column straight from the database file, not through the program, so a
        // test sees what is really stored.
        return test::TestSchool::passwordInFile(
            m_home.filePath("Base de données/Compte réel/BDTavelo.mdb"), user);
    }

private Q_SLOTS:
    // Before init the home holds no database, so export fails with code 1; then init, given only
    // the admin name in lower case, reports it in capitals.
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("TAVELO_BINARY")));
        const Result missing = run({"export", "Groupe"});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.contains("introuvable"));

        const Result init = run({"init"}, {}, {"TAVELO_ADMIN_NAME=directeur"});
        QCOMPARE(init.code, 0);
        QVERIFY(init.err.contains("Administrateur : DIRECTEUR"));
        // No password given: one is made and shown once.
        QRegularExpression shown("Mot de passe : (\\S{14})");
        // Fourteen non-space characters after the label: the made password.
        QVERIFY2(shown.match(init.err).hasMatch(), qPrintable(init.err));
    }

    // A second init on the shared home fails and changes nothing: the accounts still list
    // DIRECTEUR and no AUTRE.
    void initNeverOverwrites()
    {
        const Result again
            = run({"init"}, {}, {"TAVELO_ADMIN_NAME=AUTRE", "TAVELO_ADMIN_PASSWORD=x"});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains("existe déjà"));
        const Result users = run({"export", "Utilisateurs"});
        QVERIFY(users.out.contains("DIRECTEUR"));
        QVERIFY(!users.out.contains("AUTRE"));
    }

    void importThenExportWithFilterAndSort()
    {
        // Four groups with CRLF line ends; keys follow import order, C 1, A 2, B 3, AB 4.
        const Result imported = run({"import", "Groupe"}, "Groupe\r\nC\r\nA\r\nB\r\nAB\r\n");
        QCOMPARE(imported.code, 0);
        QVERIFY(imported.err.contains("4 ligne(s) ajoutée(s) à Groupe"));
        // The pattern '*a*' keeps A and AB despite their capitals, and the descending sort gives
        // 4,AB then 2,A under the header N°,Groupe, each line ending in CRLF.
        const Result filtered
            = run({"export", "Groupe", "--filter", "Groupe like '*a*'", "--sort", "Groupe DESC"});
        QCOMPARE(filtered.code, 0);
        QCOMPARE(filtered.out, QByteArray("N°,Groupe\r\n4,AB\r\n2,A\r\n"));
    }

    // The rows as the table shows them with that filter and sort, every field under its name,
    // typed; a failure is said and leaves no file.
    void exportToWorkbook()
    {
        // An own home, so these Paiement rows are the only ones in it.
        QTemporaryDir home;
        const QStringList admin{"TAVELO_ADMIN_NAME=ADMIN", "TAVELO_ADMIN_PASSWORD=x"};
        QCOMPARE(run({"--home", home.path(), "init"}, {}, admin).code, 0);
        // Dates as dd/MM/yyyy, amounts with a dot, lines ending in LF.
        QCOMPARE(run({"--home", home.path(), "import", "Paiement"},
                     "NomPrénom,DatePaiement,Montant\nBENALI,31/12/2025,1500.5\n"
                     "ZERROUK,01/01/2026,200\nHADDAD,02/01/2026,1234567.25\n")
                     .code,
                 0);
        const QString book = home.filePath("paiements.xlsx");
        // The filter keeps BENALI and HADDAD but not ZERROUK, which has no A; sorted descending,
        // HADDAD comes first, so the sheet holds the header and two rows.
        const Result written
            = run({"--home", home.path(), "export", "Paiement", "--filter", "NomPrénom like '*A*'",
                   "--sort", "NomPrénom DESC", "--xlsx", book});
        QVERIFY2(written.code == 0, qPrintable(written.err));
        // With --xlsx nothing goes to stdout.
        QVERIFY(written.out.isEmpty());
        QString error;
        // An empty object means the workbook could not be read, the reason being in error.
        const QJsonObject read = test::readXlsx(book, &error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        const QJsonObject sheet = read["sheets"].toArray()[0].toObject();
        QCOMPARE(sheet["name"].toString(), QStringLiteral("Paiement"));
        // The header row is frozen, the panes splitting at A2.
        QCOMPARE(sheet["freeze"].toString(), QStringLiteral("A2"));
        // Each header cell is an array whose first element is its text; columns are found by
        // title, so the checks hold whatever their order.
        const QJsonArray header = sheet["rows"].toArray()[0].toArray();
        QStringList titles;
        for (const QJsonValue &cell : header)
            titles << cell.toArray()[0].toString();
        const int name = int(titles.indexOf("NomPrénom"));
        const int day = int(titles.indexOf("DatePaiement"));
        const int amount = int(titles.indexOf("Montant"));
        QVERIFY(name >= 0 && day >= 0 && amount >= 0);
        QCOMPARE(sheet["rows"].toArray().size(), 3);
        QCOMPARE(test::xlsxCell(sheet, 1, name)[0].toString(), QStringLiteral("HADDAD"));
        QCOMPARE(test::xlsxCell(sheet, 2, name)[0].toString(), QStringLiteral("BENALI"));
        // A cell reads as value, type and number format: the date typed as a date with format
        // dd/mm/yyyy, the amount as a number with a DA format.
        QCOMPARE(test::xlsxCell(sheet, 1, day), QJsonArray({"02/01/2026", "d", "dd/mm/yyyy"}));
        QCOMPARE(test::xlsxCell(sheet, 2, amount), QJsonArray({1500.5, "n", "#,##0.00 \"DA\""}));
        // The largest amount keeps its cents.
        QCOMPARE(test::xlsxCell(sheet, 1, amount)[0].toDouble(), 1234567.25);

        // A target in a folder that does not exist fails with code 1 and leaves no file behind.
        const QString nowhere = home.filePath("absent/paiements.xlsx");
        const Result failed = run({"--home", home.path(), "export", "Paiement", "--xlsx", nowhere});
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.contains("n'existe pas"), qPrintable(failed.err));
        QVERIFY(!QFile::exists(nowhere));
    }

    void refusedImportWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("message");
        QTest::newRow("ISO date") << QByteArray("HADJ Lina,2026-13-01,800\n")
                                  << "Ligne 3, champ « DatePaiement » : « 2026-13-01 » n'est pas "
                                     "une date";
        QTest::newRow("letter O in the year")
            << QByteArray("HADJ Lina,15/01/2O26,800\n") << "Ligne 3, champ « DatePaiement »";
        QTest::newRow("Windows-1252") << QByteArray("H\xC9"
                                                    "DI,15/01/2026,800\n")
                                      << "Ligne 3, champ « NomPrénom » : le texte n'est pas en "
                                         "UTF-8";
        // The length 21 keeps the embedded NUL in the array instead of ending it there.
        QTest::newRow("NUL") << QByteArray("HADJ\0,15/01/2026,800\n", 21)
                             << "Ligne 3, champ « NomPrénom » : caractère de contrôle";
        QTest::newRow("quote in a bare field") << QByteArray("HADJ \"Lina\",15/01/2026,800\n")
                                               << "Ligne 3, champ « NomPrénom » : guillemet";
        QTest::newRow("unterminated quote") << QByteArray("HADJ,15/01/2026,\"800\n")
                                            << "Ligne 3, champ « Montant » : guillemet fermant "
                                               "manquant";
        QTest::newRow("amount in words")
            << QByteArray("HADJ,15/01/2026,huit cents\n") << "Ligne 3, champ « Montant »";
        // A fourth field of twenty digits, beyond any 64-bit integer.
        QTest::newRow("sessions beyond 64 bits")
            << QByteArray("HADJ,15/01/2026,800,99999999999999999999\n")
            << "Ligne 3, champ « NSession »";
    }

    void refusedImportWritesNothing()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, message);
        // Three commas mean four fields, so the header and the good line gain NSession.
        const QByteArray header = bad.count(',') == 3 ? "NomPrénom,DatePaiement,Montant,NSession\n"
                                                      : "NomPrénom,DatePaiement,Montant\n";
        const QByteArray good = bad.count(',') == 3 ? "BENALI Karim,01/12/2026,1500,4\n"
                                                    : "BENALI Karim,01/12/2026,1500\n";
        const Result refused = run({"import", "Paiement"}, header + good + bad);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
        // The whole import is refused: the export afterwards holds only its header line, so the
        // good line before the bad one was not stored either.
        QVERIFY(refused.err.contains("rien n'a été écrit"));
        QCOMPARE(run({"export", "Paiement"}).out.count('\n'), 1);
    }

    void passwordsNeverLeave()
    {
        // A clear password is hashed on the way in; a hash as the program makes them is kept.
        const Result hashed = run({"export", "Utilisateurs"});
        // The administrator made by initTestCase: no argon2id text leaves, and the third field of
        // the first data line, the password, exports empty.
        QVERIFY(!hashed.out.contains("$argon2id$"));
        QCOMPARE(hashed.out.split('\n').value(1).split(',').value(2), QByteArray());
        // A hash as the program makes it; quoted in the CSV because it contains commas.
        const QString current = HashPassword("déjà");
        const Result imported = run({"import", "Utilisateurs"},
                                    "Utilisateur,Passe,Numéro\nCLAIR,en clair,2\nHACHE,\""
                                        + current.toUtf8() + "\",2\n");
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        // Only the kept hash of HACHE is noted, and stderr names CLAIR nowhere.
        QVERIFY2(imported.err.contains("Note : le mot de passe de HACHE était déjà chiffré ; il "
                                       "a été repris tel quel."),
                 qPrintable(imported.err));
        QVERIFY(!imported.err.contains("CLAIR"));
        // HACHE's hash is stored as given; CLAIR's clear text was hashed, and the stored hash
        // verifies against it.
        QCOMPARE(storedPassword("HACHE"), current);
        QVERIFY(isHashedPassword(storedPassword("CLAIR")));
        QVERIFY(VerifyPassword(storedPassword("CLAIR"), "en clair").matches);
        QVERIFY(!run({"export", "Utilisateurs"}).out.contains("argon2"));

        // A weaker or forged "hash" is no hash: it becomes the password, hashed.
        const QString weak = "$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaA";
        // The forged string is taken as a password: what is stored differs from it yet verifies
        // against it.
        QCOMPARE(
            run({"import", "Utilisateurs"}, "Utilisateur,Passe\nFAIBLE,\"" + weak.toUtf8() + "\"")
                .code,
            0);
        QVERIFY(storedPassword("FAIBLE") != weak);
        QVERIFY(VerifyPassword(storedPassword("FAIBLE"), weak).matches);

        const Result empty = run({"import", "Utilisateurs"}, "Utilisateur,Passe\nVIDE,\n");
        QCOMPARE(empty.code, 1);
        QVERIFY2(empty.err.contains("Ligne 2 : champ « Passe » vide"), qPrintable(empty.err));
    }

    // An imported account has one of the program's own levels, its Type and Numéro agreeing;
    // given neither, it gets the restricted one.
    void accountLevelsOnImport_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("outcome"); // "Type,Numéro" stored, or the refusal
        QTest::newRow("administrator by type")
            << QByteArray("A1,p,Administrateur,") << "Administrateur,1";
        QTest::newRow("simple by level") << QByteArray("A2,p,,2") << "Simple,2";
        QTest::newRow("neither") << QByteArray("A3,p,,") << "Simple,2";
        QTest::newRow("both agreeing") << QByteArray("A4,p,Administrateur,1") << "Administrateur,1";
        QTest::newRow("unknown type")
            << QByteArray("A5,p,Superviseur,1") << "« Superviseur » n'est pas un type de compte";
        // Type names are matched exactly, so an all-capitals ADMINISTRATEUR is refused.
        QTest::newRow("type in other letters")
            << QByteArray("A6,p,ADMINISTRATEUR,") << "n'est pas un type de compte";
        QTest::newRow("unknown level")
            << QByteArray("A7,p,,0") << "0 n'est pas un niveau de droits";
        QTest::newRow("disagreeing") << QByteArray("A8,p,Simple,1")
                                     << "le type « Simple » ne va pas avec le niveau de droits 1";
    }

    void accountLevelsOnImport()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, outcome);
        // The first two characters are the account name, A1 to A8, used as the export filter.
        const QByteArray name = line.left(2);
        const Result r = run({"import", "Utilisateurs"}, "Utilisateur,Passe,Type,Numéro\n" + line);
        const Result users = run({"export", "Utilisateurs", "--filter",
                                  "Utilisateur like '" + QString::fromLatin1(name) + "'"});
        // An outcome with a comma is the Type,Numéro stored; one without is the refusal text.
        if (outcome.contains(',')) {
            QVERIFY2(r.code == 0, qPrintable(r.err));
            // The password exports empty, so the name is followed by an empty field, then
            // Type,Numéro.
            QVERIFY2(users.out.contains(name + ",," + outcome.toUtf8()), users.out.constData());
        } else {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains("Ligne 2 : champ") || r.err.contains("Ligne 2 : le type"),
                     qPrintable(r.err));
            QVERIFY2(r.err.contains(outcome), qPrintable(r.err));
            // A refused account is absent: the filtered export holds only its header line.
            QCOMPARE(users.out.count('\n'), 1);
        }
    }

    // A journal left where the database was deleted: init says what it is and creates nothing.
    void initBesideALeftoverJournal()
    {
        // A -wal file of 8192 bytes is written where the database would sit, with no database
        // beside it.
        QTemporaryDir home;
        const QString database = home.filePath("Base de données/Compte réel/BDTavelo.mdb");
        QVERIFY(QDir().mkpath(QFileInfo(database).path()));
        QFile wal(database + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.write(QByteArray(8192, 'w'));
        wal.close();
        // Init must refuse, name the journal file, and create no database.
        const Result r = run({"--home", home.path(), "init"}, {},
                             {"TAVELO_ADMIN_NAME=ADMIN", "TAVELO_ADMIN_PASSWORD=x"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("BDTavelo.mdb-wal est un reste du journal"), qPrintable(r.err));
        QVERIFY(!r.err.contains("Base de données créée"));
        QVERIFY(!QFile::exists(database));
    }

    // A full disk is said to be one, by every command a school runs on it, and nothing is lost.
    void fullDiskIsSaid()
    {
        // Mounting needs root, so the test is skipped without it, and also where the mount is
        // refused.
        if (::geteuid() != 0)
            QSKIP("Mounting a small file system needs root.");
        QTemporaryDir mountPoint;
        QProcess mount;
        // A 3 MB tmpfs gives a disk that fills quickly.
        mount.start("mount", {"-t", "tmpfs", "-o", "size=3m", "tmpfs", mountPoint.path()});
        if (!mount.waitForFinished() || mount.exitCode() != 0)
            QSKIP("This machine lets no file system be mounted.");
        // The guard unmounts on every way out from here, failed checks included.
        auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint.path()}); });
        const QString home = mountPoint.filePath("école");
        const QStringList admin{"TAVELO_ADMIN_NAME=ADMIN", "TAVELO_ADMIN_PASSWORD=x",
                                "TAVELO_TODAY=2026-03-05"};
        QCOMPARE(run({"--home", home, "init"}, {}, admin).code, 0);
        QCOMPARE(run({"--home", home, "import", "Groupe"}, "Groupe\nAVANT\n").code, 0);
        const QString archive = mountPoint.filePath("avant.zip");
        // Taken while there is room; the restore attempt later uses it.
        QCOMPARE(run({"--home", home, "backup", "--to", archive}, {}, admin).code, 0);
        // Fill what is left.
        QFile filler(mountPoint.filePath("remplissage"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Unbuffered writes of 65536, then 8192, then 1024 bytes, each size repeated until a write
        // comes back short; the next size, 128, is below 512 and ends the loop.
        for (qsizetype size = 64 << 10; size >= 512; size /= 8) {
            const QByteArray block(size, 'x');
            while (filler.write(block) == block.size()) { }
        }
        filler.close();

        const QString full = "Le disque est plein";
        // Backup on the full disk says the disk is full, not that the database is broken.
        const Result backup = run({"--home", home, "backup"}, {}, admin);
        QCOMPARE(backup.code, 1);
        QVERIFY2(backup.err.contains(full), qPrintable(backup.err));
        QVERIFY(!backup.err.contains("n'est pas une base de données"));
        QStringList lines;
        // About 900 KB of group names, far more than the room left.
        for (int i = 0; i < 20000; ++i)
            lines << QString("GROUPE %1 AVEC UN NOM ASSEZ LONG POUR REMPLIR").arg(i);
        const Result import = run({"--home", home, "import", "Groupe"},
                                  "Groupe\n" + lines.join('\n').toUtf8() + '\n');
        QCOMPARE(import.code, 1);
        QVERIFY2(import.err.contains(full), qPrintable(import.err));
        // Restore checks free space first, saying how much it needs and how much is left.
        const Result restore = run({"--home", home, "restore", archive});
        QCOMPARE(restore.code, 1);
        QVERIFY2(restore.err.contains("Pas assez de place sur le disque pour restaurer : il faut "),
                 qPrintable(restore.err));
        QVERIFY(restore.err.contains(" Mo libres, il en reste "));
        // Even init of a new home on the same disk reports the full disk.
        const Result init = run({"--home", mountPoint.filePath("autre"), "init"}, {}, admin);
        QCOMPARE(init.code, 1);
        QVERIFY2(init.err.contains(full), qPrintable(init.err));
        // With room again, the school is whole and as it was.
        QVERIFY(QFile::remove(filler.fileName()));
        const Result groups = run({"--home", home, "export", "Groupe"});
        QCOMPARE(groups.code, 0);
        QVERIFY(groups.out.contains("AVANT"));
        // The trailing space matches group 1's name only, not GROUPE 10 and beyond.
        QVERIFY(!groups.out.contains("GROUPE 1 "));
        QVERIFY(QDir(home).entryList({"*.zip"}, QDir::Files).isEmpty());
        QCOMPARE(QDir(home).entryList({".*.tmp*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Reading a file never writes to it: an empty file stays empty, a read-only school exports.
    void exportLeavesTheFileAsItWas()
    {
        // A zero-length file where the database belongs is refused by export and by import, and is
        // still zero bytes after each.
        QTemporaryDir other;
        const QString path = other.filePath("Base de données/Compte réel/BDTavelo.mdb");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile(path).open(QIODevice::WriteOnly);
        const Result empty = run({"--home", other.path(), "export", "Groupe"});
        QCOMPARE(empty.code, 1);
        QVERIFY2(empty.err.contains("n'est pas une base de données"), qPrintable(empty.err));
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(run({"--home", other.path(), "import", "Groupe"}, "Groupe\nA\n").code, 1);
        QCOMPARE(QFileInfo(path).size(), 0);

        // The shared school is made readable by its owner only. The old permissions go back before
        // the checks, so a failing check cannot leave the file read-only for later tests.
        const QString school = m_home.filePath("Base de données/Compte réel/BDTavelo.mdb");
        const auto mode = QFile::permissions(school);
        QVERIFY(QFile::setPermissions(school, QFile::ReadOwner));
        const Result readOnly = run({"export", "Groupe"});
        QFile::setPermissions(school, mode);
        QCOMPARE(readOnly.code, 0);
        QVERIFY(readOnly.out.startsWith("N°,Groupe\r\n"));
    }

    // Two inits on one empty home: exactly one succeeds, the exit codes summing to 1, the other
    // says the school exists, and the database holds a single account.
    void twoInitsAtOnce()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVELO_ADMIN_NAME", "ADMIN");
        env.insert("TAVELO_ADMIN_PASSWORD", "x");
        QProcess first;
        QProcess second;
        // Both are started before either is waited on, so they run at the same time.
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(qEnvironmentVariable("TAVELO_BINARY"), {"--home", home.path(), "init"});
        }
        for (QProcess *p : {&first, &second})
            QVERIFY(p->waitForFinished(60000));
        QCOMPARE(first.exitCode() + second.exitCode(), 1);
        QProcess &loser = first.exitCode() == 1 ? first : second;
        QVERIFY(QString::fromUtf8(loser.readAllStandardError()).contains("existe déjà"));
        // Opened directly, not through the program, to count the accounts.
        Database db;
        QString error;
        QVERIFY2(db.open(home.filePath("Base de données/Compte réel/BDTavelo.mdb"), {}, &error),
                 qPrintable(error));
        QCOMPARE(db[tables::Utilisateurs].RecordCount(), 1);
    }

    // A script backs up, the school changes, the script restores: the archive's school is back,
    // and an archive that is not one changes nothing.
    void backupThenRestore()
    {
        // A fixed day makes the archive name known in advance: DBTavelo_le_ followed by that day
        // as ddMMyyyy.
        const QStringList day{"TAVELO_TODAY=2026-03-05"};
        const Result backup = run({"backup"}, {}, day);
        QCOMPARE(backup.code, 0);
        const QString archive = m_home.filePath("DBTavelo_le_05032026.zip");
        QVERIFY2(backup.err.contains("Sauvegarde écrite : " + archive), qPrintable(backup.err));
        // The backup's day is recorded in Paramètres.
        QVERIFY(run({"export", "Paramètres"}).out.contains(",05/03/2026\r\n"));
        const QString elsewhere = m_home.filePath("copie.zip");
        QCOMPARE(run({"backup", "--to", elsewhere}, {}, day).code, 0);
        QVERIFY(QFile::exists(elsewhere));
        // Never over the school itself.
        const Result overSchool
            = run({"backup", "--to", m_home.filePath("Base de données/Compte réel/BDTavelo.mdb")},
                  {}, day);
        // Writing the backup over the database file itself is refused, and the recorded day stays
        // the same.
        QCOMPARE(overSchool.code, 1);
        QVERIFY2(overSchool.err.contains("ne peut pas être écrite à la place de"),
                 qPrintable(overSchool.err));
        QVERIFY(run({"export", "Paramètres"}).out.contains(",05/03/2026\r\n"));

        // The Groupe export at backup time, compared after the restore; APRES is added after it.
        const QByteArray groupsBefore = run({"export", "Groupe"}).out;
        QCOMPARE(run({"import", "Groupe"}, "Groupe\r\nAPRES\r\n").code, 0);

        // A text file named .zip is refused with code 1 and changes nothing: APRES is still there.
        const QString text = m_home.filePath("notes.zip");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas une archive");
        f.close();
        const Result refused = run({"restore", text});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("Restauration refusée, rien n'a été changé. Ce fichier "
                                      "n'est pas une archive zip valide."),
                 qPrintable(refused.err));
        QVERIFY(run({"export", "Groupe"}).out.contains("APRES"));

        // Restoring the real archive brings Groupe back exactly as it was exported before APRES,
        // and the old database is kept under another name.
        const Result restored = run({"restore", archive});
        QCOMPARE(restored.code, 0);
        QVERIFY2(restored.err.contains("Restauration réussie : la sauvegarde du "),
                 qPrintable(restored.err));
        QVERIFY(restored.err.contains("L'ancienne base de données est gardée sous le nom"));
        QCOMPARE(run({"export", "Groupe"}).out, groupsBefore);
    }

    // Each row must give code 2, its message on stderr and nothing on stdout.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown table") << QStringList{"export", "Eleves"} << "Table inconnue";
        QTest::newRow("bad filter") << QStringList{"export", "Groupe", "--filter", "Groupe like 'A"}
                                    << "apostrophe fermante manquante";
        QTest::newRow("bad sort") << QStringList{"export", "Groupe", "--sort", "Couleur ASC"}
                                  << "« Couleur » n'existe pas";
        QTest::newRow("no table") << QStringList{"export"} << "Indiquez la table";
        QTest::newRow("unknown command") << QStringList{"purge"} << "Argument inconnu";
        QTest::newRow("unknown init option")
            << QStringList{"init", "--force"} << "Argument inconnu";
        // An empty home is refused both as two words and as --home=.
        QTest::newRow("empty home")
            << QStringList{"--home", "", "export", "Groupe"} << "--home attend un dossier";
        QTest::newRow("empty home, one word")
            << QStringList{"--home=", "export", "Groupe"} << "--home attend un dossier";
        // Twenty thousand opening parentheses pass the filter's nesting limit and are reported as
        // an argument error.
        QTest::newRow("parentheses past the limit")
            << QStringList{"export", "Groupe", "--filter", QString(20000, u'(')}
            << "parenthèses imbriquées";
        QTest::newRow("backup without its file")
            << QStringList{"backup", "--to"} << "backup [--to FICHIER]";
        QTest::newRow("backup with a stray word")
            << QStringList{"backup", "maintenant"} << "backup [--to FICHIER]";
        QTest::newRow("restore without an archive") << QStringList{"restore"} << "restore FICHIER";
        QTest::newRow("restore of two archives")
            << QStringList{"restore", "a.zip", "b.zip"} << "restore FICHIER";
        // A letter O in the date's year is refused while the filter is read, before any table is
        // touched.
        QTest::newRow("letter O in a date filter")
            << QStringList{"export", "Paiement", "--filter", "DatePaiement >= '01/01/2O26'"}
            << "n'est pas une date";
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result r = run(arguments);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

// The test process itself needs only a QCoreApplication; the program runs in child processes.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
