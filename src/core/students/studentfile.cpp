/*
 * Makes the writes of a student's file: saving the details, adding a course line and setting a
 * class's status. SaveStudentDetails checks the names and dates first. It then uses one RowBatch
 * to update the student together with the copies of the name and telephone held by course lines,
 * payments and notifications, so all of these change in one transaction or none do.
 * addStudentCourseLine refuses a line the student already holds, builds the new line from the
 * price lists and the teacher list, and appends it. SetClassStatus writes one status to every line
 * that has the exact class code.
 */
#include "core/students/studentfile.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/where.h"
#include "core/registration/saveregistration.h"
#include "core/students/rowbatch.h"
#include "core/students/studentsearch.h"

namespace tavelo {

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;
using vocabulary::CourseType;

namespace {

bool isEmptyDate(const QString &text)
{
    // Both blank text and the form with only slashes and spaces count as no date.
    return text.trimmed().isEmpty() || text == QStringLiteral("  /  /    ");
}

// A date input as the row stores it: null when empty, nothing when it is no date.
std::optional<QVariant> storedDate(const QString &text)
{
    // An empty date is a null value inside the optional, so it is told apart from nullopt, which
    // means the text is no date.
    if (isEmptyDate(text))
        return QVariant();
    const std::optional<QDate> date = parseDate(text);
    if (!date)
        return std::nullopt;
    return QVariant(*date);
}

QVariant textOrNull(const QString &text)
{
    // Nothing is trimmed: a text of spaces is stored as it is, and only an empty text becomes
    // null.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

Outcome SaveStudentDetails(Database &db, qint64 studentKey, const StudentDetails &details)
{
    Table &students = db[tables::Etudiant];
    // Said in a message box, as a failed write is: the file has nothing left to show.
    if (!students.hasKey(studentKey))
        return Outcome::failed(
            QStringLiteral("Cet étudiant n'existe plus : il a été supprimé entre-temps."));
    const QString name = details.name.trimmed();
    const QString givenName = details.givenName.trimmed();
    // Names are checked after trimming, so a name made only of spaces is refused.
    if (name.isEmpty() || givenName.isEmpty())
        return Outcome::refused(studentfiletexts::NameMissing);
    const std::optional<QVariant> birth = storedDate(details.birthDate);
    const std::optional<QVariant> registered = storedDate(details.registrationDate);
    const std::optional<QVariant> started = storedDate(details.startDate);
    // A single bad date refuses the whole save before anything is queued.
    if (!birth || !registered || !started)
        return Outcome::refused(studentfiletexts::BadDate);

    QString oldName;
    QString oldGivenName;
    QString oldTelephone;
    // The values stored so far decide which copies in other tables must follow.
    students.visit(where::rowKey(students.def(), studentKey), [&](const RowRef &row) {
        oldName = row.text(E::Nom);
        oldGivenName = row.text(E::Prenom);
        oldTelephone = row.text(E::Telephone);
        return false;
    });

    const QString fullName = name + u' ' + givenName;
    RowBatch batch(db);
    // The address, telephone, category and school level are stored as given even when empty; the
    // other texts pass through textOrNull.
    FieldValues values = {{E::Nom, name},
                          {E::Prenom, givenName},
                          {E::NomPrenom, fullName},
                          {E::Adresse, details.address},
                          {E::Telephone, details.telephone},
                          {E::Ville, textOrNull(details.province)},
                          {E::Email, textOrNull(details.email)},
                          {E::DateNaissance, *birth},
                          {E::LieuNaissance, textOrNull(details.birthPlace)},
                          {E::Categorie, details.category},
                          {E::NiveauScolaire, details.schoolLevel},
                          {E::DateInscription, *registered},
                          {E::DateDebut, *started},
                          {E::Observation, textOrNull(details.observation)}};
    // A portrait that is absent leaves the stored one untouched; one that is present but empty
    // clears it to null.
    if (details.portrait)
        values.emplace_back(E::Portrait,
                            details.portrait->isEmpty() ? QVariant() : QVariant(*details.portrait));
    // The result is not checked here: a value that does not suit its field sets the batch error,
    // commit then returns false and the outcome is a failure.
    batch.update(students, studentKey, values);

    // The copies of the name and telephone made when the lines, payments and notices were
    // written: a corrected name is looked for in those lists too.
    const bool renamed = name != oldName || givenName != oldGivenName;
    // The course lines copy both the full name and the telephone; payments and notices copy only
    // the name, so a change of telephone alone updates only the lines.
    if (renamed || details.telephone != oldTelephone) {
        Table &lines = db[tables::PlanningCours];
        // Every line gets the same changes, so commit writes them in one statement.
        for (qint64 key : keysWhere(lines, studentCoursesExpression(studentKey)))
            batch.update(lines, key, {{P::Etudiant, fullName}, {P::Telephone, details.telephone}});
    }
    if (renamed) {
        namespace Pay = fields::Paiement;
        Table &payments = db[tables::Paiement];
        for (qint64 key : keysWhere(payments, where::key(Pay::CodeEtudiant, studentKey)))
            batch.update(payments, key,
                         {{Pay::Nom, name}, {Pay::Prenom, givenName}, {Pay::NomPrenom, fullName}});
        namespace N = fields::Notifications;
        Table &notices = db[tables::Notifications];
        for (qint64 key : keysWhere(notices, where::key(N::CodeEtudiant, studentKey)))
            batch.update(notices, key, {{N::Nom, name}, {N::Prenom, givenName}});
    }
    if (!batch.commit())
        return Outcome::failed(batch.error());
    return Outcome::done(studentKey);
}

Outcome addStudentCourseLine(Database &db, qint64 studentKey, const LineChoice &choice)
{
    Table &students = db[tables::Etudiant];
    Table &lines = db[tables::PlanningCours];

    bool duplicate = false;
    // The callback returns false at the first duplicate, which stops the visit.
    lines.visit(studentCoursesExpression(studentKey), [&](const RowRef &row) {
        const auto type = CourseType(row.value(P::CodeCours).toInt());
        // The level compared is the school level for support lines and the plain level for any
        // other type.
        const LineIdentity held{
            type,
            row.text(P::Matiere),
            row.text(type == CourseType::Support ? P::NiveauScolaire : P::Niveau),
            row.text(P::Type),
            row.text(P::Jours1),
            row.text(P::Heure1),
            row.text(P::Groupe)};
        duplicate = isSameLine(held, choice);
        return !duplicate;
    });
    if (duplicate)
        return Outcome::refused(registrationtexts::DuplicateHint);

    QString name;
    QString givenName;
    QString telephone;
    bool found = false;
    // The name and telephone are copied into the new line; a student deleted meanwhile leaves
    // `found` false.
    students.visit(where::rowKey(students.def(), studentKey), [&](const RowRef &row) {
        name = row.text(E::Nom);
        givenName = row.text(E::Prenom);
        telephone = row.text(E::Telephone);
        found = true;
        return false;
    });
    if (!found)
        return Outcome::failed(
            QStringLiteral("Cet étudiant n'existe plus : il a été supprimé entre-temps."));

    const std::optional<DraftLine> line
        = buildCourseLine(db[tables::MatiereSoutiens], db[tables::MatierePerfectionnement], choice);
    // A choice that buildCourseLine cannot turn into a line is refused without a message.
    if (!line)
        return Outcome::refused();
    const CourseTeacher teacher
        = findCourseTeacher(db[tables::ListeMatiere], line->type, line->subjectKey);

    // One value per field of the table; any field not set below stays null.
    std::vector<QVariant> row(lines.def().fields.size());
    const auto set = [&](QStringView field, const QVariant &value) {
        row[size_t(lines.fieldIndex(field))] = value;
    };
    set(P::CodeEtudiant, studentKey);
    set(P::Etudiant, QString(name + u' ' + givenName));
    set(P::Telephone, telephone);
    set(P::CodeCours, int(line->type));
    set(P::Cours, line->course);
    set(P::CodeMatiere, line->subjectKey);
    set(P::Matiere, line->subject);
    set(P::NiveauScolaire, line->schoolLevel);
    set(P::Niveau, line->level);
    set(P::Type, line->bookingType);
    set(P::Carte, line->card);
    set(P::Groupe, line->group);
    set(P::CodeBadge, line->classCode);
    set(P::Montant, line->price);
    set(P::Jours1, line->day1);
    set(P::Heure1, line->hour1);
    set(P::Jours2, textOrNull(line->day2));
    set(P::Heure2, textOrNull(line->hour2));
    set(P::Statu, line->status);
    set(P::CodeStatu, line->statusCode ? QVariant(line->statusCode) : QVariant());
    set(P::Paiement, vocabulary::No);
    set(P::CodeProfesseur, teacher.key);
    set(P::Professeur, teacher.name);
    // The line is appended as one row, and the outcome carries no key.
    if (!lines.appendRows({row}))
        return Outcome::failed(lines.lastError());
    return Outcome::done();
}

Outcome SetClassStatus(Database &db, qint64 lineKey, const vocabulary::Status &status)
{
    Table &lines = db[tables::PlanningCours];
    // An invalid value means no line has that key, which is refused without a message.
    const QVariant classCode = lines.findValue(where::rowKey(lines.def(), lineKey), P::CodeBadge);
    if (!classCode.isValid())
        return Outcome::refused();
    // The chosen line is always included, even when its class code is empty.
    std::vector<qint64> keys{lineKey};
    const QString code = classCode.toString();
    // A line without a class code is a class of its own.
    if (!code.isEmpty()) {
        lines.visit(where::like(P::CodeBadge, code), [&](const RowRef &row) {
            // "like" ignores letter case and reads "*" as any text: the class is the exact code.
            if (row.key() != lineKey && row.text(P::CodeBadge) == code)
                keys.push_back(row.key());
            return true;
        });
    }
    RowBatch batch(db);
    // A status code of zero is stored as null.
    const QVariant statusCode = status.code ? QVariant(status.code) : QVariant();
    // All the lines get identical changes, so commit merges them into one update statement.
    for (qint64 key : keys)
        batch.update(lines, key, {{P::Statu, status.text}, {P::CodeStatu, statusCode}});
    if (!batch.commit())
        return Outcome::failed(batch.error());
    return Outcome::done(lineKey);
}

} // namespace tavelo
