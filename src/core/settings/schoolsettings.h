#pragma once

#include "core/data/outcome.h"

#include <QList>
#include <QString>
#include <utility>

namespace tavelo {

class Database;

// Keys and their texts, as a page hands them to be saved.
using SettingValues = QList<std::pair<QString, QString>>;

// The school's own choices (backup places, attendance rules…), one text a key in the table
// `Réglages`, saved on purpose by the clerk and shared by every desk. Each subsystem names its
// keys in a header of its own. Reading looks the key up in the open table and leaves its filter,
// sort and current row alone; a key never saved reads as its fallback.
class SchoolSettings
{
public:
    explicit SchoolSettings(Database &db)
        : m_db(db)
    {
    }

    QString value(const QString &key, const QString &fallback = {}) const;
    // A text that is no whole number reads as the fallback, as a missing one does.
    int integer(const QString &key, int fallback) const;
    bool flag(const QString &key, bool fallback) const;

    // Every value lands, in one transaction, or none; the open table then shows them.
    Outcome setValues(const SettingValues &values);
    Outcome setValue(const QString &key, const QString &value) { return setValues({{key, value}}); }

    static QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

private:
    Database &m_db;
};

} // namespace tavelo
