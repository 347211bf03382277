#include "gui/classes/classregisterscreens.h"

#include "core/classes/classregister.h"
#include "gui/classes/waitingclassalert.h"
#include "gui/main/mainwindow.h"

#include <QDebug>

namespace tavelo {

ClassRegisterScreens::ClassRegisterScreens(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_alert(std::make_unique<WaitingClassAlert>(&window))
{
    setObjectName(QStringLiteral("ClassRegisterScreens"));
}

ClassRegisterScreens::~ClassRegisterScreens() = default;

void ClassRegisterScreens::ClassRegisterTick()
{
    // A tick that comes while alerts of the last one are still on screen waits for the next.
    if (m_running || !m_window.isDatabaseOpen())
        return;
    m_running = true;
    QString error;
    // The rebuild shows nothing: a failed one keeps the last register, and the next tick tries
    // again.
    if (RebuildClassRegister(m_window.database(), QString(), true, &error))
        CheckWaitingClasses();
    else
        qWarning().noquote() << error;
    m_running = false;
}

QStringList ClassRegisterScreens::CheckWaitingClasses()
{
    if (!m_window.isVisible())
        return {};
    Database &db = m_window.database();
    QStringList crowded;
    for (const QString &classe : CrowdedWaitingClasses(db[tables::Classes]))
        crowded << enrolmentClassCode(db[tables::PlanningCours], classe);
    for (const QString &code : std::as_const(crowded))
        m_alert->ShowWaitingClassAlert(code);
    return crowded;
}

} // namespace tavelo
