/*
 * Builds the SQL that creates the program's own tables on either engine. That SQL is the table
 * made idempotent with IF NOT EXISTS, the unique indexes that keep one row per key, and, for the
 * operations journal, triggers that abort any update or delete. createStatements joins these in
 * that order, so each index and trigger finds its table already made. guardStatements takes its
 * trigger names from guardTriggers, so the two always name the same triggers.
 */
#include "owntables.h"

#include "fields.h"

namespace tavelo::owntables {

namespace {

std::pair<QString, QString> uniqueIndex(const TableDef &table, const QString &name,
                                        QStringList fields)
{
    // Column names are quoted one by one before joining, as are the index and table names below,
    // so accented or spaced names stay valid identifiers.
    for (QString &f : fields)
        f = quoteIdentifier(f);
    return {name,
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(quoteIdentifier(name), quoteIdentifier(table.name), fields.join(u','))};
}

bool guarded(const TableDef &table)
{
    return table.name == tables::JournalOperations;
}

} // namespace

std::vector<std::pair<QString, QString>> indexes(const TableDef &table)
{
    if (table.name == tables::Presences) {
        namespace P = fields::Presences;
        // A student is marked once a session: saving a session twice corrects it.
        return {uniqueIndex(table, QStringLiteral("Présences séance"),
                            {P::Date.toString(), P::CodePlanning.toString()})};
    }
    if (table.name == tables::Reglages) {
        // One value a setting, whichever desk saved it last.
        return {
            uniqueIndex(table, QStringLiteral("Réglages clé"), {fields::Reglages::Cle.toString()})};
    }
    // Every table other than the three named here gets no index.
    if (table.name != tables::Recus)
        return {};
    namespace R = fields::Recus;
    // A number is given once: two desks saving at once can never both get it.
    return {uniqueIndex(table, QStringLiteral("Reçus numéro"), {R::Numero.toString()}),
            uniqueIndex(table, QStringLiteral("Reçus rang"),
                        {R::Annee.toString(), R::Rang.toString()})};
}

QStringList guardTriggers(const TableDef &table, Engine engine)
{
    if (!guarded(table))
        return {};
    // The server needs one trigger for both operations. The file engine needs one trigger per
    // operation, each named by the base with "UPDATE" or "DELETE" appended.
    const QString base = table.name.toString() + QStringLiteral(" inaltérable");
    if (engine == Engine::Server)
        return {base};
    return {base + QStringLiteral(" UPDATE"), base + QStringLiteral(" DELETE")};
}

QStringList guardStatements(const TableDef &table, Engine engine)
{
    if (!guarded(table))
        return {};
    QString message = Unalterable.toString();
    // The message is placed inside a single-quoted SQL literal, so each quote in it is doubled.
    message.replace(u'\'', QStringLiteral("''"));
    const QStringList names = guardTriggers(table, engine);
    if (engine == Engine::Server) {
        // The function and its trigger share the same quoted name, and CREATE OR REPLACE lets both
        // statements run again without error when they already exist.
        const QString name = quoteIdentifier(names.front());
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $body$ BEGIN RAISE EXCEPTION '%2'; END $body$")
                    .arg(name, message),
                QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR "
                               "EACH ROW EXECUTE FUNCTION %1()")
                    .arg(name, quoteIdentifier(table.name))};
    }
    QStringList statements;
    // The operation is read back as the last word of each trigger name: "… inaltérable DELETE"
    // gives BEFORE DELETE.
    for (const QString &name : names) {
        statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 BEGIN "
                                     "SELECT RAISE(ABORT, '%4'); END")
                          .arg(quoteIdentifier(name), name.section(u' ', -1),
                               quoteIdentifier(table.name), message);
    }
    return statements;
}

QStringList createStatements(const TableDef &table, Engine engine)
{
    QString create = Schema::createStatement(table, engine);
    // Replaces the first twelve characters, the length of "CREATE TABLE", so this relies on
    // Schema::createStatement starting with exactly that text.
    create.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TABLE IF NOT EXISTS"));
    QStringList statements{create};
    for (const auto &index : indexes(table))
        statements << index.second;
    return statements + guardStatements(table, engine);
}

} // namespace tavelo::owntables
