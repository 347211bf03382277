/*
 * Tests the debtor list, a student's statement and the "Doit encore" label of the payment entry,
 * all through the main window. `init` seeds three students with payments of 3000 each. The `Reste`
 * values leave Karim owing 1000 plus 500,50, Lina 2500 and Nora nothing, and the window opens on
 * the debtors panel. Amounts are compared as centimes formatted by `Money`, partly through `owes`.
 * One test changes a payment behind the panel's back, and one checks the navigation item against
 * the session's rights level.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/money.h"
#include "core/home/homesummary.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace P = fields::Paiement;

// The debtor list, a student's statement and "Doit encore" of the payment entry, driven through
// their controls in the main window.
class TestDebtScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    int m_karim = 0; // owes 1 000 + 500,50
    int m_lina = 0; // owes 2 500
    // Row id of Lina's only payment, so that `followsAPaymentSettled` can settle it directly in
    // the table.
    int m_linaPayment = 0;

    // Finds a named control anywhere in the main window, not only in one panel.
    template<typename T> T *find(const char *name) { return child<T>(m_window.get(), name); }
    Table &table(QStringView name) { return m_window->database()[name]; }
    // Expected owed text; for example, 150050 centimes gives "Doit encore : " followed by
    // `Money`'s text for 1 500,50.
    static QString owes(qint64 centimes)
    {
        return QStringLiteral("Doit encore : ") + Money::fromCentimes(centimes).text();
    }

    // Records a 3000 payment with `Verse` = 3000 − rest, and `Etat` "NON" while something remains.
    // For example, rest 1000 stores `Verse` 2000. Returns the id from `addPayment`.
    int pay(int student, double rest, QDate day)
    {
        return m_school->addPayment(student, 1,
                                    {{P::Montant, 3000.0},
                                     {P::Verse, 3000.0 - rest},
                                     {P::Reste, rest},
                                     {P::Etat, rest > 0 ? "NON" : "OUI"},
                                     {P::DatePaiement, day}});
    }

private Q_SLOTS:
    void init()
    {
        // `computeHomeSummary` below reads `Clock::today`, so the day is pinned.
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        m_karim = m_school->addStudent("BENALI", "Karim", "0001",
                                       {{u"NiveauScolaire", "AS2"}, {u"Téléphone", "0550"}});
        m_lina = m_school->addStudent("SAADI", "Lina", "0002", {{u"NiveauScolaire", "AS1"}});
        const int nora = m_school->addStudent("OUALI", "Nora", "0003");
        pay(m_karim, 1000, {2026, 1, 10});
        pay(m_karim, 500.50, {2026, 2, 10});
        m_linaPayment = pay(m_lina, 2500, {2026, 2, 1});
        // Nora pays in full, so she is neither a debtor nor shown as owing anything.
        pay(nora, 0, {2026, 2, 1});
        m_window = openSchoolWindow(*m_school);
        // The tests start on the debtors panel.
        m_window->navigation().item("itemDebtors")->click();
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
    }

    // Largest debt first; the total is the home summary's; the SECOND line's student opens.
    void listAndSecondStudentsStatement()
    {
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::Debtors));
        auto *grid = find<QTableView>("debtorGrid");
        // Only the two debtors appear, largest debt first: Lina's 2500 above Karim's 1500,50.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("SAADI Lina"));
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QString("BENALI Karim"));
        const HomeSummary home
            = computeHomeSummary(m_window->database(), Clock::today(), RightsLevel::Full);
        // 250000 + 100000 + 50050 = 400050 centimes, and the panel's total must match the home
        // summary.
        QCOMPARE(home.debtsOverall.centimes(), 400050);
        QCOMPARE(find<QLabel>("debtorsTotalLabel")->text(),
                 QStringLiteral("TOTAL RESTE : ") + home.debtsOverall.text());

        const QRect second = grid->visualRect(grid->model()->index(1, 0));
        // Clicking row 1 makes Karim the current debtor, whose statement the button opens.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QString shown;
        QString owed;
        int lines = -1;
        MessageScript script;
        script.answerDialog([&](QDialog &dialog) {
            shown = dialog.findChild<QLabel *>("nameLabel")->text();
            owed = dialog.findChild<QLabel *>("statementOwedLabel")->text();
            lines = dialog.findChild<QTableView *>("statementGrid")->model()->rowCount();
            return int(QDialog::Accepted);
        });
        find<QPushButton>("statementButton")->click();
        QCOMPARE(shown, QString("BENALI Karim"));
        // Karim's statement holds his two payments.
        QCOMPARE(lines, 2);
        QCOMPARE(owed, owes(150050));
    }

    // A payment settled elsewhere in the program leaves the list at once.
    void followsAPaymentSettled()
    {
        // The payment is settled through the table, not through the panel; `QTRY_COMPARE` waits
        // until the list follows.
        QVERIFY(
            table(tables::Paiement)
                .updateRow(m_linaPayment, {{P::Verse, 3000.0}, {P::Reste, 0.0}, {P::Etat, "OUI"}}));
        QTRY_COMPARE(find<QTableView>("debtorGrid")->model()->rowCount(), 1);
        QCOMPARE(find<QLabel>("debtorsTotalLabel")->text(),
                 QStringLiteral("TOTAL RESTE : ") + Money::fromCentimes(150050).text());
    }

    // Typed or pasted, the chosen student shows what he owes; nothing when he owes nothing.
    void entryShowsWhatIsOwed()
    {
        m_window->navigation().item("itemPaymentEntry")->click();
        auto *entry = find<QWidget>("paymentEntry");
        auto *search = entry->findChild<QLineEdit *>("searchEdit");
        auto *label = entry->findChild<QLabel *>("owedLabel");
        // Typing and pasting both update the label.
        retype(search, "SAADI");
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), owes(250000));
        paste(search, "OUALI");
        // OUALI owes nothing, so the label hides rather than reading zero.
        QVERIFY(!label->isVisible());
        paste(search, "BENALI");
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), owes(150050));
        // An emptied search hides the label too.
        retype(search, "");
        QVERIFY(!label->isVisible());
    }

    // From the student list's row menu, on the SECOND line, whatever line was current.
    void statementFromTheStudentList()
    {
        m_window->navigation().item("itemStudentList")->click();
        auto *grid = find<QTableView>("studentGrid");
        // SAADI is in row 1, while the row menu is opened on that same row below.
        QCOMPARE(grid->model()->index(1, 0).siblingAtColumn(1).data().toString(), QString("SAADI"));
        QString shown;
        QString owed;
        MessageScript script;
        script.answerDialog([&](QDialog &dialog) {
            shown = dialog.findChild<QLabel *>("nameLabel")->text();
            owed = dialog.findChild<QLabel *>("statementOwedLabel")->text();
            return int(QDialog::Accepted);
        });
        // The statement follows the menu's row: Lina's, with her 2500 owed.
        QVERIFY(chooseInRowMenu(grid, 1, "Relevé de compte . . ."));
        QCOMPARE(shown, QString("SAADI Lina"));
        QCOMPARE(owed, owes(250000));
    }

    void onlyFullRightsSeeTheList()
    {
        // A restricted session disables the debtors item; a full-rights session enables it again.
        m_window->session().openSession(QStringLiteral("SECRÉTAIRE"), RightsLevel::Restricted);
        QVERIFY(!m_window->navigation().item("itemDebtors")->isEnabled());
        m_window->session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(m_window->navigation().item("itemDebtors")->isEnabled());
    }
};

// Runs each private slot as a test, with `init` before it and `cleanup` after it.
QTEST_MAIN(TestDebtScreens)
#include "tst_debtscreens.moc"
