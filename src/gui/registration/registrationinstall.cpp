#include "gui/registration/registrationinstall.h"

#include "core/registration/deskdraft.h"
#include "core/registration/namedeletion.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/registration/registrationpanel.h"
#include "gui/registration/savedstudentwindow.h"
#include "gui/widgets/messages.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

std::function<void(qint64)> &savedStudentView()
{
    static std::function<void(qint64)> view;
    return view;
}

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

void installRegistrationScreens(MainWindow &window)
{
    addRegistrationDeletions(window.deletions());
    WorkPanel *registrationPanel = window.panel(panels::StudentRegistration);
    if (!registrationPanel)
        return;
    auto *registration = new RegistrationPanel(
        window.database(), window.nameListDialog(),
        [&window](const DeletionRequest &request) { return window.ConfirmDeletion(request); },
        registrationPanel->body());
    fill(registrationPanel, registration);
    registration->setDeskDraftPath(window.folder().root() + u'/' + DeskDraftFileName);

    window.setNavigationAction(QStringLiteral("itemStudentRegistration"),
                               [registration] { registration->OpenRegistration(); });
    window.addEscapeHook([registration] { registration->CancelRegistration(); },
                         [registration] { return registration->holdsInput(); });

    QObject::connect(registration, &RegistrationPanel::saved, &window,
                     [&window, registration](qint64 studentKey) {
                         SavedStudentWindow confirmation(&window);
                         Messages::exec(confirmation);
                         // ConfirmSavedStudent, however the window closed: a registration left
                         // filled after its save could be saved twice.
                         registration->ResetRegistration();
                         if (savedStudentView())
                             savedStudentView()(studentKey);
                         else
                             window.ShowPanel(panels::StudentList);
                     });
}

} // namespace tavelo
