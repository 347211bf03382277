/*
 * Wires the student screens into the workspace: it registers the student deletions, places a
 * StudentListPanel in the student list work panel, and gives the panel, the navigation entry, the
 * top bar's search and the saved-registration view their callbacks. The student file window is
 * looked up by its object name and built only on first use, so later openings reuse that one
 * window, parented to the main window. Its close returns the list through showAfterStudentFile.
 * When the workspace has no student list panel, nothing after the deletions is installed.
 */
#include "gui/students/studentsinstall.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/students/studentdeletion.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/registration/registrationinstall.h"
#include "gui/students/studentfilewindow.h"
#include "gui/students/studentlistpanel.h"

#include <QVBoxLayout>

namespace tavelo {

void installStudentScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    // Deletions are registered before the panel check, so they exist even when there is no list
    // panel.
    addStudentDeletions(services.deletions);
    WorkPanel *listPanel = workspace.panel(PanelId::StudentList);
    if (!listPanel)
        return;
    // One confirmation, which reaches the workspace by reference, serves both the list and the
    // file window.
    const auto confirm = [&workspace](const DeletionRequest &request) {
        return workspace.ConfirmDeletion(request);
    };
    auto *list = new StudentListPanel(services.db, confirm, listPanel->body());
    auto *layout = new QVBoxLayout(listPanel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(list);
    // The file is made when first opened: it holds the student table, which may still be
    // being read behind the login.
    const auto openFile = [services, list, confirm] {
        // The search by the object name "Form2" finds the window built on an earlier opening;
        // services is held by copy in the lambda.
        auto *file
            = services.workspace.window().findChild<StudentFileWindow *>(QStringLiteral("Form2"));
        if (!file) {
            // The window is parented to the main window, so it outlives this call and is found
            // next time. The closed connection is made once, together with the window.
            file = new StudentFileWindow(services.db, confirm, &services.workspace.window());
            file->setObjectName(QStringLiteral("Form2"));
            QObject::connect(file, &StudentFileWindow::closed, list,
                             &StudentListPanel::showAfterStudentFile);
        }
        file->OpenStudentFile();
    };
    list->setStudentFileOpener(openFile);
    workspace.setNavigationAction(QStringLiteral("itemStudentList"),
                                  [list] { list->OpenStudentListPanel(); });
    // Enter in the top bar's search opens the first student found.
    workspace.setStudentFileOpener(openFile);
    workspace.followGlobalSearch(list, [list](SearchMode mode, GlobalSearchResult result) {
        list->followGlobalSearch(mode, result);
    });
    // After a registration is saved, the list panel is brought forward first, and only then is the
    // student made current in it.
    setSavedStudentView([&workspace, list](qint64 studentKey) {
        workspace.ShowPanel(PanelId::StudentList);
        list->showStudent(studentKey);
    });
}

} // namespace tavelo
