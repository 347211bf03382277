/*
 * Exercises the student list panel and the student file dialog through their real widgets inside
 * an opened main window. init stores two support subjects and three students, Ali at AP5 and Sara
 * and Malik at AS2, one MATHS course line for Ali and two for Sara, a group A and a payment for
 * Sara, then opens the window on the student list. Each dialog the list opens is handed to a
 * MessageScript callback, which drives it and returns its result. The database file is then read
 * through rowInFile and countInFile to check what was really written. cleanup hides the window
 * before destroying it and clears the course assignment hook that some tests install.
 */
#include "core/data/fields.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/students/courseassignmenthook.h"
#include "gui/students/studentfilewindow.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

// The student list and the student file, driven through their controls in the main window.
class TestStudentScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // Keys of the rows init adds, used later to find them in the file; m_aliLine is Ali's only
    // course line.
    int m_ali = 0;
    int m_sara = 0;
    int m_malik = 0;
    int m_aliLine = 0;

    // The list panel is looked up by object name among the window's children.
    QWidget *list() { return m_window->findChild<QWidget *>("ListeEtudiants"); }
    template<typename T> T *inList(const char *name) { return child<T>(list(), name); }
    // Tables of the window's own open database, not the ones m_school opened.
    Table &table(QStringView name) { return m_window->database()[name]; }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // Only the AP5 subject's key is kept, and every course line below uses it, AS2 lines
        // included.
        const int maths = m_school->addSupportSubject("AP5", "MA", "MATHS", 800);
        m_school->addSupportSubject("AS2", "MA", "MATHS", 900);
        m_ali = m_school->addStudent("HADJ", "Ali", "0001",
                                     {{E::Adresse, "1 RUE"},
                                      {E::Telephone, "0550 11"},
                                      {E::Categorie, "EN"},
                                      {E::NiveauScolaire, "AP5"}});
        m_sara = m_school->addStudent("BENALI", "Sara", "0002",
                                      {{E::Adresse, "1 RUE"},
                                       {E::Telephone, "0661 22"},
                                       {E::Categorie, "AD"},
                                       {E::NiveauScolaire, "AS2"}});
        m_malik = m_school->addStudent("KACI", "Malik", "0003",
                                       {{E::Adresse, "1 RUE"},
                                        {E::Telephone, "+213 77"},
                                        {E::Categorie, "ET"},
                                        {E::NiveauScolaire, "AS2"}});
        // Each line's badge is level.MA.group: AP5 with group A gives AP5.MA.A, and AS2 with B
        // gives AS2.MA.B.
        const auto addMathsLine = [&](int student, const QString &level, const QString &group) {
            return m_school->addCourseLine(student, 1,
                                           {{P::CodeMatiere, maths},
                                            {P::Matiere, "MATHS"},
                                            {P::NiveauScolaire, level},
                                            {P::Niveau, level},
                                            {P::Type, "Groupe"},
                                            {P::Groupe, group},
                                            {P::Jours1, "DIMANCHE"},
                                            {P::Heure1, "08:00"},
                                            {P::CodeBadge, level + ".MA." + group},
                                            {P::Statu, "Actif"},
                                            {P::Montant, 800.0}});
        };
        m_aliLine = addMathsLine(m_ali, "AP5", "A");
        addMathsLine(m_sara, "AS2", "A");
        addMathsLine(m_sara, "AS2", "B");
        TestSchool::add((*m_school)[tables::Groupe], {{u"Groupe", "A"}});
        // Sara's payment for this subject is what later keeps her and her lines from being
        // deleted.
        TestSchool::add((*m_school)[tables::Paiement],
                        {{u"CodeEtudiant", m_sara}, {u"CodeCours", 1}, {u"CodeMatiere", maths}});
        m_window = openSchoolWindow(*m_school);
        m_window->show();
        m_window->navigation().item("itemStudentList")->click();
    }

    void cleanup()
    {
        // The window's grids read the open tables, which go before its child widgets do.
        m_window->hide();
        m_window.reset();
        // Clears a hook whose lambda captured a finished test's locals by reference, so no later
        // test can call it.
        setCourseAssignmentHook(nullptr);
    }

    void listSearchesAndFollowsTheStudent()
    {
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::StudentList));
        auto *students = inList<QTableView>("studentGrid");
        auto *courses = inList<QTableView>("courseGrid");
        // Three students show, with the first, Ali, selected along with his one course line; the
        // course grid's first column is titled CLASSE.
        QCOMPARE(students->model()->rowCount(), 3);
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("HADJ Ali"));
        QCOMPARE(courses->model()->rowCount(), 1);
        QCOMPARE(courses->model()->headerData(0, Qt::Horizontal).toString(), QString("CLASSE"));

        // The arrow keys move the student, and the courses and details follow.
        students->setFocus();
        // Down moves to row 1, Sara, whose two badges replace Ali's line.
        QTest::keyClick(students, Qt::Key_Down);
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("BENALI Sara"));
        QCOMPARE(columnTexts(courses, 0), QStringList({"AS2.MA.A", "AS2.MA.B"}));

        auto *search = inList<QLineEdit>("searchEdit");
        // In the default mode, lowercase "hadj" still keeps only Ali.
        tavelo::test::type(search, "hadj");
        QCOMPARE(students->model()->rowCount(), 1);
        search->clear();
        QCOMPARE(students->model()->rowCount(), 3);

        // "TÉLÉPHONE" takes no letters; a match hides nothing, no match hides the grids.
        auto *modes = inList<QComboBox>("searchModeList");
        // The letter in "+2a1" is dropped, leaving "+21", which only Malik's "+213 77" matches; he
        // has no course line, so the course grid is empty and hidden.
        modes->setCurrentIndex(2);
        tavelo::test::type(search, "+2a1");
        QCOMPARE(search->text(), QString("+21"));
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("KACI Malik"));
        QCOMPARE(courses->model()->rowCount(), 0);
        QVERIFY(courses->isHidden());
        // "+219" matches nobody, so the student grid and the details hide too.
        tavelo::test::type(search, "9");
        QVERIFY(students->isHidden());
        QVERIFY(inList<QWidget>("detailsGroup")->isHidden());

        // A separator empties the search and shows everyone.
        modes->setCurrentIndex(3);
        QCOMPARE(search->text(), QString());
        QCOMPARE(students->model()->rowCount(), 3);

        // The level filter selects its first value at once, then the one chosen.
        auto *filterModes = inList<QComboBox>("filterModeList");
        auto *values = inList<QComboBox>("filterValueList");
        // Index 1 filters by level; GS, its first value, fits no student, while AS2 brings back
        // Sara and Malik.
        filterModes->setCurrentIndex(1);
        QCOMPARE(values->currentText(), QString("GS"));
        QCOMPARE(students->model()->rowCount(), 0);
        values->setCurrentIndex(values->findText("AS2"));
        QCOMPARE(students->model()->rowCount(), 2);
    }

    void fileLocksSavesAndCancels()
    {
        MessageScript script;
        bool checked = false;
        // The inner lambda lets each QVERIFY return early without skipping d.reject(); checked
        // tells whether it ran to the end.
        script.answerDialog([&](QDialog &d) {
            d.show();
            [&] {
                QCOMPARE(d.objectName(), QString("Form2"));
                // The title carries Ali's badge 0001; the form opens locked, with its inputs and
                // saveButton disabled until modifyButton.
                QCOMPARE(d.windowTitle(), QString("Modifier les informations d'étudiant : 0001"));
                QCOMPARE(d.size(), QSize(1117, 705));
                auto *given = d.findChild<QLineEdit *>("givenNameEdit");
                QVERIFY(!given->isEnabled());
                QVERIFY(!d.findChild<QPushButton *>("saveButton")->isEnabled());
                d.findChild<QPushButton *>("modifyButton")->click();
                QVERIFY(given->isEnabled());
                retype(given, "jean pierre");
                // The given name is capitalized word by word as it is typed.
                QCOMPARE(given->text(), QString("Jean Pierre"));
                d.findChild<QPushButton *>("saveButton")->click();
                // Saving locks the form again.
                QVERIFY(!given->isEnabled());
                checked = true;
            }();
            d.reject();
            return int(QDialog::Rejected);
        });
        inList<QTableView>("studentGrid")->setFocus();
        // Return in the grid opens the file of the selected student, Ali.
        QTest::keyClick(inList<QTableView>("studentGrid"), Qt::Key_Return);
        QVERIFY(checked);
        // The save rewrote the full name in Etudiant, the student name copied onto his course
        // line, and the list's name label.
        QCOMPARE(m_school->rowInFile(tables::Etudiant, m_ali).value("NomPrénom").toString(),
                 QString("HADJ Jean Pierre"));
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, m_aliLine).value("Etudiant").toString(),
                 QString("HADJ Jean Pierre"));
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("HADJ Jean Pierre"));

        // Closing after typing without "Enregistrer" changes nothing; the list then shows
        // every student whatever it searched.
        tavelo::test::type(inList<QLineEdit>("searchEdit"), "hadj");
        script.answerDialog([&](QDialog &d) {
            d.show();
            d.findChild<QPushButton *>("modifyButton")->click();
            // Name and observation are changed, but the dialog is then rejected.
            retype(d.findChild<QLineEdit *>("nameEdit"), "X");
            d.findChild<QPlainTextEdit *>("observationEdit")->setPlainText("NOTE");
            d.reject();
            return int(QDialog::Rejected);
        });
        menuEntry(list()->findChild<QMenu *>("studentMenu"),
                  "Modifier les informations d'étudiant . . .")
            ->trigger();
        // The file still has the old name and no observation, and closing the file cleared the
        // search, so all three students show.
        QCOMPARE(m_school->rowInFile(tables::Etudiant, m_ali).value("Nom").toString(),
                 QString("HADJ"));
        QVERIFY(m_school->rowInFile(tables::Etudiant, m_ali).value("Observation").isNull());
        QCOMPARE(inList<QTableView>("studentGrid")->model()->rowCount(), 3);
        QCOMPARE(inList<QLineEdit>("searchEdit")->text(), QString());
        // Return and the menu entry open the same dialog, Form2.
        QCOMPARE(script.dialogs(), QStringList({"Form2", "Form2"}));
    }

    void filePhotoOnlyWhileUnlocked()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath("photo.png");
        // A 60×80 picture for the file chooser to return.
        QVERIFY(writePicture(picture, QSize(60, 80), Qt::darkBlue));

        MessageScript script;
        // Any file chooser the dialog opens gets this path.
        script.answerFileName(picture);
        bool checked = false;
        script.answerDialog([&](QDialog &d) {
            d.show();
            auto *photo = d.findChild<QLabel *>("portraitLabel");
            [&] {
                // Locked: a double click chooses nothing.
                QTest::mouseDClick(photo, Qt::LeftButton);
                QVERIFY(m_school->rowInFile(tables::Etudiant, m_ali).value("Portrait").isNull());
                // Unlocks the form so the photo and the inputs can change.
                d.findChild<QPushButton *>("modifyButton")->click();
                // Enter moves on to the next input; nothing is stored by it.
                auto *address = d.findChild<QLineEdit *>("addressEdit");
                address->setFocus();
                QCOMPARE(d.focusWidget(), address);
                retype(address, "cite des pins");
                // Return moves the focus on, keeps the dialog open and stores nothing: the file
                // still holds 1 RUE.
                QTest::keyClick(address, Qt::Key_Return);
                QVERIFY(d.isVisible());
                QVERIFY(d.focusWidget() != address);
                QCOMPARE(m_school->rowInFile(tables::Etudiant, m_ali).value("Adresse").toString(),
                         QString("1 RUE"));
                // The photo is stored with what was typed before it.
                QTest::mouseDClick(photo, Qt::LeftButton);
                // The double click stored the picture and, with it, the address typed before,
                // uppercased to CITE DES PINS.
                const QVariantMap stored = m_school->rowInFile(tables::Etudiant, m_ali);
                QVERIFY(!stored.value("Portrait").toByteArray().isEmpty());
                QCOMPARE(stored.value("Adresse").toString(), QString("CITE DES PINS"));
                QVERIFY(!photo->pixmap().isNull());
                auto *file = qobject_cast<StudentFileWindow *>(&d);
                QVERIFY(file);
                // Called directly; the check after the dialog shows it empties Portrait in the
                // file.
                file->RemoveStudentPhoto();
                checked = true;
            }();
            d.reject();
            return int(QDialog::Rejected);
        });
        // The student menu's first action opens the file of the selected student.
        list()->findChild<QMenu *>("studentMenu")->actions().first()->trigger();
        QVERIFY(checked);
        QVERIFY(m_school->rowInFile(tables::Etudiant, m_ali).value("Portrait").isNull());
    }

    void fileAddsSupportLines()
    {
        MessageScript script;
        QString hint;
        bool addedAndDisabled = false;
        script.answerDialog([&](QDialog &d) {
            d.show();
            // AP5, a focus-in on the subject combo and 0800 typed after Home rebuild Ali's
            // existing MATHS slot.
            auto *level = d.findChild<QComboBox *>("supportLevelList");
            level->setCurrentIndex(level->findText("AP5"));
            auto *subject = d.findChild<QComboBox *>("supportSubjectList");
            sendFocus(subject, QEvent::FocusIn);
            auto *hour = d.findChild<QLineEdit *>("supportHour1Edit");
            hour->setFocus();
            QTest::keyClick(hour, Qt::Key_Home);
            QTest::keyClicks(hour, "0800");
            auto *add = d.findChild<QPushButton *>("supportAddButton");
            // If these inputs leave the add button disabled, the dialog is rejected and the checks
            // below fail.
            if (!add->isEnabled())
                return int(QDialog::Rejected);
            // Ali has this very line: refused, with the hint.
            add->click();
            hint = d.findChild<QLabel *>("courseInfoLabel")->text();
            QTest::keyClick(hour, Qt::Key_Home);
            // At 10:00 the line is new, so add stores it and then disables itself.
            QTest::keyClicks(hour, "1000");
            add->click();
            addedAndDisabled = !add->isEnabled();
            d.reject();
            return int(QDialog::Rejected);
        });
        list()->findChild<QMenu *>("studentMenu")->actions().first()->trigger();
        QCOMPARE(hint,
                 QString("ATTENTION ! : Ce Matiere existe dejâ dans la liste des cours . . ."));
        QVERIFY(addedAndDisabled);
        // Ali now has two lines; the new one has badge AP5.MA.A at 10:00, Paiement NON and his
        // name, and the list's course grid shows both.
        QCOMPARE(
            m_school->countInFile(tables::PlanningCours, QString("CodeEtudiant = %1").arg(m_ali)),
            2);
        QCOMPARE(m_school->countInFile(tables::PlanningCours,
                                       "Heure1 = '10:00' AND CodeBadge = 'AP5.MA.A' AND "
                                       "Paiement = 'NON' AND Etudiant = 'HADJ Ali'"),
                 1);
        QCOMPARE(inList<QTableView>("courseGrid")->model()->rowCount(), 2);
    }

    void courseMenuMovesAndDeletes()
    {
        auto *courses = inList<QTableView>("courseGrid");
        auto *menu = list()->findChild<QMenu *>("courseMenu");
        QVERIFY(menu);
        // Without a teacher screen to open, its entry waits.
        setCourseAssignmentHook(nullptr);
        // aboutToShow is emitted directly so the menu updates its entries without opening.
        Q_EMIT menu->aboutToShow();
        QVERIFY(
            !menuEntry(menu, "Ajouter/Modifier le professeur pour cette cours . . .")->isEnabled());
        qint64 assigned = 0;
        // The hook receives the key of the chosen course line, here Ali's.
        setCourseAssignmentHook([&](QWidget *, qint64 key) { assigned = key; });
        const auto chooseLine = [courses] {
            courses->setCurrentIndex(courses->model()->index(0, 0));
        };
        chooseLine();
        Q_EMIT menu->aboutToShow();
        menuEntry(menu, "Ajouter/Modifier le professeur pour cette cours . . .")->trigger();
        QCOMPARE(assigned, qint64(m_aliLine));

        // The next level turns AP5.MA.A into AM1.MA.A in the file and in the grid.
        menuEntry(menu, "Passer au prochain niveau . . .")->trigger();
        QCOMPARE(
            m_school->rowInFile(tables::PlanningCours, m_aliLine).value("CodeBadge").toString(),
            QString("AM1.MA.A"));
        QCOMPARE(columnTexts(courses, 0), QStringList({"AM1.MA.A"}));
        // AM1 has no MATHS in the price list, but the line keeps its subject row: it comes back.
        chooseLine();
        menuEntry(menu, "Retour au niveau précédent . . .")->trigger();
        QCOMPARE(columnTexts(courses, 0), QStringList({"AP5.MA.A"}));

        // Sara paid for her support MATHS: neither she nor those lines can go.
        MessageScript script;
        // Confirms a question by its yesButton.
        auto yes = [](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        };
        auto *students = inList<QTableView>("studentGrid");
        students->setCurrentIndex(students->model()->index(1, 0));
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("BENALI Sara"));
        // No answer is registered yet, and the only dialog recorded at the end is Ali's, so
        // neither Sara's deletion nor her line's asks any question.
        menuEntry(list()->findChild<QMenu *>("studentMenu"), "Supprimer l'étudiants . . .")
            ->trigger();
        chooseLine();
        menuEntry(menu, "Supprimer . . .")->trigger();
        // Still three students and three lines.
        QCOMPARE(m_school->countInFile(tables::Etudiant), 3);
        QCOMPARE(m_school->countInFile(tables::PlanningCours), 3);

        // Ali goes with his line, and the list moves to the next student.
        students->setCurrentIndex(students->model()->index(0, 0));
        // Ali's deletion asks through Form16, answered yes.
        script.answerDialog(yes);
        menuEntry(list()->findChild<QMenu *>("studentMenu"), "Supprimer l'étudiants . . .")
            ->trigger();
        // One student fewer and none of Ali's lines left; Sara, the next student, is selected with
        // her two lines.
        QCOMPARE(m_school->countInFile(tables::Etudiant), 2);
        QCOMPARE(
            m_school->countInFile(tables::PlanningCours, QString("CodeEtudiant = %1").arg(m_ali)),
            0);
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("BENALI Sara"));
        QCOMPARE(courses->model()->rowCount(), 2);
        QCOMPARE(script.dialogs(), QStringList({"Form16"}));
    }

    // Every entry of the course menu acts on the line under the click, the second of two here,
    // in the student list as in the student file; the first line is left as it was.
    void courseMenuActsOnTheLineClicked()
    {
        using tavelo::test::chooseInRowMenu;
        auto badge = [this](int line) {
            return m_school->rowInFile(tables::PlanningCours, line).value("CodeBadge").toString();
        };
        // Malik has two lines and no payment.
        int lines[2] = {};
        for (int i = 0; i < 2; ++i) {
            // The two lines differ only by group and badge, so only the row clicked tells them
            // apart.
            lines[i] = TestSchool::add(table(tables::PlanningCours),
                                       {{P::CodeEtudiant, m_malik},
                                        {P::CodeCours, 1},
                                        {P::Cours, "SOUTIENS"},
                                        {P::CodeMatiere, 2},
                                        {P::Matiere, "MATHS"},
                                        {P::NiveauScolaire, "AS2"},
                                        {P::Niveau, "AS2"},
                                        {P::Type, "Groupe"},
                                        {P::Groupe, i == 0 ? "A" : "B"},
                                        {P::Jours1, "LUNDI"},
                                        {P::Heure1, "10:00"},
                                        {P::CodeBadge, i == 0 ? "AS2.MA.A" : "AS2.MA.B"},
                                        {P::Statu, "Actif"},
                                        {P::Montant, 900.0}});
            QVERIFY(lines[i] > 0);
        }
        auto *students = inList<QTableView>("studentGrid");
        // Row 2 is Malik.
        students->setCurrentIndex(students->model()->index(2, 0));
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("KACI Malik"));
        auto *courses = inList<QTableView>("courseGrid");
        QCOMPARE(columnTexts(courses, 0), QStringList({"AS2.MA.A", "AS2.MA.B"}));

        qint64 assigned = 0;
        setCourseAssignmentHook([&](QWidget *, qint64 key) { assigned = key; });
        QVERIFY(
            chooseInRowMenu(courses, 1, "Ajouter/Modifier le professeur pour cette cours . . ."));
        QCOMPARE(assigned, qint64(lines[1]));
        QVERIFY(chooseInRowMenu(courses, 1, "Passer au prochain niveau . . ."));
        QCOMPARE(badge(lines[0]), QString("AS2.MA.A"));
        // Only B moves up, to AS3.MA.B; A keeps AS2.MA.A.
        QCOMPARE(badge(lines[1]), QString("AS3.MA.B"));

        // The same in the student file, with its class status too.
        MessageScript script;
        bool acted = false;
        script.answerDialog([&](QDialog &d) {
            d.show();
            auto *grid = d.findChild<QTableView *>("courseGrid");
            // In the file, the same row first goes back to AS2 and is then put on hold; the &&
            // stops at the first entry not found.
            acted = grid && chooseInRowMenu(grid, 1, "Retour au niveau précédent . . .")
                && chooseInRowMenu(grid, 1, "En attente  . . .");
            d.reject();
            return int(QDialog::Rejected);
        });
        menuEntry(list()->findChild<QMenu *>("studentMenu"),
                  "Modifier les informations d'étudiant . . .")
            ->trigger();
        QVERIFY(acted);
        QCOMPARE(badge(lines[1]), QString("AS2.MA.B"));
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, lines[1]).value("Statu").toString(),
                 QString("En attente"));
        QCOMPARE(m_school->rowInFile(tables::PlanningCours, lines[0]).value("Statu").toString(),
                 QString("Actif"));

        // Closing the file shows the list from its first student: Malik is chosen again.
        students->setCurrentIndex(students->model()->index(2, 0));
        // Confirms the deletion asked next.
        script.answerDialog([](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        });
        // Deleting row 1 from the list asks through Form16, after the file's Form2; only B's row
        // disappears.
        QVERIFY(chooseInRowMenu(courses, 1, "Supprimer . . ."));
        QCOMPARE(script.dialogs(), QStringList({"Form2", "Form16"}));
        QVERIFY(m_school->rowInFile(tables::PlanningCours, lines[1]).isEmpty());
        QCOMPARE(badge(lines[0]), QString("AS2.MA.A"));
    }

    // The teacher entry opens the teachers' own assignment window on the line the clerk is on,
    // offering every teacher even while the teacher list is narrowed by a search.
    void courseMenuAssignsThroughTheTeacherScreen()
    {
        // Karim's key is what the assigned line must point to.
        const int karim = TestSchool::add(
            table(tables::Professeurs),
            {{u"Nom", "HADDAD"}, {u"Prénom", "Karim"}, {u"NomPrénom", "HADDAD Karim"}});
        TestSchool::add(table(tables::Professeurs),
                        {{u"Nom", "ZITOUNI"}, {u"Prénom", "Lina"}, {u"NomPrénom", "ZITOUNI Lina"}});
        // The teacher table is narrowed to ZITOUNI; the callback rejects if the assignment window
        // does not list HADDAD anyway.
        table(tables::Professeurs).SetFilter(QStringLiteral("NomPrénom like 'ZITOUNI*'"));

        MessageScript script;
        script.answerDialog([](QDialog &dialog) {
            dialog.show();
            auto *teachers = dialog.findChild<QComboBox *>("teacherList");
            const int haddad = teachers->findText("HADDAD", Qt::MatchStartsWith);
            if (haddad < 0)
                return int(QDialog::Rejected);
            teachers->setCurrentIndex(haddad);
            dialog.findChild<QPushButton *>("saveButton")->click();
            return dialog.result();
        });
        auto *menu = list()->findChild<QMenu *>("courseMenu");
        auto *courses = inList<QTableView>("courseGrid");
        courses->setCurrentIndex(courses->model()->index(0, 0));
        Q_EMIT menu->aboutToShow();
        menuEntry(menu, "Ajouter/Modifier le professeur pour cette cours . . .")->trigger();
        // Form17 is the assignment window, the only dialog opened.
        QCOMPARE(script.dialogs(), QStringList({"Form17"}));
        const QVariantMap line = m_school->rowInFile(tables::PlanningCours, m_aliLine);
        // The line now points at Karim by key and by name.
        QCOMPARE(line.value("CodeProfesseur").toInt(), karim);
        QCOMPARE(line.value("Professeur").toString(), QString("HADDAD Karim"));
    }

    // A scanner types the badge's digits then Enter: while typing the list narrows as for any
    // search, and Enter keeps the one badge read.
    void badgeReadByAScanner()
    {
        TestSchool::add(table(tables::Etudiant),
                        {{E::Nom, "ZERROUKI"},
                         {E::Prenom, "Nadia"},
                         {E::NomPrenom, "ZERROUKI Nadia"},
                         {E::NBadge, "0010"}});
        auto *students = inList<QTableView>("studentGrid");
        // Index 4 is the badge mode.
        inList<QComboBox>("searchModeList")->setCurrentIndex(4);
        QCOMPARE(inList<QComboBox>("searchModeList")->currentText(), QString("N° BADGE"));
        auto *search = inList<QLineEdit>("searchEdit");
        search->setFocus();
        // "001" matches two badges, 0001 and 0010; Return narrows it to Ali's.
        tavelo::test::type(search, "001");
        QCOMPARE(students->model()->rowCount(), 2);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(students->model()->rowCount(), 1);
        QCOMPARE(inList<QLabel>("nameValue")->text(), QString("HADJ Ali"));
    }

    // The list's print entries run their reports over the list as shown.
    void listPrints()
    {
        // The two shipped report definitions are copied into the school's reports folder for the
        // menu entries to use.
        QDir().mkpath(m_school->folder().reportsFolder());
        for (const char *name : {"ListeEtudiants.json", "FichierEtudiant.json"})
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        QTemporaryDir out;
        MessageScript script;
        // Answers the file name and the report dialog, triggers saveReportAction if the dialog has
        // it, and returns the text written, or an empty string if no file was produced.
        auto printed = [&](const char *entry, const QString &file) {
            script.answerFileName(out.filePath(file));
            script.answerDialog([](QDialog &dialog) {
                if (QAction *save = dialog.findChild<QAction *>("saveReportAction"))
                    save->trigger();
                return int(QDialog::Rejected);
            });
            menuEntry(list()->findChild<QMenu *>("studentMenu"), entry)->trigger();
            QFile text(out.filePath(file));
            return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
        };
        inList<QComboBox>("searchModeList")->setCurrentIndex(0);
        // The search leaves only Sara: the list report must omit HADJ, and her file report shows
        // her B line.
        tavelo::test::type(inList<QLineEdit>("searchEdit"), "BENALI");
        const QString names = printed("Liste des étudiants . . .", "liste.txt");
        QVERIFY2(names.contains("BENALI") && names.contains("Sara"), qPrintable(names));
        QVERIFY(!names.contains("HADJ"));
        const QString file = printed("Fichier d'étudiant . . .", "fiche.txt");
        QVERIFY2(file.contains("BENALI") && file.contains("AS2.MA.B"), qPrintable(file));
        // Printing showed no message.
        QVERIFY(script.messages().empty());
    }
};

QTEST_MAIN(TestStudentScreens)
#include "tst_studentscreens.moc"
