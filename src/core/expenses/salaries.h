#pragma once

#include <QString>
#include <QStringList>

namespace tavelo {

class Table;

// Whether the category opens "Options des salaires": "SALAIRES" exactly, letter case included.
bool isSalaryCategory(const QString &category);

// The line between "AUTRES TRAVAILLEURS ! . . ." and the teachers: 41 dashes, single spaces
// between them.
QString salarySeparator();

// "AUTRES TRAVAILLEURS ! . . .", the separator, then the name of every teacher in table order,
// whatever a screen shows of `Professeurs`.
QStringList salaryPersons(const Table &teachers);
// The position of the person chosen first: the first teacher, else the other workers.
int firstSalaryPerson(const QStringList &persons);

// "Salaire de l'employé : NAME  |  Période : FROM , TO", the dates as "DU :" and "AU :" show them.
QString ComposeSalaryNote(const QString &person, const QString &from, const QString &to);

} // namespace tavelo
