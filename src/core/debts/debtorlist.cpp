#include "core/debts/debtorlist.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/debts/studentdebt.h"

#include <algorithm>
#include <array>
#include <limits>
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
    // Text ids of `CodeBadge`: a student owes in a few classes; more than these are rare enough
    // to be told by "…".
    std::array<uint32_t, 4> classes{};
    uint8_t classCount = 0;
    bool moreClasses = false;
};

// Students by key: a plain array while the keys are small, as the autoincrement keeps them.
class StudentPlaces
{
public:
    explicit StudentPlaces(const Table &students)
    {
        const Column &codes = students.column(students.def().keyIndex());
        qint64 largest = 0;
        for (const int64_t key : codes.integers())
            largest = std::max<qint64>(largest, key);
        if (largest < qint64(codes.size()) * 4 + 1024)
            m_dense.assign(size_t(largest) + 1, -1);
    }
    // The place of `key`, added as `next` when new.
    std::pair<int32_t, bool> place(qint64 key, int32_t next)
    {
        if (key >= 0 && key < qint64(m_dense.size())) {
            int32_t &slot = m_dense[size_t(key)];
            const bool added = slot < 0;
            if (added)
                slot = next;
            return {slot, added};
        }
        const auto [it, added] = m_sparse.try_emplace(key, next);
        return {it->second, added};
    }
    // -1 when the key has no place.
    int32_t find(qint64 key) const
    {
        if (key >= 0 && key < qint64(m_dense.size()))
            return m_dense[size_t(key)];
        const auto it = m_sparse.find(key);
        return it == m_sparse.end() ? -1 : it->second;
    }

private:
    std::vector<int32_t> m_dense;
    std::unordered_map<qint64, int32_t> m_sparse;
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
    // About one place a student: the list never moves while it grows.
    owing.reserve(size_t(students.count({})) + 16);
    StudentPlaces places(students);
    payments.visit(paymentCondition(filter), [&](const RowRef &row) {
        const size_t r = row.index();
        const qint64 key = studentOf.isNull(r) ? 0 : studentOf.integers()[r];
        const auto [at, added] = places.place(key, int32_t(owing.size()));
        if (added) {
            owing.push_back({});
            owing.back().studentKey = key;
            owing.back().firstRow = r;
        }
        Owing &o = owing[size_t(at)];
        if (!rest.isNull(r))
            o.centimes += Money::fromStored(rest.reals()[r]).centimes();
        ++o.unpaid;
        const int32_t day = paidOn.days()[r];
        if (day != Column::NullDay && (o.oldest == Column::NullDay || day < o.oldest))
            o.oldest = day;
        const uint32_t classId = classOf.textIds()[r];
        const auto known = o.classes.begin() + o.classCount;
        if (classId != TextPool::NullId && std::find(o.classes.begin(), known, classId) == known) {
            if (o.classCount < o.classes.size())
                o.classes[o.classCount++] = classId;
            else
                o.moreClasses = true;
        }
        return true;
    });

    // The students' rows by key, read once.
    // The student's row of each place; -1 for a student whose file is gone.
    std::vector<int64_t> studentRow(owing.size(), -1);
    const Column &codes = students.column(students.def().keyIndex());
    students.visit({}, [&](const RowRef &row) {
        const int32_t at = places.find(codes.integers()[row.index()]);
        if (at >= 0)
            studentRow[size_t(at)] = int64_t(row.index());
        return true;
    });
    const Column &names = students.column(students.fieldIndex(E::NomPrenom));
    const Column &levels = students.column(students.fieldIndex(E::NiveauScolaire));
    const Column &phones = students.column(students.fieldIndex(E::Telephone));
    const Column &paidNames = payments.column(payments.fieldIndex(P::NomPrenom));
    const TextPool &classTexts = classOf.pool();

    // Which places make a line, in the order asked: sorted as small records, before any text
    // is copied. Ties go by key, so that two prints of the same list read the same.
    struct Line
    {
        qint64 rank; // the amount, negated for the largest first; or the day
        qint64 studentKey;
        int32_t at;
        bool operator<(const Line &o) const
        {
            return rank != o.rank ? rank < o.rank : studentKey < o.studentKey;
        }
    };
    std::vector<Line> kept;
    kept.reserve(owing.size());
    for (size_t at = 0; at < owing.size(); ++at) {
        const Owing &o = owing[at];
        // A payment marked unpaid whose remainder reads nothing owes nothing.
        if (o.centimes == 0)
            continue;
        if (!filter.level.isEmpty()) {
            const int64_t row = studentRow[at];
            if (row < 0
                || levels.pool()
                        .text(levels.textIds()[size_t(row)])
                        .compare(filter.level, Qt::CaseInsensitive)
                    != 0)
                continue;
        }
        // A debt without a date comes last when the oldest come first.
        const qint64 rank = order == DebtorOrder::Amount ? -o.centimes
            : o.oldest == Column::NullDay                ? std::numeric_limits<qint64>::max()
                                                         : qint64(o.oldest);
        kept.push_back({rank, o.studentKey, int32_t(at)});
    }
    std::sort(kept.begin(), kept.end());

    std::vector<Debtor> debtors(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const size_t at = size_t(kept[i].at);
        const Owing &o = owing[at];
        Debtor &d = debtors[i];
        d.studentKey = o.studentKey;
        if (const int64_t row = studentRow[at]; row >= 0) {
            d.name = names.pool().text(names.textIds()[size_t(row)]);
            d.level = levels.pool().text(levels.textIds()[size_t(row)]);
            d.telephone = phones.pool().text(phones.textIds()[size_t(row)]);
        } else {
            d.name = paidNames.pool().text(paidNames.textIds()[o.firstRow]);
        }
        if (o.classCount == 1 && !o.moreClasses) {
            d.classes = classTexts.text(o.classes[0]);
        } else {
            for (uint8_t c = 0; c < o.classCount; ++c) {
                if (c > 0)
                    d.classes += QStringLiteral(", ");
                d.classes += classTexts.text(o.classes[c]);
            }
            if (o.moreClasses)
                d.classes += QStringLiteral(", …");
        }
        d.owed = Money::fromCentimes(o.centimes);
        d.unpaid = o.unpaid;
        if (o.oldest != Column::NullDay)
            d.oldestUnpaid = QDate::fromJulianDay(o.oldest);
    }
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

QStringList studentLevels(const Table &students)
{
    const Column &levels = students.column(students.fieldIndex(E::NiveauScolaire));
    std::vector<uint8_t> seen(levels.pool().size(), 0);
    students.visit({}, [&](const RowRef &row) {
        seen[levels.textIds()[row.index()]] = 1;
        return true;
    });
    QStringList found;
    for (uint32_t id = 1; id < seen.size(); ++id) {
        if (seen[id] && !levels.pool().text(id).isEmpty())
            found << levels.pool().text(id);
    }
    found.sort(Qt::CaseInsensitive);
    return found;
}

} // namespace tavelo
