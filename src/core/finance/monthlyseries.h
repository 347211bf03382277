#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tavelo {

class Database;

// One month of the home summary's charts, by the summary's own definitions: its last month's
// figures are the summary's figures of the month.
struct MonthFigures
{
    QDate month; // the first day of the month
    Money revenue;
    Money expenses;
    Money debts;
    // As the summary's estimate of the month: revenue less expenses less debts.
    Money profit() const { return revenue - expenses - debts; }
};

inline constexpr int ChartMonths = 12;

// The twelve months that end with the month of `today`, oldest first. Reads the tables by
// look-up, in one pass over each.
std::vector<MonthFigures> lastTwelveMonths(const Database &db, const QDate &today);

// "janv." … "déc.", and "janvier" … "décembre".
QString shortMonthName(int month);
QString monthName(int month);
// "jan", "fév" … "déc": where even the short names do not fit.
QString narrowMonthName(int month);
// "janv. 2027": a month on a chart's axis.
QString monthLabel(const QDate &month);

} // namespace tavelo
