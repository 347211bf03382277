// The journal screen on a large journal held in memory: the rows a filter keeps (a day, a clerk
// over a month, a word of the detail, everything) and one day's till. Run by hand.

#include "core/data/column.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/store.h"
#include "core/data/table.h"
#include "core/journal/journalfilter.h"
#include "core/journal/operationkinds.h"
#include "core/journal/tillday.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tavelo;

namespace {

namespace J = fields::JournalOperations;

constexpr int Rows = 500000;
const QDate FirstDay(2024, 1, 1);
constexpr int Days = 1000;

// Half a million rows over a thousand days: five clerks, payments mostly, some corrections,
// expenses and logins, each with a detail as long as a payment's.
Table &journal()
{
    static Store store;
    static std::unique_ptr<Table> table;
    if (table)
        return *table;
    const TableDef &def = *Schema::table(tables::JournalOperations);
    table = std::make_unique<Table>(store, def);
    std::vector<Column> columns;
    for (const FieldDef &f : def.fields)
        columns.emplace_back(f.type);
    const auto column = [&](QStringView f) -> Column & {
        return columns[size_t(def.fieldIndex(f))];
    };
    const QString accounts[]
        = {QStringLiteral("ADMIN"), QStringLiteral("KARIM"), QStringLiteral("SAMIA"),
           QStringLiteral("NADIA"), QStringLiteral("YACINE")};
    const QStringList kinds = operationkinds::all();
    for (int i = 0; i < Rows; ++i) {
        const int kind = i % 10 < 7 ? 0 : i % 10 == 7 ? 1 : i % 10 == 8 ? 3 : 14;
        column(J::Code).appendInteger(i + 1);
        column(J::Date).append(FirstDay.addDays(qint64(i) * Days / Rows));
        column(J::Heure).append(QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        column(J::Compte).append(accounts[i % 5]);
        column(J::Poste).append(QStringLiteral("BUREAU-%1").arg(i % 3));
        column(J::Genre).append(kinds[kind]);
        column(J::NomTable).append(QStringLiteral("Paiement"));
        column(J::Cle).appendInteger(i);
        column(J::Montant).appendReal(1500 + i % 7 * 500);
        column(J::Detail).append(
            QStringLiteral("Reçu 2026-%1 · ÉLÈVE N° %2 · SOUTIENS / MATHÉMATIQUES (AP3.MA.A) · du "
                           "01/12/2026 au 31/12/2026 · 8 séance(s) · Montant 4 000,00 DA")
                .arg(i, 6, 10, QLatin1Char('0'))
                .arg(i % 20000));
    }
    table->adopt(std::move(columns));
    return *table;
}

// What the screen does on each change of its filters: find the rows, copy those kept.
void showFiltered(benchmark::State &state, const JournalFilter &filter)
{
    static Store store;
    JournalView view(store);
    const Table &source = journal();
    for (auto _ : state) {
        view.show(source, filter);
        benchmark::DoNotOptimize(view.table().RecordCount());
    }
    state.counters["rows"] = view.table().RecordCount();
}

void BM_JournalOneDay(benchmark::State &state)
{
    showFiltered(state, {FirstDay.addDays(500), FirstDay.addDays(500), {}, {}, {}});
}

void BM_JournalClerkMonth(benchmark::State &state)
{
    showFiltered(state,
                 {FirstDay.addDays(300), FirstDay.addDays(330), QStringLiteral("KARIM"), {}, {}});
}

void BM_JournalDetailWord(benchmark::State &state)
{
    showFiltered(state, {QDate(), QDate(), QString(), QString(), QStringLiteral("N° 1234 ")});
}

void BM_JournalEverything(benchmark::State &state)
{
    showFiltered(state, {});
}

void BM_TillDay(benchmark::State &state)
{
    const Table &source = journal();
    for (auto _ : state) {
        const TillDay till = computeTillDay(source, FirstDay.addDays(500));
        benchmark::DoNotOptimize(till.total.saved);
    }
}

} // namespace

BENCHMARK(BM_JournalOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalClerkMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalDetailWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillDay)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
