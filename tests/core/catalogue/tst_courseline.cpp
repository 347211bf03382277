/*
 * Checks that priceCourseLine builds the class code and picks the session price for a course line
 * from the two price-list tables. initTestCase seeds one shared TestSchool with two support rows
 * and one improvement row. The data-driven test then expects support codes as level.code.group and
 * improvement codes as code.level.group, with CARTE replacing the group for à la carte lines. A
 * last test expects a line whose level has no row to come back unfound rather than priced from the
 * table's current row.
 */
#include "core/catalogue/courseline.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

// Class codes and session prices, from the price lists of a small school.
class TestCourseLine : public QObject
{
    Q_OBJECT

private:
    // A single school shared by every test function, so the rows seeded in initTestCase stay in
    // place for the whole class.
    TestSchool m_school;

private Q_SLOTS:
    void initTestCase()
    {
        // Every later test depends on this database being open, so the seeding stops here if it is
        // not.
        QVERIFY(m_school.isReady());
        Table &support = m_school[tables::MatiereSoutiens];
        // Two support rows share the FR code and FRANÇAIS name but differ in level and amount, so
        // a price can only be right if the lookup matches on level as well as subject.
        QVERIFY(TestSchool::add(support,
                                {{u"NiveauScolaire", "AP3"},
                                 {u"SimpleMatiere", "FR"},
                                 {u"Matiere", "FRANÇAIS"},
                                 {u"Montant", 400.0}})
                > 0);
        QVERIFY(TestSchool::add(support,
                                {{u"NiveauScolaire", "AS2"},
                                 {u"SimpleMatiere", "FR"},
                                 {u"Matiere", "FRANÇAIS"},
                                 {u"Montant", 700.0}})
                > 0);
        // One improvement row carries a separate price per category column plus an à la carte
        // price, which the data rows below pick between.
        QVERIFY(TestSchool::add(m_school[tables::MatierePerfectionnement],
                                {{u"SimpleMatiere", "EN"},
                                 {u"Matiere", "ANGLAIS"},
                                 {u"Adulte", 1500.0},
                                 {u"Enfant", 900.0},
                                 {u"Etudiant", 1100.0},
                                 {u"Carte", 2500.0}})
                > 0);
    }

    void priceAndClassCode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<double>("price");
        // The course type goes through the data table as an int and is cast back to CourseType
        // when the line is built.
        const int s = int(CourseType::Support);
        const int i = int(CourseType::Improvement);
        QTest::newRow("support group") << s << "AP3"
                                       << "FRANÇAIS"
                                       << "B" << false << "EN"
                                       << "AP3.FR.B" << 400.0;
        // Same line as the previous row but à la carte: the code ends in CARTE instead of the
        // group, while the support price stays the level's 400.
        QTest::newRow("support à la carte") << s << "AP3"
                                            << "FRANÇAIS"
                                            << "B" << true << "EN"
                                            << "AP3.FR.CARTE" << 400.0;
        // A lowercase subject name still matches FRANÇAIS, and level AS2 selects the 700 row
        // instead of AP3's 400; the category plays no part for support.
        QTest::newRow("support price by level") << s << "AS2"
                                                << "français"
                                                << "A" << false << "EP"
                                                << "AS2.FR.A" << 700.0;
        // For improvement courses the category column chooses the price: AD takes Adulte (1500),
        // EN takes Enfant (900) and ET takes Etudiant (1100).
        QTest::newRow("improvement adult") << i << "2"
                                           << "ANGLAIS"
                                           << "A" << false << "AD"
                                           << "EN.2.A" << 1500.0;
        QTest::newRow("improvement child") << i << "2"
                                           << "ANGLAIS"
                                           << "A" << false << "EN"
                                           << "EN.2.A" << 900.0;
        QTest::newRow("improvement student") << i << "1"
                                             << "ANGLAIS"
                                             << "C" << false << "ET"
                                             << "EN.1.C" << 1100.0;
        // The row is still found and coded, but a group session for the AL or EP category costs 0.
        QTest::newRow("teenager in a group is free") << i << "2"
                                                     << "ANGLAIS"
                                                     << "A" << false << "AL"
                                                     << "EN.2.A" << 0.0;
        QTest::newRow("company in a group is free") << i << "2"
                                                    << "ANGLAIS"
                                                    << "A" << false << "EP"
                                                    << "EN.2.A" << 0.0;
        // With the card flag set, the Carte price (2500) applies even to a category that costs 0
        // in a group.
        QTest::newRow("à la carte whatever the category") << i << "2"
                                                          << "ANGLAIS"
                                                          << "A" << true << "EP"
                                                          << "EN.2.CARTE" << 2500.0;
    }

    void priceAndClassCode()
    {
        QFETCH(int, type);
        QFETCH(QString, level);
        QFETCH(QString, subject);
        QFETCH(QString, group);
        QFETCH(bool, card);
        QFETCH(QString, category);
        QFETCH(QString, classCode);
        QFETCH(double, price);
        // Both tables are passed in, and the course type in the line decides which one is
        // searched.
        const PricedCourseLine line = priceCourseLine(
            m_school[tables::MatiereSoutiens], m_school[tables::MatierePerfectionnement],
            {CourseType(type), level, subject, group, card, category});
        QVERIFY(line.found);
        QCOMPARE(line.classCode, classCode);
        QCOMPARE(line.sessionPrice, price);
    }

    void missingSubjectIsNotPricedFromAnotherRow()
    {
        Table &support = m_school[tables::MatiereSoutiens];
        // Making the first row current checks that an unmatched level is not priced from whichever
        // row the table happens to sit on.
        support.First();
        const PricedCourseLine line
            = priceCourseLine(support, m_school[tables::MatierePerfectionnement],
                              {CourseType::Support, "AM1", "FRANÇAIS", "A", false, "EN"});
        // An unfound line is expected to carry an empty class code and a zero price, not partial
        // values.
        QVERIFY(!line.found);
        QVERIFY(line.classCode.isEmpty());
        QCOMPARE(line.sessionPrice, 0.0);
    }
};

// Runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestCourseLine)
#include "tst_courseline.moc"
