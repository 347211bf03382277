/*
 * Finds the absentees of a day, with a telephone to call for each, and gives a student's
 * attendance history with its mark counts. absenteesOn reads the day's marks and then fills in
 * telephones from the student table in one column scan. When that telephone is empty, it falls
 * back to the one on the enrolment row, and it sorts the list by French collation.
 * attendanceHistory gathers one student's marks newest first, which tallyMarks counts and
 * tallyText formats.
 */
#include "core/attendance/absentees.h"

#include "core/data/collation.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/data/where.h"

#include <QHash>
#include <algorithm>

namespace tavelo::attendance {

namespace {

namespace M = fields::Presences;
namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

} // namespace

std::vector<Absentee> absenteesOn(Database &db, const QDate &day, bool withExcused)
{
    std::vector<Absentee> absent;
    if (!day.isValid())
        return absent;
    // Maps each absentee's index in `absent` to the planning key of its mark. It is inserted
    // before push_back, so size() is that index.
    QHash<qint64, qint64> enrolmentOf;
    db[tables::Presences].visit(
        where::from(M::Date, day) && where::until(M::Date, day), [&](const RowRef &row) {
            const std::optional<Mark> mark = markOf(row.text(M::Marque));
            // Marks whose text markOf cannot read are skipped, and so are present and late marks.
            // Excused marks are kept only when withExcused is set.
            if (!mark || (*mark != Mark::Absent && !(withExcused && *mark == Mark::Excused)))
                return true;
            Absentee a;
            a.student = row.value(M::CodeEtudiant).toLongLong();
            a.name = row.text(M::Etudiant);
            a.classCode = row.text(M::Classe);
            a.subject = row.text(M::Matiere);
            a.mark = *mark;
            enrolmentOf.insert(qint64(absent.size()), row.value(M::CodePlanning).toLongLong());
            absent.push_back(std::move(a));
            return true;
        });
    if (absent.empty())
        return absent;
    // The telephones of those few students, read by key rather than by a walk per student.
    QHash<qint64, QString> phoneOf;
    // Seeds the map with only the absent students, so the scan below fills just those. A student
    // absent from two sessions appears once.
    for (const Absentee &a : absent)
        phoneOf.insert(a.student, QString());
    const Table &students = db[tables::Etudiant];
    const Column &keys = students.column(students.def().keyIndex());
    const Column &phones = students.column(students.fieldIndex(E::Telephone));
    for (size_t r = 0; r < keys.size(); ++r) {
        if (keys.nulls()[r])
            continue;
        const auto found = phoneOf.find(keys.integers()[r]);
        if (found != phoneOf.end())
            *found = phones.get(r).toString().trimmed();
    }
    const Table &planning = db[tables::PlanningCours];
    for (size_t i = 0; i < absent.size(); ++i) {
        Absentee &a = absent[i];
        a.telephone = phoneOf.value(a.student);
        if (a.telephone.isEmpty()) {
            // Fallback to the telephone copied at enrolment, found by the planning row's key. The
            // visitor returns false to stop at the first row.
            planning.visit(where::rowKey(planning.def(), enrolmentOf.value(qint64(i))),
                           [&a](const RowRef &row) {
                               a.telephone = row.text(P::Telephone).trimmed();
                               return false;
                           });
        }
    }
    const QCollator collator = frenchCollator();
    // A stable sort keeps the reading order among entries with the same name and class.
    std::stable_sort(
        absent.begin(), absent.end(), [&collator](const Absentee &x, const Absentee &y) {
            const int byName = collator.compare(x.name, y.name);
            return byName != 0 ? byName < 0 : collator.compare(x.classCode, y.classCode) < 0;
        });
    return absent;
}

std::vector<AttendanceEntry> attendanceHistory(const Table &marks, qint64 student)
{
    std::vector<AttendanceEntry> history;
    marks.visit(where::key(M::CodeEtudiant, student), [&history](const RowRef &row) {
        const std::optional<Mark> mark = markOf(row.text(M::Marque));
        if (!mark)
            return true;
        history.push_back({row.key(), row.value(M::Date).toDate(), row.text(M::Classe),
                           row.text(M::Matiere), *mark});
        return true;
    });
    std::sort(history.begin(), history.end(),
              [](const AttendanceEntry &a, const AttendanceEntry &b) {
                  // Newest date first, and on the same day the higher key first: key 9 comes
                  // before key 4.
                  return std::tie(b.date, b.key) < std::tie(a.date, a.key);
              });
    return history;
}

std::array<int, 4> tallyMarks(const std::vector<AttendanceEntry> &history)
{
    std::array<int, 4> tally{};
    for (const AttendanceEntry &e : history)
        ++tally[size_t(e.mark)];
    return tally;
}

QString tallyText(const std::array<int, 4> &tally)
{
    QStringList parts;
    // One part per mark, in AllMarks order, zero counts included.
    for (const Mark m : AllMarks)
        parts << QStringLiteral("%1 %2(s)").arg(tally[size_t(m)]).arg(shownText(m));
    return parts.join(QStringLiteral(" · "));
}

} // namespace tavelo::attendance
