/*
 * Drives the payment entry and payment control panels through their widgets, in a main window
 * opened on a fresh school for each slot. init fixes the clock, adds two students and five priced
 * course lines, opens the window and switches to the entry panel. Entry slots find a student, pick
 * a course type, send focus in and out of the subject list, set the sessions and the amount paid,
 * save, and read the stored payment back from the file. Control slots first take payments through
 * the entry, then filter, total, edit through Form10, delete through Form16 and print.
 * MessageScript answers every question, dialog and file name on the way.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/money.h"
#include "core/data/tablemodel.h"
#include "core/payments/paymenttexts.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/payments/datepickeredit.h"
#include "gui/payments/paymentcontrolpanel.h"
#include "gui/payments/paymententrypanel.h"
#include "gui/session/session.h"
#include "gui/widgets/inputnote.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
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

namespace P = fields::PlanningCours;

// The payment entry and the payment control, driven through their controls in the main window.
class TestPaymentScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // Student keys from init; the first student has four course lines and the second has one.
    int m_karim = 0;
    int m_lina = 0;
    // Keys of the first student's two English classes: aCourseGoneIsRefusedInWords deletes
    // m_groupA, and theClassChosenIsPaid expects m_groupB as the chosen line.
    int m_groupA = 0;
    int m_groupB = 0;

    template<typename T> T *find(const char *name) { return child<T>(m_window.get(), name); }
    QWidget *entry() { return find<QWidget>("paymentEntry"); }
    QWidget *control() { return find<QWidget>("paymentControl"); }
    // Limits the lookup to the entry panel, because searchEdit and searchModeList also exist under
    // the same names in the control panel.
    template<typename T> T *inEntry(const char *name)
    {
        return entry()->findChild<T *>(QString::fromLatin1(name));
    }
    template<typename T> T *inControl(const char *name)
    {
        return control()->findChild<T *>(QString::fromLatin1(name));
    }
    // Reaches a table through the window's database, the data the panels work on, rather than
    // through the test school.
    Table &table(QStringView name) { return m_window->database()[name]; }

    // Finds the student and walks into and out of the subject list, as a clerk tabs through.
    void chooseStudentAndCourse(const QString &search, int type, const QString &subject)
    {
        retype(inEntry<QLineEdit>("searchEdit"), search);
        auto *types = inEntry<QComboBox>("courseTypeList");
        // Callers count course types from 1 and the list counts from 0: 1 picks SOUTIENS, 2
        // PERFECTION.
        types->setCurrentIndex(type - 1);
        auto *subjects = inEntry<QComboBox>("subjectList");
        // Focus-in fills the subject list and focus-out commits the choice; without that pair the
        // save button stays disabled, as entryTakesAPayment shows.
        sendFocus(subjects, QEvent::FocusIn);
        subjects->setCurrentIndex(subjects->findText(subject));
        sendFocus(subjects, QEvent::FocusOut);
    }

private Q_SLOTS:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        m_karim = m_school->addStudent("BENALI", "Karim", "0001",
                                       {{u"Catégorie", "ET"}, {u"NiveauScolaire", "AS2"}});
        m_lina = m_school->addStudent("SAADI", "Lina", "0002",
                                      {{u"Catégorie", "ET"}, {u"NiveauScolaire", "AS2"}});
        // The prices per session drive every amount checked below: 700 for MATHS, 500 and 900 for
        // the two English classes (B added before A) and 400 for ARABE. Adding B first lets
        // theClassChosenIsPaid tell table order from sorted order.
        m_school->addPricedLine(m_karim, 1, "PHYSIQUE", "AS2.PH.A", 600, 4);
        m_groupB = m_school->addPricedLine(m_karim, 2, "ANGLAIS", "EN.2.B", 500, 4);
        m_school->addPricedLine(m_karim, 1, "MATHS", "AS2.MA.A", 700, 4);
        m_groupA = m_school->addPricedLine(m_karim, 2, "ANGLAIS", "EN.2.A", 900, 4);
        m_school->addPricedLine(m_lina, 1, "ARABE", "AS2.AR.A", 400, 4);
        m_window = openSchoolWindow(*m_school);
        // Every slot starts on the entry panel.
        m_window->navigation().item("itemPaymentEntry")->click();
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
    }

    void entryAtOpening()
    {
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::PaymentEntry));
        QCOMPARE(items(inEntry<QComboBox>("searchModeList")),
                 QStringList({"NOM & PRÉNOM", "ADRESSE", "TÉLÉPHONE", "- - - - - - - - - - -",
                              "N° BADGE"}));
        QCOMPARE(items(inEntry<QComboBox>("courseTypeList")),
                 QStringList({"SOUTIENS", "PERFECTION"}));
        auto *sessions = inEntry<QComboBox>("sessionsList");
        // Sessions run from 01 to 50, zero-padded, so index n stands for n + 1 sessions.
        QCOMPARE(sessions->count(), 50);
        QCOMPARE(sessions->currentText(), QString("01"));
        QCOMPARE(sessions->itemText(49), QString("50"));
        QCOMPARE(inEntry<DatePickerEdit>("paymentDateEdit")->text(), QString("02/03/2026"));
        // An empty date box shows blanks in the places of the mask.
        QCOMPARE(inEntry<DatePickerEdit>("startEdit")->text(), QString("  /  /    "));
        QVERIFY(!inEntry<QPushButton>("saveButton")->isEnabled());
        QVERIFY(inEntry<QLabel>("studentNameLabel")->isHidden());
        QVERIFY(inEntry<QLabel>("remainderLabel")->isHidden());
        QCOMPARE(inEntry<QLineEdit>("paidEdit")->text(), QString("0"));
    }

    void entryTakesAPayment()
    {
        auto *search = inEntry<QLineEdit>("searchEdit");
        auto *save = inEntry<QPushButton>("saveButton");
        retype(search, "ben");
        // Typing "ben" already picks the matching student and shows the name, category and level.
        QVERIFY(!inEntry<QLabel>("studentNameLabel")->isHidden());
        QCOMPARE(inEntry<QLabel>("studentNameLabel")->text(), QString("BENALI Karim"));
        QCOMPARE(inEntry<QLabel>("categoryLabel")->text(), QString("ET"));
        QCOMPARE(inEntry<QLabel>("levelLabel")->text(), QString("AS2"));

        // Entering the list fills it sorted; the first choice leaves the button waiting.
        auto *subjects = inEntry<QComboBox>("subjectList");
        sendFocus(subjects, QEvent::FocusIn);
        QCOMPARE(items(subjects), QStringList({"MATHS", "PHYSIQUE"}));
        QCOMPARE(inEntry<QLabel>("courseLabel")->text(), QString("SOUTIENS"));
        QVERIFY(!save->isEnabled());
        // Choosing a subject fills the period: today as the start, and an end 28 days later.
        QCOMPARE(inEntry<DatePickerEdit>("startEdit")->text(), QString("02/03/2026"));
        QCOMPARE(inEntry<DatePickerEdit>("endEdit")->text(), QString("30/03/2026"));
        sendFocus(subjects, QEvent::FocusOut);
        QVERIFY(save->isEnabled());

        // Index 19 means 20 sessions, which at 700 each cost 14000, so a payment of 13000 leaves
        // 1000.
        inEntry<QComboBox>("sessionsList")->setCurrentIndex(19);
        auto *paid = inEntry<QLineEdit>("paidEdit");
        retype(paid, "13000");
        QCOMPARE(inEntry<QLabel>("remainderLabel")->text(), formatMoney(1000.0));
        // Letters and the point are refused; the decimal comma is taken.
        retype(paid, "12.5x0,5");
        // From "12.5x0,5" the point and the x are dropped, giving 1250,5 and a remainder of 14000
        // - 1250.5 = 12749.5.
        QCOMPARE(paid->text(), QString("1250,5"));
        QCOMPARE(inEntry<QLabel>("remainderLabel")->text(), formatMoney(12749.5));
        // Paying 15000 against 14000 shows a remainder of 0, not a negative one; the row keeps the
        // full 15000 as Versé and is marked OUI.
        retype(paid, "15000");
        QCOMPARE(inEntry<QLabel>("remainderLabel")->text(), formatMoney(0));

        save->click();
        QCOMPARE(m_school->countInFile(tables::Paiement), 1);
        // The second argument is the payment key, and 1 is the first payment stored.
        const QVariantMap row = m_school->rowInFile(tables::Paiement, 1);
        QCOMPARE(row.value("Matiere").toString(), QString("MATHS"));
        QCOMPARE(row.value("Montant").toDouble(), 14000.0);
        QCOMPARE(row.value("Versé").toDouble(), 15000.0);
        QCOMPARE(row.value("Reste").toDouble(), 0.0);
        QCOMPARE(row.value("Etat").toString(), QString("OUI"));
        // The payment date is stored as ISO text and the payment month as two digits.
        QCOMPARE(row.value("DatePaiement").toString(), QString("2026-03-02"));
        QCOMPARE(row.value("MoisPaiement").toString(), QString("03"));
        // The panel starts again as at opening.
        QVERIFY(search->text().isEmpty());
        QVERIFY(!save->isEnabled());
        QCOMPARE(paid->text(), QString("0"));
        QCOMPARE(inEntry<QComboBox>("sessionsList")->currentText(), QString("01"));
    }

    // The amount paid, typed or pasted: what the rule refuses is said and never stored; more
    // than the amount is taken, and the excess said before saving.
    void paidAmountRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<double>("stored"); // -1: nothing stored
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("typed") << "13000" << false << 13000.0 << none << none;
        QTest::newRow("pasted, grouped") << "1 500,50" << true << 1500.5 << none << none;
        // Overpaying is stored in full; the message states the 1000 excess (15000 - 14000) before
        // saving.
        QTest::newRow("typed, over the amount")
            << "15000" << false << 15000.0 << none << paymenttexts::Overpaid.arg(formatMoney(1000));
        // Refused texts stay in the edit as entered, and the same rule text shows in the input
        // note and in the message label.
        QTest::newRow("pasted negative")
            << "-5000" << true << -1.0 << moneytexts::Negative << moneytexts::Negative;
        QTest::newRow("pasted exponent")
            << "1e3" << true << -1.0 << moneytexts::NotAFigure << moneytexts::NotAFigure;
        QTest::newRow("pasted third decimal")
            << "10,005" << true << -1.0 << moneytexts::TooManyDecimals
            << moneytexts::TooManyDecimals;
        // A third decimal is refused when typed as well as when pasted, and typing does not drop
        // the extra digit.
        QTest::newRow("typed third decimal")
            << "10,005" << false << -1.0 << moneytexts::TooManyDecimals
            << moneytexts::TooManyDecimals;
    }
    void paidAmountRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(double, stored);
        QFETCH(QString, note);
        QFETCH(QString, message);
        chooseStudentAndCourse("ben", 1, "MATHS");
        inEntry<QComboBox>("sessionsList")->setCurrentIndex(19); // 20 x 700
        auto *paid = inEntry<QLineEdit>("paidEdit");
        pasted ? tavelo::test::paste(paid, text) : retype(paid, text);
        // In every row the edit holds exactly what was entered, refused texts included; refusal
        // takes effect at save.
        QCOMPARE(paid->text(), text);
        QCOMPARE(inputNote(paid), note);
        QCOMPARE(inEntry<QLabel>("messageLabel")->text(), message);
        inEntry<QPushButton>("saveButton")->click();
        // A refused row saves nothing, and its message is still shown after the click.
        QCOMPARE(m_school->countInFile(tables::Paiement), stored < 0 ? 0 : 1);
        if (stored >= 0)
            QCOMPARE(m_school->rowInFile(tables::Paiement, 1).value("Versé").toDouble(), stored);
        else
            QCOMPARE(inEntry<QLabel>("messageLabel")->text(), message);
    }

    void emptyingTheSearchForgetsTheStudent()
    {
        chooseStudentAndCourse("benali", 1, "MATHS");
        QVERIFY(inEntry<QPushButton>("saveButton")->isEnabled());
        // Clearing the search forgets the student: the name is hidden, the dates are blanked, the
        // subject list is emptied and save is disabled.
        retype(inEntry<QLineEdit>("searchEdit"), "");
        QVERIFY(inEntry<QLabel>("studentNameLabel")->isHidden());
        QCOMPARE(inEntry<DatePickerEdit>("startEdit")->text(), QString("  /  /    "));
        QVERIFY(!inEntry<QPushButton>("saveButton")->isEnabled());
        QCOMPARE(inEntry<QComboBox>("subjectList")->count(), 0);
    }

    void telephoneSearchTakesTelephoneCharacters()
    {
        // Index 2 is TÉLÉPHONE in the entry's mode list. From "07a6 5+.x/" only a and x are
        // dropped; digits, space, plus, point and slash remain.
        inEntry<QComboBox>("searchModeList")->setCurrentIndex(2);
        auto *search = inEntry<QLineEdit>("searchEdit");
        tavelo::test::type(search, "07a6 5+.x/");
        QCOMPARE(search->text(), QString("076 5+./"));
        // Other modes take any text.
        inEntry<QComboBox>("searchModeList")->setCurrentIndex(0);
        // Changing the mode empties the search.
        QVERIFY(search->text().isEmpty());
        tavelo::test::type(search, "ben");
        QCOMPARE(search->text(), QString("ben"));
        QCOMPARE(inEntry<QLabel>("studentNameLabel")->text(), QString("BENALI Karim"));
    }

    void theClassChosenIsPaid()
    {
        retype(inEntry<QLineEdit>("searchEdit"), "karim");
        // A change of type fills the list in table order, each class once.
        inEntry<QComboBox>("courseTypeList")->setCurrentIndex(1);
        auto *subjects = inEntry<QComboBox>("subjectList");
        // Before focus the list follows table order, B then A; after focus-in it is sorted, A
        // first, so index 1 picks EN.2.B.
        QCOMPARE(items(subjects), QStringList({"ANGLAIS ( EN.2.B )", "ANGLAIS ( EN.2.A )"}));
        sendFocus(subjects, QEvent::FocusIn);
        QCOMPARE(items(subjects), QStringList({"ANGLAIS ( EN.2.A )", "ANGLAIS ( EN.2.B )"}));
        subjects->setCurrentIndex(1);
        sendFocus(subjects, QEvent::FocusOut);
        auto *entryPanel = static_cast<PaymentEntryPanel *>(entry());
        // lineKey is the key of the chosen course line, here the EN.2.B line.
        QCOMPARE(entryPanel->lineKey(), qint64(m_groupB));
        // 10 sessions at 500 make 5000; the paid edit is left at 0, so the payment is stored as
        // NON.
        inEntry<QComboBox>("sessionsList")->setCurrentIndex(9);
        QCOMPARE(inEntry<QLabel>("remainderLabel")->text(), formatMoney(5000));
        inEntry<QPushButton>("saveButton")->click();
        const QVariantMap row = m_school->rowInFile(tables::Paiement, 1);
        QCOMPARE(row.value("CodeBadge").toString(), QString("EN.2.B"));
        QCOMPARE(row.value("Montant").toDouble(), 5000.0);
        QCOMPARE(row.value("Etat").toString(), QString("NON"));
    }

    void aCourseGoneIsRefusedInWords()
    {
        chooseStudentAndCourse("benali", 2, "ANGLAIS ( EN.2.A )");
        QVERIFY(inEntry<QPushButton>("saveButton")->isEnabled());
        // Another desk removes the course line meanwhile.
        QVERIFY(table(tables::PlanningCours).deleteRow(m_groupA));
        // Saving after the course line is gone writes no payment and explains why in the message
        // label.
        inEntry<QPushButton>("saveButton")->click();
        QCOMPARE(m_school->countInFile(tables::Paiement), 0);
        QVERIFY(inEntry<QLabel>("messageLabel")->text().contains("n'est plus dans la liste"));
    }

    void controlFiltersTotalsEditsAndDeletes()
    {
        // Three payments taken through the entry.
        const struct
        {
            // One payment to take through the entry: search text, 1-based course type, subject
            // entry, session count and amount paid as typed.
            const char *search;
            int type;
            const char *subject;
            int sessions;
            const char *paid;
        } taken[] = {{"benali", 1, "MATHS", 10, "7000"},
                     {"benali", 2, "ANGLAIS ( EN.2.A )", 4, "1000,5"},
                     {"saadi", 1, "ARABE", 1, "0,1"}};
        // The amounts are 10 x 700 = 7000, 4 x 900 = 3600 and 1 x 400 = 400. The payments are
        // 7000, 1000.5 and 0.1, which leave 0, 2599.5 and 399.9.
        for (const auto &t : taken) {
            chooseStudentAndCourse(t.search, t.type, t.subject);
            inEntry<QComboBox>("sessionsList")->setCurrentIndex(t.sessions - 1);
            retype(inEntry<QLineEdit>("paidEdit"), t.paid);
            inEntry<QPushButton>("saveButton")->click();
        }
        QCOMPARE(m_school->countInFile(tables::Paiement), 3);

        m_window->navigation().item("itemPaymentControl")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::PaymentControl));
        auto *grid = inControl<QTableView>("paymentGrid");
        QVERIFY(!grid->isHidden());
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->columnCount(), 11);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("CODE PAM."));
        // The code column shows PAM followed by the four-digit payment key.
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("PAM0001"));
        // The second row shows 3600 in column 8, the 4 x 900 amount of the English payment.
        QCOMPARE(grid->model()->index(1, 8).data().toString(), formatMoney(3600));
        auto *totals = inControl<QGroupBox>("totalsGroup");
        // The totals stay hidden until a period is set.
        QVERIFY(totals->isHidden());

        // A period shows the totals, exact to the centime.
        inControl<DatePickerEdit>("fromEdit")->setDate(QDate(2026, 3, 1));
        inControl<DatePickerEdit>("toEdit")->setDate(QDate(2026, 3, 31));
        // dateChosen is emitted by hand after setDate, and the totals only appear after it.
        Q_EMIT inControl<DatePickerEdit>("toEdit")->dateChosen(QDate(2026, 3, 31));
        QVERIFY(!totals->isHidden());
        // For the period, 7000 + 3600 + 400 = 11000 is owed and 7000 + 1000.5 + 0.1 = 8000.6 is
        // paid, leaving 2599.5 + 399.9 = 2999.4.
        QCOMPARE(inControl<QLabel>("totalLabel")->text(), formatMoney(11000));
        QCOMPARE(inControl<QLabel>("totalPaidLabel")->text(), formatMoney(8000.6));
        QCOMPARE(inControl<QLabel>("totalRemainderLabel")->text(), formatMoney(2999.4));

        // A search that finds nothing hides the grid and keeps the totals.
        auto *search = inControl<QLineEdit>("searchEdit");
        retype(search, "zzz");
        QVERIFY(grid->isHidden());
        QCOMPARE(inControl<QLabel>("totalLabel")->text(), formatMoney(11000));
        // "N° BADGE" takes only digits and A, D, E, N, T.
        inControl<QComboBox>("searchModeList")->setCurrentIndex(2);
        // In the control, index 2 is N° BADGE; the a of "0a1N" is dropped.
        tavelo::test::type(search, "0a1N");
        QCOMPARE(search->text(), QString("01N"));

        // Unpaid, over all dates.
        inControl<QRadioButton>("unpaidRadio")->click();
        // Two payments still have a remainder, and the remainder total stays 2999.4.
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(!grid->isHidden());
        QCOMPARE(inControl<QLabel>("totalRemainderLabel")->text(), formatMoney(2999.4));

        // Form10 on the second payment: plain numbers, locked until "Modifier".
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Making a grid row current moves the payment table's cursor, here to key 2, the English
        // payment.
        QCOMPARE(table(tables::Paiement).integer(u"Code"), qint64(2));
        MessageScript script;
        bool checked = false;
        // The checks run in an inner lambda, so a failed QCOMPARE returns only from it and
        // d.reject still runs. checked then shows every check passed.
        script.answerDialog([&](QDialog &d) {
            d.show();
            [&] {
                QCOMPARE(d.objectName(), QString("Form10"));
                QCOMPARE(d.size(), QSize(443, 550));
                QCOMPARE(d.findChild<QLabel *>("studentNameLabel")->text(),
                         QString("BENALI Karim"));
                auto *amount = d.findChild<QLineEdit *>("amountEdit");
                auto *paid = d.findChild<QLineEdit *>("paidEdit");
                // Form10 shows plain numbers: the amount without money format, and the payment
                // with its decimal comma.
                QCOMPARE(amount->text(), QString("3600"));
                QCOMPARE(paid->text(), QString("1000,5"));
                QVERIFY(!amount->isEnabled());
                QVERIFY(!d.findChild<DatePickerEdit *>("startEdit")->isEnabled());
                d.findChild<QPushButton *>("modifyButton")->click();
                QVERIFY(amount->isEnabled());
                QVERIFY(d.findChild<DatePickerEdit *>("startEdit")->isEnabled());
                // Paying the full 3600 leaves 0; once saved, the row is marked OUI and the fields
                // lock again.
                retype(paid, "3600");
                QCOMPARE(d.findChild<QLabel *>("remainderLabel")->text(), formatMoney(0));
                d.findChild<QPushButton *>("saveButton")->click();
                QVERIFY(!amount->isEnabled());
                checked = true;
            }();
            d.reject();
            return int(QDialog::Rejected);
        });
        // The action opens Form10 on the current payment, and the callback set above answers it.
        find<QAction>("modifyAction")->trigger();
        QVERIFY(checked);
        const QVariantMap edited = m_school->rowInFile(tables::Paiement, 2);
        QCOMPARE(edited.value("Versé").toDouble(), 3600.0);
        QCOMPARE(edited.value("Reste").toDouble(), 0.0);
        QCOMPARE(edited.value("Etat").toString(), QString("OUI"));

        // Closing after "Modifier" without "Enregistrer" stores nothing.
        script.answerDialog([&](QDialog &d) {
            d.show();
            d.findChild<QPushButton *>("modifyButton")->click();
            retype(d.findChild<QLineEdit *>("amountEdit"), "1");
            d.reject();
            return int(QDialog::Rejected);
        });
        find<QAction>("modifyAction")->trigger();
        // The amount stays 3600 because the dialog was rejected after Modifier without
        // Enregistrer.
        QCOMPARE(m_school->rowInFile(tables::Paiement, 2).value("Montant").toDouble(), 3600.0);

        // Deleting: refused at rights level 2, done at level 1, on the payment chosen.
        auto yes = [](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        };
        inControl<QComboBox>("searchModeList")->setCurrentIndex(0);
        // With the first search mode chosen again, the grid is expected to list all three
        // payments.
        QCOMPARE(grid->model()->rowCount(), 3);
        // The third row is the payment with key 3, the one the delete at full rights removes.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        m_window->session().setRightsLevel(RightsLevel::Restricted);
        script.answerDialog(yes);
        // At restricted rights the Yes answer is given, yet nothing is deleted.
        find<QAction>("deleteAction")->trigger();
        QCOMPARE(m_school->countInFile(tables::Paiement), 3);
        m_window->session().setRightsLevel(RightsLevel::Full);
        script.answerDialog(yes);
        find<QAction>("deleteAction")->trigger();
        QCOMPARE(m_school->countInFile(tables::Paiement), 2);
        QCOMPARE(m_school->countInFile(tables::Paiement, "\"Code\" = 3"), 0);
        // Each action opened one dialog, the refused delete included, hence two Form10 and two
        // Form16.
        QCOMPARE(script.dialogs(), QStringList({"Form10", "Form10", "Form16", "Form16"}));

        // A right click on the second payment deletes that one, not the row current before.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The codes are read before the delete; stored strips the PAM prefix to get the key back.
        const QString first = grid->model()->index(0, 0).data().toString();
        const QString second = grid->model()->index(1, 0).data().toString();
        script.answerDialog(yes);
        // Right-clicks the second row and picks the delete entry, while the first row is current;
        // only the clicked row may go.
        QVERIFY(tavelo::test::chooseInRowMenu(grid, 1, "Supprimer le paiement . . ."));
        const auto stored = [this](const QString &code) {
            return m_school->countInFile(tables::Paiement,
                                         "\"Code\" = " + QString::number(code.mid(3).toInt()));
        };
        QCOMPARE(stored(second), 0);
        QCOMPARE(stored(first), 1);
    }

    // The print entries: the receipt of the payment chosen, the list with its period handed over
    // (the button only with both dates), saved as text from the preview.
    void controlPrints()
    {
        // The shipped report layouts are copied into the school's reports folder, where the print
        // actions look for them.
        QDir().mkpath(m_school->folder().reportsFolder());
        for (const QString &name :
             QDir(TAVELO_SHIPPED_REPORTS).entryList({"FichierPaiement.json", "ListePaiement.json"}))
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        for (const char *search : {"benali", "saadi"}) {
            // The first student pays 1000 for 2 MATHS sessions (1400); the second pays 250,5 for 2
            // ARABE sessions (800), which leaves 549.5.
            chooseStudentAndCourse(search, 1, search[0] == 'b' ? "MATHS" : "ARABE");
            inEntry<QComboBox>("sessionsList")->setCurrentIndex(1);
            retype(inEntry<QLineEdit>("paidEdit"), search[0] == 'b' ? "1000" : "250,5");
            inEntry<QPushButton>("saveButton")->click();
        }
        QCOMPARE(m_school->countInFile(tables::Paiement), 2);
        m_window->navigation().item("itemPaymentControl")->click();
        auto *grid = inControl<QTableView>("paymentGrid");
        // The second row is the second student's payment, the only one the receipt may show.
        grid->setCurrentIndex(grid->model()->index(1, 0));

        QTemporaryDir out;
        MessageScript script;
        // Answers the file dialog with a path in the temporary folder, triggers the save action
        // inside the preview, then reads the text back. Narrow and plain no-break spaces become
        // ordinary spaces so that amounts compare as plain text; an empty result means nothing was
        // saved.
        auto printed = [&](const std::function<void()> &trigger, const QString &file) {
            script.answerFileName(out.filePath(file));
            script.answerDialog([](QDialog &dialog) {
                if (QAction *save = dialog.findChild<QAction *>("saveReportAction"))
                    save->trigger();
                return int(QDialog::Rejected);
            });
            trigger();
            QFile text(out.filePath(file));
            if (!text.open(QIODevice::ReadOnly))
                return QString();
            return QString::fromUtf8(text.readAll())
                .replace(QChar(0x202f), ' ')
                .replace(QChar(0xa0), ' ');
        };
        // Formats the expected amounts the same way, with the same spaces replaced, so they match
        // the saved text.
        auto plainMoney = [](double amount) {
            return formatMoney(amount).replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        };
        const QString receipt
            = printed([&] { find<QAction>("printFileAction")->trigger(); }, "recu.txt");
        QVERIFY2(receipt.contains("REÇU DE PAIEMENT"), qPrintable(receipt));
        QVERIFY(receipt.contains("SAADI Lina"));
        QVERIFY(receipt.contains(plainMoney(800)));
        QVERIFY(receipt.contains(plainMoney(549.5)));
        QVERIFY(!receipt.contains("BENALI"));

        const QString list
            = printed([&] { find<QAction>("printListAction")->trigger(); }, "liste.txt");
        QVERIFY(list.contains("BENALI Karim"));
        // The list printed from the row action carries no period line.
        QVERIFY(!list.contains("Période"));
        // The list totals the two payments: 1000 + 250.5 = 1250.5.
        QVERIFY(list.contains(plainMoney(1250.5)));

        // The button wants both dates: without them nothing opens, and the clerk is told why.
        const int shown = int(script.dialogs().size());
        // Without dates the button opens no dialog and adds one message naming the « DU : » field.
        inControl<QPushButton>("printButton")->click();
        QCOMPARE(int(script.dialogs().size()), shown);
        QCOMPARE(script.texts().size(), 1);
        QVERIFY2(script.texts().first().contains("« DU : »"), qPrintable(script.texts().first()));
        inControl<DatePickerEdit>("fromEdit")->setDate(QDate(2026, 3, 1));
        inControl<DatePickerEdit>("toEdit")->setDate(QDate(2026, 3, 31));
        Q_EMIT inControl<DatePickerEdit>("toEdit")->dateChosen(QDate(2026, 3, 31));
        const QString period
            = printed([&] { inControl<QPushButton>("printButton")->click(); }, "periode.txt");
        // With both dates set, the printed list names the period.
        QVERIFY2(period.contains("Période du 01/03/2026 au 31/03/2026"), qPrintable(period));
        QCOMPARE(script.texts().size(), 1);
        // The period is handed to the report without being kept: no Parametres row has Date1 or
        // Date2 set.
        QCOMPARE(m_school->countInFile(tables::Parametres,
                                       "\"Date1\" IS NOT NULL OR \"Date2\" IS NOT NULL"),
                 0);
    }

    // A badge read by a scanner: its number (with a prefix or its zeros, as scanners type
    // them) finds that student, and Enter narrows the control to that badge alone, not every
    // number that contains it.
    void badgeScanner()
    {
        Table &students = table(tables::Etudiant);
        // A third student whose badge 10001 ends in the first student's badge 0001, so an exact
        // match can be told from a containing one.
        const int far = TestSchool::add(students,
                                        {{u"Nom", "HADDAD"},
                                         {u"Prénom", "Sami"},
                                         {u"NomPrénom", "HADDAD Sami"},
                                         {u"NBadge", "10001"},
                                         {u"Catégorie", "ET"},
                                         {u"NiveauScolaire", "AS2"}});
        QVERIFY(far > 0);
        // A MATHS course line for the third student, so a payment can be taken on it.
        QVERIFY(TestSchool::add(table(tables::PlanningCours),
                                {{P::CodeEtudiant, far},
                                 {P::CodeCours, 1},
                                 {P::Cours, "SOUTIENS"},
                                 {P::Matiere, "MATHS"},
                                 {P::CodeMatiere, 4},
                                 {P::CodeBadge, "AS2.MA.A"},
                                 {P::Montant, 700}})
                > 0);
        auto *mode = inEntry<QComboBox>("searchModeList");
        mode->setCurrentIndex(mode->findText("N° BADGE"));
        auto *name = inEntry<QLabel>("studentNameLabel");
        // Per these pairs, a BDG prefix and leading zeros are ignored: BDG0001 and 1 find the
        // first student, and 000010001 and 10001 find the third.
        for (const auto &[typed, found] :
             {std::pair{"BDG0001", "BENALI Karim"}, std::pair{"000010001", "HADDAD Sami"},
              std::pair{"1", "BENALI Karim"}, std::pair{"10001", "HADDAD Sami"}}) {
            retype(inEntry<QLineEdit>("searchEdit"), typed);
            QCOMPARE(name->text(), QString(found));
        }
        // One MATHS payment of 100 for each badge, at the default of one session, searched in N°
        // BADGE mode.
        for (const char *student : {"10001", "0001"}) {
            mode->setCurrentIndex(mode->findText("N° BADGE"));
            retype(inEntry<QLineEdit>("searchEdit"), student);
            auto *types = inEntry<QComboBox>("courseTypeList");
            types->setCurrentIndex(0);
            auto *subjects = inEntry<QComboBox>("subjectList");
            sendFocus(subjects, QEvent::FocusIn);
            subjects->setCurrentIndex(subjects->findText("MATHS"));
            sendFocus(subjects, QEvent::FocusOut);
            retype(inEntry<QLineEdit>("paidEdit"), "100");
            inEntry<QPushButton>("saveButton")->click();
        }
        QCOMPARE(m_school->countInFile(tables::Paiement, "\"Badge\" = '10001'"), 1);
        QCOMPARE(m_school->countInFile(tables::Paiement, "\"Badge\" = '0001'"), 1);

        m_window->navigation().item("itemPaymentControl")->click();
        auto *grid = inControl<QTableView>("paymentGrid");
        auto *controlMode = inControl<QComboBox>("searchModeList");
        controlMode->setCurrentIndex(controlMode->findText("N° BADGE"));
        auto *search = inControl<QLineEdit>("searchEdit");
        search->setFocus();
        tavelo::test::type(search, "0001");
        // Typing 0001 lists both payments, because 10001 contains it; Return keeps only the
        // payment with that exact badge.
        QCOMPARE(grid->model()->rowCount(), 2);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(grid->model()->rowCount(), 1);
        // The payment table's cursor follows the single row left.
        QCOMPARE(table(tables::Paiement).text(u"NomPrénom"), QString("BENALI Karim"));
        // Typing again searches as before.
        QTest::keyClick(search, Qt::Key_Backspace);
        // Backspace leaves 000, which both badges contain again.
        QCOMPARE(grid->model()->rowCount(), 2);
    }
};

// Generates main with a QApplication and runs the private slots in declaration order.
QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
