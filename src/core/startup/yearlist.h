#pragma once

#include <QDate>

namespace tavelo {

class Table;

// Appends today's year to `Année` when its last row holds an earlier year (compared as text) or
// the table is empty. One year at most per start: a gap of years is not filled. Returns false
// only when the write failed.
bool appendCurrentYear(Table &years, const QDate &today);

} // namespace tavelo
