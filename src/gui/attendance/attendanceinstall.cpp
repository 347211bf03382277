/*
 * Wires the attendance screens into the workspace: a navigation entry that opens the absentees
 * dialog for today, a settings page, and a history entry in the student list's row menu.
 * openRollCall runs the roll call dialog for one class and date. The key AbsenteesItem ties the
 * navigation entry to its action.
 */
#include "gui/attendance/attendanceinstall.h"

#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"
#include "gui/attendance/absenteeswindow.h"
#include "gui/attendance/attendancesettingspage.h"
#include "gui/attendance/historywindow.h"
#include "gui/attendance/rollcalldialog.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"
#include "gui/settings/settingspages.h"
#include "gui/students/studentlistpanel.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/messages.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace tavelo {

namespace {

const QString AbsenteesItem = QStringLiteral("itemAbsentees");

QString studentName(Database &db, qint64 student)
{
    // Stays empty when no student row has that code.
    QString name;
    db[tables::Etudiant].visit(where::key(fields::Etudiant::Code, student),
                               [&name](const RowRef &row) {
                                   name = row.text(fields::Etudiant::NomPrenom);
                                   return false;
                               });
    return name;
}

} // namespace

void openRollCall(const Services &services, const QString &classCode, const QDate &date,
                  QWidget *parent)
{
    Session &session = services.session;
    // The account is read from the session each time the dialog calls this function, so the name
    // reflects who is logged in at save time.
    RollCallDialog dialog(
        services.db, [&session] { return session.userName(); }, parent);
    // Both tables are refreshed before the session opens, so the dialog reads current marks and
    // planning.
    services.db[tables::Presences].Refresh();
    services.db[tables::PlanningCours].Refresh();
    dialog.openSession(classCode, date);
    Messages::exec(dialog);
}

void installAttendanceScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    workspace.navigation().addNavigationItem(
        "sectionStudents",
        {"itemAbsentees", QStringLiteral("Absents du jour"),
         QStringLiteral("Les étudiants absents d'un jour, avec leur téléphone"), "calendar"});
    addSettingsPage(workspace, QStringLiteral("Présences"), [](const SchoolSettings &settings) {
        return std::make_unique<AttendanceSettingsPage>(settings);
    });
    // services is copied into the lambda, because the lambda outlives this call.
    workspace.setNavigationAction(AbsenteesItem, [services] {
        AbsenteesWindow absentees(services.db, Clock::today(), &services.workspace.window());
        Messages::exec(absentees);
    });

    // The history of the student the clerk chose in the student list, from its row menu.
    auto *students = workspace.window().findChild<StudentListPanel *>();
    auto *grid
        = students ? students->findChild<QTableView *>(QStringLiteral("studentGrid")) : nullptr;
    // Without the student list or its grid, only the history entry is skipped; the navigation
    // entry and the settings page are already installed.
    if (!grid)
        return;
    QMenu *menu = students->studentMenu();
    // Before the deletion, which stays last.
    auto *history = new QAction(QStringLiteral("Présences . . ."), menu);
    const QList<QAction *> entries = menu->actions();
    // On an empty menu the anchor is null, and Qt then appends the action.
    menu->insertAction(entries.isEmpty() ? nullptr : entries.last(), history);
    history->setObjectName(QStringLiteral("studentAttendanceAction"));
    QObject::connect(menu, &QMenu::aboutToShow, history,
                     [history, grid] { history->setEnabled(chosenKey(grid) > 0); });
    QObject::connect(history, &QAction::triggered, students, [services, grid, students] {
        const qint64 student = chosenKey(grid);
        // The key is read again when the action fires; a key of zero or less opens nothing.
        if (student <= 0)
            return;
        AttendanceHistoryWindow window(services.db, student, studentName(services.db, student),
                                       students);
        Messages::exec(window);
    });
}

} // namespace tavelo
