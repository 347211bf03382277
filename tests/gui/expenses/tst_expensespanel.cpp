/*
 * Drives the expense panel inside the main window through its lists, edits, buttons and menus, and
 * checks both what the panel shows and which rows reach `Frais`. `init` seeds a user, four
 * categories (SALAIRES among them in two spellings), three suppliers, two teachers and two years.
 * It also seeds four expenses, two of them on the pinned day 15/03/2026, then opens, activates and
 * navigates the window to the panel. Helpers find controls by object name and give a list focus as
 * a click does, which fills it. `fillExpense` fills a full expense in the order category,
 * supplier, document, amount. Shown amounts are compared through `money`, and file contents
 * through `countInFile` with SQL conditions.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/money.h"
#include "core/data/tablemodel.h"
#include "core/expenses/salaries.h"
#include "gui/expenses/expensespanel.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/inputnote.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;
namespace F = tavelo::fields::Frais;

namespace {

QString money(qint64 centimes)
{
    // Centimes to the panel's shown text; for example, 2500030 becomes `formatMoney(25000.30)`.
    return formatMoney(double(centimes) / 100.0);
}

} // namespace

// The expense panel inside the main window, used as a clerk does, and what lands in `Frais`.
class TestExpensesPanel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    ExpensesPanel *m_panel = nullptr;
    // The day the clock is pinned to and the date edit opens on.
    const QDate m_today{2026, 3, 15};

    // Finds a named control anywhere under the panel.
    template<typename T> T *part(const char *name) { return child<T>(m_panel, name); }
    QComboBox *list(const char *name) { return part<QComboBox>(name); }
    QLineEdit *edit(const char *name) { return part<QLineEdit>(name); }
    QTableView *grid() { return part<QTableView>("expenseGrid"); }
    QPushButton *save() { return part<QPushButton>("saveButton"); }
    QString total() { return part<QLabel>("totalLabel")->text(); }
    // Adds one invoiced expense, with `Mois` as a two-digit month and `Annee` as a four-digit year
    // from `day`; 02/03/2026 gives "03" and "2026".
    int addExpense(const char *type, const QDate &day, const char *supplier, double amount)
    {
        return TestSchool::add((*m_school)[tables::Frais],
                               {{F::Type, type},
                                {F::Date, day},
                                {F::Fournisseur, supplier},
                                {F::TypeDocument, "Facture"},
                                {F::Montant, amount},
                                {F::Mois, day.toString("MM")},
                                {F::Annee, day.toString("yyyy")}});
    }
    // Reads a column by its field name, so the checks do not depend on column order.
    QStringList gridColumn(QStringView field) { return fieldTexts(grid(), field); }
    // True when the grid shows a `Date` column; the day view has none and the month view does.
    bool dateColumnShown() { return fieldColumn(grid(), F::Date) >= 0; }
    // Gives the focus to a list as a click does: the list fills.
    void enter(QWidget *w)
    {
        w->setFocus(Qt::MouseFocusReason);
        // Checks that the focus really moved, which depends on the window being active.
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Fills one expense in entry order, so that each list is filled on focus before a choice is
    // made in it.
    void fillExpense(const QString &category, const QString &supplier, const QString &amount)
    {
        enter(list("categoryList"));
        choose(list("categoryList"), category);
        enter(list("supplierList"));
        choose(list("supplierList"), supplier);
        // A category that sets "Sans facture" keeps the number edit locked. Otherwise the expense
        // gets an invoice numbered 125/26, the number `amountRule` looks the row up by.
        if (list("documentTypeList")->currentText() != "Sans facture") {
            choose(list("documentTypeList"), "Facture");
            tavelo::test::type(edit("documentNumberEdit"), "125/26");
        }
        // Cleared first, so the typed amount replaces whatever the edit held.
        edit("amountEdit")->clear();
        tavelo::test::type(edit("amountEdit"), amount);
    }

private Q_SLOTS:
    void init()
    {
        Clock::setNow(QDateTime(m_today, QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        TestSchool &s = *m_school;
        QVERIFY(TestSchool::add(s[tables::Utilisateurs],
                                {{u"Utilisateur", "DIRECTEUR"}, {u"Numéro", 1}})
                > 0);
        // SALAIRES and Salaires both exist, so that `salaryOptions` can show that only the exact
        // spelling opens the salary options.
        for (const char *name : {"LOYER", "SALAIRES", "Salaires", "EAU"})
            QVERIFY(TestSchool::add(s[tables::TypeFrais], {{u"Type", name}}) > 0);
        for (const char *name : {"SCI EL BARAKA", "ÉCOLE", "SEAAL"})
            QVERIFY(TestSchool::add(s[tables::Fournisseur], {{u"Fournisseur", name}}) > 0);
        for (const char *name : {"SAADI Omar", "BELKACEM Nadia"})
            QVERIFY(TestSchool::add(s[tables::Professeurs], {{u"NomPrénom", name}}) > 0);
        for (const char *year : {"2025", "2026"})
            QVERIFY(TestSchool::add(s[tables::Annee], {{u"Année", year}}) > 0);
        // The day's view totals 25000,10 + 0,20 = 25000,30 (2500030). March adds 0,70 for 2500100,
        // and February's 24000 brings all four to 4900100.
        QVERIFY(addExpense("LOYER", m_today, "SCI EL BARAKA", 25000.10) > 0);
        QVERIFY(addExpense("SALAIRES", m_today, "ÉCOLE", 0.20) > 0);
        QVERIFY(addExpense("LOYER", QDate(2026, 3, 2), "SCI EL BARAKA", 0.70) > 0);
        QVERIFY(addExpense("LOYER", QDate(2026, 2, 2), "SCI EL BARAKA", 24000.00) > 0);
        m_window = openSchoolWindow(s);
        QVERIFY(m_window->isDatabaseOpen());
        // Shown, activated and waited for, since the focus checks need an active window.
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->navigation().item("itemExpenses")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::Expenses));
        m_panel = m_window->findChild<ExpensesPanel *>("expensesForm");
        QVERIFY(m_panel);
    }

    void cleanup()
    {
        m_window.reset();
        // The school is also released here, after the window opened on it.
        m_school.reset();
        Clock::reset();
    }

    void opensOnToday()
    {
        QCOMPARE(edit("dateEdit")->displayText(), QString("15/03/2026"));
        QVERIFY(grid()->isVisible());
        QCOMPARE(gridColumn(F::Type), (QStringList{"LOYER", "SALAIRES"}));
        QVERIFY(!dateColumnShown());
        // Only the two expenses of 15/03 are in the opening view.
        QCOMPARE(total(), money(2500030));
        QVERIFY(!save()->isEnabled());
        QVERIFY(!part<QGroupBox>("salaryGroup")->isEnabled());
        QCOMPARE(list("documentTypeList")->currentText(), QString("Facture"));
        QCOMPARE(list("categoryList")->currentIndex(), -1);
        QVERIFY(part<QRadioButton>("cashRadio")->isChecked());
        // Month names carry a trailing space, as "Janvier " shows.
        QCOMPARE(items(list("monthList")).first(), QString("Janvier "));
        QCOMPARE(items(list("yearList")), (QStringList{"2025", "2026"}));
        QCOMPARE(items(list("viewCategoryList")),
                 (QStringList{"Toutes les catégories", "LOYER", "SALAIRES", "Salaires", "EAU"}));
        // The day's view prints the day's report; the month's report waits for a month view.
        QVERIFY(m_panel->dayPrintAction()->isEnabled());
        // The month print stays disabled until a month, a year and a category are all chosen.
        QVERIFY(!m_panel->monthPrintAction()->isEnabled());
        // Nothing of the view is parked in a row.
        QCOMPARE(m_school->countInFile(tables::Parametres, "\"TotalFraisMois\" IS NOT NULL"), 0);
    }

    void enteringAnExpense()
    {
        // Entering the list fills it and selects its first name.
        enter(list("categoryList"));
        // Entering the list fills it and chooses the first name.
        QCOMPARE(list("categoryList")->currentText(), QString("LOYER"));
        // An amount of 0,00 leaves save disabled.
        fillExpense("LOYER", "SCI EL BARAKA", "0,00");
        QVERIFY(!save()->isEnabled());
        edit("amountEdit")->clear();
        // The amount input drops the letter and keeps 1500,5.
        tavelo::test::type(edit("amountEdit"), "1500,5x");
        QCOMPARE(edit("amountEdit")->text(), QString("1500,5"));
        tavelo::test::type(edit("observationEdit"), "loyer de mars");
        // The observation is stored in capitals.
        QCOMPARE(edit("observationEdit")->text(), QString("LOYER DE MARS"));
        // The dashed separator in the document list is no document type, so save stays disabled.
        choose(list("documentTypeList"), "------------------------------");
        QVERIFY(!save()->isEnabled());
        // Choosing another document type empties the number. Typed "BL-12/3" is then kept as
        // "12/3".
        choose(list("documentTypeList"), "Bon de livraison");
        QCOMPARE(edit("documentNumberEdit")->text(), QString());
        tavelo::test::type(edit("documentNumberEdit"), "BL-12/3");
        QCOMPARE(edit("documentNumberEdit")->text(), QString("12/3"));
        // Paying by cheque completes the expense and stores `ModePaiement` 'CHÈQUE . .'.
        part<QRadioButton>("chequeRadio")->click();
        QVERIFY(save()->isEnabled());
        save()->click();

        // One row carries every field entered, dated by the pinned day, with `Mois` '03' and
        // `Année` '2026'.
        QCOMPARE(m_school->countInFile(
                     tables::Frais,
                     "\"Type\" = 'LOYER' AND \"Fournisseur\" = 'SCI EL BARAKA' "
                     "AND \"TypeDocument\" = 'Bon de livraison' AND \"N°Document\" = '12/3' "
                     "AND \"ModePaiement\" = 'CHÈQUE . .' AND \"Montant\" = 1500.5 "
                     "AND \"NPMontant\" = 'LOYER DE MARS' AND \"Date\" = '2026-03-15' "
                     "AND \"Mois\" = '03' AND \"Année\" = '2026'"),
                 1);
        // Today's view shows it with the new total; the figures are emptied for the next one.
        QCOMPARE(gridColumn(F::Montant).size(), 3);
        // The new expense is the third row of today's view and is selected.
        QCOMPARE(grid()->selectionModel()->selectedRows().first().row(), 2);
        // The total grows by the 1500,50 just saved.
        QCOMPARE(total(), money(2500030 + 150050));
        QCOMPARE(edit("amountEdit")->text(), QString());
        QCOMPARE(edit("observationEdit")->text(), QString());
        // The category stays chosen for the next entry, while save waits for a new amount.
        QCOMPARE(list("categoryList")->currentText(), QString("LOYER"));
        QVERIFY(!save()->isEnabled());
    }

    // The amount, typed or pasted: what the rule refuses is said under the input, leaves the
    // save disabled and never lands in the file.
    void amountRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        // Empty `stored` means no row may be saved.
        QTest::addColumn<QString>("stored"); // the amount as the file holds it; empty: none
        // Empty `note` means no note under the input.
        QTest::addColumn<QString>("note");
        QTest::newRow("typed") << "1500,5" << false << "1500.5" << QString();
        // The panel's own formatting of 1234.5, without its last three characters, is accepted and
        // stored as 1234.5.
        QTest::newRow("pasted as shown")
            << formatMoney(1234.5).chopped(3) << true << "1234.5" << QString();
        // Negative, exponent and three-decimal amounts are refused, each with its own note,
        // whether pasted or typed.
        QTest::newRow("pasted negative") << "-5000" << true << QString() << moneytexts::Negative;
        QTest::newRow("pasted exponent") << "1e3" << true << QString() << moneytexts::NotAFigure;
        QTest::newRow("pasted third decimal")
            << "10,005" << true << QString() << moneytexts::TooManyDecimals;
        QTest::newRow("typed third decimal")
            << "10,005" << false << QString() << moneytexts::TooManyDecimals;
    }
    void amountRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, stored);
        QFETCH(QString, note);
        // Everything but the amount is filled, with document number 125/26 to find the row by.
        fillExpense("LOYER", "SCI EL BARAKA", QString());
        // The same text is either pasted or typed, depending on the row.
        pasted ? tavelo::test::paste(edit("amountEdit"), text)
               : tavelo::test::type(edit("amountEdit"), text);
        // The edit keeps the text as written, refused or not; the refusal shows only in the note
        // beneath.
        QCOMPARE(edit("amountEdit")->text(), text);
        QCOMPARE(inputNote(edit("amountEdit")), note);
        // Save is enabled exactly when the row expects a stored amount.
        QCOMPARE(save()->isEnabled(), !stored.isEmpty());
        // Clicking a disabled button does nothing, so refused amounts reach no row.
        save()->click();
        QCOMPARE(m_school->countInFile(tables::Frais, "\"N°Document\" = '125/26'"),
                 stored.isEmpty() ? 0 : 1);
        if (!stored.isEmpty())
            QCOMPARE(m_school->countInFile(tables::Frais,
                                           "\"N°Document\" = '125/26' AND "
                                           "\"Montant\" = "
                                               + stored),
                     1);
    }

    void salaryOptions()
    {
        enter(list("categoryList"));
        // SALAIRES forces "Sans facture" and locks the number at " ". It enables the salary group.
        choose(list("categoryList"), "SALAIRES");
        QCOMPARE(list("documentTypeList")->currentText(), QString("Sans facture"));
        QCOMPARE(edit("documentNumberEdit")->text(), QString(" "));
        QVERIFY(!edit("documentNumberEdit")->isEnabled());
        QVERIFY(part<QGroupBox>("salaryGroup")->isEnabled());
        // The person list holds the other-workers entry, a separator, then each teacher, with the
        // first teacher selected.
        QCOMPARE(items(list("personList")),
                 (QStringList{"AUTRES TRAVAILLEURS ! . . .", salarySeparator(), "SAADI Omar",
                              "BELKACEM Nadia"}));
        QCOMPARE(list("personList")->currentText(), QString("SAADI Omar"));
        // Both dates are typed as digits into the edits' date masks.
        tavelo::test::type(edit("fromEdit"), "01032026");
        tavelo::test::type(edit("toEdit"), "31032026");
        // Choosing a person writes the observation from the name and the period, 01/03/2026 to
        // 31/03/2026.
        choose(list("personList"), "BELKACEM Nadia");
        QCOMPARE(edit("observationEdit")->text(),
                 QString("Salaire de l'employé : BELKACEM Nadia  |  Période : 01/03/2026 , "
                         "31/03/2026"));
        // Entering the list again keeps the person chosen.
        enter(list("personList"));
        QCOMPARE(list("personList")->currentText(), QString("BELKACEM Nadia"));

        enter(list("supplierList"));
        choose(list("supplierList"), "ÉCOLE");
        tavelo::test::type(edit("amountEdit"), "32000");
        QVERIFY(save()->isEnabled());
        save()->click();
        // The doubled quote escapes the apostrophe in the SQL condition; LIKE matches the
        // observation by its start.
        QCOMPARE(m_school->countInFile(tables::Frais,
                                       "\"Type\" = 'SALAIRES' AND \"N°Document\" = ' ' "
                                       "AND \"TypeDocument\" = 'Sans facture' AND \"NPMontant\" "
                                       "LIKE 'Salaire de l''employé : BELKACEM Nadia%'"),
                 1);

        // The same word in other letters opens nothing.
        choose(list("categoryList"), "Salaires");
        // Salaires resets the options: the salary group is locked and the person list emptied. The
        // document type is cleared, the number unlocked and the date mask left empty.
        QVERIFY(!part<QGroupBox>("salaryGroup")->isEnabled());
        QCOMPARE(list("personList")->count(), 0);
        QCOMPARE(list("documentTypeList")->currentIndex(), -1);
        QVERIFY(edit("documentNumberEdit")->isEnabled());
        QCOMPARE(edit("fromEdit")->displayText(), QString("  /  /    "));
        QVERIFY(!save()->isEnabled());
    }

    // Each view prints its report with its total and month handed over, saved here as text from
    // the preview; nothing is parked in the settings row.
    void printingTheViews()
    {
        // Copies the Frais*.json definitions from `TAVELO_SHIPPED_REPORTS` into the school's
        // reports folder.
        QDir().mkpath(m_school->folder().reportsFolder());
        for (const QString &name : QDir(TAVELO_SHIPPED_REPORTS).entryList({"Frais*.json"}))
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        QTemporaryDir out;
        // Triggers a print action and saves the preview as text to `file` through
        // `saveReportAction`. It gives an empty string if no ApercuEtat preview appeared or no
        // file was written.
        auto printed = [&](QAction *action, const QString &file) {
            MessageScript script;
            script.answerFileName(out.filePath(file));
            QString preview;
            script.answerDialog([&](QDialog &dialog) {
                preview = dialog.objectName();
                if (QAction *save = dialog.findChild<QAction *>("saveReportAction"))
                    save->trigger();
                return int(QDialog::Rejected);
            });
            action->trigger();
            QFile text(out.filePath(file));
            if (preview != "ApercuEtat" || !text.open(QIODevice::ReadOnly))
                return QString();
            // Turns narrow and ordinary no-break spaces, which number formatting may use, into
            // plain spaces so that `contains` can match "25 000,30 DA".
            return QString::fromUtf8(text.readAll())
                .replace(QChar(0x202f), ' ')
                .replace(QChar(0xa0), ' ');
        };
        const QString day = printed(m_panel->dayPrintAction(), "jour.txt");
        QVERIFY2(day.contains("DÉPENSES DE LA JOURNÉE"), qPrintable(day));
        QVERIFY(day.contains("Journée du 15/03/2026"));
        QVERIFY(day.contains("25 000,30 DA"));
        // The day report leaves out the 02/03 expense.
        QVERIFY(!day.contains("02/03/2026"));

        choose(list("monthList"), "Mars ");
        choose(list("yearList"), "2026");
        choose(list("viewCategoryList"), "LOYER");
        // With month, year and category chosen, the month print takes over from the day print.
        QVERIFY(m_panel->monthPrintAction()->isEnabled());
        QVERIFY(!m_panel->dayPrintAction()->isEnabled());
        const QString one = printed(m_panel->monthPrintAction(), "loyer.txt");
        QVERIFY2(one.contains("Mars 2026 — catégorie : LOYER"), qPrintable(one));
        // LOYER in March: 25000,10 + 0,70 = 25000,80.
        QVERIFY(one.contains("25 000,80 DA"));
        choose(list("viewCategoryList"), "Toutes les catégories");
        const QString all = printed(m_panel->monthPrintAction(), "mois.txt");
        QVERIFY2(all.contains("Mars 2026 — toutes les catégories"), qPrintable(all));
        // All of March: 25000,80 + 0,20 = 25001,00.
        QVERIFY(all.contains("25 001,00 DA"));
        // Neither the month total nor the month itself is written to the settings.
        QCOMPARE(m_school->countInFile(tables::Parametres,
                                       "\"TotalFraisMois\" IS NOT NULL OR \"Mois\" IS NOT NULL"),
                 0);
    }

    void views()
    {
        // A month of one category, then of all.
        choose(list("monthList"), "Mars ");
        choose(list("yearList"), "2026");
        QCOMPARE(total(), money(2500030)); // still the day view until the three are chosen
        choose(list("viewCategoryList"), "LOYER");
        // March LOYER has two expenses, shown with their dates, newest first.
        QCOMPARE(gridColumn(F::Montant).size(), 2);
        QVERIFY(dateColumnShown());
        QCOMPARE(gridColumn(F::Date), (QStringList{"15/03/2026", "02/03/2026"}));
        QCOMPARE(total(), money(2500080));
        choose(list("viewCategoryList"), "Toutes les catégories");
        // All categories in March: 25001,00.
        QCOMPARE(total(), money(2500100));
        choose(list("viewCategoryList"), "EAU");
        // EAU has no expense: the grid hides and the total is 0.
        QVERIFY(!grid()->isVisible());
        QCOMPARE(total(), money(0));

        // Every expense.
        part<QPushButton>("showAllButton")->click();
        QVERIFY(grid()->isVisible());
        QCOMPARE(gridColumn(F::Montant).size(), 4);
        // Every expense: four rows totalling 49001,00. The date, month and category choices are
        // cleared.
        QCOMPARE(total(), money(4900100));
        QCOMPARE(edit("dateEdit")->displayText(), QString("  /  /    "));
        QCOMPARE(list("monthList")->currentIndex(), -1);
        QCOMPARE(list("viewCategoryList")->currentIndex(), -1);

        // A day by its date; a day to come empties the date and leaves the view.
        tavelo::test::type(edit("dateEdit"), "02032026");
        // Typing 02/03/2026 shows that day's 0,70 expense, without a date column.
        QCOMPARE(gridColumn(F::Montant), (QStringList{money(70)}));
        QVERIFY(!dateColumnShown());
        QCOMPARE(total(), money(70));
        edit("dateEdit")->setText("16/03/2026");
        // A date after the pinned day is emptied, and the view stays on 02/03.
        QCOMPARE(edit("dateEdit")->displayText(), QString("  /  /    "));
        QCOMPARE(gridColumn(F::Montant), (QStringList{money(70)}));
        QCOMPARE(total(), money(70));
    }

    void deletingAnExpense()
    {
        choose(list("monthList"), "Mars ");
        choose(list("yearList"), "2026");
        choose(list("viewCategoryList"), "Toutes les catégories");
        QCOMPARE(total(), money(2500100));
        MessageScript script;
        // Answers a confirmation by clicking its yes button and returns the dialog's result.
        const auto yes = [](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        };
        // Nothing chosen in the grid: nothing is asked.
        grid()->clearSelection();
        m_panel->deleteAction()->trigger();
        // With no row selected, the delete action raises no dialog.
        QCOMPARE(script.dialogs(), QStringList());

        // Restricted rights: asked, nothing deleted.
        grid()->selectRow(0);
        m_window->session().setRightsLevel(RightsLevel::Restricted);
        script.answerDialog(yes);
        m_panel->deleteAction()->trigger();
        // With restricted rights the confirmation Form16 is still asked, but all four rows remain.
        QCOMPARE(script.dialogs(), QStringList{"Form16"});
        QCOMPARE(m_school->countInFile(tables::Frais), 4);

        m_window->session().setRightsLevel(RightsLevel::Full);
        grid()->selectRow(0);
        // The table's current row is another: the chosen one goes.
        m_window->database()[tables::Frais].Last();
        script.answerDialog(yes);
        m_panel->deleteAction()->trigger();
        QCOMPARE(m_school->countInFile(tables::Frais), 3);
        QCOMPARE(m_school->countInFile(tables::Frais, "\"Montant\" = 25000.1"), 0);
        // 25001,00 − 25000,10 leaves 0,90: the 0,20 and 0,70 expenses.
        QCOMPARE(total(), money(2500100 - 2500010));
        QCOMPARE(gridColumn(F::Montant), (QStringList{money(20), money(70)}));

        // A right click on the second row deletes that one, whichever row was chosen before.
        grid()->selectRow(0);
        script.answerDialog(yes);
        // The row menu on row 1 deletes the 0,70 expense, not the selected row 0.
        QVERIFY(tavelo::test::chooseInRowMenu(grid(), 1, "Supprimer"));
        QCOMPARE(m_school->countInFile(tables::Frais, "\"Montant\" = 0.7"), 0);
        QCOMPARE(m_school->countInFile(tables::Frais, "\"Montant\" = 0.2"), 1);
        QCOMPARE(gridColumn(F::Montant), (QStringList{money(20)}));
    }

    // A save that stays disabled says in one line what it still waits for: a change of
    // category empties "TYPE", and the line says so.
    void saveSaysWhatItWaitsFor()
    {
        QLabel *hint = part<QLabel>("saveHintLabel");
        fillExpense("LOYER", "SCI EL BARAKA", "1500");
        QVERIFY(save()->isEnabled());
        // The hint is empty while save is enabled.
        QVERIFY(hint->text().isEmpty());
        edit("amountEdit")->clear();
        // An empty amount and a zero amount each get their own missing-item line.
        QCOMPARE(hint->text(), QString("Il manque encore : le montant."));
        tavelo::test::type(edit("amountEdit"), "0");
        QCOMPARE(hint->text(), QString("Il manque encore : un montant supérieur à zéro."));
        // Clearing the category by index, without an `activated` signal, still disables save and
        // names the missing type.
        list("categoryList")->setCurrentIndex(-1);
        QVERIFY(!save()->isEnabled());
        QCOMPARE(hint->text(), QString("Il manque encore : le type de frais."));
    }

    void deletingCategoriesAndSuppliers()
    {
        enter(list("categoryList"));
        choose(list("categoryList"), "LOYER");
        // The menu's first action deletes the chosen category: triggered on LOYER the row stays,
        // on EAU it goes.
        m_panel->categoryMenu()->actions().first()->trigger();
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "\"Type\" = 'LOYER'"), 1);
        choose(list("categoryList"), "EAU");
        m_panel->categoryMenu()->actions().first()->trigger();
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "\"Type\" = 'EAU'"), 0);
        QCOMPARE(items(list("categoryList")), (QStringList{"LOYER", "SALAIRES", "Salaires"}));
        // After the deletion the list drops EAU and nothing is chosen, and the view's category
        // list loses it too.
        QCOMPARE(list("categoryList")->currentIndex(), -1);
        QVERIFY(!items(list("viewCategoryList")).contains("EAU"));
        // The day's view stays as it was.
        QCOMPARE(gridColumn(F::Type), (QStringList{"LOYER", "SALAIRES"}));

        enter(list("supplierList"));
        // The same action on suppliers removes SEAAL but keeps ÉCOLE, leaving two suppliers in the
        // file.
        choose(list("supplierList"), "SEAAL");
        m_panel->supplierMenu()->actions().first()->trigger();
        choose(list("supplierList"), "ÉCOLE");
        m_panel->supplierMenu()->actions().first()->trigger();
        QCOMPARE(items(list("supplierList")), (QStringList{"SCI EL BARAKA", "ÉCOLE"}));
        QCOMPARE(m_school->countInFile(tables::Fournisseur), 2);
    }

    void addingACategoryFromThePanel()
    {
        MessageScript script;
        script.answerDialog([](QDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>("nameEdit");
            // The name is typed in lower case and confirmed with Return; it is stored, listed and
            // chosen as INTERNET.
            tavelo::test::type(name, "internet");
            QTest::keyClick(name, Qt::Key_Return);
            return int(QDialog::Accepted);
        });
        part<QToolButton>("addCategoryButton")->click();
        // The add button opens dialog Form8.
        QCOMPARE(script.dialogs(), QStringList{"Form8"});
        QCOMPARE(list("categoryList")->currentText(), QString("INTERNET"));
        QVERIFY(items(list("viewCategoryList")).contains("INTERNET"));
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "\"Type\" = 'INTERNET'"), 1);
    }

    void choosingInThePopUp()
    {
        MessageScript script;
        QComboBox *categories = list("categoryList");
        enter(categories);
        // The platform shows the pop-up asynchronously, so the test waits up to two seconds for it
        // to open and, after the click, to close.
        categories->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(categories->view()->isVisible(), 2000);
        QAbstractItemView *popUp = categories->view();
        // Index 1 of the filled list is SALAIRES; picking it in the pop-up enables the salary
        // group just as `choose` does.
        const QRect salaries = popUp->visualRect(popUp->model()->index(1, 0));
        QTest::mouseClick(popUp->viewport(), Qt::LeftButton, {}, salaries.center());
        QTRY_VERIFY_WITH_TIMEOUT(!popUp->isVisible(), 2000);
        QCOMPARE(categories->currentText(), QString("SALAIRES"));
        QVERIFY(part<QGroupBox>("salaryGroup")->isEnabled());
    }

    void enterMovesOn()
    {
        enter(list("categoryList"));
        // Return moves the focus along the entry order, from category to supplier to document
        // type.
        QTest::keyClick(list("categoryList"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list("supplierList"));
        QTest::keyClick(list("supplierList"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list("documentTypeList"));
        choose(list("documentTypeList"), "Sans facture");
        // "N° :" is locked for an expense without invoice: Enter goes past it.
        QTest::keyClick(list("documentTypeList"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit("amountEdit"));
        tavelo::test::type(edit("amountEdit"), "100");
        QTest::keyClick(edit("amountEdit"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit("observationEdit"));
        // Past the locked salary options, to the save button once the expense is complete.
        QVERIFY(save()->isEnabled());
        QTest::keyClick(edit("observationEdit"), Qt::Key_Return);
        // With the expense complete, Return from the observation skips the locked salary options
        // and lands on save.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(save()));

        enter(edit("dateEdit"));
        // In the view controls, Return moves from date to month to year.
        QTest::keyClick(edit("dateEdit"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list("monthList"));
        QTest::keyClick(list("monthList"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), list("yearList"));
    }
};

// Runs each private slot as a test, with `init` before it and `cleanup` after it.
QTEST_MAIN(TestExpensesPanel)
#include "tst_expensespanel.moc"
