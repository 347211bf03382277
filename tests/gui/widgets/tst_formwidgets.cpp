/*
 * Tests the combo-box refill helpers and the draft grid. allTexts reads a field from every row of
 * a table without moving its filter or current record. refill and refillKeepingText replace a
 * combo box's items; they differ in which entry ends up chosen and in whether currentIndexChanged
 * fires. DraftGrid removes a draft line by passing its row to the callback given to showDraft. The
 * combo-box tests are data-driven, each row of a _data slot feeding one run of the matching slot,
 * and the grid tests check the draft, the grid's model and the lineRemoved signal together.
 */
#include "core/data/fields.h"
#include "gui/widgets/draftgrid.h"
#include "gui/widgets/listrefill.h"
#include "support/rowmenu.h"
#include "support/testschool.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace {

// Collects the entries of a combo box in index order so a whole list compares in one QCOMPARE; an
// empty box gives an empty list.
QStringList itemsOf(const QComboBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// A draft list of plain texts, one column.
class TextDraft final : public DraftModel
{
public:
    // One string per row; tests set it directly and the removal callback removes from it by row
    // number.
    QStringList lines;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has rows, so any valid parent reports none.
        return parent.isValid() ? 0 : int(lines.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // lines.value gives an empty string for a row out of range instead of failing; roles other
        // than display give an empty QVariant.
        return role == Qt::DisplayRole ? QVariant(lines.value(index.row())) : QVariant();
    }
};

} // namespace

// The list refill helpers and the draft grid the registration, student file, teacher, expense and
// consultation screens share.
class TestFormWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The filter narrows the table to A alone, yet all three texts come back in the order C, A, B;
    // afterwards the count is still 1 and the current record still A, so reading must leave the
    // filter and position as they were.
    void allTextsReadsEveryRowAndMovesNone()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &groups = school[tables::Groupe];
        for (const char *g : {"C", "A", "B"})
            QVERIFY(TestSchool::add(groups, {{u"Groupe", g}}) > 0);
        QVERIFY(groups.SetFilter(where::equals(fields::Groupe::Groupe, "A")));
        QCOMPARE(groups.RecordCount(), 1);
        QCOMPARE(allTexts(groups, fields::Groupe::Groupe), (QStringList{"C", "A", "B"}));
        QCOMPARE(groups.RecordCount(), 1);
        QCOMPARE(groups.text(fields::Groupe::Groupe), QString("A"));
    }

    void refillChoosesTheFirstAndTellsOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("heard");
        // The box starts on "older" at index 1 and refill replaces both old entries. With items,
        // the first one, X, is chosen; with none, the chosen text is empty. Only Sent may emit
        // currentIndexChanged, so the quiet row stays silent even though the index moves from 1 to
        // 0.
        QTest::newRow("quiet") << QStringList{"X", "Y"} << false << "X" << false;
        QTest::newRow("sent") << QStringList{"X", "Y"} << true << "X" << true;
        QTest::newRow("nothing to offer") << QStringList() << false << "" << false;
    }

    void refillChoosesTheFirstAndTellsOnlyWhenAsked()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, sent);
        QFETCH(QString, chosen);
        QFETCH(bool, heard);
        QComboBox list;
        list.addItems({"old", "older"});
        list.setCurrentIndex(1);
        // Created after setCurrentIndex(1) so the test's own setup is not counted as a change.
        QSignalSpy changes(&list, &QComboBox::currentIndexChanged);
        refill(&list, items, sent ? ListSignals::Sent : ListSignals::Quiet);
        QCOMPARE(itemsOf(list), items);
        QCOMPARE(chosenText(&list), chosen);
        QCOMPARE(!changes.isEmpty(), heard);
    }

    void refillKeepsTheChosenText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("heardCount");
        // The box starts on B. When B is among the new items it stays chosen with no signal, even
        // in the second row where its index moves from 1 to 0. When B is gone, the first new item
        // is chosen and one change is heard. An empty list leaves nothing chosen and also counts
        // as one change.
        QTest::newRow("same items") << QStringList{"A", "B", "C"} << "B" << 0;
        QTest::newRow("choice still there") << QStringList{"B", "D"} << "B" << 0;
        QTest::newRow("choice gone") << QStringList{"D", "E"} << "D" << 1;
        QTest::newRow("nothing left") << QStringList() << "" << 1;
    }

    void refillKeepsTheChosenText()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, chosen);
        QFETCH(int, heardCount);
        QComboBox list;
        list.addItems({"A", "B", "C"});
        list.setCurrentIndex(1);
        QSignalSpy changes(&list, &QComboBox::currentIndexChanged);
        refillKeepingText(&list, items);
        QCOMPARE(itemsOf(list), items);
        QCOMPARE(chosenText(&list), chosen);
        QCOMPARE(changes.count(), heardCount);
    }

    void removeTheRightClickedLine_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        // Row 0 stays current while the menu acts on the clicked row. Removing row 1 of a, b, c
        // makes c current, the line that moved into its place; removing the last row falls back to
        // the new last line, b.
        QTest::newRow("second of three") << 1 << QStringList{"a", "c"} << "c";
        QTest::newRow("last of three") << 2 << QStringList{"a", "b"} << "b";
    }

    void removeTheRightClickedLine()
    {
        QFETCH(int, clicked);
        QFETCH(QStringList, left);
        QFETCH(QString, current);
        TextDraft draft;
        draft.lines = {"a", "b", "c"};
        DraftGrid grid;
        // The grid passes the row number to remove; the lambda edits the draft's lines.
        grid.showDraft(&draft, [&draft](int row) { draft.lines.removeAt(row); });
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Row 0 is made current so the test shows that the removed row is the right-clicked one
        // and not the current one.
        grid.selectRow(0);
        QSignalSpy removed(&grid, &DraftGrid::lineRemoved);
        QVERIFY(tavelo::test::chooseInRowMenu(&grid, clicked, "Supprimer . . ."));
        QCOMPARE(draft.lines, left);
        QCOMPARE(grid.model()->rowCount(), int(left.size()));
        QCOMPARE(grid.currentIndex().data().toString(), current);
        QCOMPARE(removed.count(), 1);
    }

    void noChosenLineRemovesNothing()
    {
        TextDraft draft;
        draft.lines = {"a"};
        DraftGrid grid;
        grid.showDraft(&draft, [&draft](int row) { draft.lines.removeAt(row); });
        QSignalSpy removed(&grid, &DraftGrid::lineRemoved);
        // With no row chosen and the grid never shown, this call must neither touch the draft nor
        // emit lineRemoved.
        grid.removeChosenLine();
        QCOMPARE(draft.lines, QStringList{"a"});
        QVERIFY(removed.isEmpty());
    }
};

QTEST_MAIN(TestFormWidgets)
#include "tst_formwidgets.moc"
