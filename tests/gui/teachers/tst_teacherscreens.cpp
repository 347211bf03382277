/*
 * Drives the teacher screens of the main window through their widgets, the way a clerk would, and
 * checks both the widgets and the rows written to the test school's files. Each test slot builds
 * its data through TestSchool and then opens the window with openWindow; the list tests also call
 * openList. Dialogs, confirmations and file choosers are answered ahead of time through a
 * MessageScript. The clock is fixed at 15/12/2026 10:00, so date defaults and checks on future
 * dates are predictable. Teacher codes come out as PRF0001, PRF0002 and so on, in the order the
 * teachers are added.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/registration/draftcourses.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/teachers/courseassignmentwindow.h"
#include "gui/teachers/teacherfilewindow.h"
#include "gui/teachers/teacherlistpanel.h"
#include "gui/teachers/teacherregistrationpanel.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"
#include "support/typing.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace F = fields::Professeurs;

// The teacher screens in the main window, driven as a clerk does.
class TestTeacherScreens : public QObject
{
    Q_OBJECT

private:
    // Replaced by a new school in every init, so each test starts from its own data.
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // Both panel pointers are looked up inside m_window by openWindow. They are valid only while
    // that window lives, and cleanup destroys it.
    TeacherRegistrationPanel *m_registration = nullptr;
    TeacherListPanel *m_list = nullptr;

    void openWindow()
    {
        // Tables::Loaded opens the window with its tables already read. The findChild lookups
        // below then fail the test at once if either panel is missing.
        m_window = openSchoolWindow(*m_school, Tables::Loaded);
        QVERIFY(m_window);
        m_registration = m_window->findChild<TeacherRegistrationPanel *>();
        m_list = m_window->findChild<TeacherListPanel *>();
        QVERIFY(m_registration && m_list);
    }
    void openList()
    {
        // Switches panels through the navigation bar, as a user would, rather than by calling into
        // the panel.
        m_window->navigation().item("itemTeacherList")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::TeacherList));
    }
    // A dialog answer that presses the yes button and reports the dialog's result. It is passed to
    // MessageScript::answerDialog wherever a deletion asks for confirmation.
    static int yes(QDialog &d)
    {
        d.show();
        child<QPushButton>(&d, "yesButton")->click();
        return d.result();
    }

private Q_SLOTS:
    void init()
    {
        // Today is 15/12/2026. The registration test relies on this for its default date of
        // 15/12/2026 and for rejecting 16/12/2026 as a future date.
        Clock::setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // The fixture adds a DIRECTEUR user, the first-year subjects and the levels "1" and "2".
        // The subject and level lists in the tests pick from this data.
        QVERIFY(TestSchool::add((*m_school)[tables::Utilisateurs],
                                {{u"Utilisateur", "DIRECTEUR"}, {u"Numéro", 1}})
                > 0);
        QVERIFY(m_school->addFirstYearSubjects());
        for (const char *l : {"1", "2"})
            QVERIFY(TestSchool::add((*m_school)[tables::Niveau], {{u"Niveau", l}}) > 0);
    }

    void cleanup()
    {
        // The window is destroyed here, and the clock is restored so a later test does not inherit
        // the fixed date.
        m_window.reset();
        Clock::reset();
    }

    void registrationSavesAndShowsTheTeacher()
    {
        openWindow();
        m_window->navigation().item("itemTeacherRegistration")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::TeacherRegistration));
        auto *save = child<QPushButton>(m_registration, "saveButton");
        auto *cancel = child<QPushButton>(m_registration, "cancelButton");
        auto *date = child<QLineEdit>(m_registration, "recruitmentDateEdit");
        // A new registration starts with today's date. Save and cancel stay disabled until
        // something is typed.
        QCOMPARE(date->displayText(), QString("15/12/2026"));
        QVERIFY(!save->isEnabled() && !cancel->isEnabled());

        // typeInto goes through the field's own input handling. So the checks below see the stored
        // form: the name in capitals, each given name capitalised, and the stray x dropped from
        // the telephone.
        typeInto(child<QLineEdit>(m_registration, "nameEdit"), "haddad");
        QVERIFY(cancel->isEnabled());
        typeInto(child<QLineEdit>(m_registration, "givenNameEdit"), "karim amine");
        typeInto(child<QLineEdit>(m_registration, "addressEdit"), "5 rue des orangers");
        typeInto(child<QLineEdit>(m_registration, "telephoneEdit"), "0661x 22");
        QCOMPARE(child<QLineEdit>(m_registration, "nameEdit")->text(), QString("HADDAD"));
        QCOMPARE(child<QLineEdit>(m_registration, "givenNameEdit")->text(), QString("Karim Amine"));
        QCOMPARE(child<QLineEdit>(m_registration, "telephoneEdit")->text(), QString("0661 22"));
        auto *remark = child<QPlainTextEdit>(m_registration, "observationEdit");
        QTest::keyClicks(remark, "maths");
        QCOMPARE(remark->toPlainText(), QString("MATHS"));

        // A recruitment date after today is cleared on leaving.
        date->clear();
        // 16/12/2026 is one day after the fixed today. On focus out the field goes back to its
        // empty mask.
        typeInto(date, "16122026");
        sendFocus(date, QEvent::FocusOut);
        QCOMPARE(date->displayText(), QString("  /  /    "));
        typeInto(date, "01092025");
        sendFocus(date, QEvent::FocusOut);
        QVERIFY(!save->isEnabled()); // no subject yet

        auto *subjects = child<QComboBox>(m_registration, "supportSubjectList");
        auto *add = child<QPushButton>(m_registration, "supportAddButton");
        auto *grid = child<QTableView>(m_registration, "draftGrid");
        QVERIFY(grid->isHidden());
        // The subject list is filled on focus, so it must get focus before count() and findText()
        // are meaningful.
        sendFocus(subjects, QEvent::FocusIn);
        QCOMPARE(subjects->count(), 2);
        subjects->setCurrentIndex(subjects->findText("MATHÉMATIQUES"));
        QVERIFY(add->isEnabled());
        add->click();
        // Once MATHÉMATIQUES is added, the add button is disabled for the subject just used. Save
        // is enabled because the draft now has a subject.
        QVERIFY(!add->isEnabled());
        QVERIFY(save->isEnabled());
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(!grid->isHidden());
        // The same subject again only warns.
        subjects->setCurrentIndex(subjects->findText("FRANÇAIS"));
        subjects->setCurrentIndex(subjects->findText("MATHÉMATIQUES"));
        add->click();
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(child<QLabel>(m_registration, "draftHintLabel")->text(),
                 registrationtexts::DuplicateHint);
        // An improvement subject at a level.
        child<QComboBox>(m_registration, "courseTypeList")->setCurrentIndex(1);
        auto *improvement = child<QComboBox>(m_registration, "improvementSubjectList");
        sendFocus(improvement, QEvent::FocusIn);
        QCOMPARE(improvement->currentText(), QString("ANGLAIS"));
        child<QComboBox>(m_registration, "improvementLevelList")->setCurrentIndex(1);
        child<QPushButton>(m_registration, "improvementAddButton")->click();
        QCOMPARE(grid->model()->rowCount(), 2);

        // The script records every dialog shown while it lives. Saving shows exactly one, named
        // Form24, and writes one teacher and two subject rows.
        MessageScript script;
        save->click();
        QCOMPARE(script.dialogs(), QStringList({"Form24"}));
        QCOMPARE(m_school->countInFile(tables::Professeurs), 1);
        // The subject rows are linked to the teacher by the full name "HADDAD Karim Amine", built
        // from the capitalised name and given names.
        QCOMPARE(
            m_school->countInFile(tables::ListeMatiere, "\"Professeurs\" = 'HADDAD Karim Amine'"),
            2);
        // The panel is empty again and the list shows the new teacher with its subjects.
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::TeacherList));
        QVERIFY(child<QLineEdit>(m_registration, "nameEdit")->text().isEmpty());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), QString("HADDAD Karim Amine"));
        QCOMPARE(child<QTableView>(m_list, "subjectGrid")->model()->rowCount(), 2);
        QVERIFY(!child<QTableView>(m_list, "subjectGrid")->isHidden());
        // This first teacher of an empty school gets the code PRF0001 in the first column.
        QCOMPARE(child<QTableView>(m_list, "teacherGrid")->model()->index(0, 0).data().toString(),
                 QString("PRF0001"));
    }

    void listSearchesByMode()
    {
        // Twelve teachers are created and only the last is SAIDI, so a filter that works is shown
        // by the count dropping from 12 to 1.
        for (int i = 0; i < 12; ++i)
            m_school->addTeacher(i == 11 ? "SAIDI" : "HADDAD", "Lina",
                                 {{F::DateInscription, "01/09/2025"}});
        openWindow();
        openList();
        auto *mode = child<QComboBox>(m_list, "searchModeList");
        auto *search = child<QLineEdit>(m_list, "searchEdit");
        // RecordCount of the window's Professeurs table reflects the current search filter. It is
        // checked after each keystroke sequence.
        const Table &teachers = m_window->database()[tables::Professeurs];
        typeInto(search, "said");
        QCOMPARE(teachers.RecordCount(), 1);
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), QString("SAIDI Lina"));

        // Another mode starts from every teacher; CODE takes digits only.
        mode->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, because Qt emits that only for user choices. It
        // is emitted by hand to run the panel's mode change.
        Q_EMIT mode->activated(4);
        QVERIFY(search->text().isEmpty());
        QCOMPARE(teachers.RecordCount(), 12);
        // The letter is refused, leaving 0012. Only the twelfth teacher's code contains it.
        typeInto(search, "0a012");
        QCOMPARE(search->text(), QString("0012"));
        QCOMPARE(teachers.RecordCount(), 1);
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), QString("SAIDI Lina"));
        search->clear();
        // 99 matches no code, so the panel hides the grid and the details box rather than showing
        // an empty record.
        typeInto(search, "99");
        QCOMPARE(teachers.RecordCount(), 0);
        QVERIFY(child<QTableView>(m_list, "teacherGrid")->isHidden());
        QVERIFY(child<QWidget>(m_list, "detailsBox")->isHidden());
    }

    void fileRenamesAddsAndKeepsSubjectsInUse()
    {
        const qint64 teacher
            = m_school->addTeacher("HADDAD", "Karim", {{F::DateInscription, "01/09/2025"}});
        // The FRANÇAIS subject at level 1 is also used by the taught line below. That makes it the
        // subject the file window must refuse to remove.
        const qint64 used
            = m_school->addTeacherSubject(teacher, "HADDAD Karim", 1, 1, "FRANÇAIS", "AP1");
        const qint64 enrolment = m_school->addTaughtLine(teacher, "HADDAD Karim", 1, 1, "FRANÇAIS");
        openWindow();
        openList();
        TeacherFileWindow &file = m_list->teacherFile();
        MessageScript script;
        // The file window is modal, so all interaction happens inside this answer. The checks sit
        // in an immediately invoked lambda because a failing QCOMPARE or QVERIFY returns from the
        // enclosing function. This way a failure still reaches reject() and return, and
        // currentTestFailed is checked afterwards.
        script.answerDialog([&](QDialog &d) {
            d.show();
            [&] {
                QCOMPARE(d.windowTitle(),
                         QString("Modifier les informations de professeur : PRF0001"));
                auto *name = child<QLineEdit>(&d, "nameEdit");
                // Fields stay locked until Modifier is pressed, and they lock again after a save.
                QVERIFY(!name->isEnabled());
                child<QPushButton>(&d, "modifyButton")->click();
                QVERIFY(name->isEnabled());
                name->selectAll();
                // Typed over the selected name. It is stored in capitals, as HADDAD-BEY Karim,
                // once saved.
                QTest::keyClicks(name, "haddad-bey");
                child<QPushButton>(&d, "saveButton")->click();
                QVERIFY(!name->isEnabled());

                // The same support subject at the same level only warns.
                auto *subjects = child<QComboBox>(&d, "supportSubjectList");
                sendFocus(subjects, QEvent::FocusIn);
                subjects->setCurrentIndex(subjects->findText("FRANÇAIS"));
                child<QPushButton>(&d, "supportAddButton")->click();
                QCOMPARE(child<QLabel>(&d, "subjectHintLabel")->text(),
                         registrationtexts::DuplicateHint);
                subjects->setCurrentIndex(subjects->findText("MATHÉMATIQUES"));
                child<QPushButton>(&d, "supportAddButton")->click();
                QCOMPARE(child<QTableView>(&d, "subjectGrid")->model()->rowCount(), 2);

                // The subject an enrolment uses stays, and the hint says why.
                auto *grid = child<QTableView>(&d, "subjectGrid");
                // Row 0 is FRANÇAIS, which the taught line uses. Its removal is refused without a
                // question, leaving two rows and a warning hint.
                grid->selectRow(0);
                child<QAction>(&d, "removeSubjectAction")->trigger();
                QCOMPARE(grid->model()->rowCount(), 2);
                QVERIFY(child<QLabel>(&d, "subjectHintLabel")->text().startsWith("ATTENTION"));
                // A right click on the second removes it, whatever row was current.
                script.answerDialog(yes);
                QVERIFY(tavelo::test::chooseInRowMenu(grid, 1, "Supprimer . . ."));
                QCOMPARE(grid->model()->rowCount(), 1);

                // A change not stored is dropped at closing.
                child<QPushButton>(&d, "modifyButton")->click();
                // This second rename is typed but never saved. The reject below must leave the
                // stored name as HADDAD-BEY Karim.
                name->selectAll();
                QTest::keyClicks(name, "perdu");
            }();
            d.reject();
            return d.result();
        });
        // Return on the teacher grid opens the file window. The two dialogs recorded are the file
        // itself (Form19) and the delete confirmation (Form16).
        QTest::keyClick(child<QTableView>(m_list, "teacherGrid"), Qt::Key_Return);
        QCOMPARE(script.dialogs(), QStringList({"Form19", "Form16"}));
        // Failures inside the dialog answer only return from the inner lambda, so they are caught
        // here.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!file.isVisible());
        const QString renamed("HADDAD-BEY Karim");
        // The saved rename reaches the teacher row, its subject row and the taught line.
        // MATHÉMATIQUES was removed, so exactly one subject row is left, the one still in use.
        QCOMPARE(m_school->rowInFile(tables::Professeurs, teacher).value("NomPrénom").toString(),
                 renamed);
        QCOMPARE(m_school->rowInFile(tables::ListeMatiere, used).value("Professeurs").toString(),
                 renamed);
        QCOMPARE(
            m_school->rowInFile(tables::PlanningCours, enrolment).value("Professeur").toString(),
            renamed);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 1);
        QVERIFY(!m_school->rowInFile(tables::ListeMatiere, used).isEmpty());
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), renamed);
    }

    void pictureIsStoredAtOnceWithTheFieldsTypedBefore()
    {
        const qint64 teacher
            = m_school->addTeacher("HADDAD", "Karim", {{F::DateInscription, "01/09/2025"}});
        QTemporaryDir dir;
        const QString png = dir.filePath("photo.png");
        // A 300×200 source image. It is expected back at 144×96, the same 3:2 shape scaled by
        // 0.48.
        QVERIFY(writePicture(png, QSize(300, 200), Qt::darkCyan));
        openWindow();
        openList();
        MessageScript script;
        // The file chooser is answered with this PNG. Only the double-click after Modifier is
        // expected to take it.
        script.answerFileName(png);
        script.answerDialog([&](QDialog &d) {
            d.show();
            auto *picture = child<QLabel>(&d, "portraitLabel");
            // Locked: a double-click chooses nothing.
            QTest::mouseDClick(picture, Qt::LeftButton);
            child<QPushButton>(&d, "modifyButton")->click();
            auto *address = child<QLineEdit>(&d, "addressEdit");
            address->selectAll();
            QTest::keyClicks(address, "cite des pins");
            QTest::mouseDClick(picture, Qt::LeftButton);
            // The dialog is rejected, yet the picture and the address typed before it are already
            // in the file. Choosing a picture stores at once, together with the fields typed so
            // far.
            d.reject();
            return d.result();
        });
        m_list->OpenTeacherFile(false);
        const QVariantMap stored = m_school->rowInFile(tables::Professeurs, teacher);
        // The address typed in lower case is stored in capitals.
        QCOMPARE(stored.value("Adresse").toString(), QString("CITE DES PINS"));
        const QImage kept = QImage::fromData(stored.value("Portrait").toByteArray());
        QCOMPARE(kept.size(), QSize(144, 96));

        // A second opening clears the picture. Again this is stored before the dialog is rejected,
        // leaving Portrait null.
        script.answerDialog([&](QDialog &d) {
            d.show();
            child<QPushButton>(&d, "modifyButton")->click();
            child<QAction>(&d, "clearPictureAction")->trigger();
            d.reject();
            return d.result();
        });
        m_list->OpenTeacherFile(false);
        QVERIFY(m_school->rowInFile(tables::Professeurs, teacher).value("Portrait").isNull());
    }

    void deletionsAskAndKeepWhatIsUsed()
    {
        const qint64 first
            = m_school->addTeacher("HADDAD", "Karim", {{F::DateInscription, "01/09/2025"}});
        const qint64 second
            = m_school->addTeacher("SAIDI", "Lina", {{F::DateInscription, "01/09/2025"}});
        // The subject rows are set up so that HADDAD has one, and SAIDI has kept, which the taught
        // line uses, and free, at level 2, which nothing uses.
        m_school->addTeacherSubject(first, "HADDAD Karim", 1, 1, "FRANÇAIS", "AP1");
        const qint64 kept
            = m_school->addTeacherSubject(second, "SAIDI Lina", 1, 1, "FRANÇAIS", "AP1");
        const qint64 free = m_school->addTeacherSubject(second, "SAIDI Lina", 2, 1, "ANGLAIS", "1");
        m_school->addTaughtLine(second, "SAIDI Lina", 1, 1, "FRANÇAIS");
        openWindow();
        openList();
        auto *teacherGrid = child<QTableView>(m_list, "teacherGrid");
        auto *subjectGrid = child<QTableView>(m_list, "subjectGrid");
        // The arrow key moves to the second teacher and its subjects.
        teacherGrid->setFocus();
        // The teacher grid needs focus for the arrow key. Moving down to SAIDI loads the two
        // subjects of that teacher.
        QTest::keyClick(teacherGrid, Qt::Key_Down);
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), QString("SAIDI Lina"));
        QCOMPARE(subjectGrid->model()->rowCount(), 2);

        MessageScript script;
        subjectGrid->selectRow(0);
        child<QAction>(m_list, "removeSubjectAction")->trigger();
        // A used subject is refused before any confirmation, so the script records no dialog.
        QVERIFY(script.dialogs().isEmpty()); // in use: no question, nothing deleted
        // A right click on the second subject removes that one, not the row still current.
        script.answerDialog(yes);
        QVERIFY(tavelo::test::chooseInRowMenu(subjectGrid, 1, "Supprimer . . ."));
        QVERIFY(m_school->rowInFile(tables::ListeMatiere, free).isEmpty());
        QVERIFY(!m_school->rowInFile(tables::ListeMatiere, kept).isEmpty());

        // Back on HADDAD, deleting the teacher asks once. The two Form16 entries are the earlier
        // subject confirmation and this one.
        QTest::keyClick(teacherGrid, Qt::Key_Up);
        script.answerDialog(yes);
        child<QAction>(m_list, "deleteTeacherAction")->trigger();
        QCOMPARE(script.dialogs(), QStringList({"Form16", "Form16"}));
        // ListeMatiere went from 3 rows to 2 when free was removed, then to 1 when HADDAD's
        // subject left with him. Only kept remains.
        QCOMPARE(m_school->countInFile(tables::Professeurs), 1);
        QCOMPARE(m_school->countInFile(tables::ListeMatiere), 1);
        QCOMPARE(child<QLabel>(m_list, "nameValue")->text(), QString("SAIDI Lina"));

        // What remains prints: the list, and the file with the subject the teacher kept.
        QDir().mkpath(m_school->folder().reportsFolder());
        // The reports are printed from the shipped report definitions, copied into the school's
        // reports folder.
        for (const char *name : {"ListeProfesseurs.json", "FichierProfesseur.json"})
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        QTemporaryDir out;
        // Queues the output file name and a dialog answer that saves the report when the dialog
        // offers saveReportAction. It then triggers the print entry and returns the saved text, or
        // an empty string if nothing was written.
        auto printed = [&](const char *entry, const QString &file) {
            script.answerFileName(out.filePath(file));
            script.answerDialog([](QDialog &dialog) {
                if (QAction *save = dialog.findChild<QAction *>("saveReportAction"))
                    save->trigger();
                return int(QDialog::Rejected);
            });
            child<QAction>(m_list, entry)->trigger();
            QFile text(out.filePath(file));
            return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
        };
        const QString list = printed("printTeacherListAction", "liste.txt");
        QVERIFY2(list.contains("SAIDI"), qPrintable(list));
        const QString file = printed("printTeacherFileAction", "fiche.txt");
        QVERIFY2(
            file.contains("SAIDI")
                && file.contains(
                    m_school->rowInFile(tables::ListeMatiere, kept).value("Matiere").toString()),
            qPrintable(file));
        // No message box was raised anywhere in the deletions or the printing.
        QVERIFY(script.messages().empty());
    }

    void assignmentStoresTheChosenNamesake()
    {
        m_school->addTeacher("HADDAD", "Karim", {{F::DateInscription, "01/09/2025"}});
        // Two teachers with the same name. Only their codes, PRF0001 and PRF0002, tell them apart
        // in the assignment list.
        const qint64 second
            = m_school->addTeacher("HADDAD", "Karim", {{F::DateInscription, "01/09/2025"}});
        // A taught line with teacher id 0 and the name "RIEN !" stands for a course with no
        // teacher yet.
        const qint64 enrolment = m_school->addTaughtLine(0, "RIEN !", 1, 1, "FRANÇAIS");
        openWindow();
        MessageScript script;
        script.answerDialog([&](QDialog &d) {
            d.show();
            auto *list = child<QComboBox>(&d, "teacherList");
            auto *save = child<QPushButton>(&d, "saveButton");
            [&] {
                QCOMPARE(d.objectName(), QString("Form17"));
                QCOMPARE(list->count(), 2);
                // The dialog opens with nothing chosen and save disabled. A namesake can only be
                // picked deliberately.
                QCOMPARE(list->currentIndex(), -1);
                QVERIFY(!save->isEnabled());
                QCOMPARE(list->itemText(1), QString("HADDAD Karim (PRF0002)"));
            }();
            // Index 1 is the second namesake, PRF0002. Saving must store that teacher's id, not
            // the first row found by name.
            list->setCurrentIndex(1);
            save->click();
            return d.result();
        });
        QVERIFY(openCourseAssignment(m_window.get(), m_window->database(), enrolment));
        const QVariantMap row = m_school->rowInFile(tables::PlanningCours, enrolment);
        // The stored id identifies the chosen namesake. The name alone would fit both teachers.
        QCOMPARE(row.value("CodeProfesseur").toLongLong(), second);
        QCOMPARE(row.value("Professeur").toString(), QString("HADDAD Karim"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot, calling init before each
// test and cleanup after it.
QTEST_MAIN(TestTeacherScreens)
#include "tst_teacherscreens.moc"
