/*
 * Supplies the deterministic pieces for bulk test data: a splitmix64 random source whose draws are
 * reduced by remainder into ranges, percentages and picks from fixed arrays, helpers that format
 * Julian days as ISO dates and fold accented names into lowercase ASCII, and an Inserter that
 * prepares one INSERT naming every schema field of a table. Callers look up each field's parameter
 * number once, bind values for a row, then call insert(), which steps, resets and clears the
 * bindings so the next row starts all null.
 */
#pragma once

#include "core/data/schema.h"

#include <QDate>
#include <cstdint>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <string_view>

// Writing many rows fast and the same way every time: a seeded random source and one prepared
// INSERT per table, straight through SQLite.
namespace tavelo::bench {

// splitmix64: tiny, fast, and the same sequence on every compiler and library, which the
// standard distributions do not promise.
class Random
{
public:
    explicit Random(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Maps the full 64-bit draw into 0 to n-1 by remainder, so n must be positive.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Inclusive at both ends: between(3, 5) is 3 plus below(3), so 3, 4 or 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Out of 100, so chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return below(100) < percent; }
    template<typename T, size_t N> const T &pick(const T (&list)[N]) { return list[below(int(N))]; }

private:
    uint64_t m_state;
};

// Formats a Julian day as YYYY-MM-DD, the text the date columns receive.
inline std::string isoDate(int julianDay)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    return buffer;
}

inline std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// The ASCII form of a name for an e-mail address.
inline std::string mailPart(std::string_view name)
{
    // Multibyte UTF-8 letters are matched before the byte-by-byte pass, so each becomes one ASCII
    // letter instead of being dropped as a non-alphanumeric byte.
    static const std::pair<std::string_view, char> accents[]
        = {{"é", 'e'}, {"è", 'e'}, {"ë", 'e'}, {"ê", 'e'}, {"É", 'e'}, {"ï", 'i'},
           {"î", 'i'}, {"ç", 'c'}, {"à", 'a'}, {"â", 'a'}, {"ô", 'o'}, {"ü", 'u'}};
    std::string out;
    for (size_t i = 0; i < name.size();) {
        bool replaced = false;
        for (const auto &[from, to] : accents) {
            if (name.substr(i).starts_with(from)) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        // Anything but an ASCII letter or digit is skipped, so "Aït-Ali" comes out as "aitali".
        const char c = name[i++];
        if (c >= 'A' && c <= 'Z')
            out += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

// One prepared INSERT over every field of a table, the key included so that relations are
// exact. Fields left unbound are written as null.
class Inserter
{
public:
    Inserter(sqlite3 *db, QStringView table)
        : m_db(db)
        , m_def(*Schema::table(table))
    {
        std::string names;
        std::string marks;
        for (const FieldDef &f : m_def.fields) {
            if (!names.empty()) {
                names += ',';
                marks += ',';
            }
            names += quoteIdentifier(f.name).toStdString();
            marks += '?';
        }
        const std::string sql = "INSERT INTO " + quoteIdentifier(m_def.name).toStdString() + " ("
            + names + ") VALUES (" + marks + ")";
        // A failed prepare only records the message; insert() then refuses every row and the
        // caller reports error().
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_statement, nullptr)
            != SQLITE_OK)
            m_error = sqlite3_errmsg(db);
    }
    ~Inserter() { sqlite3_finalize(m_statement); }
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    // Returns the 1-based SQLite parameter number, which is the field's position in the column
    // list plus one; an unknown name stops the program.
    int field(QStringView name) const
    {
        const int index = m_def.fieldIndex(name);
        if (index < 0)
            qFatal("stress school: no field %s in %s", qPrintable(name.toString()),
                   qPrintable(m_def.name.toString()));
        return index + 1;
    }
    void text(int at, std::string_view value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the string from
        // isoDate can be passed.
        sqlite3_bind_text(m_statement, at, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int at, int64_t value) { sqlite3_bind_int64(m_statement, at, value); }
    void real(int at, double value) { sqlite3_bind_double(m_statement, at, value); }
    void date(int at, int julianDay) { text(at, isoDate(julianDay)); }

    bool insert()
    {
        if (!m_error.empty())
            return false;
        const int status = sqlite3_step(m_statement);
        if (status != SQLITE_DONE)
            m_error = sqlite3_errmsg(m_db);
        // Reset and clear run after a failure too, so fields left unbound on the next row are null
        // rather than left over from this one.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return status == SQLITE_DONE;
    }
    const std::string &error() const { return m_error; }

private:
    sqlite3 *m_db;
    const TableDef &m_def;
    sqlite3_stmt *m_statement = nullptr;
    std::string m_error;
};

} // namespace tavelo::bench
