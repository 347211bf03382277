/*
 * Runs RebuildNotifications, which fills the Notifications table with renewal notices for a given
 * day from the enrolments in PlanningCours and the payments in Paiement. Each case builds
 * enrolment and payment rows from pipe-separated lines, rebuilds, and compares the notices by
 * student, class, end date and amount, first in the table and then in the file after a refresh.
 * Further cases check that a notice copies its payment and that the rebuild leaves the payment
 * table's filter, sort and current row alone. They also check that unchanged notices keep their
 * keys and that a refused write leaves the previous notices in place. The last cases cover the
 * subject list, the subject filter and the lookup of a notice's student.
 */
#include "core/data/fields.h"
#include "core/notifications/renewalnotices.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace P = tavelo::fields::PlanningCours;
namespace Pay = tavelo::fields::Paiement;
namespace N = tavelo::fields::Notifications;

namespace {

// Reads "dd/MM/yyyy"; text that does not parse gives a null QDate.
QDate day(const QString &text)
{
    return QDate::fromString(text, "dd/MM/yyyy");
}

// "student|CodeCours|CodeMatiere|class|CodeStatu"
int addEnrolment(TestSchool &school, const QString &line)
{
    // value(i) gives an empty string for a missing part, which toInt turns into 0.
    const QStringList f = line.split(u'|');
    return TestSchool::add(school[tables::PlanningCours],
                           {{P::CodeEtudiant, f.value(0).toInt()},
                            {P::CodeCours, f.value(1).toInt()},
                            {P::CodeMatiere, f.value(2).toInt()},
                            {P::CodeBadge, f.value(3)},
                            {P::CodeStatu, f.value(4).toInt()}});
}

// "student|CodeCours|CodeMatiere|class|first day|last day|paid on|amount"
int addPayment(TestSchool &school, const QString &line)
{
    const QStringList f = line.split(u'|');
    // Nothing is paid, so Reste is the whole amount. Nom becomes "NOM" plus the student and
    // Matiere "MATIERE" plus the subject code, so a notice's copied fields can be recognised.
    return school.addPayment(f.value(0).toInt(), f.value(1).toInt(),
                             {{Pay::Nom, QString("NOM%1").arg(f.value(0))},
                              {Pay::Prenom, "Prénom"},
                              {Pay::CodeMatiere, f.value(2).toInt()},
                              {Pay::Matiere, QString("MATIERE%1").arg(f.value(2))},
                              {Pay::CodeBadge, f.value(3)},
                              {Pay::DateDebut, day(f.value(4))},
                              {Pay::DateFin, day(f.value(5))},
                              {Pay::DatePaiement, day(f.value(6))},
                              {Pay::Montant, f.value(7).toDouble()},
                              {Pay::Verse, 0.0},
                              {Pay::Reste, f.value(7).toDouble()}});
}

// The notices as "student|class|end|amount", in table order.
QStringList noticeLines(const Table &notifications)
{
    QStringList lines;
    // An empty filter visits every row in table order; QString::number prints 4000.0 as "4000".
    notifications.visit(QString(), [&lines](const RowRef &row) {
        lines << QStringList{row.text(N::CodeEtudiant), row.text(N::CodeBadge),
                             row.value(N::DateDeFin).toDate().toString("dd/MM/yyyy"),
                             QString::number(row.value(N::Montant).toDouble())}
                     .join(u'|');
        return true;
    });
    return lines;
}

} // namespace

// The renewal notices of small sets of enrolments and payments, as they land in `Notifications`.
class TestRenewalNotices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    Table &notifications() { return (*m_school)[tables::Notifications]; }
    Table &payments() { return (*m_school)[tables::Paiement]; }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    void notices_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("enrolments");
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QStringList>("expected");

        const QStringList one{"7|1|3|AP3.FR.A|1"};
        // A period whose last day is today has ended, so the student gets a notice.
        QTest::newRow("ended today") << "15/03/2026" << one
                                     << QStringList{"7|1|3|AP3.FR.A|15/02/2026|15/03/2026|"
                                                    "15/02/2026|4000"}
                                     << QStringList{"7|AP3.FR.A|15/03/2026|4000"};
        // A period ending tomorrow has not ended: no notice.
        QTest::newRow("ends tomorrow") << "15/03/2026" << one
                                       << QStringList{"7|1|3|AP3.FR.A|16/02/2026|16/03/2026|"
                                                      "16/02/2026|4000"}
                                       << QStringList();
        // A later payment whose period runs past today means the student has renewed, so no
        // notice.
        QTest::newRow("renewed")
            << "15/03/2026" << one
            << QStringList{"7|1|3|AP3.FR.A|01/02/2026|01/03/2026|01/02/2026|4000",
                           "7|1|3|AP3.FR.A|02/03/2026|02/04/2026|02/03/2026|4500"}
            << QStringList();
        // Two ended periods give a single notice, from the one ending last: 28/02 and 4500.
        QTest::newRow("ended twice, told once by the latest")
            << "15/03/2026" << one
            << QStringList{"7|1|3|AP3.FR.A|01/01/2026|31/01/2026|01/01/2026|4000",
                           "7|1|3|AP3.FR.A|01/02/2026|28/02/2026|03/02/2026|4500"}
            << QStringList{"7|AP3.FR.A|28/02/2026|4500"};
        // The period crosses into a new year and still gives its notice.
        QTest::newRow("paid in December, ended in January")
            << "12/01/2027" << one
            << QStringList{"7|1|3|AP3.FR.A|10/12/2026|10/01/2027|10/12/2026|4000"}
            << QStringList{"7|AP3.FR.A|10/01/2027|4000"};
        QTest::newRow("ended last year, never renewed")
            << "15/03/2026" << one
            << QStringList{"7|1|3|AP3.FR.A|01/10/2025|31/10/2025|01/10/2025|4000"}
            << QStringList{"7|AP3.FR.A|31/10/2025|4000"};
        // The payment made last (10/03) covers an older period, yet the one running to 20/03 still
        // counts as the renewal, so no notice.
        QTest::newRow("a late payment for an old period does not hide the renewal")
            << "15/03/2026" << one
            << QStringList{"7|1|3|AP3.FR.A|01/02/2026|20/03/2026|01/02/2026|4000",
                           "7|1|3|AP3.FR.A|01/01/2026|31/01/2026|10/03/2026|3000"}
            << QStringList();
        // The enrolment's CodeStatu is 3, the archived case, and gives no notice.
        QTest::newRow("archived line")
            << "15/03/2026" << QStringList{"7|1|3|AP3.FR.A|3"}
            << QStringList{"7|1|3|AP3.FR.A|15/02/2026|01/03/2026|15/02/2026|4000"} << QStringList();
        // The enrolment is in another class than the payment, so no notice.
        QTest::newRow("line gone")
            << "15/03/2026" << QStringList{"7|1|3|AP3.FR.B|1"}
            << QStringList{"7|1|3|AP3.FR.A|15/02/2026|01/03/2026|15/02/2026|4000"} << QStringList();
        // A CodeStatu of 2 still gives a notice, and the class matches regardless of letter case;
        // the notice takes the payment's spelling.
        QTest::newRow("waiting line, class in another letter case")
            << "15/03/2026" << QStringList{"7|2|5|en.1.a|2"}
            << QStringList{"7|2|5|EN.1.A|15/02/2026|01/03/2026|15/02/2026|4000"}
            << QStringList{"7|EN.1.A|01/03/2026|4000"};
        // AP3.FR.A comes first because it was paid on 20/01, before EN.1.A's 01/02, although its
        // payment was added second.
        QTest::newRow("two courses of one student, in payment order")
            << "15/03/2026" << QStringList{"7|1|3|AP3.FR.A|1", "7|2|5|EN.1.A|1"}
            << QStringList{"7|2|5|EN.1.A|01/02/2026|01/03/2026|01/02/2026|9000",
                           "7|1|3|AP3.FR.A|20/01/2026|20/02/2026|20/01/2026|4000"}
            << QStringList{"7|AP3.FR.A|20/02/2026|4000", "7|EN.1.A|01/03/2026|9000"};
        // Student 8 is paid up to 01/04, so only student 7 gets a notice.
        QTest::newRow("two students of one class")
            << "15/03/2026" << QStringList{"7|1|3|AP3.FR.A|1", "8|1|3|AP3.FR.A|1"}
            << QStringList{"7|1|3|AP3.FR.A|01/02/2026|01/03/2026|01/02/2026|4000",
                           "8|1|3|AP3.FR.A|01/02/2026|01/04/2026|01/02/2026|4000"}
            << QStringList{"7|AP3.FR.A|01/03/2026|4000"};
        QTest::newRow("no payment") << "15/03/2026" << one << QStringList() << QStringList();
    }

    void notices()
    {
        QFETCH(QString, today);
        QFETCH(QStringList, enrolments);
        QFETCH(QStringList, payments);
        QFETCH(QStringList, expected);
        for (const QString &line : enrolments)
            QVERIFY(addEnrolment(*m_school, line) > 0);
        for (const QString &line : payments)
            QVERIFY(addPayment(*m_school, line) > 0);
        // A stale RENOUVELLEMENT row is added before the rebuild; the expected lists show that it
        // does not survive.
        QVERIFY(TestSchool::add(notifications(), {{N::Type, "RENOUVELLEMENT"}}) > 0);

        const Outcome rebuilt = RebuildNotifications(m_school->db(), day(today));
        QVERIFY2(rebuilt.isDone(), qPrintable(rebuilt.error()));
        QCOMPARE(noticeLines(notifications()), expected);
        // countInFile reads the database file, so the notices were written there; the refresh then
        // shows the same rows.
        QCOMPARE(m_school->countInFile(tables::Notifications), int(expected.size()));
        QVERIFY(notifications().Refresh());
        QCOMPARE(noticeLines(notifications()), expected);
    }

    void aNoticeCopiesItsPayment()
    {
        QVERIFY(addEnrolment(*m_school, "7|2|5|EN.1.A|1") > 0);
        QVERIFY(addPayment(*m_school, "7|2|5|EN.1.A|01/02/2026|01/03/2026|01/02/2026|9000") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        Table &n = notifications();
        QCOMPARE(n.RecordCount(), 1);
        n.First();
        QCOMPARE(n.text(N::Type), QString("RENOUVELLEMENT"));
        QCOMPARE(n.integer(N::CodeEtudiant), 7);
        QCOMPARE(n.text(N::Nom), QString("NOM7"));
        QCOMPARE(n.text(N::Prenom), QString("Prénom"));
        QCOMPARE(n.integer(N::CodeCours), 2);
        QCOMPARE(n.integer(N::CodeMatiere), 5);
        // The course name comes from course 2 in the school, not from the payment row, which
        // carries no course name.
        QCOMPARE(n.text(N::Cours), QString("PERFECTION"));
        QCOMPARE(n.text(N::Matiere), QString("MATIERE5"));
        // "RESTE" has always shown the amount due, not what remains.
        QCOMPARE(n.real(N::Montant), 9000.0);
    }

    void leavesThePaymentCursorAlone()
    {
        QVERIFY(addEnrolment(*m_school, "7|1|3|AP3.FR.A|1") > 0);
        QVERIFY(addEnrolment(*m_school, "8|1|3|AP3.FR.A|1") > 0);
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/01/2026|01/02/2026|01/01/2026|1") > 0);
        QVERIFY(addPayment(*m_school, "8|1|3|AP3.FR.A|01/01/2026|01/02/2026|02/01/2026|2") > 0);
        QVERIFY(addPayment(*m_school, "8|1|3|AP3.FR.A|01/02/2026|01/03/2026|03/02/2026|3") > 0);
        // A filter, a sort and a move to the second row of the payment table, all of which the
        // rebuild must leave as they were.
        QVERIFY(payments().SetFilter("CodeEtudiant like '8'"));
        QVERIFY(payments().SetSort("DatePaiement DESC"));
        payments().Next();
        const QVariant current = payments().value(Pay::Code);
        // The notifications table is filtered to match nothing, yet the file below holds both
        // notices: the rebuild writes past the view's filter.
        QVERIFY(notifications().SetFilter("Matiere like 'MATIERE9'"));

        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        QCOMPARE(payments().filterText(), QString("CodeEtudiant like '8'"));
        QCOMPARE(payments().sortText(), QString("DatePaiement DESC"));
        QCOMPARE(payments().value(Pay::Code), current);
        QCOMPARE(m_school->countInFile(tables::Notifications), 2);
    }

    void anUnchangedListIsNotWrittenAgain()
    {
        QVERIFY(addEnrolment(*m_school, "7|1|3|AP3.FR.A|1") > 0);
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/01/2026|01/02/2026|01/01/2026|1") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        // The one notice's key, which must be the same after a rebuild a day later, because an
        // unchanged notice is not written again.
        const QVariant key = notifications().findValue(QString(), N::Code);
        QVERIFY(RebuildNotifications(m_school->db(), day("16/03/2026")).isDone());
        QCOMPARE(notifications().findValue(QString(), N::Code), key);
        // A renewal running to 02/04 removes the only notice, so the file ends empty.
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|02/02/2026|02/04/2026|02/02/2026|1") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("16/03/2026")).isDone());
        QCOMPARE(m_school->countInFile(tables::Notifications), 0);
    }

    void onlyWhatChangedIsWritten()
    {
        for (const char *line : {"7|1|3|AP3.FR.A|1", "8|1|3|AP3.FR.A|1", "9|1|3|AP3.FR.A|1"})
            QVERIFY(addEnrolment(*m_school, line) > 0);
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/01/2026|01/02/2026|01/01/2026|1") > 0);
        QVERIFY(addPayment(*m_school, "8|1|3|AP3.FR.A|01/01/2026|01/02/2026|02/01/2026|2") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        const auto keyOf = [this](int student) {
            return notifications().findValue(QString("CodeEtudiant = %1").arg(student), N::Code);
        };
        // The key of student 8's notice, which must survive the next rebuild.
        const QVariant kept = keyOf(8);
        // Student 7 renews, student 9's period ends, student 8's notice stays as it was.
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/03/2026|01/04/2026|01/03/2026|1") > 0);
        QVERIFY(addPayment(*m_school, "9|1|3|AP3.FR.A|01/02/2026|01/03/2026|01/02/2026|3") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        QCOMPARE(keyOf(8), kept);
        QVERIFY(!keyOf(7).isValid());
        QCOMPARE(noticeLines(notifications()),
                 (QStringList{"8|AP3.FR.A|01/02/2026|2", "9|AP3.FR.A|01/03/2026|3"}));
        QCOMPARE(m_school->countInFile(tables::Notifications), 2);
        // The file still holds student 8's notice under its old Code.
        QCOMPARE(m_school->countInFile(tables::Notifications,
                                       "\"CodeEtudiant\" = 8 AND "
                                       "\"Code\" = "
                                           + kept.toString()),
                 1);
    }

    void aFailedWriteKeepsTheLastNotices()
    {
        QVERIFY(addEnrolment(*m_school, "7|1|3|AP3.FR.A|1") > 0);
        QVERIFY(addEnrolment(*m_school, "8|1|3|AP3.FR.A|1") > 0);
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/01/2026|01/02/2026|01/01/2026|1") > 0);
        QVERIFY(RebuildNotifications(m_school->db(), day("15/03/2026")).isDone());
        // The trigger refuses any notice for student 8, so the rebuild fails midway, and student
        // 7's deletion does not stay either.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {"CREATE TRIGGER refuse BEFORE INSERT ON Notifications WHEN NEW.CodeEtudiant = 8 "
             "BEGIN SELECT RAISE(ABORT, 'refusé'); END"}));
        // Student 7 renews (a deletion) and student 8's period ends (a refused insertion).
        QVERIFY(addPayment(*m_school, "7|1|3|AP3.FR.A|01/03/2026|01/04/2026|01/03/2026|1") > 0);
        QVERIFY(addPayment(*m_school, "8|1|3|AP3.FR.A|01/01/2026|01/02/2026|02/01/2026|2") > 0);
        const Outcome failed = RebuildNotifications(m_school->db(), day("15/03/2026"));
        QVERIFY(failed.isFailed());
        QVERIFY(!failed.error().isEmpty());
        // The table and the file both still hold only student 7's earlier notice.
        QCOMPARE(noticeLines(notifications()), QStringList{"7|AP3.FR.A|01/02/2026|1"});
        QCOMPARE(m_school->countInFile(tables::Notifications, "\"CodeEtudiant\" = 7"), 1);
        QCOMPARE(m_school->countInFile(tables::Notifications), 1);
    }

    void subjectsOfBothListsThenAll()
    {
        QVERIFY(m_school->addSupportSubject("AP1", "MA", "MATHS", 300) > 0);
        QVERIFY(m_school->addSupportSubject("AP2", "MA", "MATHS", 300) > 0);
        QVERIFY(m_school->addSupportSubject("AP2", "AR", "ARABE", 300) > 0);
        // A subject with an empty name does not appear in the list below.
        QVERIFY(m_school->addSupportSubject("AP2", "X", "", 300) > 0);
        QVERIFY(m_school->addImprovementSubject("EN", "ÉCRITURE") > 0);
        QVERIFY(m_school->addImprovementSubject("AN", "ANGLAIS") > 0);
        // MATHS, found at two levels, appears once; the entry for all subjects comes last.
        QCOMPARE(
            notificationSubjects((*m_school)[tables::MatiereSoutiens],
                                 (*m_school)[tables::MatierePerfectionnement]),
            (QStringList{"ANGLAIS", "ARABE", "ÉCRITURE", "MATHS", "TOUTES LES MATIERE . . ."}));
        // The entry for all subjects and an empty text both give a filter that matches every row.
        QVERIFY(subjectFilter("TOUTES LES MATIERE . . .").matchesAll());
        QVERIFY(subjectFilter(QString()).matchesAll());
        // The apostrophe is doubled inside the quoted value.
        QCOMPARE(subjectFilter("L'ARABE").text(), QString("Matiere like 'L''ARABE'"));
    }

    void theStudentOfANotice()
    {
        Table &students = (*m_school)[tables::Etudiant];
        const int code = TestSchool::add(
            students,
            {{fields::Etudiant::NomPrenom, "BENALI Amel"}, {fields::Etudiant::NBadge, "0042"}});
        QVERIFY(code > 0);
        // The students table is filtered to show no one; findNoticeStudent still finds the student
        // by code, and the filter stays, as RecordCount 0 shows.
        QVERIFY(students.SetFilter("NBadge like 'nobody'"));
        const auto found = findNoticeStudent(students, code);
        QVERIFY(found);
        QCOMPARE(found->name, QString("BENALI Amel"));
        QCOMPARE(found->badge, QString("0042"));
        QCOMPARE(students.RecordCount(), 0);
        // An unknown code and a null QVariant both find no one.
        QVERIFY(!findNoticeStudent(students, code + 1));
        QVERIFY(!findNoticeStudent(students, QVariant()));
    }
};

QTEST_GUILESS_MAIN(TestRenewalNotices)
#include "tst_renewalnotices.moc"
