/*
 * Saves a registration: one student row, plus one enrolment row per draft course line, all written
 * in one store transaction. Every row is built and checked before the transaction starts, so a bad
 * value stops the save before anything is written. The student key returned by the insert then
 * fills the badge number and each enrolment's link. The open tables are refreshed only after the
 * commit.
 */
#include "core/registration/saveregistration.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/rowbuilder.h"
#include "core/data/where.h"

namespace tavelo {

namespace {

QVariant dateOrNull(const QString &text)
{
    const std::optional<QDate> date = parseDate(text);
    // Text that parseDate cannot read, such as an empty mask, is stored as a null date.
    return date ? QVariant(*date) : QVariant();
}

QVariant textOrNull(const QString &text)
{
    // Empty optional text is stored as null, not as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

CourseTeacher findCourseTeacher(const Table &teacherSubjects, vocabulary::CourseType type,
                                qint64 subjectKey)
{
    namespace L = fields::ListeMatiere;
    // With no matching row the teacher stays a null key with the "nothing" text.
    CourseTeacher teacher{QVariant(), vocabulary::Nothing};
    teacherSubjects.visit(where::key(L::CodeMatiere, subjectKey)
                              && where::key(L::CodeCours, int(type)),
                          [&teacher](const RowRef &row) {
                              teacher.key = row.value(L::CodeProfesseurs);
                              teacher.name = row.text(L::Professeurs);
                              // Returning false stops the visit at the first row that matches both
                              // the subject key and the course type.
                              return false;
                          });
    return teacher;
}

Outcome SaveRegistration(Database &db, const StudentInput &input, const DraftCourseList &draft)
{
    Table &students = db[tables::Etudiant];
    Table &enrolments = db[tables::PlanningCours];
    // Stored both as the student's NomPrenom and as each enrolment's student name.
    const QString fullName = input.name + u' ' + input.givenName;

    namespace E = fields::Etudiant;
    RowBuilder student(students.def());
    student.set(E::Nom, input.name);
    student.set(E::Prenom, input.givenName);
    student.set(E::NomPrenom, fullName);
    student.set(E::DateNaissance, dateOrNull(input.birthDate));
    student.set(E::LieuNaissance, textOrNull(input.birthPlace));
    student.set(E::Adresse, input.address);
    student.set(E::Ville, textOrNull(input.province));
    student.set(E::Categorie, vocabulary::categoryCode(input.category));
    student.set(E::NiveauScolaire, input.schoolLevel);
    student.set(E::DateInscription, dateOrNull(input.registrationDate));
    student.set(E::Telephone, input.telephone);
    student.set(E::Email, textOrNull(input.email));
    student.set(E::Observation, textOrNull(input.observation));
    student.set(E::Portrait, input.portrait.isEmpty() ? QVariant() : QVariant(input.portrait));
    // Every field is set first, and the builder's error is read once at the end.
    if (!student.error().isEmpty())
        return Outcome::failed(student.error());

    namespace P = fields::PlanningCours;
    std::vector<std::vector<QVariant>> courses;
    // All enrolments are built before any write, so an error in any line returns with nothing
    // stored.
    courses.reserve(size_t(draft.size()));
    const Table &teacherSubjects = db[tables::ListeMatiere];
    for (const DraftLine &line : draft.lines()) {
        const CourseTeacher teacher
            = findCourseTeacher(teacherSubjects, line.type, line.subjectKey);
        RowBuilder course(enrolments.def());
        course.set(P::Etudiant, fullName);
        course.set(P::Telephone, input.telephone);
        course.set(P::CodeCours, int(line.type));
        course.set(P::Cours, line.course);
        course.set(P::CodeMatiere, line.subjectKey);
        course.set(P::Matiere, line.subject);
        course.set(P::Type, line.bookingType);
        course.set(P::Groupe, line.group);
        course.set(P::Niveau, line.level);
        course.set(P::NiveauScolaire, line.schoolLevel);
        course.set(P::Jours1, line.day1);
        course.set(P::Heure1, line.hour1);
        course.set(P::Jours2, textOrNull(line.day2));
        course.set(P::Heure2, textOrNull(line.hour2));
        course.set(P::Montant, line.price);
        course.set(P::Carte, line.card);
        course.set(P::CodeBadge, line.classCode);
        course.set(P::Statu, line.status);
        // A status code of 0 is stored as null.
        course.set(P::CodeStatu, line.statusCode ? QVariant(line.statusCode) : QVariant());
        // Every new enrolment starts unpaid.
        course.set(P::Paiement, vocabulary::No);
        course.set(P::CodeProfesseur, teacher.key);
        course.set(P::Professeur, teacher.name);
        if (!course.error().isEmpty())
            return Outcome::failed(course.error());
        // The student link is still unset here; it is filled below once the new key is known.
        courses.push_back(course.values());
    }

    Store &store = db.store();
    Store::Transaction transaction(store);
    qint64 key = 0;
    QString error;
    // Starting the transaction and inserting the student share one error text; the insert writes
    // the new student key into key.
    if (!transaction.start(&error) || !store.insert(students.def(), student.values(), &key, &error))
        return Outcome::failed(error);
    const int badge = students.fieldIndex(E::NBadge);
    const int link = enrolments.fieldIndex(P::CodeEtudiant);
    // Puts the new student key in each enrolment's CodeEtudiant column before the batch insert.
    for (auto &course : courses)
        course[size_t(link)] = key;
    // The badge is written from the key (key 42 gives "0042"). The update, the enrolment insert
    // and the commit stop at the first failure.
    if (!store.update(students.def(), key, {{badge, badgeNumber(key)}}, &error)
        || !store.insertMany(enrolments.def(), courses, nullptr, &error)
        || !transaction.commit(&error))
        return Outcome::failed(error);

    // The open tables take the new rows from the file, without moving what the screens show. The
    // registration has landed whatever they say: the change log brings the rows on a later tick.
    if (students.Refresh())
        enrolments.Refresh();
    // The result carries the new student key.
    return Outcome::done(key);
}

} // namespace tavelo
