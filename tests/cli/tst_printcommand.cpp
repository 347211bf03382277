/*
 * Runs the command-line program named by TAVELO_BINARY as a child process and checks its print
 * command: the exit code, the file it writes (PDF, text or HTML) and the words in that file or on
 * standard error. initTestCase creates the demo school once in a temporary home. Every case then
 * passes that same home with --home, so rows one case writes into the database stay there for the
 * cases after it. PDF output is read back as text through tavelo::test::pdfText, and two cases
 * read or write the school's database file directly to know what a report must contain.
 */
#include "core/data/money.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// `tavelo print` as a script calls it, on the demo school: exit codes, the file, the words.
class TestPrintCommand : public QObject
{
    Q_OBJECT

private:
    // Created with the test object and given to every run, so all cases share one school; the
    // folder and its contents are removed when the object is destroyed.
    QTemporaryDir m_home;

    // What a run leaves to check: the exit code and all of standard error; standard output is not
    // kept.
    struct Result
    {
        int code = -1;
        QString err;
    };

    // Each call starts a fresh process from the system environment without TAVELO_HOME, so only
    // the --home argument picks the folder, and with the two TAVELO_ADMIN_ variables set.
    Result run(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TAVELO_HOME");
        env.remove("QT_QPA_PLATFORM"); // the command needs no screen of its own
        env.insert("TAVELO_ADMIN_NAME", "ADMIN");
        env.insert("TAVELO_ADMIN_PASSWORD", "demo2016");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TAVELO_BINARY"),
                QStringList{"--home", m_home.path()} + arguments);
        // Waits at most two minutes (120000 ms) before reading the exit code and standard error.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    // Every later case needs the binary, pdftotext and the demo school; when initTestCase fails,
    // Qt runs none of the remaining cases.
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("TAVELO_BINARY")));
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        const Result init = run({"init", "--demo"});
        QVERIFY2(init.code == 0, qPrintable(init.err));
    }

    // Students whose NomPrénom starts with B, sorted by Nom: every row read back from the PDF must
    // start with B and come in sorted order.
    void printsAList()
    {
        const QString pdf = m_home.filePath("liste.pdf");
        const Result r = run({"print", "ListeEtudiants", "--filter", "NomPrénom like 'B*'",
                              "--sort", "Nom ASC", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString t = tavelo::test::pdfText(pdf);
        QVERIFY(t.contains("LISTE DES ÉTUDIANTS"));
        // Rows: the badge number, then the surname.
        QStringList names;
        // A list row is a line that starts, after optional spaces, with exactly four digits, then
        // spaces, then a word, which is captured: "  0012  BENALI Karim" gives "BENALI", while
        // heading lines without such a number are skipped.
        static const QRegularExpression row("^\\s*\\d{4}\\s+(\\S+)");
        for (const QString &line : t.split('\n'))
            if (const auto m = row.match(line); m.hasMatch())
                names << m.captured(1);
        // At least two rows, so the order check below has something to compare.
        QVERIFY(names.size() > 1);
        for (const QString &name : names)
            QVERIFY2(name.startsWith('B'), qPrintable(name));
        // Sorted with QString's default comparison, case-sensitive by character code; the report's
        // order must be the same for these names.
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
    }

    // The consultation's reports: the class lists computed from the enrolments, narrowed by
    // the values and the filter, and an attendance sheet with its dates a week apart.
    void printsClassesAndSheets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Level 1 informatics: its classes and the count line appear, and a class of another
        // subject and level does not.
        QTest::newRow("improvement classes of a level and subject")
            << QStringList{"Classes2", "--value", "Niveau=1", "--value", "Matiere=INFORMATIQUE"}
            << QStringList{"INF.1.A", "INF.1.B", "3 classe(s)"} << QStringList{"EN.2.A"};
        // Status code 2 keeps only the waiting classes, so their status word appears and the
        // active one does not.
        QTest::newRow("support classes waiting")
            << QStringList{"Classes1", "--filter", "CodeStatu like '2'"}
            << QStringList{"AM1.FR.A", "En attente"} << QStringList{"Actif"};
        // Only the first date is given and each later column is a week on, so the eighth and last
        // is seven weeks after it; the date one week after that would be a ninth column and must
        // not appear.
        QTest::newRow("sheet of eight dates")
            << QStringList{"FeuillePrésence1-8", "--filter", "CodeBadge like 'AS3.MATH.B'",
                           "--value", "DT1=31/01/2027"}
            << QStringList{"AS3.MATH.B", "31/01/2027", "07/02/2027", "21/03/2027", "MANSOURI Imane"}
            << QStringList{"28/03/2027"};
    }

    void printsClassesAndSheets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        // One file name for every row, removed first so a PDF left by an earlier row cannot pass
        // this row's checks.
        const QString pdf = m_home.filePath("consultation.pdf");
        QFile::remove(pdf);
        const Result r = run(QStringList{"print"} + arguments + QStringList{"--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString t = tavelo::test::pdfText(pdf);
        for (const QString &s : shown)
            QVERIFY2(t.contains(s), qPrintable(s + "\n" + t));
        for (const QString &s : absent)
            QVERIFY2(!t.contains(s), qPrintable(s));
    }

    // The other formats in one run: the badge of the chosen student as text and HTML.
    // "Caisse du jour" from the journal's rows of the day asked for, each clerk on a line.
    void printsTheDaysTill()
    {
        const QString file
            = QDir(m_home.path()).filePath("Base de données/Compte réel/BDTavelo.mdb");
        // Two rows on the day asked for and one on the day before; only the clerks of the asked
        // day may appear in the report.
        QVERIFY(tavelo::test::TestSchool::execInFile(
            file,
            {"INSERT INTO \"JournalOpérations\" (\"Date\", \"Heure\", \"Compte\", \"Genre\", "
             "\"Montant\", \"Détail\") VALUES ('2026-12-15', '09:00:00', 'KARIM', "
             "'Paiement enregistré', 4000, 'Reçu 2026-000001'), ('2026-12-15', '10:00:00', "
             "'SAMIA', 'Dépense enregistrée', 1200, 'Papier'), ('2026-12-14', '10:00:00', "
             "'NADIA', 'Paiement enregistré', 900, 'Reçu 2026-000002')"}));
        const QString text = m_home.filePath("caisse.txt");
        const Result r
            = run({"print", "CaisseDuJour", "--value", "Jour=15/12/2026", "--text", text});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile printed(text);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString t = QString::fromUtf8(printed.readAll());
        QVERIFY2(t.contains("CAISSE DU JOUR") && t.contains("Journée du 15/12/2026"),
                 qPrintable(t));
        QVERIFY(t.contains("KARIM") && t.contains("SAMIA") && !t.contains("NADIA"));

        // A value that is not a date is refused with exit code 2 and a message that names the
        // field.
        const Result bad = run({"print", "CaisseDuJour", "--value", "Jour=hier", "--text", text});
        QCOMPARE(bad.code, 2);
        QVERIFY2(bad.err.contains("« Jour » doit être une date"), qPrintable(bad.err));
    }

    // A finance report from the command line: the year asked for, its total as the file's.
    void printsAFinanceReport()
    {
        const QString file
            = QDir(m_home.path()).filePath("Base de données/Compte réel/BDTavelo.mdb");
        qint64 centimes = -1;
        {
            // Its own connection name leaves the default connection alone; the inner block ends db
            // and q before removeDatabase, since Qt warns when a connection still in use is
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sums");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            // ROUND(Montant * 100) adds whole centimes, so the total is an exact integer and not a
            // sum of floating amounts; only the payments of the year asked for below are counted.
            QSqlQuery q("SELECT SUM(ROUND(\"Montant\" * 100)) FROM \"Paiement\" WHERE "
                        "\"AnnéePaiement\" = '2026'",
                        db);
            QVERIFY(q.next());
            centimes = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase("sums");
        // SUM over no rows gives NULL, read as 0, so a year with no payments fails here.
        QVERIFY(centimes > 0);
        const QString text = m_home.filePath("finances.txt");
        const Result r
            = run({"print", "FinancesRecettesProfesseur", "--value", "Annee=2026", "--text", text});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile printed(text);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString t = QString::fromUtf8(printed.readAll());
        QVERIFY2(t.contains("RECETTES PAR PROFESSEUR") && t.contains("année 2026"), qPrintable(t));
        // The report must carry the same total, written as Money's text for that many centimes.
        QVERIFY2(t.contains(tavelo::Money::fromCentimes(centimes).text()), qPrintable(t));

        // A year that is not a number is refused the same way, here on another finance report.
        const Result bad
            = run({"print", "FinancesRecettesMois", "--value", "Annee=deux", "--text", text});
        QCOMPARE(bad.code, 2);
        QVERIFY2(bad.err.contains("« Annee » est une année"), qPrintable(bad.err));
    }

    // Two output options in one run write both files; each must show key 3 as 0003 and the title,
    // which HTML may hold with its apostrophe escaped.
    void printsOtherFormats()
    {
        const QString txt = m_home.filePath("badge.txt");
        const QString html = m_home.filePath("badge.html");
        const Result r
            = run({"print", "BadgeEtudiants", "--key", "3", "--text", txt, "--html", html});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        for (const QString &file : {txt, html}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString t = QString::fromUtf8(f.readAll());
            QVERIFY2(t.contains("0003"), qPrintable(t));
            QVERIFY(t.contains("CARTE D'ÉTUDIANT") || t.contains("CARTE D&#x27;ÉTUDIANT"));
        }
    }

    void printsTheChosenRecord()
    {
        const QString pdf = m_home.filePath("recu.pdf");
        const Result r = run({"print", "FichierPaiement", "--key", "2", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(tavelo::test::pdfText(pdf).contains("PAM0002"));
        const Result gone
            = run({"print", "FichierPaiement", "--key", "999999", "--pdf", pdf + "x"});
        QCOMPARE(gone.code, 1);
        QVERIFY(gone.err.contains("999999"));
        QVERIFY(!QFile::exists(pdf + "x"));
    }

    // Exit code 2 for a call that cannot be run (unknown report, unknown field in the filter, no
    // output file), 1 for a valid call that finds no rows.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("unknown report") << QStringList{"print", "Bulletin", "--pdf", "f.pdf"} << 2
                                        << "État inconnu : « Bulletin »";
        QTest::newRow("no rows") << QStringList{"print",           "ListeEtudiants", "--filter",
                                                "Nom like 'ZZZZ'", "--pdf",          "f.pdf"}
                                 << 1 << "rien à imprimer";
        QTest::newRow("bad filter")
            << QStringList{"print", "ListeEtudiants", "--filter", "Âge like '3'", "--pdf", "f.pdf"}
            << 2 << "Âge";
        QTest::newRow("no pdf") << QStringList{"print", "ListeEtudiants"} << 2
                                << "--pdf|--html|--odt|--text FICHIER";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, words);
        const Result r = run(arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(words), qPrintable(r.err));
        // f.pdf is a relative name, so it is looked for in the working directory the child
        // inherits from the test, not in the home.
        QVERIFY(!QFile::exists("f.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
