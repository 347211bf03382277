/*
 * Installs the class register at start-up. It creates the ClassRegisterScreens object and starts a
 * repeating workspace timer that calls its tick. It also registers a navigation action for the
 * consultation panel, which creates a ConsultationPanel in the panel body on first use, routes
 * that panel's roll-call requests to openRollCall, and reopens the consultation on every visit.
 */
#include "gui/classes/classesinstall.h"

#include "core/data/database.h"
#include "gui/attendance/attendanceinstall.h"
#include "gui/classes/classregisterscreens.h"
#include "gui/classes/consultationpanel.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/widgets/alertinterval.h"

#include <QVBoxLayout>

namespace tavelo {

void installClassRegister(const Services &services)
{
    Workspace &workspace = services.workspace;
    auto *screens = new ClassRegisterScreens(services);
    // The timer is added before the panel lookup, so it runs even when there is no consultation
    // panel to fill.
    workspace.addTimer(alertTimerInterval(ClassRegisterScreens::TimerMs),
                       [screens] { screens->classRegisterTick(); });
    WorkPanel *panel = workspace.panel(PanelId::Consultation);
    // With no consultation panel in the workspace, no layout and no navigation action are made.
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    // Made when first opened: its grid holds the enrolments, which may still be being read
    // behind the login, or not exist before a first school is made.
    workspace.setNavigationAction(QStringLiteral("itemConsultation"), [services, panel, layout] {
        // Looking the child up by type keeps the navigation action from building a second panel on
        // repeated visits.
        auto *consultation = panel->body()->findChild<ConsultationPanel *>();
        if (!consultation) {
            consultation = new ConsultationPanel(services.db, panel->body());
            QObject::connect(consultation, &ConsultationPanel::rollCallRequested, consultation,
                             [services, consultation](const QString &classCode, const QDate &date) {
                                 openRollCall(services, classCode, date, consultation);
                             });
            layout->addWidget(consultation);
            consultation->show();
        }
        // Called on every navigation, including the first, so each visit starts from freshly reset
        // lists and views.
        consultation->OpenConsultation();
    });
}

} // namespace tavelo
