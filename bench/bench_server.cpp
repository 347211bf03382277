// The school on a PostgreSQL server, at stress scale over the loopback socket: the opening of the
// 19 tables, a refresh after another desk's write, and a search keystroke, each beside the same
// work on the school file in the same run. Run it through bench/server.sh (or
// bench/server-speed.sh, which adds the command line's export), which starts the server.
//
// The school is moved to the server once per run, into a database made here by the superuser and
// owned by a role without superuser rights, as a school's helper sets it up.

#include "benchmain.h"
#include "core/data/database.h"
#include "core/data/schooltransfer.h"
#include "core/startup/schoolserver.h"
#include "core/startup/workfolder.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace tavelo;

namespace {

QString g_folder;
bench::StressSchoolSize g_size;
// The desk role's keywords for the school's database on the server.
QString g_server;
// A copy of the school file, for the file's side of each pair: opening a file school writes its
// snapshot and change log beside it, and the stress school may be shared with other benches.
QString g_fileCopy;

const char *const Role = "tavelo_bench";

// Kibibytes of a line of /proc/self/status ("VmHWM", "VmRSS"), or -1.
long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// Resets VmHWM to the present resident size, so the next peak is the open's own.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// CPU time of every thread of this process: the server's own work is not in it.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Runs the statements one by one outside any transaction (CREATE DATABASE needs that) on a
// connection of their own.
bool runAsAdmin(const QString &keywords, const QStringList &statements, QString *error)
{
    const QString connection = QStringLiteral("tavelo-bench-admin");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setConnectOptions(keywords);
        if (!db.isValid() || !db.open()) {
            *error = QStringLiteral("connexion superutilisateur (%1) : %2")
                         .arg(keywords, db.lastError().text());
            ok = false;
        }
        for (const QString &statement : statements) {
            if (!ok)
                break;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                *error = statement + QStringLiteral(" : ") + query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A fresh database for this run's school, owned by the desk role, and the school moved there.
// The database of the tidy and the unordered school differ in name, so both may sit side by side.
bool putSchoolOnServer(const QString &admin, bool reuse, QString *error)
{
    const QString database = g_size.paymentsByDate ? QStringLiteral("tavelo_bench")
                                                   : QStringLiteral("tavelo_bench_unordered");
    const QString role = quotedName(QString::fromLatin1(Role));
    const QString makeRole = QStringLiteral("DO $$ BEGIN "
                                            "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                            "'%1') THEN "
                                            "CREATE ROLE %2 LOGIN NOSUPERUSER NOCREATEDB "
                                            "NOCREATEROLE; "
                                            "END IF; END $$")
                                 .arg(QString::fromLatin1(Role), role);
    // libpq takes the last value of a keyword given twice.
    g_server
        = admin + QStringLiteral(" dbname=%1 user=%2").arg(database, QString::fromLatin1(Role));
    benchmark::AddCustomContext("server", g_server.toStdString());
    if (reuse)
        return true;
    if (!runAsAdmin(
            admin,
            {makeRole,
             QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(database)),
             QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                 .arg(quotedName(database), role)},
            error))
        return false;

    SchoolTally tally;
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = processCpuMs();
    if (!moveSchoolToServer(WorkFolder(g_folder), g_server, false, &tally, error, [&](double) {
            ++steps;
            return true;
        }))
        return false;
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = (processCpuMs() - cpuBefore) / 1000.0;
    qint64 rows = 0;
    for (const TableTally &t : tally)
        rows += t.rows;
    char line[200];
    std::snprintf(line, sizeof line,
                  "%.1f s (%lld rows, %.1f s CPU in this process, %d progress steps)", seconds,
                  static_cast<long long>(rows), cpu, steps);
    std::fprintf(stderr, "School moved to the server in %s.\n", line);
    for (const QString &l : tallyLines(tally))
        std::fprintf(stderr, "  %s\n", qPrintable(l));
    benchmark::AddCustomContext("migration", line);
    return true;
}

bool copySchoolFile(QString *error)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/tavelo-bench-server-")
        + QString::number(QCoreApplication::applicationPid());
    const WorkFolder original(g_folder);
    const WorkFolder copy(folder);
    QDir().mkpath(QFileInfo(copy.databasePath()).path());
    if (!QFile::copy(original.databasePath(), copy.databasePath())) {
        *error = QStringLiteral("copie de %1 impossible").arg(original.databasePath());
        return false;
    }
    g_fileCopy = folder;
    return true;
}

// The two schools opened once and kept, as the program keeps them for its whole run.
struct Schools
{
    Database server;
    Database file;
    std::string error;

    static Schools &get()
    {
        static Schools schools;
        return schools;
    }

private:
    Schools()
    {
        QString message;
        if (!server.open(DatabaseAddress::ofServer(g_server), QString(), &message))
            error = "Database::open (server): " + message.toStdString();
        const WorkFolder folder(g_fileCopy);
        if (error.empty() && !file.open(folder.databasePath(), folder.databasePassword(), &message))
            error = "Database::open (file): " + message.toStdString();
    }
};

bool ready(benchmark::State &state, Schools &schools)
{
    if (schools.error.empty())
        return true;
    state.SkipWithError(schools.error.c_str());
    return false;
}

bool fail(benchmark::State &state, const QString &error)
{
    static std::string message;
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return false;
}

std::vector<qint64> visibleKeys(const Table &table)
{
    const int key = table.def().keyIndex();
    std::vector<qint64> keys;
    keys.reserve(size_t(table.RecordCount()));
    for (int position = 0; position < table.RecordCount(); ++position)
        keys.push_back(table.valueAt(position, key).toLongLong());
    return keys;
}

// ---- Opening the 19 tables ----

void openTables(benchmark::State &state, Engine engine)
{
    const DatabaseAddress address = engine == Engine::Server
        ? DatabaseAddress::ofServer(g_server)
        : DatabaseAddress::ofFile(WorkFolder(g_fileCopy).databasePath());
    std::unique_ptr<Database> db;
    long peak = 0;
    long resident = 0;
    bool peakIsOwn = false;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        peakIsOwn = resetPeakMemory();
        const double cpuBefore = processCpuMs();
        state.ResumeTiming();
        db = std::make_unique<Database>();
        // Both sides read their rows: the file's snapshot is measured in the tables bench.
        db->setUseSnapshot(false);
        QString error;
        if (!db->open(address, WorkFolder(g_fileCopy).databasePassword(), &error)) {
            fail(state, QStringLiteral("Database::open: ") + error);
            break;
        }
        state.PauseTiming();
        cpu += processCpuMs() - cpuBefore;
        peak = std::max(peak, statusKiB("VmHWM"));
        resident = statusKiB("VmRSS");
        state.ResumeTiming();
    }
    if (!db)
        return;
    int64_t rows = 0;
    for (QStringView name : Schema::openingOrder())
        rows += (*db)[name].RecordCount();
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["rss_MB"] = double(resident) / 1024.0;
    state.counters["cpu_ms"] = cpu / double(std::max<int64_t>(1, state.iterations()));
    if (!peakIsOwn)
        state.SetLabel("peak is the process's lifetime peak (clear_refs refused)");
}

// ---- Refreshes ----

// A refresh when nobody wrote: what every idle moment and every login pays.
void refreshUnchanged(benchmark::State &state, QStringView name, Engine engine)
{
    Schools &schools = Schools::get();
    if (!ready(state, schools))
        return;
    Database &db = engine == Engine::Server ? schools.server : schools.file;
    Table &table = db[name];
    table.Refresh();
    const quint64 before = db.store().rowsRead();
    for (auto _ : state) {
        if (!table.Refresh()) {
            fail(state, table.lastError());
            return;
        }
    }
    state.counters["rows_read"] = double(db.store().rowsRead() - before);
}

enum class Write { Update, InsertOrDelete };

// A refresh of the payments after another desk's store wrote one payment: its amount changed
// (then changed back the next time), or a payment added (and deleted again the next time), so
// that the school stays as it was made. Every refresh must show the other desk's write.
void refreshChanged(benchmark::State &state, Engine engine, Write write)
{
    Schools &schools = Schools::get();
    if (!ready(state, schools))
        return;
    Database &db = engine == Engine::Server ? schools.server : schools.file;
    Table &payments = db[tables::Paiement];
    const TableDef &def = payments.def();
    const DatabaseAddress address = engine == Engine::Server
        ? DatabaseAddress::ofServer(g_server)
        : DatabaseAddress::ofFile(WorkFolder(g_fileCopy).databasePath());
    Store other;
    QString error;
    if (!other.open(address, WorkFolder(g_fileCopy).databasePassword(), &error)) {
        fail(state, QStringLiteral("second Store: ") + error);
        return;
    }
    if (!payments.Refresh()) {
        fail(state, payments.lastError());
        return;
    }
    const int amount = def.fieldIndex(u"Montant");
    const int key = def.keyIndex();
    // A row halfway down, and a new payment made of its values.
    const int position = payments.RecordCount() / 2;
    const qint64 code = payments.valueAt(position, key).toLongLong();
    const double original = payments.valueAt(position, amount).toDouble();
    std::vector<QVariant> row;
    for (int f = 0; f < int(def.fields.size()); ++f)
        row.push_back(f == key ? QVariant() : payments.valueAt(position, f));
    const quint64 before = db.store().rowsRead();
    const int rowsBefore = payments.RecordCount();
    qint64 added = -1;
    bool changed = false;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = true;
        if (write == Write::Update) {
            changed = !changed;
            ok = other.update(def, code, {{amount, changed ? original + 1 : original}}, &error);
        } else if (added < 0) {
            ok = other.insert(def, row, &added, &error);
        } else {
            ok = other.remove(def, added, &error);
            added = -1;
        }
        if (!ok) {
            fail(state, QStringLiteral("second Store: ") + error);
            return;
        }
        state.ResumeTiming();
        if (!payments.Refresh()) {
            fail(state, payments.lastError());
            return;
        }
        state.PauseTiming();
        // The refresh must have brought the other desk's write.
        const int expected = rowsBefore + (added >= 0 ? 1 : 0);
        if (payments.RecordCount() != expected) {
            fail(state,
                 QStringLiteral("the refresh shows %1 payments, %2 expected")
                     .arg(payments.RecordCount())
                     .arg(expected));
            return;
        }
        if (write == Write::Update
            && payments.valueAt(position, amount).toDouble()
                != (changed ? original + 1 : original)) {
            fail(state, QStringLiteral("the refresh missed the new amount"));
            return;
        }
        state.ResumeTiming();
    }
    if (changed)
        other.update(def, code, {{amount, original}}, &error);
    if (added >= 0)
        other.remove(def, added, &error);
    payments.Refresh();
    state.counters["rows_read"]
        = double(db.store().rowsRead() - before) / double(std::max<int64_t>(1, state.iterations()));
}

// ---- A search keystroke on the students ----

QString globalSearchFilter(const char *needle)
{
    // As the search box builds it: the same contains-value on the six fields.
    const QString q = QStringLiteral("'*%1*'").arg(QString::fromUtf8(needle));
    return QStringLiteral("NomPrénom like %1 or NBadge like %1 or Adresse like %1 or Ville like %1"
                          " or Téléphone like %1 or E-mail like %1")
        .arg(q);
}

// As the student list does at each keystroke: the search, then the first student's courses.
// Both schools must find the same students and courses; "qzx" finds nobody.
void searchKeystroke(benchmark::State &state, const char *needle, Engine engine)
{
    Schools &schools = Schools::get();
    if (!ready(state, schools))
        return;
    const QString expression = globalSearchFilter(needle);
    auto keystroke = [&](Database &db) {
        Table &students = db[tables::Etudiant];
        students.SetFilter(expression);
        const QString code = students.value(students.def().keyIndex()).toString();
        db[tables::PlanningCours].SetFilter(QStringLiteral("CodeEtudiant like '%1'").arg(code));
    };
    keystroke(schools.server);
    keystroke(schools.file);
    Database &db = engine == Engine::Server ? schools.server : schools.file;
    Table &students = db[tables::Etudiant];
    Table &courses = db[tables::PlanningCours];
    if (visibleKeys(schools.server[tables::Etudiant]) != visibleKeys(schools.file[tables::Etudiant])
        || visibleKeys(schools.server[tables::PlanningCours])
            != visibleKeys(schools.file[tables::PlanningCours])) {
        state.SkipWithError("the server and the file find different rows");
    } else {
        for (auto _ : state) {
            keystroke(db);
            benchmark::DoNotOptimize(courses.RecordCount());
        }
        state.counters["matches"] = students.RecordCount();
        state.counters["courses"] = courses.RecordCount();
    }
    for (Database *d : {&schools.server, &schools.file}) {
        (*d)[tables::Etudiant].ClearFilter();
        (*d)[tables::PlanningCours].ClearFilter();
    }
}

// A desk's next start: its column snapshot of the server's school, brought up to date from the
// server's log.
void openFromSnapshot(benchmark::State &state)
{
    QTemporaryDir desk;
    DatabaseAddress address = DatabaseAddress::ofServer(g_server);
    address.serverSnapshot = desk.filePath(QStringLiteral("serveur.colonnes"));
    QString error;
    {
        Database first;
        if (!first.open(address, QString(), &error)) {
            fail(state, QStringLiteral("Database::open: ") + error);
            return;
        }
    }
    int snapshotTables = 0;
    for (auto _ : state) {
        Database db;
        if (!db.open(address, QString(), &error)) {
            fail(state, QStringLiteral("Database::open: ") + error);
            break;
        }
        snapshotTables = db.snapshotTables();
    }
    state.counters["snapshot_tables"] = snapshotTables;
}

void registerBenchmarks()
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    const std::pair<Engine, const char *> engines[]
        = {{Engine::Server, "Server"}, {Engine::File, "File"}};
    for (const auto &[engine, side] : engines) {
        benchmark::RegisterBenchmark((std::string("Open19Tables/") + side).c_str(), openTables,
                                     engine)
            ->Unit(kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Open19Tables/ServerFromSnapshot", openFromSnapshot)
        ->Unit(kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    for (const auto &[engine, side] : engines) {
        for (QStringView name : {tables::Etudiant, tables::Paiement}) {
            benchmark::RegisterBenchmark(
                ("RefreshUnchanged/" + name.toString().toStdString() + "/" + side).c_str(),
                refreshUnchanged, name, engine)
                ->Unit(kMicrosecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark((std::string("RefreshAfterUpdate/Paiement/") + side).c_str(),
                                     refreshChanged, engine, Write::Update)
            ->Unit(kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            (std::string("RefreshAfterInsertOrDelete/Paiement/") + side).c_str(), refreshChanged,
            engine, Write::InsertOrDelete)
            ->Unit(kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    }
    for (const char *needle : {"ali", "123", "qzx"}) {
        for (const auto &[engine, side] : engines) {
            benchmark::RegisterBenchmark(
                (std::string("SearchKeystroke/") + needle + "/" + side).c_str(), searchKeystroke,
                needle, engine)
                ->Unit(kMillisecond)
                ->UseRealTime();
        }
    }
}

} // namespace

// tavelo_bench_server [--school=DIR] [--unordered-payments] [--reuse-server-school]
// [Google Benchmark options], with the
// superuser's libpq keywords in TAVELO_BENCH_SERVER_ADMIN (bench/server.sh sets it).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    // --reuse-server-school: the school an earlier run moved to this server, not moved again.
    const auto reuse = std::find_if(args.rest.begin(), args.rest.end(), [](const char *a) {
        return std::strcmp(a, "--reuse-server-school") == 0;
    });
    const bool reuseSchool = reuse != args.rest.end();
    if (reuseSchool)
        args.rest.erase(reuse);
    const QString admin = qEnvironmentVariable("TAVELO_BENCH_SERVER_ADMIN");
    if (admin.isEmpty()) {
        std::fprintf(stderr,
                     "tavelo_bench_server: TAVELO_BENCH_SERVER_ADMIN is not set; run it "
                     "through bench/server.sh -- %s\n",
                     argv[0]);
        return 2;
    }
    const QString path = bench::stressDatabasePath(g_folder);
    QString why;
    if (!bench::isStressSchoolReady(path, g_size, &why)) {
        std::fprintf(stderr, "Making the stress school (%s) at %s; this takes about 15 s.\n",
                     qPrintable(why), qPrintable(path));
        QString error;
        if (!bench::makeStressSchool(g_folder, g_size, &error)) {
            std::fprintf(stderr, "tavelo_bench_server: %s\n", qPrintable(error));
            return 1;
        }
    }
    QString error;
    if (!putSchoolOnServer(admin, reuseSchool, &error) || !copySchoolFile(&error)) {
        std::fprintf(stderr, "tavelo_bench_server: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::AddCustomContext("school", path.toStdString());
    const int status = bench::runBenchmarks(args, registerBenchmarks);
    QDir(g_fileCopy).removeRecursively();
    return status;
}
