/*
 * Checks that Table::Refresh on a school's courses table catches up with changes written to the
 * file by other connections. It reads only the changed rows, as counted by the Store's rowsRead,
 * and must end with the same visible rows as a whole read through a fresh read-only connection.
 * Before each test, init builds a new TestSchool holding five course lines. openDesk gives a
 * second writable desk on the same file, and wholeRead gives the reference rows. The cases cover
 * outside SQL, this desk's own writes, both mixed, a trimmed change log, and files whose log and
 * triggers were dropped.
 */
#include "core/data/changelog.h"
#include "support/testschool.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

// A refresh brings the shared table to exactly what a whole read of the file gives, reading only
// the rows that others changed.
class TestRefresh : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init before each test function, so every test starts from a fresh file holding
    // the five course lines.
    std::unique_ptr<TestSchool> m_school;

    Table &courses() { return (*m_school)[tables::PlanningCours]; }
    // A running count kept by the school's Store; the tests compare only differences taken around
    // a Refresh, never the absolute value.
    quint64 rowsRead() { return m_school->db().store().rowsRead(); }

    // A second desk on the same file, with its own open courses table.
    struct Desk
    {
        Store store;
        // Declared after store, so it is destroyed before the Store it was built on.
        std::unique_ptr<Table> courses;
    };
    // Open failures are only logged, so a broken desk shows up in the calling test's own checks.
    std::unique_ptr<Desk> openDesk()
    {
        auto desk = std::make_unique<Desk>();
        QString error;
        if (!desk->store.open(m_school->databasePath(), QString(), &error))
            qWarning() << error;
        desk->courses = std::make_unique<Table>(desk->store, *Schema::table(tables::PlanningCours));
        if (!desk->courses->Open())
            qWarning() << desk->courses->lastError();
        return desk;
    }

    // The same table read whole by a fresh connection, narrowed and sorted as `t` is.
    Rows wholeRead(const Table &t)
    {
        Store store;
        QString error;
        // Read-only and apart from the school's own connection, so the rows come from the file and
        // not from any table held in memory.
        if (!store.open(m_school->databasePath(), QString(), &error, Store::Access::ReadOnly))
            qWarning() << error;
        Table fresh(store, t.def());
        if (!fresh.Open())
            qWarning() << fresh.lastError();
        // The filter is copied only when t has one; the sort text is always copied, so both reads
        // list rows in the same order for QCOMPARE.
        if (t.isFiltered())
            fresh.SetFilter(t.filterText());
        fresh.SetSort(t.sortText());
        return visibleRows(fresh);
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // The cases below take these lines to have keys 1 to 5, with the next insert getting 6.
        QVERIFY(TestSchool::addFiveCourseLines(courses()));
    }

    void othersChangesAreReadRowByRow_data()
    {
        // Each row gives the statements another connection runs on the file, and how many rows the
        // following Refresh may read.
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("rowsToRead");
        const QString table = R"("PlanningCours")";
        QTest::newRow("added")
            << QStringList{"INSERT INTO " + table
                           + R"( ("CodeEtudiant","Etudiant","CodeBadge","Montant") )"
                             "VALUES (3,'HADJ Lina','AP3.FR.A',700), (4,'ÉMIR Ali','EN.2.B',800)"}
            << 2;
        // Three rows updated, some crossing the filter the test sets: each is read once, whichever
        // side of the filter it ends on.
        QTest::newRow("changed in and out of the filter")
            << QStringList{"UPDATE " + table + R"( SET "CodeEtudiant" = 2 WHERE "Code" = 1)",
                           "UPDATE " + table + R"( SET "Montant" = 950 WHERE "Code" = 3)",
                           "UPDATE " + table + R"( SET "CodeEtudiant" = 1 WHERE "Code" = 4)"}
            << 3;
        // Deletions read no row at all; key 2 is the row the test makes current before the change.
        QTest::newRow("deleted, the current row among them")
            << QStringList{"DELETE FROM " + table + R"( WHERE "Code" IN (2, 5))"} << 0;
        // The insert gets key 6 and is then updated, key 1 is updated and key 3 deleted: rows 6
        // and 1 are read once each, the deleted row not at all, giving 2.
        QTest::newRow("all at once, one row twice")
            << QStringList{"INSERT INTO " + table
                               + R"( ("CodeEtudiant","Etudiant","Montant") VALUES (1,'X',10))",
                           "UPDATE " + table + R"( SET "Montant" = 11 WHERE "Code" = 6)",
                           "UPDATE " + table + R"( SET "Etudiant" = 'BENALI K.' WHERE "Code" = 1)",
                           "DELETE FROM " + table + R"( WHERE "Code" = 3)"}
            << 2;
        // The engine gives the deleted last key out again: the row comes back under it.
        QTest::newRow("last key deleted and given out again")
            << QStringList{"DELETE FROM " + table + R"( WHERE "Code" = 5)",
                           "INSERT INTO " + table
                               + R"( ("CodeEtudiant","Etudiant","Montant") VALUES (2,'Y',20))"}
            << 1;
        // Key 2 becomes 50: only row 50 is read, and key 2 must then be absent, as hasKey checks
        // below.
        QTest::newRow("a key changed by another tool")
            << QStringList{"UPDATE " + table + R"( SET "Code" = 50 WHERE "Code" = 2)"} << 1;
    }

    void othersChangesAreReadRowByRow()
    {
        QFETCH(QStringList, sql);
        QFETCH(int, rowsToRead);
        Table &t = courses();
        QVERIFY(t.SetFilter("CodeEtudiant like '1' or CodeEtudiant like '2'"));
        QVERIFY(t.SetSort("Montant DESC"));
        // Key 2 is made current before the outside change, so the test can later check that it
        // stays current while it exists.
        QVERIFY(t.locateKey(2));
        // Runs the statements through a connection of its own, so t learns of them only through
        // Refresh.
        QVERIFY(TestSchool::execInFile(m_school->databasePath(), sql));

        // Counted from here, so reads made by init do not count.
        const quint64 before = rowsRead();
        QVERIFY2(t.Refresh(), qPrintable(t.lastError()));
        QCOMPARE(rowsRead() - before, quint64(rowsToRead));
        QCOMPARE(visibleRows(t), wholeRead(t));
        // Filter and sort stay; the clerk's row stays current while it is there.
        QCOMPARE(t.filterText(), "CodeEtudiant like '1' or CodeEtudiant like '2'");
        QCOMPARE(t.sortText(), "Montant DESC");
        // Only when key 2 survived; the delete and key-change cases remove it, and then no current
        // row is required.
        if (t.hasKey(2))
            QCOMPARE(t.value(u"Code").toLongLong(), 2);
        // The look-ups see the same rows.
        QCOMPARE(t.count({}), m_school->countInFile(tables::PlanningCours));
        Store probe;
        QVERIFY(probe.open(m_school->databasePath(), QString(), nullptr, Store::Access::ReadOnly));
        Table all(probe, t.def());
        QVERIFY(all.Open());
        QCOMPARE(t.sum(u"Montant", {}), all.sum(u"Montant", {}));
        QCOMPARE(t.findKey("CodeEtudiant like '3'"), all.findKey("CodeEtudiant like '3'"));
        // 6 and 50 exist only in the cases that create them; each key must be present or absent
        // alike in both tables.
        for (qint64 key : {1, 2, 3, 5, 6, 50})
            QCOMPARE(t.hasKey(key), all.hasKey(key));
        // Once in step, the next refresh reads nothing.
        const quint64 after = rowsRead();
        QVERIFY(t.Refresh());
        QCOMPARE(rowsRead(), after);
    }

    void ownWritesAreNotReadAgain()
    {
        Table &t = courses();
        Table &groups = (*m_school)[tables::Groupe];
        // Taken before even the first Refresh: that refresh and the later ones must together read
        // nothing, so rows this desk writes are never read back.
        const quint64 before = rowsRead();
        QVERIFY(t.Refresh());
        QVERIFY(TestSchool::addCourseLine(
                    t, 4, 1,
                    {{u"Etudiant", "ZITOUNI Islam"}, {u"CodeBadge", "EN.2.B"}, {u"Montant", 800.0}})
                > 0);
        QVERIFY(t.updateRow(1, {{u"Montant", 550}}));
        QVERIFY(t.deleteRow(3));
        // Fields left unset stay null QVariants; the same row is appended twice in one call.
        std::vector<QVariant> row(t.def().fields.size());
        row[size_t(t.fieldIndex(u"CodeEtudiant"))] = 6;
        row[size_t(t.fieldIndex(u"Etudiant"))] = "KACI Nour";
        QVERIFY(t.appendRows({row, row}));
        // A write to a second table, so the check covers each table's refresh and not only the
        // courses.
        QVERIFY(TestSchool::add(groups, {{u"Groupe", "A"}}) > 0);
        QVERIFY(t.Refresh());
        QVERIFY(groups.Refresh());
        QCOMPARE(rowsRead(), before);
        QCOMPARE(visibleRows(t), wholeRead(t));
        QCOMPARE(visibleRows(groups), wholeRead(groups));
    }

    void ownAndOthersWritesTogether()
    {
        Table &t = courses();
        auto desk = openDesk();
        // Writes by t (keys 1 and 4) and by the other desk (key 2, a new line, then key 5) are
        // interleaved on the same file.
        QVERIFY(t.updateRow(1, {{u"Montant", 550}}));
        QVERIFY(desk->courses->updateRow(2, {{u"Montant", 650}}));
        QVERIFY(t.deleteRow(4));
        QVERIFY(TestSchool::addCourseLine(
                    *desk->courses, 5, 1,
                    {{u"Etudiant", "KACI Nour"}, {u"CodeBadge", "EN.2.B"}, {u"Montant", 900.0}})
                > 0);
        QVERIFY(desk->courses->deleteRow(5));

        const quint64 before = rowsRead();
        QVERIFY(t.Refresh());
        // Row 2 and the new one: not the rows this desk wrote, not the one the other deleted.
        QCOMPARE(rowsRead() - before, quint64(2));
        QCOMPARE(visibleRows(t), wholeRead(t));
        // And the other desk sees this desk's writes.
        QVERIFY(desk->courses->Refresh());
        // Neither table is filtered, so their visible rows must be equal once each has refreshed.
        QCOMPARE(visibleRows(*desk->courses), visibleRows(t));
    }

    void aTrimmedLogFallsBackToAWholeRead()
    {
        Table &t = courses();
        // Two updates are logged, then every log entry but the newest is deleted, so the log no
        // longer covers all that t missed.
        QVERIFY(
            TestSchool::execInFile(m_school->databasePath(),
                                   {R"(UPDATE "PlanningCours" SET "Montant" = 1 WHERE "Code" = 1)",
                                    R"(UPDATE "PlanningCours" SET "Montant" = 2 WHERE "Code" = 2)",
                                    R"(DELETE FROM "JournalModifications" WHERE "N°" < )"
                                    R"((SELECT max("N°") FROM "JournalModifications"))"}));
        const quint64 before = rowsRead();
        QVERIFY(t.Refresh());
        // A whole read reads each row once: with five course lines, 5 rows rather than the 2
        // updated ones.
        QCOMPARE(rowsRead() - before, quint64(t.count({})));
        QCOMPARE(visibleRows(t), wholeRead(t));
    }

    void oldFilesGetTheLogWhenOpened()
    {
        // The log table and the three triggers of every schema table, named by
        // changelog::triggerName, make the file look like one without the log.
        QStringList drop{R"(DROP TABLE "JournalModifications")"};
        for (const TableDef &t : Schema::tables()) {
            for (QStringView kind : {u"ajout", u"modification", u"suppression"})
                drop << "DROP TRIGGER " + quoteIdentifier(changelog::triggerName(t, kind));
        }
        const QString path = m_school->databasePath();
        // The school's Database is closed first and not reopened; the rest of the test uses
        // connections of its own.
        m_school->db().close();
        QVERIFY(TestSchool::execInFile(path, drop));

        // A reader leaves the file as it is and reads whole.
        {
            Store store;
            QVERIFY(store.open(path, QString(), nullptr, Store::Access::ReadOnly));
            Table t(store, *Schema::table(tables::PlanningCours));
            QVERIFY(t.Open());
            QVERIFY(
                TestSchool::execInFile(path, {R"(DELETE FROM "PlanningCours" WHERE "Code" = 1)"}));
            QVERIFY(t.Refresh());
            QCOMPARE(visibleRows(t), wholeRead(t));
            // A read-only open neither adds the log nor relies on it for this table.
            QVERIFY(!store.isLogged(t.def()));
        }
        // No trigger outside the three listed tables shows that the read-only open created none.
        QCOMPARE(m_school->countInFile(u"sqlite_master",
                                       "type = 'trigger' AND tbl_name NOT IN ('Reçus', "
                                       "'JournalOpérations', 'Réglages')"),
                 0);

        Database db;
        QString error;
        QVERIFY2(db.open(path, QString(), &error), qPrintable(error));
        // A writable Database open adds the log back for every schema table.
        for (const TableDef &t : Schema::tables())
            QVERIFY2(db.store().isLogged(t), qPrintable(t.name.toString()));
        QVERIFY(TestSchool::execInFile(path, {R"(DELETE FROM "PlanningCours" WHERE "Code" = 2)"}));
        Table &t = db[tables::PlanningCours];
        const quint64 before = db.store().rowsRead();
        QVERIFY(t.Refresh());
        // The delete came from another connection after the open and is picked up with no row
        // read, since deletes need none; this holds only if the new triggers logged it.
        QCOMPARE(db.store().rowsRead(), before);
        QCOMPARE(visibleRows(t), wholeRead(t));
    }
};

QTEST_GUILESS_MAIN(TestRefresh)
#include "tst_refresh.moc"
