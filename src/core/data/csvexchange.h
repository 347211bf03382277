#pragma once

#include <QByteArray>
#include <QString>

namespace tavelo {

class Table;

// Lists to and from a spreadsheet: UTF-8, RFC 4180 quoting, CRLF line ends, a header of the
// field names in schema order, dates dd/mm/yyyy, numbers with a point and no grouping, blobs
// left empty.
QByteArray exportCsv(const Table &table);

// Appends the rows of `csv` (same form; the header names the fields, in any order and any
// subset) through the open table in one transaction. The key is assigned by the store and blob
// columns are ignored. A bad line refuses the whole import, names the line and field, and writes
// nothing. Returns the number of rows added, or -1 with `error` set.
int importCsv(Table &table, const QByteArray &csv, QString *error);

} // namespace tavelo
