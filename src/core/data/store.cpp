#include "store.h"

#include "changelog.h"
#include "columnsnapshot.h"
#include "fields.h"
#include "fieldvalue.h"
#include "storeerrors.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace tavelo {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tavelo-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The engine's last error on `db` (or `code`), in French when its cause is one a school meets.
QString engineMessage(sqlite3 *db, int code = SQLITE_OK)
{
    const int rc = db ? sqlite3_extended_errcode(db) : code;
    const QString cause = sqliteCauseText(rc);
    if (!cause.isEmpty())
        return cause;
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

QString writeFailed(const QSqlError &e)
{
    return QStringLiteral("L'écriture dans la base de données a échoué : %1")
        .arg(databaseErrorText(e));
}

// A full disk or a locked file is said in plain words, whichever interface met it.
QString engineWriteFailed(sqlite3 *db, const QString &driverTail)
{
    QString why = sqliteCauseText(sqlite3_extended_errcode(db));
    if (why.isEmpty())
        why = QString::fromUtf8(sqlite3_errmsg(db)) + driverTail;
    return QStringLiteral("L'écriture dans la base de données a échoué : %1").arg(why);
}

QString goneRow(const TableDef &table)
{
    return QStringLiteral("Cette ligne de « %1 » n'existe plus : un autre poste l'a supprimée.")
        .arg(table.name);
}

bool execute(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(error,
                    QStringLiteral("Erreur de la base de données : %1")
                        .arg(databaseErrorText(q.lastError())));
    return true;
}

QString selectAll(const TableDef &table)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(names.join(u','), quoteIdentifier(table.name), quoteIdentifier(table.key().name));
}

QByteArray selectWhere(const TableDef &table, const QString &where)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(names.join(u','), quoteIdentifier(table.name), where,
             quoteIdentifier(table.key().name))
        .toUtf8();
}

// The day of a date in its stored form, "yyyy-mm-dd", with at most a time of day after it
// ("yyyy-mm-ddThh:mm:ss", as other tools write it); NullDay for anything else.
int32_t isoDay(const unsigned char *text, int size)
{
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return Column::NullDay;
    if (size > 10) {
        const bool time = size >= 19 && (text[10] == 'T' || text[10] == ' ') && text[13] == ':'
            && text[16] == ':' && digits(11, 2) >= 0 && digits(14, 2) >= 0 && digits(17, 2) >= 0;
        const bool fraction
            = size == 19 || (text[19] == '.' && size > 20 && digits(20, size - 20) >= 0);
        if (!time || !fraction)
            return Column::NullDay;
    }
    const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
    return d.isValid() && d.year() > 0 ? int32_t(d.toJulianDay()) : Column::NullDay;
}

// A value of the file that does not fit its field: reported, never turned into another value.
QString unreadable(const TableDef &table, qint64 key, const FieldDef &field, const QString &value,
                   const QString &expected)
{
    return QStringLiteral("Table « %1 », ligne de clé %2, champ « %3 » : « %4 » n'est pas %5.")
        .arg(table.name)
        .arg(key)
        .arg(field.name.toString(), excerpt(value), expected);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

} // namespace

QVariant toBindValue(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        switch (field.type) {
        case FieldType::Float:
            return QVariant(QMetaType::fromType<double>());
        case FieldType::Blob:
            return QVariant(QMetaType::fromType<QByteArray>());
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::DateTime:
            return QVariant(QMetaType::fromType<QString>());
        default:
            return QVariant(QMetaType::fromType<int>());
        }
    }
    switch (field.type) {
    case FieldType::DateTime:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

Store::Store()
    : m_connectionName(nextConnectionName())
{
}

Store::~Store()
{
    close();
}

QSqlDatabase Store::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Store::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

bool Store::open(const QString &path, const QString &password, QString *error, Access access)
{
    close();
    if (!QFileInfo::exists(path))
        return fail(error, QStringLiteral("La base de données est introuvable : %1").arg(path));
    // SQLite would make any empty or foreign file into a new database on its first write; a
    // locked, read-only or full file is said now, not after the busy timeout or at the first
    // write.
    if (const QString problem = fileProblem(path, access); !problem.isEmpty())
        return fail(error, problem);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setPassword(password);
        db.setConnectOptions(
            access == Access::ReadOnly
                ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString message = databaseErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error,
                        QStringLiteral("Impossible d'ouvrir la base de données : %1").arg(message));
        }
        // WAL lets a second desk read while one writes; FULL makes every commit survive a
        // power cut. A reader changes nothing, not even the journal mode.
        QString message;
        const bool ready = access == Access::ReadOnly
            ? execute(db, QStringLiteral("PRAGMA query_only=ON"), &message)
            : execute(db, QStringLiteral("PRAGMA journal_mode=WAL"), &message)
                && execute(db, QStringLiteral("PRAGMA synchronous=FULL"), &message)
                && execute(db, QStringLiteral("PRAGMA foreign_keys=OFF"), &message);
        if (!ready) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error, message);
        }
    }
    m_path = path;
    m_readOnly = access == Access::ReadOnly;
    m_generation = 0;
    m_dataVersion = -1;
    loadLoggedTables();
    return true;
}

bool Store::isDatabaseFile(const QString &path)
{
    // Asked through SQLite, never through a descriptor of our own: closing any descriptor of a
    // file drops every lock this process holds on it, and another program closing the school
    // would then take the write-ahead log, and this desk's next writes, away with it. SQLite
    // keeps its own descriptors open while a connection of this process holds locks.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) // an empty file is an empty database to SQLite
        return false;
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // A file another program holds locked is still a database.
    return rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

QString Store::fileProblem(const QString &path, Access access, Problem *kind)
{
    Problem ignored;
    if (!kind)
        kind = &ignored;
    *kind = Problem::Other;
    const QString notDatabase
        = QStringLiteral("Ce fichier n'est pas une base de données Tavelo : %1").arg(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) {
        *kind = info.isFile() ? Problem::NotDatabase : Problem::Other;
        return info.isFile() ? notDatabase
                             : QStringLiteral("La base de données est introuvable : %1").arg(path);
    }
    // SQLite writes its -wal and -shm files beside the database.
    if (access == Access::ReadWrite
        && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
        return databaseReadOnlyText(path);
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // Long enough for another desk's commit, short enough not to look like a hang.
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    const QString engineText = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    switch (rc & 0xff) {
    case SQLITE_OK:
        *kind = Problem::None;
        return {};
    case SQLITE_NOTADB:
        *kind = Problem::NotDatabase;
        return notDatabase;
    case SQLITE_CORRUPT:
        *kind = Problem::Damaged;
        return QStringLiteral("La base de données est endommagée (%1) : restaurez une "
                              "sauvegarde.")
            .arg(path);
    default:
        break;
    }
    if (const QString cause = sqliteCauseText(rc); !cause.isEmpty())
        return cause;
    // Reading a database in WAL needs room for its -shm file.
    const QStorageInfo disk(info.absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20))
        return diskFullText();
    return QStringLiteral("Impossible de lire la base de données %1 : %2").arg(path, engineText);
}

bool Store::create(const QString &path, QString *error)
{
    // Made here, owner-only and only if absent, so that SQLite and its -wal and -shm files (which
    // take the mode of the database) never open the school to other users of the machine.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return fail(error, QStringLiteral("Une base de données existe déjà : %1").arg(path));
        return fail(error,
                    QStringLiteral("Impossible de créer la base de données %1 : %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    const QString name = nextConnectionName();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = fail(error,
                      QStringLiteral("Impossible de créer la base de données : %1")
                          .arg(db.lastError().text()));
        } else {
            ok = execute(db, QStringLiteral("PRAGMA journal_mode=WAL"), error)
                && execute(db, QStringLiteral("PRAGMA synchronous=FULL"), error)
                && db.transaction();
            for (const TableDef &t : Schema::tables()) {
                if (ok)
                    ok = execute(db, Schema::createStatement(t), error);
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }
    return ok;
}

void Store::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_path.clear();
    m_logged.clear();
}

bool Store::checkTable(const TableDef &table, QString *error)
{
    QSqlDatabase db = connection();
    const QSqlRecord record = db.record(table.name.toString());
    if (record.isEmpty()) {
        return fail(
            error,
            QStringLiteral("La table « %1 » est absente de la base de données.").arg(table.name));
    }
    for (const FieldDef &f : table.fields) {
        if (record.indexOf(f.name.toString()) < 0) {
            return fail(error,
                        QStringLiteral("Le champ « %1 » est absent de la table « %2 ».")
                            .arg(f.name, table.name));
        }
    }
    return true;
}

namespace {

void emptyColumns(const TableDef &table, std::vector<Column> &columns)
{
    columns.clear();
    columns.reserve(table.fields.size());
    for (const FieldDef &f : table.fields)
        columns.emplace_back(f.type);
}

} // namespace

bool Store::readTable(const TableDef &table, std::vector<Column> &columns, QString *error,
                      qint64 *mark)
{
    emptyColumns(table, columns);
    if (mark)
        *mark = -1;
    qint64 unused = -1;
    if (sqlite3 *db = sqliteHandle(connection()))
        return readTableFast(db, table, isLogged(table), columns, error, mark ? mark : &unused,
                             &m_rowsRead);
    return readTableGeneric(table, columns, error);
}

namespace {

// Whether the snapshot's anchor is still in the log as written, and not so far behind that
// bringing its tables up to date would cost more than reading them.
bool snapshotHolds(sqlite3 *db, const ColumnSnapshot::Stamp &stamp)
{
    constexpr qint64 MostBehind = 50000;
    const QByteArray sql
        = QStringLiteral("SELECT %1, %2, (SELECT max(%3) FROM %4) FROM %4 "
                         "WHERE %3 = ?1")
              .arg(quoteIdentifier(changelog::TableName), quoteIdentifier(changelog::Key),
                   quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table))
              .toUtf8();
    sqlite3_stmt *statement = nullptr;
    bool holds = false;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, stamp.position);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            holds = name && QString::fromUtf8(name) == ColumnSnapshot::Anchor
                && sqlite3_column_type(statement, 1) == SQLITE_INTEGER
                && sqlite3_column_int64(statement, 1) == stamp.token
                && sqlite3_column_int64(statement, 2) - stamp.position <= MostBehind;
        }
    }
    sqlite3_finalize(statement);
    return holds;
}

// Adds the anchor of a new snapshot to the log, after every table in it was read.
bool writeAnchor(const QByteArray &file, ColumnSnapshot::Stamp &stamp)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                              nullptr)
        == SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    if (ok) {
        sqlite3_busy_timeout(db, 2000);
        const QByteArray sql
            = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)")
                  .arg(quoteIdentifier(changelog::Table), quoteIdentifier(changelog::TableName),
                       quoteIdentifier(changelog::Key))
                  .toUtf8();
        stamp.token = qint64(QRandomGenerator::system()->generate64() >> 1);
        const QByteArray anchor = ColumnSnapshot::Anchor.toUtf8();
        ok = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
                == SQLITE_OK
            && sqlite3_bind_text(statement, 1, anchor.constData(), int(anchor.size()),
                                 SQLITE_TRANSIENT)
                == SQLITE_OK
            && sqlite3_bind_int64(statement, 2, stamp.token) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_DONE;
        if (ok)
            stamp.position = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

// Credentials stay in the database alone.
bool snapshotKeeps(const TableDef &table)
{
    return table.name != tables::Utilisateurs;
}

} // namespace

void Store::readTablesAt(const QString &path, const std::vector<const TableDef *> &tables,
                         const std::vector<bool> &logged, std::vector<TableRead> &reads,
                         std::atomic<int> *done, std::atomic<quint64> *rowsRead,
                         const ReadOptions &options)
{
    reads.clear();
    reads.resize(tables.size());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = std::min({2u, cores, unsigned(std::max<size_t>(tables.size(), 1))});
    const QByteArray file = path.toUtf8();
    auto connect = [&file](sqlite3 **db) {
        const bool opened = sqlite3_open_v2(file.constData(), db,
                                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK;
        if (opened)
            sqlite3_busy_timeout(*db, 10000);
        return opened;
    };
    // A snapshot is only as good as the log that vouches for it: every table must be logged.
    const bool allLogged = std::all_of(logged.begin(), logged.end(), [](bool l) { return l; });
    ColumnSnapshot snapshot;
    const QString snapshotFile = ColumnSnapshot::pathFor(path);
    std::vector<const ColumnSnapshot::Entry *> saved(tables.size(), nullptr);
    // Biggest tables first, so that the threads end together.
    std::vector<std::pair<qint64, size_t>> order;
    {
        sqlite3 *db = nullptr;
        const bool opened = connect(&db);
        const bool useSnapshot = opened && options.useSnapshot && allLogged
            && snapshot.open(snapshotFile) && snapshotHolds(db, snapshot.stamp());
        for (size_t i = 0; i < tables.size(); ++i) {
            if (useSnapshot && snapshotKeeps(*tables[i]))
                saved[i] = snapshot.entry(*tables[i]);
            qint64 rows = 0;
            sqlite3_stmt *statement = nullptr;
            const QByteArray sql
                = QStringLiteral("SELECT max(%1) FROM %2")
                      .arg(quoteIdentifier(tables[i]->key().name), quoteIdentifier(tables[i]->name))
                      .toUtf8();
            if (saved[i])
                rows = qint64(saved[i]->rows);
            else if (opened
                     && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement,
                                           nullptr)
                         == SQLITE_OK
                     && sqlite3_step(statement) == SQLITE_ROW)
                rows = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
            order.emplace_back(rows, i);
        }
        sqlite3_close(db);
    }
    std::sort(order.begin(), order.end(), std::greater<>());
    std::atomic<size_t> next{0};
    auto work = [&] {
        sqlite3 *db = nullptr;
        bool tried = false;
        bool opened = false;
        for (size_t n; (n = next.fetch_add(1)) < order.size();) {
            const size_t i = order[n].second;
            TableRead &read = reads[i];
            if (saved[i] && snapshot.load(*saved[i], *tables[i], read.columns)) {
                read.mark = saved[i]->mark;
                read.fromSnapshot = true;
                if (done)
                    done->fetch_add(1);
                continue;
            }
            if (!tried) {
                opened = connect(&db);
                tried = true;
            }
            emptyColumns(*tables[i], read.columns);
            if (!opened) {
                read.error = QStringLiteral("Impossible d'ouvrir la base de données : %1")
                                 .arg(engineMessage(db));
            } else if (!readTableFast(db, *tables[i], logged[i], read.columns, &read.error,
                                      &read.mark, rowsRead, options.cancel)
                       && read.error.isEmpty()) {
                read.error
                    = QStringLiteral("Lecture de la table « %1 » impossible.").arg(tables[i]->name);
            }
            if (done)
                done->fetch_add(1);
        }
        sqlite3_close(db);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();

    // A new snapshot when a table had to be read from the file and the school is big enough for
    // it to matter.
    if (!options.writeSnapshot || !allLogged || (options.cancel && options.cancel->load()))
        return;
    bool fromFile = false;
    std::vector<const std::vector<Column> *> columns;
    std::vector<qint64> marks;
    for (size_t i = 0; i < tables.size(); ++i) {
        if (!reads[i].error.isEmpty())
            return;
        fromFile = fromFile || (snapshotKeeps(*tables[i]) && !reads[i].fromSnapshot);
        columns.push_back(&reads[i].columns);
        marks.push_back(reads[i].mark);
    }
    if (fromFile)
        writeSnapshotAt(path, tables, columns, marks);
}

void Store::writeSnapshotAt(const QString &path, const std::vector<const TableDef *> &tables,
                            const std::vector<const std::vector<Column> *> &columns,
                            const std::vector<qint64> &marks)
{
    quint64 rows = 0;
    std::vector<const TableDef *> keptTables;
    std::vector<const std::vector<Column> *> keptColumns;
    std::vector<qint64> keptMarks;
    for (size_t i = 0; i < tables.size(); ++i) {
        if (marks[i] < 0)
            return;
        if (!snapshotKeeps(*tables[i]))
            continue;
        rows += columns[i]->empty() ? 0 : columns[i]->front().size();
        keptTables.push_back(tables[i]);
        keptColumns.push_back(columns[i]);
        keptMarks.push_back(marks[i]);
    }
    if (rows < ColumnSnapshot::MinimumRows.load())
        return;
    ColumnSnapshot::Stamp stamp;
    if (writeAnchor(path.toUtf8(), stamp))
        ColumnSnapshot::save(ColumnSnapshot::pathFor(path), stamp, keptTables, keptColumns,
                             keptMarks);
}

namespace {

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The newest log position, 0 for an empty log; -1 when it cannot be read.
qint64 logPosition(sqlite3 *db)
{
    const QByteArray sql
        = QStringLiteral("SELECT max(%1) FROM %2")
              .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table))
              .toUtf8();
    sqlite3_stmt *statement = nullptr;
    qint64 position = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        position = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return position;
}

} // namespace

namespace {

// The value of column `i` of the statement's row in its field's own form, as every read takes
// it; false with `fault` set when the file holds something the field cannot be.
bool readValue(sqlite3_stmt *statement, const TableDef &table, int i, RawValue &value,
               QString *fault)
{
    const FieldDef &field = table.fields[size_t(i)];
    const int kind = sqlite3_column_type(statement, i);
    value.null = kind == SQLITE_NULL;
    if (value.null)
        return true;
    const auto refuse = [&](const QString &expected) {
        *fault = unreadable(
            table, qint64(sqlite3_column_int64(statement, table.keyIndex())), field,
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                              sqlite3_column_bytes(statement, i)),
            expected);
        return false;
    };
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        value.bytes = std::string_view(text, size_t(sqlite3_column_bytes(statement, i)));
        return true;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean:
        if (kind == SQLITE_INTEGER) {
            value.integer = sqlite3_column_int64(statement, i);
            return true;
        }
        if (const double d = sqlite3_column_double(statement, i);
            kind == SQLITE_FLOAT && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
            value.integer = int64_t(d);
            return true;
        }
        return refuse(QStringLiteral("un nombre entier"));
    case FieldType::Float:
        if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT)
            return refuse(QStringLiteral("un nombre"));
        value.real = sqlite3_column_double(statement, i);
        return true;
    case FieldType::DateTime: {
        const auto *text = sqlite3_column_text(statement, i);
        const int size = sqlite3_column_bytes(statement, i);
        const int32_t day = kind == SQLITE_TEXT ? isoDay(text, size) : Column::NullDay;
        if (day != Column::NullDay) {
            value.day = day;
            return true;
        }
        if (kind == SQLITE_TEXT && size == 0) {
            value.null = true;
            return true;
        }
        return refuse(QStringLiteral("une date aaaa-mm-jj"));
    }
    case FieldType::Blob: {
        const void *data = sqlite3_column_blob(statement, i);
        value.bytes = std::string_view(static_cast<const char *>(data),
                                       size_t(sqlite3_column_bytes(statement, i)));
        return true;
    }
    }
    return true;
}

} // namespace

bool Store::readTableFast(void *sqlite, const TableDef &table, bool logged,
                          std::vector<Column> &columns, QString *error, qint64 *mark,
                          std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    auto *db = static_cast<sqlite3 *>(sqlite);
    *mark = -1;
    // The rows and the log position from one snapshot: a change is either in the rows read or
    // after the mark, never lost between them.
    const bool snapshot = logged && exec(db, "BEGIN");
    if (snapshot)
        *mark = logPosition(db);
    const bool ok
        = readRowsFast(db, table, selectAll(table).toUtf8(), {}, columns, error, rowsRead, cancel);
    if (snapshot)
        exec(db, "COMMIT");
    return ok;
}

// Straight through the SQLite handle: no QVariant per value, texts interned from their bytes.
// `binds` are bound to the statement's parameters in order.
bool Store::readRowsFast(void *sqlite, const TableDef &table, const QByteArray &sql,
                         const QVariantList &binds, std::vector<Column> &columns, QString *error,
                         std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    const auto append = [&columns](const std::vector<RawValue> &row) {
        for (size_t i = 0; i < row.size(); ++i)
            columns[i].appendRaw(row[i]);
        return true;
    };
    if (!stepRows(sqlite, table, sql, binds, append, error, rowsRead, cancel))
        return false;
    // The first search then costs what the next ones do.
    for (const Column &c : columns) {
        if (c.type() == FieldType::Text)
            c.pool().prepareSearch();
    }
    return true;
}

bool Store::stepRows(void *sqlite, const TableDef &table, const QByteArray &sql,
                     const QVariantList &binds, const RowSink &take, QString *error,
                     std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    auto *db = static_cast<sqlite3 *>(sqlite);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, engineMessage(db)));
    }
    for (qsizetype b = 0; b < binds.size(); ++b) {
        const QVariant &v = binds[b];
        if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(statement, int(b) + 1, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, int(b) + 1, v.toDouble());
        } else {
            sqlite3_bind_int64(statement, int(b) + 1, v.toLongLong());
        }
    }
    quint64 rows = 0;
    std::vector<RawValue> row(table.fields.size());
    QString fault;
    bool stopped = false;
    int status;
    while (fault.isEmpty() && (status = sqlite3_step(statement)) == SQLITE_ROW) {
        if (cancel && (rows & 4095) == 0 && cancel->load(std::memory_order_relaxed)) {
            fault = QStringLiteral("Lecture de la table « %1 » interrompue.").arg(table.name);
            break;
        }
        ++rows;
        for (size_t i = 0; i < row.size() && fault.isEmpty(); ++i)
            readValue(statement, table, int(i), row[i], &fault);
        if (fault.isEmpty() && !take(row)) {
            stopped = true;
            break;
        }
    }
    sqlite3_finalize(statement);
    if (rowsRead)
        rowsRead->fetch_add(rows);
    if (!fault.isEmpty())
        return fail(error, fault);
    if (stopped)
        return false;
    if (status != SQLITE_DONE) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, engineMessage(nullptr, status)));
    }
    return true;
}

bool Store::streamRows(const TableDef &table, const RowSink &take, QString *error,
                       const FilterExpression *filter)
{
    sqlite3 *db = sqliteHandle(connection());
    if (db && !filter)
        return stepRows(db, table, selectAll(table).toUtf8(), {}, take, error, &m_rowsRead);
    if (db) {
        QVariantList binds;
        bool exact = false;
        const QString where = filter->narrowingSql(table, binds, &exact);
        if (exact)
            return stepRows(db, table, selectWhere(table, where), binds, take, error,
                            &m_rowsRead);
    }
    // Other engines, and filters the engine cannot answer alone: the rows read into memory,
    // then handed over row by row.
    std::vector<Column> columns;
    if (filter ? !readMatching(table, *filter, columns, error) : !readTable(table, columns, error))
        return false;
    const size_t rows = columns.empty() ? 0 : columns.front().size();
    std::vector<uint8_t> kept;
    if (filter)
        filter->evaluate(columns, rows, kept);
    std::vector<RawValue> row(columns.size());
    for (size_t r = 0; r < rows; ++r) {
        if (filter && !kept[r])
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            row[i] = columns[i].raw(r);
        if (!take(row))
            return false;
    }
    return true;
}

bool Store::readMatching(const TableDef &table, const FilterExpression &filter,
                         std::vector<Column> &columns, QString *error)
{
    QVariantList binds;
    const QString where = filter.narrowingSql(table, binds);
    sqlite3 *db = sqliteHandle(connection());
    if (where.isEmpty() || !db)
        return readTable(table, columns, error);
    emptyColumns(table, columns);
    return readRowsFast(db, table, selectWhere(table, where), binds, columns, error, &m_rowsRead);
}

bool Store::readTableGeneric(const TableDef &table, std::vector<Column> &columns, QString *error)
{
    // Another engine keeps no log position here yet: its tables are refreshed whole.
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(selectAll(table))) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, databaseErrorText(q.lastError())));
    }
    while (q.next()) {
        m_rowsRead.fetch_add(1);
        for (size_t i = 0; i < table.fields.size(); ++i) {
            QVariant v = q.value(int(i));
            if (table.fields[i].type == FieldType::DateTime && !v.isNull())
                v = QDate::fromString(v.toString().left(10), Qt::ISODate);
            columns[i].append(v);
        }
    }
    return true;
}

bool Store::begin(QString *error)
{
    m_lastWrite = {-1, -1};
    if (m_depth > 0) {
        if (m_failedInside)
            return fail(error,
                        QStringLiteral("L'écriture dans la base de données a échoué : "
                                       "une écriture précédente a été refusée."));
        ++m_depth;
        return true;
    }
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(error, writeFailed(db.lastError()));
    m_depth = 1;
    m_failedInside = false;
    return true;
}

bool Store::commit(QString *error)
{
    if (m_depth > 1) {
        --m_depth;
        return true;
    }
    m_depth = 0;
    QSqlDatabase db = connection();
    if (!db.commit()) {
        const QString message = writeFailed(db.lastError());
        db.rollback();
        return fail(error, message);
    }
    ++m_generation;
    return true;
}

void Store::rollback()
{
    // Inside a transaction of several writes, the whole of it goes when it ends.
    if (m_depth > 1) {
        --m_depth;
        m_failedInside = true;
        return;
    }
    m_depth = 0;
    connection().rollback();
}

Store::Transaction::Transaction(Store &store)
    : m_store(store)
{
}

Store::Transaction::~Transaction()
{
    if (m_open)
        m_store.rollback();
}

bool Store::Transaction::start(QString *error)
{
    if (m_store.m_depth > 0)
        return fail(error, QStringLiteral("Une écriture est déjà en cours."));
    m_open = m_store.begin(error);
    return m_open;
}

bool Store::Transaction::commit(QString *error)
{
    if (!m_open)
        return fail(error, QStringLiteral("Aucune écriture en cours."));
    m_open = false;
    if (m_store.m_failedInside) {
        m_store.rollback();
        return fail(error,
                    QStringLiteral("L'écriture dans la base de données a échoué : "
                                   "rien n'a été enregistré."));
    }
    return m_store.commit(error);
}

bool Store::insert(const TableDef &table, const std::vector<QVariant> &values, qint64 *newKey,
                   QString *error)
{
    std::vector<qint64> keys;
    if (!insertMany(table, {values}, &keys, error))
        return false;
    if (newKey)
        *newKey = keys.front();
    return true;
}

bool Store::insertMany(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                       std::vector<qint64> *newKeys, QString *error)
{
    BulkInsert bulk(*this, table);
    if (!bulk.start(error))
        return false;
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows) {
        if (!bulk.add(row, error, &keys.emplace_back()))
            return false;
    }
    if (!bulk.commit(error))
        return false;
    if (newKeys)
        *newKeys = std::move(keys);
    return true;
}

Store::BulkInsert::BulkInsert(Store &store, const TableDef &table)
    : m_store(store)
    , m_table(table)
{
}

Store::BulkInsert::~BulkInsert()
{
    if (m_open) {
        finish();
        m_store.rollback();
    }
}

void Store::BulkInsert::finish()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (m_query)
        m_query->finish();
    if (m_delete)
        m_delete->finish();
}

bool Store::BulkInsert::start(QString *error)
{
    QStringList names;
    QStringList marks;
    for (size_t i = 0; i < m_table.fields.size(); ++i) {
        if (m_table.fields[i].isKey())
            continue;
        names << quoteIdentifier(m_table.fields[i].name);
        marks << QStringLiteral("?");
        m_bound.push_back(int(i));
    }
    if (!m_store.begin(error))
        return false;
    m_open = true;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(m_table.name), names.join(u','), marks.join(u','));
    if (sqlite3 *db = sqliteHandle(m_store.connection())) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_statement, nullptr)
            != SQLITE_OK)
            return fail(error,
                        QStringLiteral("L'écriture dans la base de données a échoué : %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(db))));
        return true;
    }
    m_query = std::make_unique<QSqlQuery>(m_store.connection());
    if (!m_query->prepare(sql))
        return fail(error, writeFailed(m_query->lastError()));
    return true;
}

bool Store::BulkInsert::removeAll(QString *error)
{
    QSqlQuery q(m_store.connection());
    if (!q.exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(m_table.name))))
        return fail(error, writeFailed(q.lastError()));
    m_added += q.numRowsAffected();
    return true;
}

bool Store::BulkInsert::remove(qint64 key, QString *error)
{
    if (!m_delete) {
        m_delete = std::make_unique<QSqlQuery>(m_store.connection());
        if (!m_delete->prepare(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(quoteIdentifier(m_table.name), quoteIdentifier(m_table.key().name))))
            return fail(error, writeFailed(m_delete->lastError()));
    }
    m_delete->bindValue(0, key);
    if (!m_delete->exec())
        return fail(error, writeFailed(m_delete->lastError()));
    if (m_delete->numRowsAffected() != 1)
        return fail(error, goneRow(m_table));
    ++m_added;
    return true;
}

bool Store::BulkInsert::bindSqlite(const std::vector<QVariant> &row, QString *error)
{
    sqlite3_stmt *st = m_statement;
    bool ok = true;
    for (size_t b = 0; b < m_bound.size() && ok; ++b) {
        const int at = int(b) + 1;
        const FieldDef &field = m_table.fields[size_t(m_bound[b])];
        const QVariant &value = row[size_t(m_bound[b])];
        if (!value.isValid() || value.isNull()) {
            ok = sqlite3_bind_null(st, at) == SQLITE_OK;
            continue;
        }
        switch (field.type) {
        case FieldType::DateTime: {
            // As Qt::ISODate writes it, without the locale machinery.
            const QDate day = value.toDate();
            const int year = day.year();
            if (year < 1 || year > 9999) {
                const QByteArray text = day.toString(Qt::ISODate).toUtf8();
                ok = sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT)
                    == SQLITE_OK;
                break;
            }
            char text[10];
            const int month = day.month();
            const int dayOfMonth = day.day();
            text[0] = char('0' + year / 1000);
            text[1] = char('0' + year / 100 % 10);
            text[2] = char('0' + year / 10 % 10);
            text[3] = char('0' + year % 10);
            text[4] = '-';
            text[5] = char('0' + month / 10);
            text[6] = char('0' + month % 10);
            text[7] = '-';
            text[8] = char('0' + dayOfMonth / 10);
            text[9] = char('0' + dayOfMonth % 10);
            ok = sqlite3_bind_text(st, at, text, 10, SQLITE_TRANSIENT) == SQLITE_OK;
            break;
        }
        case FieldType::Boolean:
            ok = sqlite3_bind_int(st, at, value.toBool() ? 1 : 0) == SQLITE_OK;
            break;
        case FieldType::Float:
            ok = sqlite3_bind_double(st, at, value.toDouble()) == SQLITE_OK;
            break;
        case FieldType::Text:
        case FieldType::Memo: {
            const QByteArray text = value.toString().toUtf8();
            ok = sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT)
                == SQLITE_OK;
            break;
        }
        case FieldType::Blob: {
            const QByteArray bytes = value.toByteArray();
            ok = sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT)
                == SQLITE_OK;
            break;
        }
        default:
            ok = sqlite3_bind_int64(st, at, value.toLongLong()) == SQLITE_OK;
            break;
        }
    }
    if (ok)
        return true;
    return fail(error, engineWriteFailed(sqlite3_db_handle(st), QString()));
}

bool Store::BulkInsert::add(const std::vector<QVariant> &row, QString *error, qint64 *newKey)
{
    if (m_statement) {
        if (!bindSqlite(row, error))
            return false;
        sqlite3 *db = sqlite3_db_handle(m_statement);
        if (sqlite3_step(m_statement) != SQLITE_DONE) {
            // Worded as the Qt driver words a failed step, so that refusals read as before.
            const QString message = engineWriteFailed(db, QStringLiteral(" Unable to fetch row"));
            sqlite3_reset(m_statement);
            return fail(error, message);
        }
        sqlite3_reset(m_statement);
        if (newKey)
            *newKey = sqlite3_last_insert_rowid(db);
        ++m_added;
        return true;
    }
    for (size_t b = 0; b < m_bound.size(); ++b) {
        const auto field = size_t(m_bound[b]);
        m_query->bindValue(int(b), toBindValue(m_table.fields[field], row[field]));
    }
    if (!m_query->exec())
        return fail(error, writeFailed(m_query->lastError()));
    if (newKey)
        *newKey = m_query->lastInsertId().toLongLong();
    ++m_added;
    return true;
}

bool Store::BulkInsert::commit(QString *error)
{
    finish();
    m_store.noteWrite(m_table, m_added);
    m_open = false;
    return m_store.commit(error);
}

bool Store::update(const TableDef &table, qint64 key,
                   const std::vector<std::pair<int, QVariant>> &changes, QString *error)
{
    return updateMany(table, {key}, changes, error);
}

bool Store::updateMany(const TableDef &table, const std::vector<qint64> &keys,
                       const std::vector<std::pair<int, QVariant>> &changes, QString *error)
{
    if (changes.empty() || keys.empty())
        return true;
    QStringList sets;
    for (const auto &change : changes)
        sets << quoteIdentifier(table.fields[size_t(change.first)].name) + QStringLiteral(" = ?");
    if (!begin(error))
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(quoteIdentifier(table.name), sets.join(QStringLiteral(", ")),
                       quoteIdentifier(table.key().name)));
    int i = 0;
    for (const auto &change : changes)
        q.bindValue(i++, toBindValue(table.fields[size_t(change.first)], change.second));
    for (qint64 key : keys) {
        q.bindValue(i, key);
        if (!q.exec()) {
            const QString message = writeFailed(q.lastError());
            q.finish();
            rollback();
            return fail(error, message);
        }
        if (q.numRowsAffected() != 1) {
            q.finish();
            rollback();
            return fail(error, goneRow(table));
        }
    }
    q.finish();
    noteWrite(table, qint64(keys.size()));
    return commit(error);
}

bool Store::remove(const TableDef &table, qint64 key, QString *error)
{
    if (!begin(error))
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(quoteIdentifier(table.name), quoteIdentifier(table.key().name)));
    q.bindValue(0, key);
    if (!q.exec()) {
        const QString message = writeFailed(q.lastError());
        q.finish();
        rollback();
        return fail(error, message);
    }
    const int removed = q.numRowsAffected();
    q.finish();
    if (removed != 1) {
        rollback();
        return fail(error, goneRow(table));
    }
    noteWrite(table, 1);
    return commit(error);
}

void Store::loadLoggedTables()
{
    m_logged.clear();
    QSqlQuery q(connection());
    // Which tables carry all three triggers: a table without them is refreshed whole.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        return;
    QStringList triggers;
    while (q.next())
        triggers << q.value(0).toString();
    if (!connection().tables().contains(changelog::Table.toString()))
        return;
    for (const TableDef &t : Schema::tables()) {
        bool all = true;
        for (QStringView kind : {u"ajout", u"modification", u"suppression"})
            all = all && triggers.contains(changelog::triggerName(t, kind));
        if (all)
            m_logged.push_back(t.name.toString());
    }
}

bool Store::isLogged(const TableDef &table) const
{
    return std::find(m_logged.begin(), m_logged.end(), table.name) != m_logged.end();
}

bool Store::trackChanges(const std::vector<const TableDef *> &tables, QString *error)
{
    m_trackingAdded = false;
    if (!isOpen() || m_readOnly)
        return true;
    QSqlDatabase db = connection();
    bool logExists = db.tables().contains(changelog::Table.toString());
    qint64 trimTo = -1;
    if (logExists) {
        QSqlQuery q(db);
        if (q.exec(
                QStringLiteral("SELECT min(%1), max(%1) FROM %2")
                    .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table)))
            && q.next() && !q.value(0).isNull()
            && q.value(1).toLongLong() - q.value(0).toLongLong() >= changelog::Kept)
            trimTo = q.value(1).toLongLong() - changelog::Kept;
    }
    QStringList statements;
    if (!logExists)
        statements << changelog::createStatements();
    for (const TableDef *t : tables) {
        if (!isLogged(*t))
            statements << changelog::triggerStatements(*t);
    }
    m_trackingAdded = !statements.isEmpty();
    if (trimTo >= 0) {
        statements << QStringLiteral("DELETE FROM %1 WHERE %2 <= %3")
                          .arg(quoteIdentifier(changelog::Table),
                               quoteIdentifier(changelog::Position))
                          .arg(trimTo);
    }
    if (statements.isEmpty())
        return true;
    if (!begin(error))
        return false;
    for (const QString &sql : statements) {
        if (!execute(db, sql, error)) {
            rollback();
            return false;
        }
    }
    if (!commit(error))
        return false;
    loadLoggedTables();
    return true;
}

quint64 Store::generation()
{
    sqlite3 *db = sqliteHandle(connection());
    if (!db)
        return ++m_generation;
    sqlite3_stmt *statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    if (version < 0 || version != m_dataVersion)
        ++m_generation;
    m_dataVersion = version;
    return m_generation;
}

void Store::noteWrite(const TableDef &table, qint64 count)
{
    m_lastWrite = {-1, -1};
    sqlite3 *db = sqliteHandle(connection());
    if (!db || !isLogged(table) || count <= 0)
        return;
    // Within the write's transaction its entries are the newest ones.
    const qint64 last = logPosition(db);
    if (last > 0)
        m_lastWrite = {last - count + 1, last};
}

bool Store::readChanges(const TableDef &table, qint64 since,
                        const std::vector<std::pair<qint64, qint64>> &own, Changes &changes,
                        QString *error)
{
    changes = Changes();
    sqlite3 *db = sqliteHandle(connection());
    if (!db || !isLogged(table) || since < 0) {
        changes.whole = true;
        return true;
    }
    auto failed = [&] {
        const QString message = QStringLiteral("Lecture de la table « %1 » impossible : %2")
                                    .arg(table.name, engineMessage(db));
        exec(db, "ROLLBACK");
        return fail(error, message);
    };
    // The log and the rows from one snapshot.
    if (!exec(db, "BEGIN"))
        return failed();
    const QByteArray oldest
        = QStringLiteral("SELECT min(%1) FROM %2")
              .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table))
              .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, oldest.constData(), -1, &statement, nullptr) != SQLITE_OK
        || sqlite3_step(statement) != SQLITE_ROW) {
        sqlite3_finalize(statement);
        return failed();
    }
    const bool trimmed = sqlite3_column_type(statement, 0) != SQLITE_NULL
        && sqlite3_column_int64(statement, 0) > since + 1;
    sqlite3_finalize(statement);
    if (trimmed) {
        exec(db, "COMMIT");
        changes.whole = true;
        return true;
    }
    const QByteArray entries
        = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?1 AND %1 > ?2")
              .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Key),
                   quoteIdentifier(changelog::Table), quoteIdentifier(changelog::TableName))
              .toUtf8();
    if (sqlite3_prepare_v2(db, entries.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return failed();
    const QByteArray name = table.name.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, since);
    changes.mark = since;
    std::vector<qint64> keys;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        const qint64 position = sqlite3_column_int64(statement, 0);
        changes.mark = std::max(changes.mark, position);
        const bool mine = std::any_of(own.begin(), own.end(), [position](const auto &range) {
            return range.first <= position && position <= range.second;
        });
        if (!mine && sqlite3_column_type(statement, 1) != SQLITE_NULL)
            keys.push_back(sqlite3_column_int64(statement, 1));
    }
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        return failed();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    emptyColumns(table, changes.columns);
    // A few hundred keys a statement keeps well under any engine's parameter limit.
    constexpr size_t Chunk = 500;
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    for (size_t from = 0; from < keys.size(); from += Chunk) {
        QVariantList chunk;
        QStringList marks;
        for (size_t i = from; i < std::min(keys.size(), from + Chunk); ++i) {
            chunk << QVariant::fromValue(keys[i]);
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %3")
                                   .arg(names.join(u','), quoteIdentifier(table.name),
                                        quoteIdentifier(table.key().name), marks.join(u','))
                                   .toUtf8();
        if (!readRowsFast(db, table, sql, chunk, changes.columns, error, &m_rowsRead)) {
            exec(db, "ROLLBACK");
            return false;
        }
    }
    exec(db, "COMMIT");
    const std::vector<int64_t> &found = changes.columns[size_t(table.keyIndex())].integers();
    std::set_difference(keys.begin(), keys.end(), found.begin(), found.end(),
                        std::back_inserter(changes.gone));
    return true;
}

} // namespace tavelo
