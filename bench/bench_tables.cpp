// The shared open tables on the stress school, each question timed beside the same question
// asked of SQLite directly on the same file, in the same run. Every pair first checks that both
// sides give the same answer: a fast wrong answer is a fault, not a result.

#include "benchmain.h"
#include "core/data/collation.h"
#include "core/data/columnsnapshot.h"
#include "core/data/database.h"
#include "core/home/globalsearch.h"
#include "core/startup/workfolder.h"
#include "stressschool.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace tavelo;

namespace {

// Folder of the stress school. main sets it from --school before any benchmark runs, and School's
// constructor and every fresh open read it.
QString g_folder;
// Expected size of the stress school. main copies paymentsByDate into it before runBenchmarks
// calls registerBenchmarks, which reads the student and payment counts from it to pick codes near
// the end.
bench::StressSchoolSize g_size;

// Three searches a clerk types: a common name fragment, digits that hit telephones and badges,
// and letters that match nobody.
const char *const Needles[] = {"ali", "123", "qzx"};

// Twenty-eight days, as in the payment control's two date edits.
const char *const PeriodFirst = "01/03/2025";
// Day form of the Table filter, as typed in the date edits. periodFilter puts both ends in its
// comparisons.
const char *const PeriodLast = "28/03/2025";
// The same two days in the year-month-day form that periodSql writes into its BETWEEN. If the two
// forms named different days, sameRows would report the pair as a fault.
const char *const PeriodFirstIso = "2025-03-01";
const char *const PeriodLastIso = "2025-03-28";

// Builds the Table side of the global search. Each %1 of the long string becomes q, so for "ali"
// every one of the six fields gets like '*ali*'. The SQLite side has the same six fields with %
// wildcards in globalSearchSql.
QString globalSearchFilter(const char *needle)
{
    // As the search box builds it: the same contains-value on the six fields.
    const QString q = QStringLiteral("'*%1*'").arg(QString::fromUtf8(needle));
    // Field names with accents or a hyphen stand bare in the filter text. globalSearchSql
    // double-quotes the same names for SQLite.
    return QStringLiteral("NomPrénom like %1 or NBadge like %1 or Adresse like %1 or Ville like %1"
                          " or Téléphone like %1 or E-mail like %1")
        .arg(q);
}

// Both ends are inclusive, like the BETWEEN of periodSql, so both sides keep payments made on the
// first and the last day.
QString periodFilter()
{
    return QStringLiteral("DatePaiement >= '%1'and DatePaiement <='%2'")
        .arg(QString::fromUtf8(PeriodFirst), QString::fromUtf8(PeriodLast));
}

// Kibibytes of a line of /proc/self/status ("VmHWM", "VmRSS"), or -1.
long statusKiB(const char *key)
{
    // The file is opened anew on each call, so the value is the present one. Where /proc is absent
    // the stream fails, the loop never runs, and the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    // The key's length is used to check that a colon follows it. Asking for "VmRSS" then cannot
    // match a longer key that merely begins the same way.
    const size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        // atol skips the spaces after the colon and stops at " kB", so "VmRSS:   81234 kB" gives
        // 81234.
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// Resets VmHWM to the present resident size, so the next peak is the open's own.
// CPU time of every thread of the process: the open's work whatever else the machine runs.
double processCpuMs()
{
    // RUSAGE_SELF sums user and system time over all threads, so background table loading counts.
    // Seconds and microseconds are added separately: 1 s and 0 s with 250000 and 500000 µs give
    // 1000 + 750 = 1750 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Writing "5" to clear_refs asks Linux to reset VmHWM to the present resident size. The return
// says whether the write went through, and openTables uses it to label a peak that could not be
// reset.
bool resetPeakMemory()
{
    // The write is buffered, so flush is needed before testing the stream. Without it a refused
    // write would not show until the stream closed, after bool(clear) was read.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// Prefers VmHWM, which resetPeakMemory can reset. It falls back to ru_maxrss, the lifetime peak in
// kilobytes on Linux, which never goes down.
long peakKiB()
{
    // A negative value means no VmHWM line could be read.
    const long hwm = statusKiB("VmHWM");
    if (hwm >= 0)
        return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A plain SQLite connection of its own on the same file.
class Sqlite
{
public:
    // A failed open only records the message. The collation is still registered, and the
    // destructor still closes whatever handle sqlite3_open_v2 left.
    explicit Sqlite(const QString &path)
    {
        const QByteArray file = path.toUtf8();
        // No mutex, like the program's own connection: one thread uses it.
        if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            m_error = sqlite3_errmsg(m_db);
        // The grids' order, so that both sides can be asked for the same sorted rows.
        sqlite3_create_collation(m_db, "FRENCH", SQLITE_UTF8, &m_collator, compareFrench);
    }
    // Closes the connection. Statements prepared on it are finalized by their own destructors,
    // which run when the benchmark functions return.
    ~Sqlite() { sqlite3_close(m_db); }
    // Copying is deleted: the handle and the collator pointer given to SQLite belong to this one
    // object, so a copy would close twice or leave SQLite pointing at a dead collator.
    Sqlite(const Sqlite &) = delete;
    Sqlite &operator=(const Sqlite &) = delete;

    // True only when the constructor recorded no open error.
    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    sqlite3 *handle() const { return m_db; }

private:
    // SQLite hands over byte lengths without a terminator, so fromUtf8 takes the sizes. SQLite
    // needs the sign of the result, negative, zero or positive, which QCollator::compare gives.
    static int compareFrench(void *collator, int sizeA, const void *a, int sizeB, const void *b)
    {
        return static_cast<QCollator *>(collator)->compare(
            QString::fromUtf8(static_cast<const char *>(a), sizeA),
            QString::fromUtf8(static_cast<const char *>(b), sizeB));
    }

    // Stays null until sqlite3_open_v2 fills it in the constructor.
    sqlite3 *m_db = nullptr;
    std::string m_error;
    // Declared members are set up before the constructor body runs, so the collator exists when
    // its address is registered. SQLite keeps that address for the life of the connection.
    QCollator m_collator = tavelo::frenchCollator();
};

// One prepared statement. Each read method steps it and then resets it, so the same statement and
// its bound values run again in the next iteration.
class Statement
{
public:
    Statement(sqlite3 *db, const std::string &sql)
    {
        // Passing the length spares SQLite a scan for the terminator. On failure the statement
        // stays null, and finalizing a null statement does nothing.
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_statement, nullptr)
            != SQLITE_OK)
            m_error = sqlite3_errmsg(db);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    sqlite3_stmt *get() const { return m_statement; }

    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary like "%" + needle + "%" may be
    // destroyed right after the call.
    void bind(int at, const std::string &text)
    {
        sqlite3_bind_text(m_statement, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Binds an integer, such as a student code, to parameter at, counted from one.
    void bind(int at, int64_t value) { sqlite3_bind_int64(m_statement, at, value); }

    // Every row's first column as an integer.
    std::vector<int> keys()
    {
        // Steps until SQLite returns something other than a row. The reset keeps the bindings, so
        // calling keys() again repeats the same query.
        std::vector<int> out;
        while (sqlite3_step(m_statement) == SQLITE_ROW)
            out.push_back(sqlite3_column_int(m_statement, 0));
        sqlite3_reset(m_statement);
        return out;
    }
    double number()
    {
        // NAN remains only when no row comes back. SUM over no matching payment still returns one
        // row holding NULL, which column_double reads as 0.0.
        double value = NAN;
        if (sqlite3_step(m_statement) == SQLITE_ROW)
            value = sqlite3_column_double(m_statement, 0);
        sqlite3_reset(m_statement);
        return value;
    }
    std::string text()
    {
        std::string value;
        // column_text is called before column_bytes so that the byte count is that of the UTF-8
        // text. A NULL value gives a null pointer, read as an empty string.
        if (sqlite3_step(m_statement) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, 0));
            value.assign(t ? t : "", size_t(sqlite3_column_bytes(m_statement, 0)));
        }
        sqlite3_reset(m_statement);
        return value;
    }

private:
    // Null until prepared, and stays null if preparing fails.
    sqlite3_stmt *m_statement = nullptr;
    std::string m_error;
};

// The school opened once and kept, as the program keeps it for its whole run.
struct School
{
    // The program's own open of the school, shared by every benchmark that calls School::get. A
    // filter or sort left on one of its tables carries over into the next benchmark, which is why
    // most benchmarks clear theirs at the end.
    Database db;
    // A second, plain connection to the same file. It answers the comparison queries, and in
    // refreshChanged it plays the other program that writes.
    std::unique_ptr<Sqlite> sqlite;
    // Empty when both opens succeeded. ready() tests it before every benchmark that uses the
    // school.
    std::string error;

    // A function-local static, made on the first call. The open therefore happens inside the first
    // benchmark that needs it, after main has set g_folder.
    static School &get()
    {
        static School school;
        return school;
    }

private:
    // Database gets the folder's password; the SQLite connection is opened without one. A SQLite
    // failure is recorded only if Database opened, so the first failure is the one reported.
    School()
    {
        const WorkFolder folder(g_folder);
        QString message;
        if (!db.open(folder.databasePath(), folder.databasePassword(), &message))
            error = "Database::open: " + message.toStdString();
        // Made even when Database failed, so sqlite is never null for callers that get past
        // ready().
        sqlite = std::make_unique<Sqlite>(folder.databasePath());
        if (error.empty() && !sqlite->ok())
            error = "sqlite3_open: " + sqlite->error();
    }
};

// Marks the benchmark skipped with the school's error, so nothing is timed on a school that did
// not open.
bool ready(benchmark::State &state, School &school)
{
    if (school.error.empty())
        return true;
    state.SkipWithError(school.error.c_str());
    return false;
}

// A statement SQLite refused would time nothing.
bool prepared(benchmark::State &state, const Statement &statement)
{
    if (statement.ok())
        return true;
    // Static, so the text passed to SkipWithError outlives this call.
    static std::string message;
    message = "SQLite: " + statement.error();
    state.SkipWithError(message.c_str());
    return false;
}

// Reads the key at every position of the table's present view, in view order. Comparing with an
// ORDER BY query therefore checks the order of the rows as well as which rows they are.
std::vector<int> visibleKeys(const Table &table)
{
    // Key column index, so each position reads only the key.
    const int key = table.def().keyIndex();
    std::vector<int> keys;
    keys.reserve(size_t(table.RecordCount()));
    for (int position = 0; position < table.RecordCount(); ++position)
        keys.push_back(table.valueAt(position, key).toInt());
    return keys;
}

// Same rows on both sides, or the pair is reported as a fault.
bool sameRows(benchmark::State &state, const std::vector<int> &tavelo,
              const std::vector<int> &sqlite)
{
    // Vector equality compares sizes first and then each element in order. Two sets holding the
    // same keys in a different order count as different.
    if (tavelo == sqlite)
        return true;
    static std::string message;
    message = "different rows: Table gives " + std::to_string(tavelo.size()) + ", SQLite gives "
        + std::to_string(sqlite.size());
    state.SkipWithError(message.c_str());
    return false;
}

// Applies the expression. If the Table refuses it, the benchmark is skipped with the Table's own
// error instead of timing a failed filter.
bool filter(benchmark::State &state, Table &table, const QString &expression)
{
    if (table.SetFilter(expression))
        return true;
    static std::string message;
    message = "SetFilter: " + table.lastError().toStdString();
    state.SkipWithError(message.c_str());
    return false;
}

// ---- Opening the 19 tables ----

enum class Snapshot { Off, Read, Written };

// Each iteration drops the previous Database untimed, then times making and opening a fresh one.
// Off opens without the snapshot, Read with a snapshot already on disk, and Written deletes the
// snapshot first so that every open writes it again.
void openTables(benchmark::State &state, Snapshot mode)
{
    const bool snapshot = mode != Snapshot::Off;
    const WorkFolder folder(g_folder);
    std::unique_ptr<Database> db;
    // The first Database here is destroyed at the end of this block, before the loop and before
    // the resident size is read.
    if (mode == Snapshot::Read) {
        // The first open of a school writes the snapshot the next ones read.
        Database first;
        QString error;
        first.open(folder.databasePath(), folder.databasePassword(), &error);
    }
    long peak = 0;
    long resident = 0;
    // Read once, before any Database of this function is alive: the resident size without the
    // school.
    const long before = statusKiB("VmRSS");
    bool peakIsOwn = false;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        // Reset after the previous Database is freed, so the peak measured below belongs to this
        // open alone.
        peakIsOwn = resetPeakMemory();
        if (mode == Snapshot::Written)
            QFile::remove(ColumnSnapshot::pathFor(folder.databasePath()));
        // Taken while timing is paused, so the CPU figure covers only the open.
        const double cpuBefore = processCpuMs();
        state.ResumeTiming();
        db = std::make_unique<Database>();
        db->setUseSnapshot(snapshot);
        QString error;
        if (!db->open(folder.databasePath(), folder.databasePassword(), &error)) {
            const std::string message = "Database::open: " + error.toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        state.PauseTiming();
        cpu += processCpuMs() - cpuBefore;
        // Keeps the highest peak over the iterations, not the last one.
        peak = std::max(peak, peakKiB());
        resident = statusKiB("VmRSS");
        state.ResumeTiming();
    }
    // db is null only when the loop never reached make_unique.
    if (!db)
        return;
    int64_t rows = 0;
    // Adds up the rows the last open holds, over every table of the schema's opening order.
    for (QStringView name : Schema::openingOrder())
        rows += (*db)[name].RecordCount();
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["rss_MB"] = double(resident) / 1024.0;
    state.counters["rss_before_MB"] = double(before) / 1024.0;
    state.counters["snapshot_tables"] = db->snapshotTables();
    // Average CPU per iteration. The max with 1 keeps the division safe if no iteration ran.
    state.counters["cpu_ms"] = cpu / double(std::max<int64_t>(1, state.iterations()));
    if (!peakIsOwn)
        state.SetLabel("peak is the process's lifetime peak (clear_refs refused)");
}

// What `cat` does: the file read whole, a megabyte at a time (the page cache warm).
void readFile(benchmark::State &state, bool snapshot)
{
    const WorkFolder folder(g_folder);
    // The snapshot's path comes from the database path, so both reads concern the same school.
    const QString path
        = snapshot ? ColumnSnapshot::pathFor(folder.databasePath()) : folder.databasePath();
    // One buffer of 1 << 20 = 1048576 bytes, reused by every read.
    std::vector<char> buffer(1 << 20);
    int64_t bytes = 0;
    for (auto _ : state) {
        std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!f) {
            state.SkipWithError("file missing");
            return;
        }
        bytes = 0;
        // fread returns 0 at the end of the file or on an error, and either one ends the loop.
        for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
            bytes += int64_t(n);
        std::fclose(f);
    }
    // Decimal megabytes (1e6), unlike the MiB counters elsewhere that divide by 1 << 20.
    state.counters["MB"] = double(bytes) / 1e6;
}

// The least any reader of a table must do: step every row and fetch each value once. Returns
// the number of rows, or -1.
int64_t readWhole(sqlite3 *db, const TableDef &def, size_t &bytes, std::string &error)
{
    // Lists every field of the definition in the definition's order, quoted by quoteIdentifier and
    // separated by commas.
    std::string columns;
    for (const FieldDef &f : def.fields) {
        if (!columns.empty())
            columns += ',';
        columns += quoteIdentifier(f.name).toStdString();
    }
    // Rows are asked for in key order.
    Statement select(db,
                     "SELECT " + columns + " FROM " + quoteIdentifier(def.name).toStdString()
                         + " ORDER BY " + quoteIdentifier(def.key().name).toStdString());
    if (!select.ok()) {
        error = select.error();
        return -1;
    }
    sqlite3_stmt *row = select.get();
    const int count = int(def.fields.size());
    int64_t rows = 0;
    // Stepping stops on the end of the rows or on an error alike; either way the rows counted so
    // far are returned.
    while (sqlite3_step(row) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < count; ++i) {
            // Each value is fetched by its stored type and folded into bytes, so the fetches feed
            // a result the compiler cannot drop. An integer adds its lowest bit, a float adds one
            // if positive, and text and blobs add their length.
            switch (sqlite3_column_type(row, i)) {
            case SQLITE_INTEGER:
                bytes += size_t(sqlite3_column_int64(row, i) & 1);
                break;
            case SQLITE_FLOAT:
                bytes += sqlite3_column_double(row, i) > 0;
                break;
            case SQLITE_TEXT:
                // Fetching the text first makes the byte count below that of its UTF-8 form.
                sqlite3_column_text(row, i);
                bytes += size_t(sqlite3_column_bytes(row, i));
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(row, i);
                bytes += size_t(sqlite3_column_bytes(row, i));
                break;
            default:
                break;
            }
        }
    }
    return rows;
}

// A new connection is made and closed within each timed iteration, so its open and close count, as
// the Database open counts its own.
void openTablesSqlite(benchmark::State &state)
{
    const WorkFolder folder(g_folder);
    int64_t rows = 0;
    for (auto _ : state) {
        Sqlite sqlite(folder.databasePath());
        if (!sqlite.ok()) {
            state.SkipWithError(sqlite.error().c_str());
            break;
        }
        rows = 0;
        size_t bytes = 0;
        std::string error;
        for (QStringView name : Schema::openingOrder()) {
            // bytes keeps growing over all the tables and is only handed to DoNotOptimize.
            const int64_t read = readWhole(sqlite.handle(), *Schema::table(name), bytes, error);
            if (read < 0) {
                state.SkipWithError(error.c_str());
                return;
            }
            rows += read;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

// One large table read again, to see where the open's time goes.
void openTable(benchmark::State &state, QStringView name)
{
    // Builds a Table of its own on the school's store instead of using school.db's, so the shared
    // table's filter and sort are not touched.
    School &school = School::get();
    if (!ready(state, school))
        return;
    std::unique_ptr<Table> table;
    for (auto _ : state) {
        state.PauseTiming(); // the previous rows are freed outside the measure
        table.reset();
        state.ResumeTiming();
        table = std::make_unique<Table>(school.db.store(), *Schema::table(name));
        if (!table->Open()) {
            const std::string message = table->lastError().toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
    }
    // The row count of the last Table opened, or 0 if none was made.
    state.counters["rows"] = table ? table->RecordCount() : 0;
}

// Reads the same table whole through the School's SQLite connection. The connection stays open, so
// only the reading is timed.
void openTableSqlite(benchmark::State &state, QStringView name)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    int64_t rows = 0;
    for (auto _ : state) {
        size_t bytes = 0;
        std::string error;
        rows = readWhole(school.sqlite->handle(), *Schema::table(name), bytes, error);
        if (rows < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

// ---- Start-up and refreshes ----

// From the start of the open to the moment the login window can show: the connection, the
// checks of the 19 tables and the two small tables the login needs. The other tables go on
// loading; `loaded_ms` is when they were all in.
void startToLogin(benchmark::State &state)
{
    // The timed part ends when openInBackground returns with the two tables the login needs.
    // awaitLoad then runs paused, but the steady clock counts from start, so loaded_ms spans both
    // the timed open and the wait for the rest.
    const WorkFolder folder(g_folder);
    std::unique_ptr<Database> db;
    double loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        db = std::make_unique<Database>();
        QString error;
        if (!db->openInBackground(folder.databasePath(), folder.databasePassword(),
                                  {tables::Utilisateurs, tables::Annee}, &error)) {
            const std::string message = "Database::openInBackground: " + error.toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        state.PauseTiming();
        // If the background load fails, the benchmark is skipped with the load's own error.
        if (!db->awaitLoad()) {
            const std::string message = "background load: " + db->loadError().toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        // Added on every iteration and averaged at the end, since the library's time stops at the
        // login.
        loaded
            += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
        state.ResumeTiming();
    }
    state.counters["loaded_ms"] = loaded / double(std::max<int64_t>(1, state.iterations()));
}

// Quitting at the login while the tables are still read from the file: how long the quit
// waits for the reading to stop.
void quitWhileLoading(benchmark::State &state)
{
    // Making and starting the open run paused; only close is timed. The snapshot is off so that
    // the tables are read from the file and the loading is still running when close is called.
    const WorkFolder folder(g_folder);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        db->setUseSnapshot(false);
        QString error;
        if (!db->openInBackground(folder.databasePath(), folder.databasePassword(),
                                  {tables::Utilisateurs, tables::Annee}, &error)) {
            const std::string message = "Database::openInBackground: " + error.toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        state.ResumeTiming();
        // The Database is freed at the end of the iteration, outside the timed part except for its
        // close.
        db->close();
    }
}

// A refresh when nobody changed the file: what "Accueil" and every login pay.
void refreshUnchanged(benchmark::State &state, QStringView name)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    // The Table held in the school's Database, the one the program refreshes.
    Table &table = school.db[name];
    // An untimed first refresh brings the table up to date, so every timed refresh below finds the
    // file unchanged.
    table.Refresh();
    const quint64 before = school.db.store().rowsRead();
    for (auto _ : state) {
        if (!table.Refresh()) {
            const std::string message = table.lastError().toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
    }
    // A total over all iterations, not per iteration.
    state.counters["rows_read"] = double(school.db.store().rowsRead() - before);
}

// A refresh after another program changed ten payments and added one, which the previous
// iteration's change deleted again: the school stays as it was made.
void refreshChanged(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    payments.Refresh();
    // The write goes through the School's second connection, so the Database sees it as another
    // program's change.
    sqlite3 *db = school.sqlite->handle();
    const quint64 before = school.db.store().rowsRead();
    int64_t first = 1;
    bool added = false;
    for (auto _ : state) {
        state.PauseTiming();
        // With first = 1 and added false, the first iteration rewrites Codes 1 to 10 with their
        // own amounts and inserts a payment. The next iteration rewrites 11 to 20 and deletes the
        // highest Code, the payment inserted before. The whole change sits in one transaction.
        const std::string sql = "BEGIN; UPDATE \"Paiement\" SET \"Montant\" = \"Montant\" WHERE "
                                "\"Code\" BETWEEN "
            + std::to_string(first) + " AND " + std::to_string(first + 9) + ";"
            + (added ? "DELETE FROM \"Paiement\" WHERE \"Code\" = (SELECT max(\"Code\") FROM "
                       "\"Paiement\");"
                     : "INSERT INTO \"Paiement\" (\"CodeEtudiant\", \"Montant\") VALUES (1, 1);")
            + "COMMIT;";
        char *message = nullptr;
        // SQLite allocates the message it returns; sqlite3_free releases it, and freeing a null
        // pointer does nothing.
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            state.SkipWithError(message ? message : "sqlite3_exec");
            sqlite3_free(message);
            return;
        }
        // Runs paused, together with the write, so only the Refresh that follows is timed.
        added = !added;
        first += 10;
        state.ResumeTiming();
        if (!payments.Refresh()) {
            const std::string error = payments.lastError().toStdString();
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // After an odd number of iterations the last inserted payment is still there. Deleting it
    // leaves the school as it was made.
    if (added)
        sqlite3_exec(db,
                     "DELETE FROM \"Paiement\" WHERE \"Code\" = (SELECT max(\"Code\") FROM "
                     "\"Paiement\")",
                     nullptr, nullptr, nullptr);
    // Rows read per refresh, averaged over the iterations.
    state.counters["rows_read"] = double(school.db.store().rowsRead() - before)
        / double(std::max<int64_t>(1, state.iterations()));
}

// ---- The global search on students ----

std::string globalSearchSql()
{
    // The six fields all use the one parameter ?1, so a single bind serves them all. ORDER BY Code
    // lines the keys up with the Table's view for sameRows.
    return "SELECT \"Code\" FROM \"Etudiant\" WHERE \"NomPrénom\" LIKE ?1 OR \"NBadge\" LIKE ?1 OR "
           "\"Adresse\" LIKE ?1 OR \"Ville\" LIKE ?1 OR \"Téléphone\" LIKE ?1 OR \"E-mail\" LIKE "
           "?1 "
           "ORDER BY \"Code\"";
}

// Checks once that both sides find the same students, then times repeated SetFilter calls with the
// same expression.
void searchStudents(benchmark::State &state, const char *needle)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &students = school.db[tables::Etudiant];
    Statement sql(school.sqlite->handle(), globalSearchSql());
    if (!prepared(state, sql))
        return;
    // The needle goes between % wildcards. SQLite's LIKE ignores case for ASCII letters, so
    // sameRows also checks that the Table's like folds case the same way.
    sql.bind(1, std::string("%") + needle + "%");
    const QString expression = globalSearchFilter(needle);
    if (!filter(state, students, expression) || !sameRows(state, visibleKeys(students), sql.keys()))
        return;
    for (auto _ : state) {
        students.SetFilter(expression);
        benchmark::DoNotOptimize(students.RecordCount());
    }
    // The count is read before the filter is cleared, so the next benchmark starts on the whole
    // table.
    state.counters["matches"] = students.RecordCount();
    students.ClearFilter();
}

void searchStudentsSqlite(benchmark::State &state, const char *needle)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(), globalSearchSql());
    if (!prepared(state, sql))
        return;
    sql.bind(1, std::string("%") + needle + "%");
    size_t matches = 0;
    for (auto _ : state) {
        // Each call steps the whole result and resets the statement, keeping the bound needle.
        const std::vector<int> keys = sql.keys();
        matches = keys.size();
        benchmark::DoNotOptimize(keys.data());
    }
    state.counters["matches"] = double(matches);
}

// The first keystroke after start-up also folds the letter case of every distinct text of the
// six fields once.
void searchStudentsFirst(benchmark::State &state, const char *needle)
{
    // A fresh Table is opened paused on every iteration, so each timed SetFilter is the first one
    // on its Table and pays the folding described above.
    School &school = School::get();
    if (!ready(state, school))
        return;
    const QString expression = globalSearchFilter(needle);
    std::unique_ptr<Table> students;
    for (auto _ : state) {
        state.PauseTiming();
        students = std::make_unique<Table>(school.db.store(), *Schema::table(tables::Etudiant));
        if (!students->Open()) {
            const std::string message = students->lastError().toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        state.ResumeTiming();
        students->SetFilter(expression);
        benchmark::DoNotOptimize(students->RecordCount());
    }
    // Matches of the last Table, or 0 if none was opened.
    state.counters["matches"] = students ? students->RecordCount() : 0;
}

// The first sort by name after start-up also puts every distinct name in French order once.
void sortStudentsFirst(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    std::unique_ptr<Table> students;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh Table each time, opened paused, so each timed SetSort is the first on its Table.
        students = std::make_unique<Table>(school.db.store(), *Schema::table(tables::Etudiant));
        if (!students->Open()) {
            const std::string message = students->lastError().toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        state.ResumeTiming();
        students->SetSort(QStringLiteral("NomPrénom ASC"));
        benchmark::DoNotOptimize(students->RecordCount());
    }
}

// One keystroke of the search box: the students, then the courses of the first one found.
void searchKeystroke(benchmark::State &state, const char *needle)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &students = school.db[tables::Etudiant];
    Table &courses = school.db[tables::PlanningCours];
    const QString expression = globalSearchFilter(needle);
    // The key column. After the filter, value(key) reads the current row, the first student found.
    const int key = students.def().keyIndex();
    auto keystroke = [&] {
        students.SetFilter(expression);
        const QString code = students.value(key).toString();
        // A like without a star matches the code exactly, as text.
        courses.SetFilter(QStringLiteral("CodeEtudiant like '%1'").arg(code));
    };
    Statement sql(school.sqlite->handle(),
                  "SELECT \"Code\" FROM \"PlanningCours\" WHERE "
                  "\"CodeEtudiant\" = ?1 ORDER BY \"Code\"");
    if (!prepared(state, sql))
        return;
    // One untimed keystroke to reach the first student found. The SQLite query is then bound to
    // that student, so the courses both sides see can be compared.
    keystroke();
    // The first found student's code, read as an integer for the SQLite query.
    sql.bind(1, int64_t(students.value(key).toInt()));
    // If no student was found, the benchmark is skipped below. If the courses differ, sameRows has
    // already skipped it.
    if (students.RecordCount() > 0 && sameRows(state, visibleKeys(courses), sql.keys())) {
        for (auto _ : state) {
            keystroke();
            benchmark::DoNotOptimize(courses.RecordCount());
        }
        state.counters["matches"] = students.RecordCount();
        state.counters["courses"] = courses.RecordCount();
    } else if (students.RecordCount() == 0) {
        state.SkipWithError("the search found no student");
    }
    // Both filters are cleared whatever happened, so the shared tables go back to all their rows.
    students.ClearFilter();
    courses.ClearFilter();
}

// The top bar's search as a clerk types it: the text one letter shorter is searched first
// (untimed), then the keystroke that adds the last letter, through the search itself.
void globalSearchTyped(benchmark::State &state, const char *text)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    // chopped(1) drops the last letter: for "ali" the untimed search is "al", for "a" it is the
    // empty text.
    const QString typed = QString::fromUtf8(text);
    for (auto _ : state) {
        state.PauseTiming();
        RunGlobalSearch(school.db, SearchMode::Students, typed.chopped(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunGlobalSearch(school.db, SearchMode::Students, typed));
    }
    // The count is read from the School's student table, the one the last RunGlobalSearch just
    // searched.
    state.counters["matches"] = school.db[tables::Etudiant].RecordCount();
    RunGlobalSearch(school.db, SearchMode::Students, QString());
}

void searchKeystrokeSqlite(benchmark::State &state, const char *needle)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    // SQLite's side of searchKeystroke: the search, then the courses of the student with the
    // smallest Code, which ORDER BY Code puts first.
    Statement search(school.sqlite->handle(), globalSearchSql());
    if (!prepared(state, search))
        return;
    search.bind(1, std::string("%") + needle + "%");
    Statement courses(school.sqlite->handle(),
                      "SELECT \"Code\" FROM \"PlanningCours\" WHERE "
                      "\"CodeEtudiant\" = ?1 ORDER BY \"Code\"");
    if (!prepared(state, courses))
        return;
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<int> students = search.keys();
        // Rebound on each iteration to the first student found. When nobody matches, the code is
        // 0.
        courses.bind(1, int64_t(students.empty() ? 0 : students.front()));
        found = courses.keys().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["courses"] = double(found);
}

// ---- Payments over a period ----

std::string periodSql(const std::string &what)
{
    // The select list comes from the caller, so the same period serves both the rows and the sum.
    return "SELECT " + what + " FROM \"Paiement\" WHERE \"DatePaiement\" BETWEEN '" + PeriodFirstIso
        + "' AND '" + PeriodLastIso + "'";
}

void paymentPeriod(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    // In Code order, to compare with the view of the Table, which carries no sort here.
    Statement sql(school.sqlite->handle(), periodSql("\"Code\"") + " ORDER BY \"Code\"");
    if (!prepared(state, sql))
        return;
    const QString expression = periodFilter();
    // Checks once that both sides find the same payments, then times only the repeated filter.
    if (!filter(state, payments, expression) || !sameRows(state, visibleKeys(payments), sql.keys()))
        return;
    for (auto _ : state) {
        payments.SetFilter(expression);
        benchmark::DoNotOptimize(payments.RecordCount());
    }
    state.counters["matches"] = payments.RecordCount();
    payments.ClearFilter();
}

void paymentPeriodSqlite(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(), periodSql("\"Code\"") + " ORDER BY \"Code\"");
    if (!prepared(state, sql))
        return;
    size_t matches = 0;
    for (auto _ : state) {
        const std::vector<int> keys = sql.keys();
        matches = keys.size();
        benchmark::DoNotOptimize(keys.data());
    }
    state.counters["matches"] = double(matches);
}

// The walk every total screen does: First, the count once, then read and Next n times.
double walkSum(Table &table, int field)
{
    // Reads the count once after First, then the amount at each row before Next. The sum covers
    // whatever filter is in force on the table.
    table.First();
    const int n = table.RecordCount();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += table.real(field);
        table.Next();
    }
    return sum;
}

bool sameSum(benchmark::State &state, double tavelo, double sqlite)
{
    // The tolerance is relative because the walk and SUM may add in different orders. For a SQLite
    // total of 2000000 it allows 0.002; under 1 it allows 1e-9.
    if (std::abs(tavelo - sqlite) <= 1e-9 * std::max(1.0, std::abs(sqlite)))
        return true;
    static std::string message;
    message = "different totals: Table " + std::to_string(tavelo) + ", SQLite "
        + std::to_string(sqlite);
    state.SkipWithError(message.c_str());
    return false;
}

void paymentWalk(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    Statement sql(school.sqlite->handle(), periodSql("SUM(\"Montant\")"));
    if (!prepared(state, sql))
        return;
    // The field is looked up by name once, so the walk reads by index.
    const int amount = payments.fieldIndex(u"Montant");
    // The filter is set once, outside the loop, and the two totals are compared. The loop then
    // times only the walk.
    if (!filter(state, payments, periodFilter())
        || !sameSum(state, walkSum(payments, amount), sql.number()))
        return;
    double sum = 0;
    for (auto _ : state) {
        sum = walkSum(payments, amount);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

// Filter and walk together: what the payment control does when a date changes.
void paymentPeriodTotal(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    const int amount = payments.fieldIndex(u"Montant");
    const QString expression = periodFilter();
    for (auto _ : state) {
        // Here the filter is inside the loop, so each iteration pays for both the filter and the
        // walk.
        payments.SetFilter(expression);
        benchmark::DoNotOptimize(walkSum(payments, amount));
    }
    state.counters["rows"] = payments.RecordCount();
    payments.ClearFilter();
}

void paymentSumSqlite(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(), periodSql("SUM(\"Montant\")"));
    if (!prepared(state, sql))
        return;
    // Registered under PaymentPeriodTotal, where it pairs with the filter-and-walk of the Table.
    for (auto _ : state)
        benchmark::DoNotOptimize(sql.number());
}

// A name searched within the period, as the payment control combines them.
void paymentNameInPeriod(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    Statement sql(school.sqlite->handle(),
                  periodSql("\"Code\"") + " AND \"NomPrénom\" LIKE '%ali%' ORDER BY \"Code\"");
    if (!prepared(state, sql))
        return;
    // The name condition comes before the period here, while the SQL puts the period first. Both
    // ask for the same rows, which sameRows checks.
    const QString expression = QStringLiteral("NomPrénom like '*ali*' and ") + periodFilter();
    if (!filter(state, payments, expression) || !sameRows(state, visibleKeys(payments), sql.keys()))
        return;
    for (auto _ : state) {
        payments.SetFilter(expression);
        benchmark::DoNotOptimize(payments.RecordCount());
    }
    state.counters["matches"] = payments.RecordCount();
    payments.ClearFilter();
}

void paymentNameInPeriodSqlite(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(),
                  periodSql("\"Code\"") + " AND \"NomPrénom\" LIKE '%ali%' ORDER BY \"Code\"");
    if (!prepared(state, sql))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(sql.keys().size());
}

// The period again, with the rows in name order: every filter then sorts what it shows.
void paymentPeriodByName(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &payments = school.db[tables::Paiement];
    // Names are ordered by the FRENCH collation registered by Sqlite, ties broken by Code.
    // sameRows therefore also checks that the Table orders equal names by key.
    Statement sql(school.sqlite->handle(),
                  periodSql("\"Code\"") + " ORDER BY \"NomPrénom\" COLLATE FRENCH, \"Code\"");
    if (!prepared(state, sql))
        return;
    const QString expression = periodFilter();
    // The sort is set before the filter, so every timed SetFilter also sorts what it keeps.
    if (!payments.SetSort(QStringLiteral("NomPrénom ASC"))) {
        const std::string message = payments.lastError().toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    if (filter(state, payments, expression) && sameRows(state, visibleKeys(payments), sql.keys())) {
        for (auto _ : state) {
            payments.SetFilter(expression);
            benchmark::DoNotOptimize(payments.RecordCount());
        }
        state.counters["matches"] = payments.RecordCount();
    }
    // Sort and filter are cleared even when the check failed, for the benchmarks that follow.
    payments.SetSort(QString());
    payments.ClearFilter();
}

void paymentPeriodByNameSqlite(benchmark::State &state)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(),
                  periodSql("\"Code\"") + " ORDER BY \"NomPrénom\" COLLATE FRENCH, \"Code\"");
    if (!prepared(state, sql))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(sql.keys().size());
}

// ---- Locate by key ----

void locateCode(benchmark::State &state, QStringView tableName, int code)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Table &table = school.db[tableName];
    // Cleared so that Locate searches the whole table, not the view left by an earlier benchmark.
    table.ClearFilter();
    Statement sql(school.sqlite->handle(),
                  "SELECT \"NomPrénom\" FROM " + quoteIdentifier(tableName).toStdString()
                      + " WHERE \"Code\" = ?1");
    if (!prepared(state, sql))
        return;
    sql.bind(1, int64_t(code));
    // Locate must land on a row whose name is the one SQLite reads for the same Code; otherwise
    // nothing is timed.
    if (!table.Locate(QStringLiteral("Code"), {code})
        || table.text(u"NomPrénom").toStdString() != sql.text()) {
        state.SkipWithError("Locate did not find the row SQLite finds");
        return;
    }
    for (auto _ : state) {
        // First moves the cursor back before each Locate, so every search starts from the top, not
        // from the row already found.
        table.First();
        benchmark::DoNotOptimize(table.Locate(QStringLiteral("Code"), {code}));
        benchmark::DoNotOptimize(table.text(u"NomPrénom"));
    }
    // Where the row was found: how far a search from the top had to go.
    state.counters["position"] = table.currentPosition();
}

void locateCodeSqlite(benchmark::State &state, QStringView tableName, int code)
{
    School &school = School::get();
    if (!ready(state, school))
        return;
    Statement sql(school.sqlite->handle(),
                  "SELECT \"NomPrénom\" FROM " + quoteIdentifier(tableName).toStdString()
                      + " WHERE \"Code\" = ?1");
    if (!prepared(state, sql))
        return;
    for (auto _ : state) {
        // Bound again each time; text() reset the statement after the previous read.
        sql.bind(1, int64_t(code));
        benchmark::DoNotOptimize(sql.text());
    }
}

// Passed to runBenchmarks by main. Most names are "Question/Case/Table" and
// "Question/Case/SQLite", so each pair sits side by side in the report.
void registerBenchmarks()
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    // UseRealTime reports wall time, which includes the background threads and waits on the disk
    // that CPU time of this thread would miss.
    benchmark::RegisterBenchmark("Open19Tables/Table", openTables, Snapshot::Read)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Open19Tables/TableWithoutSnapshot", openTables, Snapshot::Off)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    // Each iteration deletes and writes the snapshot again, so fewer iterations are run.
    benchmark::RegisterBenchmark("Open19Tables/TableWritingSnapshot", openTables, Snapshot::Written)
        ->Unit(kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ReadFile/Database", readFile, false)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ReadFile/Snapshot", readFile, true)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Open19Tables/SQLite", openTablesSqlite)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StartToLogin/Table", startToLogin)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("QuitWhileLoading/Table", quitWhileLoading)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    // No fixed iteration count: the library repeats the cheap refresh until the timing is steady.
    for (QStringView name : {tables::Etudiant, tables::Paiement}) {
        const std::string n = name.toString().toStdString();
        benchmark::RegisterBenchmark(("RefreshUnchanged/" + n + "/Table").c_str(), refreshUnchanged,
                                     name)
            ->Unit(kMicrosecond)
            ->UseRealTime();
    }
    // Twenty iterations move the rewritten rows over Codes 1 to 200 and leave no inserted payment
    // behind.
    benchmark::RegisterBenchmark("RefreshChanged/Paiement/Table", refreshChanged)
        ->Unit(kMillisecond)
        ->Iterations(20)
        ->UseRealTime();
    for (QStringView name :
         {tables::Etudiant, tables::PlanningCours, tables::Paiement, tables::Frais}) {
        const std::string n = name.toString().toStdString();
        benchmark::RegisterBenchmark(("OpenTable/" + n + "/Table").c_str(), openTable, name)
            ->Unit(kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("OpenTable/" + n + "/SQLite").c_str(), openTableSqlite, name)
            ->Unit(kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
    // One Table and one SQLite benchmark for each needle.
    for (const char *needle : Needles) {
        const std::string n = needle;
        benchmark::RegisterBenchmark(("GlobalSearch/" + n + "/Table").c_str(), searchStudents,
                                     needle)
            ->Unit(kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("GlobalSearch/" + n + "/SQLite").c_str(),
                                     searchStudentsSqlite, needle)
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("GlobalSearchFirst/ali/Table", searchStudentsFirst, "ali")
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SortByNameFirst/Etudiant/Table", sortStudentsFirst)
        ->Unit(kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
    // The untimed shorter texts are the empty text, "a" and "al" in turn.
    for (const char *text : {"a", "al", "ali"}) {
        benchmark::RegisterBenchmark((std::string("GlobalSearchTyped/") + text + "/Table").c_str(),
                                     globalSearchTyped, text)
            ->Unit(kMillisecond)
            ->UseRealTime();
    }
    // Both sides search "ali" and read the first student's courses.
    benchmark::RegisterBenchmark("SearchKeystroke/ali/Table", searchKeystroke, "ali")
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SearchKeystroke/ali/SQLite", searchKeystrokeSqlite, "ali")
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriod28Days/Table", paymentPeriod)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriod28Days/SQLite", paymentPeriodSqlite)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentWalkSum/Table", paymentWalk)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriodTotal/Table", paymentPeriodTotal)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriodTotal/SQLite", paymentSumSqlite)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriodByName/Table", paymentPeriodByName)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentPeriodByName/SQLite", paymentPeriodByNameSqlite)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentNameInPeriod/Table", paymentNameInPeriod)
        ->Unit(kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaymentNameInPeriod/SQLite", paymentNameInPeriodSqlite)
        ->Unit(kMillisecond)
        ->UseRealTime();
    // Near the end: a linear search pays the most there.
    const int student = g_size.students - 10;
    const int payment = g_size.payments - 10;
    // Codes ten below the counts in g_size, as the comment above says: near the end of a linear
    // search.
    benchmark::RegisterBenchmark("LocateCode/Etudiant/Table", locateCode, tables::Etudiant, student)
        ->Unit(kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("LocateCode/Etudiant/SQLite", locateCodeSqlite, tables::Etudiant,
                                 student)
        ->Unit(kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("LocateCode/Paiement/Table", locateCode, tables::Paiement, payment)
        ->Unit(kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("LocateCode/Paiement/SQLite", locateCodeSqlite, tables::Paiement,
                                 payment)
        ->Unit(kMicrosecond)
        ->UseRealTime();
}

} // namespace

// tavelo_bench_tables [--school=DIR] [Google Benchmark options]. The school is made on the first
// run and reused afterwards.
int main(int argc, char **argv)
{
    // Made first, before any Qt class is used.
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv, QStringLiteral(TAVELO_STRESS_DEFAULT));
    g_size.paymentsByDate = args.paymentsByDate;
    g_folder = args.school;
    const QString path = bench::stressDatabasePath(g_folder);
    QString why;
    // When the school is missing or does not fit g_size, why holds the reason and the school is
    // made again.
    if (!bench::isStressSchoolReady(path, g_size, &why)) {
        std::fprintf(stderr, "Making the stress school (%s) at %s; this takes about 15 s.\n",
                     qPrintable(why), qPrintable(path));
        QString error;
        if (!bench::makeStressSchool(g_folder, g_size, &error)) {
            std::fprintf(stderr, "tavelo_bench_tables: %s\n", qPrintable(error));
            return 1;
        }
    }
    // Puts the school's path into the report's context, so a result says which file it was
    // measured on.
    benchmark::AddCustomContext("school", path.toStdString());
    // Registration happens inside runBenchmarks, after g_size and g_folder are set, since
    // registerBenchmarks reads them.
    return bench::runBenchmarks(args, registerBenchmarks);
}
