/*
 * Defines the three money flows that the summary, charts and reports add up, and two ways of
 * adding them. flowSum asks the table for one filtered sum. flowByMonth sorts every row of the
 * wanted years into per-month slots in a single visit. Both pick months and years by comparing
 * stored texts with storedYear and storedMonth.
 */
#include "core/finance/moneyflow.h"

#include "core/data/column.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/debts/studentdebt.h"

#include <algorithm>
#include <map>

namespace tavelo {

// A Float column holds the stored form that Money converts back. An Integer column holds whole
// units, so 12 becomes 1200 centimes. Null cells and any other column type give zero.
Money amountAt(const Column &c, size_t row)
{
    if (c.isNull(row))
        return {};
    if (c.type() == FieldType::Float)
        return Money::fromStored(c.reals()[row]);
    if (c.type() == FieldType::Integer)
        return Money::fromCentimes(qint64(c.integers()[row]) * 100);
    return {};
}

namespace {

// For each text id of a text column, the place of the needle it equals as " like " compares
// them (letter case ignored), or -1.
std::vector<int> placesOf(const TextPool &pool, const QStringList &needles)
{
    // Text ids that no needle matches keep -1, and a needle that matches nothing is skipped. Only
    // ids covered by both the mask and the pool are written.
    std::vector<int> places(pool.size(), -1);
    std::vector<uint8_t> mask;
    for (int i = 0; i < needles.size(); ++i) {
        if (pool.match(needles[i], TextPool::Match::Equal, mask) == 0)
            continue;
        for (size_t id = 0; id < mask.size() && id < places.size(); ++id) {
            if (mask[id])
                places[id] = i;
        }
    }
    return places;
}

} // namespace

MoneyFlow revenueFlow()
{
    namespace P = fields::Paiement;
    return {tables::Paiement, P::Montant, P::AnneePaiement, P::MoisPaiement, Where()};
}

MoneyFlow expensesFlow()
{
    namespace E = fields::Frais;
    return {tables::Frais, E::Montant, E::Annee, E::Mois, Where()};
}

// Unlike the other two flows, only the rows that unpaidPayments() keeps count.
MoneyFlow debtsFlow()
{
    namespace P = fields::Paiement;
    return {tables::Paiement, P::Reste, P::AnneePaiement, P::MoisPaiement, unpaidPayments()};
}

QString storedMonth(const QDate &day)
{
    // Zero-padded to two digits, so March gives "03".
    return QStringLiteral("%1").arg(day.month(), 2, 10, QChar(u'0'));
}

QString storedYear(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QChar(u'0'));
}

Where ofMonth(const MoneyFlow &flow, const QDate &day)
{
    return where::like(flow.year, storedYear(day.year()))
        && where::like(flow.month, storedMonth(day));
}

Where ofYear(const MoneyFlow &flow, int year)
{
    return where::like(flow.year, storedYear(year));
}

Money flowSum(const Database &db, const MoneyFlow &flow, const Where &where)
{
    return db[flow.table].sum(flow.amount, flow.rows && where);
}

std::vector<Money> flowByMonth(const Database &db, const MoneyFlow &flow, const QDate &first,
                               int months)
{
    // A zero or negative count gives an empty result without reading the table.
    std::vector<Money> sums(size_t(std::max(months, 0)));
    if (sums.empty())
        return sums;
    const QDate start(first.year(), first.month(), 1);
    QStringList years;
    // Each wanted month maps to its result slot by its year's place in years and its month number.
    // From 15 Nov 2026 over three months, years is ["2026", "2027"] and the map holds (0,11)→0,
    // (0,12)→1, (1,1)→2.
    std::map<std::pair<int, int>, size_t> slotOf; // (year's place, month) → slot
    Where anyYear;
    for (int i = 0; i < months; ++i) {
        const QDate month = start.addMonths(i);
        const QString year = storedYear(month.year());
        if (!years.contains(year)) {
            years << year;
            // The visit is narrowed to rows of the wanted years. Rows of other months in those
            // years are dropped later through their slot.
            anyYear = years.size() == 1 ? ofYear(flow, month.year())
                                        : (anyYear || ofYear(flow, month.year()));
        }
        slotOf[{int(years.indexOf(year)), month.month()}] = size_t(i);
    }
    QStringList monthTexts;
    // Any year serves here: only the month text is taken, giving "01"…"12" at places 0…11.
    for (int m = 1; m <= 12; ++m)
        monthTexts << storedMonth(QDate(2000, m, 1));

    const Table &table = db[flow.table];
    const Column &amounts = table.column(table.fieldIndex(flow.amount));
    const Column &yearColumn = table.column(table.fieldIndex(flow.year));
    const Column &monthColumn = table.column(table.fieldIndex(flow.month));
    const std::vector<int> yearPlace = placesOf(yearColumn.pool(), years);
    const std::vector<int> monthPlace = placesOf(monthColumn.pool(), monthTexts);
    // A slot per (year, month) pair, looked up without a map inside the loop.
    std::vector<int> slots(size_t(years.size()) * 12, -1);
    for (const auto &[key, slot] : slotOf)
        slots[size_t(key.first) * 12 + size_t(key.second - 1)] = int(slot);
    const auto &yearIds = yearColumn.textIds();
    const auto &monthIds = monthColumn.textIds();
    table.visit(flow.rows && anyYear, [&](const RowRef &row) {
        const size_t r = row.index();
        // A row whose year or month text is not among the wanted ones has place -1 and adds
        // nothing.
        const int y = yearPlace[yearIds[r]];
        const int m = monthPlace[monthIds[r]];
        if (y >= 0 && m >= 0) {
            const int slot = slots[size_t(y) * 12 + size_t(m)];
            if (slot >= 0)
                sums[size_t(slot)] += amountAt(amounts, r);
        }
        return true;
    });
    return sums;
}

} // namespace tavelo
