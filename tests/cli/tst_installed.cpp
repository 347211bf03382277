/*
 * Runs the built program as a child process and checks what a user meets once it is installed: the
 * help for each command, the version line, the manual page and a demo school created under a
 * redirected home folder. The paths of the binary, the man page and the shipped reports, and the
 * expected version, all come from the build through environment variables or a macro. run starts
 * each process with TAVELO_HOME and XDG_DATA_HOME removed and fixed admin credentials, so the only
 * school folder it can find is the default one under HOME.
 */
#include "cli/helptext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;

// The program as a school's helper meets it once installed: its help, its version, its manual,
// and a school made in the user's data folder with the reports the package ships.
class TestInstalled : public QObject
{
    Q_OBJECT

private:
    // Keeps code at -1 when the process could not be started.
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };

    // Closes stdin so the program cannot wait for input, allows it up to 120 seconds, and decodes
    // both outputs as UTF-8.
    static Result run(const QString &program, const QStringList &arguments,
                      const QString &home = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these the program falls back to its folder under HOME, which a test may
        // redirect.
        env.remove("TAVELO_HOME");
        env.remove("XDG_DATA_HOME");
        env.insert("TAVELO_ADMIN_NAME", "ADMIN");
        env.insert("TAVELO_ADMIN_PASSWORD", "demo2016");
        if (!home.isEmpty())
            env.insert("HOME", home);
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForStarted())
            return {};
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString binary() { return qEnvironmentVariable("TAVELO_BINARY"); }

    // Copies only the files at the top of the folder, not its subfolders; QFile::copy fails if a
    // target already exists.
    static bool copyTree(const QString &from, const QString &to)
    {
        if (!QDir().mkpath(to))
            return false;
        for (const QString &name : QDir(from).entryList(QDir::Files)) {
            if (!QFile::copy(from + '/' + name, to + '/' + name))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void helpNamesEveryCommand()
    {
        const Result general = run(binary(), {"--help"});
        QCOMPARE(general.code, 0);
        QVERIFY(general.err.isEmpty());
        QVERIFY(general.out.startsWith("Tavelo " + qEnvironmentVariable("TAVELO_PROJECT_VERSION")));
        QVERIFY(general.out.contains("Commandes :"));
        QVERIFY(!commandHelps().isEmpty());
        for (const CommandHelp &command : commandHelps()) {
            // Each command is listed in the general help on a line indented by two spaces and
            // followed by a space.
            QVERIFY2(general.out.contains("\n  " + command.name + ' '), qPrintable(command.name));
            // Before or after other arguments, and without a school to work on.
            for (const QStringList &args :
                 {QStringList{command.name, "--help"}, QStringList{command.name, "X", "-h"}}) {
                // A missing --home folder and an extra argument placed before -h show that command
                // help needs no school and may follow other arguments.
                const Result own = run(binary(), QStringList{"--home", "/nonexistent"} + args);
                QCOMPARE(own.code, 0);
                QVERIFY2(
                    own.out.startsWith("Utilisation : tavelo [--home DOSSIER] " + command.name),
                    qPrintable(own.out));
                QVERIFY(own.out.size() > 100);
            }
        }
        const Result unknown = run(binary(), {"inscrire", "--help"});
        // An unknown command exits with code 2 and names it on stderr.
        QCOMPARE(unknown.code, 2);
        QVERIFY(unknown.err.contains("Argument inconnu : inscrire"));
    }

    void versionIsTheProjects()
    {
        const QString version = qEnvironmentVariable("TAVELO_PROJECT_VERSION");
        QVERIFY(!version.isEmpty());
        const Result r = run(binary(), {"--version"});
        QCOMPARE(r.code, 0);
        // Exactly one line: the name, the version and a newline.
        QCOMPARE(r.out, "Tavelo " + version + '\n');
    }

    // The manual is the help, section by section, in troff.
    void manualIsTheHelp()
    {
        QFile page(qEnvironmentVariable("TAVELO_MANPAGE"));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY(text.contains(".TH TAVELO 1 \"\" \"Tavelo "
                              + qEnvironmentVariable("TAVELO_PROJECT_VERSION") + "\""));
        QVERIFY(text.contains(".SH NOM\ntavelo \\- gestion d'école privée\n"));
        for (const CommandHelp &command : commandHelps()) {
            // Each command gets a subsection that turns off filling, so its help keeps its own
            // line breaks.
            QVERIFY2(text.contains(".SS " + command.name + "\n.nf\n"), qPrintable(command.name));
            const QString firstLine = command.text.section('\n', 0, 0);
            // Hyphens are written as \- in the page, as troff needs.
            QVERIFY(text.contains(QString(firstLine).replace("-", "\\-")));
        }
        // No help line starts with a dot, which troff would take for a request.
        for (const QString &line : text.split('\n'))
            QVERIFY2(!line.startsWith('.') || line.startsWith(".SH") || line.startsWith(".SS")
                         || line.startsWith(".TH") || line.startsWith(".nf")
                         || line.startsWith(".fi") || line.startsWith(".B ")
                         || line.startsWith(".\\\""),
                     qPrintable(line));
    }

    // Installed, without --home: the school is made in ~/.local/share/Tavelo and prints with the
    // package's report definitions.
    void installedLayoutUsesTheUsersDataFolder()
    {
        // Builds a fake install prefix: the binary in usr/bin and the shipped reports in
        // usr/share/tavelo/Imprimer.
        QTemporaryDir root;
        const QString bin = root.filePath("usr/bin");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::copy(binary(), bin + "/tavelo"));
        QVERIFY(copyTree(TAVELO_SHIPPED_REPORTS, root.filePath("usr/share/tavelo/Imprimer")));
        const QString home = root.filePath("home");
        QVERIFY(QDir().mkpath(home));

        const Result init = run(bin + "/tavelo", {"init", "--demo"}, home);
        QVERIFY2(init.code == 0, qPrintable(init.err));
        const QString school = home + "/.local/share/Tavelo";
        // The database is created in the user's data folder, nothing is written beside the binary,
        // and the reports are not copied into the school.
        QVERIFY(QFile::exists(school + "/Base de données/Compte réel/BDTavelo.mdb"));
        QVERIFY(!QFile::exists(bin + "/Base de données"));
        QVERIFY(!QDir(school + "/Imprimer").exists());

        const QString pdf = root.filePath("liste.pdf");
        const Result print = run(bin + "/tavelo", {"print", "ListeEtudiants", "--pdf", pdf}, home);
        QVERIFY2(print.code == 0, qPrintable(print.err));
        // More than 1000 bytes shows a real document was printed from the package's report
        // definitions.
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
};

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
