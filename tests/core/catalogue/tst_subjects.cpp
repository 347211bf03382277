/*
 * Exercises the price-list rules for support and improvement subjects without any window: listing
 * subject names, parsing and formatting typed amounts, deciding when an add button is enabled, and
 * appending, editing and deleting rows. Each test function gets a fresh TestSchool from init().
 * Rows are seeded through the school helpers and results are checked with countInFile against what
 * the database file holds. Where it matters, the tests also check that the table's filter, record
 * count, current row and Browse state come out unchanged. Deletions go through a DeletionRegistry
 * filled by addSubjectDeletions and are checked at full and restricted rights.
 */
#include "core/catalogue/subjectdeletion.h"
#include "core/catalogue/subjects.h"
#include "support/testschool.h"

#include <QTest>
#include <optional>

using namespace tavelo;
using tavelo::test::TestSchool;

// Registers std::optional<double> with the meta-type system so QTest can use it as a data column
// and compare it with QCOMPARE.
Q_DECLARE_METATYPE(std::optional<double>)

// The price-list rules without a window: listing, enabling, duplicates, writes and deletions,
// checked against what lands in the database file.
class TestSubjects : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init() before every test function, so no test sees rows left by another.
    std::unique_ptr<TestSchool> m_school;

    // Shortcuts to the two price-list tables of the current school.
    Table &support() { return (*m_school)[tables::MatiereSoutiens]; }
    Table &improvement() { return (*m_school)[tables::MatierePerfectionnement]; }

    int addSupport(const char *level, const char *code, const char *name, double price)
    {
        return m_school->addSupportSubject(level, code, name, price);
    }
    // Only the code, name and adult price vary between tests; the helper fixes the last argument
    // at 2500.
    int addImprovement(const char *code, const char *name, double adult = 1500)
    {
        return m_school->addImprovementSubject(code, name, adult, 2500);
    }
    // Counts rows in the database file itself rather than in the table's view; the default empty
    // condition counts every row, as the supportRows() checks of 1 below rely on.
    int supportRows(const QString &where = {}) const
    {
        return m_school->countInFile(tables::MatiereSoutiens, where);
    }
    int improvementRows(const QString &where = {}) const
    {
        return m_school->countInFile(tables::MatierePerfectionnement, where);
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        // QVERIFY2 shows the school's error text when setup fails, instead of a bare failed check.
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    void supportSubjectsOfALevelInTableOrder()
    {
        // The AP2 rows are deliberately interleaved with another level, and one has an empty name.
        // One more is written as lowercase ap2, so the expected list shows order kept, empty names
        // skipped and levels matched regardless of case.
        QVERIFY(addSupport("AP2", "MA", "MATHS", 500) > 0);
        QVERIFY(addSupport("AP3", "FR", "FRANÇAIS", 400) > 0);
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        QVERIFY(addSupport("AP2", "X", "", 100) > 0);
        QVERIFY(addSupport("ap2", "AR", "ARABE", 300) > 0);
        // A filter another screen left neither hides subjects nor is touched by the listing.
        QVERIFY(support().SetFilter("NiveauScolaire like 'AP3'"));
        QCOMPARE(supportSubjectsOfLevel(support(), "AP2"),
                 (QStringList{"MATHS", "FRANÇAIS", "ARABE"}));
        QCOMPARE(support().filterText(), QString("NiveauScolaire like 'AP3'"));
        QCOMPARE(support().RecordCount(), 1);
        // A level with no rows, or no level at all, yields an empty list rather than an error.
        QCOMPARE(supportSubjectsOfLevel(support(), "AS1"), QStringList());
        QCOMPARE(supportSubjectsOfLevel(support(), ""), QStringList());
    }

    void improvementSubjectsOfTheWholeList()
    {
        // The nameless X row is left out of the list, and the filter set just after hides no name.
        QVERIFY(addImprovement("EN", "ANGLAIS") > 0);
        QVERIFY(addImprovement("X", "") > 0);
        QVERIFY(addImprovement("DE", "ALLEMAND") > 0);
        QVERIFY(improvement().SetFilter("Matiere like 'ALLEMAND'"));
        QCOMPARE(improvementSubjectNames(improvement()), (QStringList{"ANGLAIS", "ALLEMAND"}));
        // The listing does not disturb the filter on the improvement table, so the table still
        // shows only its single filtered row.
        QCOMPARE(improvement().RecordCount(), 1);
    }

    void typedPrices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<bool>("isPrice");
        // Amounts use a comma as the decimal mark and may be grouped with a narrow no-break space.
        // A leading comma is accepted, while empty text, a lone comma or two commas give no value.
        QTest::newRow("whole") << "1500" << std::optional<double>(1500) << true;
        QTest::newRow("decimal comma") << "0,50" << std::optional<double>(0.5) << true;
        QTest::newRow("grouped as shown")
            << QString::fromUtf8("1\u202f500,25") << std::optional<double>(1500.25) << true;
        QTest::newRow("no leading digit") << ",5" << std::optional<double>(0.5) << true;
        // Zero parses to a value but is not a price, so typedAmount and isPrice are checked
        // separately.
        QTest::newRow("zero") << "0" << std::optional<double>(0) << false;
        QTest::newRow("zero with decimals") << "0,00" << std::optional<double>(0) << false;
        QTest::newRow("zero, one decimal") << "0,0" << std::optional<double>(0) << false;
        QTest::newRow("empty") << "" << std::optional<double>() << false;
        QTest::newRow("comma alone") << "," << std::optional<double>() << false;
        QTest::newRow("two commas") << "1,2,3" << std::optional<double>() << false;
    }

    void typedPrices()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, value);
        QFETCH(bool, isPrice);
        QCOMPARE(typedAmount(typed), value);
        QCOMPARE(tavelo::isPrice(typed), isPrice);
    }

    void pricesToEditAreReadBack()
    {
        for (const double price : {1500.0, 1234.5, 0.25, 0.0}) {
            const QString text = amountInputText(price);
            // Text prepared for editing must contain neither a dot nor a space, and typing it back
            // must give the same number, including 0.
            QVERIFY2(!text.contains(u'.') && !text.contains(u' '), qPrintable(text));
            QCOMPARE(typedAmount(text), std::optional<double>(price));
        }
        // Whole amounts get no decimals, and fractions are written with a comma and without
        // trailing zeros.
        QCOMPARE(amountInputText(1500), QString("1500"));
        QCOMPARE(amountInputText(1234.5), QString("1234,5"));
    }

    void supportAddButtonRule_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("enabled");
        // GS and AM1 are accepted levels next to AP2, but heading entries ending in " . . ." and
        // an unknown AS9 are refused.
        QTest::newRow("complete, AP2") << "AP2"
                                       << "FR"
                                       << "FRANÇAIS"
                                       << "450" << true;
        QTest::newRow("complete, AM1") << "AM1"
                                       << "FR"
                                       << "FRANÇAIS"
                                       << "0,50" << true;
        QTest::newRow("preschool level") << "GS"
                                         << "DE"
                                         << "DESSIN"
                                         << "200" << true;
        QTest::newRow("heading PRIMAIRE") << "PRIMAIRE . . ."
                                          << "FR"
                                          << "FRANÇAIS"
                                          << "450" << false;
        QTest::newRow("heading UNIVERSITAIRE") << "UNIVERSITAIRE . . ."
                                               << "FR"
                                               << "FRANÇAIS"
                                               << "450" << false;
        QTest::newRow("no level") << ""
                                  << "FR"
                                  << "FRANÇAIS"
                                  << "450" << false;
        QTest::newRow("not a level") << "AS9"
                                     << "FR"
                                     << "FRANÇAIS"
                                     << "450" << false;
        QTest::newRow("no code") << "AP2"
                                 << ""
                                 << "FRANÇAIS"
                                 << "450" << false;
        QTest::newRow("no name") << "AP2"
                                 << "FR"
                                 << ""
                                 << "450" << false;
        // A name made of spaces counts as empty.
        QTest::newRow("blank name") << "AP2"
                                    << "FR"
                                    << "   "
                                    << "450" << false;
        // A zero price is refused in any spelling, and so is an erased price.
        QTest::newRow("price 0") << "AP2"
                                 << "FR"
                                 << "FRANÇAIS"
                                 << "0" << false;
        QTest::newRow("price 0,00") << "AP2"
                                    << "FR"
                                    << "FRANÇAIS"
                                    << "0,00" << false;
        QTest::newRow("price erased") << "AP2"
                                      << "FR"
                                      << "FRANÇAIS"
                                      << "" << false;
    }

    void supportAddButtonRule()
    {
        QFETCH(QString, level);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(bool, enabled);
        QCOMPARE(canAddSupportSubject({level, code, name, price}), enabled);
    }

    void improvementAddButtonRule_data()
    {
        QTest::addColumn<QStringList>("inputs"); // code, name, AD, EN, ET, à la carte
        QTest::addColumn<bool>("enabled");
        // À la carte may be zero or erased, but each of the three category prices must be a
        // positive amount, and code and name are required.
        QTest::newRow("complete") << QStringList{"EN", "ANGLAIS", "1500", "900", "1100", "2500"}
                                  << true;
        QTest::newRow("à la carte left at zero")
            << QStringList{"EN", "ANGLAIS", "1500", "900", "1100", "0,00"} << true;
        QTest::newRow("à la carte erased")
            << QStringList{"EN", "ANGLAIS", "1500", "900", "1100", ""} << true;
        QTest::newRow("EN price zero")
            << QStringList{"EN", "ANGLAIS", "1500", "0,00", "1100", "2500"} << false;
        QTest::newRow("AD price 0")
            << QStringList{"EN", "ANGLAIS", "0", "900", "1100", "2500"} << false;
        QTest::newRow("ET price erased")
            << QStringList{"EN", "ANGLAIS", "1500", "900", "", "2500"} << false;
        QTest::newRow("no code") << QStringList{"", "ANGLAIS", "1500", "900", "1100", "0"} << false;
        QTest::newRow("no name") << QStringList{"EN", "", "1500", "900", "1100", "0"} << false;
    }

    void improvementAddButtonRule()
    {
        QFETCH(QStringList, inputs);
        QFETCH(bool, enabled);
        QCOMPARE(canAddImprovementSubject(
                     {inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]}),
                 enabled);
    }

    void appendedSupportSubjectLandsInTheFile()
    {
        // Surrounding spaces are trimmed from code and name. The ordinary space in "1 250,50" is
        // read as grouping, so 1250.5 is stored, and CodeNiveauScolaire is filled in for the
        // level.
        const Outcome written
            = appendSupportSubject(support(), {"AM2", " FR ", "FRANÇAIS ", "1 250,50"});
        QVERIFY(written.isDone());
        // A successful write carries neither a refusal text nor an error.
        QVERIFY(written.refusal().isEmpty() && written.error().isEmpty());
        QCOMPARE(supportRows("\"NiveauScolaire\" = 'AM2' AND \"SimpleMatiere\" = 'FR' AND "
                             "\"Matiere\" = 'FRANÇAIS' AND \"Montant\" = 1250.5 AND "
                             "\"CodeNiveauScolaire\" = 10"),
                 1);
        // The new row is the current one, as after any append.
        QCOMPARE(support().text(u"Matiere"), QString("FRANÇAIS"));
        // The new subject at once shows up in the listing for its level.
        QCOMPARE(supportSubjectsOfLevel(support(), "AM2"), QStringList{"FRANÇAIS"});
    }

    void appendedImprovementSubjectLandsInTheFile()
    {
        // An erased à la carte price is stored as 0, and "1100,5" is stored as 1100.5.
        QVERIFY(
            appendImprovementSubject(improvement(), {"EN", "ANGLAIS", "1500", "900", "1100,5", ""})
                .isDone());
        QVERIFY(appendImprovementSubject(improvement(),
                                         {"DE", "ALLEMAND", "1600", "1000", "1200", "3000"})
                    .isDone());
        QCOMPARE(improvementRows("\"SimpleMatiere\" = 'EN' AND \"Matiere\" = 'ANGLAIS' AND "
                                 "\"Adulte\" = 1500 AND \"Enfant\" = 900 AND "
                                 "\"Etudiant\" = 1100.5 AND \"Carte\" = 0"),
                 1);
        QCOMPARE(improvementRows("\"Matiere\" = 'ALLEMAND' AND \"Carte\" = 3000"), 1);
    }

    void invalidAppendsWriteNothing_data()
    {
        QTest::addColumn<bool>("isSupport");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("refusal");
        // Duplicates are judged after trimming and without regard to case, among the rows of the
        // same level only.
        QTest::newRow("support: same name, same level, other case")
            << true << QStringList{"AP2", "FRA", " français ", "500"}
            << subjecttexts::NameExistsAtLevel;
        QTest::newRow("support: same code, same level")
            << true << QStringList{"AP2", "fr", "LECTURE", "500"}
            << subjecttexts::CodeExistsAtLevel;
        // A heading chosen as level is refused as incomplete, not as a bad level.
        QTest::newRow("support: heading as level")
            << true << QStringList{"PRIMAIRE . . .", "LE", "LECTURE", "500"}
            << subjecttexts::Incomplete;
        QTest::newRow("support: zero price")
            << true << QStringList{"AP2", "LE", "LECTURE", "0,00"} << subjecttexts::InvalidPrice;
        // Improvement subjects are checked against the whole list, so only name or code decide a
        // clash.
        QTest::newRow("improvement: same name")
            << false << QStringList{"ANG", "anglais", "1", "1", "1", "0"}
            << subjecttexts::NameExists;
        QTest::newRow("improvement: same code")
            << false << QStringList{" en", "ANGLAIS DES AFFAIRES", "1", "1", "1", "0"}
            << subjecttexts::CodeExists;
        // An erased à la carte price is allowed, but text that parses to no number is refused as
        // an invalid price.
        QTest::newRow("improvement: à la carte no number")
            << false << QStringList{"IT", "ITALIEN", "1", "1", "1", ","}
            << subjecttexts::InvalidPrice;
    }

    void invalidAppendsWriteNothing()
    {
        QFETCH(bool, isSupport);
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        // Each row starts from the same single support and single improvement subject, which the
        // inputs above clash with or fail against.
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        QVERIFY(addImprovement("EN", "ANGLAIS") > 0);
        const Outcome written = isSupport
            ? appendSupportSubject(support(), {inputs[0], inputs[1], inputs[2], inputs[3]})
            : appendImprovementSubject(
                improvement(), {inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]});
        QVERIFY(!written.isDone());
        QCOMPARE(written.refusal(), refusal);
        // Both the file and the table view keep their single row, and both tables end in Browse,
        // so a refused append leaves no insert pending.
        QCOMPARE(supportRows(), 1);
        QCOMPARE(improvementRows(), 1);
        QCOMPARE(support().RecordCount(), 1);
        QCOMPARE(improvement().RecordCount(), 1);
        QCOMPARE(support().state(), Table::State::Browse);
        QCOMPARE(improvement().state(), Table::State::Browse);
    }

    void sameSubjectAtAnotherLevelIsAnotherSubject()
    {
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        // The same code and name at another level is not a clash and adds a second FRANÇAIS row.
        QVERIFY(appendSupportSubject(support(), {"AP3", "FR", "FRANÇAIS", "500"}).isDone());
        QCOMPARE(supportRows("\"Matiere\" = 'FRANÇAIS'"), 2);
    }

    void duplicateCheckLeavesFilterAndCurrentRow()
    {
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        const int maths = addSupport("AP3", "MA", "MATHS", 500);
        QVERIFY(addSupport("AP3", "AR", "ARABE", 300) > 0);
        QVERIFY(support().SetFilter("NiveauScolaire like 'AP3'"));
        // Makes MATHS current inside the AP3 filter, so the check below can show that the current
        // row is kept.
        QVERIFY(support().Locate("Code", {maths}));
        // The row that clashes is outside the filter and is still found.
        QCOMPARE(supportSubjectClash(support(), "AP2", "XX", "FRANÇAIS"),
                 subjecttexts::NameExistsAtLevel);
        // After the clash check the filter text, filtered state, filtered count of 2 and current
        // MATHS row are all as before.
        QCOMPARE(support().filterText(), QString("NiveauScolaire like 'AP3'"));
        QVERIFY(support().isFiltered());
        QCOMPARE(support().RecordCount(), 2);
        QCOMPARE(support().integer(u"Code"), maths);
    }

    void editStoresTheValuesShown()
    {
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        const int maths = addSupport("AP2", "MA", "MATHS", 500);
        // Keeping its own name and code is no clash.
        QVERIFY(editSupportSubject(support(), maths, {"AP2", "MA", "MATHS", "650"}).isDone());
        QCOMPARE(supportRows(QString("\"Code\" = %1 AND \"Montant\" = 650").arg(maths)), 1);
        // Moving the subject to AS1 stores the new level's CodeNiveauScolaire along with the new
        // code, name and price.
        QVERIFY(
            editSupportSubject(support(), maths, {"AS1", "MT", "MATHÉMATIQUES", "800,5"}).isDone());
        QCOMPARE(supportRows(QString("\"Code\" = %1 AND \"NiveauScolaire\" = 'AS1' AND "
                                     "\"SimpleMatiere\" = 'MT' AND \"Matiere\" = 'MATHÉMATIQUES' "
                                     "AND \"Montant\" = 800.5 AND \"CodeNiveauScolaire\" = 13")
                                 .arg(maths)),
                 1);

        const int english = addImprovement("EN", "ANGLAIS");
        // On edit, as on append, an erased à la carte price is written as 0.
        QVERIFY(editImprovementSubject(improvement(), english,
                                       {"EN", "ANGLAIS", "1700", "950", "1150", ""})
                    .isDone());
        QCOMPARE(improvementRows(QString("\"Code\" = %1 AND \"Adulte\" = 1700 AND \"Enfant\" = 950 "
                                         "AND \"Etudiant\" = 1150 AND \"Carte\" = 0")
                                     .arg(english)),
                 1);
    }

    void refusedEditLeavesTheRowAsItWas_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("refusal");
        // An edit clashes with the other subjects of its level, not with the row being edited.
        QTest::newRow("renamed to a subject of the level")
            << QStringList{"AP2", "MA", "FRANÇAIS", "650"} << subjecttexts::NameExistsAtLevel;
        QTest::newRow("code of another subject of the level")
            << QStringList{"AP2", "FR", "MATHS", "650"} << subjecttexts::CodeExistsAtLevel;
        // A blank name is refused as incomplete, and an erased price as an invalid price.
        QTest::newRow("name erased")
            << QStringList{"AP2", "MA", " ", "650"} << subjecttexts::Incomplete;
        QTest::newRow("price erased")
            << QStringList{"AP2", "MA", "MATHS", ""} << subjecttexts::InvalidPrice;
    }

    void refusedEditLeavesTheRowAsItWas()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, refusal);
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        const int maths = addSupport("AP2", "MA", "MATHS", 500);
        const QString unchanged = QString("\"Code\" = %1 AND \"SimpleMatiere\" = 'MA' AND "
                                          "\"Matiere\" = 'MATHS' AND \"Montant\" = 500")
                                      .arg(maths);
        // MATHS is made current first, so the checks on the current row below show that the
        // refused edit left no changed values behind.
        QVERIFY(locateSupportSubject(support(), "MATHS", "AP2"));
        const Outcome written
            = editSupportSubject(support(), maths, {inputs[0], inputs[1], inputs[2], inputs[3]});
        QVERIFY(!written.isDone());
        QCOMPARE(written.refusal(), refusal);
        QCOMPARE(supportRows(unchanged), 1);
        // The table is back in Browse, and the current row still reads MATHS at 500, as in the
        // file.
        QCOMPARE(support().state(), Table::State::Browse);
        QCOMPARE(support().text(u"Matiere"), QString("MATHS"));
        QCOMPARE(support().real(u"Montant"), 500.0);
    }

    // No row chosen, or the chosen one deleted by another desk meanwhile: nothing is written.
    void editWithoutARowIsRefused()
    {
        // Code 0 names no row and is refused with NoSubject, with nothing written.
        const Outcome none = editImprovementSubject(improvement(), 0,
                                                    {"EN", "ANGLAIS", "1500", "900", "1100", "0"});
        QVERIFY(!none.isDone());
        QCOMPARE(none.refusal(), subjecttexts::NoSubject);
        QCOMPARE(improvementRows(), 0);

        const int english = addImprovement("EN", "ANGLAIS");
        // The row is removed behind the edit's back, so the code passed next no longer exists.
        QVERIFY(improvement().deleteRow(english));
        const Outcome gone = editImprovementSubject(improvement(), english,
                                                    {"EN", "ANGLAIS", "1500", "900", "1100", "0"});
        QVERIFY(!gone.isDone());
        QCOMPARE(gone.refusal(), subjecttexts::NoSubject);
        QCOMPARE(improvementRows(), 0);
    }

    void deletionsAtFullRights()
    {
        DeletionRegistry registry;
        // Both subject kinds must be registered before PerformDeletion can handle them.
        addSubjectDeletions(registry);
        QVERIFY(registry.has(DeletionKind::SupportSubject));
        QVERIFY(registry.has(DeletionKind::ImprovementSubject));
        const int ap2 = addSupport("AP2", "FR", "FRANÇAIS", 450);
        const int ap3 = addSupport("AP3", "FR", "FRANÇAIS", 500);
        QVERIFY(addImprovement("EN", "ANGLAIS") > 0);
        const int german = addImprovement("DE", "ALLEMAND");

        DeletionRequest request;
        request.kind = DeletionKind::SupportSubject;
        request.listText = "FRANÇAIS";
        request.schoolLevel = "AP2";
        // The row last appended is current: the deletion must find AP2 all the same.
        QVERIFY(registry.PerformDeletion(m_school->db(), RightsLevel::Full, request).deleted);
        // Only the AP2 row named FRANÇAIS goes, while the AP3 row with the same name stays.
        QCOMPARE(supportRows(QString("\"Code\" = %1").arg(ap2)), 0);
        QCOMPARE(supportRows(QString("\"Code\" = %1").arg(ap3)), 1);

        // Resetting the request clears the school level left from the support deletion, since an
        // improvement deletion is matched by name alone.
        request = {};
        request.kind = DeletionKind::ImprovementSubject;
        request.listText = "ANGLAIS";
        QVERIFY(registry.PerformDeletion(m_school->db(), RightsLevel::Full, request).deleted);
        QCOMPARE(improvementRows(), 1);
        QCOMPARE(improvementRows(QString("\"Code\" = %1").arg(german)), 1);
        // After the deletion the listing shows only the remaining subject.
        QCOMPARE(improvementSubjectNames(improvement()), QStringList{"ALLEMAND"});
    }

    void deletionOfASubjectNotInTheListDeletesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("level");
        const int s = int(DeletionKind::SupportSubject);
        const int i = int(DeletionKind::ImprovementSubject);
        // Each case names a subject the current rows do not contain, or names none at all.
        QTest::newRow("support, other level") << s << "FRANÇAIS"
                                              << "AP4";
        QTest::newRow("support, unknown name") << s << "PHYSIQUE"
                                               << "AP2";
        QTest::newRow("support, no selection") << s << ""
                                               << "AP2";
        QTest::newRow("improvement, unknown name") << i << "ESPAGNOL"
                                                   << "";
        QTest::newRow("improvement, no selection") << i << ""
                                                   << "";
    }

    void deletionOfASubjectNotInTheListDeletesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, listText);
        QFETCH(QString, level);
        DeletionRegistry registry;
        addSubjectDeletions(registry);
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        QVERIFY(addImprovement("EN", "ANGLAIS") > 0);
        DeletionRequest request;
        request.kind = DeletionKind(kind);
        request.listText = listText;
        request.schoolLevel = level;
        const DeletionOutcome outcome
            = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        // Finding nothing to delete is not an error: deleted is false and the error text is empty.
        QVERIFY(!outcome.deleted);
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(supportRows(), 1);
        QCOMPARE(improvementRows(), 1);
    }

    void deletionRefusedAtRestrictedRights()
    {
        DeletionRegistry registry;
        addSubjectDeletions(registry);
        QVERIFY(addSupport("AP2", "FR", "FRANÇAIS", 450) > 0);
        QVERIFY(addImprovement("EN", "ANGLAIS") > 0);
        DeletionRequest request;
        request.kind = DeletionKind::SupportSubject;
        request.listText = "FRANÇAIS";
        request.schoolLevel = "AP2";
        DeletionOutcome outcome
            = registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request);
        // At restricted rights both kinds report refusedForRights and delete nothing.
        QVERIFY(outcome.refusedForRights);
        QVERIFY(!outcome.deleted);
        request = {};
        request.kind = DeletionKind::ImprovementSubject;
        request.listText = "ANGLAIS";
        outcome = registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request);
        QVERIFY(outcome.refusedForRights);
        QVERIFY(!outcome.deleted);
        QCOMPARE(supportRows(), 1);
        QCOMPARE(improvementRows(), 1);
        // The table views also keep their rows, not just the file.
        QCOMPARE(support().RecordCount(), 1);
        QCOMPARE(improvement().RecordCount(), 1);
    }
};

// Runs the tests under a QCoreApplication, with no window system needed.
QTEST_GUILESS_MAIN(TestSubjects)
#include "tst_subjects.moc"
