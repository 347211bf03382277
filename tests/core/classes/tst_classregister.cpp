/*
 * Tests RebuildClassRegister, which groups the PlanningCours enrolments into one Classes row per
 * class code. Also tested are registerClassCode, isClassOf and crowdedWaitingClasses. Each test
 * function and data row starts from a fresh TestSchool made in init. addEnrolment writes the
 * enrolments, the rebuild runs, and registerLines reads the register back in table order. The
 * register is read once from memory and again after Refresh from the file. Cases cover ordering
 * and counting, case folding, long codes, filters, the screen state of both tables, failing
 * filters and writes, and unchanged registers.
 */
#include "core/classes/classregister.h"
#include "core/data/fields.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace P = tavelo::fields::PlanningCours;
namespace C = tavelo::fields::Classes;

namespace {

// "code|CodeCours|CodeStatu|teacher|day1|day2"; an empty CodeStatu is a line without status.
int addEnrolment(TestSchool &school, const QString &line)
{
    // value() returns an empty string for a missing field, so short lines still add. An empty
    // status field stores a null CodeStatu. Statu is derived from that code: null gives "RIEN !",
    // 1 "Actif", 2 "En attente", and any other value "Archivé".
    const QStringList f = line.split(u'|');
    const QVariant status = f.value(2).isEmpty() ? QVariant() : QVariant(f.value(2).toInt());
    const QString statusText = status.isNull() ? "RIEN !"
        : status.toInt() == 1                  ? "Actif"
        : status.toInt() == 2                  ? "En attente"
                                               : "Archivé";
    // Returns what TestSchool::add returns; callers treat a value above zero as a successful
    // insert.
    return TestSchool::add(school[tables::PlanningCours],
                           {{P::CodeBadge, f.value(0)},
                            {P::CodeCours, f.value(1).toInt()},
                            {P::CodeStatu, status},
                            {P::Statu, statusText},
                            {P::Professeur, f.value(3)},
                            {P::Jours1, f.value(4)},
                            {P::Jours2, f.value(5)}});
}

// The register as "classe|students|teacher|CodeStatu|Statu|day1|day2", in table order.
QStringList registerLines(const Table &classes)
{
    QStringList lines;
    // An empty filter visits every row in table order, and each row becomes one pipe-joined line.
    classes.visit(QString(), [&lines](const RowRef &row) {
        lines << QStringList{row.text(C::Classe),      row.text(C::NEtudiant),
                             row.text(C::Professeurs), row.text(C::CodeStatu),
                             row.text(C::Statu),       row.text(C::Jours1),
                             row.text(C::Jours2)}
                     .join(u'|');
        return true;
    });
    return lines;
}

// Both codes are longer than the 30-character column and share their first 41 characters. Cutting
// them to 30 characters alone would therefore merge them into one class.
const QString Long1 = "AS3.MATHEMATIQUES-APPROFONDIES.GROUPE-DU-SOIR"; // 45 characters
const QString Long2 = "AS3.MATHEMATIQUES-APPROFONDIES.GROUPE-DU-MATIN";

} // namespace

// The class register built from small enrolment sets, checked as it lands in `Classes`.
class TestClassRegister : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before every test function and data row, so no enrolment carries over
    // between cases.
    std::unique_ptr<TestSchool> m_school;
    Table &planning() { return (*m_school)[tables::PlanningCours]; }
    Table &classes() { return (*m_school)[tables::Classes]; }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    // Each expected line has the layout class|students|teacher|CodeStatu|Statu|day1|day2, in the
    // order the register holds.
    void rebuild_data()
    {
        QTest::addColumn<QStringList>("enrolments");
        QTest::addColumn<QString>("courseFilter");
        QTest::addColumn<bool>("copyDays");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no enrolment") << QStringList() << QString() << false << QStringList();
        // Classes appear in the order of their first enrolment. The students column counts every
        // enrolment: AP3.FR.B occurs twice, so it shows 2.
        QTest::newRow("order of first occurrence, counted")
            << QStringList{"AP3.FR.B|1|1|T1||", "AP3.FR.A|1|1|T2||", "AP3.FR.B|1|1|T1||",
                           "EN.2.A|2|2|T3||", "AP3.FR.A|1|1|T2||"}
            << QString() << false
            << QStringList{"AP3.FR.B|2|T1|1|Actif||", "AP3.FR.A|2|T2|1|Actif||",
                           "EN.2.A|1|T3|2|En attente||"};
        // Teacher, status and days come from the class's first enrolment. The two later rows with
        // status 2 only raise the count, to 3.
        QTest::newRow("the first row describes its class")
            << QStringList{"EN.1.A|2|1|PREMIER|DIMANCHE|MARDI", "EN.1.A|2|2|SECOND|LUNDI|",
                           "EN.1.A|2|2|SECOND|LUNDI|"}
            << QString() << true << QStringList{"EN.1.A|3|PREMIER|1|Actif|DIMANCHE|MARDI"};
        // With copyDays false, the day columns stay empty even when the enrolment has days.
        QTest::newRow("days only on request")
            << QStringList{"EN.1.A|2|1|T|DIMANCHE|MARDI"} << QString() << false
            << QStringList{"EN.1.A|1|T|1|Actif||"};
        // The filter chooses classes by their matching enrolments, and the order follows the first
        // matching row. EN.1.A therefore precedes MIX.1.A. Counts and descriptions still use every
        // row: MIX.1.A shows 3 and takes its archived, JEUDI first row, although that row has
        // course 1.
        QTest::newRow("course filter picks classes, counts the whole table")
            << QStringList{"AP1.AR.A|1|1|T1||", "MIX.1.A|1|3|T2|JEUDI|", "EN.1.A|2|2|T3||",
                           "MIX.1.A|2|2|T4||", "MIX.1.A|2|2|T4||"}
            << QString("CodeCours like '2'") << true
            << QStringList{"EN.1.A|1|T3|2|En attente||", "MIX.1.A|3|T2|3|Archivé|JEUDI|"};
        QTest::newRow("a filter nobody matches")
            << QStringList{"AP1.AR.A|1|1|T1||"} << QString("CodeCours like '2'") << false
            << QStringList();
        // Codes that differ only in letter case form one class, spelled as its first enrolment
        // spells it.
        QTest::newRow("letter case does not split a class")
            << QStringList{"en.1.a|2|1|T||", "EN.1.A|2|2|U||"} << QString() << false
            << QStringList{"en.1.a|2|T|1|Actif||"};
        // A line with an empty class code is dropped. A null status gives an empty CodeStatu with
        // "RIEN !".
        QTest::newRow("lines without a class code, or without status")
            << QStringList{"|1|1|T||", "AP2.MA.A|1||T||"} << QString() << false
            << QStringList{"AP2.MA.A|1|T||RIEN !||"};
        // The expected codes come from registerClassCode, so this row checks that the long codes
        // stay apart without depending on how the cut is made.
        QTest::newRow("long codes stay distinct classes")
            << QStringList{Long1 + "|1|2|T||", Long2 + "|1|2|T||", Long1 + "|1|2|T||"} << QString()
            << false
            << QStringList{registerClassCode(Long1) + "|2|T|2|En attente||",
                           registerClassCode(Long2) + "|1|T|2|En attente||"};
    }

    void rebuild()
    {
        QFETCH(QStringList, enrolments);
        QFETCH(QString, courseFilter);
        QFETCH(bool, copyDays);
        QFETCH(QStringList, expected);
        for (const QString &line : enrolments)
            QVERIFY(addEnrolment(*m_school, line) > 0);
        // What an earlier rebuild left goes.
        QVERIFY(TestSchool::add(classes(), {{C::Classe, "OLD.1.A"}, {C::NEtudiant, 9}}) > 0);

        QString error;
        QVERIFY2(RebuildClassRegister(m_school->db(), courseFilter, copyDays, &error),
                 qPrintable(error));
        QCOMPARE(registerLines(classes()), expected);
        // countInFile reads the database file, so rows held only in memory would make the counts
        // differ.
        QCOMPARE(m_school->countInFile(tables::Classes), int(expected.size()));
        // The file holds what memory holds.
        QVERIFY(classes().Refresh());
        QCOMPARE(registerLines(classes()), expected);
    }

    void longCodesFitTheColumn()
    {
        // Codes of up to 30 characters pass unchanged. Longer ones become exactly 30 characters
        // that start with the first 24 of the original. Long1 and Long2 agree far past 24
        // characters, so whatever keeps them apart lies in the last 6. isClassOf matches a full
        // code to its stored form in any letter case.
        QCOMPARE(registerClassCode("AP3.FR.A"), QString("AP3.FR.A"));
        const QString thirty(30, u'X');
        QCOMPARE(registerClassCode(thirty), thirty);
        const QString stored = registerClassCode(Long1);
        QCOMPARE(stored.size(), 30);
        QVERIFY(stored.startsWith(Long1.left(24)));
        QVERIFY(stored != registerClassCode(Long2));
        QVERIFY(isClassOf(Long1, stored));
        QVERIFY(isClassOf(Long1.toLower(), stored));
        QVERIFY(!isClassOf(Long2, stored));
        QVERIFY(isClassOf("ap3.fr.a", "AP3.FR.A"));
    }

    void leavesTheClerksEnrolmentCursorAlone()
    {
        // There are four enrolments, three of them with CodeCours 2: B.1.A, the second A.1.A row
        // and C.1.A.
        for (const char *line :
             {"A.1.A|1|1|T||", "B.1.A|2|1|T||", "A.1.A|2|1|T||", "C.1.A|2|1|T||"})
            QVERIFY(addEnrolment(*m_school, line) > 0);
        // A filter, a sort and a current row on planning, plus a filter on classes, stand in for
        // screens open on both tables. After the rebuild, all three planning settings must read as
        // before.
        QVERIFY(planning().SetFilter("CodeCours like '2'"));
        QVERIFY(planning().SetSort("CodeBadge DESC"));
        planning().Next();
        const QVariant current = planning().value(P::Code);
        QVERIFY(classes().SetFilter("CodeStatu like '1'"));

        QVERIFY(RebuildClassRegister(m_school->db(), "CodeCours like '2'", false));
        QCOMPARE(planning().filterText(), QString("CodeCours like '2'"));
        QVERIFY(planning().isFiltered());
        QCOMPARE(planning().sortText(), QString("CodeBadge DESC"));
        QCOMPARE(planning().value(P::Code), current);
        // Table order, not the screen's sort, decides the register's order.
        QCOMPARE(
            registerLines(classes()),
            (QStringList{"B.1.A|1|T|1|Actif||", "A.1.A|2|T|1|Actif||", "C.1.A|1|T|1|Actif||"}));
        QCOMPARE(classes().RecordCount(), 3);
    }

    // "likes" is not a valid operator, so the rebuild fails with a message. The register from the
    // previous successful run stays in place.
    void aMalformedFilterWritesNothing()
    {
        QVERIFY(addEnrolment(*m_school, "A.1.A|1|1|T||") > 0);
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        QString error;
        QVERIFY(!RebuildClassRegister(m_school->db(), "CodeCours likes '2'", false, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(registerLines(classes()), QStringList{"A.1.A|1|T|1|Actif||"});
    }

    void aFailedWriteKeepsTheOldRegister()
    {
        QVERIFY(addEnrolment(*m_school, "A.1.A|1|1|T||") > 0);
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        // Another tool makes the file refuse one class: the rebuild lands whole or not at all.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {"CREATE TRIGGER refuse BEFORE INSERT ON Classes WHEN NEW.Classe = 'Z.1.A' "
             "BEGIN SELECT RAISE(ABORT, 'refusé'); END"}));
        QVERIFY(addEnrolment(*m_school, "B.1.A|1|1|T||") > 0);
        QVERIFY(addEnrolment(*m_school, "Z.1.A|1|1|T||") > 0);
        QString error;
        QVERIFY(!RebuildClassRegister(m_school->db(), QString(), false, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(registerLines(classes()), QStringList{"A.1.A|1|T|1|Actif||"});
        QCOMPARE(m_school->countInFile(tables::Classes), 1);
        QCOMPARE(m_school->countInFile(tables::Classes, "\"Classe\" = 'A.1.A'"), 1);
    }

    void anUnchangedRegisterIsNotWrittenAgain()
    {
        QVERIFY(addEnrolment(*m_school, "A.1.A|1|1|T||") > 0);
        // Rebuilding with nothing changed must keep the row's Code key. A real change, a second
        // enrolment, still lands and raises the count to 2.
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        const QVariant key = classes().findValue(QString(), C::Code);
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        QCOMPARE(classes().findValue(QString(), C::Code), key);
        QVERIFY(addEnrolment(*m_school, "A.1.A|1|1|T||") > 0);
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        QCOMPARE(registerLines(classes()), QStringList{"A.1.A|2|T|1|Actif||"});
    }

    // A class is reported when its first row is waiting and it has at least five enrolments; four
    // is not enough. Six active or five archived enrolments are not reported. Neither is a class
    // whose first row is active, however many waiting rows follow it. Results come in register
    // order, so S.1.A with three rows is skipped between Y and X.
    void crowdedWaitingClasses_data()
    {
        QTest::addColumn<QStringList>("enrolments");
        QTest::addColumn<QStringList>("expected");
        const auto times = [](const QString &line, int n) {
            QStringList lines;
            for (int i = 0; i < n; ++i)
                lines << line;
            return lines;
        };
        QTest::newRow("waiting, four") << times("W.1.A|1|2|T||", 4) << QStringList();
        QTest::newRow("waiting, five") << times("W.1.A|1|2|T||", 5) << QStringList{"W.1.A"};
        QTest::newRow("active, six") << times("A.1.A|1|1|T||", 6) << QStringList();
        QTest::newRow("archived, five") << times("R.1.A|1|3|T||", 5) << QStringList();
        QTest::newRow("first row active, the rest waiting")
            << QStringList{"M.1.A|1|1|T||"} + times("M.1.A|1|2|T||", 5) << QStringList();
        QTest::newRow("two crowded, in register order")
            << times("Y.1.A|1|2|T||", 6) + times("S.1.A|1|2|T||", 3) + times("X.1.A|1|2|T||", 6)
            << QStringList{"Y.1.A", "X.1.A"};
    }

    void crowdedWaitingClasses()
    {
        QFETCH(QStringList, enrolments);
        QFETCH(QStringList, expected);
        for (const QString &line : enrolments)
            QVERIFY(addEnrolment(*m_school, line) > 0);
        QVERIFY(RebuildClassRegister(m_school->db(), QString(), false));
        // A screen's filter on the register hides nothing from the check, and stays.
        QVERIFY(classes().SetFilter("CodeStatu like '1'"));
        QCOMPARE(tavelo::crowdedWaitingClasses(classes()), expected);
        QCOMPARE(classes().filterText(), QString("CodeStatu like '1'"));
    }
};

QTEST_GUILESS_MAIN(TestClassRegister)
#include "tst_classregister.moc"
