/*
 * Builds the home summary's chart series and the French month names its axes use. lastTwelveMonths
 * reads each of the three flows once through flowByMonth over the same twelve months. It then zips
 * the results by position into MonthFigures. The name functions index fixed tables by month
 * number.
 */
#include "core/finance/monthlyseries.h"

#include "core/finance/moneyflow.h"

#include <array>

namespace tavelo {

std::vector<MonthFigures> lastTwelveMonths(const Database &db, const QDate &today)
{
    // Steps back eleven months from the first of today's month: for 10 March 2027, the series runs
    // from 1 April 2026 through March 2027.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(1 - ChartMonths);
    const std::vector<Money> revenue = flowByMonth(db, revenueFlow(), first, ChartMonths);
    const std::vector<Money> expenses = flowByMonth(db, expensesFlow(), first, ChartMonths);
    const std::vector<Money> debts = flowByMonth(db, debtsFlow(), first, ChartMonths);
    std::vector<MonthFigures> months;
    months.reserve(ChartMonths);
    // All three vectors hold ChartMonths entries, so index i names the same month in each.
    for (size_t i = 0; i < size_t(ChartMonths); ++i)
        months.push_back({first.addMonths(int(i)), revenue[i], expenses[i], debts[i]});
    return months;
}

// Written out rather than taken from the locale: the program's French does not follow the
// desk's language settings.
QString shortMonthName(int month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars"),
        QStringLiteral("avr."),  QStringLiteral("mai"),   QStringLiteral("juin"),
        QStringLiteral("juil."), QStringLiteral("août"),  QStringLiteral("sept."),
        QStringLiteral("oct."),  QStringLiteral("nov."),  QStringLiteral("déc.")};
    // Months outside 1…12 give an empty string.
    return month >= 1 && month <= 12 ? names[size_t(month - 1)] : QString();
}

QString monthName(int month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("janvier"), QStringLiteral("février"),  QStringLiteral("mars"),
        QStringLiteral("avril"),   QStringLiteral("mai"),      QStringLiteral("juin"),
        QStringLiteral("juillet"), QStringLiteral("août"),     QStringLiteral("septembre"),
        QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    return month >= 1 && month <= 12 ? names[size_t(month - 1)] : QString();
}

QString narrowMonthName(int month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("jan"),  QStringLiteral("fév"), QStringLiteral("mar"),
        QStringLiteral("avr"),  QStringLiteral("mai"), QStringLiteral("juin"),
        QStringLiteral("juil"), QStringLiteral("aoû"), QStringLiteral("sep"),
        QStringLiteral("oct"),  QStringLiteral("nov"), QStringLiteral("déc")};
    return month >= 1 && month <= 12 ? names[size_t(month - 1)] : QString();
}

QString monthLabel(const QDate &month)
{
    // Short name, a space, then the year: month 1 of 2027 gives "janv. 2027".
    return shortMonthName(month.month()) + u' ' + QString::number(month.year());
}

} // namespace tavelo
