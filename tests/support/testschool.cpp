#include "testschool.h"

#include "core/data/store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

int TestSchool::addSupportSubject(const QString &level, const QString &code, const QString &name,
                                  double price)
{
    return add(m_db[tables::MatiereSoutiens],
               {{u"NiveauScolaire", level},
                {u"SimpleMatiere", code},
                {u"Matiere", name},
                {u"Montant", price}});
}

int TestSchool::addImprovementSubject(const QString &code, const QString &name, double adult,
                                      double card)
{
    return add(m_db[tables::MatierePerfectionnement],
               {{u"SimpleMatiere", code},
                {u"Matiere", name},
                {u"Adulte", adult},
                {u"Enfant", 900.0},
                {u"Etudiant", 1100.0},
                {u"Carte", card}});
}

int TestSchool::addAccount(const QString &name, const QString &stored, int level)
{
    return add(m_db[tables::Utilisateurs],
               {{u"Utilisateur", name},
                {u"Passe", stored},
                {u"Type", level == 1 ? QStringLiteral("Administrateur") : QStringLiteral("Simple")},
                {u"Numéro", level}});
}

bool TestSchool::execInFile(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("another-tool");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning() << sql << q.lastError().text();
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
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

QVariantMap TestSchool::rowInFile(QStringView table, qint64 key) const
{
    const QString name = QStringLiteral("row-%1").arg(quintptr(this));
    QVariantMap row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_folder.databasePath());
        if (db.open()) {
            QSqlQuery q(db);
            const QString keyName = Schema::table(table)->key().name.toString();
            q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                          .arg(quoteIdentifier(table), quoteIdentifier(keyName)));
            q.addBindValue(key);
            if (q.exec() && q.next()) {
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), q.value(i));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return row;
}

} // namespace tavelo::test
