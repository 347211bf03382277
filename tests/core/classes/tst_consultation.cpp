#include "core/classes/classview.h"
#include "core/classes/consultation.h"
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/reports/reportrunner.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;
using vocabulary::CourseType;

namespace P = tavelo::fields::PlanningCours;
namespace C = tavelo::fields::Classes;

namespace {

// "student|CodeCours|level|subject|group|code|CodeStatu|day1|day2|teacher"
void enrol(TestSchool &school, const QString &line)
{
    // CodeEtudiant is always 1. Cours follows CodeCours: "1" gives SOUTIENS and anything else
    // PERFECTION. Status 1 and 2 get their texts, and any other status gets "Archivé". A failed
    // QVERIFY here returns only from enrol, so the failure is recorded but the calling test keeps
    // running.
    const QStringList f = line.split(u'|');
    const int status = f.value(6).toInt();
    QVERIFY(TestSchool::add(school[tables::PlanningCours],
                            {{P::Etudiant, f.value(0)},
                             {P::CodeEtudiant, 1},
                             {P::CodeCours, f.value(1).toInt()},
                             {P::Cours, f.value(1) == "1" ? "SOUTIENS" : "PERFECTION"},
                             {P::Niveau, f.value(2)},
                             {P::Matiere, f.value(3)},
                             {P::Groupe, f.value(4)},
                             {P::CodeBadge, f.value(5)},
                             {P::CodeStatu, status},
                             {P::Statu,
                              status == 1       ? "Actif"
                                  : status == 2 ? "En attente"
                                                : "Archivé"},
                             {P::Jours1, f.value(7)},
                             {P::Jours2, f.value(8)},
                             {P::Professeur, f.value(9)}})
            > 0);
}

// Reads each row by position as class|count|day1, in the table's current order and under its
// current filter.
QStringList classLines(Table &view)
{
    QStringList lines;
    for (int r = 0; r < view.RecordCount(); ++r)
        lines << view.valueAt(r, view.fieldIndex(C::Classe)).toString() + u'|'
                + view.valueAt(r, view.fieldIndex(C::NEtudiant)).toString() + u'|'
                + view.valueAt(r, view.fieldIndex(C::Jours1)).toString();
    return lines;
}

} // namespace

// The advanced consultation's lists, filters and class view, and its reports read back from
// PDF, over a small school.
class TestConsultation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    // The temporary folder receives the printed PDFs. It is deleted at the end unless
    // TAVELO_KEEP_REPORTS is set, which keeps the files for inspection.
    QTemporaryDir m_out;

    TestSchool &s() { return *m_school; }

    // Prints the report called name with the given values to a PDF in m_out and returns the text
    // extracted from it. When the runner reports anything other than Written, it returns "<non
    // imprimé>" followed by the runner's message instead, so the failure shows in the compared
    // text. Report files are looked up in the school's work folder and in the shipped reports
    // folder.
    QString printed(const QString &name, const QVariantMap &values, const TableSource &tables = {})
    {
        ReportRequest r;
        r.name = name;
        r.values = values;
        r.workFolderReports = s().folder().reportsFolder();
        r.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        const QString pdf = m_out.filePath(name + ".pdf");
        QString message;
        // An empty TableSource falls back to the school database's own tables. A caller can pass
        // one to substitute a single table.
        const TableSource source = tables ? tables : [this](QStringView t) {
            return s().db().table(t);
        };
        if (printReportToPdf(r, source, pdf, &message) != ReportOutcome::Written)
            return "<non imprimé> " + message;
        return tavelo::test::pdfText(pdf);
    }

private Q_SLOTS:
    void init()
    {
        m_out.setAutoRemove(qEnvironmentVariableIsEmpty("TAVELO_KEEP_REPORTS"));
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(s().isReady(), qPrintable(s().error()));
        // The PDF checks depend on pdftotext being on the path; init stops here without it.
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        s().addSupportSubject("AP1", "FR", "FRANÇAIS", 500);
        s().addSupportSubject("AP1", "MA", "MATH", 500);
        s().addSupportSubject("GS", "AR", "ARABE", 400);
        // The level and subject containing a quote check that filters and look-ups built from
        // these texts cope with the quote.
        s().addSupportSubject("L'AS1", "PH", "PHYSIQUE", 900);
        s().addImprovementSubject("AN", "ANGLAIS");
        s().addImprovementSubject("IT", "L'ITALIEN");
        // Blank level and group rows sit among the real ones, so the look-ups must drop them.
        for (const char *level : {"NIVEAU 1", "", "NIVEAU 2"})
            QVERIFY(TestSchool::add(s()[tables::Niveau], {{fields::Niveau::Niveau, level}}) > 0);
        for (const char *group : {"A", "B", ""})
            QVERIFY(TestSchool::add(s()[tables::Groupe], {{fields::Groupe::Groupe, group}}) > 0);
        // AP1.FR.A receives the same student twice and a waiting student. A fourth enrolment comes
        // at the end under CodeCours 2, making four enrolments for that class.
        enrol(s(), "ALI|1|AP1|FRANÇAIS|A|AP1.FR.A|1|DIMANCHE|MARDI|SAADI");
        enrol(s(), "ALI|1|AP1|FRANÇAIS|A|AP1.FR.A|1|DIMANCHE|MARDI|SAADI");
        enrol(s(), "MINA|1|AP1|FRANÇAIS|A|AP1.FR.A|2|LUNDI||SAADI");
        enrol(s(), "SAMI|1|AP1|FRANÇAIS|B|AP1.FR.B|2|SAMEDI||KACI");
        enrol(s(), "NORA|1|AP1|MATH|A|AP1.MA.A|3|JEUDI|SAMEDI|KACI");
        enrol(s(), "RANIA|1|GS|ARABE|A|GS.AR.A|1|MERCREDI||BENALI");
        enrol(s(), "YANIS|2|NIVEAU 1|L'ITALIEN|A|N1.IT.A|1|VENDREDI||ROSSI");
        // The same class code booked as an improvement course is one class with the above.
        enrol(s(), "LINA|2|AP1|FRANÇAIS|A|AP1.FR.A|1|JEUDI||SAADI");
    }

    // Support levels come from the fixed vocabulary list, GS to AU5. Improvement levels come from
    // the Niveau table, without its blank row.
    void lists()
    {
        Table &supports = s()[tables::MatiereSoutiens];
        QVERIFY(supports.SetFilter("NiveauScolaire like 'AP1'"));
        // The price list's filter and position are saved before the look-ups so that the end of
        // the test can compare them.
        const int current = supports.currentPosition();
        const QStringList support = consultation::levels(CourseType::Support, s()[tables::Niveau]);
        QCOMPARE(support.first(), QString("GS"));
        QCOMPARE(support.last(), QString("AU5"));
        QCOMPARE(consultation::levels(CourseType::Improvement, s()[tables::Niveau]),
                 (QStringList{"NIVEAU 1", "NIVEAU 2"}));
        auto subjects = [this](CourseType type, const QString &level) {
            return consultation::subjects(type, level, s()[tables::MatiereSoutiens],
                                          s()[tables::MatierePerfectionnement]);
        };
        QCOMPARE(subjects(CourseType::Support, "AP1"), (QStringList{"FRANÇAIS", "MATH"}));
        QCOMPARE(subjects(CourseType::Support, "GS"), QStringList{"ARABE"});
        QCOMPARE(subjects(CourseType::Support, "L'AS1"), QStringList{"PHYSIQUE"});
        QCOMPARE(subjects(CourseType::Support, "AM4"), QStringList());
        QCOMPARE(subjects(CourseType::Improvement, "NIVEAU 2"),
                 (QStringList{"ANGLAIS", "L'ITALIEN"}));
        // The blank group row is dropped.
        QCOMPARE(consultation::groups(s()[tables::Groupe]), (QStringList{"A", "B"}));
        // Look-ups only: the clerk's filter and row on the price list stay.
        QCOMPARE(supports.filterText(), QString("NiveauScolaire like 'AP1'"));
        QCOMPARE(supports.currentPosition(), current);
        QCOMPARE(consultation::levelCaption(CourseType::Improvement), QString("Niveau"));
    }

    void presence_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("students");

        // The type column is cast to CourseType and selects by course code. The last row uses 2,
        // and it finds only the AP1 French enrolment booked with course code 2.
        QTest::newRow("enrolled twice counts twice") << 1 << "AP1"
                                                     << "FRANÇAIS"
                                                     << "A" << QStringList{"ALI", "ALI", "MINA"};
        QTest::newRow("other group") << 1 << "AP1"
                                     << "FRANÇAIS"
                                     << "B" << QStringList{"SAMI"};
        QTest::newRow("quote in the subject") << 2 << "NIVEAU 1"
                                              << "L'ITALIEN"
                                              << "A" << QStringList{"YANIS"};
        QTest::newRow("preschool level") << 1 << "GS"
                                         << "ARABE"
                                         << "A" << QStringList{"RANIA"};
        // A combination with no enrolment gives an empty list; the filter itself still applies
        // without error.
        QTest::newRow("nobody: count 0") << 1 << "AP1"
                                         << "MATH"
                                         << "B" << QStringList();
        QTest::newRow("the course type counts") << 2 << "AP1"
                                                << "FRANÇAIS"
                                                << "A" << QStringList{"LINA"};
    }

    void presence()
    {
        QFETCH(int, type);
        QFETCH(QString, level);
        QFETCH(QString, subject);
        QFETCH(QString, group);
        QFETCH(QStringList, students);
        Table &planning = s()[tables::PlanningCours];
        // Rows come out in table order, which is why the double enrolment appears twice in a row.
        QVERIFY2(planning.SetFilter(
                     consultation::presenceFilter(CourseType(type), level, subject, group)),
                 qPrintable(planning.lastError()));
        QStringList found;
        for (int r = 0; r < planning.RecordCount(); ++r)
            found << planning.valueAt(r, planning.fieldIndex(P::Etudiant)).toString();
        QCOMPARE(found, students);
    }

    // ClassView builds its class table in memory from planning, using the course filter. The
    // student filter on planning narrows nothing: every support class appears, and planning keeps
    // its own filter. AP1.FR.A counts 4 because its course-2 enrolment joins the three support
    // ones. N1.IT.A, which has only course 2, is left out.
    void classView()
    {
        ClassView view(s().db().store());
        Table &planning = s()[tables::PlanningCours];
        QVERIFY(planning.SetFilter("Etudiant like 'SAMI'"));
        QVERIFY(view.rebuild(planning, consultation::classCourseFilter(CourseType::Support)));
        // Every support class, counted over all its enrolments, with the days of its first.
        QCOMPARE(classLines(view.table()),
                 (QStringList{"AP1.FR.A|4|DIMANCHE", "AP1.FR.B|1|SAMEDI", "AP1.MA.A|1|JEUDI",
                              "GS.AR.A|1|MERCREDI"}));
        QCOMPARE(planning.filterText(), QString("Etudiant like 'SAMI'"));
        // The filters replace each other: a day drops the status, "Tous les statu" drops both.
        struct Step
        {
            Where filter;
            QStringList classes;
        };
        // Each step replaces the last. Status 2 leaves only AP1.FR.B, whose first row waits.
        // SAMEDI matches either day column, which brings in AP1.MA.A through its second day. No
        // support class runs on VENDREDI. The null status matches everything.
        const std::vector<Step> steps{
            {consultation::statusFilter(2), {"AP1.FR.B|1|SAMEDI"}},
            {consultation::dayFilter("SAMEDI"), {"AP1.FR.B|1|SAMEDI", "AP1.MA.A|1|JEUDI"}},
            {consultation::statusFilter(1), {"AP1.FR.A|4|DIMANCHE", "GS.AR.A|1|MERCREDI"}},
            {consultation::dayFilter("VENDREDI"), {}},
            {consultation::statusFilter(std::nullopt),
             {"AP1.FR.A|4|DIMANCHE", "AP1.FR.B|1|SAMEDI", "AP1.MA.A|1|JEUDI",
              "GS.AR.A|1|MERCREDI"}},
        };
        for (const Step &step : steps) {
            // A filter that matches everything is applied by clearing the table's filter.
            if (step.filter.matchesAll())
                view.table().ClearFilter();
            else
                QVERIFY(view.table().SetFilter(step.filter));
            QCOMPARE(classLines(view.table()), step.classes);
        }
        QVERIFY(view.table().SetFilter(consultation::statusFilter(3)));
        // Narrowing by level and subject starts afresh, without the last filter.
        QVERIFY(view.rebuild(planning,
                             consultation::classCourseFilter(CourseType::Support, "AP1", "MATH")));
        QCOMPARE(classLines(view.table()), QStringList{"AP1.MA.A|1|JEUDI"});
        QVERIFY(view.rebuild(planning,
                             consultation::classCourseFilter(CourseType::Improvement, "NIVEAU 1")));
        // N1.IT.A's first row is active, so it could not pass the status-3 filter set earlier. Its
        // presence shows that the rebuild dropped that filter.
        QCOMPARE(classLines(view.table()), QStringList{"N1.IT.A|1|VENDREDI"});
        QVERIFY(
            view.rebuild(planning, consultation::classCourseFilter(CourseType::Support, "L'AS1")));
        // L'AS1 has a subject but no enrolment, so the view is empty.
        QCOMPARE(view.table().RecordCount(), 0);
        // Nothing of the view reaches the file.
        QCOMPARE(s().countInFile(tables::Classes), 0);
    }

    // Dates step by seven days from the first one, across month ends, a year end and a leap day.
    // Slots past the session count come back empty, so a 4-session sheet leaves DT5 to DT8 blank.
    void lessonDates_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QStringList>("dates");

        QTest::newRow("4 across a month end")
            << QDate(2026, 1, 25) << 4
            << QStringList{"25/01/2026", "01/02/2026", "08/02/2026", "15/02/2026", "", "", "", ""};
        QTest::newRow("8 across February and a year end")
            << QDate(2027, 12, 1) << 8
            << QStringList{"01/12/2027", "08/12/2027", "15/12/2027", "22/12/2027",
                           "29/12/2027", "05/01/2028", "12/01/2028", "19/01/2028"};
        QTest::newRow("8 over a leap day")
            << QDate(2028, 2, 15) << 8
            << QStringList{"15/02/2028", "22/02/2028", "29/02/2028", "07/03/2028",
                           "14/03/2028", "21/03/2028", "28/03/2028", "04/04/2028"};
    }

    void lessonDates()
    {
        QFETCH(QDate, first);
        QFETCH(int, sessions);
        QFETCH(QStringList, dates);
        const QVariantMap values
            = attendance::sheetValues(attendance::spreadLessonDates(first), sessions);
        QStringList got;
        // The keys run from DT1 to DT<MaxDates>, numbered from 1.
        for (int i = 1; i <= attendance::MaxDates; ++i)
            got << values.value(QString("DT%1").arg(i)).toString();
        QCOMPARE(got, dates);
    }

    void sheetReports()
    {
        // The report name carries the course type and the session count: support with 4 sessions
        // gives FeuillePrésence1-4.
        QCOMPARE(attendance::sheetReport(CourseType::Support, 4), QString("FeuillePrésence1-4"));
        QCOMPARE(attendance::sheetReport(CourseType::Improvement, 8),
                 QString("FeuillePrésence2-8"));
        QCOMPARE(consultation::classListReport(CourseType::Improvement), QString("Classes2"));
        // The parts are joined by a bar with two spaces on each side.
        QCOMPARE(consultation::description("SOUTIENS", "AP1", "FRANÇAIS", "A"),
                 QString("SOUTIENS  |  AP1  |  FRANÇAIS  |  A"));
    }

    // The Consultation report lists PlanningCours under its current filter, so the filter set here
    // decides the students. There are three enrolments, the double one printed twice, and the
    // student of the other group is absent.
    void printedLists()
    {
        Table &planning = s()[tables::PlanningCours];
        QVERIFY(planning.SetFilter(
            consultation::presenceFilter(CourseType::Support, "AP1", "FRANÇAIS", "A")));
        const QString list
            = printed("Consultation",
                      {{"NT5", consultation::description("SOUTIENS", "AP1", "FRANÇAIS", "A")}});
        // Either spacing is accepted, since extracting text from the PDF may collapse the double
        // spaces.
        QVERIFY2(list.contains("SOUTIENS | AP1 | FRANÇAIS | A")
                     || list.contains("SOUTIENS  |  AP1  |  FRANÇAIS  |  A"),
                 qPrintable(list));
        QCOMPARE(list.count("ALI"), 2);
        QVERIFY(list.contains("MINA"));
        QVERIFY(!list.contains("SAMI"));
        QVERIFY(list.contains("3 inscription(s)"));

        ClassView view(s().db().store());
        QVERIFY(view.rebuild(planning, consultation::classCourseFilter(CourseType::Support)));
        QVERIFY(view.table().SetFilter(consultation::dayFilter("SAMEDI")));
        // The custom source gives the report the view's filtered in-memory table for Classes and
        // the school's tables otherwise. Only the two classes with a Saturday print.
        const QString classes = printed("Classes1", {}, [this, &view](QStringView t) -> Table * {
            return t == tables::Classes ? &view.table() : s().db().table(t);
        });
        QVERIFY2(classes.contains("AP1.FR.B") && classes.contains("AP1.MA.A"), qPrintable(classes));
        QVERIFY(!classes.contains("AP1.FR.A"));
        QVERIFY(classes.contains("2 classe(s)"));
    }

    void printedSheets_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("sessions");
        QTest::newRow("support, 4") << "FeuillePrésence1-4" << 4;
        QTest::newRow("support, 8") << "FeuillePrésence1-8" << 8;
        QTest::newRow("improvement, 4") << "FeuillePrésence2-4" << 4;
        QTest::newRow("improvement, 8") << "FeuillePrésence2-8" << 8;
    }

    void printedSheets()
    {
        QFETCH(QString, report);
        QFETCH(int, sessions);
        Table &planning = s()[tables::PlanningCours];
        // The sheet uses the same class filter as the consultation list, so it lists the same
        // three enrolments.
        QVERIFY(planning.SetFilter(
            consultation::presenceFilter(CourseType::Support, "AP1", "FRANÇAIS", "A")));
        planning.First();
        const QList<QDate> dates = attendance::spreadLessonDates(QDate(2026, 1, 25));
        const QString sheet = printed(report, attendance::sheetValues(dates, sessions));
        QVERIFY2(sheet.contains("FEUILLE DE PRÉSENCE"), qPrintable(sheet));
        for (const char *shown : {"AP1.FR.A", "FRANÇAIS", "SAADI", "Signature du professeur"})
            QVERIFY2(sheet.contains(shown), shown);
        QCOMPARE(sheet.count("ALI"), 2);
        QVERIFY(sheet.contains("MINA"));
        // One box column per session, each titled with its date.
        for (int i = 0; i < attendance::MaxDates; ++i)
            QCOMPARE(sheet.contains(dates[i].toString("dd/MM/yyyy")), i < sessions);
    }
};

QTEST_MAIN(TestConsultation)
#include "tst_consultation.moc"
