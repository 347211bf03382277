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

ExpenseSaved SaveExpense(Table &expenses, const ExpenseEntry &entry, const QDate &day)
{
    ExpenseSaved saved;
    if (!canSaveExpense(entry) || !day.isValid()) {
        saved.error = QStringLiteral("La dépense est incomplète : rien n'a été enregistré.");
        return saved;
    }
    namespace F = fields::Frais;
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
    if (!expenses.Append()) {
        saved.error = expenses.lastError();
        return saved;
    }
    for (const auto &[field, value] : values) {
        if (!expenses.setValue(field, value)) {
            saved.error = expenses.lastError();
            expenses.Cancel();
            return saved;
        }
    }
    if (!expenses.Post()) {
        saved.error = expenses.lastError();
        expenses.Cancel();
        return saved;
    }
    saved.key = expenses.value(F::Code).toLongLong();
    return saved;
}

} // namespace tavelo
