// The expense panel's questions on the stress school: the three views with their totals, and
// the save of one expense. Each view's total is first checked against SQLite's own sum on the
// same file; a view that disagrees is reported as an error instead of a time.

#include "benchmain.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/expenses/expenseentry.h"
#include "core/expenses/expensetexts.h"
#include "core/expenses/expenseviews.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;

// One Database for every benchmark, opened on first use and so after main has set g_folder; an
// open failure ends the process with status 1, since there is no benchmark state to report it to.
Database &database()
{
    static std::unique_ptr<Database> db;
    if (!db) {
        db = std::make_unique<Database>();
        QString error;
        if (!db->open(bench::stressDatabasePath(g_folder), QString(), &error)) {
            std::fprintf(stderr, "bench_expenses: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
    return *db;
}

// SQLite's sum of the expenses matching `where`, in centimes, on a connection of its own.
qint64 sqliteCentimes(const char *where)
{
    // A separate read-only connection, so the check does not go through the Database it is
    // checking.
    sqlite3 *db = nullptr;
    const QByteArray path = bench::stressDatabasePath(g_folder).toUtf8();
    // -1 is returned if the file does not open, the statement does not prepare or it yields no
    // row.
    qint64 total = -1;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Each amount is rounded and cast to whole centimes before the sum (12 500,50 DA counts as
        // 1 250 050), and COALESCE makes an empty match 0, so a view with no rows must total 0.
        const std::string sql
            = std::string("SELECT COALESCE(SUM(CAST(ROUND(\"Montant\" * 100) AS INTEGER)), 0) "
                          "FROM \"Frais\" WHERE ")
            + where;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            total = sqlite3_column_int64(statement, 0);
        // Finalize and close run whatever failed above; both accept a null handle, and a failed
        // open can still leave a handle that needs closing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return total;
}

using ViewStep = ExpenseView (*)(Table &);

void runView(benchmark::State &state, ViewStep step, const char *where)
{
    Table &expenses = database()[tables::Frais];
    // Computed once, untimed; an error text in the view or a total apart from SQLite's skips the
    // benchmark.
    const ExpenseView checked = step(expenses);
    const qint64 expected = sqliteCentimes(where);
    if (!checked.error.isEmpty() || checked.total.centimes() != expected) {
        state.SkipWithError("the view's total differs from SQLite's sum");
        return;
    }
    for (auto _ : state) {
        const ExpenseView view = step(expenses);
        benchmark::DoNotOptimize(view.total);
    }
    // rows is the whole expense table's record count, not the number of rows the view kept.
    state.counters["rows"] = expenses.RecordCount();
    state.counters["total_DA"] = checked.total.toStored();
}

void dayView(benchmark::State &state)
{
    // The date in the SQL must stay the same as the QDate, or the check fails.
    runView(
        state, [](Table &t) { return dayExpensesView(t, QDate(2025, 3, 17)); },
        "\"Date\" = '2025-03-17'");
}

void monthOfOneCategory(benchmark::State &state)
{
    runView(
        state,
        [](Table &t) {
            // The month goes in as the number 3, while the SQL compares Mois with the two-digit
            // text '03'.
            return monthExpensesView(t, 3, QStringLiteral("2025"), QStringLiteral("Loyer"));
        },
        "\"Mois\" = '03' AND \"Année\" = '2025' AND \"Type\" = 'Loyer'");
}

void monthOfAllCategories(benchmark::State &state)
{
    runView(
        state,
        [](Table &t) {
            // With every category the SQL drops its Type condition.
            return monthExpensesView(t, 3, QStringLiteral("2025"), expensetexts::AllCategories);
        },
        "\"Mois\" = '03' AND \"Année\" = '2025'");
}

void allExpenses(benchmark::State &state)
{
    // "1" makes the WHERE keep every row.
    runView(
        state, [](Table &t) { return allExpensesView(t); }, "1");
}

// One expense stored (one transaction, synced), then taken out again untimed so that the school
// keeps its numbers.
void saveExpense(benchmark::State &state)
{
    Table &expenses = database()[tables::Frais];
    // The amount is text with a decimal comma, as typed at the screen.
    const ExpenseEntry entry{QStringLiteral("Loyer"),    QStringLiteral("SONELGAZ"),
                             expensetexts::Invoice,      QStringLiteral("FA-1"),
                             QStringLiteral("12500,50"), expensetexts::Cash,
                             QStringLiteral("BENCH")};
    for (auto _ : state) {
        const Outcome saved = SaveExpense(expenses, entry, QDate(2025, 12, 31));
        // Timing stops once the save returns, so the delete is not counted.
        state.PauseTiming();
        // A failed save skips the delete, and the first failure ends the loop.
        if (!saved.isDone() || !expenses.deleteRow(saved.key())) {
            state.SkipWithError("the expense was not stored and taken out again");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_folder, g_size, &error)) {
        std::fprintf(stderr, "bench_expenses: %s\n", qPrintable(error));
        return 1;
    }
    // UseRealTime measures wall time, which includes waiting on the disk for the save's sync.
    return bench::runBenchmarks(args, [] {
        using benchmark::kMillisecond;
        benchmark::RegisterBenchmark("ExpenseDayView", dayView)->Unit(kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("ExpenseMonthView/Loyer", monthOfOneCategory)
            ->Unit(kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("ExpenseMonthView/AllCategories", monthOfAllCategories)
            ->Unit(kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("ExpenseAllView", allExpenses)
            ->Unit(kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SaveExpense", saveExpense)->Unit(kMillisecond)->UseRealTime();
    });
}
