/*
 * Checks the fixed vocabulary lists against exact texts, positions and sizes. One data-driven slot
 * covers the five level families. The other slots compare whole lists, or single entries by index,
 * for levels, categories, course-type labels, statuses, days, provinces and session counts. Any
 * reordering, rename or resize of an entry fails here.
 */
#include "core/catalogue/vocabulary.h"

#include <QTest>

using namespace tavelo::vocabulary;

// The lists later screens index into: their texts, order and counts.
class TestVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // There is one row per family, and its index is the family's position. Row N checks
    // levelFamilies()[N]: its combo text, then its levels in display order.
    void levelFamilies_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("levels");
        QTest::newRow("preschool") << 0 << "PR : PRÉSCOLAIRE" << QStringList{"GS", "MS", "PS"};
        QTest::newRow("primary") << 1 << "AP : PRIMAIRE"
                                 << QStringList{"AP1", "AP2", "AP3", "AP4", "AP5"};
        QTest::newRow("middle") << 2 << "AM : MOYENNE" << QStringList{"AM1", "AM2", "AM3", "AM4"};
        QTest::newRow("secondary") << 3 << "AS : SECONDAIRE" << QStringList{"AS1", "AS2", "AS3"};
        QTest::newRow("university")
            << 4 << "AU : UNIVERSITAIRE" << QStringList{"AU1", "AU2", "AU3", "AU4", "AU5"};
    }

    void levelFamilies()
    {
        QFETCH(int, family);
        QFETCH(QString, item);
        QFETCH(QStringList, levels);
        // The size check runs in every row, so adding or dropping a family fails all five rows at
        // once.
        QCOMPARE(tavelo::vocabulary::levelFamilies().size(), 5);
        QCOMPARE(tavelo::vocabulary::levelFamilies()[family].item, item);
        QCOMPARE(tavelo::vocabulary::levelFamilies()[family].levels, levels);
    }

    void levelLists()
    {
        // 20 is the sum of the family sizes, 3+5+4+3+5. The editing list leaves out the three
        // preschool levels, which leaves 17 starting at AP1.
        QCOMPARE(allLevels().size(), 20);
        QCOMPARE(allLevels().first(), QString("GS"));
        QCOMPARE(allLevels().last(), QString("AU5"));
        QCOMPARE(editingLevels().size(), 17);
        QCOMPARE(editingLevels().first(), QString("AP1"));
        QCOMPARE(editingLevels().last(), QString("AU5"));

        QStringList lines;
        for (const LevelListLine &l : supportSubjectLevelLines())
            lines << l.text;
        // There are 25 lines: the 20 levels plus one heading per family. The headings land as
        // follows: preschool at 0 with 3 levels, so primary is at 4. Primary has 5 levels, so
        // middle is at 4+1+5=10. Secondary follows at 10+1+4=15 and university at 15+1+3=19.
        QCOMPARE(lines.size(), 25);
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{"PRÉSCOLAIRE . . .", "GS", "MS", "PS", "PRIMAIRE . . ."}));
        QCOMPARE(lines.indexOf("MOYENNE . . ."), 10);
        QCOMPARE(lines.indexOf("SECONDAIRE . . ."), 15);
        QCOMPARE(lines.indexOf("UNIVERSITAIRE . . ."), 19);
        // The same list texts must answer both ways: a family heading is a heading, and a level is
        // not.
        QVERIFY(isLevelHeading("MOYENNE . . ."));
        QVERIFY(!isLevelHeading("AM1"));
    }

    void categoriesAndTypes()
    {
        QStringList items, codes, columns;
        for (const Category &c : categories()) {
            items << c.item;
            codes << c.code;
            columns << c.priceField;
        }
        QCOMPARE(items,
                 (QStringList{"AD : ADULTE", "EN : ENFANT", "ET : ÉTUDIANT", "AL : ADOLESCENT",
                              "EP : ENTREPRISE"}));
        QCOMPARE(codes, (QStringList{"AD", "EN", "ET", "AL", "EP"}));
        // Only the first three categories name a price column, and fileCategoryCodes returns
        // exactly those three codes.
        QCOMPARE(columns, (QStringList{"Adulte", "Enfant", "Etudiant", "", ""}));
        QCOMPARE(fileCategoryCodes(), (QStringList{"AD", "EN", "ET"}));
        // categoryCode extracts the short code from a full combo item.
        QCOMPARE(categoryCode("ET : ÉTUDIANT"), QString("ET"));

        // Each screen has its own wording for the same two course types, so each CourseTypeList
        // value is checked separately.
        QCOMPARE(courseTypeItems(CourseTypeList::Registration),
                 (QStringList{"COURS DE SOUTIENS", "COURS DE PERFECTIONNEMENT"}));
        QCOMPARE(courseTypeItems(CourseTypeList::Files),
                 (QStringList{"COURS DE SOUTIENS", "COURS DE PERFECTIONNEMENT LANGUES"}));
        QCOMPARE(courseTypeItems(CourseTypeList::Payment), (QStringList{"SOUTIENS", "PERFECTION"}));
        QCOMPARE(courseTypeItems(CourseTypeList::Consultation),
                 (QStringList{"SOUTIENS", "PERFECTIONNEMENT"}));
        // A zero-based combo index maps to a stored course code: index 1 gives 2. The stored
        // improvement text matches the payment wording, not the registration one.
        QCOMPARE(courseCode(1), 2);
        QCOMPARE(storedCourse(CourseType::Improvement), QString("PERFECTION"));
        QCOMPARE(bookingTypes(), (QStringList{"Groupe", "Cours à la carte"}));
    }

    void statuses()
    {
        // With neither flag set, the status is the placeholder text with code 0.
        QCOMPARE(statusOf(true, false).text, QString("Actif"));
        QCOMPARE(statusOf(true, false).code, 1);
        QCOMPARE(statusOf(false, true).text, QString("En attente"));
        QCOMPARE(statusOf(false, true).code, 2);
        QCOMPARE(statusOf(false, false).text, QString("RIEN !"));
        QCOMPARE(statusOf(false, false).code, 0);
        // Position 2 of statuses() holds code 3, so the code is the position plus one.
        QCOMPARE(tavelo::vocabulary::statuses()[2].text, QString("Archivé"));
        QCOMPARE(tavelo::vocabulary::statuses()[2].code, 3);
    }

    void otherLists()
    {
        QCOMPARE(
            weekdays(),
            (QStringList{"DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI"}));
        // secondDays has one entry more than weekdays, and that extra entry is the empty one at
        // the front.
        QCOMPARE(secondDays().size(), 8);
        QVERIFY(secondDays().first().isEmpty());

        // The list is 50 long. Index 48 is empty, and index 49 holds the entry for outside the
        // country.
        QCOMPARE(provinces().size(), 50);
        QCOMPARE(provinces().indexOf("Alger"), 15); // official number 16
        QCOMPARE(provinces()[5], QString("Béjaïa"));
        QCOMPARE(provinces()[27], QString("M'Sila"));
        QCOMPARE(provinces()[47], QString("Relizane"));
        QVERIFY(provinces()[48].isEmpty());
        QCOMPARE(provinces()[49], QString("Hors Algérie"));
        QCOMPARE(DefaultProvince, QString("Alger"));

        // Counts are two-digit strings from 01 to 50, so index 9 holds "10".
        QCOMPARE(sessionCounts().size(), 50);
        QCOMPARE(sessionCounts().first(), QString("01"));
        QCOMPARE(sessionCounts()[9], QString("10"));
        QCOMPARE(sessionCounts().last(), QString("50"));
    }
};

QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
