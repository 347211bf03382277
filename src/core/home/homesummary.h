#pragma once

#include "core/session/rights.h"

#include <QDate>
#include <QString>

namespace tavelo {

class Database;

// The figures of the home summary. Money is in whole centimes, so that the sums and the profit
// are exact.
struct HomeSummary
{
    int students = 0;
    int teachers = 0;
    // With full rights only; otherwise the money reads "CACHÉ !".
    bool moneyShown = false;
    qint64 revenueMonth = 0;
    qint64 revenueTotal = 0;
    qint64 expensesMonth = 0;
    qint64 expensesTotal = 0;
    qint64 debtsMonth = 0;
    qint64 debtsOverall = 0;

    // Revenue less expenses less debts; below zero is a loss.
    qint64 profitMonth() const { return revenueMonth - expensesMonth - debtsMonth; }
    qint64 profitTotal() const { return revenueTotal - expensesTotal - debtsOverall; }
};

inline const QString HiddenFigure = QStringLiteral("CACHÉ !");

// Recomputes every figure from the tables, as of `today`, without touching the filters, sorts or
// current rows of the tables a screen may show.
HomeSummary ComputeHomeSummary(Database &db, const QDate &today, RightsLevel rightsLevel);

// "1234,50 DA": two decimals, the locale's decimal separator, no grouping; "CACHÉ !" when the
// money is hidden. Below zero keeps its minus sign, so that the figures shown add up.
QString summaryFigure(const HomeSummary &summary, qint64 centimes);
// "Bénéfices estimés mois-ci" or "Pertes estimés mois-ci"; "… TOTAL" for the whole year.
QString profitMonthHint(const HomeSummary &summary);
QString profitTotalHint(const HomeSummary &summary);

} // namespace tavelo
