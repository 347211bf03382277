#pragma once

#include "core/data/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavelo {

class Database;

// The finance reports an owner reads. Revenue, expenses and debts are the home summary's own
// (moneyflow.h): a report's total over a period is the summary's figure for that period.
enum class FinanceReportKind {
    RevenueByMonth,
    RevenueBySubject,
    RevenueByTeacher,
    RevenueByCourseLevel,
    ExpensesByCategoryMonth,
    RevenueLessExpenses,
};

inline constexpr FinanceReportKind FinanceReportKinds[] = {
    FinanceReportKind::RevenueByMonth,          FinanceReportKind::RevenueBySubject,
    FinanceReportKind::RevenueByTeacher,        FinanceReportKind::RevenueByCourseLevel,
    FinanceReportKind::ExpensesByCategoryMonth, FinanceReportKind::RevenueLessExpenses,
};

// A year, or one month of it.
struct FinancePeriod
{
    int year = 0;
    int month = 0; // 1…12; 0 for the whole year
    // "année 2027" or "janvier 2027".
    QString text() const;
};

// The title of the report ("Recettes par matière") and the name of its printed definition.
QString financeReportTitle(FinanceReportKind kind);
QString financeReportName(FinanceReportKind kind);
// The report printed under that definition's name; none for any other name.
std::optional<FinanceReportKind> financeReportKind(QStringView name);
// Reports laid out month by month cover a whole year; the others any period.
bool coversWholeYear(FinanceReportKind kind);

struct FinanceLine
{
    QStringList texts; // one per text column
    std::vector<Money> amounts; // one per amount column
};

struct FinanceReport
{
    FinanceReportKind kind = FinanceReportKind::RevenueByMonth;
    FinancePeriod period;
    QStringList textTitles; // the titles of the text columns, then…
    QStringList amountTitles; // …those of the amount columns
    std::vector<FinanceLine> lines;
    // The amounts over the whole period, as the home summary adds them; the lines add up to it.
    FinanceLine total;
};

// Reads the tables by look-up: no filter, sort or current row moves. Revenue is split by the
// payment's own subject and course type, by the class code's level (the level paid for, even
// after a promotion) and by the teacher of the student's course line of that subject; a
// payment whose line has no teacher, or is gone, counts under "RIEN !". Rows stored under a
// month text that is no month ("13", "") count in the year under "Autre mois".
FinanceReport financeReport(const Database &db, FinanceReportKind kind,
                            const FinancePeriod &period);

inline const QString FinanceTotal = QStringLiteral("TOTAL");
inline const QString FinanceOtherMonth = QStringLiteral("Autre mois");
inline const QString FinanceNobody = QStringLiteral("RIEN !");

} // namespace tavelo
