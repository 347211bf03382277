#pragma once

#include "core/data/money.h"

#include <QString>
#include <QVariantMap>

namespace tavelo {

class Table;

// What the student file report is handed for one student, from his payments: the header's
// fifth line (his latest payment), the footer's fifth line (the payment whose period ends
// first), his debt and his turnover.
struct StudentFileValues
{
    QString latestPayment;
    QString firstEnding;
    Money debt;
    Money turnover;

    // As the report takes them: NT5 and PI5 in place of the saved lines, and Reste.
    QVariantMap reportValues() const;
};

// Reads the payments by look-up: the payment list keeps its filter, sort and current row.
StudentFileValues studentFileValues(const Table &payments, qint64 studentKey);

// Keeps the student's turnover in his row, as his file's printing always has (the only write
// of a print). False with the reason in French.
bool storeStudentTurnover(Table &students, qint64 studentKey, Money turnover, QString *error);

} // namespace tavelo
