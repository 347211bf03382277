#pragma once

#include "core/data/formats.h"
#include "core/data/outcome.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tavelo {

class Table;

// The two subject price lists: support subjects (`MatiereSoutiens`, one row per subject and
// school level) and improvement subjects (`MatierePerfectionnement`, one row per subject). Every
// screen that lists, adds, edits or finds a subject goes through these rules.

// What the program says when it refuses a subject, written once.
namespace subjecttexts {
inline const QString NameExistsAtLevel
    = QStringLiteral("ATTENTION ! : Cette matiere existe déjà pour ce niveau . . .");
inline const QString CodeExistsAtLevel
    = QStringLiteral("ATTENTION ! : Ce code matiere existe déjà pour ce niveau . . .");
inline const QString NameExists
    = QStringLiteral("ATTENTION ! : Cette matiere existe déjà dans la liste . . .");
inline const QString CodeExists
    = QStringLiteral("ATTENTION ! : Ce code matiere existe déjà dans la liste . . .");
inline const QString Incomplete
    = QStringLiteral("ATTENTION ! : Le niveau, le code et la matiere sont obligatoires . . .");
inline const QString InvalidPrice = QStringLiteral("ATTENTION ! : Montant invalide . . .");
inline const QString NoSubject = QStringLiteral("ATTENTION ! : Aucune matiere à modifier . . .");
} // namespace subjecttexts

// The subject names offered for one school level, in table order, without empty names, whatever
// a screen shows of the price list.
QStringList supportSubjectsOfLevel(Table &supportSubjects, const QString &level);
// Every improvement subject name, in table order, without empty names.
QStringList improvementSubjectNames(Table &improvementSubjects);

// Makes the subject's row current; false leaves the current row where it was.
bool locateSupportSubject(Table &supportSubjects, const QString &name, const QString &level);
bool locateImprovementSubject(Table &improvementSubjects, const QString &name);

// A price a subject can be sold at: a number other than zero. "0", "0,00" and an empty text are
// not prices.
bool isPrice(QStringView text);

// What the inputs of a subject screen hold, as typed.
struct SupportSubjectInput
{
    QString level; // a line of the level list, which may be a heading
    QString code;
    QString name;
    QString price;
};

struct ImprovementSubjectInput
{
    QString code;
    QString name;
    QString adult;
    QString child;
    QString student;
    QString card; // à la carte: may stay zero or empty
};

// The enabling rules of "Ajouter . . .": a level that is no heading, a code, a name and prices
// that are prices (the à-la-carte price excepted).
bool canAddSupportSubject(const SupportSubjectInput &input);
bool canAddImprovementSubject(const ImprovementSubjectInput &input);

// Why the subject would clash with another row, or an empty text. Names and codes compare
// ignoring letter case and surrounding spaces; `exceptKey` is the row being edited (0 for none).
// The tables' filters and current rows are left as they were.
QString supportSubjectClash(Table &supportSubjects, const QString &level, const QString &code,
                            const QString &name, qint64 exceptKey = 0);
QString improvementSubjectClash(Table &improvementSubjects, const QString &code,
                                const QString &name, qint64 exceptKey = 0);

// Appends one subject after the checks above; the new row becomes current. Code and name are
// stored without surrounding spaces.
Outcome appendSupportSubject(Table &supportSubjects, const SupportSubjectInput &input);
Outcome appendImprovementSubject(Table &improvementSubjects, const ImprovementSubjectInput &input);

// Stores the values into the row of `key`, with the same checks; a refused or failed write, or a
// row deleted meanwhile, leaves the table as it was.
Outcome editSupportSubject(Table &supportSubjects, qint64 key, const SupportSubjectInput &input);
Outcome editImprovementSubject(Table &improvementSubjects, qint64 key,
                               const ImprovementSubjectInput &input);

} // namespace tavelo
