/*
 * Prints a payment's numbered receipt through the screen print path and counts the print only once
 * it has really been printed or saved. A missing receipt or payment row ends in an explanation and
 * no print.
 */
#include "gui/payments/receiptprinting.h"

#include "core/data/database.h"
#include "core/journal/receiptprint.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/messages.h"

namespace tavelo {

void printPaymentReceipt(QWidget *screen, Database &db, qint64 paymentKey)
{
    const std::optional<ReceiptCopy> receipt = findReceipt(db, paymentKey);
    std::unique_ptr<Table> payment = receiptPaymentRow(db, paymentKey);
    if (!receipt || !payment) {
        Messages::information(screen,
                              QStringLiteral("Ce paiement n'a pas de reçu numéroté : il a "
                                             "été enregistré avant les reçus numérotés. "
                                             "Imprimez son fichier de paiement."));
        return;
    }
    // Set by printFromScreen when the clerk printed or saved.
    bool printed = false;
    printFromScreen(screen, receiptTables(db, *payment), ReceiptReport.toString(),
                    receiptValues(*receipt), &printed);
    // Only a receipt printed or saved counts: a preview closed unprinted leaves the next print
    // the original.
    if (!printed)
        return;
    // A failed count is shown as an error; the print has already happened.
    const Outcome counted = countReceiptPrint(db, *receipt);
    if (counted.isFailed())
        Messages::critical(screen, counted.error());
}

} // namespace tavelo
