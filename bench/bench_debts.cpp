// What each family owes, on the stress school (100 000 students, a million payments): the debtor
// list as its panel opens it, sorted by amount and by age, and one student's balance and
// statement as the payment entry and the statement window ask for them. The list's total is
// first checked against SQLite's own sum in centimes.

#include "benchmain.h"
#include "benchschool.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/debts/accountstatement.h"
#include "core/debts/debtorlist.h"
#include "core/debts/debtormodel.h"
#include "core/debts/debtviews.h"
#include "core/debts/studentdebt.h"
#include "core/startup/workfolder.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tavelo;

namespace {

// Folder of the stress school, set by main from the arguments before any benchmark runs; the
// benchmarks and the SQLite check read it.
QString g_folder;
// Only paymentsByDate comes from the arguments; middleDebtor reads students to find the middle of
// the keys.
bench::StressSchoolSize g_size;

using bench::ready;
using bench::School;

// SQLite's own sum of the unpaid remainders, in centimes, on a connection of its own.
qint64 sqliteUnpaidCentimes()
{
    // Each remainder is rounded to centimes before the sum, so the check compares whole centimes
    // rather than a sum of doubles; upper() makes the Etat test case-blind, so 'non' counts as
    // well as 'NON'.
    return bench::sqliteInteger(bench::stressDatabasePath(g_folder),
                                "SELECT SUM(ROUND(\"Reste\" * 100)) FROM \"Paiement\" "
                                "WHERE upper(\"Etat\") = 'NON'");
}

// A student who owes, half-way through the keys.
qint64 middleDebtor(Database &db)
{
    // Only the keys are used here, so the order asked for does not change which student is picked.
    const std::vector<Debtor> debtors
        = debtorList(db[tables::Paiement], db[tables::Etudiant], {}, DebtorOrder::Amount);
    // 0 stands for "no debtor": BM_StudentBalance skips on any key not above zero.
    if (debtors.empty())
        return 0;
    qint64 key = debtors.front().studentKey;
    const qint64 middle = qint64(g_size.students) / 2;
    for (const Debtor &d : debtors) {
        // Keeps the key nearest students / 2: with 100 000 students the middle is 50 000, and
        // between debtors 49 998 and 50 003 the first wins (distance 2 against 3); the strict test
        // keeps the earlier one on a tie.
        if (std::abs(d.studentKey - middle) < std::abs(key - middle))
            key = d.studentKey;
    }
    return key;
}

void debtorListOpens(benchmark::State &state, DebtorOrder order)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    // One model for every iteration, so each pass replaces its rows as the panel does on
    // reopening.
    DebtorModel model;
    // Built once, untimed, only for the total check and the debtors counter.
    const std::vector<Debtor> check
        = debtorList(db[tables::Paiement], db[tables::Etudiant], {}, order);
    const qint64 expected = sqliteUnpaidCentimes();
    // On a mismatch both totals go into the error, and no time is reported.
    if (debtorsTotal(check).centimes() != expected) {
        const std::string why = "total " + std::to_string(debtorsTotal(check).centimes())
            + " != SQLite " + std::to_string(expected);
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        // The timed work is the whole list rebuilt and handed to the model; rowCount keeps the
        // result in use.
        model.setDebtors(debtorList(db[tables::Paiement], db[tables::Etudiant], {}, order));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["debtors"] = double(check.size());
}

void BM_DebtorListByAmount(benchmark::State &state)
{
    debtorListOpens(state, DebtorOrder::Amount);
}
BENCHMARK(BM_DebtorListByAmount)->Unit(benchmark::kMillisecond);

void BM_DebtorListByAge(benchmark::State &state)
{
    debtorListOpens(state, DebtorOrder::Age);
}
BENCHMARK(BM_DebtorListByAge)->Unit(benchmark::kMillisecond);

// The whole list copied into the table a print or an export reads.
void BM_DebtorListForPrint(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    // The list is computed once before the loop, so only the copy into the view's table is timed.
    DebtView view(db.store(), views::Debiteurs);
    const std::vector<Debtor> debtors
        = debtorList(db[tables::Paiement], db[tables::Etudiant], {}, DebtorOrder::Amount);
    for (auto _ : state) {
        view.show(debtors);
        benchmark::DoNotOptimize(view.table().RecordCount());
    }
}
BENCHMARK(BM_DebtorListForPrint)->Unit(benchmark::kMillisecond);

void BM_DebtorListOneCourseType(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    // Only the course type is set, and the list alone is timed, without a model.
    DebtorFilter filter;
    filter.courseType = vocabulary::CourseType::Improvement;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            debtorList(db[tables::Paiement], db[tables::Etudiant], filter, DebtorOrder::Amount));
    }
}
BENCHMARK(BM_DebtorListOneCourseType)->Unit(benchmark::kMillisecond);

void BM_StudentBalance(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    // Chosen once, untimed; the loop times only the balance of that one student.
    const qint64 student = middleDebtor(db);
    if (student <= 0) {
        state.SkipWithError("no debtor in the school");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(studentDebt(db[tables::Paiement], student));
}
BENCHMARK(BM_StudentBalance)->Unit(benchmark::kMillisecond);

void BM_StudentStatement(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Database &db = school.db;
    // Picked as for the balance, so the two timings concern the same student.
    const qint64 student = middleDebtor(db);
    DebtView view(db.store(), views::ReleveCompte);
    for (auto _ : state) {
        // Both the statement and its copy into the view are timed.
        view.show(accountStatement(db[tables::Paiement], student));
        benchmark::DoNotOptimize(view.table().RecordCount());
    }
}
BENCHMARK(BM_StudentStatement)->Unit(benchmark::kMillisecond);

} // namespace

// tavelo_bench_debts [--school=DIR] [--unordered-payments] [benchmark options]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default school folder is TAVELO_STRESS_DEFAULT; the arguments may name another.
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    // Set before ensureStressSchool, which uses this size when it builds or checks the school.
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    // Any failure to make or find the school ends the run with status 1 before a benchmark starts.
    if (!bench::ensureStressSchool(g_folder, g_size, &error)) {
        std::fprintf(stderr, "tavelo_bench_debts: %s\n", qPrintable(error));
        return 1;
    }
    return bench::runBenchmarks(args);
}
