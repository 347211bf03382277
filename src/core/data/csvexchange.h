#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QIODevice;

namespace tavelo {

class Store;
class Table;
struct TableDef;
class FilterExpression;

// Lists to and from a spreadsheet: UTF-8, RFC 4180 quoting, CRLF line ends, a header of the
// field names in schema order, dates dd/mm/yyyy, numbers with a point and no grouping and never
// in exponent form, blobs and secrets (passwords) left empty.
QByteArray exportCsv(const Table &table);
bool exportCsv(const Table &table, QIODevice &out);
// The whole table in key order, or the rows `filter` keeps, straight from the file, without
// opening the table: the same bytes as the open table's export with that filter and no sort,
// and nothing written when a value of the file cannot be read.
bool exportCsv(Store &store, const TableDef &table, QIODevice &out, QString *error,
               const FilterExpression *filter = nullptr);

struct ImportOptions
{
    // Checks or completes a row (one value per field in schema order, already of the fields'
    // types) before it is stored; false refuses the import with `error`.
    std::function<bool(std::vector<QVariant> &row, QString *error)> prepareRow;
    // Called every few thousand lines with the number of lines read so far.
    std::function<void(qint64 lines)> progress;
};

// Appends the rows of a CSV (same form; the header names the fields, in any order and any
// subset) in one transaction. The key is assigned by the store and blob columns are ignored.
// Texts must be valid UTF-8 without control characters other than tabs (and line breaks in
// multi-line fields). A bad line refuses the whole import, names the line and field, and
// writes nothing. Returns the number of rows added, or -1 with `error` set.
//
// This form streams: the input is read a block at a time and rows go to the file as they come,
// so an import of any size takes little memory. The open table of that name, if any, must be
// refreshed after it.
qint64 importCsv(Store &store, const TableDef &table, QIODevice &input, QString *error,
                 const ImportOptions &options = {});
// Through the open table, which shows the new rows at once.
int importCsv(Table &table, const QByteArray &csv, QString *error,
              const ImportOptions &options = {});

} // namespace tavelo
