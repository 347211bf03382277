/*
 * Qt Test cases for the student screens' logic: search and filter expressions, keys accepted while
 * typing a search, filter value lists, level steps, adding and stepping course lines, class
 * status, saving a student's details, and the student and course line deletions. init gives every
 * case a fresh TestSchool holding one support subject and one improvement subject, whose keys sit
 * in m_maths and m_english. Private helpers add badged students, active unpaid lines and payments.
 * fileValue reads a row from the database file, so checks see what was written rather than a
 * table's rows in memory. Some cases delete a row with execInFile so a multi-row write fails, then
 * check that no row changed.
 */
#include "core/data/fields.h"
#include "core/data/filterexpression.h"
#include "core/students/levelsteps.h"
#include "core/students/studentdeletion.h"
#include "core/students/studentfile.h"
#include "core/students/studentsearch.h"
#include "support/linechoice.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::supportGroupChoice;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

// The student list's search and filters, the student file's writes, the level steps and the
// two deletions, on a real school file.
class TestStudents : public QObject
{
    Q_OBJECT

private:
    // Replaced in init before every case, so no data carries over between test functions.
    std::unique_ptr<TestSchool> m_school;
    int m_maths = 0; // support subject "MATHS" (MA) at AP5
    int m_english = 0; // improvement subject "ANGLAIS" (EN)

    // Shortcut to a table of the current school; only valid once init has run.
    Table &table(QStringView name) { return (*m_school)[name]; }

    // A student at an address whose badge number is his key, as the registration gives it.
    int addBadgedStudent(const QString &name, const QString &givenName, const QString &telephone,
                         const QString &category = QStringLiteral("EN"),
                         const QString &level = QStringLiteral("AP5"))
    {
        // The student is added first so the badge can be derived from the returned key.
        const int key = m_school->addStudent(name, givenName, QString(),
                                             {{E::Adresse, QStringLiteral("12 RUE DES PINS")},
                                              {E::Telephone, telephone},
                                              {E::Categorie, category},
                                              {E::NiveauScolaire, level}});
        // The key zero-padded to four digits is the badge: key 2 gives "0002", which the badge
        // search row uses to find BENALI Sara, the second student added.
        table(tables::Etudiant)
            .updateRow(key, {{E::NBadge, QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0'))}});
        return key;
    }

    // An active, unpaid line in MATHS (support) or ANGLAIS (improvement) on Sunday at 8.
    int addActiveLine(int student, CourseType type, int subject, const QString &level,
                      const QString &booking, const QString &group, const QString &classCode,
                      const QString &schoolLevel = QString())
    {
        // A support line stores its level also as NiveauScolaire. An improvement line stores
        // `schoolLevel` there instead, which is empty unless given.
        const bool support = type == CourseType::Support;
        return m_school->addCourseLine(
            student, int(type),
            {{P::Etudiant, QStringLiteral("X Y")},
             {P::CodeMatiere, subject},
             {P::Matiere, support ? QStringLiteral("MATHS") : QStringLiteral("ANGLAIS")},
             {P::NiveauScolaire, support ? level : schoolLevel},
             {P::Niveau, level},
             {P::Type, booking},
             {P::Groupe, group},
             {P::CodeBadge, classCode},
             {P::Montant, 800.0},
             {P::Jours1, QStringLiteral("DIMANCHE")},
             {P::Heure1, QStringLiteral("08:00")},
             {P::Statu, vocabulary::Active},
             {P::CodeStatu, 1},
             {P::Paiement, vocabulary::No}});
    }

    // Reads the field from the row as stored in the database file, not from the Table held by the
    // school.
    QVariant fileValue(QStringView tableName, qint64 key, const QString &field)
    {
        return m_school->rowInFile(tableName, key).value(field);
    }

    // A payment of 3200 in the name of HADJ Ali.
    int addAliPayment(int student, CourseType type, int subject, const QString &classCode)
    {
        namespace Pay = fields::Paiement;
        return m_school->addPayment(student, int(type),
                                    {{Pay::Nom, QStringLiteral("HADJ")},
                                     {Pay::Prenom, QStringLiteral("Ali")},
                                     {Pay::NomPrenom, QStringLiteral("HADJ Ali")},
                                     {Pay::CodeMatiere, subject},
                                     {Pay::CodeBadge, classCode},
                                     {Pay::Montant, 3200.0}});
    }

    // The base choice that addCourseLine copies and changes one field at a time.
    static LineChoice supportChoice()
    {
        return supportGroupChoice(QStringLiteral("MATHS"), QStringLiteral("AP5"),
                                  QStringLiteral("A"), QStringLiteral("EN"));
    }

private Q_SLOTS:
    void init()
    {
        // QVERIFY2 stops the case with the school's error if it could not be made.
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        m_maths = m_school->addSupportSubject(QStringLiteral("AP5"), QStringLiteral("MA"),
                                              QStringLiteral("MATHS"), 800);
        m_english = m_school->addImprovementSubject(QStringLiteral("EN"), QStringLiteral("ANGLAIS"),
                                                    1500, 2000);
        // The add calls return keys, so a positive value for both means each subject was written.
        QVERIFY(m_maths > 0 && m_english > 0);
    }

    void searchAndFilter_data()
    {
        // Search rows hold a StudentSearchMode and filter rows a StudentFilterMode, both stored as
        // int so one column can carry either.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("isFilter"); // a filter mode and value, not a search
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown"); // empty with `unchanged`: the filter stays
        QTest::addColumn<bool>("unchanged");

        const QStringList all{"HADJ Ali", "BENALI Sara", "KACI Malik"};
        // "ali" matches all three students, in HADJ Ali, BENALI Sara and KACI Malik, so the search
        // ignores case and looks inside the text.
        QTest::newRow("three letters of a name")
            << int(StudentSearchMode::NameAndGivenName) << false << "ali"
            << QStringList{"HADJ Ali", "BENALI Sara", "KACI Malik"} << false;
        // "NALI S" spans the end of the name and the start of the given name, so the search runs
        // over the joined name and given name.
        QTest::newRow("name inside") << int(StudentSearchMode::NameAndGivenName) << false
                                     << "NALI S" << QStringList{"BENALI Sara"} << false;
        QTest::newRow("empty text shows all")
            << int(StudentSearchMode::NameAndGivenName) << false << "" << all << false;
        QTest::newRow("telephone") << int(StudentSearchMode::Telephone) << false << "+213"
                                   << QStringList{"KACI Malik"} << false;
        // The badge "0002" is the second student's key, padded by addBadgedStudent.
        QTest::newRow("badge") << int(StudentSearchMode::Badge) << false << "0002"
                               << QStringList{"BENALI Sara"} << false;
        // A school level search is a substring match, so "AS" finds AS2. The school level filter
        // further down is exact and finds nothing for "AS".
        QTest::newRow("school level search") << int(StudentSearchMode::SchoolLevel) << false << "AS"
                                             << QStringList{"KACI Malik"} << false;
        // A separator mode gives no expression at all, so the earlier category filter stays and
        // only HADJ Ali, the one EN student, shows.
        QTest::newRow("separator keeps the filter")
            << int(StudentSearchMode::FirstSeparator) << false << "zzz" << QStringList() << true;
        QTest::newRow("nothing matches")
            << int(StudentSearchMode::Address) << false << "zzz" << QStringList() << false;
        QTest::newRow("category exactly") << int(StudentFilterMode::Category) << true << "AD"
                                          << QStringList{"BENALI Sara"} << false;
        QTest::newRow("level exactly, not AS2 for AS")
            << int(StudentFilterMode::SchoolLevel) << true << "AS" << QStringList() << false;
        QTest::newRow("level") << int(StudentFilterMode::SchoolLevel) << true << "AS2"
                               << QStringList{"KACI Malik"} << false;
    }
    // Puts a category filter on the students first, then applies the row's search or filter and
    // reads the NomPrenom of every row left in the table.
    void searchAndFilter()
    {
        QFETCH(int, mode);
        QFETCH(bool, isFilter);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(bool, unchanged);
        addBadgedStudent("HADJ", "Ali", "0550 11 22 33");
        addBadgedStudent("BENALI", "Sara", "0661 00 00 00", "AD", "AP3");
        addBadgedStudent("KACI", "Malik", "+213 770 12 12 12", "ET", "AS2");
        Table &students = table(tables::Etudiant);
        // A filter of the other kind first: the step under test replaces it, or keeps it.
        QVERIFY(students.SetFilter(QStringLiteral("Catégorie like 'EN'")));

        if (isFilter) {
            const Where where = studentFilterExpression(StudentFilterMode(mode), text);
            QVERIFY(students.SetFilter(where));
        } else {
            const std::optional<Where> where
                = studentSearchExpression(StudentSearchMode(mode), text);
            QCOMPARE(!where.has_value(), unchanged);
            // An expression that matches everything, such as the one from empty text, clears the
            // filter instead of setting one, so all three students show.
            if (where && where->matchesAll())
                students.ClearFilter();
            else if (where)
                QVERIFY2(students.SetFilter(*where), qPrintable(students.lastError()));
        }
        // Rows that keep the filter list no names, so the expected list is the one the category
        // filter leaves.
        if (unchanged)
            shown = QStringList{"HADJ Ali"};
        QStringList names;
        for (int i = 0; i < students.RecordCount(); ++i)
            names << students.valueAt(i, students.fieldIndex(E::NomPrenom)).toString();
        QCOMPARE(names, shown);
    }

    // Telephone keeps digits, spaces, '+', '.' and '/' and drops letters. Badge keeps digits and
    // the capitals A, D, E, N and T, drops X, Z and small letters. A name search keeps every
    // character, accents and apostrophes included.
    void searchKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("telephone refuses letters")
            << int(StudentSearchMode::Telephone) << "+213 a5.b/6"
            << "+213 5./6";
        QTest::newRow("badge takes E T and digits, not small letters")
            << int(StudentSearchMode::Badge) << "ET12et"
            << "ET12";
        QTest::newRow("badge refuses other capitals") << int(StudentSearchMode::Badge) << "ADNTXZ9"
                                                      << "ADNT9";
        QTest::newRow("names take anything") << int(StudentSearchMode::NameAndGivenName) << "é'a1"
                                             << "é'a1";
    }
    // Passes each typed character through acceptsSearchCharacter, as typing into the search field
    // would, and keeps the accepted ones in order.
    void searchKeys()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QString text;
        for (QChar c : typed) {
            if (acceptsSearchCharacter(StudentSearchMode(mode), c))
                text += c;
        }
        QCOMPARE(text, kept);
    }

    void filterValues()
    {
        // Twenty school levels, from GS first to AU5 last; the categories come in the order AD,
        // EN, ET, AL, EP.
        const QStringList levels = studentFilterValues(StudentFilterMode::SchoolLevel);
        QCOMPARE(levels.size(), 20);
        QCOMPARE(levels.first(), QStringLiteral("GS"));
        QCOMPARE(levels.last(), QStringLiteral("AU5"));
        QCOMPARE(studentFilterValues(StudentFilterMode::Category),
                 (QStringList{"AD", "EN", "ET", "AL", "EP"}));
        // No student and no course line: the courses of "no student" show nothing.
        addActiveLine(addBadgedStudent("HADJ", "Ali", "0550"), CourseType::Support, m_maths, "AP5",
                      "Groupe", "A", "AP5.MA.A");
        // An active line exists, yet the expression for student key 0 must match none of the
        // course lines.
        QCOMPARE(table(tables::PlanningCours).count(studentCoursesExpression(0)), 0);
    }

    void schoolLevelSteps_data()
    {
        // Expected Next and Previous for each school level. GS never moves. AP1 has no previous,
        // and AU5 no next, so they stay. A step crosses between stages, for example AP5 to AM1 and
        // back, AM4 to AS1, and AS3 to AU1 and back. Unknown text comes back unchanged.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::newRow("preschool never moves") << "GS"
                                               << "GS"
                                               << "GS";
        QTest::newRow("first primary year") << "AP1"
                                            << "AP2"
                                            << "AP1";
        QTest::newRow("primary to middle") << "AP5"
                                           << "AM1"
                                           << "AP4";
        QTest::newRow("middle back to primary") << "AM1"
                                                << "AM2"
                                                << "AP5";
        QTest::newRow("middle to secondary") << "AM4"
                                             << "AS1"
                                             << "AM3";
        QTest::newRow("secondary to university") << "AS3"
                                                 << "AU1"
                                                 << "AS2";
        QTest::newRow("university back to secondary") << "AU1"
                                                      << "AU2"
                                                      << "AS3";
        QTest::newRow("last year") << "AU5"
                                   << "AU5"
                                   << "AU4";
        QTest::newRow("any other text") << "ZZ"
                                        << "ZZ"
                                        << "ZZ";
    }
    void schoolLevelSteps()
    {
        QFETCH(QString, level);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        QCOMPARE(stepSchoolLevel(level, LevelStep::Next), next);
        QCOMPARE(stepSchoolLevel(level, LevelStep::Previous), previous);
    }

    void stepCourseLine_data()
    {
        // For support lines, the level part of the class code follows the level: AP5.MA.A becomes
        // AM1.MA.A, and an à la carte line keeps its CARTE suffix. Improvement levels step by one,
        // from 3 to 4. Promoting at 12 and returning at 0 leave the line as it was without a
        // refusal. "DEUX" and "2,5" are refused and left unchanged.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<bool>("promote");
        QTest::addColumn<QString>("newLevel");
        QTest::addColumn<QString>("newClassCode");
        QTest::addColumn<bool>("refused");

        const int s = int(CourseType::Support);
        const int i = int(CourseType::Improvement);
        QTest::newRow("support crosses to middle school") << s << "Groupe"
                                                          << "AP5"
                                                          << "AP5.MA.A" << true << "AM1"
                                                          << "AM1.MA.A" << false;
        QTest::newRow("support comes back") << s << "Groupe"
                                            << "AM1"
                                            << "AM1.MA.A" << false << "AP5"
                                            << "AP5.MA.A" << false;
        QTest::newRow("support at the top") << s << "Groupe"
                                            << "AU5"
                                            << "AU5.MA.A" << true << "AU5"
                                            << "AU5.MA.A" << false;
        QTest::newRow("support à la carte") << s << "Cours à la carte"
                                            << "AS2"
                                            << "AS2.MA.CARTE" << true << "AS3"
                                            << "AS3.MA.CARTE" << false;
        QTest::newRow("improvement up") << i << "Groupe"
                                        << "3"
                                        << "EN.3.A" << true << "4"
                                        << "EN.4.A" << false;
        QTest::newRow("improvement at 12") << i << "Groupe"
                                           << "12"
                                           << "EN.12.A" << true << "12"
                                           << "EN.12.A" << false;
        QTest::newRow("improvement at 0") << i << "Cours à la carte"
                                          << "0"
                                          << "EN.0.CARTE" << false << "0"
                                          << "EN.0.CARTE" << false;
        QTest::newRow("improvement level not a number") << i << "Groupe"
                                                        << "DEUX"
                                                        << "EN.DEUX.A" << true << "DEUX"
                                                        << "EN.DEUX.A" << true;
        QTest::newRow("improvement level with a fraction") << i << "Groupe"
                                                           << "2,5"
                                                           << "EN.2,5.A" << true << "2,5"
                                                           << "EN.2,5.A" << true;
    }
    void stepCourseLine()
    {
        QFETCH(int, type);
        QFETCH(QString, booking);
        QFETCH(QString, level);
        QFETCH(QString, classCode);
        QFETCH(bool, promote);
        QFETCH(QString, newLevel);
        QFETCH(QString, newClassCode);
        QFETCH(bool, refused);
        // One student, one line and one payment sharing the same class code.
        const int student = addBadgedStudent("HADJ", "Ali", "0550");
        const bool support = type == int(CourseType::Support);
        const int subject = support ? m_maths : m_english;
        const int line = addActiveLine(student, CourseType(type), subject, level, booking, "A",
                                       classCode, "AP5");
        // The payment keeps the old class code after the step, so the test can check that stepping
        // a line does not touch payments.
        const int payment = addAliPayment(student, CourseType(type), subject, classCode);

        const Outcome outcome = promote ? PromoteCourseLine(m_school->db(), line)
                                        : ReturnCourseLine(m_school->db(), line);
        // A refusal is not an error: the error text must stay empty even on refused rows.
        QVERIFY(outcome.error().isEmpty());
        QCOMPARE(!outcome.refusal().isEmpty(), refused);
        QCOMPARE(fileValue(tables::PlanningCours, line, "Niveau").toString(), newLevel);
        // An improvement line keeps the school level "AP5" it was given; only a support line's
        // school level moves with its level.
        QCOMPARE(fileValue(tables::PlanningCours, line, "NiveauScolaire").toString(),
                 support ? newLevel : QStringLiteral("AP5"));
        QCOMPARE(fileValue(tables::PlanningCours, line, "CodeBadge").toString(), newClassCode);
        // Amount and subject must survive the step unchanged; only the level, the support school
        // level and the class code may change.
        QCOMPARE(fileValue(tables::PlanningCours, line, "Montant").toDouble(), 800.0);
        QCOMPARE(fileValue(tables::PlanningCours, line, "CodeMatiere").toInt(), subject);
        QCOMPARE(fileValue(tables::Paiement, payment, "CodeBadge").toString(), classCode);
    }

    // With its MATHS subject deleted, promoting the line is refused with SubjectGone and its level
    // and class code stay as they were.
    void stepLineOfGoneSubject()
    {
        const int student = addBadgedStudent("HADJ", "Ali", "0550");
        const int line = addActiveLine(student, CourseType::Support, m_maths, "AP5", "Groupe", "A",
                                       "AP5.MA.A");
        QVERIFY(table(tables::MatiereSoutiens).deleteRow(m_maths));
        const Outcome outcome = PromoteCourseLine(m_school->db(), line);
        QCOMPARE(outcome.refusal(), leveltexts::SubjectGone);
        QCOMPARE(fileValue(tables::PlanningCours, line, "Niveau").toString(),
                 QStringLiteral("AP5"));
        QCOMPARE(fileValue(tables::PlanningCours, line, "CodeBadge").toString(),
                 QStringLiteral("AP5.MA.A"));
    }

    void addCourseLine()
    {
        Database &db = m_school->db();
        const int student = addBadgedStudent("HADJ", "Ali", "0550 11");
        // A teacher row for MATHS; the line added next must copy the teacher's name and code 7
        // from it.
        QVERIFY(TestSchool::add(table(tables::ListeMatiere),
                                {{fields::ListeMatiere::CodeMatiere, m_maths},
                                 {fields::ListeMatiere::CodeCours, 1},
                                 {fields::ListeMatiere::CodeProfesseurs, 7},
                                 {fields::ListeMatiere::Professeurs, QStringLiteral("SAIDI Omar")}})
                > 0);
        QVERIFY(addStudentCourseLine(db, student, supportChoice()).isDone());
        // The new line is found in the course table by its class code.
        const std::optional<qint64> added
            = table(tables::PlanningCours).findKey(QStringLiteral("CodeBadge like 'AP5.MA.A'"));
        QVERIFY(added);
        const QVariantMap row = m_school->rowInFile(tables::PlanningCours, *added);
        // The line takes the student's key, joined name and telephone, and starts unpaid ("NON").
        QCOMPARE(row.value("CodeEtudiant").toInt(), student);
        QCOMPARE(row.value("Etudiant").toString(), QStringLiteral("HADJ Ali"));
        QCOMPARE(row.value("Téléphone").toString(), QStringLiteral("0550 11"));
        QCOMPARE(row.value("CodeBadge").toString(), QStringLiteral("AP5.MA.A"));
        QCOMPARE(row.value("Paiement").toString(), QStringLiteral("NON"));
        QCOMPARE(row.value("Professeur").toString(), QStringLiteral("SAIDI Omar"));
        QCOMPARE(row.value("CodeProfesseur").toInt(), 7);

        // The same line again is refused; another hour is a second line.
        QCOMPARE(addStudentCourseLine(db, student, supportChoice()).refusal(),
                 registrationtexts::DuplicateHint);
        LineChoice later = supportChoice();
        later.hour1 = QStringLiteral("10:00");
        QVERIFY(addStudentCourseLine(db, student, later).isDone());

        // À la carte, whatever the group list shows, the same line is a duplicate.
        LineChoice card = supportChoice();
        card.bookingType = vocabulary::CardBooking;
        // The first à la carte line in group A is accepted; the same choice in group B is then a
        // duplicate, because the group does not tell à la carte lines apart.
        card.group = QStringLiteral("A");
        QVERIFY(addStudentCourseLine(db, student, card).isDone());
        card.group = QStringLiteral("B");
        QCOMPARE(addStudentCourseLine(db, student, card).refusal(),
                 registrationtexts::DuplicateHint);

        // An improvement group line of a child is priced from `Enfant`, without a teacher.
        LineChoice improvement = supportChoice();
        improvement.type = CourseType::Improvement;
        improvement.subject = QStringLiteral("ANGLAIS");
        improvement.level = QStringLiteral("2");
        QVERIFY(addStudentCourseLine(db, student, improvement).isDone());
        // The improvement group line for a child is priced at 900 and has "RIEN !" as its teacher.
        QCOMPARE(table(tables::PlanningCours)
                     .findValue(QStringLiteral("CodeBadge like 'EN.2.A'"), P::Montant)
                     .toDouble(),
                 900.0);
        QCOMPARE(table(tables::PlanningCours)
                     .findValue(QStringLiteral("CodeBadge like 'EN.2.A'"), P::Professeur)
                     .toString(),
                 QStringLiteral("RIEN !"));
        // Four lines in the file: the group line, the one at 10:00, the à la carte line and the
        // improvement line.
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 4);

        LineChoice missing = supportChoice();
        missing.level = QStringLiteral("AP4");
        // No MATHS subject exists at AP4, since init added one at AP5 only. The outcome is a
        // refusal that carries no refusal text.
        const Outcome missingLine = addStudentCourseLine(db, student, missing);
        QVERIFY(missingLine.isRefused());
        QVERIFY(missingLine.refusal().isEmpty());
    }

    // Two lines share the class code AP5.MA.A, one for Ali and one for Sara, and a third is in
    // group B.
    void classStatusCoversTheClass()
    {
        const int ali = addBadgedStudent("HADJ", "Ali", "0550");
        const int sara = addBadgedStudent("BENALI", "Sara", "0661");
        const int a1
            = addActiveLine(ali, CourseType::Support, m_maths, "AP5", "Groupe", "A", "AP5.MA.A");
        const int a2
            = addActiveLine(sara, CourseType::Support, m_maths, "AP5", "Groupe", "A", "AP5.MA.A");
        const int other
            = addActiveLine(sara, CourseType::Support, m_maths, "AP5", "Groupe", "B", "AP5.MA.B");
        Table &lines = table(tables::PlanningCours);
        // Filters the table to Ali's lines, as the screen does. After the write the filter must
        // still hold and show the new status.
        QVERIFY(lines.SetFilter(studentCoursesExpression(ali)));

        // Setting the status through a1 must change every line with its class code, here both a1
        // and a2, and leave the group B line active.
        const Outcome write = SetClassStatus(m_school->db(), a1, {vocabulary::Archived, 3});
        QVERIFY2(write.isDone(), qPrintable(write.text()));
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "\"Statu\" = 'Archivé'"), 2);
        for (int key : {a1, a2}) {
            QCOMPARE(fileValue(tables::PlanningCours, key, "Statu").toString(),
                     vocabulary::Archived);
            QCOMPARE(fileValue(tables::PlanningCours, key, "CodeStatu").toInt(), 3);
        }
        QCOMPARE(fileValue(tables::PlanningCours, other, "Statu").toString(), vocabulary::Active);
        // The screen's filter stays on the student.
        QCOMPARE(lines.RecordCount(), 1);
        QCOMPARE(lines.text(P::Statu), vocabulary::Archived);

        // A line of the class gone from the file behind this desk's back fails the write: no
        // line of the class changes.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {QStringLiteral("DELETE FROM PlanningCours WHERE Code = %1").arg(a2)}));
        // a2 was deleted directly in the file, so the class write fails as a whole and a1 keeps
        // the Archivé status set before.
        const Outcome failed = SetClassStatus(m_school->db(), a1, {vocabulary::Active, 1});
        QVERIFY(failed.isFailed());
        QCOMPARE(fileValue(tables::PlanningCours, a1, "Statu").toString(), vocabulary::Archived);
    }

    void saveDetailsCopiesTheName()
    {
        Database &db = m_school->db();
        // Registered as "Alli", so saving with "Ali" shows whether the corrected name reaches the
        // course line, the payment and the notification.
        const int ali = addBadgedStudent("HADJ", "Alli", "0550");
        const int line
            = addActiveLine(ali, CourseType::Support, m_maths, "AP5", "Groupe", "A", "AP5.MA.A");
        const int payment = addAliPayment(ali, CourseType::Support, m_maths, "AP5.MA.A");
        const int notice
            = TestSchool::add(table(tables::Notifications),
                              {{fields::Notifications::CodeEtudiant, ali},
                               {fields::Notifications::Nom, QStringLiteral("HADJ")},
                               {fields::Notifications::Prenom, QStringLiteral("Alli")}});
        QVERIFY(notice > 0);

        StudentDetails details;
        details.name = "HADJ";
        details.givenName = "Ali";
        details.address = "3 RUE DE LA PAIX";
        details.telephone = "0770 00";
        details.category = "EN";
        details.schoolLevel = "AP5";
        // Dates are typed as dd/MM/yyyy and stored as yyyy-MM-dd. The empty mask "  /  /    " is
        // stored as null.
        details.birthDate = "14/03/2012";
        details.registrationDate = "02/09/2026";
        details.startDate = "  /  /    ";
        const Outcome write = SaveStudentDetails(db, ali, details);
        QVERIFY2(write.isDone(), qPrintable(write.error() + write.refusal()));
        QCOMPARE(fileValue(tables::Etudiant, ali, "NomPrénom").toString(),
                 QStringLiteral("HADJ Ali"));
        QCOMPARE(fileValue(tables::Etudiant, ali, "DateNaissance").toString(),
                 QStringLiteral("2012-03-14"));
        QVERIFY(fileValue(tables::Etudiant, ali, "DateDebut").isNull());
        QCOMPARE(fileValue(tables::PlanningCours, line, "Etudiant").toString(),
                 QStringLiteral("HADJ Ali"));
        QCOMPARE(fileValue(tables::PlanningCours, line, "Téléphone").toString(),
                 QStringLiteral("0770 00"));
        QCOMPARE(fileValue(tables::Paiement, payment, "NomPrénom").toString(),
                 QStringLiteral("HADJ Ali"));
        QCOMPARE(fileValue(tables::Paiement, payment, "Prénom").toString(), QStringLiteral("Ali"));
        QCOMPARE(fileValue(tables::Notifications, notice, "Prénom").toString(),
                 QStringLiteral("Ali"));
        // The Paiement table held by the school shows the new joined name too, not only the file.
        QCOMPARE(
            table(tables::Paiement).findValue(QString(), fields::Paiement::NomPrenom).toString(),
            QStringLiteral("HADJ Ali"));

        // Refusals write nothing.
        details.givenName = "Alia";
        // The 31st of February is refused as BadDate, and a name of one space as NameMissing. The
        // file keeps the given name "Ali", so "Alia" was never written.
        details.birthDate = "31/02/2012";
        QCOMPARE(SaveStudentDetails(db, ali, details).refusal(), studentfiletexts::BadDate);
        details.birthDate = "14/03/2012";
        details.name = " ";
        QCOMPARE(SaveStudentDetails(db, ali, details).refusal(), studentfiletexts::NameMissing);
        QCOMPARE(fileValue(tables::Etudiant, ali, "Prénom").toString(), QStringLiteral("Ali"));

        // A payment gone behind this desk's back fails the whole rename.
        details.name = "HADJ";
        // With the payment deleted in the file, the save ends with an error, and neither the
        // student nor the course line takes the new given name.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {QStringLiteral("DELETE FROM Paiement WHERE Code = %1").arg(payment)}));
        QVERIFY(!SaveStudentDetails(db, ali, details).error().isEmpty());
        QCOMPARE(fileValue(tables::Etudiant, ali, "Prénom").toString(), QStringLiteral("Ali"));
        QCOMPARE(fileValue(tables::PlanningCours, line, "Etudiant").toString(),
                 QStringLiteral("HADJ Ali"));
    }

    void deletions()
    {
        Database &db = m_school->db();
        DeletionRegistry registry;
        // The registry holds the student and course line deletions; each request below names a
        // kind and a row key.
        addStudentDeletions(registry);
        const int paid = addBadgedStudent("HADJ", "Ali", "0550");
        const int unpaid = addBadgedStudent("BENALI", "Sara", "0661");
        const int paidLine
            = addActiveLine(paid, CourseType::Support, m_maths, "AP5", "Groupe", "A", "AP5.MA.A");
        const int otherLine
            = addActiveLine(paid, CourseType::Improvement, m_english, "2", "Groupe", "A", "EN.2.A");
        addActiveLine(unpaid, CourseType::Support, m_maths, "AP5", "Groupe", "A", "AP5.MA.A");
        addActiveLine(unpaid, CourseType::Support, m_maths, "AP5", "Groupe", "B", "AP5.MA.B");
        addAliPayment(paid, CourseType::Support, m_maths, "AP5.MA.A");

        // Only Ali has a payment, and it is found for his support line but not for his improvement
        // line.
        QVERIFY(studentHasPayment(db, paid));
        QVERIFY(!studentHasPayment(db, unpaid));
        QVERIFY(courseLineHasPayment(db, paidLine));
        QVERIFY(!courseLineHasPayment(db, otherLine));

        DeletionRequest student;
        student.kind = DeletionKind::Student;
        student.key = paid;
        // A student with a payment is refused even with Full rights. A student without one is
        // refused under Restricted rights and deleted under Full, together with both of her lines.
        QVERIFY(!registry.PerformDeletion(db, RightsLevel::Full, student).deleted);
        student.key = unpaid;
        QVERIFY(!registry.PerformDeletion(db, RightsLevel::Restricted, student).deleted);
        QVERIFY(registry.PerformDeletion(db, RightsLevel::Full, student).deleted);
        QCOMPARE(m_school->countInFile(tables::Etudiant), 1);
        QCOMPARE(m_school->countInFile(tables::PlanningCours,
                                       QStringLiteral("CodeEtudiant = %1").arg(unpaid)),
                 0);
        // The course table the school holds now shows only Ali's two lines.
        QCOMPARE(table(tables::PlanningCours).RecordCount(), 2);

        DeletionRequest line;
        line.kind = DeletionKind::CourseLine;
        line.key = paidLine;
        // The line with a payment is refused, and the improvement line without one is deleted,
        // leaving one line in the file.
        QVERIFY(!registry.PerformDeletion(db, RightsLevel::Full, line).deleted);
        line.key = otherLine;
        QVERIFY(registry.PerformDeletion(db, RightsLevel::Full, line).deleted);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 1);
    }
};

// Runs every private slot under a QCoreApplication with no GUI; the .moc include provides the
// meta-object for this Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStudents)
#include "tst_students.moc"
