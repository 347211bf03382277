#pragma once

#include "core/data/money.h"
#include "core/data/where.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace tavelo {

class Table;

// The three ways the expense panel lists `Frais`. The view narrows the shared table, which the
// grid shows; its total is added here and kept by the panel, never written into a row.
enum class ExpenseViewKind { None, Day, Month, All };

struct ExpenseView
{
    ExpenseViewKind kind = ExpenseViewKind::None;
    Where filter; // what `Frais` is narrowed by; every row for every expense
    int month = 0; // the month view's month, 1 to 12, and its category as chosen
    QString category;
    Money total;
    QString error; // a failed read, in words
    // The column "DATE" shows in the month and overall views, where rows span several days.
    bool showsDate() const
    {
        return kind == ExpenseViewKind::Month || kind == ExpenseViewKind::All;
    }
    bool allowsDayPrint() const { return kind == ExpenseViewKind::Day; }
    bool allowsMonthPrint() const { return kind == ExpenseViewKind::Month; }
};

// "Date like '15/03/2026'".
Where dayExpensesFilter(const QDate &day);
// "Mois like '03' and Année like '2026'", then " and Type = 'LOYER'" unless the category is
// empty or "Toutes les catégories". `month` is 1 to 12.
Where monthExpensesFilter(int month, const QString &year, const QString &category);

// A date after today empties "DATE :" instead of showing a day to come.
bool isFutureDay(const QDate &day, const QDate &today);

// Each brings `Frais` up to the file, narrows it and adds up what it shows.
ExpenseView dayExpensesView(Table &expenses, const QDate &day);
ExpenseView monthExpensesView(Table &expenses, int month, const QString &year,
                              const QString &category);
ExpenseView allExpensesView(Table &expenses);

// The report that prints the view ("Frais" for a day, "FraisMois1" for a month of one
// category, "FraisMois2" for all of them; empty for the others) and the values it is handed:
// the total on view and the month's name, never written into the settings row.
QString expenseReportName(const ExpenseView &view);
QVariantMap expenseReportValues(const ExpenseView &view);

// The total of the rows `Frais` shows now, as after a deletion.
Money shownExpensesTotal(const Table &expenses);

} // namespace tavelo
