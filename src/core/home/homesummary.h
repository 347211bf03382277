#pragma once

#include "core/data/money.h"
#include "core/session/rights.h"

#include <QDate>
#include <QString>

namespace tavelo {

class Database;

// The figures of the home summary, the money exact to the centime.
struct HomeSummary
{
    int students = 0;
    int teachers = 0;
    // With full rights only; otherwise the money reads "CACHÉ !".
    bool moneyShown = false;
    Money revenueMonth;
    Money revenueTotal;
    Money expensesMonth;
    Money expensesTotal;
    Money debtsMonth;
    Money debtsOverall;

    // Revenue less expenses less debts; below zero is a loss.
    Money profitMonth() const { return revenueMonth - expensesMonth - debtsMonth; }
    Money profitTotal() const { return revenueTotal - expensesTotal - debtsOverall; }
};

inline const QString HiddenFigure = QStringLiteral("CACHÉ !");

// Recomputes every figure from the tables, as of `today`, without touching the filters, sorts or
// current rows of the tables a screen may show.
HomeSummary computeHomeSummary(Database &db, const QDate &today, RightsLevel rightsLevel);

// "1234,50 DA": two decimals, the locale's decimal separator, no grouping; "CACHÉ !" when the
// money is hidden. Below zero keeps its minus sign, so that the figures shown add up.
QString summaryFigure(const HomeSummary &summary, Money amount);
// "Bénéfices estimés mois-ci" or "Pertes estimés mois-ci"; "… TOTAL" for the whole year.
QString profitMonthHint(const HomeSummary &summary);
QString profitTotalHint(const HomeSummary &summary);

} // namespace tavelo
