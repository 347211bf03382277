#pragma once

#include "core/catalogue/vocabulary.h"
#include "core/data/where.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tavelo {

class Table;

// What the advanced consultation offers and how it narrows the enrolments. Every list is a
// look-up: the price lists, levels and groups keep their filter, sort and current row.
namespace consultation {

using vocabulary::CourseType;

// The course type of a consultation list item ("SOUTIENS", "PERFECTIONNEMENT"), if it is one.
std::optional<CourseType> courseTypeOf(const QString &item);
QString courseTypeItem(CourseType type);

// Support levels are every school level, preschool included, since a school's classes use them;
// improvement levels are the non-empty names of `Niveau`, in table order.
QStringList levels(CourseType type, const Table &levelNames);
// "Niveau scolaire" for support courses, "Niveau" for improvement courses.
QString levelCaption(CourseType type);

// The subjects taught at a support level (`MatiereSoutiens` of that level), or every
// improvement subject, non-empty and in table order. Empty when the level has none.
QStringList subjects(CourseType type, const QString &level, const Table &supportSubjects,
                     const Table &improvementSubjects);

// The non-empty group names, in table order.
QStringList groups(const Table &groupNames);

// The enrolments of one class and group, as a filter on `PlanningCours`.
Where presenceFilter(CourseType type, const QString &level, const QString &subject,
                     const QString &group);
// The enrolments a class view starts from: a course type, narrowed to a level and a subject
// when they are given.
Where classCourseFilter(CourseType type, const QString &level = {}, const QString &subject = {});

// The consultation list's description line: type, level, subject and group.
QString description(const QString &type, const QString &level, const QString &subject,
                    const QString &group);

// The class view's filters; each replaces the other. No status: every class.
Where statusFilter(std::optional<int> statusCode);
Where dayFilter(const QString &day);

// The class list's report for a course type.
QString classListReport(CourseType type);

} // namespace consultation

// Attendance sheets: four or eight lesson dates, a week apart from the first.
namespace attendance {

inline constexpr int MaxDates = 8;

// The eight dates that follow from the first, seven days apart.
QList<QDate> spreadLessonDates(const QDate &first);
// "FeuillePrésence1-4", "FeuillePrésence2-8", … by the course type and the sheet size (4 or 8).
QString sheetReport(consultation::CourseType type, int sessions);
// The dates the sheet prints, as "DT1" … "DT8" in day/month/year; a date not given (or invalid)
// is empty. The sheet shows only the first `sessions` of them.
QVariantMap sheetValues(const QList<QDate> &dates, int sessions);

} // namespace attendance

} // namespace tavelo
