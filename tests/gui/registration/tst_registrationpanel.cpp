/*
 * Drives the student registration panel of the main window through Qt Test, typing keys and
 * clicking buttons as a clerk would, then checks the widgets, the panel's draft of course lines
 * and what reaches the school database file. Before each test, init freezes the clock at
 * 15/12/2026 10:00, builds a fresh TestSchool with one user, first-year subjects, groups A and B
 * and levels 0 and 1, opens the main window on it and shows the registration panel; cleanup drops
 * the window and restores the clock. The helpers fillStudent and chooseSupportLine bring the form
 * to where its add and save buttons can act. MessageScript objects answer or record the dialogs,
 * message boxes and file choices the panel raises during a test.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/registration/draftcourses.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/registration/registrationpanel.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

// The registration panel in the main window, typed into as a clerk does.
class TestRegistrationPanel : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in every init, so each test starts from an empty school database; it is not reset in
    // cleanup but replaced by the next init.
    std::unique_ptr<TestSchool> m_school;
    // Owns the window and, through it, the panel; destroyed in cleanup and replaced by the restart
    // in draftSurvivesARestart.
    std::unique_ptr<MainWindow> m_window;
    // Non-owning pointer to a child of m_window, so it must be looked up again whenever the window
    // is rebuilt.
    RegistrationPanel *m_panel = nullptr;

    // Looks up a panel child by object name through child<T>; the three helpers below only narrow
    // it to the widget type a test needs.
    template<typename T> T *find(const char *name) { return child<T>(m_panel, name); }
    QLineEdit *edit(const char *name) { return find<QLineEdit>(name); }
    QComboBox *list(const char *name) { return find<QComboBox>(name); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }

    // Types in lower case on purpose, so keyFilters can check the case rules, and puts a letter
    // into the telephone number so its filter can be seen to drop it.
    void fillStudent()
    {
        typeInto(edit("nameEdit"), "benali");
        typeInto(edit("givenNameEdit"), "amina sara");
        typeInto(edit("birthDateEdit"), "14032012");
        // The birth date is checked when the field loses focus, as futureBirthDateIsCleared shows,
        // so the date only counts after this event.
        sendFocus(edit("birthDateEdit"), QEvent::FocusOut);
        typeInto(edit("addressEdit"), "12 rue des pins");
        typeInto(edit("telephoneEdit"), "05a50 12");
    }

    // Picks a subject by its text and types a first hour; the subject list is entered by a focus
    // event first, as a clerk would enter it, before an item is chosen.
    void chooseSupportLine(const QString &subject, const QString &hour)
    {
        QComboBox *subjects = list("supportSubjectList");
        sendFocus(subjects, QEvent::FocusIn);
        subjects->setCurrentIndex(subjects->findText(subject));
        // Cleared first so that a second call types a new hour, such as 0900 after 0800, instead
        // of adding to the old one.
        edit("supportHour1Edit")->clear();
        typeInto(edit("supportHour1Edit"), hour);
    }

private Q_SLOTS:
    void init()
    {
        // A fixed now makes the default registration date read 15/12/2026 and lets 16/12/2026
        // count as a future birth date.
        Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // A DIRECTEUR user numbered 1 is added before the window opens on the school.
        QVERIFY(TestSchool::add((*m_school)[tables::Utilisateurs],
                                {{u"Utilisateur", "DIRECTEUR"}, {u"Numéro", 1}})
                > 0);
        QVERIFY(m_school->addFirstYearSubjects());
        // Groups A and B feed the group lists, whose default is A; levels 0 and 1 feed the
        // improvement level list, where index 1 gives the .1. in class code EN.1.A.
        for (const char *g : {"A", "B"})
            QVERIFY(TestSchool::add((*m_school)[tables::Groupe], {{u"Groupe", g}}) > 0);
        for (const char *l : {"0", "1"})
            QVERIFY(TestSchool::add((*m_school)[tables::Niveau], {{u"Niveau", l}}) > 0);
        m_window = openSchoolWindow(*m_school, Tables::Loaded);
        QVERIFY(m_window);
        m_panel = m_window->findChild<RegistrationPanel *>();
        QVERIFY(m_panel);
        // Shows the registration panel; tests that save or fail rely on it being the visible panel
        // before they act.
        m_window->navigation().item("itemStudentRegistration")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::StudentRegistration));
    }

    void cleanup()
    {
        // Destroys the window while the clock is still frozen, then puts the clock back for the
        // next test.
        m_window.reset();
        Clock::reset();
    }

    void defaultsAfterOpening()
    {
        QCOMPARE(edit("registrationDateEdit")->displayText(), QString("15/12/2026"));
        QCOMPARE(edit("birthDateEdit")->displayText(), QString("  /  /    "));
        QCOMPARE(list("provinceList")->currentText(), QString("Alger"));
        QCOMPARE(list("categoryList")->currentText(), QString("AD : ADULTE"));
        QCOMPARE(list("familyList")->currentText(), QString("AP : PRIMAIRE"));
        QCOMPARE(list("supportLevelList")->currentText(), QString("AP1"));
        QCOMPARE(list("courseTypeList")->currentText(), QString("COURS DE SOUTIENS"));
        QCOMPARE(list("supportGroupList")->currentText(), QString("A"));
        QCOMPARE(list("supportDay1List")->currentText(), QString("DIMANCHE"));
        QCOMPARE(list("supportDay2List")->currentText(), QString());
        QVERIFY(find<QCheckBox>("supportActiveCheck")->isChecked());
        QVERIFY(!find<QCheckBox>("supportWaitingCheck")->isChecked());
        QVERIFY(!button("saveButton")->isEnabled());
        QVERIFY(!button("cancelButton")->isEnabled());
        QVERIFY(!button("supportAddButton")->isEnabled());
        QVERIFY(find<QTableView>("draftGrid")->isHidden());

        // The level list follows the family: family index 3 leaves three levels with AS1 current.
        list("familyList")->setCurrentIndex(3);
        QCOMPARE(list("supportLevelList")->count(), 3);
        QCOMPARE(list("supportLevelList")->currentText(), QString("AS1"));
    }

    void keyFilters()
    {
        // Expects the name and address in upper case, each given name capitalised, the letter
        // dropped from the telephone and the observation in upper case.
        fillStudent();
        QCOMPARE(edit("nameEdit")->text(), QString("BENALI"));
        QCOMPARE(edit("givenNameEdit")->text(), QString("Amina Sara"));
        QCOMPARE(edit("addressEdit")->text(), QString("12 RUE DES PINS"));
        QCOMPARE(edit("telephoneEdit")->text(), QString("0550 12"));
        auto *remark = find<QPlainTextEdit>("observationEdit");
        QTest::keyClicks(remark, "paye");
        QCOMPARE(remark->toPlainText(), QString("PAYE"));
    }

    void futureBirthDateIsCleared()
    {
        // One day after the frozen clock, so the date is refused and the mask is left empty; the
        // same day, typed next, is kept, so today itself is allowed.
        typeInto(edit("birthDateEdit"), "16122026");
        sendFocus(edit("birthDateEdit"), QEvent::FocusOut);
        QCOMPARE(edit("birthDateEdit")->displayText(), QString("  /  /    "));
        typeInto(edit("birthDateEdit"), "15122026");
        sendFocus(edit("birthDateEdit"), QEvent::FocusOut);
        QCOMPARE(edit("birthDateEdit")->displayText(), QString("15/12/2026"));
    }

    void registerAndLandOnTheStudent()
    {
        fillStudent();
        chooseSupportLine("FRANÇAIS", "0800");
        // Adding needs only a complete course line, while saving waits for at least one line in
        // the draft.
        QVERIFY(button("supportAddButton")->isEnabled());
        QVERIFY(!button("saveButton")->isEnabled());
        button("supportAddButton")->click();
        QVERIFY(!button("supportAddButton")->isEnabled());
        QVERIFY(!find<QTableView>("draftGrid")->isHidden());
        // The class code joins the support level AP1, a subject code and group A.
        QCOMPARE(find<QTableView>("draftGrid")->model()->index(0, 0).data().toString(),
                 QString("AP1.FR.A"));
        QVERIFY(button("saveButton")->isEnabled());

        // The same line again is refused with the grid's hint.
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        QCOMPARE(m_panel->draft().size(), 1);
        QCOMPARE(find<QLabel>("draftHintLabel")->text(), registrationtexts::DuplicateHint);
        QCOMPARE(find<QTableView>("draftGrid")->toolTip(), registrationtexts::DuplicateHint);

        // An improvement line, priced for the category.
        list("categoryList")->setCurrentIndex(1); // EN : ENFANT
        // Course type index 1 turns the stacked blocks to the improvement block, which holds its
        // own subject, level and hour fields.
        list("courseTypeList")->setCurrentIndex(1);
        QCOMPARE(find<QStackedWidget>("courseBlocks")->currentWidget()->objectName(),
                 QString("improvementBlock"));
        QComboBox *subjects = list("improvementSubjectList");
        sendFocus(subjects, QEvent::FocusIn);
        QCOMPARE(subjects->currentText(), QString("ANGLAIS"));
        list("improvementLevelList")->setCurrentIndex(1);
        typeInto(edit("improvementHour1Edit"), "1400");
        QVERIFY(find<QPushButton>("improvementAddButton")->isEnabled());
        find<QPushButton>("improvementAddButton")->click();
        QCOMPARE(m_panel->draft().size(), 2);
        QCOMPARE(m_panel->draft().lines()[1].classCode, QString("EN.1.A"));
        QCOMPARE(m_panel->draft().lines()[1].price, 900.0);
        // A line that is accepted puts the ordinary list hint back in place of the duplicate hint.
        QCOMPARE(find<QLabel>("draftHintLabel")->text(), registrationtexts::ListHint);

        // Clearing the address disables the save again.
        edit("addressEdit")->clear();
        QVERIFY(!button("saveButton")->isEnabled());
        typeInto(edit("addressEdit"), "12 rue des pins");
        QVERIFY(button("saveButton")->isEnabled());

        MessageScript script;
        // Saving opens Form22, which the script accepts so that the save can finish.
        script.answerDialog([](QDialog &) { return int(QDialog::Accepted); });
        button("saveButton")->click();
        QCOMPARE(script.dialogs(), QStringList({"Form22"}));

        // One student and two course lines for CodeEtudiant 1 reach the file; the window then
        // moves to the student list, positioned on the new student, whose badge reads 0001.
        QCOMPARE(m_school->countInFile(tables::Etudiant), 1);
        QCOMPARE(m_school->countInFile(tables::PlanningCours, "\"CodeEtudiant\" = 1"), 2);
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::StudentList));
        Table &students = m_window->database()[tables::Etudiant];
        QCOMPARE(students.text(fields::Etudiant::NomPrenom), QString("BENALI Amina Sara"));
        QCOMPARE(students.text(fields::Etudiant::NBadge), QString("0001"));
        QCOMPARE(m_window->database()[tables::PlanningCours].RecordCount(), 2);
        // The registration panel is empty again.
        QVERIFY(m_panel->draft().isEmpty());
        QVERIFY(edit("nameEdit")->text().isEmpty());
        QVERIFY(!button("saveButton")->isEnabled());
    }

    void failedSaveKeepsWhatWasTyped()
    {
        // A trigger aborts any insert of a MATHÉMATIQUES course line with its own message, so the
        // save fails after the student and the FRANÇAIS line may already have been written.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {"CREATE TRIGGER refuse BEFORE INSERT ON \"PlanningCours\" WHEN NEW.\"Matiere\" = "
             "'MATHÉMATIQUES' BEGIN SELECT RAISE(ABORT, 'disque plein'); END"}));
        fillStudent();
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        chooseSupportLine("MATHÉMATIQUES", "0900");
        button("supportAddButton")->click();
        QCOMPARE(m_panel->draft().size(), 2);
        MessageScript script;
        button("saveButton")->click();
        // The failure is shown in one message carrying the database text, no Form22 follows, and
        // nothing stays in the file: neither the student nor the first line, so the save is all or
        // nothing.
        QCOMPARE(script.messages().size(), size_t(1));
        QVERIFY(script.messages().front().text.contains("disque plein"));
        QVERIFY(script.dialogs().isEmpty());
        QCOMPARE(m_school->countInFile(tables::Etudiant), 0);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 0);
        // The draft, the typed fields and the visible panel are all kept after the failure.
        QCOMPARE(m_panel->draft().size(), 2);
        QCOMPARE(edit("nameEdit")->text(), QString("BENALI"));
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::StudentRegistration));
    }

    void cancelAndEscapeWriteNothing_data()
    {
        QTest::addColumn<bool>("escape");
        // Annuler uses the panel's button; Escape goes through the window's cancelRegistrations.
        QTest::newRow("Annuler") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelAndEscapeWriteNothing()
    {
        QFETCH(bool, escape);
        fillStudent();
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        QVERIFY(button("cancelButton")->isEnabled());
        MessageScript script;
        if (escape) {
            // Escape asks first; "Non" keeps the form whole.
            script.answer(QMessageBox::No);
            m_window->cancelRegistrations();
            QCOMPARE(m_panel->draft().size(), 1);
            QVERIFY(!edit("nameEdit")->text().isEmpty());
            script.answer(QMessageBox::Yes);
            m_window->cancelRegistrations();
            QCOMPARE(script.texts().size(), 2);
            // An empty form goes without a question.
            m_window->cancelRegistrations();
            QCOMPARE(script.texts().size(), 2);
        } else {
            // The panel's own button empties the form without asking.
            button("cancelButton")->click();
            QVERIFY(script.texts().isEmpty());
        }
        // Whichever way was taken, the form is empty and no table in the file, PlanningCoursEX
        // included, received a row.
        QVERIFY(m_panel->draft().isEmpty());
        QVERIFY(find<QTableView>("draftGrid")->isHidden());
        QVERIFY(edit("nameEdit")->text().isEmpty());
        QCOMPARE(m_school->countInFile(tables::Etudiant), 0);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 0);
        QCOMPARE(m_school->countInFile(tables::PlanningCoursEX), 0);
    }

    void removeDraftLine()
    {
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        chooseSupportLine("MATHÉMATIQUES", "0900");
        button("supportAddButton")->click();
        // The first line is current; a right click on the second removes the second.
        find<QTableView>("draftGrid")->selectRow(0);
        // The row menu acts on the row clicked, row 1, not on the selected row 0, so MATHÉMATIQUES
        // goes and FRANÇAIS stays.
        QVERIFY(tavelo::test::chooseInRowMenu(find<QTableView>("draftGrid"), 1, "Supprimer . . ."));
        QCOMPARE(m_panel->draft().size(), 1);
        QCOMPARE(m_panel->draft().lines().front().subject, QString("FRANÇAIS"));
        // Called directly with one line left, the draft empties and the grid is hidden again.
        m_panel->RemoveDraftLine();
        QVERIFY(find<QTableView>("draftGrid")->isHidden());
    }

    // While "Enregistrer l'étudiant" waits, the line beside it says for what, one thing at a
    // time in the order of the form; it is empty once the button can save.
    void saveSaysWhatItWaitsFor()
    {
        QLabel *hint = find<QLabel>("saveHintLabel");
        // The first missing thing is the name; with name and given name typed, the hint moves on
        // to the birth date, then, once the student is complete, to the course list.
        QCOMPARE(hint->text(), QString("Il manque encore : le nom."));
        typeInto(edit("nameEdit"), "benali");
        typeInto(edit("givenNameEdit"), "amina");
        QCOMPARE(hint->text(), QString("Il manque encore : une date de naissance valide."));
        fillStudent();
        QCOMPARE(hint->text(), QString("Il manque encore : un cours dans la liste des cours."));
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        QVERIFY(button("saveButton")->isEnabled());
        QVERIFY(hint->text().isEmpty());
    }

    // The draft lines and the waiting photo are the desk's own: they come back after a
    // restart of the program on that desk, and go once the registration is emptied.
    void draftSurvivesARestart()
    {
        // The picture is written into a temporary directory and chosen through the scripted file
        // dialog.
        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.png");
        QVERIFY(writePicture(photo, QSize(60, 80), Qt::darkRed));
        MessageScript script;
        script.answerFileName(photo);
        button("choosePictureButton")->click();
        const QByteArray chosen = m_panel->portrait();
        QVERIFY(!chosen.isEmpty());
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        chooseSupportLine("MATHÉMATIQUES", "0900");
        button("supportAddButton")->click();
        const std::vector<DraftLine> before = m_panel->draft().lines();

        // Rebuilds the window on the same school, as a restart of the program would; the panel is
        // looked up again because the old pointer went with the old window.
        auto restart = [this] {
            m_window.reset();
            m_window = openSchoolWindow(*m_school, Tables::Loaded);
            QVERIFY(m_window);
            m_panel = m_window->findChild<RegistrationPanel *>();
            m_window->navigation().item("itemStudentRegistration")->click();
        };
        restart();
        QCOMPARE(m_panel->draft().size(), 2);
        // Each kept line is compared field by field with the line added before the restart, in the
        // same order.
        for (size_t i = 0; i < before.size(); ++i) {
            const DraftLine &kept = m_panel->draft().lines()[i];
            QCOMPARE(kept.type, before[i].type);
            QCOMPARE(kept.subjectKey, before[i].subjectKey);
            QCOMPARE(kept.subject, before[i].subject);
            QCOMPARE(kept.hour1, before[i].hour1);
            QCOMPARE(kept.price, before[i].price);
            QCOMPARE(kept.classCode, before[i].classCode);
        }
        QCOMPARE(m_panel->draft().lines()[1].subject, QString("MATHÉMATIQUES"));
        QCOMPARE(m_panel->portrait(), chosen);
        QVERIFY(!find<QTableView>("draftGrid")->isHidden());
        // Nothing of it went into the shared file.
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 0);

        // Cancelling empties the draft and the photo, and the next restart finds neither.
        button("cancelButton")->click();
        restart();
        QVERIFY(m_panel->draft().isEmpty());
        QVERIFY(m_panel->portrait().isEmpty());
    }

    void cardBookingDisablesGroup()
    {
        // Booking index 1 disables the group list and clears its choice, so the class code ends in
        // CARTE instead of a group.
        list("supportBookingList")->setCurrentIndex(1);
        QVERIFY(!list("supportGroupList")->isEnabled());
        QCOMPARE(list("supportGroupList")->currentIndex(), -1);
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        QCOMPARE(m_panel->draft().lines().front().classCode, QString("AP1.FR.CARTE"));
        // Back to index 0, the group list is enabled again with group A chosen.
        list("supportBookingList")->setCurrentIndex(0);
        QVERIFY(list("supportGroupList")->isEnabled());
        QCOMPARE(list("supportGroupList")->currentText(), QString("A"));
    }

    void subjectScreensOpenFromTheBlocks()
    {
        MessageScript script;
        // The four dialogs recorded below come, in order, from this button, from Return on
        // MATHÉMATIQUES, from the improvement new-subject button and from Enter on the improvement
        // list.
        find<QToolButton>("supportNewSubjectButton")->click();
        // Enter opens the chosen subject; without a choice it opens nothing.
        QComboBox *subjects = list("supportSubjectList");
        // Pressed with no subject chosen, so nothing opens.
        QTest::keyClick(subjects, Qt::Key_Return);
        sendFocus(subjects, QEvent::FocusIn);
        subjects->setCurrentIndex(subjects->findText("MATHÉMATIQUES"));
        QTest::keyClick(subjects, Qt::Key_Return);
        // The subjects table is left positioned on the subject that was opened.
        QCOMPARE(m_window->database()[tables::MatiereSoutiens].text(u"Matiere"),
                 QString("MATHÉMATIQUES"));
        list("courseTypeList")->setCurrentIndex(1);
        find<QToolButton>("improvementNewSubjectButton")->click();
        sendFocus(list("improvementSubjectList"), QEvent::FocusIn);
        QTest::keyClick(list("improvementSubjectList"), Qt::Key_Enter);
        QCOMPARE(script.dialogs(), QStringList({"Form3", "Form12", "Form11", "Form13"}));
    }

    void pictureIsChosenShownAndSaved()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.jpg");
        // A large JPEG shows that any readable picture is taken and stored as bytes starting with
        // BM, the BMP signature.
        QVERIFY(writePicture(photo, QSize(1200, 900), Qt::darkGreen, "JPEG"));
        const QString broken = dir.filePath("broken.png");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        MessageScript script;
        script.answerFileName(photo);
        button("choosePictureButton")->click();
        QVERIFY(m_panel->portrait().startsWith("BM"));
        QVERIFY(!find<QLabel>("portraitLabel")->pixmap().isNull());
        const QByteArray chosen = m_panel->portrait();

        // A file that is not a picture gives one message naming it, and the portrait chosen before
        // is kept.
        script.answerFileName(broken);
        button("choosePictureButton")->click();
        QCOMPARE(script.messages().size(), size_t(1));
        QVERIFY(script.messages().front().text.contains("broken.png"));
        QCOMPARE(m_panel->portrait(), chosen);

        fillStudent();
        chooseSupportLine("FRANÇAIS", "0800");
        button("supportAddButton")->click();
        script.answerDialog([](QDialog &) { return int(QDialog::Accepted); });
        button("saveButton")->click();
        // Saving writes the portrait to the student's Portrait field and then clears it from the
        // panel.
        QCOMPARE(m_window->database()[tables::Etudiant].blob(fields::Etudiant::Portrait), chosen);
        QVERIFY(m_panel->portrait().isEmpty());
    }
};

// Creates the application and runs each private slot as a test, with init and cleanup around each;
// the moc include is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestRegistrationPanel)
#include "tst_registrationpanel.moc"
