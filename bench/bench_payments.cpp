// The payment screens' own work on the stress school (a million payments): a keystroke of the
// payment control's search with its three totals, a 28-day period with its totals, and the save
// of a new payment. Each total is first checked against SQLite's own sum in centimes.

#include "benchmain.h"
#include "benchschool.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/journal/operationjournal.h"
#include "core/payments/paymentcontrol.h"
#include "core/payments/paymententry.h"
#include "core/startup/workfolder.h"
#include "gui/widgets/gridcolumns.h"
#include "stressschool.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;

using bench::ready;
using bench::School;

// SQLite's sum of whole centimes over a WHERE clause, on a connection of its own.
qint64 sqliteCentimes(const char *column, const std::string &where)
{
    sqlite3 *db = nullptr;
    qint64 sum = -1;
    const std::string path = bench::stressDatabasePath(g_folder).toStdString();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = std::string("SELECT SUM(ROUND(\"") + column
            + "\" * 100)) FROM \"Paiement\" WHERE " + where;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            sum = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sum;
}

bool sameTotals(benchmark::State &state, const PaymentTotals &totals, const std::string &where)
{
    const qint64 amount = sqliteCentimes("Montant", where);
    const qint64 paid = sqliteCentimes("Versé", where);
    const qint64 remainder = sqliteCentimes("Reste", where);
    if (totals.amount.centimes() == amount && totals.paid.centimes() == paid
        && totals.remainder.centimes() == remainder)
        return true;
    static std::string message;
    message = "totals differ from SQLite: " + std::to_string(totals.amount.centimes()) + " against "
        + std::to_string(amount);
    state.SkipWithError(message.c_str());
    return false;
}

void prepareControl(Table &payments)
{
    payments.ClearFilter();
    payments.SetSort(QStringLiteral("DatePaiement ASC"));
    payments.First();
}

// One keystroke of the search text in mode "NOM & PRÉNOM": the filter, then the totals.
void controlSearch(benchmark::State &state, const char *text)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    PaymentControlInputs in;
    in.text = QString::fromUtf8(text);
    const PaymentFilter filter = SearchPayments(in);
    applyPaymentFilter(payments, filter);
    const std::string like = std::string("\"NomPrénom\" LIKE '%") + text + "%'";
    if (!sameTotals(state, SumPaymentTotals(payments), like))
        return;
    for (auto _ : state) {
        applyPaymentFilter(payments, SearchPayments(in));
        benchmark::DoNotOptimize(SumPaymentTotals(payments));
    }
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

// Lets the grid catch up as the event loop would: the columns fitted to the rows on view, then
// those rows painted.
void settle(QTableView &grid)
{
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
}

// The same keystroke with the screen's grid over the table: the filter, the totals, then the
// grid's reset, its columns fitted to their contents and the visible rows painted.
void controlSearchGrid(benchmark::State &state, const char *text)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    TableModel model(payments);
    QTableView grid;
    grid.setModel(&model);
    fitColumnsToContents(&grid);
    grid.resize(1300, 520);
    grid.show();
    settle(grid);
    PaymentControlInputs in;
    in.text = QString::fromUtf8(text);
    const PaymentControlInputs none;
    for (auto _ : state) {
        state.PauseTiming();
        applyPaymentFilter(payments, SearchPayments(none));
        settle(grid);
        state.ResumeTiming();
        applyPaymentFilter(payments, SearchPayments(in));
        benchmark::DoNotOptimize(SumPaymentTotals(payments));
        settle(grid);
    }
    state.counters["rows"] = payments.RecordCount();
    state.counters["grid_width"] = grid.horizontalHeader()->length();
    payments.ClearFilter();
}

// The two halves of a keystroke, apart: the filter with the sort in force, then the totals.
void controlSearchFilterOnly(benchmark::State &state, const char *text)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    PaymentControlInputs in;
    in.text = QString::fromUtf8(text);
    for (auto _ : state)
        applyPaymentFilter(payments, SearchPayments(in));
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

void controlTotalsOnly(benchmark::State &state, const char *text)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    PaymentControlInputs in;
    in.text = QString::fromUtf8(text);
    applyPaymentFilter(payments, SearchPayments(in));
    for (auto _ : state)
        benchmark::DoNotOptimize(SumPaymentTotals(payments));
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

// "DU :" and "AU :" 28 days apart: the period filter, then the totals.
void controlPeriod(benchmark::State &state)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    PaymentControlInputs in;
    in.from = QDate(2025, 3, 1);
    in.to = in.from.addDays(PaymentPeriodDays - 1);
    applyPaymentFilter(payments, FilterPaymentsByPeriod(in));
    if (!sameTotals(state, SumPaymentTotals(payments),
                    "\"DatePaiement\" BETWEEN '2025-03-01' AND '2025-03-28'"))
        return;
    for (auto _ : state) {
        applyPaymentFilter(payments, FilterPaymentsByPeriod(in));
        benchmark::DoNotOptimize(SumPaymentTotals(payments));
    }
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

// What opening "Contrôler paiement" does to the shared table (the grid aside): the filter
// lifted, the rows brought up to the file, the date sort, the first row.
void openControlSequence(Table &payments)
{
    payments.ClearFilter();
    payments.Refresh();
    payments.SetSort(QStringLiteral("DatePaiement ASC"));
    payments.First();
}

// Runs SQL on the school through a connection of its own, as another desk would.
bool otherDesk(const std::string &sql)
{
    sqlite3 *db = nullptr;
    const std::string path = bench::stressDatabasePath(g_folder).toStdString();
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

enum class Before { SortHeld, TableOrder, OtherDeskAdded };

// `TableOrder`: the table was in table order (the first open after start-up); `OtherDeskAdded`:
// another desk added a payment dated in the middle of the years since the last open.
void openControl(benchmark::State &state, Before before)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    openControlSequence(payments);
    bool added = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (before == Before::TableOrder)
            payments.SetSort(QString());
        if (before == Before::OtherDeskAdded) {
            added = otherDesk("INSERT INTO \"Paiement\" (\"CodeEtudiant\", \"NomPrénom\", "
                              "\"DatePaiement\", \"Montant\") VALUES (1, 'AUTRE POSTE', "
                              "'2024-06-15', 1000)");
            if (!added) {
                state.SkipWithError("another desk could not add its payment");
                break;
            }
        }
        state.ResumeTiming();
        openControlSequence(payments);
    }
    state.counters["rows"] = payments.RecordCount();
    if (added) {
        otherDesk("DELETE FROM \"Paiement\" WHERE \"NomPrénom\" = 'AUTRE POSTE'");
        payments.Refresh();
    }
}

// SQLite's side of the control's search: the same rows in the same order.
void controlSearchSqlite(benchmark::State &state, const char *text)
{
    sqlite3 *db = nullptr;
    const std::string path = bench::stressDatabasePath(g_folder).toStdString();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the school");
        sqlite3_close(db);
        return;
    }
    const std::string sql = std::string("SELECT \"Code\" FROM \"Paiement\" WHERE \"NomPrénom\" "
                                        "LIKE '%")
        + text + "%' ORDER BY \"DatePaiement\", \"Code\"";
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
            ++rows;
        }
        sqlite3_reset(statement);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// "Enregistrer le paiement" for a student's course near the end of the tables, with the payment
// control's sort in force. The payments are deleted again afterwards (not timed), so the school
// keeps its numbers. With the journal, each save also takes a receipt number and writes its
// journal row, as the program does.
void savePayment(benchmark::State &state, bool journaled)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    prepareControl(payments);
    namespace L = fields::PlanningCours;
    PaymentInput in;
    school.db[tables::PlanningCours].visit(
        QStringLiteral("Code >= '%1'").arg(g_size.enrolments - 100), [&](const RowRef &row) {
            in.studentKey = row.value(L::CodeEtudiant).toLongLong();
            in.courseCode = row.value(L::CodeCours).toInt();
            in.lineKey = row.key();
            in.subject = row.text(L::Matiere);
            return false;
        });
    in.start = QDate(2025, 12, 1);
    in.end = in.start.addDays(PaymentPeriodDays);
    in.sessions = 8;
    in.paid = Money::fromCentimes(150050);
    in.paymentDate = QDate(2025, 12, 2);
    std::vector<qint64> saved;
    {
        std::optional<OperationJournal> journal;
        if (journaled)
            journal.emplace(school.db.store());
        for (auto _ : state) {
            const Outcome save = SavePayment(school.db, in).outcome;
            if (!save.isDone()) {
                state.SkipWithError(qPrintable(save.text()));
                break;
            }
            saved.push_back(save.key());
        }
    }
    for (qint64 key : saved)
        payments.deleteRow(key);
    payments.ClearFilter();
}

void registerBenchmarks()
{
    using benchmark::kMillisecond;
    for (const char *text : {"ali", "benali", "a"}) {
        benchmark::RegisterBenchmark((std::string("ControlSearchKeystroke/") + text).c_str(),
                                     controlSearch, text)
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    for (const char *text : {"ali", "a"}) {
        benchmark::RegisterBenchmark((std::string("ControlSearchKeystrokeGrid/") + text).c_str(),
                                     controlSearchGrid, text)
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("ControlSearchFilterOnly/a", controlSearchFilterOnly, "a")
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ControlTotalsOnly/a", controlTotalsOnly, "a")
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenControl/SortHeld", openControl, Before::SortHeld)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenControl/FromTableOrder", openControl, Before::TableOrder)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenControl/OtherDeskAdded", openControl, Before::OtherDeskAdded)
        ->Unit(kMillisecond)
        ->UseRealTime();
    for (const char *text : {"ali", "a"}) {
        benchmark::RegisterBenchmark((std::string("ControlSearchSqlite/") + text).c_str(),
                                     controlSearchSqlite, text)
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("ControlPeriod28Days", controlPeriod)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SavePayment", savePayment, false)
        ->Unit(kMillisecond)
        ->Iterations(50)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SavePayment/WithJournal", savePayment, true)
        ->Unit(kMillisecond)
        ->Iterations(50)
        ->UseRealTime();
}

} // namespace

// tavelo_bench_payments [--school=DIR] [Google Benchmark options]; the school is made on the
// first run, as for tavelo_bench_tables.
int main(int argc, char **argv)
{
    // The grid benchmarks need no screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_folder, g_size, &error)) {
        std::fprintf(stderr, "tavelo_bench_payments: %s\n", qPrintable(error));
        return 1;
    }
    return bench::runBenchmarks(args, registerBenchmarks);
}
