#pragma once

#include <QString>

class QSqlError;

namespace tavelo {

// What the clerk is told for the failures a school meets, in place of the engine's English.
QString diskFullText();
QString databaseBusyText();
QString databaseReadOnlyText(const QString &path);

// The cause of an SQLite result code (extended or not) in French, with what to do; empty for
// a code that has no plainer words than the engine's.
QString sqliteCauseText(int code);
// An error of the engine for the clerk: its cause in French when known, else its own text.
QString databaseErrorText(const QSqlError &error);

} // namespace tavelo
