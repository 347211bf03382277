/*
 * Builds one student's statement from the payments table in two visits: the first collects the
 * keys of that student's payments that unpaidPayments() selects, the second reads every payment of
 * the student into a line. The lines are then sorted by payment date, then key, and given a
 * running balance that only unpaid lines raise. statementValues takes the last line's balance as
 * what is owed and reads the name, level and telephone from the student's row.
 */
#include "core/debts/accountstatement.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/debts/studentdebt.h"

#include <algorithm>
#include <unordered_set>

namespace tavelo {

namespace P = fields::Paiement;

std::vector<StatementLine> accountStatement(const Table &payments, qint64 studentKey)
{
    const Where ofStudent = where::key(P::CodeEtudiant, studentKey);
    // Only payments whose key is here add their remainder to the balance.
    std::unordered_set<qint64> unpaid;
    payments.visit(ofStudent && unpaidPayments(), [&](const RowRef &row) {
        unpaid.insert(row.key());
        return true;
    });
    std::vector<StatementLine> lines;
    payments.visit(ofStudent, [&](const RowRef &row) {
        StatementLine l;
        l.paymentKey = row.key();
        l.paidOn = row.value(P::DatePaiement).toDate();
        l.course = row.text(P::Cours);
        l.subject = row.text(P::Matiere);
        l.classCode = row.text(P::CodeBadge);
        l.start = row.value(P::DateDebut).toDate();
        l.end = row.value(P::DateFin).toDate();
        l.sessions = row.value(P::NSession).toInt();
        l.amount = Money::fromStored(row.value(P::Montant));
        l.paid = Money::fromStored(row.value(P::Verse));
        l.remaining = Money::fromStored(row.value(P::Reste));
        l.unpaid = unpaid.count(l.paymentKey) > 0;
        lines.push_back(std::move(l));
        return true;
    });
    // The key breaks ties, so payments of one date always come out in the same order.
    std::sort(lines.begin(), lines.end(), [](const StatementLine &a, const StatementLine &b) {
        if (a.paidOn != b.paidOn)
            return a.paidOn < b.paidOn; // a null date is the smallest
        return a.paymentKey < b.paymentKey;
    });
    Money balance;
    // Unpaid lines of 30 and 20 around a paid line of 10 give balances 30, 30, 50.
    for (StatementLine &l : lines) {
        if (l.unpaid)
            balance += l.remaining;
        l.balance = balance;
    }
    return lines;
}

QVariantMap statementValues(const Table &students, const Table &payments, qint64 studentKey,
                            const std::vector<StatementLine> &lines)
{
    namespace E = fields::Etudiant;
    QString name;
    QString level;
    QString phone;
    students.visit(where::key(E::Code, studentKey), [&](const RowRef &row) {
        name = row.text(E::NomPrenom);
        level = row.text(E::NiveauScolaire);
        phone = row.text(E::Telephone);
        // Returning false, unlike the visits above, ends the visit at the first row.
        return false;
    });
    // No student row, or one with an empty name: the name is taken from a payment of the student.
    if (name.isEmpty())
        name = payments.findValue(where::key(P::CodeEtudiant, studentKey), P::NomPrenom).toString();
    // With no lines the balance is a default-built Money.
    const Money owed = lines.empty() ? Money() : lines.back().balance;
    return {{QStringLiteral("Etudiant"), name},
            {QStringLiteral("Niveau"), level},
            {QStringLiteral("Telephone"), phone},
            {QStringLiteral("Solde"), owed.toStored()}};
}

} // namespace tavelo
