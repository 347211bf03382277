#pragma once

#include "core/data/database.h"
#include "core/startup/workfolder.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

namespace tavelo::test {

using Fields = std::initializer_list<std::pair<QStringView, QVariant>>;

// A fresh working folder with a new database made from the schema, opened with its 19 tables.
class TestSchool
{
public:
    TestSchool();

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    const WorkFolder &folder() const { return m_folder; }
    QString databasePath() const { return m_folder.databasePath(); }
    Database &db() { return m_db; }
    Table &operator[](QStringView table) { return m_db[table]; }

    // Appends one row and returns its key, or -1.
    static int add(Table &table, Fields fields);
    // Runs statements on the file through a connection of its own, as another tool would; stops
    // at the first that fails.
    static bool execInFile(const QString &path, const QStringList &statements);
    // Rows of a table as another program sees them in the file.
    int countInFile(QStringView table, const QString &where = QString()) const;
    // The row of that key as another program reads it from the file, by field name; empty when
    // no row holds the key. Dates read back in their stored form, "yyyy-mm-dd".
    QVariantMap rowInFile(QStringView table, qint64 key) const;

    // Fixture builders, each returning the new row's key or -1.
    // A support subject at a school level, priced per session.
    int addSupportSubject(const QString &level, const QString &code, const QString &name,
                          double price);
    // An improvement subject; the child and student prices are 900 and 1100.
    int addImprovementSubject(const QString &code, const QString &name, double adult = 1500,
                              double card = 0);
    // An account; `stored` is what `Passe` holds (a hash, or an old clear-text password).
    int addAccount(const QString &name, const QString &stored, int level);

private:
    QTemporaryDir m_dir;
    WorkFolder m_folder;
    Database m_db;
    bool m_ready = false;
    QString m_error;
};

} // namespace tavelo::test
