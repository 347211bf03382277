/*
 * Installs the teacher screens into the workspace. It registers the teacher deletions, then places
 * a registration panel and a list panel into their work panels. It wires navigation, Escape, the
 * course-assignment hook, the teacher file opener and global search to those panels. After a save
 * it shows a confirmation, empties the registration and shows the saved teacher in the list. The
 * deletions are registered even when either work panel is missing, in which case nothing else is
 * set up.
 */
#include "gui/teachers/teachersinstall.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/teachers/teacherdeletion.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/students/courseassignmenthook.h"
#include "gui/teachers/courseassignmentwindow.h"
#include "gui/teachers/savedteacherwindow.h"
#include "gui/teachers/teacherlistpanel.h"
#include "gui/teachers/teacherregistrationpanel.h"
#include "gui/widgets/messages.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

// Lays `body` into the work panel's body widget with 6 px margins and hands the same pointer back,
// so the caller keeps its own type.
template<typename Body> Body *placeIn(WorkPanel *panel, Body *body)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(body);
    return body;
}

} // namespace

void installTeacherScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    addTeacherDeletions(services.deletions);
    WorkPanel *registrationPanel = workspace.panel(PanelId::TeacherRegistration);
    WorkPanel *listPanel = workspace.panel(PanelId::TeacherList);
    if (!registrationPanel || !listPanel)
        return;
    // The workspace is captured by reference and this callable is copied into both panels, so the
    // workspace must outlive them.
    const auto confirm = [&workspace](const DeletionRequest &request) {
        return workspace.ConfirmDeletion(request);
    };
    auto *registration
        = placeIn(registrationPanel,
                  new TeacherRegistrationPanel(services.db, confirm, registrationPanel->body()));
    auto *list = placeIn(listPanel, new TeacherListPanel(services.db, confirm, listPanel->body()));

    workspace.setNavigationAction(QStringLiteral("itemTeacherRegistration"),
                                  [registration] { registration->OpenTeacherRegistration(); });
    workspace.setNavigationAction(QStringLiteral("itemTeacherList"),
                                  [list] { list->OpenTeacherList(); });
    // The first callable cancels the registration; the second reports whether the registration
    // holds input.
    workspace.addEscapeHook([registration] { registration->CancelTeacherRegistration(); },
                            [registration] { return registration->holdsInput(); });
    // From both course grids the list offers every teacher, read afresh: a search left in the
    // teacher list must not hide the teacher the clerk came for.
    setCourseAssignmentHook([services](QWidget *parent, qint64 planningKey) {
        Table &teachers = services.db[tables::Professeurs];
        teachers.ClearFilter();
        teachers.Refresh();
        openCourseAssignment(parent, services.db, planningKey);
    });
    // Clears the hook once the main window is destroyed, so that it is not left holding the
    // captured services past the window.
    QObject::connect(&workspace.window(), &QObject::destroyed,
                     [] { setCourseAssignmentHook(nullptr); });
    workspace.setTeacherFileOpener([list] { list->OpenTeacherFile(true); });
    // The result is not used; only a search in teacher mode moves the list.
    workspace.followGlobalSearch(list, [list](SearchMode mode, GlobalSearchResult) {
        if (mode == SearchMode::Teachers)
            list->followGlobalSearch();
    });

    // The window is the connection's context, so this slot no longer runs once the window is gone.
    QObject::connect(registration, &TeacherRegistrationPanel::saved, &workspace.window(),
                     [&workspace, registration, list](qint64 teacherKey) {
                         // The modal confirmation returns before the reset; `false` leaves the
                         // recruitment date empty.
                         SavedTeacherWindow confirmation(&workspace.window());
                         Messages::exec(confirmation);
                         // ConfirmTeacherSaved, however the window closed: a registration left
                         // filled after its save could be saved twice.
                         registration->resetPanel(false);
                         // The list panel is shown first, then the saved key is chosen in it.
                         workspace.ShowPanel(PanelId::TeacherList);
                         list->showTeacher(teacherKey);
                     });
}

} // namespace tavelo
