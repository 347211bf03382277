#pragma once

#include <QDate>
#include <QString>

namespace tavelo {

class Database;

// The ten figures of the home summary, as the labels show them.
struct HomeSummary
{
    QString students;
    QString teachers;
    QString revenueMonth;
    QString revenueTotal;
    QString expensesMonth;
    QString expensesTotal;
    QString debtsMonth;
    QString debtsOverall;
    QString profitMonth;
    QString profitTotal;
    // "Bénéfices estimés mois-ci" or "Pertes estimés mois-ci", and the same for the total; the
    // caption is the hint followed by " :".
    QString profitMonthHint;
    QString profitTotalHint;
};

inline const QString HiddenFigure = QStringLiteral("CACHÉ !");

// Recomputes every figure from the tables, as of `today`. Money is shown only at rights level 1;
// otherwise it reads "CACHÉ !". Leaves `Etudiant`, `Professeurs`, `Paiement` and `Frais` without
// filter.
HomeSummary ComputeHomeSummary(Database &db, const QDate &today, int rightsLevel);

// "1234,50": two decimals, the locale's decimal separator, no grouping.
QString summaryAmount(double amount);

} // namespace tavelo
