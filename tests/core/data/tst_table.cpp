/*
 * Exercises Table on a course-planning table that init fills with five lines, keyed 1 to 5, before
 * each test. It also uses the payment and student tables for sorting, totals and kept order. Every
 * check of the in-memory view is paired with a count on the file through countInFile. Several
 * tests open a second Store, or write through execInFile, to play another desk. They then check
 * that Refresh, keyed writes and deletes behave when rows change behind the table.
 */
#include "support/testschool.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// Walks, locates, edits and deletions on a shared open table, checked in memory and in the file.
class TestTable : public QObject
{
    Q_OBJECT

private:
    // init replaces it before every test function and data row; the unique_ptr destroys the
    // previous school.
    std::unique_ptr<TestSchool> m_school;

    // The reference lives only as long as the current school, so it is fetched again in each test.
    Table &courses() { return (*m_school)[tables::PlanningCours]; }

    // A screen's view of the table: narrowed, sorted, on its second row.
    struct View
    {
        QString filter;
        QString sort;
        qint64 currentKey;
    };

    // Narrows to students 1 and 2, sorts by amount going down and moves to the second visible row.
    // That gives four rows with key 2 current, and the View records this so a test can check the
    // screen's state came back unchanged.
    View narrowToStudents()
    {
        Table &t = courses();
        t.SetFilter("CodeEtudiant like '1' or CodeEtudiant like '2'");
        t.SetSort("Montant DESC");
        t.setCurrentPosition(1);
        return {t.filterText(), t.sortText(), t.value(u"Code").toLongLong()};
    }

private Q_SLOTS:
    void init()
    {
        // A failing QVERIFY here fails the test before its body runs.
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        QVERIFY(TestSchool::addFiveCourseLines(courses()));
    }

    // A like without a wildcard acts as an exact match. One student's lines add up to 1700 and the
    // class's lines to 1000.
    void walkSumsOnlyVisibleRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("sum");
        QTest::newRow("one student") << "CodeEtudiant like '2'" << 2 << 1700.0;
        QTest::newRow("class") << "CodeBadge like 'AP3.FR.A'" << 2 << 1000.0;
        QTest::newRow("no match walks nothing") << "CodeEtudiant like '99'" << 0 << 0.0;
    }

    // Walks exactly RecordCount steps from First. The amounts add up to the visible total, and the
    // walk ends past the last row, even when no row is visible.
    void walkSumsOnlyVisibleRows()
    {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(double, sum);
        Table &t = courses();
        QVERIFY(t.SetFilter(filter));
        QCOMPARE(t.RecordCount(), count);
        double total = 0;
        int steps = 0;
        t.First();
        const int n = t.RecordCount();
        for (int i = 0; i < n; ++i) {
            total += t.real(u"Montant");
            ++steps;
            t.Next();
        }
        QCOMPARE(steps, count);
        QCOMPARE(total, sum);
        QCOMPARE(t.Eof(), true);
    }

    void locate()
    {
        Table &t = courses();
        t.ClearFilter();
        // A lower-case needle finds the stored mixed-case name, so a plain Locate ignores letter
        // case.
        QVERIFY(t.Locate("Etudiant", {"bouali amine"}));
        QCOMPARE(t.text(u"CodeBadge"), QStringLiteral("AP3.FR.A"));
        QCOMPARE(t.integer(u"CodeEtudiant"), 2);

        // A failed locate leaves the current row where it was.
        QVERIFY(!t.Locate("Etudiant", {"INCONNU"}));
        QCOMPARE(t.text(u"Etudiant"), QStringLiteral("BOUALI Amine"));
        QVERIFY(!t.Locate("ChampInconnu", {"x"}));
        QCOMPARE(t.text(u"Etudiant"), QStringLiteral("BOUALI Amine"));
        QVERIFY(!t.Locate("CodeEtudiant", {"abc"}));
        QCOMPARE(t.text(u"Etudiant"), QStringLiteral("BOUALI Amine"));

        // Several fields; partial applies to the last one only.
        QVERIFY(t.Locate("CodeEtudiant;CodeBadge", {2, "EN.2"}, Table::LocateOption::Partial));
        QCOMPARE(t.text(u"CodeBadge"), QStringLiteral("EN.2.CARTE"));
        QVERIFY(!t.Locate("CodeEtudiant;CodeBadge", {3, "EN.2"}));
        // With the fields swapped, Partial applies to the student code, and "EN" must then equal a
        // badge whole, so nothing is found.
        QVERIFY(!t.Locate("CodeBadge;CodeEtudiant", {"EN", 3}, Table::LocateOption::Partial));

        // Only visible rows are found.
        QVERIFY(t.SetFilter("CodeEtudiant like '1'"));
        QVERIFY(!t.Locate("Etudiant", {"HADJ Lina"}));
        QVERIFY(t.Locate("Code", {2}));
        QCOMPARE(t.text(u"CodeBadge"), QStringLiteral("AP3.MATH.A"));
    }

    // Deleting from the current row RecordCount times removes exactly the visible rows, wherever
    // the walk starts, and leaves position -1 on the empty view.
    void deleteAllVisibleDeletesOnlyThose()
    {
        Table &t = courses();
        QVERIFY(t.SetFilter("CodeEtudiant like '2'"));
        t.Last(); // the clerk's position does not matter
        const int n = t.RecordCount();
        for (int i = 0; i < n; ++i)
            QVERIFY(t.DeleteCurrent());
        QCOMPARE(t.RecordCount(), 0);
        QCOMPARE(t.currentPosition(), -1);
        t.ClearFilter();
        // The two other students' three lines are left, both in the view and in the file.
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 3);
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "CodeEtudiant = 2"), 0);
    }

    // After a delete, the row that followed takes the same position; deleting the last row makes
    // the new last row current.
    void deleteMakesNextRowCurrent()
    {
        Table &t = courses();
        t.First();
        t.Next();
        QVERIFY(t.DeleteCurrent());
        QCOMPARE(t.currentPosition(), 1);
        QCOMPARE(t.text(u"Etudiant"), QStringLiteral("BOUALI Amine"));
        t.Last();
        QVERIFY(t.DeleteCurrent());
        QCOMPARE(t.currentPosition(), t.RecordCount() - 1);
    }

    void editPostsOnlyToThatRow()
    {
        Table &t = courses();
        QVERIFY(t.Locate("CodeBadge", {"EN.2.B"}));
        QVERIFY(t.Edit());
        t.setValue(u"Professeur", "RIEN !");
        // The amount is given with a comma as the decimal mark, and the test expects it read as
        // 950.5.
        t.setValue(u"Montant", "950,50"); // as typed in an amount edit
        QCOMPARE(t.real(u"Montant"), 950.5);
        QVERIFY(t.Post());
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(m_school->countInFile(tables::PlanningCours,
                                       "Montant = 950.5 AND Professeur = 'RIEN !'"),
                 1);
        // Only one row in the file has a teacher, so the post wrote to the located row alone.
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "Professeur IS NOT NULL"), 1);

        // Cancel drops the change.
        QVERIFY(t.Edit());
        t.setValue(u"Montant", 1.0);
        t.Cancel();
        // Cancel gives back the value last posted, not the one just typed.
        QCOMPARE(t.real(u"Montant"), 950.5);
    }

    // Moving off a row in Edit state posts the pending change: the table is back in Browse and the
    // value is in the file.
    void movingPostsPendingEdit()
    {
        Table &t = courses();
        t.First();
        QVERIFY(t.Edit());
        t.setValue(u"Statu", "Actif");
        t.Next();
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "Statu = 'Actif'"), 1);
    }

    // A row added that matches the filter joins the view with one rowsInserted signal and becomes
    // current. Its key, 6, follows the five seeded keys.
    void appendedRowStaysVisibleAndCurrent()
    {
        Table &t = courses();
        QVERIFY(t.SetFilter("CodeEtudiant like '3'"));
        QSignalSpy inserted(&t, &Table::rowsInserted);
        QVERIFY(TestSchool::add(t, {{u"CodeEtudiant", 3}, {u"CodeBadge", "EN.3.A"}}) > 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(t.text(u"CodeBadge"), QStringLiteral("EN.3.A"));
        QCOMPARE(t.integer(u"Code"), 6);
    }

    // Sorts by one field in either direction, with equal values keeping table order. A sort on an
    // unknown field or with an unknown direction is refused and leaves the previous sort in place.
    void sort()
    {
        Table &t = courses();
        QVERIFY(t.SetSort("Montant DESC"));
        t.First();
        QCOMPARE(t.real(u"Montant"), 1200.0);
        QVERIFY(t.SetSort("CodeBadge ASC"));
        QStringList badges;
        for (t.First(); !t.Eof(); t.Next())
            badges << t.text(u"CodeBadge");
        QCOMPARE(badges,
                 (QStringList{"AP3.FR.A", "AP3.FR.A", "AP3.MATH.A", "EN.2.B", "EN.2.CARTE"}));
        // The error names the unknown field.
        QVERIFY(!t.SetSort("Inconnu ASC"));
        QVERIFY(t.lastError().contains("Inconnu"));
        QVERIFY(!t.SetSort("Montant UP"));
        QCOMPARE(t.sortText(), QStringLiteral("CodeBadge ASC"));
    }

    // Payments are mostly held in date order; a sort on the date must give the order of a full
    // stable sort whatever the stored order: equal dates in table order, empty dates first going
    // up and last going down, rows filtered out left out.
    void sortByDateWhateverTheStoredOrder_data()
    {
        // Each row's student code is its stored place, so the expected list is read off the codes.
        // For example, "earlier dates added late" stores 1, 2, 3, 2 and 1 March, giving 1, 5, 2,
        // 4, 3.
        QTest::addColumn<QStringList>("dates"); // stored order; "" is no date
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("rows"); // the expected order, by stored place from 1
        const QString none;
        QTest::newRow("held in order, equal dates")
            << QStringList{"01/03/2025", "01/03/2025", "02/03/2025", "05/03/2025"}
            << "DatePaiement ASC" << none << QList<int>{1, 2, 3, 4};
        QTest::newRow("earlier dates added late")
            << QStringList{"01/03/2025", "02/03/2025", "03/03/2025", "02/03/2025", "01/03/2025"}
            << "DatePaiement ASC" << none << QList<int>{1, 5, 2, 4, 3};
        QTest::newRow("out of order from the start")
            << QStringList{"09/03/2025", "01/03/2025", "05/03/2025", "01/03/2025"}
            << "DatePaiement ASC" << none << QList<int>{2, 4, 3, 1};
        QTest::newRow("empty date") << QStringList{"01/03/2025", "", "02/03/2025"}
                                    << "DatePaiement ASC" << none << QList<int>{2, 1, 3};
        // Going down, the two 2 March rows keep table order (3, 4), then 1 March (1), then the
        // empty date (2) last.
        QTest::newRow("going down") << QStringList{"01/03/2025", "", "02/03/2025", "02/03/2025"}
                                    << "DatePaiement DESC" << none << QList<int>{3, 4, 1, 2};
        // With 4 March filtered out (stored place 2), the remaining dates 1, 2, 3 and 6 March give
        // 1, 4, 5, 3.
        QTest::newRow("filtered, late row")
            << QStringList{"01/03/2025", "04/03/2025", "06/03/2025", "02/03/2025", "03/03/2025"}
            << "DatePaiement ASC"
            << "DatePaiement <> '04/03/2025'" << QList<int>{1, 4, 5, 3};
    }

    void sortByDateWhateverTheStoredOrder()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, sort);
        QFETCH(QString, filter);
        QFETCH(QList<int>, rows);
        Table &payments = (*m_school)[tables::Paiement];
        for (int i = 0; i < dates.size(); ++i) {
            // An empty string gives an invalid date, which is stored as a null QVariant, so the
            // row has no date.
            const QDate day = QDate::fromString(dates[i], u"dd/MM/yyyy");
            QVERIFY(TestSchool::add(payments,
                                    {{u"CodeEtudiant", i + 1},
                                     {u"DatePaiement", day.isValid() ? QVariant(day) : QVariant()}})
                    > 0);
        }
        // An empty filter leaves the table unfiltered; SetFilter is called only when one is given.
        QVERIFY(filter.isEmpty() || payments.SetFilter(filter));
        QVERIFY(payments.SetSort(sort));
        QList<int> order;
        for (payments.First(); !payments.Eof(); payments.Next())
            order << int(payments.integer(u"CodeEtudiant"));
        QCOMPARE(order, rows);
    }

    // A screen's total adds amounts in centimes rounded half away from zero, exactly.
    void visibleTotalsInCentimes_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<qint64>("centimes");
        QTest::newRow("halves away from zero") << QList<double>{0.125, -0.125} << qint64(0);
        // 0.125 is exact in binary, so it is a true half and goes up to 13 centimes. The first row
        // pairs it with its negative, -13, for a total of 0.
        QTest::newRow("half up") << QList<double>{0.125} << qint64(13);
        QTest::newRow("half down") << QList<double>{-2.345} << qint64(-235);
        // The double nearest 1.005 lies just below it, so rounding the stored value exactly gives
        // 100 centimes, not 101.
        QTest::newRow("just under a half") << QList<double>{1.005} << qint64(100);
        QTest::newRow("just under a half, below zero") << QList<double>{-1.005} << qint64(-100);
        // The first amount is 12345678901234.5 centimes and the second adds one. The test expects
        // 12345678901236 with no loss at this size.
        QTest::newRow("large") << QList<double>{123456789012.345, 0.01} << qint64(12345678901236);
        // 1500 + 2500 - 400 = 3600 dinars, which is 360000 centimes.
        QTest::newRow("whole dinars") << QList<double>{1500, 2500, -400} << qint64(360000);
    }

    void visibleTotalsInCentimes()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(qint64, centimes);
        Table &payments = (*m_school)[tables::Paiement];
        for (double amount : amounts)
            QVERIFY(TestSchool::add(payments, {{u"Montant", amount}}) > 0);
        // The view's total and a whole-table sum with no condition must agree here, since no
        // filter is set.
        QCOMPARE(payments.visibleSum(u"Montant").centimes(), centimes);
        QCOMPARE(payments.sum(u"Montant", QString()).centimes(), centimes);
    }

    // The order a clerk expects: accents and cedillas with their letter, case ignored, equal
    // names in table order. The tests run in C.UTF-8, as a bare machine does.
    void textsSortInFrenchOrder()
    {
        Table &students = (*m_school)[tables::Etudiant];
        const QStringList names{"Zoé",    "éric",  "Eric", "Émile", "ecole", "Çelik",
                                "cedric", "Denis", "ERIC", "Œuvre", "oscar", "Ali"};
        for (const QString &name : names)
            QVERIFY(TestSchool::add(students, {{u"Nom", name}}) > 0);
        QVERIFY(students.SetSort("Nom ASC"));
        QStringList sorted;
        for (students.First(); !students.Eof(); students.Next())
            sorted << students.text(u"Nom");
        // "Eric" and "ERIC" tie and keep table order, while "éric" follows them though typed
        // first. "Çelik" falls between "cedric" and "Denis", and "Œuvre" comes before "oscar".
        QCOMPARE(sorted,
                 (QStringList{"Ali", "cedric", "Çelik", "Denis", "ecole", "Émile", "Eric", "ERIC",
                              "éric", "Œuvre", "oscar", "Zoé"}));
        QVERIFY(students.SetSort("Nom DESC"));
        students.First();
        QCOMPARE(students.text(u"Nom"), "Zoé");
    }

    // A table keeps its sort through every change; after each one its rows must come in the
    // order a table opened afresh, filtered and sorted the same, gives. Both stored orders: the
    // payments typed day after day, and the same payments imported in no date order.
    void keptOrderMatchesFreshSort_data()
    {
        QTest::addColumn<bool>("storedByDate");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        for (const bool byDate : {true, false}) {
            const char *stored = byDate ? "by date" : "no order";
            const auto row
                = [&](const char *what, const char *sort, const char *filter, int rows = 40) {
                      QTest::addRow("%s, %s", stored, what) << byDate << sort << filter << rows;
                  };
            row("date up", "DatePaiement ASC", "");
            row("date down, filtered", "DatePaiement DESC", "Montant >= 600");
            row("name", "NomPrénom ASC", "Etat like 'OUI'");
            row("amount down", "Montant DESC", "");
            // So few rows kept that they are sorted on their own.
            row("name, few kept", "NomPrénom DESC",
                "Code = 7 or Code = 12 or Code = 17 or Code = 22", 300);
            row("date, few kept", "DatePaiement ASC", "Code <= 3", 300);
        }
    }

    void keptOrderMatchesFreshSort()
    {
        QFETCH(bool, storedByDate);
        QFETCH(QString, sort);
        QFETCH(QString, filter);
        QFETCH(int, rows);
        Table &payments = (*m_school)[tables::Paiement];
        const QStringList names{"BENALI Karim", "bouali Amine", "Écrin Lina", "HADJ Omar",
                                "benali karim"};
        const QDate first(2025, 3, 1);
        const int n = rows;
        std::vector<std::vector<QVariant>> typed;
        for (int i = 0; i < n; ++i) {
            // Few distinct dates and amounts, so that ties keep table order.
            const int at = storedByDate ? i : (i * 17) % n;
            std::vector<QVariant> row(payments.def().fields.size());
            const auto set = [&](QStringView field, const QVariant &value) {
                row[size_t(payments.fieldIndex(field))] = value;
            };
            // Students 1 to 6 pay several times, the same name under several students.
            set(u"CodeEtudiant", qlonglong(at % 50 + 1));
            set(u"NomPrénom", names[at % names.size()]);
            set(u"DatePaiement", first.addDays(at / 3));
            set(u"Montant", 300.0 + (at * 37) % 9 * 100);
            set(u"Etat", QString(at % 4 ? "OUI" : "NON"));
            // Every fourth place is "NON", the rest "OUI", which gives the Etat filter rows to
            // leave out.
            typed.push_back(std::move(row));
        }
        // All rows are added in one call before the filter and sort are set.
        QVERIFY(payments.appendRows(typed));
        QVERIFY(filter.isEmpty() || payments.SetFilter(filter));
        QVERIFY(payments.SetSort(sort));

        const int key = payments.def().keyIndex();
        // Opens a fresh table with the same filter and sort and compares keys in order. It also
        // checks that the filtered keys come in the order the whole sorted table gives them, so
        // filtering after sorting equals sorting after filtering.
        const auto sameAsFresh = [&](const char *step) {
            Table fresh(m_school->db().store(), payments.def());
            QVERIFY(fresh.Open());
            QVERIFY(filter.isEmpty() || fresh.SetFilter(filter));
            QVERIFY(fresh.SetSort(sort));
            // The filter set again picks from the kept order.
            if (filter.isEmpty())
                payments.ClearFilter();
            else
                QVERIFY(payments.SetFilter(filter));
            QList<qint64> kept, expected;
            for (int p = 0; p < payments.RecordCount(); ++p)
                kept << payments.valueAt(p, key).toLongLong();
            for (int p = 0; p < fresh.RecordCount(); ++p)
                expected << fresh.valueAt(p, key).toLongLong();
            QVERIFY2(kept == expected, step);
            // The same rows in the order the whole table takes, however they were sorted.
            fresh.ClearFilter();
            QList<qint64> inWholeOrder;
            for (int p = 0; p < fresh.RecordCount(); ++p) {
                // Keeps only the filtered keys from the whole table's order, giving the
                // subsequence the filtered view must equal.
                if (const qint64 k = fresh.valueAt(p, key).toLongLong(); expected.contains(k))
                    inWholeOrder << k;
            }
            QVERIFY2(expected == inWholeOrder, step);
        };
        const QString path = m_school->databasePath();

        QVERIFY(TestSchool::add(payments,
                                {{u"NomPrénom", "ABBAS Nour"},
                                 {u"DatePaiement", first.addDays(2)},
                                 {u"Montant", 700.0},
                                 {u"Etat", "OUI"}})
                > 0);
        // The same sort asked again puts the new row in its place.
        QVERIFY(payments.SetSort(sort));
        QList<qint64> again;
        for (int p = 0; p < payments.RecordCount(); ++p)
            again << payments.valueAt(p, key).toLongLong();
        sameAsFresh("a row typed");
        QList<qint64> afterFilter;
        for (int p = 0; p < payments.RecordCount(); ++p)
            afterFilter << payments.valueAt(p, key).toLongLong();
        QCOMPARE(again, afterFilter);

        const int date = payments.fieldIndex(u"DatePaiement");
        // The first added row, 900 on 1 March, passes Montant >= 600; the second, 100 twenty days
        // later, does not.
        std::vector<std::vector<QVariant>> added(
            2, std::vector<QVariant>(payments.def().fields.size()));
        added[0][size_t(date)] = first;
        added[1][size_t(date)] = first.addDays(20);
        added[0][size_t(payments.fieldIndex(u"Montant"))] = 900.0;
        added[1][size_t(payments.fieldIndex(u"Montant"))] = 100.0;
        QVERIFY(payments.appendRows(added));
        sameAsFresh("rows appended");

        // Updates: a date moved, amounts moved into and out of the filter, a name changed.
        QVERIFY(payments.updateRow(qint64(4), {{u"DatePaiement", first.addDays(30)}}));
        QVERIFY(payments.updateRow(qint64(6), {{u"Montant", 100.0}}));
        QVERIFY(payments.updateRow(qint64(7), {{u"Montant", 1500.0}}));
        QVERIFY(payments.updateRow(qint64(9), {{u"NomPrénom", "ZITOUNI Sara"}, {u"Etat", "OUI"}}));
        sameAsFresh("rows updated");

        // The clerk's own edit of the current row, the second one on view.
        payments.setCurrentPosition(1);
        QVERIFY(payments.Edit());
        QVERIFY(payments.setValue(u"DatePaiement", first.addDays(-5)));
        QVERIFY(payments.setValue(u"Montant", 650.0));
        QVERIFY(payments.setValue(u"NomPrénom", "AARAB Ines"));
        QVERIFY(payments.Post());
        sameAsFresh("current row edited");

        // Deletes one row by key and one through the current position, then checks the order
        // again.
        QVERIFY(payments.deleteRow(qint64(8)));
        payments.setCurrentPosition(1);
        QVERIFY(payments.DeleteCurrent());
        sameAsFresh("rows deleted");

        // Another desk: one row changed, one added, one deleted, then many changed at once.
        QVERIFY(TestSchool::execInFile(
            path,
            {"UPDATE \"Paiement\" SET \"DatePaiement\" = '2025-02-01', \"Montant\" = 800 "
             "WHERE \"Code\" = 2",
             "INSERT INTO \"Paiement\" (\"NomPrénom\", \"DatePaiement\", \"Montant\", "
             "\"Etat\") VALUES ('BENALI Karim', '2025-03-04', 600, 'OUI')",
             "DELETE FROM \"Paiement\" WHERE \"Code\" = 10"}));
        QVERIFY(payments.Refresh());
        sameAsFresh("one change from another desk");
        QVERIFY(TestSchool::execInFile(
            path,
            {"UPDATE \"Paiement\" SET \"DatePaiement\" = date(\"DatePaiement\", "
             "'+' || (\"Code\" * 5 % 11) || ' days'), \"Montant\" = \"Montant\" + "
             "\"Code\" % 3 * 200, \"NomPrénom\" = 'HADJ Omar' WHERE \"Code\" % 2 = 0"}));
        QVERIFY(payments.Refresh());
        sameAsFresh("many changes from another desk");
    }

    // A row deleted by another store cannot be deleted again, there or through the table: both
    // report that it no longer exists, and the file keeps four rows.
    void deleteOfRowDeletedElsewhereIsRefused()
    {
        Table &t = courses();
        QVERIFY(t.Locate("CodeBadge", {"EN.2.B"}));
        Store other;
        QString error;
        QVERIFY(other.open(m_school->databasePath(), QString(), &error));
        QVERIFY(other.remove(t.def(), t.integer(u"Code"), &error));
        QVERIFY(!other.remove(t.def(), t.integer(u"Code"), &error));
        QVERIFY2(error.contains("n'existe plus"), qPrintable(error));
        QVERIFY(!t.DeleteCurrent());
        QVERIFY2(t.lastError().contains("n'existe plus"), qPrintable(t.lastError()));
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 4);
    }

    // A row inserted by another store does not show in the table until Refresh. After it the table
    // has six rows and the current row is still the located one.
    void refreshSeesOtherWriters()
    {
        Table &t = courses();
        QVERIFY(t.Locate("CodeBadge", {"EN.2.B"}));
        Store other;
        QString error;
        QVERIFY(other.open(m_school->databasePath(), QString(), &error));
        std::vector<QVariant> row(t.def().fields.size());
        row[size_t(t.fieldIndex(u"CodeBadge"))] = "AS1.PHY.A";
        QVERIFY2(other.insert(t.def(), row, nullptr, &error), qPrintable(error));
        QCOMPARE(t.RecordCount(), 5);
        QVERIFY(t.Refresh());
        QCOMPARE(t.RecordCount(), 6);
        QCOMPARE(t.text(u"CodeBadge"), QStringLiteral("EN.2.B"));
    }

    // Editing a row another store has deleted fails at Post. The table stays in Edit with the
    // typed value until Cancel.
    void editOfRowDeletedElsewhereIsRefused()
    {
        Table &t = courses();
        QVERIFY(t.Locate("CodeBadge", {"EN.2.B"}));
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 5);
        Store other;
        QString error;
        QVERIFY(other.open(m_school->databasePath(), QString(), &error));
        QVERIFY(other.remove(t.def(), t.integer(u"Code"), &error));
        QVERIFY(t.Edit());
        t.setValue(u"Statu", "Actif");
        QVERIFY(!t.Post());
        QVERIFY2(t.lastError().contains("n'existe plus"), qPrintable(t.lastError()));
        QCOMPARE(t.state(), Table::State::Edit);
        t.Cancel();
    }

    void lookupsLeaveTheViewAlone_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        // Rows outside the screen's filter count too: a look-up reads the whole table.
        QTest::newRow("count, filtered-out rows too") << "count"
                                                      << "CodeBadge like 'EN*'"
                                                      << "2";
        QTest::newRow("count all") << "count"
                                   << ""
                                   << "5";
        QTest::newRow("count none") << "count"
                                    << "CodeEtudiant like '99'"
                                    << "0";
        // Students 2 and 3 together come to 2500.00, that is 250000 centimes.
        QTest::newRow("sum") << "sum"
                             << "CodeEtudiant like '3' or CodeEtudiant like '2'"
                             << "250000";
        // Two lines share this badge; the first in table order has key 1.
        QTest::newRow("first key in table order") << "key"
                                                  << "CodeBadge like 'AP3.FR.A'"
                                                  << "1";
        QTest::newRow("no key") << "key"
                                << "CodeBadge like 'NONE'"
                                << "none";
        QTest::newRow("value") << "value"
                               << "CodeBadge like 'EN.2.B'"
                               << "HADJ Lina";
        // The callback stops the visit after its third row.
        QTest::newRow("visit until told to stop") << "visit"
                                                  << "Cours like 'SOUTIENS'"
                                                  << "3";
        // A condition on an unknown field counts nothing instead of failing.
        QTest::newRow("malformed finds nothing") << "count"
                                                 << "Nope like 'x'"
                                                 << "0";
    }

    // Each look-up reads the whole table with its own condition. The screen's filter, sort,
    // current row and pending edit must all come through unchanged.
    void lookupsLeaveTheViewAlone()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        Table &t = courses();
        const View before = narrowToStudents();
        QCOMPARE(t.RecordCount(), 4);
        // A pending edit survives the look-up untouched.
        QVERIFY(t.Edit());
        QVERIFY(t.setValue(u"Statu", "typed"));

        QString got;
        if (lookup == "count") {
            got = QString::number(t.count(where));
        } else if (lookup == "sum") {
            got = QString::number(t.sum(u"Montant", where).centimes());
        } else if (lookup == "key") {
            const auto key = t.findKey(where);
            got = key ? QString::number(*key) : QStringLiteral("none");
        } else if (lookup == "value") {
            got = t.findValue(where, u"Etudiant").toString();
        } else {
            int visited = 0;
            // ++visited < 3 returns true after the first and second rows and false after the
            // third, which ends the visit at 3.
            t.visit(where, [&visited](const RowRef &) { return ++visited < 3; });
            got = QString::number(visited);
        }
        QCOMPARE(got, expected);

        QCOMPARE(t.state(), Table::State::Edit);
        QCOMPARE(t.text(u"Statu"), QStringLiteral("typed"));
        // After Cancel, filter, sort, row count, position and current key all match the View taken
        // before the look-up.
        t.Cancel();
        QCOMPARE(t.filterText(), before.filter);
        QCOMPARE(t.sortText(), before.sort);
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.currentPosition(), 1);
        QCOMPARE(t.value(u"Code").toLongLong(), before.currentKey);
    }

    void sumIsExactToTheCentime()
    {
        Table &t = courses();
        // Ten times 0.10 and 0.20 added as doubles drift away from 3.00.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(m_school->addCourseLine(
                        7, 1, {{u"Etudiant", "CENTIMES"}, {u"CodeBadge", "X"}, {u"Montant", 0.1}})
                    > 0);
            QVERIFY(m_school->addCourseLine(
                        7, 1, {{u"Etudiant", "CENTIMES"}, {u"CodeBadge", "X"}, {u"Montant", 0.2}})
                    > 0);
        }
        // Ten lines of 10 centimes and ten of 20 centimes make exactly 300 centimes.
        QCOMPARE(t.sum(u"Montant", "CodeEtudiant like '7'").centimes(), 300);
    }

    void writesByKeyReachFilteredOutRows()
    {
        Table &t = courses();
        const View before = narrowToStudents();
        // Row 4 (HADJ Lina) is filtered out of the screen's view.
        QVERIFY2(t.updateRow(4, {{u"Statu", "Archivé"}}), qPrintable(t.lastError()));
        QCOMPARE(
            m_school->countInFile(tables::PlanningCours, "\"Code\" = 4 AND \"Statu\" = 'Archivé'"),
            1);
        // findValue reads the whole table, so it sees the hidden row's new value.
        QCOMPARE(t.findValue("Code like '4'", u"Statu").toString(), QStringLiteral("Archivé"));
        // Deleting the hidden row changes neither the view's count nor its current row.
        QVERIFY(t.deleteRow(4));
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 4);
        QCOMPARE(t.value(u"Code").toLongLong(), before.currentKey);
        QCOMPARE(t.RecordCount(), 4);

        // A key deleted meanwhile writes nothing.
        QVERIFY(!t.updateRow(4, {{u"Statu", "Actif"}}));
        QVERIFY2(t.lastError().contains("n'existe plus"), qPrintable(t.lastError()));
        QVERIFY(!t.deleteRow(4));
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 4);
    }

    void deletingAVisibleRowKeepsTheClerksRow()
    {
        Table &t = courses();
        narrowToStudents(); // Montant DESC: 1200 (5), 600 (2), 500, 500
        QCOMPARE(t.value(u"Code").toInt(), 2);
        QVERIFY(t.deleteRow(5)); // above the current row
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.value(u"Code").toInt(), 2);
        // The current row, key 2, moves up from position 1 to 0 because the row above it went.
        QCOMPARE(t.currentPosition(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
