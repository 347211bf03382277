#include "gui/classes/classesinstall.h"

#include "gui/classes/classregisterscreens.h"
#include "gui/classes/consultationpanel.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/widgets/alertinterval.h"

#include <QVBoxLayout>

namespace tavelo {

void installClassRegister(MainWindow &window)
{
    auto *screens = new ClassRegisterScreens(window);
    window.addTimer(alertTimerInterval(ClassRegisterScreens::TimerMs),
                    [screens] { screens->ClassRegisterTick(); });
    WorkPanel *panel = window.panel(panels::Consultation);
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    // Made when first opened: its grid holds the enrolments, which may still be being read
    // behind the login, or not exist before a first school is made.
    window.setNavigationAction(QStringLiteral("itemConsultation"), [&window, panel, layout] {
        auto *consultation = panel->body()->findChild<ConsultationPanel *>();
        if (!consultation) {
            consultation = new ConsultationPanel(window.database(), panel->body());
            layout->addWidget(consultation);
            consultation->show();
        }
        consultation->OpenConsultation();
    });
}

} // namespace tavelo
