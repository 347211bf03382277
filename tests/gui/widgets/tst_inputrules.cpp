/*
 * Tests the key rules, masks and length limits that inputrules attaches to edits, by typing into
 * them as a clerk would and reading back the text. Data rows pair a rule with starting text, keys
 * and the expected result. Other slots check the date and hour masks, the note under a date box, a
 * combined limit across surname and given name, Enter moving focus and capitals in a multi-line
 * remark. Checks that depend on focus show the form and wait for it to be active first.
 */
#include "core/data/typeddate.h"
#include "gui/widgets/inputnote.h"
#include "gui/widgets/inputrules.h"
#include "support/typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavelo;

// Keys typed into an edit as a clerk types them, and the text that results.
class TestInputRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedKeys_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        // The rules travel as int because the column is declared with addColumn<int>; typedKeys
        // turns each back into KeyRule.
        const int caps = int(KeyRule::Capitals);
        const int given = int(KeyRule::GivenName);
        const int phone = int(KeyRule::Telephone);
        const int amount = int(KeyRule::Amount);
        const int badge = int(KeyRule::BadgeSearch);
        // Capitals upper-cases letters and lets digits and spaces through; accented letters stay
        // as typed, so hélène gives HéLèNE.
        QTest::newRow("capitals") << caps << "" << false << "benali 12"
                                  << "BENALI 12";
        QTest::newRow("accents unchanged") << caps << "" << false << "hélène"
                                           << "HéLèNE";
        // Each word starts with a capital and its other letters stay lower-case.
        QTest::newRow("given name, two words") << given << "" << false << "karim amine"
                                               << "Karim Amine";
        // Typing over a full selection starts a new word, so the first key is a capital.
        QTest::newRow("given name, wholly selected") << given << "old" << true << "lina"
                                                     << "Lina";
        // Keys typed after "Ka" continue the word and stay lower-case.
        QTest::newRow("given name, inside a word") << given << "Ka" << false << "rim"
                                                   << "Karim";
        // Plus, digits, spaces, '.' and '/' are kept; '(', ')', '-' and letters are dropped, so
        // "(0)5-55" becomes "0555".
        QTest::newRow("telephone") << phone << "" << false << "+213 (0)5-55.12/34a"
                                   << "+213 0555.12/34";
        // Only digits and the comma pass: spaces and the letters of DA are dropped.
        QTest::newRow("amount") << amount << "" << false << "1 500,50 DA"
                                << "1500,50";
        // The point is refused outright rather than turned into a comma, so 12.5 gives 125.
        QTest::newRow("amount refuses the point") << amount << "" << false << "12.5"
                                                  << "125";
        // Capitals and digits pass, and lower-case letters are dropped: d and x vanish.
        QTest::newRow("badge search") << badge << "" << false << "ETd12NAx"
                                      << "ET12NA";
    }

    void typedKeys()
    {
        QFETCH(int, rule);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QLineEdit edit;
        inputrules::attach(&edit, KeyRule(rule));
        edit.setText(before);
        if (selectAll)
            edit.selectAll();
        tavelo::test::type(&edit, keys);
        QCOMPARE(edit.text(), after);
        // Backspace always works.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // Under every rule the last character goes, e.g. BENALI 12 becomes BENALI 1.
        QCOMPARE(edit.text(), after.chopped(1));
    }

    void masksAndLengths()
    {
        QLineEdit date;
        inputrules::attachDateMask(&date);
        // The empty mask shows blanks where digits go and keeps the separators; eight digits fill
        // day, month and year.
        QCOMPARE(date.displayText(), QString("  /  /    "));
        QTest::keyClicks(&date, "05032026");
        QCOMPARE(date.displayText(), QString("05/03/2026"));

        QLineEdit hour;
        inputrules::attachHourMask(&hour);
        QCOMPARE(hour.displayText(), QString("  :  "));

        QLineEdit name;
        inputrules::limitToField(&name, u"Utilisateurs", u"Type");
        QTest::keyClicks(&name, QString(31, u'x'));
        // The test expects the limit taken from Utilisateurs.Type to stop at 30, so the 31st key
        // is refused.
        QCOMPARE(name.text().size(), 30);
    }

    // The note under a date box says why the date is no date: at once for a day that cannot
    // be, once the clerk leaves the box for a date half typed.
    void dateNotes()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *date = new QLineEdit(&form);
        auto *next = new QLineEdit(&form);
        date->setObjectName("birthDateEdit");
        layout->addWidget(date);
        layout->addWidget(next);
        inputrules::attachDateMask(date);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        date->setFocus();
        // Seven digits leave the year half typed, so there is no note yet; the eighth completes
        // 31/02/2012, a day that cannot be, and the note appears at once.
        QTest::keyClicks(date, "3102201");
        QCOMPARE(inputNote(date), QString());
        QTest::keyClicks(date, "2");
        QCOMPARE(inputNote(date), datetexts::Impossible.arg("31/02/2012"));
        // The note is a label named after the edit with "Note" appended, shown below the box.
        auto *note = form.findChild<QLabel *>("birthDateEditNote");
        QVERIFY(note && note->isVisible());
        QVERIFY(note->geometry().top() >= date->geometry().bottom());
        date->clear();
        QCOMPARE(inputNote(date), QString());
        QVERIFY(!note->isVisible());
        // Only 14/03 is typed; leaving the box gives the Incomplete note, and finishing the year
        // clears it.
        QTest::keyClicks(date, "1403");
        next->setFocus();
        QCOMPARE(inputNote(date), datetexts::Incomplete);
        date->setFocus();
        QTest::keyClicks(date, "2012");
        QCOMPARE(date->displayText(), QString("14/03/2012"));
        QCOMPARE(inputNote(date), QString());
    }

    // A surname and a given name copied together into a field of 100 never outgrow it, typed or
    // pasted; neither input loses what it already holds.
    void fullNameFitsWhereItIsCopied()
    {
        QLineEdit name;
        QLineEdit given;
        inputrules::limitToField(&name, u"Etudiant", u"Nom");
        inputrules::limitToField(&given, u"Etudiant", u"Prénom");
        inputrules::limitFullName(&name, &given, u"PlanningCours", u"Etudiant");
        // The surname takes 60 keys; the given name then accepts 39 of 60 pasted characters, so
        // the two add up to 99 against the 100 of the target field.
        QTest::keyClicks(&name, QString(60, u'N'));
        QCOMPARE(name.text().size(), 60);
        tavelo::test::paste(&given, QString(60, u'p'));
        QCOMPARE(given.text().size(), 39);
        // With the room used up, the surname refuses more keys but keeps its 60.
        QTest::keyClicks(&name, "X");
        QCOMPARE(name.text().size(), 60);
        given.clear();
        // After the given name is cleared, 50 more keys bring the surname to 98 rather than 110,
        // and the given name is left a maximum of 1, again adding up to 99.
        QTest::keyClicks(&name, QString(50, u'N'));
        QCOMPARE(name.text().size(), 98);
        QCOMPARE(given.maxLength(), 1);
    }

    void enterMovesFocus()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *first = new QLineEdit(&form);
        auto *second = new QLineEdit(&form);
        layout->addWidget(first);
        layout->addWidget(second);
        // Return moves focus to the next input, yet returnPressed still reaches the first edit
        // once, so handlers tied to Return keep working.
        inputrules::enterMovesFocus(&form);
        QSignalSpy entered(first, &QLineEdit::returnPressed);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        QCOMPARE(entered.count(), 1);
    }

    // A remark keeps its lines: capitals as typed, Enter a new line, not the next input.
    void remarkInCapitals()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *remark = new QPlainTextEdit(&form);
        auto *next = new QLineEdit(&form);
        layout->addWidget(remark);
        layout->addWidget(next);
        inputrules::attachCapitals(remark);
        // enterMovesFocus is also on this form, but in the plain-text remark Return inserts a
        // newline and focus stays.
        inputrules::enterMovesFocus(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        remark->setFocus();
        QTest::keyClicks(remark, "paye a");
        QTest::keyClick(remark, Qt::Key_Return);
        QTest::keyClicks(remark, "1x");
        QCOMPARE(remark->toPlainText(), QString("PAYE A\n1X"));
        QVERIFY(remark->hasFocus());
    }
};

QTEST_MAIN(TestInputRules)
#include "tst_inputrules.moc"
