#pragma once

#include <QString>
#include <functional>

namespace tavelo {

// Called between the steps of a long copy with the share done (0 to 1); returning false stops
// the copy.
using CopyProgress = std::function<bool(double done)>;

// Copies the database at `source` into the new file `target` through SQLite's backup API, on a
// connection of its own: the copy is the database as one transaction saw it, with what its -wal
// file holds, whatever other connections write meanwhile. `target` must not exist; it is made
// readable by its owner only and is a plain file (no -wal) when this returns true.
bool snapshotDatabase(const QString &source, const QString &target, QString *error,
                      const CopyProgress &progress = {});

// The school on the server named by `keywords` copied into the new file `target`, as one
// repeatable-read snapshot of the server: the same file a snapshot of a school file gives.
bool snapshotServer(const QString &keywords, const QString &target, QString *error,
                    const CopyProgress &progress = {});

} // namespace tavelo
