// The home summary's charts and the finance reports on the stress school (a million payments
// from 2023 to 2025, 50 000 expenses), as of 15/12/2025: the twelve months of 2025. The
// charts' revenue is first checked against SQLite's own sum in centimes.

#include "benchmain.h"
#include "benchschool.h"
#include "core/data/database.h"
#include "core/finance/financereport.h"
#include "core/finance/monthlyseries.h"
#include "core/home/homesummary.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;
const QDate Today(2025, 12, 15);

using bench::ready;
using bench::School;

qint64 sqliteRevenueOf2025()
{
    return bench::sqliteInteger(bench::stressDatabasePath(g_folder),
                                "SELECT SUM(ROUND(\"Montant\" * 100)) FROM \"Paiement\" "
                                "WHERE \"AnnéePaiement\" = '2025'");
}

// The twelve months of the two charts, as the home summary draws them.
void BM_HomeCharts(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    qint64 revenue = 0;
    for (const MonthFigures &m : lastTwelveMonths(db, Today))
        revenue += m.revenue.centimes();
    if (revenue != sqliteRevenueOf2025()) {
        state.SkipWithError("the charts' revenue differs from SQLite's sum");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lastTwelveMonths(db, Today));
}
BENCHMARK(BM_HomeCharts)->Unit(benchmark::kMillisecond);

// What the home summary computes each time it shows: its ten figures and the charts.
void BM_HomeSummaryWithCharts(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(computeHomeSummary(db, Today, RightsLevel::Full));
        benchmark::DoNotOptimize(lastTwelveMonths(db, Today));
    }
}
BENCHMARK(BM_HomeSummaryWithCharts)->Unit(benchmark::kMillisecond);

// Each finance report of the year 2025.
void BM_FinanceReport(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    const auto kind = FinanceReportKind(state.range(0));
    state.SetLabel(financeReportName(kind).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(financeReport(school.db, kind, {2025, 0}));
}
BENCHMARK(BM_FinanceReport)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

// tavelo_bench_finance [--school=DIR] [--unordered-payments] [benchmark options]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_folder, g_size, &error)) {
        std::fprintf(stderr, "tavelo_bench_finance: %s\n", qPrintable(error));
        return 1;
    }
    return bench::runBenchmarks(args);
}
