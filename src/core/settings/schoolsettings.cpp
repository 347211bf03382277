/*
 * Reads and writes key–text pairs in the Réglages table through the shared Database. The readers
 * look the key up and return the fallback when the table is not open or the key has no row; the
 * typed readers parse that text. setValues first refreshes the table. It then updates or inserts
 * each key inside one store transaction, and refreshes again after the commit.
 */
#include "schoolsettings.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/rowbuilder.h"
#include "core/data/where.h"

#include <algorithm>

namespace tavelo {

namespace {

namespace R = fields::Reglages;

} // namespace

QString SchoolSettings::value(const QString &key, const QString &fallback) const
{
    const Table *table = m_db.table(tables::Reglages);
    if (!table)
        return fallback;
    const QVariant found = table->findValue(where::equals(R::Cle, key), R::Valeur);
    return found.isValid() ? found.toString() : fallback;
}

int SchoolSettings::integer(const QString &key, int fallback) const
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " reads 12, while "12a" or an empty text gives the
    // fallback.
    const int number = value(key).trimmed().toInt(&ok);
    return ok ? number : fallback;
}

bool SchoolSettings::flag(const QString &key, bool fallback) const
{
    const QString text = value(key).trimmed();
    // Only the exact texts flagText writes count, "1" and "0"; "true" or "2" give the fallback.
    if (text == flagText(true))
        return true;
    if (text == flagText(false))
        return false;
    return fallback;
}

Outcome SchoolSettings::setValues(const SettingValues &values)
{
    Table *table = m_db.table(tables::Reglages);
    if (!table)
        return Outcome::failed(
            QStringLiteral("La table « %1 » n'est pas ouverte.").arg(tables::Reglages.toString()));
    // With nothing to save, this succeeds without refreshing the table or opening a transaction.
    if (values.isEmpty())
        return Outcome::done();
    // Another desk may have saved a key meanwhile: it is then updated, not added twice.
    if (!table->Refresh())
        return Outcome::failed(table->lastError());
    Store &store = m_db.store();
    const TableDef &def = table->def();
    const int valueField = def.fieldIndex(R::Valeur);
    Store::Transaction transaction(store);
    QString error;
    if (!transaction.start(&error))
        return Outcome::failed(error);
    // Every failing step below returns before commit(), leaving the transaction uncommitted.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto &[key, text] = values[i];
        // A key given twice keeps its last value.
        const auto later = std::find_if(values.begin() + i + 1, values.end(),
                                        [&key](const auto &v) { return v.first == key; });
        if (later != values.end())
            continue;
        if (const std::optional<qint64> row = table->findKey(where::equals(R::Cle, key))) {
            if (!store.update(def, *row, {{valueField, text}}, &error))
                return Outcome::failed(error);
            continue;
        }
        RowBuilder row(def);
        row.set(R::Cle, key);
        row.set(R::Valeur, text);
        // A value RowBuilder could not set stops the save before the insert.
        if (!row.error().isEmpty())
            return Outcome::failed(row.error());
        qint64 added = 0;
        if (!store.insert(def, row.values(), &added, &error))
            return Outcome::failed(error);
    }
    if (!transaction.commit(&error))
        return Outcome::failed(error);
    // Saved whatever the refresh says: the change log brings the rows on a later refresh.
    table->Refresh();
    return Outcome::done();
}

} // namespace tavelo
