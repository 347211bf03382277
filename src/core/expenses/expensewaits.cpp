/*
 * Turns an expense entry that cannot be saved yet into one French hint naming the first missing
 * piece. The checks run in a fixed order: category, supplier, document type, document number,
 * amount text, payment mode. A savable entry gives an empty text.
 */
#include "core/expenses/expensewaits.h"

#include "core/expenses/expensetexts.h"

namespace tavelo {

QString expenseWaitsFor(const ExpenseEntry &entry)
{
    // canSaveExpense alone decides. The checks below only explain why an entry fails, so they
    // never make an entry savable.
    if (canSaveExpense(entry))
        return {};
    const auto missing = [](const QString &what) {
        return QStringLiteral("Il manque encore : %1.").arg(what);
    };
    if (entry.category.isEmpty())
        return missing(QStringLiteral("le type de frais"));
    if (entry.supplier.isEmpty())
        return missing(QStringLiteral("le fournisseur"));
    // Choosing the separator line of the document-type list counts as no choice.
    if (entry.documentType.isEmpty() || entry.documentType == expensetexts::DocumentSeparator)
        return missing(QStringLiteral("le type de document"));
    if (entry.documentNumber.isEmpty())
        return missing(QStringLiteral("le numéro du document"));
    // An amount typed as blanks only counts as missing.
    if (entry.amountText.trimmed().isEmpty())
        return missing(QStringLiteral("le montant"));
    if (entry.paymentMode.isEmpty())
        return missing(QStringLiteral("le mode de paiement"));
    // Everything else is there: the amount is what the rule refuses.
    return missing(QStringLiteral("un montant supérieur à zéro"));
}

} // namespace tavelo
