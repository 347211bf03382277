/*
 * Tests the top bar's search: the filter text it builds for each mode, and how RunGlobalSearch
 * narrows the shared student, course, teacher and subject tables. One TestSchool serves every
 * test, so filters left by one test carry over to the next. That is why the last two tests end
 * with an empty search. initTestCase adds three students, three course lines, one teacher and one
 * subject row, and every expected count below is derived from that data.
 */
#include "core/home/globalsearch.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// The top bar's search: the expressions it builds and the rows they leave visible.
class TestGlobalSearch : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, which run in declaration order and each see the filters the previous
    // test left behind.
    TestSchool m_school;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_school.isReady());
        Table &students = m_school[tables::Etudiant];
        QVERIFY(TestSchool::add(students, {{u"NomPrénom", "BENALI Karim"}, {u"Ville", "Alger"}})
                > 0);
        QVERIFY(TestSchool::add(students,
                                {{u"NomPrénom", "O'NEIL Sarah"}, {u"E-mail", "sarah@ecole.dz"}})
                > 0);
        QVERIFY(TestSchool::add(students, {{u"NomPrénom", "HADJ Lina"}, {u"NBadge", "0003"}}) > 0);
        Table &courses = m_school[tables::PlanningCours];
        // Student 2, O'NEIL, has two course lines and student 1, BENALI, has one. HADJ, student 3,
        // has none, so the badge search finds a student but no course.
        QVERIFY(TestSchool::add(courses, {{u"CodeEtudiant", 2}, {u"CodeBadge", "EN.1.A"}}) > 0);
        QVERIFY(TestSchool::add(courses, {{u"CodeEtudiant", 2}, {u"CodeBadge", "AP3.FR.A"}}) > 0);
        QVERIFY(TestSchool::add(courses, {{u"CodeEtudiant", 1}, {u"CodeBadge", "AS1.PHY.B"}}) > 0);
        Table &teachers = m_school[tables::Professeurs];
        QVERIFY(TestSchool::add(teachers,
                                {{u"NomPrénom", "SAADI Omar"}, {u"TélMobile", "0550 11 22 33"}})
                > 0);
        // The subject row points at teacher 1, SAADI, so a teacher search that finds him also
        // shows PHYSIQUE.
        QVERIFY(TestSchool::add(m_school[tables::ListeMatiere],
                                {{u"CodeProfesseurs", 1}, {u"Matiere", "PHYSIQUE"}})
                > 0);
    }

    void expressions()
    {
        // Each field gets a like with * wildcards on both sides, and the single quote is doubled
        // inside the literal.
        QCOMPARE(globalSearchExpression(SearchMode::Students, "o'n").text(),
                 QString("NomPrénom like '*o''n*' or NBadge like '*o''n*' or Adresse like "
                         "'*o''n*' or Ville like '*o''n*' or Téléphone like '*o''n*' or E-mail "
                         "like '*o''n*'"));
        QCOMPARE(globalSearchExpression(SearchMode::Teachers, "ab").text(),
                 QString("NomPrénom like '*ab*' or Adresse like '*ab*' or Ville like '*ab*' or "
                         "TélMobile like '*ab*' or E-mail like '*ab*'"));
        // An empty text gives an expression that lets every row through.
        QVERIFY(globalSearchExpression(SearchMode::Students, "").matchesAll());
    }

    void narrowsTheSharedTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("courses");
        QTest::newRow("name fragment") << "ali" << 1 << 1;
        QTest::newRow("quote in the text") << "o'neil" << 1 << 2;
        // The uppercase text finds a lowercase e-mail, so the match ignores letter case.
        QTest::newRow("e-mail") << "ECOLE.DZ" << 1 << 2;
        QTest::newRow("badge") << "0003" << 1 << 0;
        QTest::newRow("no match") << "zzz" << 0 << 0;
        // The empty search shows all three students, while the course table shows a single row.
        QTest::newRow("empty shows all") << "" << 3 << 1;
    }

    void narrowsTheSharedTables()
    {
        QFETCH(QString, text);
        QFETCH(int, students);
        QFETCH(int, courses);
        const GlobalSearchResult r = RunGlobalSearch(m_school.db(), SearchMode::Students, text);
        QCOMPARE(m_school[tables::Etudiant].RecordCount(), students);
        QCOMPARE(m_school[tables::PlanningCours].RecordCount(), courses);
        QCOMPARE(r.people, students > 0);
        QCOMPARE(r.courses, courses > 0);
    }

    // Keystrokes one after the other: each search narrows from the one before when the text
    // grows, and must still find what a search of its own finds, a student added meanwhile too.
    void keystrokesInARow()
    {
        // Names that never match, so that the matches are few among the texts, as at a school.
        Table &table = m_school[tables::Etudiant];
        // Forty names that contain no letter of the texts typed below bring the student count to
        // 43.
        std::vector<int> others;
        for (int i = 0; i < 40; ++i) {
            others.push_back(TestSchool::add(table, {{u"NomPrénom", QString("ZZ %1").arg(i)}}));
            QVERIFY(others.back() > 0);
        }
        // The counts for "l": BENALI, O'NEIL and Lina all contain an l. When the text shrinks from
        // "lina" back to "li", the count must widen to 2 again, and "ALI" must find the same row
        // as "ali".
        const std::pair<const char *, int> typed[] = {
            {"l", 3},   {"li", 2},   {"lin", 1}, {"lina", 1}, {"li", 2},
            {"ali", 1}, {"aliz", 0}, {"ali", 1}, {"ALI", 1},  {"", 43},
        };
        for (const auto &[text, students] : typed) {
            RunGlobalSearch(m_school.db(), SearchMode::Students, text);
            QVERIFY2(m_school[tables::Etudiant].RecordCount() == students, text);
        }
        for (const int key : others)
            QVERIFY(table.deleteRow(key));
        // ALIOUI is added while the "al" filter is active. Typing on to "alio" must still find the
        // new row, which a search narrowed only from the earlier results would miss.
        RunGlobalSearch(m_school.db(), SearchMode::Students, "al");
        const int key = TestSchool::add(table, {{u"NomPrénom", "ALIOUI Salim"}});
        QVERIFY(key > 0);
        RunGlobalSearch(m_school.db(), SearchMode::Students, "alio");
        QCOMPARE(table.RecordCount(), 1);
        QCOMPARE(table.text(u"NomPrénom"), QString("ALIOUI Salim"));
        QVERIFY(table.deleteRow(key));
        // The empty search clears the student filter before the next test runs.
        RunGlobalSearch(m_school.db(), SearchMode::Students, "");
    }

    void otherModeKeepsItsFilter()
    {
        // Leaves a student filter on HADJ Lina, which the teacher search must not touch.
        RunGlobalSearch(m_school.db(), SearchMode::Students, "hadj");
        // "0550" matches SAADI's mobile number, so both the people and the course/subject tables
        // show results.
        const GlobalSearchResult r = RunGlobalSearch(m_school.db(), SearchMode::Teachers, "0550");
        QVERIFY(r.people && r.courses);
        QCOMPARE(m_school[tables::ListeMatiere].text(u"Matiere"), QString("PHYSIQUE"));
        QCOMPARE(m_school[tables::Etudiant].RecordCount(), 1);
        QCOMPARE(m_school[tables::Etudiant].text(u"NomPrénom"), QString("HADJ Lina"));
        // Clearing the teacher search still leaves the student filter from the student search in
        // place.
        RunGlobalSearch(m_school.db(), SearchMode::Teachers, "");
        QCOMPARE(m_school[tables::Etudiant].RecordCount(), 1);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGlobalSearch)
#include "tst_globalsearch.moc"
