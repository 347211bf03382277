/*
 * Qt Test suite for the teacher features. It covers the draft subject list built before a save,
 * the rule that enables saving, search filters and typed keys, saving a new teacher with its
 * subjects, editing a saved teacher's file, assigning a teacher to a course line, and deleting
 * teachers and their subjects. Before each test, init() builds a fresh TestSchool seeded with two
 * support subjects and one improvement subject, so every test starts from the same rows.
 * Data-driven tests pair a _data() method, which declares columns and rows, with a body that reads
 * them through QFETCH. Checks read both the database file, through rowInFile and countInFile, and
 * the open Table objects, so they confirm that writes reach storage and that a screen's filter
 * survives them.
 */
#include "core/classes/classregister.h"
#include "core/data/fields.h"
#include "core/data/filterexpression.h"
#include "core/registration/draftcourses.h"
#include "core/session/deletion.h"
#include "core/teachers/courseassignment.h"
#include "core/teachers/saveteacher.h"
#include "core/teachers/teacherdeletion.h"
#include "core/teachers/teacherfile.h"
#include "core/teachers/teacherrules.h"
#include "core/teachers/teachersubjects.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

namespace F = fields::Professeurs;
namespace L = fields::ListeMatiere;
namespace P = fields::PlanningCours;

// Registers these types with QMetaType so QTest::addColumn and QFETCH can hold them in the
// QVariant cells of data rows; without these lines the data-driven tests would not compile.
Q_DECLARE_METATYPE(tavelo::AddSubjectOutcome)
Q_DECLARE_METATYPE(tavelo::SubjectChoice)

namespace {

// Fills every field of the input, so saveButtonRule can blank one field at a time and the save
// tests start from input that passes the completeness rule. The recruitment date is typed as
// day/month/year text, and saveWritesTeacherAndSubjects expects it stored as year-month-day.
TeacherInput completeTeacher()
{
    TeacherInput t;
    t.name = QStringLiteral("HADDAD");
    t.givenName = QStringLiteral("Karim");
    t.address = QStringLiteral("5 RUE DES ORANGERS");
    t.province = QStringLiteral("Oran");
    t.telephone = QStringLiteral("0661 22 33 44");
    t.email = QStringLiteral("karim@example.dz");
    t.recruitmentDate = QStringLiteral("01/09/2025");
    t.observation = QStringLiteral("TITULAIRE");
    return t;
}

// Builds a support-course choice from the subject and level texts, which are decoded as UTF-8.
SubjectChoice support(const char *subject, const char *level)
{
    return {CourseType::Support, QString::fromUtf8(subject), QString::fromUtf8(level)};
}

// Builds an improvement-course choice, the counterpart of support().
SubjectChoice improvement(const char *subject, const char *level)
{
    return {CourseType::Improvement, QString::fromUtf8(subject), QString::fromUtf8(level)};
}

// Builds a filter text of the form field, then " like ", then the number passed through
// FilterExpression::quoted. For example, a key of 12 becomes the field name followed by " like "
// and the quoted text "12". The tests use it to match rows by a key column.
QString like(QStringView field, qint64 value)
{
    return field.toString() + QStringLiteral(" like ")
        + FilterExpression::quoted(QString::number(value));
}

} // namespace

// The teachers: the draft subject list, the save, the file, the course assignment, deletions.
class TestTeachers : public QObject
{
    Q_OBJECT

private:
    // Replaced in init() before every test, so each test has its own school. References returned
    // by table() point into this fixture and are only valid until the next init().
    std::unique_ptr<TestSchool> m_school;
    Table &table(QStringView name) { return (*m_school)[name]; }

private Q_SLOTS:
    // Qt Test calls init() before each test function. QVERIFY2 stops the test and reports the
    // fixture's error text if the school could not be prepared. Each add call must return a
    // positive key, and later tests rely on those subject rows.
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        QVERIFY(m_school->addSupportSubject(QStringLiteral("AP3"), QStringLiteral("MATH"),
                                            QStringLiteral("MATHS"), 400)
                > 0);
        QVERIFY(m_school->addSupportSubject(QStringLiteral("AP4"), QStringLiteral("MATH"),
                                            QStringLiteral("MATHS"), 450)
                > 0);
        QVERIFY(m_school->addImprovementSubject(QStringLiteral("ANG"), QStringLiteral("ANGLAIS"))
                > 0);
    }

    // Each row names the choices added first, the new choice, the outcome expected from add() and
    // the row count expected afterwards. A duplicate needs the same course type, subject and
    // level. A level with no matching subject row gives SubjectMissing and adds nothing.
    void draftSubjectRules_data()
    {
        QTest::addColumn<QList<SubjectChoice>>("before");
        QTest::addColumn<SubjectChoice>("choice");
        QTest::addColumn<AddSubjectOutcome>("outcome");
        QTest::addColumn<int>("rows");
        const auto none = QList<SubjectChoice>();
        QTest::newRow("support added")
            << none << support("MATHS", "AP3") << AddSubjectOutcome::Added << 1;
        QTest::newRow("same support, same level")
            << QList{support("MATHS", "AP3")} << support("MATHS", "AP3")
            << AddSubjectOutcome::Duplicate << 1;
        QTest::newRow("same support, other level")
            << QList{support("MATHS", "AP3")} << support("MATHS", "AP4") << AddSubjectOutcome::Added
            << 2;
        QTest::newRow("support missing at that level")
            << none << support("MATHS", "AP5") << AddSubjectOutcome::SubjectMissing << 0;
        QTest::newRow("improvement, two levels")
            << QList{improvement("ANGLAIS", "1")} << improvement("ANGLAIS", "2")
            << AddSubjectOutcome::Added << 2;
        QTest::newRow("improvement, same level")
            << QList{improvement("ANGLAIS", "1")} << improvement("ANGLAIS", "1")
            << AddSubjectOutcome::Duplicate << 1;
        // The same level under the other course type is not a duplicate, so the list grows to two
        // rows.
        QTest::newRow("improvement beside the same name in support")
            << QList{support("MATHS", "AP3")} << improvement("ANGLAIS", "AP3")
            << AddSubjectOutcome::Added << 2;
        // A trailing space makes a different level, which shows that the texts are compared
        // exactly, without trimming.
        QTest::newRow("texts compared exactly")
            << QList{improvement("ANGLAIS", "1")} << improvement("ANGLAIS", "1 ")
            << AddSubjectOutcome::Added << 2;
    }
    // Every earlier choice must itself be Added, or the starting state would be wrong. For an
    // added row, the test checks the course text stored for each type, that only support rows
    // carry a school level, and that the subject key was found, which means it is positive.
    void draftSubjectRules()
    {
        QFETCH(QList<SubjectChoice>, before);
        QFETCH(SubjectChoice, choice);
        QFETCH(AddSubjectOutcome, outcome);
        QFETCH(int, rows);
        DraftSubjectList draft;
        const Table &s = table(tables::MatiereSoutiens);
        const Table &i = table(tables::MatierePerfectionnement);
        for (const SubjectChoice &c : before)
            QCOMPARE(draft.add(s, i, c), AddSubjectOutcome::Added);
        QCOMPARE(draft.add(s, i, choice), outcome);
        QCOMPARE(draft.size(), rows);
        if (outcome == AddSubjectOutcome::Added) {
            const TeacherSubject &added = draft.subjects().back();
            QCOMPARE(added.level, choice.level);
            QCOMPARE(added.course,
                     choice.type == CourseType::Support ? QStringLiteral("SOUTIENS")
                                                        : QStringLiteral("PERFECTION"));
            QCOMPARE(added.schoolLevel,
                     choice.type == CourseType::Support ? choice.level : QString());
            QVERIFY(added.subjectKey > 0);
        }
        // remove(0) succeeds only when a row exists. In the "support missing at that level" row,
        // rows is 0, so remove(0) returns false and the size stays 0.
        QCOMPARE(draft.remove(0), rows > 0);
        // std::max keeps the expectation at zero when rows is 0, because rows - 1 would otherwise
        // be -1.
        QCOMPARE(draft.size(), std::max(rows - 1, 0));
        // An index past the end is rejected rather than removing anything.
        QVERIFY(!draft.remove(5));
    }

    // The "empty" column names the field to blank, and an empty string blanks nothing. Among the
    // fields tested here, e-mail is the only one that may stay empty while saving remains enabled.
    void saveButtonRule_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<int>("subjects");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all there") << QString() << 1 << true;
        QTest::newRow("no subject") << QString() << 0 << false;
        QTest::newRow("no name") << QStringLiteral("name") << 1 << false;
        QTest::newRow("no given name") << QStringLiteral("givenName") << 1 << false;
        QTest::newRow("no address") << QStringLiteral("address") << 1 << false;
        QTest::newRow("no telephone") << QStringLiteral("telephone") << 1 << false;
        QTest::newRow("empty date") << QStringLiteral("date") << 1 << false;
        QTest::newRow("no e-mail") << QStringLiteral("email") << 1 << true;
    }
    void saveButtonRule()
    {
        QFETCH(QString, empty);
        QFETCH(int, subjects);
        QFETCH(bool, enabled);
        TeacherInput t = completeTeacher();
        if (empty == u"name")
            t.name.clear();
        if (empty == u"givenName")
            t.givenName.clear();
        if (empty == u"address")
            t.address.clear();
        if (empty == u"telephone")
            t.telephone.clear();
        // An unfilled date mask is spaces and separators only, and it must count as having no
        // date.
        if (empty == u"date")
            t.recruitmentDate = QStringLiteral("  /  /    ");
        if (empty == u"email")
            t.email.clear();
        // The subject count takes part in the rule: zero subjects disables saving even when every
        // field is filled.
        QCOMPARE(isTeacherComplete(t, subjects), enabled);
    }

    // The int mode is cast to TeacherSearchMode in the test body. Judging by the row names, 0
    // searches names, 1 addresses, 2 telephones and 4 codes. A code with leading zeros still
    // matches the second teacher. A non-numeric code and one too long for a 64-bit key both match
    // nothing, and empty text clears the filter so all rows show.
    void searchFilters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("name, any case")
            << 0 << QStringLiteral("had") << QStringList{"HADDAD Karim", "HADDAD Nora"};
        // The apostrophe in the search text must be escaped by the filter builder, or the filter
        // would not parse.
        QTest::newRow("name, quote") << 0 << QStringLiteral("o'n") << QStringList{"O'NEIL Sam"};
        QTest::newRow("address") << 1 << QStringLiteral("oliv") << QStringList{"HADDAD Nora"};
        QTest::newRow("telephone") << 2 << QStringLiteral("0770") << QStringList{"O'NEIL Sam"};
        QTest::newRow("code with zeros")
            << 4 << QStringLiteral("0002") << QStringList{"HADDAD Nora"};
        QTest::newRow("code not a number") << 4 << QStringLiteral("1a") << QStringList{};
        QTest::newRow("code too long")
            << 4 << QStringLiteral("99999999999999999999999") << QStringList{};
        QTest::newRow("empty text")
            << 0 << QString() << QStringList{"HADDAD Karim", "HADDAD Nora", "O'NEIL Sam"};
    }
    // Inserts three teachers into the fresh table before filtering. The "code with zeros" row
    // relies on the second inserted teacher holding code 2.
    void searchFilters()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Table &teachers = table(tables::Professeurs);
        TestSchool::add(teachers,
                        {{F::NomPrenom, QStringLiteral("HADDAD Karim")},
                         {F::Adresse, QStringLiteral("RUE A")},
                         {F::TelMobile, QStringLiteral("0550")}});
        TestSchool::add(teachers,
                        {{F::NomPrenom, QStringLiteral("HADDAD Nora")},
                         {F::Adresse, QStringLiteral("CITE DES OLIVIERS")},
                         {F::TelMobile, QStringLiteral("0661")}});
        TestSchool::add(teachers,
                        {{F::NomPrenom, QStringLiteral("O'NEIL Sam")},
                         {F::Adresse, QStringLiteral("RUE B")},
                         {F::TelMobile, QStringLiteral("0770 12")}});
        // A Clear action drops the table's filter. Any other action must give a filter that
        // SetFilter accepts, and if it does not, the table's last error is reported.
        const TeacherSearch search = teacherSearch(TeacherSearchMode(mode), text);
        if (search.action == TeacherSearch::Action::Clear)
            teachers.ClearFilter();
        else
            QVERIFY2(teachers.SetFilter(search.filter), qPrintable(teachers.lastError()));
        QCOMPARE(teachers.nonEmptyTexts(F::NomPrenom), found);
        // Separator mode keeps the current filter for non-empty text and clears it for empty text.
        QCOMPARE(teacherSearch(TeacherSearchMode::Separator, text).action,
                 text.isEmpty() ? TeacherSearch::Action::Clear : TeacherSearch::Action::Keep);
    }

    // In code mode only digits are accepted, the telephone mode also takes '+', and the name mode
    // takes any letter. teacherCode pads the key to four digits, giving PRF0012 for 12, and does
    // not truncate longer keys, giving PRF123456 for 123456.
    void searchKeys()
    {
        QVERIFY(acceptsTeacherSearchKey(TeacherSearchMode::Code, u'7'));
        QVERIFY(!acceptsTeacherSearchKey(TeacherSearchMode::Code, u'a'));
        QVERIFY(!acceptsTeacherSearchKey(TeacherSearchMode::Code, u' '));
        QVERIFY(acceptsTeacherSearchKey(TeacherSearchMode::Telephone, u'+'));
        QVERIFY(!acceptsTeacherSearchKey(TeacherSearchMode::Telephone, u'x'));
        QVERIFY(acceptsTeacherSearchKey(TeacherSearchMode::NameAndGivenName, u'x'));
        QCOMPARE(teacherCode(12), QStringLiteral("PRF0012"));
        QCOMPARE(teacherCode(123456), QStringLiteral("PRF123456"));
    }

    // The earlier teacher makes sure the new key must be larger than an existing one. The two open
    // tables are filtered first, as a screen would have them, so the test can check that the save
    // leaves those filters in place.
    void saveWritesTeacherAndSubjects()
    {
        const qint64 earlier = m_school->addTeacher(QStringLiteral("ZED"), QStringLiteral("Ali"));
        Table &teachers = table(tables::Professeurs);
        Table &subjects = table(tables::ListeMatiere);
        teachers.SetFilter(QStringLiteral("NomPrénom like '*ZED*'"));
        subjects.SetFilter(teacherSubjectsFilter(earlier));
        DraftSubjectList draft;
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           support("MATHS", "AP3")),
                 AddSubjectOutcome::Added);
        QCOMPARE(draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                           improvement("ANGLAIS", "2")),
                 AddSubjectOutcome::Added);
        TeacherInput input = completeTeacher();
        // Arbitrary bytes stand for the picture, and they must come back from the file unchanged.
        input.portrait = QByteArray("BMpicture");
        // Saves the teacher together with the two draft rows. The Outcome carries the new key on
        // success, and otherwise an error or a refusal text, which QVERIFY2 prints.
        const Outcome saved = SaveTeacher(m_school->db(), input, draft);
        QVERIFY2(saved.isDone(), qPrintable(saved.error() + saved.refusal()));
        QVERIFY(saved.key() > earlier);

        const QVariantMap row = m_school->rowInFile(tables::Professeurs, saved.key());
        QCOMPARE(row.value(QStringLiteral("NomPrénom")).toString(), QStringLiteral("HADDAD Karim"));
        QCOMPARE(row.value(QStringLiteral("TélMobile")).toString(),
                 QStringLiteral("0661 22 33 44"));
        QCOMPARE(row.value(QStringLiteral("Ville")).toString(), QStringLiteral("Oran"));
        QCOMPARE(row.value(QStringLiteral("DateInscription")).toString(),
                 QStringLiteral("2025-09-01"));
        QCOMPARE(row.value(QStringLiteral("Portrait")).toByteArray(), QByteArray("BMpicture"));
        // Both draft rows must be stored under the new teacher's code. The improvement row keeps
        // its course text and level and has a null school level.
        QCOMPARE(m_school->countInFile(tables::ListeMatiere, like(L::CodeProfesseurs, saved.key())),
                 2);
        QCOMPARE(
            m_school->countInFile(tables::ListeMatiere,
                                  QStringLiteral("\"Professeurs\" = 'HADDAD Karim' and "
                                                 "\"Cours\" = 'PERFECTION' and \"Niveau\" = '2' "
                                                 "and \"NiveauScolaire\" is null")),
            1);
        // The screens' filters stay; the new teacher is the last row once unfiltered.
        QCOMPARE(teachers.RecordCount(), 1);
        // The subject table is still filtered to the earlier teacher, who has no subjects, so it
        // shows no rows.
        QCOMPARE(subjects.RecordCount(), 0);
        teachers.ClearFilter();
        // With the filter cleared, the new teacher is expected to be the last row.
        teachers.Last();
        QCOMPARE(teachers.integer(F::Code), saved.key());
    }

    // A trigger aborts every insert into the subject list, so the teacher row inserted before it
    // must be rolled back. The file and the open teachers table both end with no teacher, and the
    // error carries the trigger's message.
    void failedSubjectRowLeavesNoTeacher()
    {
        // execInFile works on the database file by its path, so the trigger is in place before
        // SaveTeacher runs.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"ListeMatiere\" "
                            "BEGIN SELECT RAISE(ABORT, 'disque plein'); END")}));
        DraftSubjectList draft;
        draft.add(table(tables::MatiereSoutiens), table(tables::MatierePerfectionnement),
                  support("MATHS", "AP3"));
        const Outcome saved = SaveTeacher(m_school->db(), completeTeacher(), draft);
        QVERIFY(!saved.isDone());
        QVERIFY(saved.error().contains(QStringLiteral("disque plein")));
        QCOMPARE(m_school->countInFile(tables::Professeurs), 0);
        QCOMPARE(table(tables::Professeurs).count(QString()), 0);
    }

    // Two teachers share one name, and each has a subject row and a taught line that copy that
    // name. The rename must follow the teacher's code, because matching by name would also rename
    // the namesake's copies. The enrolments table is filtered to the namesake, to check that the
    // filter survives the rename.
    void renameReachesCopies()
    {
        const qint64 teacher
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const qint64 other
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const QString old = QStringLiteral("HADDAD Karim");
        const qint64 mine = m_school->addTeacherSubject(teacher, old, 1, 1, QStringLiteral("MATHS"),
                                                        QStringLiteral("AP3"));
        const qint64 theirs = m_school->addTeacherSubject(other, old, 1, 1, QStringLiteral("MATHS"),
                                                          QStringLiteral("AP3"));
        const qint64 taught = m_school->addTaughtLine(teacher, old, 1, 1, QStringLiteral("MATHS"));
        const qint64 otherTaught
            = m_school->addTaughtLine(other, old, 1, 1, QStringLiteral("MATHS"));
        Table &enrolments = table(tables::PlanningCours);
        enrolments.SetFilter(like(P::CodeProfesseur, other));

        TeacherInput input = completeTeacher();
        input.name = QStringLiteral("HADDAD-BEY");
        // Updates the existing teacher by key. The renamed full name is expected in the teacher
        // row and in each copy that belongs to that teacher.
        const Outcome saved = SaveTeacherFile(m_school->db(), teacher, input);
        QVERIFY2(saved.isDone(), qPrintable(saved.error() + saved.refusal()));
        const QString renamed = QStringLiteral("HADDAD-BEY Karim");
        QCOMPARE(m_school->rowInFile(tables::Professeurs, teacher)
                     .value(QStringLiteral("NomPrénom"))
                     .toString(),
                 renamed);
        QCOMPARE(m_school->rowInFile(tables::ListeMatiere, mine)
                     .value(QStringLiteral("Professeurs"))
                     .toString(),
                 renamed);
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, taught)
                     .value(QStringLiteral("Professeur"))
                     .toString(),
                 renamed);
        // The namesake keeps its name everywhere.
        QCOMPARE(m_school->rowInFile(tables::ListeMatiere, theirs)
                     .value(QStringLiteral("Professeurs"))
                     .toString(),
                 old);
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, otherTaught)
                     .value(QStringLiteral("Professeur"))
                     .toString(),
                 old);
        // The class register copies the renamed teacher at its next rebuild.
        QVERIFY(enrolments.updateRow(taught, {{P::CodeBadge, QStringLiteral("AP3-MATH-A")}}));
        const std::vector<ClassRegisterRow> classes
            = computeClassRegister(enrolments, QString(), false);
        QCOMPARE(int(classes.size()), 1);
        QCOMPARE(classes.front().teacher, renamed);
        // The open tables follow, and the screen's filter stays.
        QCOMPARE(enrolments.RecordCount(), 1);
        QCOMPARE(enrolments.findValue(like(P::Code, taught), P::Professeur).toString(), renamed);

        // Blanking the given name makes the input incomplete, so the save is refused with a
        // message and the stored given name is unchanged.
        TeacherInput empty = input;
        empty.givenName.clear();
        const Outcome refused = SaveTeacherFile(m_school->db(), teacher, empty);
        QVERIFY(!refused.isDone());
        QVERIFY(!refused.refusal().isEmpty());
        QCOMPARE(m_school->rowInFile(tables::Professeurs, teacher)
                     .value(QStringLiteral("Prénom"))
                     .toString(),
                 QStringLiteral("Karim"));
    }

    // Adding a subject to a saved teacher writes one row that copies the teacher's full name and
    // code. An exact repeat is refused with the duplicate hint. A level with no subject is refused
    // with an empty refusal text. So only two rows are stored in the end.
    void fileAddsSubjectOnce()
    {
        const qint64 teacher
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const Outcome first = addTeacherSubject(m_school->db(), teacher, support("MATHS", "AP3"));
        QVERIFY(first.isDone());
        QCOMPARE(addTeacherSubject(m_school->db(), teacher, support("MATHS", "AP3")).refusal(),
                 registrationtexts::DuplicateHint);
        QVERIFY(addTeacherSubject(m_school->db(), teacher, support("MATHS", "AP4")).isDone());
        const Outcome missing = addTeacherSubject(m_school->db(), teacher, support("MATHS", "AS1"));
        QVERIFY(missing.isRefused());
        QVERIFY(missing.refusal().isEmpty());
        const QVariantMap row = m_school->rowInFile(tables::ListeMatiere, first.key());
        QCOMPARE(row.value(QStringLiteral("Professeurs")).toString(),
                 QStringLiteral("HADDAD Karim"));
        QCOMPARE(row.value(QStringLiteral("CodeProfesseurs")).toLongLong(), teacher);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 2);
    }

    // Two teachers share one name, so the choice list must tell them apart. The two course lines
    // start with teacher code 0 and a placeholder name. Assignment must write the chosen teacher's
    // code and name to the one line named, and must refuse a teacher who has since been deleted.
    void assignmentPicksTheChosenNamesake()
    {
        const qint64 first
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const qint64 second
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const qint64 enrolment
            = m_school->addTaughtLine(0, QStringLiteral("RIEN !"), 1, 1, QStringLiteral("MATHS"));
        const qint64 untouched
            = m_school->addTaughtLine(0, QStringLiteral("RIEN !"), 1, 1, QStringLiteral("MATHS"));
        const std::vector<TeacherChoice> choices = teacherChoices(table(tables::Professeurs));
        QCOMPARE(int(choices.size()), 2);
        // Pads the key to four decimal digits with zeros, the same form that teacherCode gives, so
        // the label ends in the teacher's code.
        QCOMPARE(choices[0].label,
                 QStringLiteral("HADDAD Karim (PRF%1)").arg(first, 4, 10, QLatin1Char('0')));
        QVERIFY(choices[0].label != choices[1].label);
        QCOMPARE(choices[1].key, second);

        const Outcome assigned = AssignTeacher(m_school->db(), enrolment, choices[1].key);
        QVERIFY2(assigned.isDone(), qPrintable(assigned.error() + assigned.refusal()));
        const QVariantMap row = m_school->rowInFile(tables::PlanningCours, enrolment);
        QCOMPARE(row.value(QStringLiteral("CodeProfesseur")).toLongLong(), second);
        QCOMPARE(row.value(QStringLiteral("Professeur")).toString(),
                 QStringLiteral("HADDAD Karim"));
        // The second line, which was not named, still has no teacher.
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, untouched)
                     .value(QStringLiteral("CodeProfesseur"))
                     .toLongLong(),
                 0);

        QVERIFY(table(tables::Professeurs).deleteRow(second));
        const Outcome gone = AssignTeacher(m_school->db(), untouched, second);
        QVERIFY(!gone.isDone());
        // Once the teacher row is gone, the assignment is refused with the teacher-gone text
        // instead of writing a dangling code.
        QCOMPARE(gone.refusal(), TeacherGoneText);
    }

    // A teacher deletion must remove that teacher and both of its subject rows. It must keep the
    // other teacher's subject row and the taught line, and the open tables must reflect the
    // change.
    void deleteTeacherTakesOnlyItsSubjects()
    {
        DeletionRegistry registry;
        addTeacherDeletions(registry);
        const qint64 teacher
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const qint64 other = m_school->addTeacher(QStringLiteral("SAIDI"), QStringLiteral("Lina"));
        m_school->addTeacherSubject(teacher, QStringLiteral("HADDAD Karim"), 1, 1,
                                    QStringLiteral("MATHS"), QStringLiteral("AP3"));
        m_school->addTeacherSubject(teacher, QStringLiteral("HADDAD Karim"), 2, 1,
                                    QStringLiteral("ANGLAIS"), QStringLiteral("1"));
        const qint64 kept
            = m_school->addTeacherSubject(other, QStringLiteral("SAIDI Lina"), 1, 1,
                                          QStringLiteral("MATHS"), QStringLiteral("AP3"));
        const qint64 taught = m_school->addTaughtLine(teacher, QStringLiteral("HADDAD Karim"), 1, 1,
                                                      QStringLiteral("MATHS"));

        DeletionRequest request;
        request.kind = DeletionKind::Teacher;
        request.key = teacher;
        // Restricted rights delete nothing.
        QVERIFY(
            !registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request).deleted);
        QCOMPARE(m_school->countInFile(tables::Professeurs), 2);

        const DeletionOutcome outcome
            = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        QVERIFY2(outcome.deleted, qPrintable(outcome.error));
        QCOMPARE(m_school->countInFile(tables::Professeurs), 1);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 1);
        QVERIFY(!m_school->rowInFile(tables::ListeMatiere, kept).isEmpty());
        QVERIFY(!m_school->rowInFile(tables::PlanningCours, taught).isEmpty());
        QVERIFY(!table(tables::Professeurs).hasKey(teacher));
        QCOMPARE(table(tables::ListeMatiere).count(QString()), 1);
    }

    // The used subject shares its numbers with a taught line of the same teacher. The free subject
    // has no such line. The other teacher's subject does not match that teacher's own taught line,
    // which has different numbers. Only the first must count as in use.
    void subjectInUseIsKept()
    {
        DeletionRegistry registry;
        addTeacherDeletions(registry);
        const qint64 teacher
            = m_school->addTeacher(QStringLiteral("HADDAD"), QStringLiteral("Karim"));
        const qint64 other = m_school->addTeacher(QStringLiteral("SAIDI"), QStringLiteral("Lina"));
        const qint64 used
            = m_school->addTeacherSubject(teacher, QStringLiteral("HADDAD Karim"), 1, 7,
                                          QStringLiteral("MATHS"), QStringLiteral("AP3"));
        const qint64 free
            = m_school->addTeacherSubject(teacher, QStringLiteral("HADDAD Karim"), 2, 7,
                                          QStringLiteral("ANGLAIS"), QStringLiteral("1"));
        const qint64 othersUse
            = m_school->addTeacherSubject(other, QStringLiteral("SAIDI Lina"), 2, 7,
                                          QStringLiteral("ANGLAIS"), QStringLiteral("1"));
        m_school->addTaughtLine(teacher, QStringLiteral("HADDAD Karim"), 1, 7,
                                QStringLiteral("MATHS"));
        m_school->addTaughtLine(other, QStringLiteral("SAIDI Lina"), 1, 9, QStringLiteral("MATHS"));

        QVERIFY(isTeacherSubjectInUse(m_school->db(), used));
        QVERIFY(!isTeacherSubjectInUse(m_school->db(), free));
        QVERIFY(!isTeacherSubjectInUse(m_school->db(), othersUse));
        DeletionRequest request;
        request.kind = DeletionKind::TeacherSubject;
        request.key = used;
        // An in-use subject is kept even with full rights. The free one is kept under restricted
        // rights and deleted only with full rights, leaving the other two rows.
        QVERIFY(!registry.PerformDeletion(m_school->db(), RightsLevel::Full, request).deleted);
        request.key = free;
        QVERIFY(
            !registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request).deleted);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 3);
        QVERIFY(registry.PerformDeletion(m_school->db(), RightsLevel::Full, request).deleted);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 2);
        QVERIFY(m_school->rowInFile(tables::ListeMatiere, free).isEmpty());
    }
};

// Generates main() with a QCoreApplication, so no GUI is needed. The moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTeachers)
#include "tst_teachers.moc"
