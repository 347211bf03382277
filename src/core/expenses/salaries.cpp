/*
 * Supplies the salary part of the expense form: the category test, the list of people a salary can
 * be for, the default position in that list and the note text recorded for a salary. salaryPersons
 * places the fixed entries first, and firstSalaryPerson depends on that layout.
 */
#include "core/expenses/salaries.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/expenses/expensetexts.h"

namespace tavelo {

bool isSalaryCategory(const QString &category)
{
    return category == expensetexts::SalaryCategory;
}

QString salarySeparator()
{
    QStringList dashes;
    // Joined with single spaces, 41 dashes make a line of 81 characters.
    for (int i = 0; i < 41; ++i)
        dashes << QStringLiteral("-");
    return dashes.join(u' ');
}

QStringList salaryPersons(const Table &teachers)
{
    // The two fixed entries always come first, so teachers start at position 2.
    QStringList persons = {expensetexts::OtherWorkers, salarySeparator()};
    const int field = teachers.fieldIndex(fields::Professeurs::NomPrenom);
    teachers.visit({}, [&persons, field](const RowRef &row) {
        const QString name = row.value(field).toString();
        // Blank names are skipped; repeated names are kept.
        if (!name.isEmpty())
            persons << name;
        return true;
    });
    return persons;
}

int firstSalaryPerson(const QStringList &persons)
{
    // With no teacher only the two fixed entries exist. 0 then picks the other workers, never the
    // separator at 1.
    return persons.size() > 2 ? 2 : 0;
}

QString ComposeSalaryNote(const QString &person, const QString &from, const QString &to)
{
    // The texts are joined exactly as given, with no trimming or date formatting.
    return QStringLiteral("Salaire de l'employé : ") + person + QStringLiteral("  |  Période : ")
        + from + QStringLiteral(" , ") + to;
}

} // namespace tavelo
