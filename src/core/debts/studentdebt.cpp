/*
 * Adds up one student's unpaid payments in `Paiement`: what remains on them, how many there are
 * and the earliest payment day. Only rows matching both the student's key and `unpaidPayments` are
 * visited.
 */
#include "core/debts/studentdebt.h"

#include "core/data/fields.h"
#include "core/data/table.h"

namespace tavelo {

namespace P = fields::Paiement;

Where unpaidPayments()
{
    return where::like(P::Etat, QStringLiteral("NON"));
}

StudentDebt studentDebt(const Table &payments, qint64 studentKey)
{
    StudentDebt debt;
    const Column &rest = payments.column(payments.fieldIndex(P::Reste));
    const Column &paidOn = payments.column(payments.fieldIndex(P::DatePaiement));
    int32_t oldest = Column::NullDay;
    payments.visit(where::key(P::CodeEtudiant, studentKey) && unpaidPayments(),
                   [&](const RowRef &row) {
                       const size_t r = row.index();
                       // A payment with no rest adds nothing to the amount but still counts as
                       // unpaid.
                       if (!rest.isNull(r))
                           debt.owed += Money::fromStored(rest.reals()[r]);
                       ++debt.unpaid;
                       const int32_t day = paidOn.days()[r];
                       // Days are Julian day numbers with `NullDay` for no date; a smaller number
                       // is an earlier day, so the minimum is kept.
                       if (day != Column::NullDay && (oldest == Column::NullDay || day < oldest))
                           oldest = day;
                       // Returning true lets the visit go on to the next matching row.
                       return true;
                   });
    if (oldest != Column::NullDay)
        debt.oldestUnpaid = QDate::fromJulianDay(oldest);
    return debt;
}

} // namespace tavelo
