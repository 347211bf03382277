#pragma once

#include "core/data/store.h"

#include <QDateTime>
#include <QString>

namespace tavelo {

struct JournalAuthor;

// "2026-000123": the year the payment was saved in, then its rank in that year.
QString receiptNumber(int year, qint64 rank);

// Within the payment's own transaction: takes the next number of the year and writes the
// payment's receipt. Writers take turns on both engines, so the largest rank read here is the
// last one given; a save that fails takes its number back with it.
bool addReceipt(Store &store, qint64 paymentKey, const JournalAuthor &author, const QDateTime &at,
                QString *number, QString *error);
// Within the edit's transaction: the receipt says when its payment was last changed.
bool markReceiptEdited(Store &store, qint64 paymentKey, const QDateTime &at, QString *error);

} // namespace tavelo
