#pragma once

#include "core/catalogue/vocabulary.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace tavelo {

class Table;

// What the registration says about its course lines, written once.
namespace registrationtexts {
inline const QString ListHint = QStringLiteral("Liste des cours . . .");
inline const QString DuplicateHint
    = QStringLiteral("ATTENTION ! : Ce Matiere existe dejâ dans la liste des cours . . .");
} // namespace registrationtexts

// One course line of a registration not yet saved, with the values an enrolment copies.
struct DraftLine
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString course; // "SOUTIENS" or "PERFECTION"
    qint64 subjectKey = 0;
    QString subject;
    QString bookingType; // "Groupe" or "Cours à la carte"
    QString group; // "RIEN !" à la carte
    QString level; // the school level (support) or the improvement level
    QString schoolLevel;
    QString day1;
    QString hour1;
    QString day2; // empty without a second day
    QString hour2;
    double price = 0;
    QString card; // "OUI" or "NON"
    QString status;
    int statusCode = 0; // 0 for "RIEN !", stored empty
    QString classCode;
};

// What the clerk chose in one of the two course blocks.
struct LineChoice
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString subject;
    QString level; // support: the school level; improvement: the improvement level
    QString schoolLevel; // the student's school level
    QString bookingType;
    QString group;
    QString day1;
    QString hour1;
    QString day2;
    QString hour2;
    bool active = true;
    bool waiting = false;
    QString category; // the student's category code, "AD" ...
};

// An hour edit that reads "  :  " (or nothing) holds no hour.
bool isHourGiven(QStringView hour);

// What tells two course lines of one student apart.
struct LineIdentity
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString subject;
    QString level; // support: the school level; improvement: the improvement level
    QString bookingType;
    QString day1;
    QString hour1;
    QString group;
};

// A line of the same course type, subject, level, booking, first day and hour (and group, for a
// group booking) as the choice: adding the choice would repeat it.
bool isSameLine(const LineIdentity &line, const LineChoice &choice);

// The line the choice makes, priced from its price list, whose filter and current row stay;
// nothing when the subject is not in that list.
std::optional<DraftLine> buildCourseLine(const Table &supportSubjects,
                                         const Table &improvementSubjects,
                                         const LineChoice &choice);

enum class AddLineOutcome {
    Added,
    Duplicate, // the grid's hint says so
    SubjectMissing, // the subject is not in its price list at that level: nothing is added
};

// The draft course list of one desk: held in memory, never in a shared table, so that two desks
// registering at once never see or empty each other's lines.
class DraftCourseList
{
public:
    const std::vector<DraftLine> &lines() const { return m_lines; }
    int size() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }

    // A line of the same course type, subject, level, booking, first day and hour (and group,
    // for a group booking) is there already.
    bool isDuplicate(const LineChoice &choice) const;
    // Prices the line from its price list and appends it, unless it is a duplicate or its
    // subject is missing. The price lists' filters and current rows are left alone.
    AddLineOutcome add(const Table &supportSubjects, const Table &improvementSubjects,
                       const LineChoice &choice);
    bool remove(int index);
    void clear() { m_lines.clear(); }
    // The lines kept for this desk when the program last stopped.
    void adopt(std::vector<DraftLine> lines) { m_lines = std::move(lines); }

private:
    std::vector<DraftLine> m_lines;
};

} // namespace tavelo
