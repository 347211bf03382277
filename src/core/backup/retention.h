#pragma once

#include "core/backup/backupsettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavelo {

// The day an archive of the program was written, from its name "DBTavelo_le_ddMMyyyy.zip";
// null for any other name, so that no other file is ever taken for one.
QDate archiveDay(const QString &fileName);

// Of the days archives were written, the ones whose archive stays: the newest `daily` days,
// the newest archive of each of the newest `weekly` weeks (ISO weeks, Monday first) and of each
// of the newest `monthly` months; the newest archive always stays.
QList<QDate> keptArchiveDays(QList<QDate> days, const RetentionRule &rule);

// The program's archives of `folder` (by name, newest first).
QStringList programArchives(const QString &folder);

// Removes the program's archives of `folder` the rule does not keep; other files stay whatever
// their name. `removed` receives the names removed; false, saying why, when one would not go.
bool pruneArchives(const QString &folder, const RetentionRule &rule, QStringList *removed,
                   QString *error);

} // namespace tavelo
