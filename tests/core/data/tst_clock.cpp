/*
 * Checks how Clock answers today and now: a TAVELO_TODAY that parses as a date fixes only the
 * date, the time of day still ticks, and a moment set by a test wins until reset.
 */
#include "core/data/clock.h"

#include <QTest>

using namespace tavelo;

// What "today" and "now" read for the program, fixed by a test or by TAVELO_TODAY.
class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Clearing both keeps each case from seeing the previous case's date.
        qunsetenv("TAVELO_TODAY");
        Clock::reset();
    }

    void todayFixesTheDateOnly()
    {
        qputenv("TAVELO_TODAY", "2027-01-15");
        QCOMPARE(Clock::today(), QDate(2027, 1, 15));
        const QTime before = QTime::currentTime();
        const QTime read = Clock::now().time();
        QVERIFY2(qAbs(before.msecsTo(read)) < 2000, qPrintable(read.toString()));
        // The clock still ticks.
        QTest::qWait(1100);
        // The second test allows for midnight passing during the wait.
        QVERIFY(Clock::now().time() > read || Clock::now().time() < QTime(0, 0, 2));
    }

    void withoutItTheRealDate()
    {
        qputenv("TAVELO_TODAY", "not a date");
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    void aTestsFixedMomentWins()
    {
        qputenv("TAVELO_TODAY", "2027-01-15");
        Clock::setNow(QDateTime(QDate(2025, 3, 3), QTime(7, 45)));
        QCOMPARE(Clock::now(), QDateTime(QDate(2025, 3, 3), QTime(7, 45)));
        Clock::reset();
        QCOMPARE(Clock::today(), QDate(2027, 1, 15));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
