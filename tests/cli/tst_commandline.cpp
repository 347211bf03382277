#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The program as a script calls it: exit codes, stdout and stderr.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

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
        env.remove("TAVELO_HOME");
        env.remove("TAVELO_ADMIN_PASSWORD");
        for (const QString &e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TAVELO_BINARY"),
                QStringList{"--home", m_home.path()} + arguments);
        if (!p.waitForStarted())
            return {};
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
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
        QVERIFY2(shown.match(init.err).hasMatch(), qPrintable(init.err));
    }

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
        const Result imported = run({"import", "Groupe"}, "Groupe\r\nC\r\nA\r\nB\r\nAB\r\n");
        QCOMPARE(imported.code, 0);
        QVERIFY(imported.err.contains("4 ligne(s) ajoutée(s) à Groupe"));
        const Result filtered
            = run({"export", "Groupe", "--filter", "Groupe like '*a*'", "--sort", "Groupe DESC"});
        QCOMPARE(filtered.code, 0);
        QCOMPARE(filtered.out, QByteArray("N°,Groupe\r\n4,AB\r\n2,A\r\n"));
    }

    void refusedImportWritesNothing()
    {
        const Result refused = run({"import", "Paiement"},
                                   "NomPrénom,DatePaiement,Montant\n"
                                   "BENALI Karim,01/12/2026,1500\n"
                                   "HADJ Lina,2026-13-01,800\n");
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("Ligne 3, champ « DatePaiement »"), qPrintable(refused.err));
        QCOMPARE(run({"export", "Paiement"}).out.count('\n'), 1);
    }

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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
