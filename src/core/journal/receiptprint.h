#pragma once

#include "core/data/outcome.h"
#include "core/data/table.h"
#include "core/reports/reportrunner.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace tavelo {

class Database;

inline constexpr QStringView ReceiptReport = u"ReçuPaiement";

// A payment's receipt as the file holds it now.
struct ReceiptCopy
{
    qint64 key = 0;
    qint64 paymentKey = 0;
    QString number;
    qint64 prints = 0; // before this one: 0 prints the original
    QString editedOn;
    QString account;
    QDate date;
    QString time;
};

// The receipt of a payment, the open table brought up to date first; none for a payment saved
// before receipts were numbered, or gone.
std::optional<ReceiptCopy> findReceipt(Database &db, qint64 paymentKey);

// What the print shows beside the payment: the number, who took the money and when, "MODIFIÉ LE
// …" after an edit, and on every print after the first "DUPLICATA" with its count.
QVariantMap receiptValues(const ReceiptCopy &receipt);

// The payment alone, as the report's own rows: the shared table's current row stays where the
// clerk left it.
std::unique_ptr<Table> receiptPaymentRow(Database &db, qint64 paymentKey);

// The tables the receipt's report reads: `payment` in place of the shared `Paiement`, the open
// tables for the rest.
TableSource receiptTables(Database &db, Table &payment);

// One more print of the receipt, once it printed.
Outcome countReceiptPrint(Database &db, const ReceiptCopy &receipt);

// Prints the payment's receipt to a PDF file and counts the print.
ReportOutcome printReceiptToPdf(Database &db, qint64 paymentKey, ReportRequest request,
                                const QString &path, QString *message);

} // namespace tavelo
