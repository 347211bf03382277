#include "gui/widgets/inputrules.h"
#include "support/typing.h"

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
        const int caps = int(KeyRule::Capitals);
        const int given = int(KeyRule::GivenName);
        const int phone = int(KeyRule::Telephone);
        const int amount = int(KeyRule::Amount);
        const int badge = int(KeyRule::BadgeSearch);
        QTest::newRow("capitals") << caps << "" << false << "benali 12"
                                  << "BENALI 12";
        QTest::newRow("accents unchanged") << caps << "" << false << "hélène"
                                           << "HéLèNE";
        QTest::newRow("given name, two words") << given << "" << false << "karim amine"
                                               << "Karim Amine";
        QTest::newRow("given name, wholly selected") << given << "old" << true << "lina"
                                                     << "Lina";
        QTest::newRow("given name, inside a word") << given << "Ka" << false << "rim"
                                                   << "Karim";
        QTest::newRow("telephone") << phone << "" << false << "+213 (0)5-55.12/34a"
                                   << "+213 0555.12/34";
        QTest::newRow("amount") << amount << "" << false << "1 500,50 DA"
                                << "1500,50";
        QTest::newRow("amount refuses the point") << amount << "" << false << "12.5"
                                                  << "125";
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
        QCOMPARE(edit.text(), after.chopped(1));
    }

    void masksAndLengths()
    {
        QLineEdit date;
        inputrules::attachDateMask(&date);
        QCOMPARE(date.displayText(), QString("  /  /    "));
        QTest::keyClicks(&date, "05032026");
        QCOMPARE(date.displayText(), QString("05/03/2026"));

        QLineEdit hour;
        inputrules::attachHourMask(&hour);
        QCOMPARE(hour.displayText(), QString("  :  "));

        QLineEdit name;
        inputrules::limitToField(&name, u"Utilisateurs", u"Type");
        QTest::keyClicks(&name, QString(31, u'x'));
        QCOMPARE(name.text().size(), 30);
    }

    void enterMovesFocus()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *first = new QLineEdit(&form);
        auto *second = new QLineEdit(&form);
        layout->addWidget(first);
        layout->addWidget(second);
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
