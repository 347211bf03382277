#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace tavelo {

class Table;

// One payment of a student's statement, with what he still owes once it is counted.
struct StatementLine
{
    qint64 paymentKey = 0;
    QDate paidOn;
    QString course;
    QString subject;
    QString classCode;
    QDate start;
    QDate end;
    int sessions = 0;
    Money amount;
    Money paid;
    Money remaining;
    bool unpaid = false;
    // The sum of the remainders still owed up to this line: the last line's balance is what
    // the student owes, the figure of the debtor list.
    Money balance;
};

// Every payment of the student, oldest payment date first (undated ones first, then by key),
// read by look-up. A payment marked paid adds nothing to the balance whatever its remainder
// reads, as the home summary counts it.
std::vector<StatementLine> accountStatement(const Table &payments, qint64 studentKey);

// What the printed statement says of the student: "Etudiant" (his name, or the one his payments
// carry when his file was deleted), "Niveau", "Telephone", and "Solde", what he owes after
// `lines`.
QVariantMap statementValues(const Table &students, const Table &payments, qint64 studentKey,
                            const std::vector<StatementLine> &lines);

} // namespace tavelo
