/*
 * Builds the SQLite statements for the change log. One part is the log table with an index on
 * table name and position. The other is, for each school table, three AFTER triggers that append
 * the table's name and the touched row's key to the log. Every statement uses IF NOT EXISTS, so
 * running them again on a file that already has them creates nothing.
 */
#include "changelog.h"

namespace tavelo::changelog {

QStringList createStatements()
{
    // AUTOINCREMENT: a position is never given out twice, even after the newest entries are
    // trimmed, so a desk's mark never names someone else's later entry.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "%3 TEXT NOT NULL, %4 INTEGER)")
                .arg(quoteIdentifier(Table), quoteIdentifier(Position), quoteIdentifier(TableName),
                     quoteIdentifier(Key)),
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4)")
                .arg(quoteIdentifier(Table.toString() + QStringLiteral("Table")),
                     quoteIdentifier(Table), quoteIdentifier(TableName),
                     quoteIdentifier(Position))};
}

QString triggerName(const TableDef &table, QStringView kind)
{
    return QStringLiteral("Journal %1 %2").arg(table.name, kind);
}

QStringList triggerStatements(const TableDef &table)
{
    QStringList statements;
    const QString name = table.name.toString();
    QString literal = name;
    // The name goes into the trigger body as an SQL string literal, so each single quote is
    // doubled: L'Année becomes 'L''Année'.
    literal.replace(u'\'', QStringLiteral("''"));
    const QString key = quoteIdentifier(table.key().name);
    const struct
    {
        QStringView kind;
        const char *event;
        const char *row;
    } triggers[] = {{u"ajout", "INSERT", "NEW"},
                    {u"modification", "UPDATE", "NEW"},
                    {u"suppression", "DELETE", "OLD"}};
    for (const auto &t : triggers) {
        const QString log
            = QStringLiteral("INSERT INTO %1 (%2, %3) ")
                  .arg(quoteIdentifier(Table), quoteIdentifier(TableName), quoteIdentifier(Key));
        // Inserts and updates log the new row's key; deletes log the old row's key.
        QString body
            = log + QStringLiteral("VALUES ('%1', %2.%3);").arg(literal, QLatin1String(t.row), key);
        // Another tool may change a key: the row under the old key is then gone.
        if (t.kind == u"modification") {
            // When an update changes the key, a second entry names the old key as well. IS NOT
            // treats two NULLs as equal, so an unchanged null key adds nothing.
            body += log
                + QStringLiteral("SELECT '%1', OLD.%2 WHERE OLD.%2 IS NOT NEW.%2;")
                      .arg(literal, key);
        }
        // Each trigger's name combines the table and the kind, so the three triggers of a table
        // never collide.
        statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4 END")
                          .arg(quoteIdentifier(triggerName(table, t.kind)), QLatin1String(t.event),
                               quoteIdentifier(name), body);
    }
    return statements;
}

} // namespace tavelo::changelog
