/*
 * Saves the teacher file and manages the subject rows of an existing teacher. `SaveTeacherFile`
 * rewrites the teacher's columns and, in the same transaction, updates each copy of the full name
 * in `ListeMatiere` and `PlanningCours` that differs from it, then refreshes all three tables.
 * `addTeacherSubject` refuses duplicates and subjects missing from the catalogue before it inserts
 * one row. `isTeacherSubjectInUse` checks a subject row against enrolments and is what subject
 * deletion relies on.
 */
#include "core/teachers/teacherfile.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/rowbuilder.h"
#include "core/data/where.h"
#include "core/registration/draftcourses.h"
#include "core/teachers/saveteacher.h"

namespace tavelo {

namespace {

Where like(QStringView field, const QVariant &value)
{
    // The value is matched as its text form, so a key 42 becomes "42".
    return where::like(field, value.toString());
}

// The keys of the rows of `where` whose `field` is not already `text`.
std::vector<qint64> staleCopies(const Table &table, const Where &where, QStringView field,
                                const QString &text)
{
    std::vector<qint64> keys;
    table.visit(where, [&](const RowRef &row) {
        // Only rows whose copy differs are collected, so a save that leaves the name unchanged
        // updates no copies.
        if (row.text(field) != text)
            keys.push_back(row.key());
        return true;
    });
    return keys;
}

} // namespace

Outcome SaveTeacherFile(Database &db, qint64 key, const TeacherInput &input)
{
    Table &teachers = db[tables::Professeurs];
    Table &subjects = db[tables::ListeMatiere];
    Table &enrolments = db[tables::PlanningCours];
    if (!teachers.hasKey(key))
        return Outcome::refused(TeacherGoneText);
    const QString refusal = teacherInputRefusal(input);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);

    namespace F = fields::Professeurs;
    // The whole row is built to reuse `setTeacherFields`; only the listed columns are taken from
    // it below, so the key column is never written.
    RowBuilder row(teachers.def());
    setTeacherFields(row, input);
    row.set(F::Portrait, input.portrait.isEmpty() ? QVariant() : QVariant(input.portrait));
    if (!row.error().isEmpty())
        return Outcome::failed(row.error());
    // Each pair is a column index and its new value, taken from the built row at that same index.
    std::vector<std::pair<int, QVariant>> changes;
    for (QStringView field : {F::Nom, F::Prenom, F::NomPrenom, F::Adresse, F::Ville, F::TelMobile,
                              F::Email, F::DateInscription, F::Observation, F::Portrait}) {
        const int index = teachers.fieldIndex(field);
        changes.emplace_back(index, row.values()[size_t(index)]);
    }

    const QString fullName = teacherFullName(input.name, input.givenName);
    namespace L = fields::ListeMatiere;
    namespace P = fields::PlanningCours;
    // Both sets of stale copies are found before the transaction starts, by the teacher key held
    // in `CodeProfesseurs` and `CodeProfesseur`.
    const std::vector<qint64> subjectRows
        = staleCopies(subjects, like(L::CodeProfesseurs, key), L::Professeurs, fullName);
    const std::vector<qint64> enrolmentRows
        = staleCopies(enrolments, like(P::CodeProfesseur, key), P::Professeur, fullName);

    Store &store = db.store();
    Store::Transaction transaction(store);
    QString error;
    // The teacher row is written first; any later failure returns before `commit`, so the copies
    // are committed only together with it.
    if (!transaction.start(&error) || !store.update(teachers.def(), key, changes, &error))
        return Outcome::failed(error);
    const int subjectName = subjects.fieldIndex(L::Professeurs);
    for (qint64 k : subjectRows)
        if (!store.update(subjects.def(), k, {{subjectName, fullName}}, &error))
            return Outcome::failed(error);
    const int enrolmentName = enrolments.fieldIndex(P::Professeur);
    for (qint64 k : enrolmentRows)
        if (!store.update(enrolments.def(), k, {{enrolmentName, fullName}}, &error))
            return Outcome::failed(error);
    if (!transaction.commit(&error))
        return Outcome::failed(error);

    // As a batch of rows does: a table that cannot read back what was written is said, so that
    // the file stays open on the rows as the clerk typed them.
    for (Table *table : {&teachers, &subjects, &enrolments})
        if (!table->Refresh() && error.isEmpty())
            error = table->lastError();
    if (!error.isEmpty())
        return Outcome::failed(error);
    return Outcome::done(key);
}

Outcome addTeacherSubject(Database &db, qint64 teacherKey, const SubjectChoice &choice)
{
    Table &teachers = db[tables::Professeurs];
    Table &subjects = db[tables::ListeMatiere];
    // A teacher that is gone is reported as a failure carrying the same text that the save refuses
    // with.
    if (!teachers.hasKey(teacherKey))
        return Outcome::failed(TeacherGoneText);
    namespace L = fields::ListeMatiere;
    bool duplicate = false;
    // The visit stops at the first row that matches the choice, because the callback returns false
    // once `duplicate` is set.
    subjects.visit(like(L::CodeProfesseurs, teacherKey), [&](const RowRef &row) {
        duplicate = isSameSubject(vocabulary::CourseType(row.value(L::CodeCours).toInt()),
                                  row.text(L::Matiere), row.text(L::NiveauScolaire),
                                  row.text(L::Niveau), choice);
        return !duplicate;
    });
    if (duplicate)
        return Outcome::refused(registrationtexts::DuplicateHint);
    const std::optional<TeacherSubject> subject = catalogueSubject(
        db[tables::MatiereSoutiens], db[tables::MatierePerfectionnement], choice);
    if (!subject)
        return Outcome::refused();
    namespace F = fields::Professeurs;
    // The name is rebuilt from the stored `Nom` and `Prénom` of the teacher row, in the same form
    // that `teacherFullName` gives every copy.
    const Where where = like(F::Code, teacherKey);
    RowBuilder row(subjects.def());
    row.set(L::CodeProfesseurs, teacherKey);
    row.set(L::Professeurs,
            teacherFullName(teachers.findValue(where, F::Nom).toString(),
                            teachers.findValue(where, F::Prenom).toString()));
    row.set(L::CodeCours, int(subject->type));
    row.set(L::Cours, subject->course);
    row.set(L::CodeMatiere, subject->subjectKey);
    row.set(L::Matiere, subject->subject);
    // Improvement subjects have no school level, so the column is null for them.
    row.set(L::NiveauScolaire,
            subject->schoolLevel.isEmpty() ? QVariant() : QVariant(subject->schoolLevel));
    row.set(L::Niveau, subject->level);
    if (!row.error().isEmpty())
        return Outcome::failed(row.error());
    qint64 key = 0;
    QString error;
    // The row is a single insert, so no transaction is opened here.
    if (!db.store().insert(subjects.def(), row.values(), &key, &error))
        return Outcome::failed(error);
    // Written, but not shown: said as the failure it is for the screen.
    if (!subjects.Refresh())
        return Outcome::failed(subjects.lastError());
    return Outcome::done(key);
}

bool isTeacherSubjectInUse(Database &db, qint64 subjectRowKey)
{
    namespace L = fields::ListeMatiere;
    namespace P = fields::PlanningCours;
    const Table &subjects = db[tables::ListeMatiere];
    bool used = false;
    // At most one row has that key; the callback returns false, so the visit ends after it. A
    // missing row leaves `used` false.
    subjects.visit(like(L::Code, subjectRowKey), [&](const RowRef &row) {
        // An enrolment uses the subject row when it has the same teacher key, course type code and
        // subject key; the school level and level are not compared.
        const Where where = like(P::CodeProfesseur, row.value(L::CodeProfesseurs))
            && like(P::CodeCours, row.value(L::CodeCours))
            && like(P::CodeMatiere, row.value(L::CodeMatiere));
        used = db[tables::PlanningCours].count(where) > 0;
        return false;
    });
    return used;
}

} // namespace tavelo
