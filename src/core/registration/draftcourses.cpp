/*
 * Builds, prices and keeps the course lines of a registration not yet saved. A LineChoice from a
 * course block is first compared with the kept lines through isSameLine. Only a new choice is
 * priced by priceCourseLine and turned into a DraftLine holding the stored texts an enrolment
 * copies. DraftCourseList::add runs those steps in that order, so a repeated line is reported as
 * Duplicate even when its subject has left the price list.
 */
#include "core/registration/draftcourses.h"

#include "core/catalogue/courseline.h"
#include "core/data/formats.h"

namespace tavelo {

using vocabulary::CourseType;

bool isHourGiven(QStringView hour)
{
    // EmptyHourText is the blank form of the masked hour edit, so an untouched edit gives no hour.
    return !hour.isEmpty() && hour != EmptyHourText;
}

bool isSameLine(const LineIdentity &line, const LineChoice &choice)
{
    // The group is part of the identity only for a group booking; à la carte lines store no group.
    const bool group = choice.bookingType == vocabulary::GroupBooking;
    return line.type == choice.type && line.subject == choice.subject && line.level == choice.level
        && line.bookingType == choice.bookingType && line.day1 == choice.day1
        && line.hour1 == choice.hour1 && (!group || line.group == choice.group);
}

bool DraftCourseList::isDuplicate(const LineChoice &choice) const
{
    for (const DraftLine &line : m_lines) {
        if (isSameLine({line.type, line.subject, line.level, line.bookingType, line.day1,
                        line.hour1, line.group},
                       choice))
            return true;
    }
    return false;
}

std::optional<DraftLine> buildCourseLine(const Table &supportSubjects,
                                         const Table &improvementSubjects, const LineChoice &choice)
{
    // The booking type decides both à la carte pricing and whether the group is kept.
    const bool aLaCarte = choice.bookingType == vocabulary::CardBooking;
    const PricedCourseLine priced = priceCourseLine(
        supportSubjects, improvementSubjects,
        {choice.type, choice.level, choice.subject, choice.group, aLaCarte, choice.category});
    // found is false when the subject is not in its list at that level.
    if (!priced.found)
        return std::nullopt;

    DraftLine line;
    line.type = choice.type;
    line.course = vocabulary::storedCourse(choice.type);
    line.subjectKey = priced.subjectKey;
    line.subject = priced.subjectName;
    line.bookingType = choice.bookingType;
    // An à la carte line keeps no group, whatever the group input shows.
    line.group = aLaCarte ? vocabulary::Nothing : choice.group;
    line.level = choice.level;
    // For a support line the chosen level is already the school level; an improvement line takes
    // the student's school level.
    line.schoolLevel = choice.type == CourseType::Support ? choice.level : choice.schoolLevel;
    line.day1 = choice.day1;
    line.hour1 = choice.hour1;
    // A second day counts only with its hour.
    if (!choice.day2.isEmpty() && isHourGiven(choice.hour2)) {
        line.day2 = choice.day2;
        line.hour2 = choice.hour2;
    }
    line.price = priced.sessionPrice;
    line.card = aLaCarte ? vocabulary::Yes : vocabulary::No;
    // statusOf turns the active and waiting flags into the status text and code that get stored.
    const vocabulary::Status status = vocabulary::statusOf(choice.active, choice.waiting);
    line.status = status.text;
    line.statusCode = status.code;
    line.classCode = priced.classCode;
    return line;
}

AddLineOutcome DraftCourseList::add(const Table &supportSubjects, const Table &improvementSubjects,
                                    const LineChoice &choice)
{
    // Checked before pricing, so a repeated line is Duplicate even when its subject is missing.
    if (isDuplicate(choice))
        return AddLineOutcome::Duplicate;
    std::optional<DraftLine> line = buildCourseLine(supportSubjects, improvementSubjects, choice);
    if (!line)
        return AddLineOutcome::SubjectMissing;
    m_lines.push_back(std::move(*line));
    return AddLineOutcome::Added;
}

bool DraftCourseList::remove(int index)
{
    // An index outside 0..size()-1 changes nothing and returns false.
    if (index < 0 || index >= size())
        return false;
    m_lines.erase(m_lines.begin() + index);
    return true;
}

} // namespace tavelo
