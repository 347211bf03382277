#include "core/home/homesummary.h"

#include "core/data/database.h"
#include "core/data/filterexpression.h"
#include "core/data/formats.h"

#include <cmath>

namespace tavelo {

namespace {

// Walks the rows the filter leaves, adding the field, then lifts the filter again.
double filteredSum(Table &table, const QString &filter, QStringView field)
{
    double sum = 0;
    if (table.SetFilter(filter)) {
        const int f = table.fieldIndex(field);
        table.First();
        const int n = table.RecordCount();
        for (int i = 0; i < n; ++i) {
            sum += table.real(f);
            table.Next();
        }
    }
    table.ClearFilter();
    return sum;
}

QString like(const char16_t *field, const QString &value)
{
    return QStringView(field).toString() + QStringLiteral(" like ")
        + FilterExpression::quoted(value);
}

QString both(const QString &a, const QString &b)
{
    return a + QStringLiteral(" and ") + b;
}

// The figure as written, read back: the profit works on the sums rounded to two decimals.
double shown(const QString &text)
{
    return schoolLocale().toDouble(text);
}

int countAll(Table &table)
{
    table.ClearFilter();
    table.Refresh();
    return table.RecordCount();
}

} // namespace

QString summaryAmount(double amount)
{
    QLocale locale = schoolLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(amount, 'f', 2);
}

HomeSummary ComputeHomeSummary(Database &db, const QDate &today, int rightsLevel)
{
    HomeSummary s;
    s.students = QString::number(countAll(db[tables::Etudiant]));
    s.teachers = QString::number(countAll(db[tables::Professeurs]));
    s.profitMonthHint = QStringLiteral("Bénéfices estimés mois-ci");
    s.profitTotalHint = QStringLiteral("Bénéfices estimés TOTAL");
    if (rightsLevel != 1) {
        for (QString *money : {&s.revenueMonth, &s.revenueTotal, &s.expensesMonth, &s.expensesTotal,
                               &s.debtsMonth, &s.debtsOverall, &s.profitMonth, &s.profitTotal})
            *money = HiddenFigure;
        return s;
    }

    // Month and year as the tables store them, cut from today written day/month/year.
    const QString written = today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString m = written.mid(3, 2);
    const QString y = written.mid(6, 4);
    Table &payments = db[tables::Paiement];
    Table &expenses = db[tables::Frais];
    const QString unpaid = like(u"Etat", QStringLiteral("NON"));
    s.revenueMonth = summaryAmount(filteredSum(
        payments, both(like(u"AnnéePaiement", y), like(u"MoisPaiement", m)), u"Montant"));
    s.revenueTotal = summaryAmount(filteredSum(payments, like(u"AnnéePaiement", y), u"Montant"));
    s.expensesMonth = summaryAmount(
        filteredSum(expenses, both(like(u"Année", y), like(u"Mois", m)), u"Montant"));
    s.expensesTotal = summaryAmount(filteredSum(expenses, like(u"Année", y), u"Montant"));
    s.debtsMonth = summaryAmount(filteredSum(
        payments, both(both(unpaid, like(u"MoisPaiement", m)), like(u"AnnéePaiement", y)),
        u"Reste"));
    s.debtsOverall = summaryAmount(filteredSum(payments, unpaid, u"Reste"));

    const double month = shown(s.revenueMonth) - shown(s.expensesMonth) - shown(s.debtsMonth);
    const double total = shown(s.revenueTotal) - shown(s.expensesTotal) - shown(s.debtsOverall);
    if (month < 0)
        s.profitMonthHint = QStringLiteral("Pertes estimés mois-ci");
    if (total < 0)
        s.profitTotalHint = QStringLiteral("Pertes estimés TOTAL");
    s.profitMonth = summaryAmount(std::abs(month));
    s.profitTotal = summaryAmount(std::abs(total));

    const QString dinars = QStringLiteral(" DA");
    for (QString *money : {&s.revenueMonth, &s.revenueTotal, &s.expensesMonth, &s.expensesTotal,
                           &s.debtsMonth, &s.debtsOverall, &s.profitMonth, &s.profitTotal})
        *money += dinars;
    return s;
}

} // namespace tavelo
