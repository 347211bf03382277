/*
 * Matches subject choices to the catalogue and keeps the in-memory draft subject list of a teacher
 * registration. `isSameSubject` defines when two subjects are the same for one teacher;
 * `catalogueSubject` looks a choice up in the support or improvement price list and builds the
 * `TeacherSubject` that a `ListeMatiere` row copies. `DraftSubjectList::add` tests for duplicates
 * before it looks the choice up, so a duplicate is reported even when the catalogue lacks the
 * subject.
 */
#include "core/teachers/teachersubjects.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/data/where.h"

namespace tavelo {

using vocabulary::CourseType;

bool isSameSubject(CourseType type, const QString &subject, const QString &schoolLevel,
                   const QString &level, const SubjectChoice &choice)
{
    if (type != choice.type || subject != choice.subject)
        return false;
    // The choice's one `level` is compared with the school level for support and with the level
    // for improvement: support "Maths"/"3AS" matches only a row whose school level is "3AS".
    return type == CourseType::Support ? schoolLevel == choice.level : level == choice.level;
}

std::optional<TeacherSubject> catalogueSubject(const Table &supportSubjects,
                                               const Table &improvementSubjects,
                                               const SubjectChoice &choice)
{
    // An empty subject or level finds nothing, without any lookup.
    if (choice.subject.isEmpty() || choice.level.isEmpty())
        return std::nullopt;
    const bool support = choice.type == CourseType::Support;
    namespace S = fields::MatiereSoutiens;
    // For support, both the school level and the subject must match; for improvement only the
    // subject is looked up, and the level is taken from the choice as it is.
    const Where where = support
        ? where::like(S::NiveauScolaire, choice.level) && where::like(S::Matiere, choice.subject)
        : where::like(fields::MatierePerfectionnement::Matiere, choice.subject);
    std::optional<TeacherSubject> found;
    (support ? supportSubjects : improvementSubjects).visit(where, [&](const RowRef &row) {
        TeacherSubject s;
        s.type = choice.type;
        s.course = vocabulary::storedCourse(choice.type);
        s.subjectKey = row.key();
        s.subject = row.text(fields::MatiereSoutiens::Matiere);
        // The school level is filled for support only, while `level` always holds the choice's
        // level.
        if (support)
            s.schoolLevel = choice.level;
        s.level = choice.level;
        found = std::move(s);
        return false;
    });
    return found;
}

int DraftSubjectList::indexOf(const SubjectChoice &choice) const
{
    // A linear scan in the order subjects were added; the first match wins.
    for (size_t i = 0; i < m_subjects.size(); ++i) {
        const TeacherSubject &s = m_subjects[i];
        if (isSameSubject(s.type, s.subject, s.schoolLevel, s.level, choice))
            return int(i);
    }
    return -1;
}

AddSubjectOutcome DraftSubjectList::add(const Table &supportSubjects,
                                        const Table &improvementSubjects,
                                        const SubjectChoice &choice)
{
    if (indexOf(choice) >= 0)
        return AddSubjectOutcome::Duplicate;
    std::optional<TeacherSubject> subject
        = catalogueSubject(supportSubjects, improvementSubjects, choice);
    if (!subject)
        return AddSubjectOutcome::SubjectMissing;
    m_subjects.push_back(std::move(*subject));
    // `add` never returns `Failed`, because nothing is written.
    return AddSubjectOutcome::Added;
}

bool DraftSubjectList::remove(int index)
{
    // An index outside 0 to size − 1 changes nothing and returns false.
    if (index < 0 || index >= size())
        return false;
    m_subjects.erase(m_subjects.begin() + index);
    return true;
}

} // namespace tavelo
