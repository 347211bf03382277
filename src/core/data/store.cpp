#include "store.h"

#include "fieldvalue.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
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

QString writeFailed(const QSqlError &e)
{
    return QStringLiteral("L'écriture dans la base de données a échoué : %1").arg(e.text());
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
                    QStringLiteral("Erreur de la base de données : %1").arg(q.lastError().text()));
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
    // SQLite would make any empty or foreign file into a new database on its first write.
    if (!isDatabaseFile(path)) {
        return fail(
            error,
            QStringLiteral("Ce fichier n'est pas une base de données Tavelo : %1").arg(path));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setPassword(password);
        db.setConnectOptions(
            access == Access::ReadOnly
                ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString message = db.lastError().text();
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
    return true;
}

bool Store::isDatabaseFile(const QString &path)
{
    QFile file(path);
    static const QByteArray magic("SQLite format 3", 16); // with its closing NUL
    return file.open(QIODevice::ReadOnly) && file.read(16) == magic;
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

bool Store::readTable(const TableDef &table, std::vector<Column> &columns, QString *error)
{
    emptyColumns(table, columns);
    if (sqlite3 *db = sqliteHandle(connection()))
        return readTableFast(db, table, columns, error);
    return readTableGeneric(table, columns, error);
}

void Store::readTables(const std::vector<const TableDef *> &tables,
                       std::vector<std::vector<Column>> &columns, std::vector<QString> &errors)
{
    columns.clear();
    columns.resize(tables.size());
    errors.assign(tables.size(), QString());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = std::min({2u, cores, unsigned(tables.size())});
    if (!sqliteHandle(connection()) || workers < 2) {
        for (size_t i = 0; i < tables.size(); ++i)
            readTable(*tables[i], columns[i], &errors[i]);
        return;
    }
    // Biggest tables first, so that the two threads end together.
    std::vector<std::pair<qint64, size_t>> order;
    for (size_t i = 0; i < tables.size(); ++i) {
        QSqlQuery q(connection());
        qint64 rows = 0;
        if (q.exec(
                QStringLiteral("SELECT max(%1) FROM %2")
                    .arg(quoteIdentifier(tables[i]->key().name), quoteIdentifier(tables[i]->name)))
            && q.next())
            rows = q.value(0).toLongLong();
        order.emplace_back(rows, i);
    }
    std::sort(order.begin(), order.end(), std::greater<>());
    std::atomic<size_t> next{0};
    const QByteArray path = m_path.toUtf8();
    auto work = [&] {
        sqlite3 *db = nullptr;
        const bool opened = sqlite3_open_v2(path.constData(), &db,
                                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK;
        if (opened)
            sqlite3_busy_timeout(db, 10000);
        for (size_t n; (n = next.fetch_add(1)) < order.size();) {
            const size_t i = order[n].second;
            emptyColumns(*tables[i], columns[i]);
            if (!opened) {
                errors[i] = QStringLiteral("Impossible d'ouvrir la base de données : %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(db)));
            } else if (!readTableFast(db, *tables[i], columns[i], &errors[i])
                       && errors[i].isEmpty()) {
                errors[i]
                    = QStringLiteral("Lecture de la table « %1 » impossible.").arg(tables[i]->name);
            }
        }
        sqlite3_close(db);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}

// Straight through the SQLite handle: no QVariant per value, texts interned from their bytes.
bool Store::readTableFast(void *sqlite, const TableDef &table, std::vector<Column> &columns,
                          QString *error)
{
    auto *db = static_cast<sqlite3 *>(sqlite);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = selectAll(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    const int count = int(table.fields.size());
    const int keyColumn = table.keyIndex();
    auto rowKey = [&] {
        return qint64(sqlite3_column_int64(statement, keyColumn));
    };
    auto columnText = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                 sqlite3_column_bytes(statement, i));
    };
    QString fault;
    int status;
    while (fault.isEmpty() && (status = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < count && fault.isEmpty(); ++i) {
            Column &column = columns[size_t(i)];
            const int kind = sqlite3_column_type(statement, i);
            if (kind == SQLITE_NULL) {
                column.appendNull();
                continue;
            }
            switch (column.type()) {
            case FieldType::Text:
            case FieldType::Memo: {
                const auto *text = sqlite3_column_text(statement, i);
                column.appendTextUtf8(reinterpret_cast<const char *>(text),
                                      size_t(sqlite3_column_bytes(statement, i)));
                break;
            }
            case FieldType::AutoIncrement:
            case FieldType::Integer:
            case FieldType::Boolean:
                if (kind == SQLITE_INTEGER) {
                    column.appendInteger(sqlite3_column_int64(statement, i));
                } else if (const double d = sqlite3_column_double(statement, i);
                           kind == SQLITE_FLOAT && d == std::floor(d)
                           && std::fabs(d) <= 9007199254740992.0) {
                    column.appendInteger(int64_t(d));
                } else {
                    fault = unreadable(table, rowKey(), table.fields[size_t(i)], columnText(i),
                                       QStringLiteral("un nombre entier"));
                }
                break;
            case FieldType::Float:
                if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) {
                    fault = unreadable(table, rowKey(), table.fields[size_t(i)], columnText(i),
                                       QStringLiteral("un nombre"));
                } else {
                    column.appendReal(sqlite3_column_double(statement, i));
                }
                break;
            case FieldType::DateTime: {
                const auto *text = sqlite3_column_text(statement, i);
                const int size = sqlite3_column_bytes(statement, i);
                const int32_t day = kind == SQLITE_TEXT ? isoDay(text, size) : Column::NullDay;
                if (day != Column::NullDay) {
                    column.appendDay(day);
                } else if (kind == SQLITE_TEXT && size == 0) {
                    column.appendNull();
                } else {
                    fault = unreadable(table, rowKey(), table.fields[size_t(i)], columnText(i),
                                       QStringLiteral("une date aaaa-mm-jj"));
                }
                break;
            }
            case FieldType::Blob: {
                const void *data = sqlite3_column_blob(statement, i);
                column.appendBlob(QByteArray(static_cast<const char *>(data),
                                             sqlite3_column_bytes(statement, i)));
                break;
            }
            }
        }
    }
    sqlite3_finalize(statement);
    if (!fault.isEmpty())
        return fail(error, fault);
    // The first search then costs what the next ones do.
    for (const Column &c : columns) {
        if (c.type() == FieldType::Text)
            c.pool().prepareSearch();
    }
    if (status != SQLITE_DONE) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, QString::fromUtf8(sqlite3_errstr(status))));
    }
    return true;
}

bool Store::readTableGeneric(const TableDef &table, std::vector<Column> &columns, QString *error)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(selectAll(table))) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, q.lastError().text()));
    }
    while (q.next()) {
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
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(error, writeFailed(db.lastError()));
    return true;
}

bool Store::commit(QString *error)
{
    QSqlDatabase db = connection();
    if (!db.commit()) {
        const QString message = writeFailed(db.lastError());
        db.rollback();
        return fail(error, message);
    }
    return true;
}

void Store::rollback()
{
    connection().rollback();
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
        m_query->finish();
        m_store.rollback();
    }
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
    m_query = std::make_unique<QSqlQuery>(m_store.connection());
    if (!m_query->prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteIdentifier(m_table.name), names.join(u','), marks.join(u',')))) {
        return fail(error, writeFailed(m_query->lastError()));
    }
    return true;
}

bool Store::BulkInsert::add(const std::vector<QVariant> &row, QString *error, qint64 *newKey)
{
    for (size_t b = 0; b < m_bound.size(); ++b) {
        const auto field = size_t(m_bound[b]);
        m_query->bindValue(int(b), toBindValue(m_table.fields[field], row[field]));
    }
    if (!m_query->exec())
        return fail(error, writeFailed(m_query->lastError()));
    if (newKey)
        *newKey = m_query->lastInsertId().toLongLong();
    return true;
}

bool Store::BulkInsert::commit(QString *error)
{
    m_query->finish();
    m_open = false;
    return m_store.commit(error);
}

bool Store::update(const TableDef &table, qint64 key,
                   const std::vector<std::pair<int, QVariant>> &changes, QString *error)
{
    if (changes.empty())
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
    q.finish();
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
    return commit(error);
}

} // namespace tavelo
