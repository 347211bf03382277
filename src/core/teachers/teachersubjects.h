#pragma once

#include "core/catalogue/vocabulary.h"

#include <QString>
#include <optional>
#include <vector>

namespace tavelo {

class Table;

// What the clerk chose in one of the two subject entries.
struct SubjectChoice
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString subject;
    QString level; // support: the school level; improvement: the improvement level
};

// One subject a teacher teaches, with the values a `ListeMatiere` row copies.
struct TeacherSubject
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString course; // "SOUTIENS" or "PERFECTION"
    qint64 subjectKey = 0;
    QString subject;
    QString schoolLevel; // support only
    QString level;
};

enum class AddSubjectOutcome {
    Added,
    Duplicate, // the grid's hint says so
    SubjectMissing, // no such subject in its price list: nothing is added
    Failed, // the write failed
};

// A teacher has a subject once: support by (subject, school level), improvement by (subject,
// level), compared as exact texts.
bool isSameSubject(vocabulary::CourseType type, const QString &subject, const QString &schoolLevel,
                   const QString &level, const SubjectChoice &choice);

// The catalogue row of the choice, looked up without moving the price lists.
std::optional<TeacherSubject> catalogueSubject(const Table &supportSubjects,
                                               const Table &improvementSubjects,
                                               const SubjectChoice &choice);

// The draft subject list of the teacher registration: this desk's own, in memory.
class DraftSubjectList
{
public:
    const std::vector<TeacherSubject> &subjects() const { return m_subjects; }
    int size() const { return int(m_subjects.size()); }
    bool isEmpty() const { return m_subjects.empty(); }

    // The row the choice would duplicate, or -1.
    int indexOf(const SubjectChoice &choice) const;
    AddSubjectOutcome add(const Table &supportSubjects, const Table &improvementSubjects,
                          const SubjectChoice &choice);
    bool remove(int index);
    void clear() { m_subjects.clear(); }

private:
    std::vector<TeacherSubject> m_subjects;
};

} // namespace tavelo
