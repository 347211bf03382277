#include "gui/registration/registrationinstall.h"

#include "core/registration/namedeletion.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/registration/interimstudentlist.h"
#include "gui/registration/registrationpanel.h"
#include "gui/registration/savedstudentwindow.h"
#include "gui/widgets/messages.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

QWidget *fill(WorkPanel *panel, QWidget *content)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    return content;
}

} // namespace

void installRegistrationScreens(MainWindow &window)
{
    addRegistrationDeletions(window.deletions());
    WorkPanel *registrationPanel = window.panel(panels::StudentRegistration);
    WorkPanel *listPanel = window.panel(panels::StudentList);
    if (!registrationPanel || !listPanel)
        return;
    auto *registration = new RegistrationPanel(
        window.database(), window.nameListDialog(),
        [&window](const DeletionRequest &request) { return window.ConfirmDeletion(request); },
        registrationPanel->body());
    fill(registrationPanel, registration);
    // Until the student list panel is built, a plain list stands in its place.
    auto *list = new InterimStudentList(window.database(), listPanel->body());
    fill(listPanel, list);

    window.setNavigationAction(QStringLiteral("itemStudentRegistration"),
                               [registration] { registration->OpenRegistration(); });
    window.setNavigationAction(QStringLiteral("itemStudentList"), [list] { list->showCurrent(); });
    window.addEscapeHook([registration] { registration->CancelRegistration(); });

    QObject::connect(registration, &RegistrationPanel::saved, &window,
                     [&window, registration, list](qint64 studentKey) {
                         SavedStudentWindow confirmation(&window);
                         Messages::exec(confirmation);
                         // ConfirmSavedStudent, however the window closed: a registration left
                         // filled after its save could be saved twice.
                         registration->ResetRegistration();
                         list->showStudent(studentKey);
                         window.ShowPanel(panels::StudentList);
                     });
}

} // namespace tavelo
