/*
 * Tests the registration layer against a school fixture that is rebuilt before every test
 * function. Course lines are built into a DraftCourseList from the support and improvement price
 * tables, and the tests check each line's class code, group, card flag, price, duplicate
 * rejection, second day and status. Other tests cover the completeness and line-ready checks, the
 * date and badge helpers, group and level name deletion, and picture loading. SaveRegistration
 * then writes the student with the draft's lines in one go, and a refused insert must leave
 * nothing behind. Several tests also check that a table's filter and current position are the same
 * after a call as before it.
 */
#include "core/data/fields.h"
#include "core/data/filterexpression.h"
#include "core/registration/draftcourses.h"
#include "core/registration/namedeletion.h"
#include "core/registration/picture.h"
#include "core/registration/registrationrules.h"
#include "core/registration/saveregistration.h"
#include "support/files.h"
#include "support/linechoice.h"
#include "support/testschool.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::supportGroupChoice;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

namespace {

// A support group line in FRANÇAIS at school level AP3, group B, category AD. Each test changes
// one field of it to make a variant, so one field is all that differs from the base line.
LineChoice supportChoice()
{
    return supportGroupChoice(QStringLiteral("FRANÇAIS"), QStringLiteral("AP3"),
                              QStringLiteral("B"), QStringLiteral("AD"));
}

// Starts from the support line, so the booking type, category AD and every field it does not reset
// stay the same. Only the type, subject, level and group change, so this line is an ANGLAIS
// improvement at level 2, group A.
LineChoice improvementChoice()
{
    LineChoice c = supportChoice();
    c.type = CourseType::Improvement;
    c.subject = QStringLiteral("ANGLAIS");
    c.level = QStringLiteral("2");
    c.group = QStringLiteral("A");
    return c;
}

// A student that CheckRegistrationComplete accepts with one course line, as the "all filled" row
// shows. Dates are dd/MM/yyyy text: the save test reads 14/03/2012 back as 2012-03-14. Category
// and family are "code : label" text, and only the code "EN" of the category is stored.
StudentInput completeStudent()
{
    StudentInput s;
    s.name = QStringLiteral("BENALI");
    s.givenName = QStringLiteral("Amina Sara");
    s.birthDate = QStringLiteral("14/03/2012");
    s.birthPlace = QStringLiteral("ORAN");
    s.address = QStringLiteral("12 RUE DES PINS");
    s.province = QStringLiteral("Oran");
    s.category = QStringLiteral("EN : ENFANT");
    s.family = QStringLiteral("AP : PRIMAIRE");
    s.schoolLevel = QStringLiteral("AP3");
    s.registrationDate = QStringLiteral("02/09/2026");
    s.telephone = QStringLiteral("0550 12 34 56");
    s.email = QStringLiteral("amina@example.dz");
    return s;
}

} // namespace

// The course lines of a registration, its enabling rules and its save into the school's file.
class TestRegistration : public QObject
{
    Q_OBJECT

private:
    // Recreated in init before each test function, so no test sees rows that another test added or
    // deleted.
    std::unique_ptr<TestSchool> m_school;

    // The returned reference belongs to m_school, so it is only valid within the current test
    // function.
    Table &table(QStringView name) { return (*m_school)[name]; }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // The AP3 FRANÇAIS support row is added first, so it is subject key 1 for support lines.
        // The AP4 and MATHÉMATIQUES rows let the "other level" and "other subject" duplicate rows,
        // and the refused save, find a price row.
        QVERIFY(m_school->addSupportSubject("AP3", "FR", "FRANÇAIS", 400) > 0);
        QVERIFY(m_school->addSupportSubject("AP4", "FR", "FRANÇAIS", 450) > 0);
        QVERIFY(m_school->addSupportSubject("AP3", "MATH", "MATHÉMATIQUES", 500) > 0);
        // One improvement subject with two prices. The tests show 1500 charged for an AD group
        // line and 2500 for a card line.
        QVERIFY(m_school->addImprovementSubject("EN", "ANGLAIS", 1500, 2500) > 0);
    }

    // Worked prices for one choice at a time. A support line costs 400 whether it is a group or a
    // card booking. The ANGLAIS improvement costs 1500 for AD, 900 for EN, 1100 for ET and 0 for
    // AL or EP in a group, but 2500 for EP as a card. A card line gets a class code ending in
    // CARTE, the group "RIEN !" and the card flag "OUI".
    void lineClassCodeAndPrice_data()
    {
        QTest::addColumn<bool>("improvement");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("card");
        QTest::addColumn<double>("price");
        const QString g = vocabulary::GroupBooking;
        const QString c = vocabulary::CardBooking;
        QTest::newRow("support group") << false << g << "AD"
                                       << "AP3.FR.B"
                                       << "B"
                                       << "NON" << 400.0;
        QTest::newRow("support card") << false << c << "EP"
                                      << "AP3.FR.CARTE"
                                      << "RIEN !"
                                      << "OUI" << 400.0;
        QTest::newRow("improvement AD") << true << g << "AD"
                                        << "EN.2.A"
                                        << "A"
                                        << "NON" << 1500.0;
        QTest::newRow("improvement EN") << true << g << "EN"
                                        << "EN.2.A"
                                        << "A"
                                        << "NON" << 900.0;
        QTest::newRow("improvement ET") << true << g << "ET"
                                        << "EN.2.A"
                                        << "A"
                                        << "NON" << 1100.0;
        QTest::newRow("improvement AL") << true << g << "AL"
                                        << "EN.2.A"
                                        << "A"
                                        << "NON" << 0.0;
        QTest::newRow("improvement EP") << true << g << "EP"
                                        << "EN.2.A"
                                        << "A"
                                        << "NON" << 0.0;
        QTest::newRow("improvement EP card") << true << c << "EP"
                                             << "EN.2.CARTE"
                                             << "RIEN !"
                                             << "OUI" << 2500.0;
    }

    // Each row adds one line to an empty draft, so the front line is the one just built from that
    // row's booking type and category.
    void lineClassCodeAndPrice()
    {
        QFETCH(bool, improvement);
        QFETCH(QString, booking);
        QFETCH(QString, category);
        LineChoice choice = improvement ? improvementChoice() : supportChoice();
        choice.bookingType = booking;
        choice.category = category;
        DraftCourseList draft;
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           choice),
                 AddLineOutcome::Added);
        const DraftLine &line = draft.lines().front();
        QTEST(line.classCode, "classCode");
        QTEST(line.group, "group");
        QTEST(line.card, "card");
        QTEST(line.price, "price");
        // The course text depends only on the line type: PERFECTION for improvement, SOUTIENS for
        // support.
        QCOMPARE(line.course, improvement ? QString("PERFECTION") : QString("SOUTIENS"));
        QCOMPARE(line.subjectKey, qint64(1)); // the first row of each price list
        QCOMPARE(line.level, improvement ? QString("2") : QString("AP3"));
        // The improvement line's level is its own "2", but its school level stays the student's
        // AP3.
        QCOMPARE(line.schoolLevel, QString("AP3"));
    }

    // Lists which fields make a second line distinct: group, first hour, first day, level,
    // subject, booking type and line type. A different second day or an inactive status still
    // counts as the same line. An empty field name re-adds the base line unchanged.
    void duplicates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("added");
        QTest::newRow("same line") << ""
                                   << "" << false;
        QTest::newRow("other group") << "group"
                                     << "C" << true;
        QTest::newRow("other hour") << "hour1"
                                    << "09:00" << true;
        QTest::newRow("other day") << "day1"
                                   << "LUNDI" << true;
        QTest::newRow("other level") << "level"
                                     << "AP4" << true;
        QTest::newRow("other subject") << "subject"
                                       << "MATHÉMATIQUES" << true;
        QTest::newRow("other booking") << "booking"
                                       << "Cours à la carte" << true;
        // The rejected line differs only in its second slot.
        QTest::newRow("other second day") << "day2"
                                          << "MARDI" << false;
        // The value is not used: this row only switches the line to inactive.
        QTest::newRow("other status") << "status"
                                      << "" << false;
        // The value is not used: this row replaces the whole choice with the improvement line.
        QTest::newRow("improvement type") << "type"
                                          << "" << true;
    }

    void duplicates()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        DraftCourseList draft;
        Table &support = table(tables::MatiereSoutiens);
        Table &improvement = table(tables::MatierePerfectionnement);
        QCOMPARE(draft.add(support, improvement, supportChoice()), AddLineOutcome::Added);
        LineChoice again = supportChoice();
        // Changes exactly the one field the row names, so a result of Added shows that field takes
        // part in the duplicate comparison.
        if (field == "group")
            again.group = value;
        else if (field == "hour1")
            again.hour1 = value;
        else if (field == "day1")
            again.day1 = value;
        else if (field == "level")
            again.level = value;
        else if (field == "subject")
            again.subject = value;
        else if (field == "booking")
            again.bookingType = value;
        else if (field == "day2") {
            again.day2 = value;
            // A second hour is set too, so the second slot is complete and still does not count as
            // a difference.
            again.hour2 = "10:00";
        } else if (field == "status")
            again.active = false;
        else if (field == "type") {
            // This line differs from the base line by type, subject, level and group, so it is
            // accepted.
            again = improvementChoice();
            again.subject = "ANGLAIS";
        }
        QFETCH(bool, added);
        QCOMPARE(draft.add(support, improvement, again),
                 added ? AddLineOutcome::Added : AddLineOutcome::Duplicate);
        // A rejected line leaves the draft at the single base line.
        QCOMPARE(draft.size(), added ? 2 : 1);
    }

    // With a card booking the group is left out of the duplicate comparison. Changing the group to
    // Z is still a Duplicate.
    void cardBookingIgnoresGroupInDuplicates()
    {
        DraftCourseList draft;
        LineChoice card = supportChoice();
        card.bookingType = vocabulary::CardBooking;
        Table &support = table(tables::MatiereSoutiens);
        Table &improvement = table(tables::MatierePerfectionnement);
        QCOMPARE(draft.add(support, improvement, card), AddLineOutcome::Added);
        card.group = "Z";
        QCOMPARE(draft.add(support, improvement, card), AddLineOutcome::Duplicate);
    }

    // The second day and hour are stored only when both are filled. The masked empty hour "  :  "
    // and a plain empty hour both count as missing. Status takes active first (Actif, 1), then
    // waiting (En attente, 2), else "RIEN !" with 0; the "empty hour" row is both active and
    // waiting and comes out Actif.
    void secondDayAndStatus_data()
    {
        QTest::addColumn<QString>("day2");
        QTest::addColumn<QString>("hour2");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("storedDay2");
        QTest::addColumn<QString>("storedHour2");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("statusCode");
        QTest::newRow("two days, active") << "MARDI"
                                          << "10:30" << true << false << "MARDI"
                                          << "10:30"
                                          << "Actif" << 1;
        QTest::newRow("day without hour") << "MARDI"
                                          << "  :  " << false << true << ""
                                          << ""
                                          << "En attente" << 2;
        QTest::newRow("hour without day") << ""
                                          << "10:30" << false << false << ""
                                          << ""
                                          << "RIEN !" << 0;
        QTest::newRow("empty hour") << "JEUDI"
                                    << "" << true << true << ""
                                    << ""
                                    << "Actif" << 1;
    }

    void secondDayAndStatus()
    {
        QFETCH(QString, day2);
        QFETCH(QString, hour2);
        QFETCH(bool, active);
        QFETCH(bool, waiting);
        LineChoice choice = supportChoice();
        choice.day2 = day2;
        choice.hour2 = hour2;
        choice.active = active;
        choice.waiting = waiting;
        DraftCourseList draft;
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           choice),
                 AddLineOutcome::Added);
        const DraftLine &line = draft.lines().front();
        QTEST(line.day2, "storedDay2");
        QTEST(line.hour2, "storedHour2");
        QTEST(line.status, "status");
        QTEST(line.statusCode, "statusCode");
    }

    // Level AS1 has no support price row, so add reports SubjectMissing and keeps the draft empty.
    // The support table keeps the filter and current position it had before the call.
    void missingSubjectAddsNothingAndMovesNothing()
    {
        Table &support = table(tables::MatiereSoutiens);
        QVERIFY(support.SetFilter("NiveauScolaire like 'AP4'"));
        const int current = support.currentPosition();
        LineChoice choice = supportChoice();
        choice.level = "AS1";
        DraftCourseList draft;
        QCOMPARE(draft.add(support, table(tables::MatierePerfectionnement), choice),
                 AddLineOutcome::SubjectMissing);
        QVERIFY(draft.isEmpty());
        QCOMPARE(support.filterText(), QString("NiveauScolaire like 'AP4'"));
        QCOMPARE(support.currentPosition(), current);
    }

    void removeLine()
    {
        DraftCourseList draft;
        Table &support = table(tables::MatiereSoutiens);
        Table &improvement = table(tables::MatierePerfectionnement);
        QCOMPARE(draft.add(support, improvement, supportChoice()), AddLineOutcome::Added);
        QCOMPARE(draft.add(support, improvement, improvementChoice()), AddLineOutcome::Added);
        // Indexes start at 0. With two lines, index 2 is out of range and remove returns false;
        // removing index 0 drops the support line and leaves ANGLAIS.
        QVERIFY(!draft.remove(2));
        QVERIFY(draft.remove(0));
        QCOMPARE(draft.size(), 1);
        QCOMPARE(draft.lines().front().subject, QString("ANGLAIS"));
    }

    // A registration needs at least one line and a non-blank name, given name, address and
    // telephone; text of spaces only counts as empty. It also needs full birth and registration
    // dates, so masked or half-typed dates fail, plus a category and a family. A missing
    // birthplace or e-mail is accepted.
    void registrationComplete_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("complete");
        QTest::newRow("all filled") << ""
                                    << "" << 1 << true;
        QTest::newRow("no line") << ""
                                 << "" << 0 << false;
        QTest::newRow("no name") << "name"
                                 << "" << 1 << false;
        QTest::newRow("no given name") << "givenName"
                                       << "" << 1 << false;
        QTest::newRow("no address") << "address"
                                    << "" << 1 << false;
        QTest::newRow("no telephone") << "telephone"
                                      << "" << 1 << false;
        QTest::newRow("name of spaces") << "name"
                                        << "   " << 1 << false;
        QTest::newRow("given name of spaces") << "givenName"
                                              << " " << 1 << false;
        QTest::newRow("address of spaces") << "address"
                                           << "  " << 1 << false;
        QTest::newRow("telephone of spaces") << "telephone"
                                             << "    " << 1 << false;
        QTest::newRow("empty birth date") << "birthDate"
                                          << "  /  /    " << 1 << false;
        QTest::newRow("half a birth date") << "birthDate"
                                           << "14/03/    " << 1 << false;
        QTest::newRow("empty registration date") << "registrationDate"
                                                 << "  /  /    " << 1 << false;
        QTest::newRow("no category") << "category"
                                     << "" << 1 << false;
        QTest::newRow("no family") << "family"
                                   << "" << 1 << false;
        QTest::newRow("no birthplace") << "birthPlace"
                                       << "" << 1 << true;
        QTest::newRow("no e-mail") << "email"
                                   << "" << 1 << true;
    }

    void registrationComplete()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        StudentInput s = completeStudent();
        // Maps the row's field name to the student member it blanks. An empty field name gives
        // nullptr, so the student stays complete and only the line count varies.
        QString *target = field == "name" ? &s.name
            : field == "givenName"        ? &s.givenName
            : field == "address"          ? &s.address
            : field == "telephone"        ? &s.telephone
            : field == "birthDate"        ? &s.birthDate
            : field == "registrationDate" ? &s.registrationDate
            : field == "category"         ? &s.category
            : field == "family"           ? &s.family
            : field == "birthPlace"       ? &s.birthPlace
            : field == "email"            ? &s.email
                                          : nullptr;
        if (target)
            *target = value;
        QFETCH(int, lines);
        QTEST(CheckRegistrationComplete(s, lines), "complete");
    }

    // A blank first hour digit, as in " 8:00", still counts as a chosen hour. The masked empty "
    // :  " does not. Each of level, subject, booking and first day must be non-empty.
    void lineReady_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<QString>("day1");
        QTest::addColumn<QString>("hour1");
        QTest::addColumn<bool>("ready");
        QTest::newRow("all chosen") << "AP3"
                                    << "FRANÇAIS"
                                    << "Groupe"
                                    << "DIMANCHE"
                                    << "08:00" << true;
        QTest::newRow("hour blank first digit") << "AP3"
                                                << "FRANÇAIS"
                                                << "Groupe"
                                                << "LUNDI"
                                                << " 8:00" << true;
        QTest::newRow("empty hour") << "AP3"
                                    << "FRANÇAIS"
                                    << "Groupe"
                                    << "DIMANCHE"
                                    << "  :  " << false;
        QTest::newRow("no subject") << "AP3"
                                    << ""
                                    << "Groupe"
                                    << "DIMANCHE"
                                    << "08:00" << false;
        QTest::newRow("no level") << ""
                                  << "FRANÇAIS"
                                  << "Groupe"
                                  << "DIMANCHE"
                                  << "08:00" << false;
        QTest::newRow("no booking") << "AP3"
                                    << "FRANÇAIS"
                                    << ""
                                    << "DIMANCHE"
                                    << "08:00" << false;
        QTest::newRow("no day") << "AP3"
                                << "FRANÇAIS"
                                << "Groupe"
                                << ""
                                << "08:00" << false;
    }

    void lineReady()
    {
        QFETCH(QString, level);
        QFETCH(QString, subject);
        QFETCH(QString, booking);
        QFETCH(QString, day1);
        QFETCH(QString, hour1);
        // Both checks must agree on every row. Note that the improvement check takes the subject
        // before the level.
        QTEST(CheckSupportLineReady(level, subject, booking, day1, hour1), "ready");
        QTEST(CheckImprovementLineReady(subject, level, booking, day1, hour1), "ready");
    }

    // A date counts as future only when it is strictly after the given day, and the masked empty
    // date never does. Badge numbers are zero-padded to four digits, and longer numbers are left
    // as they are.
    void futureDates()
    {
        const QDate today(2026, 12, 15);
        QVERIFY(isFutureDate(u"16/12/2026", today));
        QVERIFY(!isFutureDate(u"15/12/2026", today));
        QVERIFY(!isFutureDate(u"  /  /    ", today));
        QCOMPARE(badgeNumber(7), QString("0007"));
        QCOMPARE(badgeNumber(12345), QString("12345"));
    }

    void saveWritesStudentAndCourses()
    {
        // A teacher row for course 2, subject 1 (ANGLAIS). The improvement line picks up the name
        // HADJ Karim and code 31 from it. The support line has no match and gets "RIEN !" with an
        // empty code.
        const int teacher = TestSchool::add(table(tables::ListeMatiere),
                                            {{u"CodeProfesseurs", 31},
                                             {u"Professeurs", "HADJ Karim"},
                                             {u"CodeCours", 2},
                                             {u"CodeMatiere", 1},
                                             {u"Matiere", "ANGLAIS"}});
        QVERIFY(teacher > 0);
        // What a screen shows of the students stays as it was.
        Table &students = table(tables::Etudiant);
        // This earlier student makes the new student key 2 and badge 0002. The filter then hides
        // every student not named AAA.
        QVERIFY(TestSchool::add(students, {{u"Nom", "AAA"}, {u"NomPrénom", "AAA B"}}) > 0);
        QVERIFY(students.SetFilter("Nom like 'AAA'"));

        DraftCourseList draft;
        LineChoice support = supportChoice();
        support.day2 = "MARDI";
        support.hour2 = "14:00";
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           support),
                 AddLineOutcome::Added);
        LineChoice improvement = improvementChoice();
        // The short category code EN gives the same 900 price as the "improvement EN" row.
        improvement.category = "EN";
        improvement.active = false;
        // Inactive but waiting, so the stored status is En attente with code 2.
        improvement.waiting = true;
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           improvement),
                 AddLineOutcome::Added);

        StudentInput input = completeStudent();
        // Any bytes are stored as the portrait as they are; the read-back compares the same text.
        input.portrait = QByteArray("BM-picture");
        const Outcome saved = SaveRegistration(m_school->db(), input, draft);
        QVERIFY2(saved.isDone(), qPrintable(saved.text()));
        // The outcome carries the new student's key.
        QCOMPARE(saved.key(), qint64(2));
        QCOMPARE(students.filterText(), QString("Nom like 'AAA'"));
        // The new student is saved, but the filtered view still shows only the one AAA row.
        QCOMPARE(students.RecordCount(), 1);

        namespace E = fields::Etudiant;
        // Counts rows in the database file itself, not through the filtered table: the earlier
        // student plus the new one.
        QCOMPARE(m_school->countInFile(tables::Etudiant), 2);
        QStringList stored;
        students.visit("Code like '2'", [&](const RowRef &row) {
            for (QStringView field : {E::NBadge, E::NomPrenom, E::Categorie, E::NiveauScolaire,
                                      E::Ville, E::Telephone, E::Email})
                stored << row.text(field);
            stored << row.value(E::DateNaissance).toDate().toString(Qt::ISODate)
                   << row.value(E::DateInscription).toDate().toString(Qt::ISODate)
                   << QString::fromLatin1(row.value(E::Portrait).toByteArray());
            return false;
        });
        // NomPrénom joins name and given name. The category keeps only its code. Ville takes the
        // province Oran, not the birthplace ORAN. Both dates come back as real dates.
        QCOMPARE(stored,
                 QStringList({"0002", "BENALI Amina Sara", "EN", "AP3", "Oran", "0550 12 34 56",
                              "amina@example.dz", "2012-03-14", "2026-09-02", "BM-picture"}));

        namespace P = fields::PlanningCours;
        // Both course lines are written under the new student's code 2.
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "\"CodeEtudiant\" = 2"), 2);
        Table &courses = table(tables::PlanningCours);
        QStringList rows;
        courses.visit("CodeEtudiant like '2'", [&](const RowRef &row) {
            rows << QStringList{row.text(P::Etudiant),   row.text(P::Telephone),
                                row.text(P::CodeBadge),  row.text(P::Cours),
                                row.text(P::Matiere),    row.text(P::Jours2),
                                row.text(P::Heure2),     row.text(P::Statu),
                                row.text(P::CodeStatu),  row.text(P::Paiement),
                                row.text(P::Professeur), row.text(P::CodeProfesseur),
                                row.text(P::Montant),    row.text(P::NiveauScolaire)}
                        .join('|');
            return true;
        });
        // The support line stores its second slot MARDI 14:00, Actif 1, price 400 and no teacher.
        // The improvement line has no second slot, En attente 2, teacher HADJ Karim 31 and price
        // 900. Both store payment NON, the student's phone and the school level AP3.
        QCOMPARE(rows,
                 QStringList({"BENALI Amina Sara|0550 12 34 56|AP3.FR.B|SOUTIENS|FRANÇAIS|MARDI|"
                              "14:00|Actif|1|NON|RIEN !||400|AP3",
                              "BENALI Amina Sara|0550 12 34 56|EN.2.A|PERFECTION|ANGLAIS|||"
                              "En attente|2|NON|HADJ Karim|31|900|AP3"}));
    }

    void failedSecondEnrolmentWritesNothing()
    {
        // Another tool on the file refuses the mathematics enrolment, as a full disk or a lock
        // would refuse any write halfway.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {"CREATE TRIGGER refuse BEFORE INSERT ON \"PlanningCours\" WHEN NEW.\"Matiere\" = "
             "'MATHÉMATIQUES' BEGIN SELECT RAISE(ABORT, 'disque plein'); END"}));
        // The second line is the one the trigger refuses. The student row and the first course
        // line would already be written before it, so the test shows they are undone too.
        DraftCourseList draft;
        LineChoice first = supportChoice();
        LineChoice second = supportChoice();
        second.subject = "MATHÉMATIQUES";
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           first),
                 AddLineOutcome::Added);
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           second),
                 AddLineOutcome::Added);
        const Outcome saved = SaveRegistration(m_school->db(), completeStudent(), draft);
        QVERIFY(saved.isFailed());
        QVERIFY2(saved.error().contains("disque plein"), qPrintable(saved.text()));
        // Nothing remains in the file, neither the student nor the first course line written
        // before the refusal.
        QCOMPARE(m_school->countInFile(tables::Etudiant), 0);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 0);
        // An empty filter counts every row the table objects see, so they also hold nothing after
        // the failure.
        QCOMPARE(table(tables::Etudiant).count(QString()), 0);
        QCOMPARE(table(tables::PlanningCours).count(QString()), 0);

        // The connection is whole again: the next save lands.
        QVERIFY(draft.remove(1));
        const Outcome again = SaveRegistration(m_school->db(), completeStudent(), draft);
        QVERIFY2(again.isDone(), qPrintable(again.text()));
        QCOMPARE(m_school->countInFile(tables::Etudiant), 1);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 1);
        QCOMPARE(table(tables::PlanningCours).count(QString()), 1);
    }

    void nameDeletions()
    {
        Table &groups = table(tables::Groupe);
        for (const char *g : {"A", "B", "C"})
            QVERIFY(TestSchool::add(groups, {{u"Groupe", g}}) > 0);
        // Puts the current row on A before deleting B. The check below shows the cursor still
        // rests on A afterwards.
        groups.First();
        DeletionRequest request;
        request.kind = DeletionKind::SupportGroup;
        request.listText = "B";
        QVERIFY(deleteGroupName(m_school->db(), request).deleted);
        QCOMPARE(groups.nonEmptyTexts(fields::Groupe::Groupe), QStringList({"A", "C"}));
        QCOMPARE(groups.text(fields::Groupe::Groupe), QString("A"));
        request.listText = "Z";
        // A name not in the list reports nothing deleted and leaves both remaining rows.
        QVERIFY(!deleteGroupName(m_school->db(), request).deleted);
        QCOMPARE(groups.RecordCount(), 2);

        Table &levels = table(tables::Niveau);
        for (const char *l : {"0", "1"})
            QVERIFY(TestSchool::add(levels, {{u"Niveau", l}}) > 0);
        // The same request is reused for a level deletion with a new list text; its kind stays
        // SupportGroup.
        request.listText = "1";
        QVERIFY(deleteLevelName(m_school->db(), request).deleted);
        QCOMPARE(levels.nonEmptyTexts(fields::Niveau::Niveau), QStringList({"0"}));
    }

    // Stored pictures fit in 144 by 144 and keep their aspect ratio. For example, 4000x3000
    // becomes 144x108 and 300x600 becomes 72x144, while 100x80 is already small enough and is not
    // enlarged.
    void pictureIsStoredAsSmallBitmap_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("large jpeg") << QByteArray("JPEG") << QSize(4000, 3000) << QSize(144, 108);
        QTest::newRow("portrait png") << QByteArray("PNG") << QSize(300, 600) << QSize(72, 144);
        QTest::newRow("small bmp") << QByteArray("BMP") << QSize(100, 80) << QSize(100, 80);
    }

    void pictureIsStoredAsSmallBitmap()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("photo." + QString::fromLatin1(format).toLower());
        // Writes a solid red picture in the row's format, so the stored centre pixel can be
        // compared with a known colour.
        QVERIFY(tavelo::test::writePicture(path, size, QColor(200, 40, 40), format.constData()));

        const picture::Loaded loaded = picture::loadPictureFile(path);
        QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
        // The stored bytes are a BMP file, which starts with "BM", whatever the input format was.
        QVERIFY(loaded.bitmap.startsWith("BM"));
        QImage back;
        QVERIFY(back.loadFromData(loaded.bitmap, "BMP"));
        QTEST(back.size(), "stored");
        const QColor middle = back.pixelColor(back.width() / 2, back.height() / 2);
        // The tolerance of 8 allows for JPEG loss and scaling without accepting a wrong colour.
        QVERIFY(qAbs(middle.red() - 200) < 8 && qAbs(middle.green() - 40) < 8);
    }

    void unreadablePictureSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file with a picture extension but no picture content.
        file.write("this is no picture");
        file.close();
        const picture::Loaded loaded = picture::loadPictureFile(path);
        QVERIFY(loaded.bitmap.isEmpty());
        // The error names the file it could not read.
        QVERIFY(loaded.error.contains("photo.jpg"));
        // A file that does not exist also gives an empty bitmap.
        QVERIFY(picture::loadPictureFile(dir.filePath("missing.png")).bitmap.isEmpty());
    }
};

// Runs the tests without a GUI; QImage does not need one.
QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
