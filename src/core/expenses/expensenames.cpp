/*
 * Lists the names in the expense category and supplier tables, and deletes a name only when no
 * expense refers to it. Both public deletions go through `deleteUnusedName`. It refreshes both
 * tables, counts the `Frais` rows using the name and, if none do, deletes the first name row that
 * matches.
 */
#include "core/expenses/expensenames.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"

namespace tavelo {

namespace {

QStringList names(const Table &table, QStringView field)
{
    QStringList all;
    const int index = table.fieldIndex(field);
    // An empty condition visits every row in table order; empty names are skipped, and repeated
    // ones are kept.
    table.visit({}, [&all, index](const RowRef &row) {
        const QString name = row.value(index).toString();
        if (!name.isEmpty())
            all << name;
        return true;
    });
    return all;
}

NameDeleted deleteUnusedName(Database &db, QStringView expenseField, QStringView table,
                             QStringView field, const QString &name)
{
    NameDeleted deleted;
    // An empty name returns `NotFound` without reading or refreshing any table.
    if (name.isEmpty())
        return deleted;
    Table &expenses = db[tables::Frais];
    Table &names = db[table];
    // Another desk may have used the name since these tables were read.
    if (!expenses.Refresh() || !names.Refresh()) {
        deleted.result = NameDeletion::Failed;
        // The error of `Frais` is preferred when it has one; otherwise it is the name table's.
        deleted.error = !expenses.lastError().isEmpty() ? expenses.lastError() : names.lastError();
        return deleted;
    }
    // Equality ignoring case, as every filter compares, with "*" only a character.
    if (expenses.count(where::equals(expenseField, name)) > 0) {
        deleted.result = NameDeletion::InUse;
        return deleted;
    }
    // Only the first matching row is deleted; when none matches, the result stays `NotFound`.
    const std::optional<qint64> key = names.findKey(where::equals(field, name));
    if (!key)
        return deleted;
    if (!names.deleteRow(*key)) {
        deleted.result = NameDeletion::Failed;
        deleted.error = names.lastError();
        return deleted;
    }
    deleted.result = NameDeletion::Deleted;
    return deleted;
}

} // namespace

QStringList expenseCategories(const Table &categories)
{
    return names(categories, fields::TypeFrais::Type);
}

QStringList suppliers(const Table &suppliers)
{
    return names(suppliers, fields::Fournisseur::Fournisseur);
}

NameDeleted DeleteExpenseCategory(Database &db, const QString &category)
{
    return deleteUnusedName(db, fields::Frais::Type, tables::TypeFrais, fields::TypeFrais::Type,
                            category);
}

NameDeleted DeleteSupplier(Database &db, const QString &supplier)
{
    return deleteUnusedName(db, fields::Frais::Fournisseur, tables::Fournisseur,
                            fields::Fournisseur::Fournisseur, supplier);
}

} // namespace tavelo
