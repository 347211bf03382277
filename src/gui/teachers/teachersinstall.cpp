#include "gui/teachers/teachersinstall.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/teachers/teacherdeletion.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/students/courseassignmenthook.h"
#include "gui/teachers/courseassignmentwindow.h"
#include "gui/teachers/savedteacherwindow.h"
#include "gui/teachers/teacherlistpanel.h"
#include "gui/teachers/teacherregistrationpanel.h"
#include "gui/widgets/messages.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

template<typename Body> Body *placeIn(WorkPanel *panel, Body *body)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(body);
    return body;
}

} // namespace

void installTeacherScreens(MainWindow &window)
{
    addTeacherDeletions(window.deletions());
    WorkPanel *registrationPanel = window.panel(panels::TeacherRegistration);
    WorkPanel *listPanel = window.panel(panels::TeacherList);
    if (!registrationPanel || !listPanel)
        return;
    const auto confirm = [&window](const DeletionRequest &request) {
        return window.ConfirmDeletion(request);
    };
    auto *registration = placeIn(
        registrationPanel,
        new TeacherRegistrationPanel(window.database(), confirm, registrationPanel->body()));
    auto *list
        = placeIn(listPanel, new TeacherListPanel(window.database(), confirm, listPanel->body()));

    window.setNavigationAction(QStringLiteral("itemTeacherRegistration"),
                               [registration] { registration->OpenTeacherRegistration(); });
    window.setNavigationAction(QStringLiteral("itemTeacherList"),
                               [list] { list->OpenTeacherList(); });
    window.addEscapeHook([registration] { registration->CancelTeacherRegistration(); },
                         [registration] { return registration->holdsInput(); });
    // From both course grids the list offers every teacher, read afresh: a search left in the
    // teacher list must not hide the teacher the clerk came for.
    setCourseAssignmentHook([&window](QWidget *parent, qint64 planningKey) {
        Table &teachers = window.database()[tables::Professeurs];
        teachers.ClearFilter();
        teachers.Refresh();
        openCourseAssignment(parent, window.database(), planningKey);
    });
    QObject::connect(&window, &QObject::destroyed, [] { setCourseAssignmentHook(nullptr); });
    window.setTeacherFileOpener([list] { list->OpenTeacherFile(true); });
    QObject::connect(&window, &MainWindow::globalSearchChanged, list, [list](SearchMode mode) {
        if (mode == SearchMode::Teachers)
            list->followGlobalSearch();
    });

    QObject::connect(registration, &TeacherRegistrationPanel::saved, &window,
                     [&window, registration, list](qint64 teacherKey) {
                         SavedTeacherWindow confirmation(&window);
                         Messages::exec(confirmation);
                         // ConfirmTeacherSaved, however the window closed: a registration left
                         // filled after its save could be saved twice.
                         registration->resetPanel(false);
                         window.ShowPanel(panels::TeacherList);
                         list->showTeacher(teacherKey);
                     });
}

} // namespace tavelo
