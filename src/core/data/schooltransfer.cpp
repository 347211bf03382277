/*
 * Copies a whole school from one store into another and keeps the copy only if it matches the
 * original. A tally records, for each table, its row count and the total of each Float field read
 * as Money. transferSchool first tallies the source through a read snapshot. It then opens one
 * transaction on the target, recreates the tables on a server, and bulk-inserts every table with
 * its keys kept. Before committing, it tallies the target with the same table list and compares
 * the two tallies, so any earlier return leaves the transaction uncommitted.
 */
#include "schooltransfer.h"

#include "formats.h"

#include <QDate>

namespace tavelo {

namespace {

// A null raw value gives an invalid QVariant whatever the type. Booleans are true for any nonzero
// integer, dates are built from a Julian day number, and Text and Memo bytes are decoded as UTF-8.
QVariant variantOf(const FieldDef &field, const RawValue &raw)
{
    if (raw.null)
        return {};
    switch (field.type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        return QVariant::fromValue(qint64(raw.integer));
    case FieldType::Boolean:
        return raw.integer != 0;
    case FieldType::Float:
        return raw.real;
    case FieldType::DateTime:
        return QDate::fromJulianDay(raw.day);
    case FieldType::Text:
    case FieldType::Memo:
        return QString::fromUtf8(raw.bytes.data(), qsizetype(raw.bytes.size()));
    case FieldType::Blob:
        return QByteArray(raw.bytes.data(), qsizetype(raw.bytes.size()));
    }
    return {};
}

// The money indexes are gathered in field order, so money[m] and tally.money[m] refer to the same
// field. A row whose money value is null is still counted but adds nothing to the total.
bool tallyTable(Store &store, const TableDef &table, TableTally &tally, QString *error)
{
    tally = TableTally();
    tally.table = table.name.toString();
    std::vector<size_t> money;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].type == FieldType::Float) {
            money.push_back(i);
            tally.money.emplace_back(table.fields[i].name.toString(), Money());
        }
    }
    return store.streamRows(
        table,
        [&](const std::vector<RawValue> &row) {
            ++tally.rows;
            for (size_t m = 0; m < money.size(); ++m) {
                if (!row[money[m]].null)
                    tally.money[m].second += Money::fromStored(row[money[m]].real);
            }
            return true;
        },
        error);
}

} // namespace

bool tallySchool(Store &store, SchoolTally &tally, QString *error,
                 const std::vector<const TableDef *> *tables)
{
    tally.clear();
    // Copied by value, so the list stays the same for the whole loop.
    const std::vector<const TableDef *> held = tables ? *tables : store.schoolTables();
    for (const TableDef *t : held) {
        // The entry is appended before the table is read, so a failure leaves a partial tally
        // behind.
        if (!tallyTable(store, *t, tally.emplace_back(), error))
            return false;
    }
    return true;
}

QStringList tallyLines(const SchoolTally &tally)
{
    QStringList lines;
    for (const TableTally &t : tally) {
        // For example, a table with 12 rows and no Float field gives "Frais : 12 ligne(s)"; each
        // money field then appends ", name total".
        QString line = QStringLiteral("%1 : %2 ligne(s)").arg(t.table).arg(t.rows);
        for (const auto &[field, total] : t.money)
            line += QStringLiteral(", %1 %2").arg(field, total.text());
        lines << line;
    }
    return lines;
}

bool transferSchool(Store &from, Store &to, TransferTarget target, SchoolTally *tally,
                    QString *error, const std::function<bool(double)> &progress)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString stopped = QStringLiteral("La copie a été interrompue ; rien n'a été écrit.");
    Store::ReadSnapshot snapshot(from);
    // The program's own tables go along when the source has them; the target makes them anyway.
    const std::vector<const TableDef *> tables = from.schoolTables();
    SchoolTally source;
    if (!tallySchool(from, source, error, &tables))
        return false;
    // The row total scales the progress. It is only divided once a row has been copied, so zero
    // rows never reach that division.
    qint64 total = 0;
    for (const TableTally &t : source)
        total += t.rows;

    bool holds = false;
    if (!to.holdsSchool(&holds, error))
        return false;
    const bool server = to.engine() == Engine::Server;
    // An Empty target is refused only on a server that already holds data, and this happens before
    // any transaction is opened.
    if (target == TransferTarget::Empty && server && holds)
        return fail(
            QStringLiteral("Cette base du serveur contient déjà une école (ou une partie) : "
                           "elle n'est pas modifiée. Donnez une base vide."));
    Store::Transaction transaction(to);
    if (!transaction.start(error))
        return false;
    if (server && target == TransferTarget::Replace && !to.dropTables(error))
        return false;
    if (server && !to.createTables(error))
        return false;
    qint64 copied = 0;
    for (const TableDef *def : tables) {
        const TableDef &table = *def;
        Store::BulkInsert bulk(to, table, Store::BulkInsert::Keys::Keep);
        if (!bulk.start(error))
            return false;
        // One buffer, sized to the table's fields, is reused for every row.
        std::vector<QVariant> values(table.fields.size());
        QString writeError;
        bool interrupted = false;
        const bool read = from.streamRows(
            table,
            [&](const std::vector<RawValue> &row) {
                for (size_t i = 0; i < row.size(); ++i)
                    values[i] = variantOf(table.fields[i], row[i]);
                if (!bulk.add(values, &writeError))
                    return false;
                ++copied;
                // Progress is reported every 4096 rows and mapped to 0 to 0.9; the last tenth is
                // the check. For example, 8192 of 20000 rows gives 0.36864.
                if (progress && copied % 4096 == 0 && !progress(0.9 * double(copied) / total)) {
                    interrupted = true;
                    return false;
                }
                return true;
            },
            error);
        // The interruption is tested before the read result, because stopping also makes
        // streamRows return false.
        if (interrupted)
            return fail(stopped);
        // The write error is kept apart so that its message reaches the caller.
        if (!writeError.isEmpty())
            return fail(writeError);
        if (!read || !bulk.commit(error) || !to.setKeySequence(table, error))
            return false;
    }
    std::vector<const TableDef *> all;
    // Change tracking covers every schema table and every own table, not only the ones copied.
    for (const auto *list : {&Schema::tables(), &Schema::ownTables()}) {
        for (const TableDef &t : *list)
            all.push_back(&t);
    }
    // The copy is changed from now on by desks that refresh from the log: it comes with one.
    if (server && (!to.trackChanges(all, error) || !to.restartLog(error)))
        return false;
    if (progress && !progress(0.9))
        return fail(stopped);
    SchoolTally copy;
    // The copy is tallied with the same list as the source, so index i names the same table on
    // both sides.
    if (!tallySchool(to, copy, error, &tables))
        return false;
    for (size_t i = 0; i < source.size(); ++i) {
        if (!(source[i] == copy[i]))
            return fail(QStringLiteral("La copie ne correspond pas à l'original pour la table "
                                       "« %1 » (original : %2 ; copie : %3) ; rien n'a été écrit.")
                            .arg(source[i].table, tallyLines({source[i]}).join(QString()),
                                 tallyLines({copy[i]}).join(QString())));
    }
    // Nothing is committed unless every table's rows and money totals match.
    if (!transaction.commit(error))
        return false;
    if (tally)
        *tally = std::move(copy);
    // The copy is already committed, so a false return here is ignored.
    if (progress)
        progress(1.0);
    return true;
}

} // namespace tavelo
