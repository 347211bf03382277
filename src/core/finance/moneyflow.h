#pragma once

#include "core/data/money.h"
#include "core/data/where.h"

#include <QDate>
#include <QStringView>
#include <vector>

namespace tavelo {

class Column;
class Database;

// One kind of money the home summary adds up: which table, which amount, which rows, and the
// month and year texts ("01"…"12", "2027") the rows are counted under. The summary's figures,
// its charts and the finance reports all read money through these, so that they agree to the
// centime.
struct MoneyFlow
{
    QStringView table;
    QStringView amount;
    QStringView year;
    QStringView month;
    Where rows; // every row of the table when it matches all
};

// Revenue: what each payment was for (`Montant`), under the month it was taken in.
MoneyFlow revenueFlow();
// Expenses: each expense's `Montant`, under its own month.
MoneyFlow expensesFlow();
// Debts: what stays owed on the unpaid payments (`Reste`), under the month they were taken in.
MoneyFlow debtsFlow();

// The month of `day` and the year of `day`, as the stored texts compare with them.
Where ofMonth(const MoneyFlow &flow, const QDate &day);
Where ofYear(const MoneyFlow &flow, int year);

// The flow over the rows of `where` (also narrowed by the flow's own rows). Reads the table by
// look-up: its filter, sort and current row stay.
Money flowSum(const Database &db, const MoneyFlow &flow, const Where &where = {});

// The flow of each of `months` months from the month of `first`, in one pass over the table: the
// same rows flowSum(ofMonth(…)) adds for each month.
std::vector<Money> flowByMonth(const Database &db, const MoneyFlow &flow, const QDate &first,
                               int months);

// The amount a row holds in an amount column, as Table::sum adds it (nothing when empty).
Money amountAt(const Column &amounts, size_t row);

// "01"…"12" and "2027", as a row stores them.
QString storedMonth(const QDate &day);
QString storedYear(int year);

} // namespace tavelo
