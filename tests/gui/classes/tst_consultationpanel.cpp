/*
 * Exercises the consultation panel of the main window through its lists, grids, radio options and
 * context menus, as a clerk would. `init` seeds subjects, groups, a level, a settings value and
 * five enrolments, and copies the shipped report definitions into the school's reports folder. It
 * then opens and activates the window and clicks the Consultation item, so `m_panel` points at the
 * live panel. `presenceView` walks the presence filters down to printing a list and an attendance
 * sheet. `classView` filters and prints the class list, and `rollCallFromTheClassView` records a
 * roll call by keyboard and then corrects it by mouse. Dialogs are answered by `MessageScript`
 * callbacks queued before the action that raises them.
 */
#include "core/classes/classview.h"
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "gui/classes/attendancesheetdialog.h"
#include "gui/classes/classregisterscreens.h"
#include "gui/classes/consultationpanel.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/rowmenu.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace P = tavelo::fields::PlanningCours;
namespace Par = tavelo::fields::Parametres;

// The consultation panel in the main window, as a clerk drives it.
class TestConsultationPanel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // Found after navigation in `init`; the window owns it, so it goes when `m_window` is reset.
    ConsultationPanel *m_panel = nullptr;

    // Finds a named control anywhere under the panel.
    template<typename T> T *find(const char *name) { return child<T>(m_panel, name); }

    // Adds one `PlanningCours` row taught by SAADI; status 1 is labelled "Actif" and any other
    // status "En attente".
    void enrol(const QString &student, int course, const QString &level, const QString &subject,
               const QString &group, const QString &code, int status, const QString &day)
    {
        QVERIFY(TestSchool::add((*m_school)[tables::PlanningCours],
                                {{P::Etudiant, student},
                                 {P::CodeCours, course},
                                 {P::Niveau, level},
                                 {P::Matiere, subject},
                                 {P::Groupe, group},
                                 {P::CodeBadge, code},
                                 {P::CodeStatu, status},
                                 {P::Statu, status == 1 ? "Actif" : "En attente"},
                                 {P::Jours1, day},
                                 {P::Professeur, "SAADI"}})
                > 0);
    }

    // Chooses an entry of a list as a clerk does, by its text.
    void choose(const char *list, const QString &item)
    {
        QComboBox *box = find<QComboBox>(list);
        // Looks the entry up by its shown text, so the test fails with that text if the list does
        // not hold it.
        const int index = box->findText(item);
        QVERIFY2(index >= 0, qPrintable(item));
        box->setCurrentIndex(index);
        // `setCurrentIndex` alone does not emit `activated`, which Qt sends only for a user's
        // choice. The signal is emitted by hand so that the panel reacts as it would to a click.
        Q_EMIT box->activated(index);
    }

    QString selected(const char *list)
    {
        QComboBox *box = find<QComboBox>(list);
        // Gives an empty string when nothing is chosen, so a cleared list compares equal to
        // `QString()`.
        return box->currentIndex() < 0 ? QString() : box->currentText();
    }

    QStringList gridColumn(const char *grid, int column)
    {
        return columnTexts(find<QTableView>(grid), column);
    }

private Q_SLOTS:
    void init()
    {
        // Pins the day to 25/01/2026; the roll call later records under this date.
        Clock::setNow(QDateTime(QDate(2026, 1, 25), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        // Two support subjects under AP1 and one improvement subject fill the subject lists of
        // both views.
        m_school->addSupportSubject("AP1", "FR", "FRANÇAIS", 500);
        m_school->addSupportSubject("AP1", "MA", "MATH", 500);
        m_school->addImprovementSubject("AN", "ANGLAIS");
        // Groups A and B are what `presenceGroup` offers.
        for (const char *group : {"A", "B"})
            QVERIFY(TestSchool::add((*m_school)[tables::Groupe], {{fields::Groupe::Groupe, group}})
                    > 0);
        QVERIFY(TestSchool::add((*m_school)[tables::Niveau], {{fields::Niveau::Niveau, "NIVEAU 1"}})
                > 0);
        // `presenceView` later checks that printing leaves this settings value as it is.
        QVERIFY(TestSchool::add((*m_school)[tables::Parametres], {{Par::NT5, "Agrément 42"}}) > 0);
        // ALI is active in AP1 FRANÇAIS A, and MINA and SAMI wait in FRANÇAIS B. NORA is active in
        // MATH A, and YANIS is active in NIVEAU 1 ANGLAIS A under course 2.
        enrol("ALI", 1, "AP1", "FRANÇAIS", "A", "AP1.FR.A", 1, "DIMANCHE");
        enrol("MINA", 1, "AP1", "FRANÇAIS", "B", "AP1.FR.B", 2, "LUNDI");
        enrol("SAMI", 1, "AP1", "FRANÇAIS", "B", "AP1.FR.B", 2, "LUNDI");
        enrol("NORA", 1, "AP1", "MATH", "A", "AP1.MA.A", 1, "SAMEDI");
        enrol("YANIS", 2, "NIVEAU 1", "ANGLAIS", "A", "N1.AN.A", 1, "JEUDI");
        // The definitions the panel prints, as the school's own folder holds them.
        QDir().mkpath(m_school->folder().reportsFolder());
        // Copies the Consultation, Classes* and FeuillePrésence* definitions from
        // `TAVELO_SHIPPED_REPORTS`.
        for (const QString &name :
             QDir(TAVELO_SHIPPED_REPORTS)
                 .entryList({"Consultation.json", "Classes*.json", "FeuillePrésence*.json"}))
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        m_window = openSchoolWindow(*m_school);
        m_window->activateWindow();
        // Later focus changes through `setFocus` are checked against the active window, so `init`
        // waits until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Clicking the navigation item shows the panel, which is only then looked up.
        m_window->navigation().item("itemConsultation")->click();
        m_panel = m_window->findChild<ConsultationPanel *>("ConsultationPanel");
        QVERIFY(m_panel);
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
    }

    void presenceView()
    {
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::Consultation));
        QVERIFY(find<QRadioButton>("presenceOption")->isChecked());
        // The presence view opens with type SOUTIENS and no level, and without a result box or a
        // count.
        QCOMPARE(selected("presenceType"), QString("SOUTIENS"));
        QCOMPARE(selected("presenceLevel"), QString());
        QVERIFY(!find<QWidget>("presenceResultBox")->isVisible());
        QVERIFY(!find<QLabel>("countLabel")->isVisible());

        choose("presenceLevel", "AP1");
        // GS is the level list's first entry.
        QCOMPARE(find<QComboBox>("presenceLevel")->findText("GS"), 0);
        // Choosing the level picks its first subject, FRANÇAIS.
        QCOMPARE(selected("presenceSubject"), QString("FRANÇAIS"));
        // Without a group nothing shows.
        QVERIFY(!find<QWidget>("presenceResultBox")->isVisible());
        // Giving the group list mouse focus fills it and selects A, but that alone brings no
        // result; only the `activated` choice of B does.
        find<QComboBox>("presenceGroup")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(selected("presenceGroup"), QString("A"));
        choose("presenceGroup", "B");
        QVERIFY(find<QWidget>("presenceResultBox")->isVisible());
        // MINA and SAMI are the two students of AP1 FRANÇAIS B.
        QCOMPARE(find<QLabel>("countLabel")->text(), QString("2"));
        QCOMPARE(find<QLabel>("countLabel")->toolTip(), QString("Nombre d'étudiants"));
        QTableView *grid = find<QTableView>("presenceGrid");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("ÉTUDIANT"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("TÉLÉPHONE"));
        QCOMPARE(gridColumn("presenceGrid", 0), (QStringList{"MINA", "SAMI"}));

        // Another subject keeps the group: nobody in MATH B, count 0, no grid.
        choose("presenceSubject", "MATH");
        QCOMPARE(find<QLabel>("countLabel")->text(), QString("0"));
        QVERIFY(find<QLabel>("countLabel")->isVisible());
        QVERIFY(!find<QWidget>("presenceResultBox")->isVisible());
        // Another level clears the group: nothing shows until one is chosen again.
        choose("presenceLevel", "AP1");
        // Choosing a level again, even the same AP1, clears the group.
        QCOMPARE(selected("presenceGroup"), QString());
        QVERIFY(!find<QLabel>("countLabel")->isVisible());
        QVERIFY(!find<QWidget>("presenceResultBox")->isVisible());

        // The list prints with the four choices in place of the fifth header line.
        find<QComboBox>("presenceGroup")->setFocus(Qt::TabFocusReason);
        choose("presenceGroup", "B");
        QCOMPARE(gridColumn("presenceGrid", 0), (QStringList{"MINA", "SAMI"}));
        // The second row chosen: its student becomes the current one.
        QTest::mouseClick(find<QTableView>("presenceGrid")->viewport(), Qt::LeftButton, {},
                          find<QTableView>("presenceGrid")
                              ->visualRect(find<QTableView>("presenceGrid")->model()->index(1, 0))
                              .center());
        // Clicking row 1 moves the `PlanningCours` table's current record to SAMI.
        QCOMPARE(m_window->database()[tables::PlanningCours].text(P::Etudiant), QString("SAMI"));
        MessageScript script;
        QString preview;
        // Rejects the preview and keeps its title, which names the report that was printed.
        script.answerDialog([&preview](QDialog &dialog) {
            preview = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        // `menuEntry` finds the action by its text in the panel's student menu.
        menuEntry(m_panel->studentMenu(), "Imprimer cette liste . . .")->trigger();
        QCOMPARE(preview, QString("Aperçu avant impression — Consultation"));
        // Printing leaves the settings value NT5 as `init` wrote it.
        QCOMPARE(m_window->database()[tables::Parametres].findValue(QString(), Par::NT5).toString(),
                 QString("Agrément 42"));

        // The sheet's dialog: option 4, today and the next three weeks; 8 shows the rest.
        QStringList shownDates;
        bool eighthHiddenAtFirst = false;
        script.answerDialog([&](QDialog &dialog) {
            auto &sheet = static_cast<AttendanceSheetDialog &>(dialog);
            sheet.show();
            // The eighth date field stays hidden until the eight-date option is chosen.
            eighthHiddenAtFirst = !sheet.dateEdit(7)->isVisible();
            sheet.findChild<QRadioButton *>("eightOption")->click();
            QLineEdit *first = sheet.dateEdit(0);
            first->selectAll();
            // Typing 28/01/2026 over the first date sets the other seven a week apart: 04/02,
            // 11/02 and so on up to 18/03/2026.
            QTest::keyClicks(first, "28012026");
            for (int i = 0; i < 8; ++i)
                shownDates << sheet.dateEdit(i)->text();
            // Printing from inside the sheet dialog raises the preview, which the next queued
            // answer handles.
            sheet.findChild<QPushButton *>("printButton")->click();
            return int(QDialog::Accepted);
        });
        script.answerDialog([&preview](QDialog &dialog) {
            preview = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        menuEntry(m_panel->studentMenu(), "Imprimer la feuille de présence . . .")->trigger();
        QVERIFY(eighthHiddenAtFirst);
        QCOMPARE(shownDates,
                 (QStringList{"28/01/2026", "04/02/2026", "11/02/2026", "18/02/2026", "25/02/2026",
                              "04/03/2026", "11/03/2026", "18/03/2026"}));
        // The eight-date sheet prints with the FeuillePrésence1-8 definition.
        QCOMPARE(preview, QString("Aperçu avant impression — FeuillePrésence1-8"));
        // `dialogs()` lists object names in order: the list's preview, the sheet dialog Form9,
        // then the sheet's preview.
        QCOMPARE(script.dialogs(), (QStringList{"ApercuEtat", "Form9", "ApercuEtat"}));

        // "Annuler" leaves the type only.
        find<QPushButton>("presenceCancelButton")->click();
        QCOMPARE(selected("presenceType"), QString("SOUTIENS"));
        QCOMPARE(selected("presenceLevel"), QString());
        // Cancelling deletes nothing: the five enrolments remain.
        QCOMPARE(m_window->database()[tables::PlanningCours].RecordCount(), 5);
        QVERIFY(!find<QWidget>("presenceResultBox")->isVisible());
    }

    void classView()
    {
        // `click()`, unlike `setChecked`, emits `clicked` as a user's click would, so the panel
        // switches views.
        find<QRadioButton>("classOption")->click();
        QVERIFY(find<QWidget>("classView")->isVisible());
        QVERIFY(!find<QWidget>("presenceView")->isVisible());
        choose("classType", "PERFECTIONNEMENT");
        // For PERFECTIONNEMENT the level box is titled "Niveau" and the grid holds YANIS's class
        // only.
        QCOMPARE(find<QWidget>("classLevelBox")->property("title").toString(), QString("Niveau"));
        QCOMPARE(gridColumn("classGrid", 0), QStringList{"N1.AN.A"});
        choose("classType", "SOUTIENS");
        // SOUTIENS selects GS as the level, and the grid shows all three AP1 classes.
        QCOMPARE(selected("classLevel"), QString("GS"));
        QCOMPARE(gridColumn("classGrid", 0), (QStringList{"AP1.FR.A", "AP1.FR.B", "AP1.MA.A"}));
        QCOMPARE(find<QLabel>("countLabel")->text(), QString("3"));
        QCOMPARE(find<QLabel>("countLabel")->toolTip(), QString("Nombre des classes"));
        choose("classLevel", "AP1");
        choose("classSubject", "MATH");
        // Choosing the subject MATH narrows the grid to AP1.MA.A.
        QCOMPARE(gridColumn("classGrid", 0), QStringList{"AP1.MA.A"});
        // Choosing AP1 again drops the subject filter. Column 2 then counts 1 for ALI, 2 for MINA
        // and SAMI, and 1 for NORA, and column 3 gives each class's day.
        choose("classLevel", "AP1");
        QCOMPARE(gridColumn("classGrid", 2), (QStringList{"1", "2", "1"}));
        QCOMPARE(gridColumn("classGrid", 3), (QStringList{"DIMANCHE", "LUNDI", "SAMEDI"}));

        // The half-hour rebuild of the register leaves the view and its days alone.
        m_window->findChild<ClassRegisterScreens *>("ClassRegisterScreens")->classRegisterTick();
        // The rebuild writes one register row per class: four, from five enrolments.
        QCOMPARE(m_school->countInFile(tables::Classes), 4);
        QCOMPARE(gridColumn("classGrid", 3), (QStringList{"DIMANCHE", "LUNDI", "SAMEDI"}));
        // "En attente" leaves only AP1.FR.B.
        menuEntry(m_panel->classMenu(), "En attente . . .")->trigger();
        QCOMPARE(gridColumn("classGrid", 0), QStringList{"AP1.FR.B"});
        // SAMEDI then shows the active AP1.MA.A, so the day entry does not keep the waiting
        // filter.
        menuEntry(m_panel->classMenu(), "SAMEDI")->trigger();
        QCOMPARE(gridColumn("classGrid", 0), QStringList{"AP1.MA.A"});
        menuEntry(m_panel->classMenu(), "VENDREDI")->trigger();
        // No class meets on VENDREDI: the count reads 0 and the result box hides.
        QCOMPARE(find<QLabel>("countLabel")->text(), QString("0"));
        QVERIFY(!find<QWidget>("classResultBox")->isVisible());
        menuEntry(m_panel->classMenu(), "Tous les statu")->trigger();
        // "Tous les statu" brings back all three AP1 classes.
        QCOMPARE(find<QLabel>("countLabel")->text(), QString("3"));

        MessageScript script;
        QString preview;
        script.answerDialog([&preview](QDialog &dialog) {
            preview = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        menuEntry(m_panel->classMenu(), "Imprimer la liste des classes . . .")->trigger();
        // The class list prints with the Classes1 definition.
        QCOMPARE(preview, QString("Aperçu avant impression — Classes1"));

        find<QPushButton>("classCancelButton")->click();
        // Cancelling clears the level and hides the result box.
        QCOMPARE(selected("classLevel"), QString());
        QVERIFY(!find<QWidget>("classResultBox")->isVisible());
        // Going back to the presence view resets it.
        find<QRadioButton>("presenceOption")->click();
        QVERIFY(find<QWidget>("presenceView")->isVisible());
        QCOMPARE(selected("presenceLevel"), QString());
    }

    // The roll call of the class the clerk right-clicks (the second one), marked with the
    // keyboard: A and R mark a student and go to the next, Space turns a mark over, Ctrl+Enter
    // saves; a session opened again shows its marks.
    void rollCallFromTheClassView()
    {
        // Selects the AP1 classes as in `classView`.
        find<QRadioButton>("classOption")->click();
        choose("classType", "SOUTIENS");
        choose("classLevel", "AP1");
        QCOMPARE(gridColumn("classGrid", 0), (QStringList{"AP1.FR.A", "AP1.FR.B", "AP1.MA.A"}));
        auto *grid = find<QTableView>("classGrid");
        // Row 0 is selected, but the menu is opened on row 1, so the roll call must follow the
        // menu's row.
        grid->selectRow(0);

        MessageScript script;
        QString title;
        QStringList shown;
        // The roll call is modal, so all marking happens inside the answer callback.
        script.answerDialog([&](QDialog &dialog) {
            title = dialog.windowTitle();
            auto *calls = dialog.findChild<QTableWidget *>("rollCallGrid");
            for (int row = 0; row < calls->rowCount(); ++row)
                shown << calls->item(row, 0)->text() + '=' + calls->item(row, 2)->text();
            // A marks MINA absent and moves to SAMI. R marks SAMI late, Up goes back to MINA,
            // Space turns her absence into excusé, and Ctrl+Return saves.
            QTest::keyClick(calls, Qt::Key_A);
            QTest::keyClick(calls, Qt::Key_R);
            QTest::keyClick(calls, Qt::Key_Up);
            QTest::keyClick(calls, Qt::Key_Space); // absent → excusé
            QTest::keyClick(calls, Qt::Key_Return, Qt::ControlModifier);
            // The state line is read after the save, with the totals of the marks just given.
            shown << dialog.findChild<QLabel *>("stateLabel")->text();
            return int(QDialog::Rejected);
        });
        // `chooseInRowMenu` opens row 1's context menu and picks the entry by its text.
        QVERIFY(chooseInRowMenu(grid, 1, "Faire l'appel . . ."));
        QCOMPARE(title, QString("Faire l'appel : AP1.FR.B"));
        QCOMPARE(shown.mid(0, 2), (QStringList{"MINA=présent", "SAMI=présent"}));
        QCOMPARE(shown.value(2),
                 QString("L'appel du 25/01/2026 est enregistré : 0 présent(s) · 0 "
                         "absent(s) · 1 excusé(s) · 1 retard(s)."));
        // Two `Presences` rows are saved for AP1.FR.B, dated by the pinned clock.
        QCOMPARE(m_school->countInFile(tables::Presences,
                                       "\"Classe\" = 'AP1.FR.B' AND \"Date\" = '2026-01-25'"),
                 2);
        QCOMPARE(m_school->countInFile(tables::Presences, "\"Marque\" = 'EXCUSÉ'"), 1);
        QCOMPARE(m_school->countInFile(tables::Presences, "\"Marque\" = 'RETARD'"), 1);

        // The same session again, from the mouse: its marks, and a correction by a button.
        script.answerDialog([&](QDialog &dialog) {
            auto *calls = dialog.findChild<QTableWidget *>("rollCallGrid");
            // Reopening the same class and day reloads the saved marks.
            shown = {calls->item(0, 2)->text(), calls->item(1, 2)->text()};
            // Clicks SAMI's row so that the P button marks him present before saving.
            QTest::mouseClick(calls->viewport(), Qt::LeftButton, {},
                              calls->visualItemRect(calls->item(1, 0)).center());
            dialog.findChild<QPushButton *>("markPButton")->click();
            dialog.findChild<QPushButton *>("saveButton")->click();
            return int(QDialog::Rejected);
        });
        QVERIFY(chooseInRowMenu(grid, 1, "Faire l'appel . . ."));
        QCOMPARE(shown, (QStringList{"excusé", "retard"}));
        // Saving again rewrites the session's two rows: SAMI becomes PRÉSENT, and the file still
        // holds two rows.
        QCOMPARE(m_school->countInFile(tables::Presences, "\"Marque\" = 'PRÉSENT'"), 1);
        QCOMPARE(m_school->countInFile(tables::Presences), 2);
    }
};

// Runs each private slot as a test, with `init` before it and `cleanup` after it.
QTEST_MAIN(TestConsultationPanel)
#include "tst_consultationpanel.moc"
