/*
 * Writes and reads the snapshot file. The file holds an opening mark, the stamp, a table count,
 * and one header entry per table (name, signature, log mark, row count, offset of its columns).
 * Then come each table's columns in field order, and a closing mark. save writes a temporary file,
 * writes the header twice (first with zero offsets, then with the real ones) and renames it over
 * the target. open reads only the header, and load opens the file afresh to read one table from
 * its offset.
 */
#include "columnsnapshot.h"

#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tavelo {

namespace {

constexpr char Magic[8] = {'T', 'A', 'V', 'C', 'O', 'L', '0', '1'};
constexpr char End[8] = {'F', 'I', 'N', 'C', 'O', 'L', '0', '1'};
// Limits on the table count and on name and signature lengths. They are checked before reading or
// allocating, so a damaged header cannot ask for a huge read.
constexpr uint32_t MostTables = 64;
constexpr uint32_t LongestName = 1 << 16;

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const QString &path)
{
    File file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    // A 1 MiB buffer, since columns are read in large blocks.
    if (file)
        std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    return file;
}

template<typename T> bool put(std::FILE *f, const T &value)
{
    return std::fwrite(&value, sizeof value, 1, f) == 1;
}

template<typename T> bool get(std::FILE *f, T &value)
{
    return std::fread(&value, sizeof value, 1, f) == 1;
}

// Each byte string is written as a uint32 length followed by its bytes.
bool putBytes(std::FILE *f, const QByteArray &bytes)
{
    return put(f, uint32_t(bytes.size()))
        && (bytes.isEmpty()
            || std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size()));
}

bool getBytes(std::FILE *f, QByteArray &bytes)
{
    uint32_t size = 0;
    if (!get(f, size) || size > LongestName)
        return false;
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    return size == 0 || std::fread(bytes.data(), 1, size, f) == size;
}

} // namespace

QString ColumnSnapshot::pathFor(const QString &databasePath)
{
    return databasePath + QStringLiteral(".colonnes");
}

// Each field contributes its name, a colon, its type number and a semicolon, in field order.
// Renaming, retyping, adding or reordering a field therefore changes the signature.
QByteArray ColumnSnapshot::signature(const TableDef &table)
{
    QByteArray out;
    for (const FieldDef &f : table.fields) {
        out += f.name.toUtf8();
        out += ':';
        out += QByteArray::number(int(f.type));
        out += ';';
    }
    return out;
}

bool ColumnSnapshot::open(const QString &file)
{
    m_file = file;
    m_entries.clear();
    // State is reset first, so a failed open leaves no entries and a stamp at position -1.
    m_stamp = Stamp();
    File f = openForReading(file);
    if (!f)
        return false;
    char magic[8];
    char end[8];
    uint32_t count = 0;
    // A file cut short (a full disk, a crash while writing) lacks its closing mark.
    if (std::fread(magic, 1, 8, f.get()) != 8 || std::memcmp(magic, Magic, 8) != 0
        || std::fseek(f.get(), -8, SEEK_END) != 0 || std::fread(end, 1, 8, f.get()) != 8
        || std::memcmp(end, End, 8) != 0 || std::fseek(f.get(), 8, SEEK_SET) != 0
        || !get(f.get(), m_stamp.position) || !get(f.get(), m_stamp.token) || !get(f.get(), count)
        || count > MostTables)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        QByteArray name;
        if (!getBytes(f.get(), name) || !getBytes(f.get(), e.signature) || !get(f.get(), e.mark)
            || !get(f.get(), e.rows) || !get(f.get(), e.offset) || e.rows > uint64_t(INT32_MAX))
            return false;
        e.table = QString::fromUtf8(name);
        m_entries.push_back(std::move(e));
    }
    return true;
}

const ColumnSnapshot::Entry *ColumnSnapshot::entry(const TableDef &table) const
{
    const QByteArray wanted = signature(table);
    for (const Entry &e : m_entries) {
        // Both name and signature must match. A table whose fields changed finds no entry and is
        // read from the database.
        if (e.table == table.name && e.signature == wanted)
            return &e;
    }
    return nullptr;
}

bool ColumnSnapshot::load(const Entry &entry, const TableDef &table,
                          std::vector<Column> &columns) const
{
    columns.clear();
    // A fresh handle per call, so loads on several threads never share a file position.
    File f = openForReading(m_file);
    if (!f || std::fseek(f.get(), long(entry.offset), SEEK_SET) != 0)
        return false;
    columns.reserve(table.fields.size());
    for (const FieldDef &field : table.fields) {
        columns.emplace_back(field.type);
        // Every column is read with the entry's row count. On any failure all columns are dropped,
        // so the caller never gets a partly read table.
        if (!columns.back().read(f.get(), size_t(entry.rows))) {
            columns.clear();
            return false;
        }
    }
    return true;
}

bool ColumnSnapshot::save(const QString &file, const Stamp &stamp,
                          const std::vector<const TableDef *> &tables,
                          const std::vector<const std::vector<Column> *> &columns,
                          const std::vector<qint64> &marks)
{
    const QString temporary
        = file + QStringLiteral(".%1").arg(QRandomGenerator::system()->generate());
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // The rows are the school's: no more readable than the database itself.
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    File f(::fdopen(fd, "wb"));
    // If fdopen fails, the descriptor is still open, so it is closed here and the temporary file
    // removed.
    if (!f) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        return false;
    }
    std::setvbuf(f.get(), nullptr, _IOFBF, 1 << 20);
    auto writeHeader = [&](const std::vector<int64_t> &offsets) {
        bool ok = std::fseek(f.get(), 0, SEEK_SET) == 0 && std::fwrite(Magic, 1, 8, f.get()) == 8
            && put(f.get(), stamp.position) && put(f.get(), stamp.token)
            && put(f.get(), uint32_t(tables.size()));
        for (size_t i = 0; ok && i < tables.size(); ++i) {
            // The row count comes from the first column; a table with no columns is written with 0
            // rows.
            const auto rows = uint64_t(columns[i]->empty() ? 0 : columns[i]->front().size());
            ok = putBytes(f.get(), tables[i]->name.toUtf8())
                && putBytes(f.get(), signature(*tables[i])) && put(f.get(), marks[i])
                && put(f.get(), rows) && put(f.get(), offsets[i]);
        }
        return ok;
    };
    std::vector<int64_t> offsets(tables.size(), 0);
    // The header is written first with zero offsets to reserve its space. Names, signatures and
    // counts are the same both times, so the second write fills exactly the same bytes.
    bool ok = writeHeader(offsets);
    for (size_t i = 0; ok && i < tables.size(); ++i) {
        // Each table's columns start where the writing stands now; that position becomes its
        // offset in the header.
        offsets[i] = int64_t(std::ftell(f.get()));
        for (const Column &c : *columns[i])
            ok = ok && c.write(f.get());
    }
    // The closing mark is written after every column. The header is then written again at the
    // start with the real offsets.
    ok = ok && std::fseek(f.get(), 0, SEEK_END) == 0 && std::fwrite(End, 1, 8, f.get()) == 8
        && writeHeader(offsets) && std::fflush(f.get()) == 0;
    // The file is closed before it is renamed.
    f.reset();
    // The rename puts the new file in place of the old one in a single step. On any failure, the
    // temporary file is removed and the old snapshot stays as it was.
    if (!ok || std::rename(temporaryName.constData(), QFile::encodeName(file).constData()) != 0) {
        ::unlink(temporaryName.constData());
        return false;
    }
    return true;
}

} // namespace tavelo
