/*
 * Finds a payment's numbered receipt, builds the values and the one-row payment table its report
 * reads, prints it to PDF, then adds one to the receipt's print count in the file.
 * printReceiptToPdf runs these steps in that order. The count is raised only after the PDF is
 * written, so a failed print leaves the next one marked as the same original or duplicate.
 */
#include "core/journal/receiptprint.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"

namespace tavelo {

namespace R = fields::Recus;

std::optional<ReceiptCopy> findReceipt(Database &db, qint64 paymentKey)
{
    Table *receipts = db.table(tables::Recus);
    // A missing Recus table or a failed refresh gives no receipt, the same answer as a payment
    // that has none.
    if (!receipts || !receipts->Refresh())
        return std::nullopt;
    std::optional<ReceiptCopy> found;
    // The visitor answers false once the receipt is filled in, ending the walk at the first match.
    receipts->visit(where::key(R::CodePaiement, paymentKey), [&found](const RowRef &row) {
        found = ReceiptCopy{row.key(),
                            row.value(R::CodePaiement).toLongLong(),
                            row.text(R::Numero),
                            row.value(R::Impressions).toLongLong(),
                            row.text(R::ModifieLe),
                            row.text(R::Compte),
                            row.value(R::Date).toDate(),
                            row.text(R::Heure)};
        return false;
    });
    return found;
}

QVariantMap receiptValues(const ReceiptCopy &receipt)
{
    QVariantMap values;
    values[QStringLiteral("Numero")] = receipt.number;
    values[QStringLiteral("Caissier")] = receipt.account;
    values[QStringLiteral("DateHeure")]
        = QStringLiteral("%1 à %2").arg(formatDate(receipt.date), receipt.time.left(5));
    // prints counts the earlier prints. With 0 this is the original and gets no mark; with 2
    // already, this print reads "DUPLICATA n° 2".
    if (receipt.prints > 0)
        values[QStringLiteral("Duplicata")] = QStringLiteral("DUPLICATA n° %1").arg(receipt.prints);
    if (!receipt.editedOn.isEmpty())
        values[QStringLiteral("Modifie")] = QStringLiteral("MODIFIÉ LE %1").arg(receipt.editedOn);
    return values;
}

std::unique_ptr<Table> receiptPaymentRow(Database &db, qint64 paymentKey)
{
    const Table &payments = db[tables::Paiement];
    const TableDef &def = payments.def();
    std::vector<Column> columns;
    // One empty column per field, typed as the schema says, so the copy has the same shape as
    // Paiement.
    for (const FieldDef &f : def.fields)
        columns.emplace_back(f.type);
    bool found = false;
    // Copies the matching row value by value, field index f matching the column order built above.
    payments.visit(where::rowKey(def, paymentKey), [&](const RowRef &row) {
        for (size_t f = 0; f < columns.size(); ++f)
            columns[f].append(row.value(int(f)));
        found = true;
        return false;
    });
    if (!found)
        return nullptr;
    auto table = std::make_unique<Table>(db.store(), def);
    // Handing the columns over makes the copied payment the new table's only row.
    table->adopt(std::move(columns));
    return table;
}

TableSource receiptTables(Database &db, Table &payment)
{
    return [&db, &payment](QStringView name) {
        // The name is compared ignoring case, so "paiement" still gets the one-row copy. Every
        // other name falls to the database's open table, which may be null.
        return name.compare(tables::Paiement, Qt::CaseInsensitive) == 0 ? &payment : db.table(name);
    };
}

Outcome countReceiptPrint(Database &db, const ReceiptCopy &receipt)
{
    Table &receipts = db[tables::Recus];
    // Counted from what the file holds: another desk may have printed it meanwhile.
    if (!receipts.Refresh())
        return Outcome::failed(receipts.lastError());
    // An invalid value means no receipt row has this key any more.
    const QVariant prints = receipts.findValue(where::key(R::Code, receipt.key), R::Impressions);
    if (!prints.isValid())
        return Outcome::refused(QStringLiteral("Ce reçu n'existe plus."));
    // Written as the refreshed value plus one, so a file count of 3 becomes 4 even if this desk
    // last saw 2.
    if (!receipts.updateRow(receipt.key, {{R::Impressions, prints.toLongLong() + 1}}))
        return Outcome::failed(receipts.lastError());
    return Outcome::done(receipt.key);
}

ReportOutcome printReceiptToPdf(Database &db, qint64 paymentKey, ReportRequest request,
                                const QString &path, QString *message)
{
    const std::optional<ReceiptCopy> receipt = findReceipt(db, paymentKey);
    std::unique_ptr<Table> payment = receiptPaymentRow(db, paymentKey);
    if (!receipt || !payment) {
        if (message)
            *message = QStringLiteral("Ce paiement n'a pas de reçu numéroté.");
        return ReportOutcome::NoRows;
    }
    // The report's name is set to the receipt report whatever the caller sent. The caller's other
    // values stay unless a receipt value has the same key.
    request.name = ReceiptReport.toString();
    const QVariantMap values = receiptValues(*receipt);
    for (auto it = values.begin(); it != values.end(); ++it)
        request.values[it.key()] = it.value();
    const ReportOutcome outcome
        = printReportToPdf(request, receiptTables(db, *payment), path, message);
    if (outcome != ReportOutcome::Written)
        return outcome;
    // A count that fails after the file was written still returns Failed, with the store's
    // message.
    const Outcome counted = countReceiptPrint(db, *receipt);
    if (!counted.isDone()) {
        if (message)
            *message = counted.text();
        return ReportOutcome::Failed;
    }
    return outcome;
}

} // namespace tavelo
