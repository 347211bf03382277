#pragma once

#include "core/data/money.h"
#include "core/data/outcome.h"
#include "core/data/where.h"
#include "core/payments/paymentsearchmode.h"
#include "core/session/deletion.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavelo {

class Database;
class Table;

// The rules of the payment control: the filters of its search, period and state, the totals of
// the payments on view, the edits of a payment and its deletion.

// The contains-search of a mode ("NomPrénom like '*ali*'"), or nothing for a separator line.
// With `wholeBadge`, "N° BADGE" matches the one badge a scanner read ("Badge like '0042'").
std::optional<Where> paymentSearchCondition(PaymentSearchMode mode, const QString &text,
                                            bool wholeBadge = false);
// A period both of whose dates are given, the end not before the start.
bool isPaymentPeriod(const QDate &from, const QDate &to);
// The payment dates from `from` to `to`, both days included.
Where paymentPeriodCondition(const QDate &from, const QDate &to);

// What the panel's inputs hold when a filter is decided.
struct PaymentControlInputs
{
    PaymentSearchMode mode = PaymentSearchMode::NameAndGivenName;
    QString text;
    QDate from; // invalid while "DU :" reads empty
    QDate to;
    bool activated = false; // "ACTIVER !"
    int visibleRows = 0; // rows the list showed before
    // "N° BADGE" ended by Enter, as a scanner types it: that badge only, not every number
    // containing it.
    bool wholeBadge = false;
};

// What a filtering operation does to the filter of `Paiement`.
struct PaymentFilter
{
    enum class Action { Keep, Clear, Set };
    Action action = Action::Keep;
    Where condition;
};

PaymentFilter SearchPayments(const PaymentControlInputs &inputs);
PaymentFilter FilterPaymentsByPeriod(const PaymentControlInputs &inputs);
PaymentFilter ApplyCombinedPaymentFilter(const PaymentControlInputs &inputs);
PaymentFilter FilterPaymentsByState(const PaymentControlInputs &inputs, bool paid);
// Sets or clears the table's filter as decided; false, with the table's error, when the
// expression is refused.
bool applyPaymentFilter(Table &payments, const PaymentFilter &filter);

// The three totals of the payments on view.
struct PaymentTotals
{
    Money amount; // "TOTAL :"
    Money paid; // "TOTAL VERSÉ :"
    Money remainder; // "TOTAL RESTE :"
};
// Adds up the visible rows; the filter, sort and current row stay as they are.
PaymentTotals SumPaymentTotals(const Table &payments);

// What the payment editor stores.
struct PaymentEdit
{
    QString amount; // "Montant de matiere" as typed
    QDate start;
    QDate end;
    QString paid; // "Versement" as typed
    QString observation;
};

// Stores the edit into the payment of `key`, with `Reste` (amount less paid, not below 0) and
// `Etat` recomputed as a new payment has them. A payment deleted meanwhile is refused.
Outcome SavePaymentEdits(Table &payments, qint64 key, const PaymentEdit &edit);

// The editor's date rule: a start after the end empties the date just changed.
struct PaymentEditDates
{
    QDate start;
    QDate end;
};
PaymentEditDates applyPaymentEditDateRule(const PaymentEditDates &dates, bool startChanged);

// The payment kind of the deletion confirmation: the payment of the request's `paymentCode`,
// wherever the filter and the current row of `Paiement` stand. A key no row holds deletes
// nothing.
DeletionOutcome deletePaymentRow(Database &db, const DeletionRequest &request);
void addPaymentDeletions(DeletionRegistry &registry);

} // namespace tavelo
