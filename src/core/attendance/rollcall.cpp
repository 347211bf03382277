/*
 * Loads a class's roll call for one date and saves it back to the Présences table. openRollCall
 * merges the marks already stored for that class and day with the class's current enrolments.
 * saveRollCall compares each line's mark with its stored one to decide what to insert and what to
 * update, all in one transaction. RollCall's queries read the same stored and storedMark fields
 * that these two functions fill. When a save fails, the roll call is reopened to tell a concurrent
 * entry from another desk apart from other errors.
 */
#include "core/attendance/rollcall.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/clock.h"
#include "core/data/collation.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/rowbuilder.h"
#include "core/data/table.h"
#include "core/data/where.h"

#include <algorithm>
#include <unordered_map>

namespace tavelo::attendance {

namespace {

namespace M = fields::Presences;
namespace P = fields::PlanningCours;

qint64 integerOf(const RowRef &row, QStringView field)
{
    return row.value(field).toLongLong();
}

Where sessionOf(const QString &classCode, const QDate &date)
{
    // From and until on the same date bound the Date field to that single day.
    return where::equals(M::Classe, classCode) && where::from(M::Date, date)
        && where::until(M::Date, date);
}

} // namespace

bool RollCall::taken() const
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const RollCallLine &l) { return l.stored != 0; });
}

int RollCall::pending() const
{
    return int(std::count_if(lines.begin(), lines.end(), [](const RollCallLine &l) {
        // A line never stored counts as pending even at the default Présent, because saving will
        // still insert it.
        return l.stored == 0 || l.storedMark != l.mark;
    }));
}

bool RollCall::changed() const
{
    return std::any_of(lines.begin(), lines.end(), [](const RollCallLine &l) {
        // Unlike pending, a never-stored line left at Présent is not counted as a change.
        return l.mark != l.storedMark.value_or(Mark::Present);
    });
}

RollCall openRollCall(Database &db, const QString &classCode, const QDate &date)
{
    RollCall call{classCode, date, {}};
    // A blank class code or an invalid date gives a call with no lines, which saveRollCall then
    // refuses.
    if (classCode.trimmed().isEmpty() || !date.isValid())
        return call;
    // Maps each enrolment key to its line's index, so the enrolment pass below can recognise
    // students already marked.
    std::unordered_map<qint64, size_t> byEnrolment;
    db[tables::Presences].visit(sessionOf(classCode, date), [&](const RowRef &row) {
        RollCallLine line;
        line.enrolment = integerOf(row, M::CodePlanning);
        line.student = integerOf(row, M::CodeEtudiant);
        line.name = row.text(M::Etudiant);
        line.course = integerOf(row, M::CodeCours);
        line.subject = integerOf(row, M::CodeMatiere);
        line.subjectName = row.text(M::Matiere);
        line.stored = row.key();
        line.storedMark = markOf(row.text(M::Marque));
        // A stored word that markOf does not know shows as Présent but leaves storedMark empty.
        // The line therefore counts as pending, and saving rewrites it.
        line.mark = line.storedMark.value_or(Mark::Present);
        // emplace keeps the first index if two stored rows share an enrolment; both lines still
        // stay in the list.
        byEnrolment.emplace(line.enrolment, call.lines.size());
        call.lines.push_back(std::move(line));
        return true;
    });
    const qint64 archived = vocabulary::statusCode(vocabulary::CourseStatus::Archived);
    db[tables::PlanningCours].visit(where::equals(P::CodeBadge, classCode), [&](const RowRef &row) {
        const auto found = byEnrolment.find(row.key());
        if (found != byEnrolment.end()) {
            // The enrolment's name today, rather than the one copied at the last roll call.
            call.lines[found->second].name = row.text(P::Etudiant);
            return true;
        }
        // An archived enrolment appears only if it was already marked that day; otherwise it is
        // left out.
        if (integerOf(row, P::CodeStatu) == archived)
            return true;
        RollCallLine line;
        line.enrolment = row.key();
        line.student = integerOf(row, P::CodeEtudiant);
        line.name = row.text(P::Etudiant);
        line.course = integerOf(row, P::CodeCours);
        line.subject = integerOf(row, P::CodeMatiere);
        line.subjectName = row.text(P::Matiere);
        call.lines.push_back(std::move(line));
        return true;
    });
    const QCollator collator = frenchCollator();
    // Stable, so two students with the same name keep the order they were read in: stored marks
    // first, then new enrolments.
    std::stable_sort(call.lines.begin(), call.lines.end(),
                     [&collator](const RollCallLine &a, const RollCallLine &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return call;
}

Outcome saveRollCall(Database &db, const RollCall &call, const QString &account)
{
    if (!call.date.isValid())
        return Outcome::refused(QStringLiteral("La date de la séance n'est pas une date valide."));
    if (call.lines.empty())
        return Outcome::refused(QStringLiteral("Cette classe n'a aucun étudiant à marquer."));
    Table &marks = db[tables::Presences];
    const TableDef &def = marks.def();
    // One stamp is shared by every row inserted or corrected in this save.
    const QString stamp = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    std::vector<std::vector<QVariant>> added;
    std::vector<const RollCallLine *> corrected;
    for (const RollCallLine &line : call.lines) {
        // A stored line is updated only when its mark changed; an unchanged stored line is neither
        // inserted nor updated.
        if (line.stored != 0) {
            if (line.storedMark != line.mark)
                corrected.push_back(&line);
            continue;
        }
        RowBuilder row(def);
        row.set(M::Date, call.date);
        row.set(M::Classe, call.classCode);
        row.set(M::CodePlanning, line.enrolment);
        row.set(M::CodeEtudiant, line.student);
        row.set(M::Etudiant, line.name);
        row.set(M::CodeCours, line.course);
        row.set(M::CodeMatiere, line.subject);
        row.set(M::Matiere, line.subjectName);
        row.set(M::Marque, storedText(line.mark));
        row.set(M::Compte, account);
        row.set(M::ModifieLe, stamp);
        // Stops at the first value the row builder rejects, before anything is written.
        if (!row.error().isEmpty())
            return Outcome::failed(row.error());
        added.push_back(row.values());
    }
    // With nothing new and nothing corrected, the result is success with zero rows, and no
    // transaction is opened.
    if (added.empty() && corrected.empty())
        return Outcome::done(0);

    Store &store = db.store();
    QString error;
    bool landed = false;
    {
        Store::Transaction transaction(store);
        // Each step runs only if the one before it succeeded; an empty insert batch is skipped.
        landed = transaction.start(&error)
            && (added.empty() || store.insertMany(def, added, nullptr, &error));
        for (const RollCallLine *line : corrected) {
            if (!landed)
                break;
            landed = store.update(def, line->stored,
                                  {{def.fieldIndex(M::Marque), storedText(line->mark)},
                                   {def.fieldIndex(M::Compte), account},
                                   {def.fieldIndex(M::ModifieLe), stamp}},
                                  &error);
        }
        landed = landed && transaction.commit(&error);
    }
    // Refreshes the table whether or not the transaction landed, so it shows what is really
    // stored.
    marks.Refresh();
    if (landed)
        return Outcome::done(qint64(added.size() + corrected.size()));
    // Two desks taking the same session: the first one's marks stand, the second corrects them.
    const RollCall now = openRollCall(db, call.classCode, call.date);
    // Gives the row key now stored for that enrolment, or 0 when it has none.
    const auto storedAs = [&now](const RollCallLine &line) {
        for (const RollCallLine &l : now.lines) {
            if (l.enrolment == line.enrolment)
                return l.stored;
        }
        return qint64(0);
    };
    for (const RollCallLine &line : call.lines) {
        // Any mismatch, for example 0 in the call but 57 now, means another desk wrote the session
        // meanwhile. When every key still matches, the store's own error is returned.
        if (storedAs(line) != line.stored)
            return Outcome::refused(
                QStringLiteral("Cette séance vient d'être saisie à un autre poste : rouvrez-la "
                               "pour voir ses marques et les corriger."));
    }
    return Outcome::failed(error);
}

} // namespace tavelo::attendance
