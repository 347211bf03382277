#pragma once

#include "core/data/outcome.h"

#include <QDate>
#include <QString>

namespace tavelo {

class Table;

// What the entry part of the expense panel holds. An empty text is a choice not made.
struct ExpenseEntry
{
    QString category;
    QString supplier;
    QString documentType;
    QString documentNumber;
    QString amountText; // as typed: "1500", "1 500,50"
    QString paymentMode;
    QString observation;
};

// Whether "Enregistrer le montant" may store the entry: a typed amount other than zero, a
// supplier, a document type other than the separator line, a document number, a category and a
// payment mode.
bool canSaveExpense(const ExpenseEntry &entry);

// Appends the entry to `Frais` as an expense of `day`, with the month ("01".."12") and the year
// beside the date for the monthly views and the home summary. An entry the rule refuses writes
// nothing. Done with the new row's key.
Outcome SaveExpense(Table &expenses, const ExpenseEntry &entry, const QDate &day);

} // namespace tavelo
