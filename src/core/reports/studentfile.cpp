/*
 * Gathers what the student file report needs from one student's payments: one sum pass for each
 * amount, and one visit for the dates. The latest payment date and the earliest period end each
 * become a line giving that date, the course, the subject and the class code. storeStudentTurnover
 * can then write the turnover to the student's row.
 */
#include "studentfile.h"

#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "core/data/where.h"
#include "reportcatalogue.h"

namespace tavelo {

namespace {

QString paymentLine(const QDate &date, const QString &course, const QString &subject,
                    const QString &classCode)
{
    return QStringLiteral("Le : %1 | %2 | %3 | %4")
        .arg(formatDate(date), course, subject, classCode);
}

} // namespace

QVariantMap StudentFileValues::reportValues() const
{
    // NT5 and PI5 replace the fifth header and footer lines in prepareReport; the amounts go in
    // their stored form.
    return {{QStringLiteral("NT5"), latestPayment},
            {QStringLiteral("PI5"), firstEnding},
            {QStringLiteral("Reste"), debt.toStored()},
            {QStringLiteral("ChiffreAffaire"), turnover.toStored()}};
}

StudentFileValues studentFileValues(const Table &payments, qint64 studentKey)
{
    namespace F = fields::Paiement;
    const Where where = where::key(F::CodeEtudiant, studentKey);
    StudentFileValues v;
    v.debt = payments.sum(F::Reste, where);
    v.turnover = payments.sum(F::Montant, where);
    QDate latest;
    QDate firstEnd;
    payments.visit(where, [&](const RowRef &row) {
        const QDate paid = row.value(F::DatePaiement).toDate();
        const QDate end = row.value(F::DateFin).toDate();
        const QString course = row.text(F::Cours);
        const QString subject = row.text(F::Matiere);
        const QString classCode = row.text(F::CodeBadge);
        // Ties keep the first in table order, the order payments were taken.
        if (paid.isValid() && (!latest.isValid() || paid > latest)) {
            latest = paid;
            v.latestPayment = paymentLine(paid, course, subject, classCode);
        }
        if (end.isValid() && (!firstEnd.isValid() || end < firstEnd)) {
            firstEnd = end;
            v.firstEnding = paymentLine(end, course, subject, classCode);
        }
        return true;
    });
    // The key is always handed, so an empty line would blank the header's fifth line; the
    // no-information text is shown instead.
    if (v.latestPayment.isEmpty())
        v.latestPayment = NoInformationText.toString();
    if (v.firstEnding.isEmpty())
        v.firstEnding = NoInformationText.toString();
    return v;
}

bool storeStudentTurnover(Table &students, qint64 studentKey, Money turnover, QString *error)
{
    if (!students.updateRow(studentKey,
                            {{fields::Etudiant::ChiffreAffaire, turnover.toStored()}})) {
        *error = QStringLiteral("Le chiffre d'affaires de l'étudiant n'a pas été enregistré : %1")
                     .arg(students.lastError());
        return false;
    }
    return true;
}

} // namespace tavelo
