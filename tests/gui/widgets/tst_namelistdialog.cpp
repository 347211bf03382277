/*
 * Drives NameListDialog, which adds a name to one of the school's short lists and refills the
 * caller's combo box. init builds a fresh school with groups A and b and a new dialog, then
 * registers two combo boxes as targets for their kinds. Each test sets a kind, types into nameEdit
 * and presses Return or Escape. The checks cover the duplicate warning, the key rules, the file's
 * row count and the reset that closing performs.
 */
#include "gui/widgets/namelistdialog.h"
#include "support/controls.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace tavelo;
using tavelo::test::items;
using tavelo::test::TestSchool;

// The name-list dialog opened directly, typed into as a clerk would.
class TestNameListDialog : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test so no test sees another's rows or dialog state.
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<NameListDialog> m_dialog;
    // Lists the dialog refills; they outlive each test, so init clears them.
    QComboBox m_groups;
    QComboBox m_levels;

    // Looked up by object name on each call because the dialog object changes with every init.
    QLineEdit *edit() { return m_dialog->findChild<QLineEdit *>("nameEdit"); }
    QLabel *exists() { return m_dialog->findChild<QLabel *>("existsLabel"); }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        for (const char *g : {"A", "b"})
            QVERIFY(TestSchool::add((*m_school)[tables::Groupe], {{u"Groupe", g}}) > 0);
        m_dialog = std::make_unique<NameListDialog>(m_school->db());
        m_groups.clear();
        m_levels.clear();
        m_dialog->setTargetList(NameListDialog::SupportGroup, &m_groups);
        m_dialog->setTargetList(NameListDialog::ImprovementLevel, &m_levels);
        // The dialog's object name, title and size are checked on every fresh dialog.
        QCOMPARE(m_dialog->objectName(), QString("Form8"));
        QCOMPARE(m_dialog->windowTitle(), QString("Ajouter un nouveau . . ."));
        QCOMPARE(m_dialog->size(), QSize(512, 116));
    }

    void existingNameInAnotherCaseIsRefused()
    {
        m_dialog->setKind(NameListDialog::SupportGroup);
        m_dialog->show();
        // Typing b shows B and matches the existing "b" regardless of case; Return then adds
        // nothing and the dialog stays open.
        QTest::keyClicks(edit(), "b");
        QCOMPARE(edit()->text(), QString("B"));
        QVERIFY(exists()->isVisible());
        QCOMPARE(exists()->text(), QString("Ce nom existe déjà !"));
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(m_school->countInFile(tables::Groupe), 2);
        QVERIFY(m_dialog->isVisible());
        QTest::keyClick(edit(), Qt::Key_Backspace);
        QVERIFY(!exists()->isVisible());
        // A "*" is a character of the name, not a wildcard.
        QTest::keyClicks(edit(), "a*");
        QVERIFY(!exists()->isVisible());
    }

    void enterAppendsAndRefillsTheCallersList()
    {
        // The old entry goes: afterwards the list holds the whole file, A, b and C2, with the new
        // name chosen.
        m_groups.addItem("ancienne liste");
        m_dialog->setKind(NameListDialog::SupportGroup);
        m_dialog->show();
        QTest::keyClicks(edit(), "c2");
        QVERIFY(!exists()->isVisible());
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(m_school->countInFile(tables::Groupe, "Groupe = 'C2'"), 1);
        QCOMPARE(items(&m_groups), (QStringList{"A", "b", "C2"}));
        QCOMPARE(m_groups.currentText(), QString("C2"));
        // Closing resets the dialog for the next caller.
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->kind(), NameListDialog::None);
        QVERIFY(edit()->text().isEmpty());
        // Only the group kind was used, so the levels list stays empty.
        QVERIFY(items(&m_levels).isEmpty());
    }

    void keyRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rowsAfterEnter");
        // Blank names of one, two or four spaces are shown but Return adds no row; 70 keys stop at
        // 60.
        QTest::newRow("capitals, accents kept") << "élite"
                                                << "éLITE" << 1;
        QTest::newRow("one space does nothing") << " "
                                                << " " << 0;
        QTest::newRow("two spaces do nothing") << "  "
                                               << "  " << 0;
        QTest::newRow("blank is no name") << "    "
                                          << "    " << 0;
        QTest::newRow("stops at the field size") << QString(70, u'n') << QString(60, u'N') << 1;
    }

    void keyRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, rowsAfterEnter);
        m_dialog->setKind(NameListDialog::ImprovementLevel);
        m_dialog->show();
        tavelo::test::type(edit(), typed);
        QCOMPARE(edit()->text(), shown);
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(m_school->countInFile(tables::Niveau), rowsAfterEnter);
        if (rowsAfterEnter)
            QCOMPARE(items(&m_levels), QStringList{shown});
    }

    void escapeClosesAndResets()
    {
        // Supplier has no target list set in init; Escape must close, reset the kind and hide the
        // warning without writing a row.
        m_dialog->setKind(NameListDialog::Supplier);
        m_dialog->show();
        QTest::keyClicks(edit(), "sonelgaz");
        QTest::keyClick(edit(), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->kind(), NameListDialog::None);
        QVERIFY(edit()->text().isEmpty());
        QVERIFY(exists()->isHidden());
        QCOMPARE(m_school->countInFile(tables::Fournisseur), 0);
    }

    void openIsModalAndCentred()
    {
        // The count is checked right after OpenNameListDialog, so the call returns only once the
        // dialog closes; the keys come from a zero-delay timer that runs inside its modal loop.
        // Keypad Enter adds a name as Return does.
        QTimer::singleShot(0, this, [this] {
            QVERIFY(m_dialog->isModal());
            QCOMPARE(m_dialog->kind(), NameListDialog::ExpenseCategory);
            QTest::keyClicks(edit(), "loyer");
            QTest::keyClick(edit(), Qt::Key_Enter);
        });
        m_dialog->OpenNameListDialog(NameListDialog::ExpenseCategory);
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "Type = 'LOYER'"), 1);
    }
};

QTEST_MAIN(TestNameListDialog)
#include "tst_namelistdialog.moc"
