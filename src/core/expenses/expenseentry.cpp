/*
 * Checks and stores one expense typed in the expense panel. `canSaveExpense` is the gate, and
 * `SaveExpense` applies it again before it appends a `Frais` row, sets each field and posts the
 * row. On any failure along that path, the pending row is cancelled, so no half-filled row is left
 * behind.
 */
#include "core/expenses/expenseentry.h"

#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/money.h"
#include "core/data/table.h"
#include "core/expenses/expensetexts.h"

namespace tavelo {

namespace {

std::optional<double> typedNonZeroAmount(const QString &text)
{
    // Text that does not read as money and an amount of zero both give nullopt, so "0" and "abc"
    // both block saving.
    const MoneyReading amount = readMoney(text);
    if (!amount.amount || amount.amount->isZero())
        return std::nullopt;
    return amount.amount->toStored();
}

} // namespace

bool canSaveExpense(const ExpenseEntry &entry)
{
    return typedNonZeroAmount(entry.amountText) && !entry.supplier.isEmpty()
        && !entry.documentType.isEmpty() && entry.documentType != expensetexts::DocumentSeparator
        && !entry.documentNumber.isEmpty() && !entry.category.isEmpty()
        && !entry.paymentMode.isEmpty();
}

Outcome SaveExpense(Table &expenses, const ExpenseEntry &entry, const QDate &day)
{
    // The rule is applied again, so a caller that skipped `canSaveExpense` still writes nothing.
    if (!canSaveExpense(entry) || !day.isValid())
        return Outcome::refused(
            QStringLiteral("La dépense est incomplète : rien n'a été enregistré."));
    namespace F = fields::Frais;
    // `canSaveExpense` has already checked that the amount reads as non-zero, so the optional
    // holds a value. A day in March gives `Mois` "03", and `Annee` takes the four-digit year.
    const FieldValues values = {
        {F::Type, entry.category},
        {F::Date, day},
        {F::Fournisseur, entry.supplier},
        {F::TypeDocument, entry.documentType},
        {F::NoDocument, entry.documentNumber},
        {F::ModePaiement, entry.paymentMode},
        {F::Montant, *typedNonZeroAmount(entry.amountText)},
        {F::NPMontant, entry.observation},
        {F::Mois, day.toString(QStringLiteral("MM"))},
        {F::Annee, day.toString(QStringLiteral("yyyy"))},
    };
    if (!expenses.Append())
        return Outcome::failed(expenses.lastError());
    for (const auto &[field, value] : values) {
        if (!expenses.setValue(field, value)) {
            const QString error = expenses.lastError();
            // The error is taken before `Cancel`, which discards the appended row.
            expenses.Cancel();
            return Outcome::failed(error);
        }
    }
    if (!expenses.Post()) {
        const QString error = expenses.lastError();
        expenses.Cancel();
        return Outcome::failed(error);
    }
    // After `Post`, the current row is the new one, so its `Code` is the key it was given.
    return Outcome::done(expenses.value(F::Code).toLongLong());
}

} // namespace tavelo
