/*
 * Tests the payment entry rules: reading typed amounts into centimes, working out amount,
 * remainder and excess, enabling the save button, and keeping a 28-day period. Other tests list a
 * student's course lines of one course type and save or refuse a payment in a TestSchool. Each
 * test gets a new school from init and seeds its own students and priced course lines. The course
 * listing must ignore and keep the planning table's screen filter and current row. The save tests
 * compare the stored row field by field, and check that a refused save writes nothing.
 */
#include "core/catalogue/vocabulary.h"
#include "core/data/fields.h"
#include "core/data/money.h"
#include "core/payments/paymententry.h"
#include "core/payments/paymentmoney.h"
#include "core/payments/paymenttexts.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace {

namespace P = fields::PlanningCours;

// What the payment entry reads of a student besides the names and the badge.
const tavelo::test::Fields Enrolled = {{u"Catégorie", "ET"}, {u"NiveauScolaire", "AP3"}};

// Collects the display text of each offered course, in the order returned.
QStringList texts(const std::vector<PaymentCourse> &courses)
{
    QStringList all;
    for (const PaymentCourse &c : courses)
        all << c.text;
    return all;
}

} // namespace

class TestPaymentEntry : public QObject
{
    Q_OBJECT

private:
    // A new school for every test, so students and lines added in one test are absent from the
    // next.
    std::unique_ptr<TestSchool> m_school;

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        // Refused input is compared as -1, a value no accepted amount yields.
        QTest::addColumn<qint64>("centimes"); // -1: refused
        // An empty field counts as 0 paid, not as a refusal.
        QTest::newRow("empty is nothing paid") << "" << qint64(0);
        QTest::newRow("whole") << "8000" << qint64(800000);
        QTest::newRow("comma, one decimal") << "12,5" << qint64(1250);
        QTest::newRow("comma, two decimals") << "0,10" << qint64(10);
        // A space groups thousands: "1 500,50" is 1500.50, so 150050 centimes.
        QTest::newRow("grouped") << "1 500,50" << qint64(150050);
        QTest::newRow("letters") << "12a" << qint64(-1);
        // More than two decimals would be a fraction of a centime and is refused.
        QTest::newRow("a third decimal") << "1,005" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, centimes);
        const std::optional<Money> got = typedPaymentAmount(typed);
        QCOMPARE(got ? got->centimes() : -1, centimes);
    }

    void remainder_data()
    {
        // Amount is price x sessions, remainder is max(0, amount - paid) and excess is max(0, paid
        // - amount).
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("remainder");
        QTest::addColumn<qint64>("excess");
        QTest::newRow("20 x 500, 8000 paid")
            << 500.0 << 20 << "8000" << qint64(1000000) << qint64(200000) << qint64(0);
        QTest::newRow("20 x 500, 12000 paid: never below 0, the excess told")
            << 500.0 << 20 << "12000" << qint64(1000000) << qint64(0) << qint64(200000);
        QTest::newRow("paid exactly")
            << 500.0 << 20 << "10000" << qint64(1000000) << qint64(0) << qint64(0);
        QTest::newRow("nothing paid")
            << 450.0 << 1 << "" << qint64(45000) << qint64(45000) << qint64(0);
        // 333.33 x 3 = 999.99, so 99999 centimes; 99999 - 1250 paid leaves 98749.
        QTest::newRow("centimes of a price")
            << 333.33 << 3 << "12,5" << qint64(99999) << qint64(98749) << qint64(0);
        QTest::newRow("price 0 (AL, EP)")
            << 0.0 << 12 << "0" << qint64(0) << qint64(0) << qint64(0);
        // With a price of 0, any payment is all excess: 0,01 paid gives 1 centime of excess.
        QTest::newRow("price 0, something paid")
            << 0.0 << 12 << "0,01" << qint64(0) << qint64(0) << qint64(1);
    }
    void remainder()
    {
        QFETCH(double, price);
        QFETCH(int, sessions);
        QFETCH(QString, paid);
        QFETCH(qint64, amount);
        QFETCH(qint64, remainder);
        QFETCH(qint64, excess);
        const PaymentFigures f = ComputePaymentRemainder(Money::fromStored(price), sessions,
                                                         *typedPaymentAmount(paid));
        QCOMPARE(f.amount.centimes(), amount);
        QCOMPARE(f.remainder.centimes(), remainder);
        QCOMPARE(f.excess.centimes(), excess);
    }

    void saveButton_data()
    {
        QTest::addColumn<bool>("type");
        QTest::addColumn<bool>("subject");
        QTest::addColumn<bool>("sessions");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("enabled");
        const QDate s(2026, 3, 1);
        const QDate e(2026, 3, 29);
        QTest::newRow("everything") << true << true << true << s << e << true << true;
        QTest::newRow("no subject") << true << false << true << s << e << true << false;
        QTest::newRow("no type") << false << true << true << s << e << true << false;
        QTest::newRow("no sessions") << true << true << false << s << e << true << false;
        // Right after the first choice of a subject the period still reads empty.
        QTest::newRow("period empty")
            << true << true << true << QDate() << QDate() << true << false;
        QTest::newRow("end empty") << true << true << true << s << QDate() << true << false;
        QTest::newRow("no student") << true << true << true << s << e << false << false;
    }
    void saveButton()
    {
        QFETCH(bool, type);
        QFETCH(bool, subject);
        QFETCH(bool, sessions);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, student);
        QFETCH(bool, enabled);
        // Saving needs a type, a subject, sessions, both dates and a student; missing any one
        // disables it.
        QCOMPARE(canSavePayment({type, subject, sessions, start, end, student}), enabled);
    }

    // The period spans 28 days: kept from the start, 1 March gives 29 March; kept from the end, 31
    // December gives 3 December, and the other given date is replaced.
    void periodKeeps28Days()
    {
        const PaymentPeriod fromStart = KeepPaymentPeriod({QDate(2016, 3, 1), QDate()}, true);
        QCOMPARE(fromStart.end, QDate(2016, 3, 29));
        const PaymentPeriod fromEnd
            = KeepPaymentPeriod({QDate(2016, 3, 1), QDate(2016, 12, 31)}, false);
        QCOMPARE(fromEnd.start, QDate(2016, 12, 3));
        QCOMPARE(fromEnd.end, QDate(2016, 12, 31));
    }

    void coursesOfTheStudentOfOneType()
    {
        // Both students share badge 0042, so courses must be picked by student key, not by badge.
        const int s = m_school->addStudent("BENALI", "Karim", "0042", Enrolled);
        const int other = m_school->addStudent("SAADI", "Lina", "0042", Enrolled);
        const int fr = m_school->addPricedLine(s, 1, "FRANÇAIS", "AP3.FR.A", 400, 3);
        m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.A", 900, 3);
        const int arabic = m_school->addPricedLine(s, 1, "ARABE", "AP3.AR.A", 350, 3);
        m_school->addPricedLine(other, 1, "MATHS", "AP3.MA.A", 500, 3);
        // A line with no subject is not offered.
        m_school->addPricedLine(s, 1, "", "AP3.XX.A", 500, 3);
        // A screen's filter and current row on the course lines are not the rule's business.
        Table &planning = (*m_school)[tables::PlanningCours];
        // The planning view is narrowed to the other student, yet the listing still finds student
        // s's lines; afterwards the view keeps its one row and current MATHS.
        QVERIFY(planning.SetFilter("CodeEtudiant like '" + QString::number(other) + "'"));
        // TableOrder keeps insertion order; Sorted orders by text, and each entry keeps the key of
        // its own line.
        QCOMPARE(texts(paymentCourses(planning, s, 1, CourseOrder::TableOrder)),
                 QStringList({"FRANÇAIS", "ARABE"}));
        const auto sorted = paymentCourses(planning, s, 1, CourseOrder::Sorted);
        QCOMPARE(texts(sorted), QStringList({"ARABE", "FRANÇAIS"}));
        QCOMPARE(sorted[0].lineKey, qint64(arabic));
        QCOMPARE(sorted[1].lineKey, qint64(fr));
        QCOMPARE(texts(paymentCourses(planning, s, 2, CourseOrder::Sorted)),
                 QStringList{"ANGLAIS"});
        QCOMPARE(planning.RecordCount(), 1);
        QCOMPARE(planning.text(P::Matiere), QString("MATHS"));
    }

    // A subject taken in two classes is labelled with its class to tell them apart, while a
    // subject in a single class keeps its plain name.
    void oneSubjectInTwoClassesIsOfferedPerClass()
    {
        const int s = m_school->addStudent("BENALI", "Karim", "0042", Enrolled);
        const int groupB = m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.B", 900, 3);
        m_school->addPricedLine(s, 2, "ALLEMAND", "DE.1.A", 700, 3);
        const int groupA = m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.A", 1100, 3);
        // The same class twice is offered once.
        m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.A", 1100, 3);
        Table &planning = (*m_school)[tables::PlanningCours];
        const auto inTable = paymentCourses(planning, s, 2, CourseOrder::TableOrder);
        QCOMPARE(texts(inTable),
                 QStringList({"ANGLAIS ( EN.2.B )", "ALLEMAND", "ANGLAIS ( EN.2.A )"}));
        const auto sorted = paymentCourses(planning, s, 2, CourseOrder::Sorted);
        QCOMPARE(texts(sorted),
                 QStringList({"ALLEMAND", "ANGLAIS ( EN.2.A )", "ANGLAIS ( EN.2.B )"}));
        QCOMPARE(sorted[1].lineKey, qint64(groupA));
        QCOMPARE(sorted[2].lineKey, qint64(groupB));
    }

    // Stores one payment and checks every stored field: EN.2.B at 500 x 20 sessions gives 10000,
    // and 8000 paid leaves 2000 owed.
    void saveStoresEveryFieldOfTheChosenClass()
    {
        const int s = m_school->addStudent("O'NEIL", "Sarah", "0042", Enrolled);
        // The last argument is stored as the payment's CodeMatiere, 7 here.
        m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.A", 1100, 7);
        const int groupB = m_school->addPricedLine(s, 2, "ANGLAIS", "EN.2.B", 500, 7);
        PaymentInput in;
        in.studentKey = s;
        in.courseCode = 2;
        in.lineKey = groupB;
        in.subject = "ANGLAIS";
        in.start = QDate(2026, 3, 1);
        in.end = QDate(2026, 3, 29);
        in.sessions = 20;
        in.paid = Money::fromCentimes(800000);
        // Stored trimmed of its outer spaces, as the expected row shows.
        in.observation = "  reste la semaine prochaine ";
        in.paymentDate = QDate(2026, 3, 2);
        const SavedPayment save = SavePayment(m_school->db(), in);
        QVERIFY2(save.outcome.isDone(), qPrintable(save.outcome.text()));
        QCOMPARE(save.figures.remainder.centimes(), qint64(200000));

        const QVariantMap row = m_school->rowInFile(tables::Paiement, save.outcome.key());
        const QVariantMap expected = {
            {"CodeEtudiant", s},
            {"Badge", "0042"},
            {"NomPrénom", "O'NEIL Sarah"},
            {"Nom", "O'NEIL"},
            {"Prénom", "Sarah"},
            {"CodeCours", 2},
            {"Cours", "PERFECTION"},
            {"CodeBadge", "EN.2.B"},
            {"CodeMatiere", 7},
            {"Matiere", "ANGLAIS"},
            {"DateDebut", "2026-03-01"},
            {"DateFin", "2026-03-29"},
            {"NSession", 20},
            {"Montant", 10000.0},
            {"Versé", 8000.0},
            {"Reste", 2000.0},
            {"Observation", "reste la semaine prochaine"},
            {"Etat", "NON"},
            {"DatePaiement", "2026-03-02"},
            {"MoisPaiement", "03"},
            {"AnnéePaiement", "2026"},
        };
        // Compared as text, so numbers, dates and names all go through one comparison.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(row.value(it.key()).toString(), it.value().toString());

        // Paid in full: "OUI", nothing owed.
        in.paid = Money::fromCentimes(1200000);
        in.paymentDate = QDate(2026, 12, 31);
        const Outcome full = SavePayment(m_school->db(), in).outcome;
        QVERIFY(full.isDone());
        const QVariantMap paid = m_school->rowInFile(tables::Paiement, full.key());
        QCOMPARE(paid.value("Reste").toDouble(), 0.0);
        QCOMPARE(paid.value("Etat").toString(), QString("OUI"));
        // The month is stored with two digits.
        QCOMPARE(paid.value("MoisPaiement").toString(), QString("12"));
    }

    void saveRefusesACourseOrStudentGone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("line deleted") << "delete line" << paymenttexts::CourseGone;
        QTest::newRow("line of another type") << "other type" << paymenttexts::CourseGone;
        QTest::newRow("line now another subject") << "other subject" << paymenttexts::CourseGone;
        QTest::newRow("student deleted") << "delete student" << paymenttexts::StudentGone;
        QTest::newRow("period empty") << "no period" << paymenttexts::IncompletePeriod;
    }
    // Each row breaks one thing between choosing and saving: the chosen line deleted, a course
    // type that no longer matches the line, a changed subject, the student deleted, or an empty
    // end date. The save must refuse with the matching text.
    void saveRefusesACourseOrStudentGone()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        const int s = m_school->addStudent("BENALI", "Karim", "0042", Enrolled);
        const int line = m_school->addPricedLine(s, 1, "FRANÇAIS", "AP3.FR.A", 400, 3);
        // Another line of the student that a careless save would fall back on.
        m_school->addPricedLine(s, 1, "ARABE", "AP3.AR.A", 350, 3);
        // Fields in order: student, course type, line, subject, start, end, sessions, paid,
        // observation, payment date.
        PaymentInput in{s, 1,       line, "FRANÇAIS",       QDate(2026, 3, 1), QDate(2026, 3, 29),
                        4, Money(), {},   QDate(2026, 3, 1)};
        Table &planning = (*m_school)[tables::PlanningCours];
        if (change == "delete line")
            QVERIFY(planning.deleteRow(line));
        else if (change == "other type")
            in.courseCode = 2;
        else if (change == "other subject")
            QVERIFY(planning.updateRow(line, {{P::Matiere, QString("MATHS")}}));
        else if (change == "delete student")
            QVERIFY((*m_school)[tables::Etudiant].deleteRow(s));
        else if (change == "no period")
            in.end = QDate();
        const Outcome save = SavePayment(m_school->db(), in).outcome;
        QVERIFY(!save.isDone());
        QCOMPARE(save.refusal(), refusal);
        // A refused save stores no payment, even though the ARABE line could have matched the
        // student.
        QCOMPARE(m_school->countInFile(tables::Paiement), 0);
    }
};

QTEST_GUILESS_MAIN(TestPaymentEntry)
#include "tst_paymententry.moc"
