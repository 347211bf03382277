// The derived tables on the stress school: the class register over 250,000 enrolments and the
// renewal notices over 1,000,000 payments, each computed, rebuilt when nothing changed (a timer
// tick's usual case) and rebuilt with a write. They write, so they run on a copy of the school.

#include "benchmain.h"
#include "core/classes/classregister.h"
#include "core/data/database.h"
#include "core/notifications/renewalnotices.h"
#include "core/startup/workfolder.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tavelo;

namespace {

QString g_school;
QString g_copy;
bench::StressSchoolSize g_size;
// Two weeks before the last payment: the notices a clerk would see that day.
const QDate Today(2025, 12, 17);

struct Copy
{
    Database db;
    std::string error;

    static Copy &get()
    {
        static Copy copy;
        return copy;
    }

private:
    Copy()
    {
        const QString path = bench::stressDatabasePath(g_copy);
        QString message;
        if (!db.open(path, QString(), &message))
            error = "Database::open: " + message.toStdString();
    }
};

Database *openCopy(benchmark::State &state)
{
    Copy &copy = Copy::get();
    if (!copy.error.empty()) {
        state.SkipWithError(copy.error.c_str());
        return nullptr;
    }
    return &copy.db;
}

void ClassRegisterCompute(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db)
        return;
    size_t classes = 0;
    for (auto _ : state) {
        const auto rows = computeClassRegister((*db)[tables::PlanningCours], QString(), false);
        classes = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["classes"] = double(classes);
}

void ClassRegisterCourseFilter(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db)
        return;
    size_t classes = 0;
    for (auto _ : state) {
        const auto rows = computeClassRegister((*db)[tables::PlanningCours],
                                               QStringLiteral("CodeCours like '2'"), true);
        classes = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["classes"] = double(classes);
}

// A timer tick: the register is what the file holds already, so nothing is written.
void ClassRegisterTick(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db || !RebuildClassRegister(*db, QString(), false)) {
        state.SkipWithError("rebuild failed");
        return;
    }
    for (auto _ : state) {
        if (!RebuildClassRegister(*db, QString(), false))
            state.SkipWithError("rebuild failed");
    }
}

// Days copied, then not: every rebuild writes the whole register in one transaction.
void ClassRegisterWrite(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db)
        return;
    bool days = false;
    for (auto _ : state) {
        days = !days;
        if (!RebuildClassRegister(*db, QString(), days))
            state.SkipWithError("rebuild failed");
    }
    state.counters["rows"] = double((*db)[tables::Classes].count(Where()));
}

void NotificationsCompute(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db)
        return;
    size_t notices = 0;
    for (auto _ : state) {
        const auto found
            = computeRenewalNotices((*db)[tables::Paiement], (*db)[tables::PlanningCours], Today);
        notices = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["notices"] = double(notices);
}

void NotificationsTick(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db || !RebuildNotifications(*db, Today).isDone()) {
        state.SkipWithError("rebuild failed");
        return;
    }
    for (auto _ : state) {
        if (!RebuildNotifications(*db, Today).isDone())
            state.SkipWithError("rebuild failed");
    }
}

// Today moves by a day and back: every rebuild writes the notices in one transaction.
void NotificationsWrite(benchmark::State &state)
{
    Database *db = openCopy(state);
    if (!db)
        return;
    bool later = false;
    for (auto _ : state) {
        later = !later;
        if (!RebuildNotifications(*db, later ? Today.addDays(1) : Today).isDone())
            state.SkipWithError("rebuild failed");
    }
    state.counters["rows"] = double((*db)[tables::Notifications].count(Where()));
}

} // namespace

BENCHMARK(ClassRegisterCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassRegisterCourseFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassRegisterTick)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassRegisterWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(NotificationsCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(NotificationsTick)->Unit(benchmark::kMillisecond);
BENCHMARK(NotificationsWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_school = args.school;
    QString error;
    if (!bench::ensureStressSchool(g_school, g_size, &error)) {
        std::fprintf(stderr, "tavelo_bench_derived: %s\n", qPrintable(error));
        return 1;
    }
    // The stress school stays as made: the rebuilds write to a copy.
    g_copy = QDir::cleanPath(g_school) + QStringLiteral("-derived");
    const QString source = bench::stressDatabasePath(g_school);
    const QString target = bench::stressDatabasePath(g_copy);
    QDir().mkpath(QFileInfo(target).absolutePath());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target + suffix);
    if (!QFile::copy(source, target)) {
        std::fprintf(stderr, "tavelo_bench_derived: cannot copy %s\n", qPrintable(source));
        return 1;
    }
    return bench::runBenchmarks(args);
}
