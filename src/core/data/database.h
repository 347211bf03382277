#pragma once

#include "schema.h"
#include "store.h"
#include "table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tavelo {

// The connection and the open tables (the school's 19 and the program's own), kept for the
// whole run.
class Database final : public QObject
{
    Q_OBJECT

public:
    Database();
    ~Database() override;
    Q_DISABLE_COPY_MOVE(Database)

    // Opens the connection, then the tables in start-up order. On a failure, stops there with
    // the error's own text; the tables opened so far stay open.
    bool open(const QString &path, const QString &password, QString *error);
    bool open(const DatabaseAddress &address, const QString &password, QString *error);
    // The same, but only the tables of `first` are read before it returns; the others are read
    // on worker threads and handed over on this thread (loaded()). The checks of every table,
    // in start-up order, are done before it returns, so a missing table or field is reported
    // here; a table that fails to read is reported by loadError().
    bool openInBackground(const DatabaseAddress &address, const QString &password,
                          const std::vector<QStringView> &first, QString *error);
    void close();
    // For a file replaced underneath (a restore): drops pending edits and closes the connection,
    // keeping the table objects that screens hold.
    void suspend();
    // Opens the connection again and reads every table whole into the same objects, their
    // filters and sorts lifted: the rows in memory belonged to the file replaced. False, with
    // the error's own text, when a table is missing or cannot be read.
    bool reopenWhole(const DatabaseAddress &address, const QString &password, QString *error);

    // The tables are still being read in the background.
    bool isLoading() const { return m_loader != nullptr; }
    // Tables read so far out of the ones read in the background, for a progress display.
    int loadedTables() const;
    int tablesToLoad() const;
    // Waits for the background read and takes its tables; false when one failed to read.
    bool awaitLoad() const;
    QString loadError() const { return m_loadError; }
    // Whether the tables may come from the column snapshot beside the file (see
    // columnsnapshot.h); on unless turned off, for measuring.
    void setUseSnapshot(bool use) { m_useSnapshot = use; }
    // Tables of the last opening that came from the snapshot.
    int snapshotTables() const { return m_snapshotTables; }

    Store &store() { return m_store; }
    // On a server: the tables other desks changed, refreshed at the next idle moment after the
    // server says so; a table being edited waits for its edit to end.
    void refreshChangedElsewhere();
    // The open table of that name, or null when it is not open. A table still being read is
    // waited for.
    Table *table(QStringView name) const;
    Table &operator[](QStringView name) const;
    int openTableCount() const;

Q_SIGNALS:
    // The background read ended, with or without loadError().
    void loaded();
    // Tables refreshed because another desk changed them.
    void refreshedFromElsewhere(const QStringList &tables);

private:
    struct Loader;
    Table *findTable(QStringView name) const;
    void finishLoad() const;
    void listenToOtherDesks();
    // Adds the program's own tables to `tables` once made where missing; the ones that cannot be
    // made are open empty.
    bool openOwnTables(std::vector<const TableDef *> &tables, QString *error);

    QStringList m_changedElsewhere;
    QTimer *m_refreshTimer = nullptr;

    mutable Store m_store;
    mutable std::vector<std::unique_ptr<Table>> m_tables;
    mutable std::unique_ptr<Loader> m_loader;
    mutable QString m_loadError;
    bool m_useSnapshot = true;
    mutable int m_snapshotTables = 0;
};

} // namespace tavelo
