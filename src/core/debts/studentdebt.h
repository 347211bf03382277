#pragma once

#include "core/data/money.h"
#include "core/data/where.h"

#include <QDate>

namespace tavelo {

class Table;

// The payments still owed: the very condition the home summary adds up for its overall debt,
// so that what the students owe adds up to that figure to the centime.
Where unpaidPayments();

// What one student still owes over all his payments.
struct StudentDebt
{
    Money owed;
    int unpaid = 0;
    // The payment date of the oldest payment still owed: the day the family last came and paid
    // short, which is what an age of debt counts from (a period's start may lie before or after
    // it). Null when nothing is owed or no unpaid payment has a date.
    QDate oldestUnpaid;
};

// Reads `Paiement` by look-up: its filter, sort and current row stay as they are.
StudentDebt studentDebt(const Table &payments, qint64 studentKey);

} // namespace tavelo
