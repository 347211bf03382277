/*
 * Supplies the lists, filters, captions and report names of the consultation and attendance
 * screens. Consultation helpers map the Consultation type list to CourseType and back, read level,
 * subject and group names from their tables, and compose Where filters on PlanningCours and
 * Classes. Attendance helpers lay out weekly lesson dates and the DT values a presence sheet
 * reads.
 */
#include "core/classes/consultation.h"

#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/table.h"

namespace tavelo {

namespace consultation {

namespace {

namespace P = fields::PlanningCours;

// Visits the rows the filter admits (all by default) in table order and keeps the non-empty
// values, duplicates included.
QStringList nonEmptyValues(const Table &table, QStringView field, const Where &where = {})
{
    QStringList values;
    const int index = table.fieldIndex(field);
    table.visit(where, [&](const RowRef &row) {
        const QString v = row.value(index).toString();
        if (!v.isEmpty())
            values << v;
        return true;
    });
    return values;
}

} // namespace

std::optional<CourseType> courseTypeOf(const QString &item)
{
    const QStringList items = vocabulary::courseTypeItems(vocabulary::CourseTypeList::Consultation);
    // "SOUTIENS" at 0 gives code 1, Support, and "PERFECTIONNEMENT" gives 2. Any other text, the
    // Payment list's "PERFECTION" included, gives nullopt.
    const qsizetype position = items.indexOf(item);
    if (position < 0)
        return std::nullopt;
    return CourseType(vocabulary::courseCode(int(position)));
}

QString courseTypeItem(CourseType type)
{
    // value() returns an empty text for a type outside 1 and 2 instead of reading past the list.
    return vocabulary::courseTypeItems(vocabulary::CourseTypeList::Consultation)
        .value(int(type) - 1);
}

QStringList levels(CourseType type, const Table &levelNames)
{
    // Support levels are the fixed 20 codes; improvement levels come from the Niveau table.
    if (type == CourseType::Support)
        return vocabulary::allLevels();
    return nonEmptyValues(levelNames, fields::Niveau::Niveau);
}

QString levelCaption(CourseType type)
{
    return type == CourseType::Support ? QStringLiteral("Niveau scolaire")
                                       : QStringLiteral("Niveau");
}

QStringList subjects(CourseType type, const QString &level, const Table &supportSubjects,
                     const Table &improvementSubjects)
{
    if (type == CourseType::Improvement)
        return nonEmptyValues(improvementSubjects, fields::MatierePerfectionnement::Matiere);
    // No level gives no support subjects, since they are filtered by level.
    if (level.isEmpty())
        return {};
    return nonEmptyValues(supportSubjects, fields::MatiereSoutiens::Matiere,
                          where::like(fields::MatiereSoutiens::NiveauScolaire, level));
}

QStringList groups(const Table &groupNames)
{
    return nonEmptyValues(groupNames, fields::Groupe::Groupe);
}

Where presenceFilter(CourseType type, const QString &level, const QString &subject,
                     const QString &group)
{
    using where::like;
    // Every part is joined whatever its text, unlike classCourseFilter, which skips empty level
    // and subject.
    return like(P::CodeCours, QString::number(int(type))) && like(P::Niveau, level)
        && like(P::Matiere, subject) && like(P::Groupe, group);
}

Where classCourseFilter(CourseType type, const QString &level, const QString &subject)
{
    using where::like;
    Where filter = like(P::CodeCours, QString::number(int(type)));
    // The subject narrows the filter only when a level is set; a subject with an empty level is
    // ignored.
    if (!level.isEmpty()) {
        filter = filter && like(P::Niveau, level);
        if (!subject.isEmpty())
            filter = filter && like(P::Matiere, subject);
    }
    return filter;
}

QString description(const QString &type, const QString &level, const QString &subject,
                    const QString &group)
{
    return QStringList{type, level, subject, group}.join(QStringLiteral("  |  "));
}

Where statusFilter(std::optional<int> statusCode)
{
    if (!statusCode)
        return {};
    return where::like(fields::Classes::CodeStatu, QString::number(*statusCode));
}

Where dayFilter(const QString &day)
{
    return where::like(fields::Classes::Jours1, day) || where::like(fields::Classes::Jours2, day);
}

QString classListReport(CourseType type)
{
    return type == CourseType::Support ? QStringLiteral("Classes1") : QStringLiteral("Classes2");
}

} // namespace consultation

namespace attendance {

QList<QDate> spreadLessonDates(const QDate &first)
{
    QList<QDate> dates;
    // Each date is 7 days after the one before; an invalid first date fills all MaxDates places
    // with invalid dates.
    for (int i = 0; i < MaxDates; ++i)
        dates << (first.isValid() ? first.addDays(7 * i) : QDate());
    return dates;
}

QString sheetReport(consultation::CourseType type, int sessions)
{
    // Any count other than MaxDates picks the four-date sheet, so Support with 6 sessions gives
    // "FeuillePrésence1-4".
    return QStringLiteral("FeuillePrésence%1-%2")
        .arg(int(type))
        .arg(sessions == MaxDates ? MaxDates : 4);
}

QVariantMap sheetValues(const QList<QDate> &dates, int sessions)
{
    QVariantMap values;
    for (int i = 0; i < MaxDates; ++i) {
        const QDate d = dates.value(i);
        // Places at or past `sessions`, or with a missing or invalid date, get an empty text, so
        // keys DT1 to DT{MaxDates} are always present.
        values.insert(QStringLiteral("DT%1").arg(i + 1),
                      i < sessions && d.isValid() ? formatDate(d) : QString());
    }
    return values;
}

} // namespace attendance

} // namespace tavelo
