/*
 * Turns the payment control panel's inputs into a decision about the `Paiement` filter, then
 * applies it. Each of the four deciding functions returns a PaymentFilter that keeps, clears or
 * sets a condition. applyPaymentFilter is the one step here that changes the table's filter. The
 * search, period and state conditions are built separately and joined with && by the combined and
 * state filters. Besides filtering, the file sums the money columns of the visible rows, stores
 * edits to an existing payment with its remainder and state recomputed, empties one date of an
 * edited period whose end precedes its start, and registers the payment deletion with the deletion
 * registry.
 */
#include "core/payments/paymentcontrol.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/payments/paymententry.h"
#include "core/payments/paymentmoney.h"
#include "core/payments/paymenttexts.h"
#include "core/reports/badgenumber.h"

namespace tavelo {

namespace F = fields::Paiement;

namespace {

Where stateCondition(bool paid)
{
    // `Etat` holds vocabulary::Yes once nothing remains owed and No otherwise, as SavePaymentEdits
    // writes it.
    return where::like(F::Etat, paid ? vocabulary::Yes : vocabulary::No);
}

bool bothDates(const PaymentControlInputs &in)
{
    return in.from.isValid() && in.to.isValid();
}

// Keep and Clear carry an empty condition; applyPaymentFilter reads the condition only for Set.
PaymentFilter keep()
{
    return {};
}

PaymentFilter clear()
{
    return {PaymentFilter::Action::Clear, {}};
}

PaymentFilter set(const Where &condition)
{
    return {PaymentFilter::Action::Set, condition};
}

} // namespace

std::optional<Where> paymentSearchCondition(PaymentSearchMode mode, const QString &text,
                                            bool wholeBadge)
{
    QStringView field;
    switch (mode) {
    case PaymentSearchMode::NameAndGivenName:
        field = F::NomPrenom;
        break;
    case PaymentSearchMode::Badge:
        // A text that scannedBadgeCondition accepts gives an exact match. Any other text falls
        // through to the contains-search on `Badge`.
        if (wholeBadge) {
            if (std::optional<Where> exact = scannedBadgeCondition(F::Badge, text))
                return exact;
        }
        field = F::Badge;
        break;
    case PaymentSearchMode::Subject:
        field = F::Matiere;
        break;
    case PaymentSearchMode::Class:
        field = F::CodeBadge;
        break;
    // These modes have no column searched in `Paiement`, so every caller keeps the current filter
    // for them.
    case PaymentSearchMode::Separator:
    case PaymentSearchMode::Address:
    case PaymentSearchMode::Telephone:
        return std::nullopt;
    }
    return where::contains(field, text);
}

bool isPaymentPeriod(const QDate &from, const QDate &to)
{
    return from.isValid() && to.isValid() && to >= from;
}

Where paymentPeriodCondition(const QDate &from, const QDate &to)
{
    return where::from(F::DatePaiement, from) && where::until(F::DatePaiement, to);
}

PaymentFilter SearchPayments(const PaymentControlInputs &in)
{
    const std::optional<Where> search = paymentSearchCondition(in.mode, in.text, in.wholeBadge);
    // The mode is checked before the text. A separator line with empty text keeps the filter,
    // while a searchable mode with empty text clears it.
    if (!search)
        return keep();
    if (in.text.isEmpty())
        return clear();
    return set(*search);
}

PaymentFilter FilterPaymentsByPeriod(const PaymentControlInputs &in)
{
    // A start after the end is not a period. For example, from the 10th to the 9th clears the
    // filter instead of setting an empty range.
    if (!isPaymentPeriod(in.from, in.to))
        return clear();
    return set(paymentPeriodCondition(in.from, in.to));
}

PaymentFilter ApplyCombinedPaymentFilter(const PaymentControlInputs &in)
{
    // Any missing input clears the filter rather than applying part of the combination. A list
    // that showed no rows before also clears it.
    if (!in.activated || !bothDates(in) || in.text.isEmpty() || in.visibleRows <= 0)
        return clear();
    const std::optional<Where> search = paymentSearchCondition(in.mode, in.text, in.wholeBadge);
    if (!search)
        return keep();
    return set(*search && paymentPeriodCondition(in.from, in.to));
}

PaymentFilter FilterPaymentsByState(const PaymentControlInputs &in, bool paid)
{
    // Without "ACTIVER !", the state condition alone replaces the filter, and text and dates are
    // ignored.
    if (!in.activated)
        return set(stateCondition(paid));
    if (!bothDates(in) || in.text.isEmpty() || in.visibleRows <= 0)
        return clear();
    const std::optional<Where> search = paymentSearchCondition(in.mode, in.text, in.wholeBadge);
    if (!search)
        return keep();
    return set(*search && paymentPeriodCondition(in.from, in.to) && stateCondition(paid));
}

bool applyPaymentFilter(Table &payments, const PaymentFilter &filter)
{
    switch (filter.action) {
    case PaymentFilter::Action::Keep:
        return true;
    case PaymentFilter::Action::Clear:
        payments.ClearFilter();
        return true;
    case PaymentFilter::Action::Set:
        return payments.SetFilter(filter.condition);
    }
    // Reached only for a value outside the three actions.
    return false;
}

PaymentTotals SumPaymentTotals(const Table &payments)
{
    PaymentTotals totals;
    totals.amount = payments.visibleSum(F::Montant);
    totals.paid = payments.visibleSum(F::Verse);
    totals.remainder = payments.visibleSum(F::Reste);
    return totals;
}

Outcome SavePaymentEdits(Table &payments, qint64 key, const PaymentEdit &edit)
{
    // The checks run in order: the key first, then both amounts, then both dates. Nothing is
    // written until all of them pass.
    if (!payments.hasKey(key))
        return Outcome::refused(paymenttexts::PaymentGone);
    const MoneyReading amountRead = readPaymentAmount(edit.amount);
    const MoneyReading paidRead = readPaymentAmount(edit.paid);
    if (!amountRead.amount || !paidRead.amount)
        return Outcome::refused(amountRead.amount ? paidRead.refusal : amountRead.refusal);
    const Money amount = *amountRead.amount;
    const Money paid = *paidRead.amount;
    if (!edit.start.isValid() || !edit.end.isValid())
        return Outcome::refused(paymenttexts::IncompletePeriod);
    // For example, amount 1200 with 800 paid gives a remainder of 400 and `Etat` No. With 1500
    // paid, the remainder is 0 and `Etat` is Yes.
    const Money remainder = atLeastZero(amount - paid);
    // A blank observation is stored as a null value, not as an empty string.
    const QString observation = edit.observation.trimmed();
    const FieldValues values = {
        {F::Montant, amount.toStored()},
        {F::DateDebut, edit.start},
        {F::DateFin, edit.end},
        {F::Verse, paid.toStored()},
        {F::Reste, remainder.toStored()},
        {F::Observation, observation.isEmpty() ? QVariant() : QVariant(observation)},
        {F::Etat, remainder.isZero() ? vocabulary::Yes : vocabulary::No},
    };
    if (!payments.updateRow(key, values))
        return Outcome::failed(payments.lastError());
    return Outcome::done(key);
}

PaymentEditDates applyPaymentEditDateRule(const PaymentEditDates &dates, bool startChanged)
{
    PaymentEditDates ruled = dates;
    // Equal dates are kept. For example, start on the 20th and end on the 10th, with the start
    // just changed, empties the start and keeps the end.
    if (dates.start.isValid() && dates.end.isValid() && dates.end < dates.start) {
        if (startChanged)
            ruled.start = QDate();
        else
            ruled.end = QDate();
    }
    return ruled;
}

DeletionOutcome deletePaymentRow(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &payments = db[tables::Paiement];
    // A non-positive code or a key no row holds returns the outcome as constructed, with no error
    // set.
    if (request.paymentCode <= 0 || !payments.hasKey(request.paymentCode))
        return outcome;
    if (!payments.deleteRow(request.paymentCode)) {
        // The table's error is copied into the outcome, and `deleted` stays unset.
        outcome.error = payments.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

void addPaymentDeletions(DeletionRegistry &registry)
{
    // This ties DeletionKind::Payment to deletePaymentRow, so a confirmed payment deletion reaches
    // it through the registry.
    registry.add(DeletionKind::Payment, deletePaymentRow);
}

} // namespace tavelo
