/*
 * Puts the registration panel into the workspace's registration work panel and wires it to the
 * workspace. Navigation opens it, Escape cancels it, and a successful save shows a confirmation,
 * clears the panel and leads to the new student. The name deletions are added to the services even
 * when that work panel is absent. Where a save leads is held in a function-local static set
 * through setSavedStudentView; while it is empty, a save only shows the student list panel.
 */
#include "gui/registration/registrationinstall.h"

#include "core/data/database.h"
#include "core/registration/deskdraft.h"
#include "core/registration/namedeletion.h"
#include "core/startup/workfolder.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/registration/registrationpanel.h"
#include "gui/registration/savedstudentwindow.h"
#include "gui/widgets/messages.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

// A function-local static exists from its first use, whatever order the files are initialised in.
// It stays empty until setSavedStudentView is called.
std::function<void(qint64)> &savedStudentView()
{
    static std::function<void(qint64)> view;
    return view;
}

// Lays the content into the panel's body with 6-pixel margins and returns that same content.
QWidget *fill(WorkPanel *panel, QWidget *content)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return content;
}

} // namespace

void setSavedStudentView(std::function<void(qint64)> view)
{
    savedStudentView() = std::move(view);
}

void installRegistrationScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    addRegistrationDeletions(services.deletions);
    WorkPanel *registrationPanel = workspace.panel(PanelId::StudentRegistration);
    // Without this work panel there is no registration panel, navigation action or escape hook;
    // the deletions above are still added.
    if (!registrationPanel)
        return;
    // The confirmation lambda captures the workspace by reference, so the workspace must outlive
    // the panel.
    auto *registration = new RegistrationPanel(
        services.db, services.nameList,
        [&workspace](const DeletionRequest &request) { return workspace.ConfirmDeletion(request); },
        registrationPanel->body());
    fill(registrationPanel, registration);
    // For example, a work folder root of /data gives /data/ followed by DeskDraftFileName.
    registration->setDeskDraftPath(services.folder.root() + u'/' + DeskDraftFileName);

    workspace.setNavigationAction(QStringLiteral("itemStudentRegistration"),
                                  [registration] { registration->OpenRegistration(); });
    // The escape hook pairs cancelling the registration with a test of whether the panel holds
    // input.
    workspace.addEscapeHook([registration] { registration->CancelRegistration(); },
                            [registration] { return registration->holdsInput(); });

    QObject::connect(registration, &RegistrationPanel::saved, &workspace.window(),
                     [&workspace, registration](qint64 studentKey) {
                         // The confirmation is a local window run through Messages::exec; the
                         // reset and the move to the student come after it.
                         SavedStudentWindow confirmation(&workspace.window());
                         Messages::exec(confirmation);
                         // ConfirmSavedStudent, however the window closed: a registration left
                         // filled after its save could be saved twice.
                         registration->ResetRegistration();
                         if (savedStudentView())
                             savedStudentView()(studentKey);
                         else
                             workspace.ShowPanel(PanelId::StudentList);
                     });
}

} // namespace tavelo
