#pragma once

#include <QString>
#include <QStringList>

namespace tavelo {

class Database;
class Table;

// The non-empty names of a name table (`TypeFrais`.`Type`, `Fournisseur`.`Fournisseur`) in table
// order, whatever a screen shows of it.
QStringList expenseCategories(const Table &categories);
QStringList suppliers(const Table &suppliers);

enum class NameDeletion {
    Deleted,
    InUse, // an expense names it: silently kept
    NotFound, // nothing chosen, or gone meanwhile
    Failed,
};

struct NameDeleted
{
    NameDeletion result = NameDeletion::NotFound;
    QString error; // a failed write, in words
};

// Deletes a category or supplier that no expense names, without asking: the name is only a
// choice in a list. One that is in use stays. Looks, without moving what `Frais` shows.
NameDeleted DeleteExpenseCategory(Database &db, const QString &category);
NameDeleted DeleteSupplier(Database &db, const QString &supplier);

} // namespace tavelo
