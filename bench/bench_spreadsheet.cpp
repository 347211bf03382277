// Every payment of the stress school (a million) written as the payment grid shows them into an
// Excel workbook, as "Exporter vers Excel . . ." writes it: the time, the file's size, and the
// memory the writing takes beyond the open school (the peak resident size while writing, less
// the resident size before), which must not grow with the rows.

#include "benchmain.h"
#include "benchschool.h"
#include "core/data/database.h"
#include "core/data/tablemodel.h"
#include "core/spreadsheet/spreadsheetfile.h"
#include "core/spreadsheet/tablesheet.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;

using bench::ready;
using bench::School;

long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Resets the peak resident size to the present one, so that the next peak is the writing's own.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void writePayments(benchmark::State &state, bool sorted)
{
    School &school = School::get(g_folder);
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    payments.ClearFilter();
    if (!payments.SetSort(sorted ? QStringLiteral("NomPrénom DESC") : QString())) {
        state.SkipWithError("SetSort");
        return;
    }
    TableModel model(payments);
    std::vector<int> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.push_back(c);
    // Beside the school, on a disk: a RAM /tmp would count the file as memory.
    QTemporaryDir out(QFileInfo(g_folder).absoluteFilePath() + QStringLiteral("-xlsx-XXXXXX"));
    const QString path = out.filePath(QStringLiteral("Paiements.xlsx"));
    long before = 0;
    long peak = 0;
    for (auto _ : state) {
        resetPeak();
        before = statusKiB("VmRSS");
        const Outcome written
            = writeSpreadsheet(TableSheet(model, columns), path, QStringLiteral("Paiements"));
        peak = statusKiB("VmHWM");
        if (!written.isDone()) {
            state.SkipWithError(written.text().toStdString().c_str());
            return;
        }
        state.counters["rows"] = double(written.key());
    }
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["school_MiB"] = double(before) / 1024;
    state.counters["extra_peak_MiB"] = double(peak - before) / 1024;
    payments.SetSort(QString());
}

void BM_WritePaymentsInKeyOrder(benchmark::State &state)
{
    writePayments(state, false);
}
BENCHMARK(BM_WritePaymentsInKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WritePaymentsByName(benchmark::State &state)
{
    writePayments(state, true);
}
BENCHMARK(BM_WritePaymentsByName)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// tavelo_bench_spreadsheet [--school=DIR] [benchmark options]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_folder, g_size, &error)) {
        std::fprintf(stderr, "tavelo_bench_spreadsheet: %s\n", qPrintable(error));
        return 1;
    }
    return bench::runBenchmarks(args);
}
