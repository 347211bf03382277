/*
 * Drives the two new-subject windows (Form3 for support subjects, Form11 for improvement subjects)
 * and their two editors (Form12, Form13) through their widgets, as a user would. Each test then
 * checks what the widgets show and which rows reached the school's tables. Every test gets a fresh
 * TestSchool from init, so row counts reflect only what that test inserted. MessageScript records
 * the dialogs and message boxes that appear. Its answerDialog callback stands in for the user
 * inside a modal dialog opened by OpenNew… or Open…Editor, and ends by rejecting it. Stored rows
 * are checked with rowsInFile and a where text, apart from any grid model.
 */
#include "core/catalogue/subjects.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/formats.h"
#include "core/data/tablemodel.h"
#include "gui/catalogue/improvementsubjecteditor.h"
#include "gui/catalogue/improvementsubjectwindow.h"
#include "gui/catalogue/supportsubjecteditor.h"
#include "gui/catalogue/supportsubjectwindow.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

// The four subject screens, driven through their controls.
class TestSubjectScreens : public QObject
{
    Q_OBJECT

private:
    // Owns the database every screen is built on; replaced in init before each test, which
    // releases the previous school.
    std::unique_ptr<TestSchool> m_school;

    // Gives tests the table itself, so they can move its current row with locateSupportSubject or
    // read current-row values that the editors also work from.
    Table &support() { return (*m_school)[tables::MatiereSoutiens]; }
    Table &improvement() { return (*m_school)[tables::MatierePerfectionnement]; }
    // Counts stored rows, optionally filtered by a where text with quoted field names such as
    // "\"Montant\" = 1500"; the default empty where counts all rows.
    int rowsInFile(QStringView table, const QString &where = {}) const
    {
        return m_school->countInFile(table, where);
    }
    // What a grid shows in the column of a field, on a row.
    static QString shown(const QTableView *grid, int row, QStringView field)
    {
        // value(row) returns an empty string for a row the grid lacks, so a missing row shows up
        // as a compare mismatch rather than an out-of-range access.
        return fieldTexts(grid, field).value(row);
    }

    // Fills Form3 as a clerk would.
    static void fillSupport(QWidget &form, const QString &level, const QString &code,
                            const QString &name, const QString &price)
    {
        // retype replaces any text already there, so the price's default "0,00" is overwritten
        // rather than appended to.
        choose(child<QComboBox>(form, "levelList"), level);
        retype(child<QLineEdit>(form, "codeEdit"), code);
        retype(child<QLineEdit>(form, "nameEdit"), name);
        retype(child<QLineEdit>(form, "priceEdit"), price);
    }

    // inputs must hold at least six strings, in the order of names: code, name, then the adult,
    // child, student and card prices; fewer would index past the list.
    static void fillImprovement(QWidget &form, const QStringList &inputs)
    {
        const char *names[]
            = {"codeEdit", "nameEdit", "adultEdit", "childEdit", "studentEdit", "cardEdit"};
        for (int i = 0; i < 6; ++i)
            retype(child<QLineEdit>(form, names[i]), inputs[i]);
    }

private Q_SLOTS:
    // QTest runs init before every test function, so each one starts on a new school; if the
    // school is not ready, the test fails with the school's own error text.
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    // Form3 at rest: fixed name, title and size, a level list in which headings are ordinary
    // items, a price preset to "0,00", and both Add and Save disabled.
    void newSupportSubjectScreenAtRest()
    {
        SupportSubjectWindow form(m_school->db());
        form.show();
        QCOMPARE(form.objectName(), QString("Form3"));
        QCOMPARE(form.windowTitle(), QString("Ajouter un nouveau matiere"));
        QCOMPARE(form.size(), QSize(515, 611));
        QCOMPARE(child<QLabel>(form, "courseTypeLabel")->text(), QString("COURS DE SOUTIENS"));
        // Headings take indices in this list, which is where the indices in
        // openingPreselectsTheCallersLevel_data come from: "MOYENNE . . ." is item 10 and "AS2" is
        // item 17.
        const QStringList levels = {"PRÉSCOLAIRE . . .",
                                    "GS",
                                    "MS",
                                    "PS",
                                    "PRIMAIRE . . .",
                                    "AP1",
                                    "AP2",
                                    "AP3",
                                    "AP4",
                                    "AP5",
                                    "MOYENNE . . .",
                                    "AM1",
                                    "AM2",
                                    "AM3",
                                    "AM4",
                                    "SECONDAIRE . . .",
                                    "AS1",
                                    "AS2",
                                    "AS3",
                                    "UNIVERSITAIRE . . .",
                                    "AU1",
                                    "AU2",
                                    "AU3",
                                    "AU4",
                                    "AU5"};
        QCOMPARE(items(child<QComboBox>(form, "levelList")), levels);
        QCOMPARE(child<QLineEdit>(form, "codeEdit")->toolTip(),
                 QString("Code matiere \"AR, FR, EN . . . \""));
        QCOMPARE(child<QLineEdit>(form, "priceEdit")->text(), QString("0,00"));
        QVERIFY(!child<QPushButton>(form, "addButton")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "saveButton")->isEnabled());
        QCOMPARE(child<QPushButton>(form, "saveButton")->toolTip(),
                 QString("Enregistrer les informations"));
        // An empty price list shows no grid.
        QVERIFY(!child<QTableView>(form, "subjectGrid")->isVisible());
    }

    // Code and name are always "fr" and "lecture", so only the level and price vary: a heading
    // level or a zero price ("0" or "0,00") keeps Add off, while "0,50" counts as a price.
    void supportAddButtonFollowsTheInputs_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("heading PRIMAIRE") << "PRIMAIRE . . ."
                                          << "450" << false;
        QTest::newRow("heading UNIVERSITAIRE") << "UNIVERSITAIRE . . ."
                                               << "450" << false;
        QTest::newRow("AP2") << "AP2"
                             << "450" << true;
        QTest::newRow("AM1") << "AM1"
                             << "450" << true;
        QTest::newRow("price typed 0") << "AP2"
                                       << "0" << false;
        QTest::newRow("price 0,00") << "AP2"
                                    << "0,00" << false;
        QTest::newRow("price 0,50") << "AP2"
                                    << "0,50" << true;
    }

    // Whatever the data row gives, emptying the name afterwards must turn Add off, so the button
    // follows every input and not just the last one changed.
    void supportAddButtonFollowsTheInputs()
    {
        QFETCH(QString, level);
        QFETCH(QString, price);
        QFETCH(bool, enabled);
        SupportSubjectWindow form(m_school->db());
        form.show();
        fillSupport(form, level, "fr", "lecture", price);
        QCOMPARE(child<QPushButton>(form, "addButton")->isEnabled(), enabled);
        // Leaving the name empty again always disables it.
        child<QLineEdit>(form, "nameEdit")->clear();
        QVERIFY(!child<QPushButton>(form, "addButton")->isEnabled());
    }

    // Typed text is upper-cased as it goes ("fré" shows "FRé", so the accented letter stays as
    // typed). The price input keeps only digits and the comma: "1a5.0,5" becomes "150,5". The code
    // is capped at 30 of 40 typed characters.
    void typedCodesNamesAndPrices()
    {
        SupportSubjectWindow form(m_school->db());
        form.show();
        tavelo::test::type(child<QLineEdit>(form, "codeEdit"), "fré");
        QCOMPARE(child<QLineEdit>(form, "codeEdit")->text(), QString("FRé"));
        tavelo::test::type(child<QLineEdit>(form, "nameEdit"), "sciences 2");
        QCOMPARE(child<QLineEdit>(form, "nameEdit")->text(), QString("SCIENCES 2"));
        retype(child<QLineEdit>(form, "priceEdit"), "1a5.0,5");
        QCOMPARE(child<QLineEdit>(form, "priceEdit")->text(), QString("150,5"));
        tavelo::test::type(child<QLineEdit>(form, "codeEdit"), QString(40, u'x'));
        QCOMPARE(child<QLineEdit>(form, "codeEdit")->text().size(), 30);
    }

    // Add writes the row at once, before Save. The form then clears code, name and price but keeps
    // the level for the next subject. Save only closes the dialog with Accepted, and the row count
    // stays 2.
    void addingSupportSubjectsOneAfterAnother()
    {
        SupportSubjectWindow form(m_school->db());
        MessageScript script;
        form.show();
        fillSupport(form, "AP3", "le", "lecture", "1500");
        child<QPushButton>(form, "addButton")->click();
        // The lower-case inputs "le" and "lecture" are stored upper-cased, and "1500" is stored as
        // the number 1500.
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            "\"NiveauScolaire\" = 'AP3' AND \"SimpleMatiere\" = 'LE' AND "
                            "\"Matiere\" = 'LECTURE' AND \"Montant\" = 1500"),
                 1);
        const auto *grid = child<QTableView>(form, "subjectGrid");
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(shown(grid, 0, u"Matiere"), QString("LECTURE"));
        // The grid shows the money-formatted text, not the raw stored number.
        QCOMPARE(shown(grid, 0, u"Montant"), formatMoney(1500));
        // Ready for the next subject of the same level.
        QCOMPARE(child<QComboBox>(form, "levelList")->currentText(), QString("AP3"));
        QVERIFY(child<QLineEdit>(form, "codeEdit")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form, "nameEdit")->text().isEmpty());
        QCOMPARE(child<QLineEdit>(form, "priceEdit")->text(), QString("0,00"));
        QVERIFY(!child<QPushButton>(form, "addButton")->isEnabled());
        QVERIFY(child<QPushButton>(form, "saveButton")->isEnabled());

        // "1 800,50", with a space and a decimal comma, must be read as 1800.5, as the next check
        // on the file confirms.
        fillSupport(form, "AP3", "ma", "maths", "1 800,50");
        child<QPushButton>(form, "addButton")->click();
        QCOMPARE(rowsInFile(tables::MatiereSoutiens, "\"Montant\" = 1800.5"), 1);
        QCOMPARE(grid->model()->rowCount(), 2);
        // Reads the AP3 subjects back from the table, in the order LECTURE then MATHS.
        QCOMPARE(supportSubjectsOfLevel(support(), "AP3"), (QStringList{"LECTURE", "MATHS"}));

        child<QPushButton>(form, "saveButton")->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(rowsInFile(tables::MatiereSoutiens), 2);
        // No message box appeared at any step; refusals and confirmations stay inside the form.
        QVERIFY(script.messages().empty());
    }

    // Starts with FR stored at AP2, so the grid is shown at once. Add is enabled for the clashing
    // input because the clash is only found on click.
    void existingSubjectIsRefusedOnTheScreen()
    {
        QVERIFY(m_school->addSupportSubject("AP2", "FR", "FRANÇAIS", 450) > 0);
        SupportSubjectWindow form(m_school->db());
        MessageScript script;
        form.show();
        QVERIFY(child<QTableView>(form, "subjectGrid")->isVisible());
        fillSupport(form, "AP2", "fr", "grammaire", "300");
        QVERIFY(child<QPushButton>(form, "addButton")->isEnabled());
        child<QPushButton>(form, "addButton")->click();
        QCOMPARE(child<QLabel>(form, "refusalLabel")->text(), subjecttexts::CodeExistsAtLevel);
        QVERIFY(child<QLabel>(form, "refusalLabel")->isVisible());
        // The refused click stored nothing; the one row is still the preset FR row.
        QCOMPARE(rowsInFile(tables::MatiereSoutiens), 1);
        // The inputs stay, to be corrected; the refusal goes once they change.
        QCOMPARE(child<QLineEdit>(form, "nameEdit")->text(), QString("GRAMMAIRE"));
        // Any change to the inputs clears the refusal text, before Add is clicked again.
        retype(child<QLineEdit>(form, "codeEdit"), "gr");
        QVERIFY(child<QLabel>(form, "refusalLabel")->text().isEmpty());
        child<QPushButton>(form, "addButton")->click();
        QCOMPARE(rowsInFile(tables::MatiereSoutiens, "\"SimpleMatiere\" = 'GR'"), 1);
        // The same subject at another level is another subject.
        fillSupport(form, "AP4", "fr", "français", "500");
        child<QPushButton>(form, "addButton")->click();
        // The code FR is accepted at AP4, so the code clash is checked per level.
        QCOMPARE(rowsInFile(tables::MatiereSoutiens, "\"NiveauScolaire\" = 'AP4'"), 1);
        QVERIFY(script.messages().empty());
    }

    // The index is the expected current item once the dialog opens: the level's position in the
    // list checked in newSupportSubjectScreenAtRest, or -1 when the level is absent or empty.
    void openingPreselectsTheCallersLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("index");
        QTest::newRow("teacher registration level") << "AS2" << 17;
        QTest::newRow("a heading is an item") << "MOYENNE . . ." << 10;
        QTest::newRow("not in the list") << "ZZ9" << -1;
        QTest::newRow("nothing chosen") << "" << -1;
    }

    // OpenNewSupportSubject opens Form3 modally. The callback records the preselected index and
    // whether Add turns on once valid code, name and price are typed, then rejects the dialog. For
    // example, "AS2" gives 17 and Add on; "MOYENNE . . ." gives 10 but Add stays off, since it is
    // a heading; "ZZ9" gives -1 and Add off.
    void openingPreselectsTheCallersLevel()
    {
        QFETCH(QString, level);
        QFETCH(int, index);
        SupportSubjectWindow form(m_school->db());
        MessageScript script;
        // -2 is neither a list index nor -1, so the compare fails if the callback never ran.
        int shownIndex = -2;
        bool addEnabled = true;
        script.answerDialog([&](QDialog &dialog) {
            dialog.show();
            shownIndex = child<QComboBox>(dialog, "levelList")->currentIndex();
            retype(child<QLineEdit>(dialog, "codeEdit"), "fr");
            retype(child<QLineEdit>(dialog, "nameEdit"), "lecture");
            retype(child<QLineEdit>(dialog, "priceEdit"), "450");
            addEnabled = child<QPushButton>(dialog, "addButton")->isEnabled();
            dialog.reject();
            return int(QDialog::Rejected);
        });
        form.OpenNewSupportSubject(level);
        QCOMPARE(script.dialogs(), QStringList{"Form3"});
        QCOMPARE(shownIndex, index);
        // isLevelHeading is checked on the input string. For "ZZ9" and "", index < 0 already makes
        // the expectation false.
        QCOMPARE(addEnabled, index >= 0 && !vocabulary::isLevelHeading(level));
    }

    // Escape hides each new-subject window and resets it: the level returns to the first item,
    // code and name empty, price no longer a valid price, and both buttons disabled. Neither table
    // gets a row.
    void escapeClosesAndResetsTheNewSubjectScreens()
    {
        SupportSubjectWindow form3(m_school->db());
        form3.show();
        fillSupport(form3, "AS1", "ph", "physique", "900");
        QTest::keyClick(child<QLineEdit>(form3, "priceEdit"), Qt::Key_Escape);
        QVERIFY(!form3.isVisible());
        QCOMPARE(child<QComboBox>(form3, "levelList")->currentText(), QString("PRÉSCOLAIRE . . ."));
        QVERIFY(child<QLineEdit>(form3, "codeEdit")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form3, "nameEdit")->text().isEmpty());
        // The reset price is checked only by isPrice returning false, not against the "0,00" shown
        // at first opening.
        QVERIFY(!isPrice(child<QLineEdit>(form3, "priceEdit")->text()));
        QVERIFY(!child<QPushButton>(form3, "addButton")->isEnabled());
        QVERIFY(!child<QPushButton>(form3, "saveButton")->isEnabled());

        ImprovementSubjectWindow form11(m_school->db());
        form11.show();
        fillImprovement(form11, {"it", "italien", "1", "2", "3", "4"});
        QVERIFY(child<QPushButton>(form11, "addButton")->isEnabled());
        QTest::keyClick(child<QLineEdit>(form11, "nameEdit"), Qt::Key_Escape);
        QVERIFY(!form11.isVisible());
        // All four price inputs of Form11 are reset, not just one.
        for (const char *price : {"adultEdit", "childEdit", "studentEdit", "cardEdit"})
            QVERIFY(!isPrice(child<QLineEdit>(form11, price)->text()));
        QVERIFY(child<QLineEdit>(form11, "codeEdit")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form11, "nameEdit")->text().isEmpty());
        QVERIFY(!child<QPushButton>(form11, "addButton")->isEnabled());
        QVERIFY(!child<QPushButton>(form11, "saveButton")->isEnabled());
        QCOMPARE(rowsInFile(tables::MatiereSoutiens), 0);
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement), 0);
    }

    // Return in each input moves focus to the next one in the listed order. It neither submits nor
    // closes: the window stays visible and nothing is stored.
    void enterMovesThroughTheInputs()
    {
        ImprovementSubjectWindow form(m_school->db());
        form.show();
        // focusWidget and keyClick act on the active window, so the test waits until the window is
        // active before pressing keys.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const char *order[] = {"codeEdit", "nameEdit", "adultEdit", "childEdit", "studentEdit"};
        child<QLineEdit>(form, order[0])->setFocus();
        // Stops at studentEdit; what Return does in cardEdit is not checked here.
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, order[i]));
        }
        QVERIFY(form.isVisible());
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement), 0);
    }

    // The last price (card) may stay at zero. A zero in the child or student price, written "0" or
    // "0,00", or an empty code keeps Add off.
    void improvementAddButtonFollowsTheInputs_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("à la carte left at zero")
            << QStringList{"en", "anglais", "1500", "900", "1100", "0,00"} << true;
        QTest::newRow("EN at zero")
            << QStringList{"en", "anglais", "1500", "0", "1100", "2500"} << false;
        QTest::newRow("ET at 0,00")
            << QStringList{"en", "anglais", "1500", "900", "0,00", "2500"} << false;
        QTest::newRow("no code") << QStringList{"", "anglais", "1500", "900", "1100", "2500"}
                                 << false;
    }

    // Also checks Form11's fixed name and size before filling it.
    void improvementAddButtonFollowsTheInputs()
    {
        QFETCH(QStringList, inputs);
        QFETCH(bool, enabled);
        ImprovementSubjectWindow form(m_school->db());
        form.show();
        QCOMPARE(form.objectName(), QString("Form11"));
        QCOMPARE(form.size(), QSize(625, 611));
        fillImprovement(form, inputs);
        QCOMPARE(child<QPushButton>(form, "addButton")->isEnabled(), enabled);
    }

    // Starts with one stored improvement subject, ANGLAIS, so the grid already has a row before
    // anything is added.
    void addingImprovementSubjects()
    {
        QVERIFY(m_school->addImprovementSubject("EN", "ANGLAIS", 1500, 2500) > 0);
        ImprovementSubjectWindow form(m_school->db());
        MessageScript script;
        // No answerDialog callback is set here; the test only checks that Form11 was the dialog
        // recorded, then shows its own window.
        form.OpenNewImprovementSubject();
        QCOMPARE(script.dialogs(), QStringList{"Form11"});
        form.show();
        QCOMPARE(child<QLabel>(form, "courseTypeLabel")->text(),
                 QString("COURS DE PERFECTIONNEMENT"));
        QCOMPARE(child<QLineEdit>(form, "studentEdit")->toolTip(), QString("Étudiant"));
        QCOMPARE(child<QLineEdit>(form, "cardEdit")->toolTip(), QString("Cours à la carte"));
        fillImprovement(form, {"de", "allemand", "1600", "1000", "1200,5", "0,00"});
        child<QPushButton>(form, "addButton")->click();
        // "1200,5" is stored as 1200.5, and a card price left at "0,00" is stored as 0 and
        // accepted.
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement,
                            "\"SimpleMatiere\" = 'DE' AND \"Matiere\" = 'ALLEMAND' AND "
                            "\"Adulte\" = 1600 AND \"Enfant\" = 1000 AND \"Etudiant\" = 1200.5 "
                            "AND \"Carte\" = 0"),
                 1);
        const auto *grid = child<QTableView>(form, "subjectGrid");
        QCOMPARE(grid->model()->rowCount(), 2);
        // The new subject is at row 1, after the preset ANGLAIS row at row 0.
        QCOMPARE(shown(grid, 1, u"Etudiant"), formatMoney(1200.5));
        QVERIFY(child<QLineEdit>(form, "nameEdit")->text().isEmpty());
        QVERIFY(child<QPushButton>(form, "saveButton")->isEnabled());

        // A new code with the existing name ANGLAIS is refused with NameExists, and the count
        // stays at 2.
        fillImprovement(form, {"ang", "anglais", "1", "1", "1", "0"});
        child<QPushButton>(form, "addButton")->click();
        QCOMPARE(child<QLabel>(form, "refusalLabel")->text(), subjecttexts::NameExists);
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement), 2);
        QVERIFY(script.messages().empty());
    }

    // FRANÇAIS exists at both AP2 and AP3, so the editor must pick the row by level as well as
    // name. The edit at AP3 must leave the AP2 row alone.
    void supportEditorStoresWhatIsShown()
    {
        const int ap2 = m_school->addSupportSubject("AP2", "FR", "FRANÇAIS", 450);
        const int ap3 = m_school->addSupportSubject("AP3", "FR", "FRANÇAIS", 1500.5);
        QVERIFY(m_school->addSupportSubject("AP3", "MA", "MATHS", 700) > 0);
        SupportSubjectEditor editor(m_school->db());
        MessageScript script;
        script.answerDialog([&](QDialog &dialog) {
            dialog.show();
            // QCOMPARE and QVERIFY return from the enclosing function on failure and need a void
            // function. The outer callback returns int, so the checks run in this void lambda, and
            // the dialog is still rejected afterwards.
            [&] {
                QCOMPARE(dialog.objectName(), QString("Form12"));
                QCOMPARE(dialog.windowTitle(), QString("Modifier les informations de matiere"));
                QCOMPARE(dialog.size(), QSize(555, 385));
                auto *levels = child<QComboBox>(dialog, "levelList");
                auto *price = child<QLineEdit>(dialog, "priceEdit");
                auto *modify = child<QPushButton>(dialog, "modifyButton");
                auto *save = child<QPushButton>(dialog, "saveButton");
                // The editor lists vocabulary::editingLevels(), not the list Form3 offers.
                QCOMPARE(items(levels), vocabulary::editingLevels());
                QCOMPARE(levels->currentText(), QString("AP3"));
                QCOMPARE(child<QLineEdit>(dialog, "nameEdit")->text(), QString("FRANÇAIS"));
                // A plain number to edit, not the grid's "1 500,50 DA".
                QCOMPARE(price->text(), QString("1500,5"));
                // The editor opens read-only: Modify unlocks the inputs and enables Save, and Save
                // locks them again.
                QVERIFY(!levels->isEnabled() && !price->isEnabled());
                QVERIFY(modify->isEnabled() && !save->isEnabled());
                modify->click();
                QVERIFY(levels->isEnabled() && price->isEnabled());
                QVERIFY(!modify->isEnabled() && save->isEnabled());
                retype(price, "1600");
                retype(child<QLineEdit>(dialog, "codeEdit"), "fra");
                save->click();
                QVERIFY(!price->isEnabled() && modify->isEnabled() && !save->isEnabled());
                // After saving, the price input shows the value as typed.
                QCOMPARE(price->text(), QString("1600"));
                // Renaming to a subject the level already has is refused in the screen.
                modify->click();
                retype(child<QLineEdit>(dialog, "nameEdit"), "maths");
                save->click();
                QCOMPARE(child<QLabel>(dialog, "refusalLabel")->text(),
                         subjecttexts::NameExistsAtLevel);
                // A refused save leaves the editor in edit mode, so the user can correct the name.
                QVERIFY(save->isEnabled());
            }();
            dialog.reject();
            return int(QDialog::Rejected);
        });
        editor.OpenSupportSubjectEditor("FRANÇAIS", "AP3");
        QCOMPARE(script.dialogs(), QStringList{"Form12"});
        // The stored AP3 row has the saved code FRA and price 1600 and keeps the name FRANÇAIS,
        // since the MATHS rename was refused.
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"SimpleMatiere\" = 'FRA' AND "
                                    "\"Matiere\" = 'FRANÇAIS' AND \"Montant\" = 1600")
                                .arg(ap3)),
                 1);
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"Montant\" = 450").arg(ap2)),
                 1);
        QVERIFY(script.messages().empty());
    }

    // Leaving an editor after Modify, by Escape for Form12 or close for Form13, must not store the
    // pending edit anywhere.
    void closingAnEditorDropsWhatWasNotStored()
    {
        const int ap3 = m_school->addSupportSubject("AP3", "FR", "FRANÇAIS", 1500.5);
        QVERIFY(m_school->addImprovementSubject("EN", "ANGLAIS", 1500, 2500) > 0);
        // Models built on the tables before the editors, to check that a grid elsewhere does not
        // see an unsaved edit.
        TableModel supportGrid(support());
        TableModel improvementGrid(improvement());
        // columnOf maps a table field index to a model column, so the checks do not depend on
        // column order.
        const int montant = supportGrid.columnOf(support().fieldIndex(u"Montant"));
        const int carte = improvementGrid.columnOf(improvement().fieldIndex(u"Carte"));

        SupportSubjectEditor form12(m_school->db());
        // The table's current row is placed on FRANÇAIS at AP3 before the editor is shown, and the
        // editor opens on that subject.
        QVERIFY(locateSupportSubject(support(), "FRANÇAIS", "AP3"));
        form12.show();
        child<QPushButton>(form12, "modifyButton")->click();
        retype(child<QLineEdit>(form12, "priceEdit"), "99");
        QTest::keyClick(child<QLineEdit>(form12, "priceEdit"), Qt::Key_Escape);
        QVERIFY(!form12.isVisible());
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"Montant\" = 1500.5").arg(ap3)),
                 1);
        // The table's current-row value is also unchanged, not just the stored row.
        QCOMPARE(support().real(u"Montant"), 1500.5);
        QCOMPARE(supportGrid.index(0, montant).data().toString(), formatMoney(1500.5));
        // Showing the editor again reloads the stored price, read-only, with Save disabled.
        form12.show();
        QCOMPARE(child<QLineEdit>(form12, "priceEdit")->text(), QString("1500,5"));
        QVERIFY(!child<QLineEdit>(form12, "priceEdit")->isEnabled());
        QVERIFY(!child<QPushButton>(form12, "saveButton")->isEnabled());
        form12.close();

        ImprovementSubjectEditor form13(m_school->db());
        form13.show();
        QCOMPARE(form13.objectName(), QString("Form13"));
        QCOMPARE(form13.size(), QSize(555, 390));
        child<QPushButton>(form13, "modifyButton")->click();
        retype(child<QLineEdit>(form13, "cardEdit"), "10");
        form13.close();
        // The "10" typed before close was not stored; Carte keeps 2500 in the file, in the model
        // and in the locked input.
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement, "\"Carte\" = 2500"), 1);
        QCOMPARE(improvementGrid.index(0, carte).data().toString(), formatMoney(2500));
        QVERIFY(!child<QLineEdit>(form13, "cardEdit")->isEnabled());
    }

    // The editor works on the subject it opened on, whatever another screen does meanwhile with
    // the table's current row; a subject deleted meanwhile is refused, not replaced.
    void editorKeepsTheSubjectItOpenedOn()
    {
        // The ids returned here are the Code values used in the where texts below.
        const int french = m_school->addSupportSubject("AP3", "FR", "FRANÇAIS", 400);
        const int maths = m_school->addSupportSubject("AP3", "MA", "MATHS", 500);
        SupportSubjectEditor editor(m_school->db());
        QVERIFY(locateSupportSubject(support(), "FRANÇAIS", "AP3"));
        editor.show();
        child<QPushButton>(editor, "modifyButton")->click();
        // The table's current row moves to MATHS while the editor is in edit mode; the save must
        // still go to FRANÇAIS.
        QVERIFY(locateSupportSubject(support(), "MATHS", "AP3"));
        retype(child<QLineEdit>(editor, "priceEdit"), "450");
        child<QPushButton>(editor, "saveButton")->click();
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"Montant\" = 450").arg(french)),
                 1);
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"Montant\" = 500").arg(maths)),
                 1);
        // Saving does not move the table's current row back; it stays on MATHS.
        QCOMPARE(support().text(u"Matiere"), QString("MATHS"));

        child<QPushButton>(editor, "modifyButton")->click();
        // The edited subject is deleted under the open editor. The save is then refused with
        // NoSubject, and neither MATHS nor any new row takes its place.
        QVERIFY(support().deleteRow(french));
        retype(child<QLineEdit>(editor, "priceEdit"), "470");
        child<QPushButton>(editor, "saveButton")->click();
        QCOMPARE(child<QLabel>(editor, "refusalLabel")->text(), subjecttexts::NoSubject);
        QCOMPARE(rowsInFile(tables::MatiereSoutiens), 1);
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"Montant\" = 500").arg(maths)),
                 1);
        editor.close();
    }

    // GS belongs to the pre-school levels. Opened on a GS subject, the editor shows GS and a
    // price-only save keeps NiveauScolaire GS.
    void supportEditorKeepsALevelItsListDoesNotOffer()
    {
        const int drawing = m_school->addSupportSubject("GS", "DE", "DESSIN", 200);
        QVERIFY(m_school->addSupportSubject("AP1", "FR", "FRANÇAIS", 300) > 0);
        SupportSubjectEditor editor(m_school->db());
        QVERIFY(locateSupportSubject(support(), "DESSIN", "GS"));
        editor.show();
        QCOMPARE(child<QComboBox>(editor, "levelList")->currentText(), QString("GS"));
        child<QPushButton>(editor, "modifyButton")->click();
        retype(child<QLineEdit>(editor, "priceEdit"), "250");
        child<QPushButton>(editor, "saveButton")->click();
        QCOMPARE(rowsInFile(tables::MatiereSoutiens,
                            QString("\"Code\" = %1 AND \"NiveauScolaire\" = 'GS' AND "
                                    "\"Montant\" = 250")
                                .arg(drawing)),
                 1);
    }

    // The improvement editor is opened by name alone. The name input stays locked even though
    // Modify unlocks the price inputs.
    void improvementEditorStoresWhatIsShown()
    {
        QVERIFY(m_school->addImprovementSubject("EN", "ANGLAIS", 1500, 2500) > 0);
        const int german = m_school->addImprovementSubject("DE", "ALLEMAND", 1600, 3000);
        ImprovementSubjectEditor editor(m_school->db());
        MessageScript script;
        script.answerDialog([&](QDialog &dialog) {
            dialog.show();
            [&] {
                QCOMPARE(child<QLineEdit>(dialog, "nameEdit")->text(), QString("ALLEMAND"));
                QCOMPARE(child<QLineEdit>(dialog, "adultEdit")->text(), QString("1600"));
                QCOMPARE(child<QLineEdit>(dialog, "cardEdit")->text(), QString("3000"));
                QVERIFY(!child<QLineEdit>(dialog, "nameEdit")->isEnabled());
                child<QPushButton>(dialog, "modifyButton")->click();
                retype(child<QLineEdit>(dialog, "adultEdit"), "1750,5");
                retype(child<QLineEdit>(dialog, "cardEdit"), "0");
                child<QPushButton>(dialog, "saveButton")->click();
                // A successful save locks the inputs again.
                QVERIFY(!child<QLineEdit>(dialog, "adultEdit")->isEnabled());
            }();
            dialog.reject();
            return int(QDialog::Rejected);
        });
        editor.OpenImprovementSubjectEditor("ALLEMAND");
        // The adult price "1750,5" and the card price "0" are stored. Enfant keeps the 900 already
        // stored, since the test never edits it.
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement,
                            QString("\"Code\" = %1 AND \"Adulte\" = 1750.5 AND \"Enfant\" = 900 "
                                    "AND \"Carte\" = 0")
                                .arg(german)),
                 1);
        // The other subject's adult price 1500 is untouched.
        QCOMPARE(rowsInFile(tables::MatierePerfectionnement, "\"Adulte\" = 1500"), 1);
        QVERIFY(script.messages().empty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot as a test.
// The moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSubjectScreens)
#include "tst_subjectscreens.moc"
