// Attendance on both engines: a session taken and corrected in one transaction each, the
// sessions used against the sessions paid across a renewal, the day's absentees.
#include "core/attendance/absentees.h"
#include "core/attendance/attendancerules.h"
#include "core/attendance/rollcall.h"
#include "core/attendance/sessionuse.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/schooltransfer.h"
#include "core/data/store.h"
#include "core/data/table.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/notifications/renewalnotices.h"
#include "core/settings/schoolsettings.h"
#include "support/engineschool.h"
#include "support/testschool.h"

#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;
using attendance::Mark;

namespace {

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;
namespace Pay = fields::Paiement;
namespace M = fields::Presences;
namespace J = fields::JournalOperations;

// The class code most cases use; enrolments and payments written with it in lower case still match
// it.
const QString Maths = QStringLiteral("AM1.MATH.A");

// Adds one Etudiant row with the name and telephone given and returns the key TestSchool::add
// gives it.
qint64 addStudent(Database &db, const QString &name, const QString &telephone)
{
    const qint64 key
        = TestSchool::add(db[tables::Etudiant], {{E::NomPrenom, name}, {E::Telephone, telephone}});
    return key;
}

// An enrolment of the student in the class; status 1 active, 3 archived.
qint64 enrol(Database &db, qint64 student, const QString &name, const QString &classCode,
             int status = 1, const QString &telephone = QString())
{
    // Every enrolment is in course 1 and subject 7, the same codes pay writes, so an enrolment and
    // a payment of one student in one class go together. The telephone given here is kept on the
    // enrolment, apart from the student's own file.
    return TestSchool::add(db[tables::PlanningCours],
                           {{P::CodeEtudiant, student},
                            {P::Etudiant, name},
                            {P::CodeBadge, classCode},
                            {P::CodeCours, 1},
                            {P::CodeMatiere, 7},
                            {P::Matiere, "MATHÉMATIQUES"},
                            {P::CodeStatu, status},
                            {P::Telephone, telephone}});
}

// A fully paid period: amount and sum paid are equal and nothing is left; sessions is how many
// sessions the payment covers.
qint64 pay(Database &db, qint64 student, const QString &classCode, const QDate &start,
           const QDate &end, int sessions, const QDate &paidOn)
{
    return TestSchool::add(db[tables::Paiement],
                           {{Pay::CodeEtudiant, student},
                            {Pay::NomPrenom, "X"},
                            {Pay::CodeCours, 1},
                            {Pay::CodeMatiere, 7},
                            {Pay::CodeBadge, classCode},
                            {Pay::DateDebut, start},
                            {Pay::DateFin, end},
                            {Pay::NSession, sessions},
                            {Pay::DatePaiement, paidOn},
                            {Pay::Montant, 4000},
                            {Pay::Verse, 4000},
                            {Pay::Reste, 0},
                            {Pay::Etat, "OUI"}});
}

// The marks of a session as stored, "name=MARK" by name.
QStringList storedMarks(Database &db, const QDate &day)
{
    Table &marks = db[tables::Presences];
    // Refresh first, so rows saved through another Database connection are read as well.
    marks.Refresh();
    QStringList texts;
    // From and until the same day select only that day's marks.
    marks.visit(where::from(M::Date, day) && where::until(M::Date, day), [&](const RowRef &row) {
        texts << row.text(M::Etudiant) + u'=' + row.text(M::Marque);
        return true;
    });
    // Sorted by character code, so "ZITOUNI Zineb" comes before "ÂMER Amine": Z is plain ASCII and
    // Â is not.
    texts.sort();
    return texts;
}

// Changes every line with exactly that name; a name not in the call changes nothing.
void setMark(attendance::RollCall &call, const QString &name, Mark mark)
{
    for (attendance::RollCallLine &line : call.lines) {
        if (line.name == name)
            line.mark = mark;
    }
}

// Keeps the roll call's own order, unlike storedMarks, which is why ÂMER Amine comes first here
// and last there.
QStringList names(const attendance::RollCall &call)
{
    QStringList n;
    for (const attendance::RollCallLine &line : call.lines)
        n << line.name + u'=' + attendance::storedText(line.mark);
    return n;
}

} // namespace

class AttendanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Puts the shared Clock back to normal after every case, so a change one case makes to it
    // cannot reach the next.
    void cleanup() { Clock::reset(); }

    // Présent by default, the class's active students only, by name; a second save corrects
    // the marks in place and the journal says what changed.
    void sessionTakenThenCorrected_data() { addEngines(); }
    // Runs once per engine, from the server column that addEngines adds.
    void sessionTakenThenCorrected()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        OperationJournal journal(db.store());
        journal.setAccount(QStringLiteral("Samia"));
        const qint64 zineb = addStudent(db, "ZITOUNI Zineb", "0550 11 22 33");
        const qint64 amine = addStudent(db, "ÂMER Amine", "0661 00 00 01");
        // Of these four, BELKACEM is enrolled but archived (status 3) and CHERIF is in another
        // class, so the roll call lists only the other two; Amine's enrolment uses the lower-case
        // code and is still listed.
        const qint64 old = addStudent(db, "BELKACEM Omar", "");
        const qint64 other = addStudent(db, "CHERIF Lina", "");
        QVERIFY(enrol(db, zineb, "ZITOUNI Zineb", Maths) > 0);
        QVERIFY(enrol(db, amine, "ÂMER Amine", "am1.math.a") > 0);
        QVERIFY(enrol(db, old, "BELKACEM Omar", Maths, 3) > 0);
        QVERIFY(enrol(db, other, "CHERIF Lina", "AM1.MATH.B") > 0);
        const QDate day(2026, 12, 14);

        attendance::RollCall call = attendance::openRollCall(db, Maths, day);
        // No marks are stored yet for that day.
        QVERIFY(!call.taken());
        QCOMPARE(names(call), QStringList({"ÂMER Amine=PRÉSENT", "ZITOUNI Zineb=PRÉSENT"}));
        setMark(call, "ZITOUNI Zineb", Mark::Absent);
        // One mark now differs from the default, so there is something to save.
        QVERIFY(call.changed());
        const Outcome first = attendance::saveRollCall(db, call, "Samia");
        QVERIFY2(first.isDone(), qPrintable(first.text()));
        QCOMPARE(storedMarks(db, day), QStringList({"ZITOUNI Zineb=ABSENT", "ÂMER Amine=PRÉSENT"}));

        call = attendance::openRollCall(db, Maths, day);
        // Opened again, the call reads the stored marks: taken, with nothing changed yet.
        QVERIFY(call.taken());
        QVERIFY(!call.changed());
        QCOMPARE(names(call), QStringList({"ÂMER Amine=PRÉSENT", "ZITOUNI Zineb=ABSENT"}));
        setMark(call, "ZITOUNI Zineb", Mark::Excused);
        setMark(call, "ÂMER Amine", Mark::Late);
        // The second save rewrites both marks in place; the table keeps two rows, as the last
        // check shows.
        QVERIFY(attendance::saveRollCall(db, call, "Karim").isDone());
        QCOMPARE(storedMarks(db, day), QStringList({"ZITOUNI Zineb=EXCUSÉ", "ÂMER Amine=RETARD"}));

        Table &rows = db[tables::JournalOperations];
        rows.Refresh();
        QStringList corrections;
        rows.visit(where::equals(J::Genre, operationkinds::AttendanceCorrected.toString()),
                   [&](const RowRef &row) {
                       corrections << row.text(J::Detail);
                       return true;
                   });
        // Exactly two corrections, one per mark the second save changed; the first save, which
        // only set marks, writes none of this kind.
        QCOMPARE(corrections.size(), 2);
        QVERIFY2(corrections.join(u'\n').contains("ZITOUNI Zineb · AM1.MATH.A · 14/12/2026 · "
                                                  "PRÉSENCE : ABSENT → EXCUSÉ"),
                 qPrintable(corrections.join(u'\n')));

        // Nothing changed: nothing written.
        call = attendance::openRollCall(db, Maths, day);
        // Saving a call with nothing changed writes nothing and returns key 0.
        QCOMPARE(attendance::saveRollCall(db, call, "Karim").key(), 0);
        QCOMPARE(db[tables::Presences].RecordCount(), 2);
    }

    // Two desks take the same session: the second is told, and no student is marked twice.
    void sameSessionAtTwoDesks_data() { addEngines(); }
    // Two Database objects on one school stand for two desks.
    void sameSessionAtTwoDesks()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database first;
        Database second;
        QVERIFY2(school.isReady() && school.open(first) && school.open(second),
                 qPrintable(school.error()));
        const qint64 s = addStudent(first, "ZITOUNI Zineb", "");
        QVERIFY(enrol(first, s, "ZITOUNI Zineb", Maths) > 0);
        // The second connection refreshes the enrolments added through the first; without this its
        // roll call finds no student.
        second[tables::PlanningCours].Refresh();
        const QDate day(2026, 12, 14);
        // Both calls are opened before either is saved, so both start as not taken.
        attendance::RollCall atFirst = attendance::openRollCall(first, Maths, day);
        attendance::RollCall atSecond = attendance::openRollCall(second, Maths, day);
        setMark(atSecond, "ZITOUNI Zineb", Mark::Absent);
        QVERIFY(attendance::saveRollCall(first, atFirst, "Samia").isDone());
        // The first save took the session in between, so this one is refused and its Absent mark
        // is not written.
        const Outcome late = attendance::saveRollCall(second, atSecond, "Karim");
        QVERIFY(late.isRefused());
        QVERIFY(late.refusal().contains("autre poste"));
        QCOMPARE(storedMarks(second, day), QStringList({"ZITOUNI Zineb=PRÉSENT"}));
        // Opened again, the second desk corrects the first's marks.
        atSecond = attendance::openRollCall(second, Maths, day);
        setMark(atSecond, "ZITOUNI Zineb", Mark::Absent);
        QVERIFY(attendance::saveRollCall(second, atSecond, "Karim").isDone());
        QCOMPARE(storedMarks(first, day), QStringList({"ZITOUNI Zineb=ABSENT"}));
    }

    // Sessions used against the latest payment: counted from its start, whatever the class's
    // letter case; an excused absence never, an unexcused one as the school says.
    void sessionsUsedAcrossRenewal_data()
    {
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<bool>("absenceCounts");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("usedUp");
        QTest::addRow("first month, absences count") << false << true << "Séances : 4 / 4" << true;
        QTest::addRow("first month, absences free") << false << false << "Séances : 3 / 4" << false;
        QTest::addRow("renewed, absences count") << true << true << "Séances : 2 / 8" << false;
        QTest::addRow("renewed, absences free") << true << false << "Séances : 1 / 8" << false;
    }
    // Counts for the four rows: without the renewal the latest payment covers 4 sessions and the
    // five sessions in its month are P, A, E, R, P; E never counts, so 4 of 4 with absences
    // counting (used up) and 3 without. With the renewal counting starts from its start, and the
    // two later sessions P and A give 2 or 1 of 8. The session before the first payment counts in
    // no row.
    void sessionsUsedAcrossRenewal()
    {
        QFETCH(bool, renewed);
        QFETCH(bool, absenceCounts);
        QFETCH(QString, shown);
        QFETCH(bool, usedUp);
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        Database &db = school.db();
        const qint64 s = addStudent(db, "ZITOUNI Zineb", "");
        const qint64 enrolment = enrol(db, s, "ZITOUNI Zineb", Maths);
        QVERIFY(pay(db, s, Maths, {2026, 10, 1}, {2026, 10, 31}, 4, {2026, 10, 1}) > 0);
        if (renewed)
            QVERIFY(pay(db, s, "am1.math.a", {2026, 11, 1}, {2026, 11, 30}, 8, {2026, 11, 1}) > 0);
        const std::pair<QDate, Mark> sessions[] = {
            {{2026, 9, 28}, Mark::Present}, // before any payment
            {{2026, 10, 5}, Mark::Present},  {{2026, 10, 12}, Mark::Absent},
            {{2026, 10, 19}, Mark::Excused}, {{2026, 10, 26}, Mark::Late},
            {{2026, 10, 29}, Mark::Present}, {{2026, 11, 2}, Mark::Present},
            {{2026, 11, 9}, Mark::Absent},
        };
        for (const auto &[day, mark] : sessions) {
            // Without a renewal the later month's sessions are not taken at all.
            if (!renewed && day.month() == 11)
                continue;
            attendance::RollCall call = attendance::openRollCall(db, Maths, day);
            // The class has one active student, so the call has exactly one line.
            QCOMPARE(call.lines.size(), size_t(1));
            call.lines[0].mark = mark;
            QVERIFY(attendance::saveRollCall(db, call, "Samia").isDone());
        }
        const std::optional<attendance::CourseLineOf> line
            = attendance::courseLineOfEnrolment(db[tables::PlanningCours], enrolment);
        QVERIFY(line);
        // The school's choice, as the settings window saves it.
        QVERIFY(SchoolSettings(db)
                    .setValue(attendance::AbsenceCountsKey, SchoolSettings::flagText(absenceCounts))
                    .isDone());
        // The setting just saved is the one attendanceRules reads back.
        QCOMPARE(attendance::attendanceRules(db).absenceCounts, absenceCounts);
        const attendance::SessionCount count
            = attendance::sessionCount(db[tables::Paiement], db[tables::Presences], *line,
                                       attendance::attendanceRules(db).absenceCounts);
        // In the first month, four sessions from 5 October: P, A, R, P (E never counts).
        QCOMPARE(attendance::sessionCountText(count), shown);
        QCOMPARE(count.usedUp(), usedUp);

        // The renewal notice before the period's end, when the school asks for it.
        const QDate today = renewed ? QDate(2026, 11, 20) : QDate(2026, 10, 30);
        // The callback lets computeRenewalNotices ask whether a payment's sessions are used up;
        // only the first-month row with absences counting gets a notice.
        const attendance::SessionUse use(db[tables::Presences], absenceCounts);
        const auto notices = computeRenewalNotices(
            db[tables::Paiement], db[tables::PlanningCours], today,
            [&use](const RowRef &payment) { return use.paymentUsedUp(payment); });
        QCOMPARE(notices.size(), size_t(usedUp ? 1 : 0));
        // Without that callback no row gets a notice, so the notice above comes from the sessions
        // used alone.
        QVERIFY(
            computeRenewalNotices(db[tables::Paiement], db[tables::PlanningCours], today).empty());
    }

    // The day's absentees with the telephone to call, and a student's history newest first.
    void absenteesAndHistory()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        Database &db = school.db();
        const qint64 zineb = addStudent(db, "ZITOUNI Zineb", "0550 11 22 33");
        const qint64 amine = addStudent(db, "AMER Amine", "");
        const qint64 lina = addStudent(db, "CHERIF Lina", "0770 99 88 77");
        QVERIFY(enrol(db, zineb, "ZITOUNI Zineb", Maths) > 0);
        // Amine's telephone is given only on his enrolment, not in his student file.
        QVERIFY(enrol(db, amine, "AMER Amine", Maths, 1, "0661 00 00 01") > 0);
        QVERIFY(enrol(db, lina, "CHERIF Lina", Maths) > 0);
        const QDate monday(2026, 12, 14);
        const QDate tuesday(2026, 12, 15);
        attendance::RollCall call = attendance::openRollCall(db, Maths, monday);
        setMark(call, "ZITOUNI Zineb", Mark::Absent);
        setMark(call, "AMER Amine", Mark::Absent);
        setMark(call, "CHERIF Lina", Mark::Excused);
        QVERIFY(attendance::saveRollCall(db, call, "Samia").isDone());
        call = attendance::openRollCall(db, Maths, tuesday);
        setMark(call, "CHERIF Lina", Mark::Absent);
        QVERIFY(attendance::saveRollCall(db, call, "Samia").isDone());

        // Each absentee as "name telephone MARK"; the flag adds excused marks, which is why the
        // first day gives three names with it and two without.
        const auto listed = [&db](const QDate &day, bool excused) {
            QStringList texts;
            for (const attendance::Absentee &a : attendance::absenteesOn(db, day, excused))
                texts << QStringLiteral("%1 %2 %3")
                             .arg(a.name, a.telephone, attendance::storedText(a.mark));
            return texts;
        };
        // Amine has no telephone in his file: the one copied at enrolment.
        QCOMPARE(
            listed(monday, false),
            QStringList({"AMER Amine 0661 00 00 01 ABSENT", "ZITOUNI Zineb 0550 11 22 33 ABSENT"}));
        QCOMPARE(listed(monday, true).size(), 3);
        QCOMPARE(listed(tuesday, false), QStringList({"CHERIF Lina 0770 99 88 77 ABSENT"}));
        // A day on which no session was taken gives an empty list.
        QVERIFY(listed(QDate(2026, 12, 16), true).isEmpty());

        // Lina's two marks, newest first: the second day's absence, then the first day's excuse,
        // tallied as one of each.
        const auto history = attendance::attendanceHistory(db[tables::Presences], lina);
        QCOMPARE(history.size(), size_t(2));
        QCOMPARE(history[0].date, tuesday);
        QCOMPARE(history[1].mark, Mark::Excused);
        QCOMPARE(attendance::tallyText(attendance::tallyMarks(history)),
                 "0 présent(s) · 1 absent(s) · 1 excusé(s) · 0 retard(s)");
    }

    // A school moved to a server keeps its marks, tallied with the rest.
    void marksTravelWithTheSchool()
    {
        // The same school on the file engine and on a server engine.
        EngineSchool file(false);
        EngineSchool server(true);
        QVERIFY2(file.isReady() && server.isReady(), qPrintable(file.error() + server.error()));
        const QDate day(2026, 12, 14);
        {
            // Scoped so this connection is closed before the file is opened for the transfer.
            Database db;
            QVERIFY(file.open(db));
            const qint64 s = addStudent(db, "ZITOUNI Zineb", "");
            QVERIFY(enrol(db, s, "ZITOUNI Zineb", Maths) > 0);
            attendance::RollCall call = attendance::openRollCall(db, Maths, day);
            setMark(call, "ZITOUNI Zineb", Mark::Late);
            QVERIFY(attendance::saveRollCall(db, call, "Samia").isDone());
        }
        Store from;
        Store to;
        QString error;
        // The source is opened read-only.
        QVERIFY(from.open(file.address(), QString(), &error, Store::Access::ReadOnly));
        QVERIFY(to.open(server.address(), QString(), &error));
        SchoolTally tally;
        // The tally filled here must report the one Presences row that was moved.
        QVERIFY2(transferSchool(from, to, TransferTarget::Replace, &tally, &error),
                 qPrintable(error));
        QVERIFY2(tallyLines(tally).contains("Présences : 1 ligne(s)"),
                 qPrintable(tallyLines(tally).join(u'\n')));
        Database there;
        QVERIFY(server.open(there));
        // Read through a new connection to the server, the mark is there as saved on the file.
        QCOMPARE(storedMarks(there, day), QStringList({"ZITOUNI Zineb=RETARD"}));
    }
};

QTEST_MAIN(AttendanceTest)
#include "tst_attendance.moc"
