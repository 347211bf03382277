#include "database.h"

#include "changelog.h"

#include <QDebug>
#include <QSqlDriver>
#include <algorithm>

namespace tavelo {

struct Database::Loader
{
    // In start-up order, with their place in that order.
    std::vector<const TableDef *> tables;
    std::vector<int> order;
    std::vector<Store::TableRead> reads;
    quint64 generation = 0;
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    std::thread thread;
};

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString &path, const QString &password, QString *error)
{
    return open(DatabaseAddress::ofFile(path), password, error);
}

bool Database::open(const DatabaseAddress &address, const QString &password, QString *error)
{
    if (!openInBackground(address, password, {}, error)) {
        awaitLoad();
        return false;
    }
    if (!awaitLoad()) {
        if (error)
            *error = m_loadError;
        return false;
    }
    return true;
}

bool Database::openInBackground(const DatabaseAddress &address, const QString &password,
                                const std::vector<QStringView> &first, QString *error)
{
    close();
    m_snapshotTables = 0;
    if (!m_store.open(address, password, error))
        return false;
    // The tables are checked in start-up order: the first faulty one stops the opening, the ones
    // before it stay open.
    std::vector<const TableDef *> checked;
    QString checkError;
    for (QStringView name : Schema::openingOrder()) {
        const TableDef *def = Schema::table(name);
        if (!m_store.checkTable(*def, &checkError))
            break;
        checked.push_back(def);
    }
    if (checked.size() == Schema::openingOrder().size() && !openOwnTables(checked, &checkError))
        checked.resize(Schema::openingOrder().size());
    QString trackError;
    if (!m_store.trackChanges(checked, &trackError))
        qWarning() << "Suivi des modifications indisponible :" << trackError;
    listenToOtherDesks();

    auto loader = std::make_unique<Loader>();
    // Polled before any read: whatever is committed after it is seen by the first refresh.
    loader->generation = m_store.generation();
    for (size_t i = 0; i < checked.size(); ++i) {
        const bool early = std::find(first.begin(), first.end(), checked[i]->name) != first.end();
        if (!early) {
            loader->tables.push_back(checked[i]);
            loader->order.push_back(int(i));
            continue;
        }
        std::vector<Column> columns;
        qint64 mark = -1;
        QString readError;
        if (!m_store.readTable(*checked[i], columns, &readError, &mark)) {
            // As at a failed check: this table and the ones after it stay closed.
            checkError = readError;
            break;
        }
        // Handed over at once: the login needs them while the rest is read.
        auto table = std::make_unique<Table>(m_store, *checked[i]);
        table->adopt(std::move(columns), mark, loader->generation);
        m_tables.push_back(std::move(table));
    }

    std::vector<bool> logged;
    for (const TableDef *t : loader->tables)
        logged.push_back(m_store.isLogged(*t));
    Store::ReadOptions options;
    // Triggers just added (another tool rebuilt a table, or an older file) mean changes the log
    // never saw: the snapshot cannot be brought up to date from it.
    options.useSnapshot = m_useSnapshot && !m_store.trackingAdded();
    options.writeSnapshot = m_useSnapshot && !m_store.isReadOnly();
    options.cancel = &loader->cancel;
    Loader *l = loader.get();
    m_loader = std::move(loader);
    l->thread = std::thread([this, l, logged, options, address = m_store.address()] {
        Store::readTablesAt(address, l->tables, logged, l->reads, &l->done, nullptr, options);
        // Hands the columns over on the thread that owns the tables.
        QMetaObject::invokeMethod(
            this, [this] { finishLoad(); }, Qt::QueuedConnection);
    });
    if (!checkError.isEmpty()) {
        if (error)
            *error = checkError;
        return false;
    }
    return true;
}

bool Database::awaitLoad() const
{
    finishLoad();
    return m_loadError.isEmpty();
}

void Database::finishLoad() const
{
    if (!m_loader)
        return;
    std::unique_ptr<Loader> loader = std::move(m_loader);
    loader->thread.join();
    for (size_t i = 0; i < loader->tables.size(); ++i) {
        Store::TableRead &read = loader->reads[i];
        std::unique_ptr<Table> table;
        if (read.error.isEmpty()) {
            table = std::make_unique<Table>(m_store, *loader->tables[i]);
            // Rows from the snapshot are brought up to date from the log before anyone sees
            // them; generation 0 is never the store's, so the refresh asks the log.
            table->adopt(std::move(read.columns), read.mark,
                         read.fromSnapshot ? 0 : loader->generation);
            if (read.fromSnapshot) {
                ++m_snapshotTables;
                if (!table->Refresh())
                    read.error = table->lastError();
            }
        }
        if (!read.error.isEmpty()) {
            m_loadError = read.error;
            // The tables after the faulty one in start-up order stay closed, as if never read.
            const int failedAt = loader->order[i];
            std::erase_if(m_tables, [failedAt](const std::unique_ptr<Table> &t) {
                const auto &order = Schema::openingOrder();
                const auto place = std::find(order.begin(), order.end(), t->def().name);
                return place - order.begin() > failedAt;
            });
            break;
        }
        m_tables.push_back(std::move(table));
    }
    Q_EMIT const_cast<Database *>(this)->loaded();
}

int Database::loadedTables() const
{
    return m_loader ? m_loader->done.load() : 0;
}

int Database::tablesToLoad() const
{
    return m_loader ? int(m_loader->tables.size()) : 0;
}

void Database::suspend()
{
    awaitLoad();
    for (const auto &table : m_tables)
        table->Cancel();
    m_store.close();
}

bool Database::reopenWhole(const DatabaseAddress &address, const QString &password, QString *error)
{
    if (!m_store.open(address, password, error))
        return false;
    std::vector<const TableDef *> defs;
    for (QStringView name : Schema::openingOrder()) {
        defs.push_back(Schema::table(name));
        if (!m_store.checkTable(*defs.back(), error))
            return false;
    }
    if (!openOwnTables(defs, error))
        return false;
    QString trackError;
    if (!m_store.trackChanges(defs, &trackError))
        qWarning() << "Suivi des modifications indisponible :" << trackError;
    listenToOtherDesks();
    // Read whole, never brought up to date from the log of another file.
    const quint64 generation = m_store.generation();
    for (const TableDef *def : defs) {
        std::vector<Column> columns;
        qint64 mark = -1;
        Table *table = findTable(def->name);
        if (!table) {
            m_tables.push_back(std::make_unique<Table>(m_store, *def));
            table = m_tables.back().get();
        }
        if (!m_store.readTable(*def, columns, error, &mark))
            return false;
        table->ClearFilter();
        table->SetSort(QString());
        table->adopt(std::move(columns), mark, generation);
    }
    // The rows of the restored file are all in memory now: kept beside it, so that the next
    // start reads them at the speed of the disk instead of value by value.
    if (m_useSnapshot && !m_store.isReadOnly()) {
        std::vector<const std::vector<Column> *> columns;
        std::vector<qint64> marks;
        for (const TableDef *def : defs) {
            const Table *table = findTable(def->name);
            columns.push_back(&table->columns());
            marks.push_back(table->mark());
        }
        Store::writeSnapshotAt(m_store.address(), defs, columns, marks);
    }
    return true;
}

bool Database::openOwnTables(std::vector<const TableDef *> &tables, QString *error)
{
    std::vector<const TableDef *> present;
    QString addError;
    // A school the program cannot add them to (read-only, or another tool's lock) still opens.
    if (!m_store.addOwnTables(&present, &addError))
        qWarning() << "Tables du programme non ajoutées :" << addError;
    for (const TableDef &def : Schema::ownTables()) {
        if (std::find(present.begin(), present.end(), &def) != present.end()) {
            if (!m_store.checkTable(def, error))
                return false;
            tables.push_back(&def);
            continue;
        }
        // Shown empty: nothing of it exists in this school yet.
        std::vector<Column> columns;
        for (const FieldDef &f : def.fields)
            columns.emplace_back(f.type);
        Table *table = findTable(def.name);
        if (!table) {
            m_tables.push_back(std::make_unique<Table>(m_store, def));
            table = m_tables.back().get();
        }
        table->adopt(std::move(columns));
    }
    return true;
}

void Database::listenToOtherDesks()
{
    if (m_store.engine() != Engine::Server)
        return;
    QSqlDriver *driver = m_store.connection().driver();
    if (!driver->subscribeToNotification(changelog::Channel.toString())) {
        qWarning() << "Les modifications des autres postes ne seront vues qu'à l'ouverture des "
                      "écrans.";
        return;
    }
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        m_refreshTimer->setSingleShot(true);
        connect(m_refreshTimer, &QTimer::timeout, this, &Database::refreshChangedElsewhere);
    }
    connect(
        driver, &QSqlDriver::notification, this,
        [this](const QString &, QSqlDriver::NotificationSource source, const QVariant &payload) {
            if (source == QSqlDriver::SelfSource)
                return;
            const QString table = payload.toString();
            if (!m_changedElsewhere.contains(table))
                m_changedElsewhere << table;
            // The next idle moment: several notifications of one burst make one refresh.
            if (!m_refreshTimer->isActive())
                m_refreshTimer->start(0);
        });
}

void Database::refreshChangedElsewhere()
{
    if (isLoading()) {
        m_refreshTimer->start(200);
        return;
    }
    QStringList refreshed;
    QStringList waiting;
    for (const QString &name : std::as_const(m_changedElsewhere)) {
        Table *table = findTable(name);
        if (!table)
            continue;
        if (table->state() != Table::State::Browse) {
            waiting << name;
            continue;
        }
        if (table->Refresh())
            refreshed << name;
        else
            qWarning() << "Actualisation de" << name << "impossible :" << table->lastError();
    }
    m_changedElsewhere = waiting;
    if (!waiting.isEmpty())
        m_refreshTimer->start(500);
    if (!refreshed.isEmpty())
        Q_EMIT refreshedFromElsewhere(refreshed);
}

void Database::close()
{
    if (m_loader) {
        // Quitting while the tables load: what is still to read is not waited for.
        m_loader->cancel = true;
        m_loader->thread.join();
        m_loader.reset();
    }
    m_loadError.clear();
    m_tables.clear();
    m_store.close();
}

Table *Database::findTable(QStringView name) const
{
    for (const auto &t : m_tables) {
        if (t->def().name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

Table *Database::table(QStringView name) const
{
    if (Table *t = findTable(name))
        return t;
    awaitLoad();
    return findTable(name);
}

Table &Database::operator[](QStringView name) const
{
    Table *t = table(name);
    Q_ASSERT_X(t, "Database", "table not open");
    return *t;
}

int Database::openTableCount() const
{
    awaitLoad();
    return int(m_tables.size());
}

} // namespace tavelo
