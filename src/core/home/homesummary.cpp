/*
 * Computes the home screen's figures and formats them. computeHomeSummary counts students and
 * teachers. With full rights only, it then sums the three money flows for today's month and year.
 * The text helpers read the result and show money only when moneyShown is set.
 */
#include "core/home/homesummary.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/finance/moneyflow.h"

namespace tavelo {

namespace {

// Rows added by another desk since the table was read count too.
int countAll(Table &table)
{
    table.Refresh();
    return table.count({});
}

} // namespace

HomeSummary computeHomeSummary(Database &db, const QDate &today, RightsLevel rightsLevel)
{
    HomeSummary s;
    s.students = countAll(db[tables::Etudiant]);
    s.teachers = countAll(db[tables::Professeurs]);
    s.moneyShown = rightsLevel == RightsLevel::Full;
    // Without full rights, the money fields stay at zero.
    if (!s.moneyShown)
        return s;

    const MoneyFlow revenue = revenueFlow();
    const MoneyFlow expenses = expensesFlow();
    const MoneyFlow debts = debtsFlow();
    s.revenueMonth = flowSum(db, revenue, ofMonth(revenue, today));
    s.revenueTotal = flowSum(db, revenue, ofYear(revenue, today.year()));
    s.expensesMonth = flowSum(db, expenses, ofMonth(expenses, today));
    s.expensesTotal = flowSum(db, expenses, ofYear(expenses, today.year()));
    s.debtsMonth = flowSum(db, debts, ofMonth(debts, today));
    // Outstanding debts are summed over every year, not only today's.
    s.debtsOverall = flowSum(db, debts);
    return s;
}

QString summaryFigure(const HomeSummary &summary, Money amount)
{
    const qint64 centimes = amount.centimes();
    if (!summary.moneyShown)
        return HiddenFigure;
    QLocale locale = schoolLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Sign and magnitude are formatted apart so the centimes always keep two digits. -123450
    // centimes gives "-1234", the decimal point, then "50 DA".
    const qint64 magnitude = centimes < 0 ? -centimes : centimes;
    return QStringLiteral("%1%2%3%4 DA")
        .arg(centimes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString profitMonthHint(const HomeSummary &summary)
{
    // With the money hidden, the hint always takes the profit wording.
    return summary.moneyShown && summary.profitMonth() < Money()
        ? QStringLiteral("Pertes estimés mois-ci")
        : QStringLiteral("Bénéfices estimés mois-ci");
}

QString profitTotalHint(const HomeSummary &summary)
{
    return summary.moneyShown && summary.profitTotal() < Money()
        ? QStringLiteral("Pertes estimés TOTAL")
        : QStringLiteral("Bénéfices estimés TOTAL");
}

} // namespace tavelo
