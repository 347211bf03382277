#pragma once

#include "core/data/schooltransfer.h"
#include "core/startup/schoolsetup.h"

#include <QString>
#include <functional>

namespace tavelo {

class WorkFolder;

using TransferProgress = std::function<bool(double done)>;

// Whether a school may be put on the server through `store`: not as a role that can do
// anything on the whole server, unless `allowSuperuser` says it is meant. The desks should log
// in as a role that owns the school's database and nothing else.
bool checkServerRole(Store &store, bool allowSuperuser, QString *error);

// A new school on the empty database of the server named by `keywords`: built as a file in a
// temporary folder exactly as createSchoolDatabase() builds one, then copied to the server in
// one transaction, all or nothing. Refuses a database that holds a school.
bool createSchoolOnServer(const QString &keywords, const QString &adminName,
                          const QString &adminPassword, const QDate &today, bool allowSuperuser,
                          SchoolTally *tally, QString *error, const SchoolCreation &how = {});

// Copies the school file of `folder` to the empty database named by `keywords`; the file is
// only read.
bool moveSchoolToServer(const WorkFolder &folder, const QString &keywords, bool allowSuperuser,
                        SchoolTally *tally, QString *error, const TransferProgress &progress = {});

// Copies the server school of `folder` into its database file, which must not exist yet; the
// server is only read. The file appears whole or not at all.
bool moveSchoolToFile(const WorkFolder &folder, SchoolTally *tally, QString *error,
                      const TransferProgress &progress = {});

} // namespace tavelo
