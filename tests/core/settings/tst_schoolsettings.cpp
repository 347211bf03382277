// The school's settings: what a key reads, what a save of several keys writes to the file, and
// the shared table left as the screens had it.
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/settings/schoolsettings.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace R = fields::Reglages;

} // namespace

class TestSchoolSettings : public QObject
{
    Q_OBJECT

private:
    // A fresh school is built by init() before each test function and dropped by cleanup() after
    // it.
    std::unique_ptr<TestSchool> m_school;

    // Reads the file directly, past SchoolSettings and the shared table, to show what a save
    // really wrote.
    QString valueInFile(const QString &key) const
    {
        const int count = m_school->countInFile(tables::Reglages);
        // Scans positions up to ten past the row count and stops at the first row whose key
        // matches.
        for (qint64 row = 1; row <= count + 10; ++row) {
            const QVariantMap found = m_school->rowInFile(tables::Reglages, row);
            if (found.value(R::Cle.toString()).toString() == key)
                return found.value(R::Valeur.toString()).toString();
        }
        // This marker differs from every value the tests store, so an absent key never compares
        // equal to an expected value.
        return QStringLiteral("<absent>");
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    void cleanup() { m_school.reset(); }

    void savedValuesReadBackAndLandInTheFile()
    {
        SchoolSettings settings(m_school->db());
        // Before any save the key is absent, so the given default comes back.
        QCOMPARE(settings.value("sauvegarde.dossier", "aucun"), QString("aucun"));
        // flagText(true) gives the text that flag() later reads as true.
        QVERIFY(settings
                    .setValues({{"sauvegarde.dossier", "/media/CLÉ USB/École"},
                                {"sauvegarde.intervalle", "7"},
                                {"absences.comptées", SchoolSettings::flagText(true)}})
                    .isDone());
        QCOMPARE(settings.value("sauvegarde.dossier"), QString("/media/CLÉ USB/École"));
        // The stored "7" is read as a number, so the default of 15 is not used.
        QCOMPARE(settings.integer("sauvegarde.intervalle", 15), 7);
        QCOMPARE(settings.flag("absences.comptées", false), true);
        QCOMPARE(valueInFile("sauvegarde.dossier"), QString("/media/CLÉ USB/École"));

        // A second save changes the row in place; a key given twice keeps its last value.
        QVERIFY(settings
                    .setValues({{"sauvegarde.intervalle", "30"},
                                {"sauvegarde.intervalle", "1"},
                                {"absences.comptées", SchoolSettings::flagText(false)}})
                    .isDone());
        // Still three rows after the second save: the folder, interval and absences keys are
        // updated, not added again.
        QCOMPARE(m_school->countInFile(tables::Reglages), 3);
        // "30" then "1" were given for one key, and the later "1" is kept.
        QCOMPARE(valueInFile("sauvegarde.intervalle"), QString("1"));
        QCOMPARE(settings.flag("absences.comptées", true), false);
    }

    void unreadableValuesFallBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("flag");
        // Empty text and words fall back to the default 15, and spaces around digits are trimmed,
        // so " 7 " reads 7. With a default of true, only "0" among these reads as false.
        QTest::newRow("empty") << "" << 15 << true;
        QTest::newRow("words") << "quinze" << 15 << true;
        QTest::newRow("spaces") << " 7 " << 7 << true;
        QTest::newRow("off") << "0" << 0 << false;
    }

    void unreadableValuesFallBack()
    {
        QFETCH(QString, stored);
        QFETCH(int, number);
        QFETCH(bool, flag);
        SchoolSettings settings(m_school->db());
        // Each row stores its text under one key on a fresh school, then reads it back both as a
        // number and as a flag.
        QVERIFY(settings.setValue("clé", stored).isDone());
        QCOMPARE(settings.integer("clé", 15), number);
        QCOMPARE(settings.flag("clé", true), flag);
    }

    // One value the file refuses (a key past its size): the values before it do not land either.
    void aSaveLandsWholeOrNotAtAll()
    {
        SchoolSettings settings(m_school->db());
        QVERIFY(settings.setValue("sauvegarde.intervalle", "15").isDone());
        const Outcome outcome = settings.setValues(
            {{"sauvegarde.intervalle", "1"}, {"nouvelle", "x"}, {QString(101, 'k'), "trop long"}});
        QVERIFY(outcome.isFailed());
        QVERIFY(!outcome.error().isEmpty());
        // One row means "nouvelle" was not added, and the value 15 below means the interval update
        // was undone.
        QCOMPARE(m_school->countInFile(tables::Reglages), 1);
        QCOMPARE(valueInFile("sauvegarde.intervalle"), QString("15"));
        // The settings object reads 15 as well, so it keeps nothing from the failed save.
        QCOMPARE(settings.integer("sauvegarde.intervalle", 0), 15);
    }

    // Reading and saving go by key: the filter, sort and current row a screen left stay.
    void theSharedTableStaysAsTheScreensLeftIt()
    {
        SchoolSettings settings(m_school->db());
        QVERIFY(settings.setValues({{"a", "1"}, {"b", "2"}, {"c", "3"}}).isDone());
        Table &shared = m_school->db()[tables::Reglages];
        // The filter keeps b and c, and the descending sort orders them c then b, so position 1 is
        // b.
        QVERIFY(shared.SetFilter(where::equals(R::Cle, "b") || where::equals(R::Cle, "c")));
        QVERIFY(shared.SetSort(QStringLiteral("Clé DESC")));
        shared.setCurrentPosition(1);
        QCOMPARE(shared.text(R::Cle), QString("b"));

        QCOMPARE(settings.value("a"), QString("1"));
        // "d" is saved even though the screen's filter would hide it, and a is changed while the
        // shared table is filtered to b and c.
        QVERIFY(settings.setValues({{"a", "10"}, {"d", "4"}}).isDone());
        QCOMPARE(settings.value("a"), QString("10"));
        QCOMPARE(shared.filterText(),
                 (where::equals(R::Cle, "b") || where::equals(R::Cle, "c")).text());
        QCOMPARE(shared.sortText(), QString("Clé DESC"));
        QCOMPARE(shared.text(R::Cle), QString("b"));
        // Two records, because the new key d does not pass the filter the screen set.
        QCOMPARE(shared.RecordCount(), 2);
    }

    // Two desks on one file: the second desk's save of a key the first added updates that row.
    void anotherDesksKeyIsUpdatedNotAddedTwice()
    {
        // A second connection on the same file, standing for another desk.
        Database other;
        QString error;
        QVERIFY2(other.open(m_school->databasePath(), QString(), &error), qPrintable(error));
        SchoolSettings mine(m_school->db());
        SchoolSettings theirs(other);
        // The other desk adds the key first, and this desk's own object has not read it.
        QVERIFY(theirs.setValue("sauvegarde.dossier", "/media/A").isDone());
        const Outcome outcome = mine.setValue("sauvegarde.dossier", "/media/B");
        QVERIFY2(outcome.isDone(), qPrintable(outcome.text()));
        // One row: this desk's save found the other desk's row in the file and updated it.
        QCOMPARE(m_school->countInFile(tables::Reglages), 1);
        QCOMPARE(valueInFile("sauvegarde.dossier"), QString("/media/B"));
    }
};

QTEST_GUILESS_MAIN(TestSchoolSettings)
#include "tst_schoolsettings.moc"
