/*
 * Writes a new teacher together with its subject rows. `setTeacherFields` fills the teacher's own
 * columns from the inputs and is shared with the teacher file. `SaveTeacher` first validates the
 * inputs and the draft, then builds every row in memory, so a builder error stops it before
 * anything is written. Only then does it insert the teacher inside a transaction, stamp the new
 * key into each `ListeMatiere` row and insert them all. After the commit it refreshes the open
 * tables.
 */
#include "core/teachers/saveteacher.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/rowbuilder.h"

namespace tavelo {

namespace {

QVariant textOrNull(const QString &text)
{
    // An empty text is stored as null rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

void setTeacherFields(RowBuilder &row, const TeacherInput &input)
{
    namespace F = fields::Professeurs;
    row.set(F::Nom, input.name);
    row.set(F::Prenom, input.givenName);
    row.set(F::NomPrenom, teacherFullName(input.name, input.givenName));
    // Address and telephone are written as typed, never null, because `teacherInputRefusal`
    // requires them; province, email and observation are optional and become null when empty.
    row.set(F::Adresse, input.address);
    row.set(F::Ville, textOrNull(input.province));
    row.set(F::TelMobile, input.telephone);
    row.set(F::Email, textOrNull(input.email));
    const std::optional<QDate> date = parseDate(input.recruitmentDate);
    // A date that does not parse is stored as null; `teacherInputRefusal` refuses such a date
    // before either caller writes.
    row.set(F::DateInscription, date ? QVariant(*date) : QVariant());
    row.set(F::Observation, textOrNull(input.observation));
}

Outcome SaveTeacher(Database &db, const TeacherInput &input, const DraftSubjectList &draft)
{
    const QString refusal = teacherInputRefusal(input);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    // A teacher is never stored without at least one subject.
    if (draft.isEmpty())
        return Outcome::refused(QStringLiteral("ATTENTION ! : La liste des cours est vide . . ."));
    Table &teachers = db[tables::Professeurs];
    Table &subjects = db[tables::ListeMatiere];

    // Both the teacher row and all the subject rows are built before the transaction starts, so a
    // field that a builder rejects ends the call with nothing written.
    RowBuilder teacher(teachers.def());
    setTeacherFields(teacher, input);
    teacher.set(fields::Professeurs::Portrait,
                input.portrait.isEmpty() ? QVariant() : QVariant(input.portrait));
    if (!teacher.error().isEmpty())
        return Outcome::failed(teacher.error());

    namespace L = fields::ListeMatiere;
    const QString fullName = teacherFullName(input.name, input.givenName);
    // Each row is held as plain values so that the teacher key, unknown until the insert, can be
    // set afterwards.
    std::vector<std::vector<QVariant>> rows;
    for (const TeacherSubject &s : draft.subjects()) {
        RowBuilder row(subjects.def());
        row.set(L::Professeurs, fullName);
        row.set(L::CodeCours, int(s.type));
        row.set(L::Cours, s.course);
        row.set(L::CodeMatiere, s.subjectKey);
        row.set(L::Matiere, s.subject);
        row.set(L::NiveauScolaire, textOrNull(s.schoolLevel));
        row.set(L::Niveau, s.level);
        if (!row.error().isEmpty())
            return Outcome::failed(row.error());
        rows.push_back(row.values());
    }

    Store &store = db.store();
    Store::Transaction transaction(store);
    qint64 key = 0;
    QString error;
    if (!transaction.start(&error) || !store.insert(teachers.def(), teacher.values(), &key, &error))
        return Outcome::failed(error);
    const int link = subjects.fieldIndex(L::CodeProfesseurs);
    // Every subject row points at the key that the teacher insert returned through `key`.
    for (auto &row : rows)
        row[size_t(link)] = key;
    if (!store.insertMany(subjects.def(), rows, nullptr, &error) || !transaction.commit(&error))
        return Outcome::failed(error);

    // The teacher is in the file: a table that fails to read it now takes it at its next
    // refresh, so the registration goes on.
    if (teachers.Refresh())
        subjects.Refresh();
    return Outcome::done(key);
}

} // namespace tavelo
