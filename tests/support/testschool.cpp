#include "testschool.h"

#include "core/data/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tavelo::test {

TestSchool::TestSchool()
    : m_folder(m_dir.path())
{
    QDir().mkpath(QFileInfo(m_folder.databasePath()).absolutePath());
    m_ready = Store::create(m_folder.databasePath(), &m_error)
        && m_db.open(m_folder.databasePath(), QString(), &m_error);
}

int TestSchool::add(Table &table, Fields fields)
{
    if (!table.Append())
        return -1;
    for (const auto &[name, value] : fields) {
        if (!table.setValue(name, value)) {
            table.Cancel();
            return -1;
        }
    }
    if (!table.Post()) {
        table.Cancel();
        return -1;
    }
    return table.value(table.def().keyIndex()).toInt();
}

int TestSchool::countInFile(QStringView table, const QString &where) const
{
    const QString name = QStringLiteral("count-%1").arg(quintptr(this));
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_folder.databasePath());
        if (db.open()) {
            QSqlQuery q(db);
            QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table));
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where;
            if (q.exec(sql) && q.next())
                count = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

} // namespace tavelo::test
