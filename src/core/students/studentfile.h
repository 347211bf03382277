#pragma once

#include "core/catalogue/vocabulary.h"
#include "core/data/outcome.h"
#include "core/registration/draftcourses.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavelo {

class Database;

// The detail inputs of the student file, as shown.
struct StudentDetails
{
    QString name; // "Nom"
    QString givenName; // "Prénom"
    QString address;
    QString telephone;
    QString province;
    QString email;
    QString birthDate; // "  /  /    " when empty
    QString birthPlace;
    QString category; // "AD"
    QString schoolLevel;
    QString registrationDate;
    QString startDate;
    QString observation;
    // A photo chosen while the file is open is stored with the inputs as they stand; none keeps
    // the stored photo, an empty one removes it.
    std::optional<QByteArray> portrait;
};

namespace studentfiletexts {
inline const QString NameMissing
    = QStringLiteral("ATTENTION ! : Le nom et le prénom de l'étudiant sont obligatoires . . .");
inline const QString BadDate = QStringLiteral("ATTENTION ! : Date invalide (jj/mm/aaaa) . . .");
} // namespace studentfiletexts

// "Enregistrer": the student row of that key takes what is shown, `NomPrénom` the surname and the
// given name joined by one space. A changed name or telephone is copied in the same transaction
// into the rows that hold it (the student's course lines, payments and renewal notices), so that
// every list shows the corrected name; all of it lands, or none.
Outcome SaveStudentDetails(Database &db, qint64 studentKey, const StudentDetails &details);

// "Ajouter à la liste des cours" of the student file: the line the choice makes, written
// straight to the student's course lines with its teacher and `Paiement` "NON", unless the
// student has the same line already (refused with the grid's hint) or the subject is missing from
// its price list (refused without words).
Outcome addStudentCourseLine(Database &db, qint64 studentKey, const LineChoice &choice);

// The status of the class of that course line set on every line of the class, of every
// student, in one transaction. Refused without words when the line is gone.
Outcome SetClassStatus(Database &db, qint64 lineKey, const vocabulary::Status &status);

} // namespace tavelo
