/*
 * Builds the expense panel's views of the shared `Frais` table. Each public view function makes a
 * filter and hands it to applyView, which refreshes the table, applies or clears that filter in
 * place and adds up `Montant` under it. The grid showing the table therefore follows each view.
 * The returned ExpenseView then picks the printed report and the values passed to it.
 * shownExpensesTotal adds up again under whatever filter the table holds at that moment.
 */
#include "core/expenses/expenseviews.h"

#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "core/expenses/expensetexts.h"

namespace tavelo {

namespace {

// The refresh comes before the filter, so both the filter and the sum see rows written since the
// last read. On a failed refresh or filter, the view returns with kind and filter set, error
// filled and total left at its default.
ExpenseView applyView(Table &expenses, ExpenseViewKind kind, const Where &filter)
{
    ExpenseView view;
    view.kind = kind;
    view.filter = filter;
    // Expenses another desk entered meanwhile belong in the view and its total.
    if (!expenses.Refresh()) {
        view.error = expenses.lastError();
        return view;
    }
    // A filter that matches every row clears the table's filter instead of setting one.
    if (filter.matchesAll()) {
        expenses.ClearFilter();
    } else if (!expenses.SetFilter(filter)) {
        view.error = expenses.lastError();
        return view;
    }
    // The sum is given the filter itself rather than read off the grid, so it covers exactly the
    // rows the view selects.
    view.total = expenses.sum(fields::Frais::Montant, filter);
    return view;
}

} // namespace

Where dayExpensesFilter(const QDate &day)
{
    // The day is written with a two-digit day and month and a four-digit year, the text form the
    // `Date` column is matched against.
    return where::like(fields::Frais::Date, day.toString(QStringLiteral("dd/MM/yyyy")));
}

Where monthExpensesFilter(int month, const QString &year, const QString &category)
{
    namespace F = fields::Frais;
    // The month is zero-padded to two digits, so 3 becomes "03" and 11 stays "11".
    Where filter = where::like(F::Mois, QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')))
        && where::like(F::Annee, year);
    // Equality, so that a "*" in a category's name is only a character.
    if (!category.isEmpty() && category != expensetexts::AllCategories)
        filter = filter && where::equals(F::Type, category);
    return filter;
}

bool isFutureDay(const QDate &day, const QDate &today)
{
    // Strictly later: today itself is not a future day.
    return day > today;
}

ExpenseView dayExpensesView(Table &expenses, const QDate &day)
{
    return applyView(expenses, ExpenseViewKind::Day, dayExpensesFilter(day));
}

ExpenseView monthExpensesView(Table &expenses, int month, const QString &year,
                              const QString &category)
{
    // applyView leaves month and category at their defaults. They are set afterwards, even when
    // the read failed, so the report name and the month label still follow the request.
    ExpenseView view
        = applyView(expenses, ExpenseViewKind::Month, monthExpensesFilter(month, year, category));
    view.month = month;
    view.category = category;
    return view;
}

QString expenseReportName(const ExpenseView &view)
{
    switch (view.kind) {
    case ExpenseViewKind::Day:
        return QStringLiteral("Frais");
    case ExpenseViewKind::Month:
        // An empty category counts the same as all categories, just as monthExpensesFilter adds no
        // Type condition in either case.
        return view.category.isEmpty() || view.category == expensetexts::AllCategories
            ? QStringLiteral("FraisMois2")
            : QStringLiteral("FraisMois1");
    // None and All have no printed report.
    default:
        return {};
    }
}

QVariantMap expenseReportValues(const ExpenseView &view)
{
    // The total is always included, as its stored value, even for views that print nothing.
    QVariantMap values{{QStringLiteral("TotalFraisMois"), view.total.toStored()}};
    // Only a month from 1 to 12 looks up a name, since the list is read from index 0. For example,
    // month 3 reads entry 2, and surrounding blanks are trimmed.
    if (view.kind == ExpenseViewKind::Month && view.month >= 1 && view.month <= 12)
        values.insert(QStringLiteral("Mois"), expensetexts::Months.value(view.month - 1).trimmed());
    return values;
}

ExpenseView allExpensesView(Table &expenses)
{
    // The filter is a default-constructed Where. If it matches every row, applyView clears the
    // table's filter rather than setting it.
    return applyView(expenses, ExpenseViewKind::All, Where());
}

Money shownExpensesTotal(const Table &expenses)
{
    // Sums under the table's current filter text, or an empty text when it is unfiltered. There is
    // no refresh first, so the result reflects only the rows the table holds now.
    return expenses.sum(fields::Frais::Montant,
                        expenses.isFiltered() ? expenses.filterText() : QString());
}

} // namespace tavelo
