#include "core/debts/debtorlist.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/debts/studentdebt.h"

#include <algorithm>
#include <unordered_map>

namespace tavelo {

namespace {

namespace P = fields::Paiement;
namespace E = fields::Etudiant;

struct Owing
{
    qint64 studentKey = 0;
    qint64 centimes = 0;
    int unpaid = 0;
    int32_t oldest = Column::NullDay;
    size_t firstRow = 0; // for the name a deleted student's payments carry
    std::vector<uint32_t> classes; // text ids of `CodeBadge`, few a student
};

Where paymentCondition(const DebtorFilter &filter)
{
    Where condition = unpaidPayments();
    if (filter.courseType)
        condition = condition && where::key(P::CodeCours, qint64(*filter.courseType));
    if (!filter.classCode.isEmpty())
        condition = condition && where::equals(P::CodeBadge, filter.classCode);
    return condition;
}

} // namespace

std::vector<Debtor> debtorList(const Table &payments, const Table &students,
                               const DebtorFilter &filter, DebtorOrder order)
{
    const Column &studentOf = payments.column(payments.fieldIndex(P::CodeEtudiant));
    const Column &rest = payments.column(payments.fieldIndex(P::Reste));
    const Column &paidOn = payments.column(payments.fieldIndex(P::DatePaiement));
    const Column &classOf = payments.column(payments.fieldIndex(P::CodeBadge));

    std::vector<Owing> owing;
    std::unordered_map<qint64, size_t> place;
    payments.visit(paymentCondition(filter), [&](const RowRef &row) {
        const size_t r = row.index();
        const qint64 key = studentOf.isNull(r) ? 0 : studentOf.integers()[r];
        auto [it, added] = place.try_emplace(key, owing.size());
        if (added) {
            owing.push_back({});
            owing.back().studentKey = key;
            owing.back().firstRow = r;
        }
        Owing &o = owing[it->second];
        if (!rest.isNull(r))
            o.centimes += Money::fromStored(rest.reals()[r]).centimes();
        ++o.unpaid;
        const int32_t day = paidOn.days()[r];
        if (day != Column::NullDay && (o.oldest == Column::NullDay || day < o.oldest))
            o.oldest = day;
        const uint32_t classId = classOf.textIds()[r];
        if (classId != TextPool::NullId
            && std::find(o.classes.begin(), o.classes.end(), classId) == o.classes.end())
            o.classes.push_back(classId);
        return true;
    });

    // The students' rows by key, read once.
    std::unordered_map<qint64, size_t> studentRow;
    studentRow.reserve(owing.size());
    const Column &codes = students.column(students.def().keyIndex());
    students.visit({}, [&](const RowRef &row) {
        const qint64 key = codes.integers()[row.index()];
        if (place.count(key))
            studentRow.emplace(key, row.index());
        return true;
    });
    const Column &names = students.column(students.fieldIndex(E::NomPrenom));
    const Column &levels = students.column(students.fieldIndex(E::NiveauScolaire));
    const Column &phones = students.column(students.fieldIndex(E::Telephone));
    const Column &paidNames = payments.column(payments.fieldIndex(P::NomPrenom));
    const TextPool &classTexts = classOf.pool();

    std::vector<Debtor> debtors;
    debtors.reserve(owing.size());
    for (const Owing &o : owing) {
        // A payment marked unpaid whose remainder reads nothing owes nothing.
        if (o.centimes == 0)
            continue;
        Debtor d;
        d.studentKey = o.studentKey;
        if (const auto it = studentRow.find(o.studentKey); it != studentRow.end()) {
            d.name = names.pool().text(names.textIds()[it->second]);
            d.level = levels.pool().text(levels.textIds()[it->second]);
            d.telephone = phones.pool().text(phones.textIds()[it->second]);
        } else {
            d.name = paidNames.pool().text(paidNames.textIds()[o.firstRow]);
        }
        if (!filter.level.isEmpty() && d.level.compare(filter.level, Qt::CaseInsensitive) != 0)
            continue;
        for (const uint32_t id : o.classes) {
            if (!d.classes.isEmpty())
                d.classes += QStringLiteral(", ");
            d.classes += classTexts.text(id);
        }
        d.owed = Money::fromCentimes(o.centimes);
        d.unpaid = o.unpaid;
        if (o.oldest != Column::NullDay)
            d.oldestUnpaid = QDate::fromJulianDay(o.oldest);
        debtors.push_back(std::move(d));
    }
    sortDebtors(debtors, order);
    return debtors;
}

void sortDebtors(std::vector<Debtor> &debtors, DebtorOrder order)
{
    // Ties go by key, so that two prints of the same list read the same.
    const auto byKey = [](const Debtor &a, const Debtor &b) {
        return a.studentKey < b.studentKey;
    };
    if (order == DebtorOrder::Amount) {
        std::sort(debtors.begin(), debtors.end(), [&](const Debtor &a, const Debtor &b) {
            return a.owed != b.owed ? a.owed > b.owed : byKey(a, b);
        });
        return;
    }
    // The oldest debt first; a debt without a date last.
    std::sort(debtors.begin(), debtors.end(), [&](const Debtor &a, const Debtor &b) {
        if (a.oldestUnpaid != b.oldestUnpaid) {
            if (!a.oldestUnpaid.isValid() || !b.oldestUnpaid.isValid())
                return a.oldestUnpaid.isValid();
            return a.oldestUnpaid < b.oldestUnpaid;
        }
        return byKey(a, b);
    });
}

Money debtorsTotal(const std::vector<Debtor> &debtors)
{
    Money total;
    for (const Debtor &d : debtors)
        total += d.owed;
    return total;
}

QStringList debtorClasses(const Table &payments)
{
    const Column &classOf = payments.column(payments.fieldIndex(P::CodeBadge));
    std::vector<uint8_t> seen(classOf.pool().size(), 0);
    payments.visit(unpaidPayments(), [&](const RowRef &row) {
        seen[classOf.textIds()[row.index()]] = 1;
        return true;
    });
    QStringList classes;
    for (uint32_t id = 1; id < seen.size(); ++id) {
        if (seen[id] && !classOf.pool().text(id).isEmpty())
            classes << classOf.pool().text(id);
    }
    classes.sort(Qt::CaseInsensitive);
    return classes;
}

QStringList debtorLevels(const std::vector<Debtor> &debtors)
{
    QStringList levels;
    for (const Debtor &d : debtors) {
        if (!d.level.isEmpty())
            levels << d.level;
    }
    levels.removeDuplicates();
    levels.sort(Qt::CaseInsensitive);
    return levels;
}

} // namespace tavelo
