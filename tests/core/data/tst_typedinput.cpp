/*
 * Tests two parsers for typed input: readMoney, which turns amount text into whole centimes or a
 * refusal message, and typedDateRefusal, which checks a masked date entry. Each test is
 * table-driven, and every case fixes both the accepted value and the exact refusal text from
 * moneytexts or datetexts.
 */
#include "core/data/money.h"
#include "core/data/typeddate.h"

#include <QTest>

using namespace tavelo;

class TestTypedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Accepted amounts use a comma as the only decimal mark, with at most two decimals. Digits may
    // be grouped by spaces, no-break spaces or narrow no-break spaces, and surrounding blanks are
    // trimmed.
    void readMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("centimes"); // -1: refused
        QTest::addColumn<QString>("refusal");
        const QString none;
        QTest::newRow("whole") << "8000" << qint64(800000) << none;
        QTest::newRow("one decimal") << "12,5" << qint64(1250) << none;
        QTest::newRow("two decimals") << "0,10" << qint64(10) << none;
        QTest::newRow("no leading digit") << ",5" << qint64(50) << none;
        QTest::newRow("zero") << "0" << qint64(0) << none;
        QTest::newRow("leading zeros") << "007,00" << qint64(700) << none;
        QTest::newRow("grouped by spaces, pasted with blanks around")
            << " 1 256 500,00 " << qint64(125650000) << none;
        QTest::newRow("grouped as the school's locale shows it")
            << QString::fromUtf8("1\u202f500,25") << qint64(150025) << none;
        QTest::newRow("grouped by a no-break space")
            << QString::fromUtf8("2\u00a0000") << qint64(200000) << none;
        // The largest accepted amount has thirteen integer digits plus two decimals, giving
        // 999999999999999 centimes. The fourteen-digit "too many digits" row is refused as
        // TooLarge.
        QTest::newRow("largest") << "9999999999999,99" << qint64(999999999999999) << none;
        QTest::newRow("empty") << "  " << qint64(-1) << moneytexts::Empty;
        QTest::newRow("pasted negative") << "-5000" << qint64(-1) << moneytexts::Negative;
        QTest::newRow("exponent") << "1e3" << qint64(-1) << moneytexts::NotAFigure;
        // A third decimal is refused even when it is zero, so "10,000" is not read as ten.
        QTest::newRow("third decimal") << "10,005" << qint64(-1) << moneytexts::TooManyDecimals;
        QTest::newRow("third decimal zero")
            << "10,000" << qint64(-1) << moneytexts::TooManyDecimals;
        QTest::newRow("point for the comma") << "12.5" << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("two commas") << "1,2,3" << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("comma alone") << "," << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("plus sign") << "+5" << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("letters") << "12a" << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("infinity") << "inf" << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("space after the comma") << "1, 5" << qint64(-1) << moneytexts::NotAFigure;
        // Only ASCII digits count, so Arabic-Indic digits are NotAFigure even though Unicode
        // treats them as digits.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0661\u0662") << qint64(-1) << moneytexts::NotAFigure;
        QTest::newRow("too many digits") << "99999999999999" << qint64(-1) << moneytexts::TooLarge;
    }
    void readMoney()
    {
        QFETCH(QString, text);
        QFETCH(qint64, centimes);
        QFETCH(QString, refusal);
        const MoneyReading read = tavelo::readMoney(text);
        // A missing amount maps to -1 so both outcomes fit one column. Refusal is empty in exactly
        // the rows where an amount is read.
        QCOMPARE(read.amount ? read.amount->centimes() : -1, centimes);
        QCOMPARE(read.refusal, refusal);
    }

    // Input is the masked text dd/MM/yyyy with blanks for untyped places. A fully blank mask is
    // not refused, a partly typed one is Incomplete, and a complete but nonexistent date gets
    // Impossible filled with the shown text.
    void dateRefusal_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a date") << "29/02/2012" << QString();
        QTest::newRow("left blank") << "  /  /    " << QString();
        QTest::newRow("no such day") << "31/02/2012" << datetexts::Impossible.arg("31/02/2012");
        QTest::newRow("not a leap year") << "29/02/2013" << datetexts::Impossible.arg("29/02/2013");
        QTest::newRow("month 13") << "01/13/2012" << datetexts::Impossible.arg("01/13/2012");
        QTest::newRow("day 0") << "00/01/2012" << datetexts::Impossible.arg("00/01/2012");
        QTest::newRow("year half typed") << "14/03/20  " << datetexts::Incomplete;
        QTest::newRow("a blank inside") << "1 /03/2012" << datetexts::Incomplete;
    }
    void dateRefusal()
    {
        QFETCH(QString, shown);
        // QTEST fetches the "refusal" column itself and compares it with the returned text.
        QTEST(typedDateRefusal(shown), "refusal");
    }
};

QTEST_GUILESS_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
