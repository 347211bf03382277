#include "gui/classes/classregisterscreens.h"

#include "core/classes/classregister.h"
#include "core/data/database.h"
#include "gui/classes/waitingclassalert.h"

#include <QDebug>

namespace tavelo {

ClassRegisterScreens::ClassRegisterScreens(const Services &services)
    : QObject(&services.workspace.window())
    , m_services(services)
    , m_alert(std::make_unique<WaitingClassAlert>(&services.workspace.window()))
{
    setObjectName(QStringLiteral("ClassRegisterScreens"));
}

ClassRegisterScreens::~ClassRegisterScreens() = default;

void ClassRegisterScreens::classRegisterTick()
{
    // A tick that comes while alerts of the last one are still on screen waits for the next.
    if (m_running || !m_services.workspace.isDatabaseOpen())
        return;
    m_running = true;
    QString error;
    // The rebuild shows nothing: a failed one keeps the last register, and the next tick tries
    // again.
    if (RebuildClassRegister(m_services.db, QString(), true, &error))
        CheckWaitingClasses();
    else
        qWarning().noquote() << error;
    m_running = false;
}

QStringList ClassRegisterScreens::CheckWaitingClasses()
{
    if (!m_services.workspace.window().isVisible())
        return {};
    Database &db = m_services.db;
    QStringList crowded;
    for (const QString &classe : crowdedWaitingClasses(db[tables::Classes]))
        crowded << enrolmentClassCode(db[tables::PlanningCours], classe);
    for (const QString &code : std::as_const(crowded))
        m_alert->ShowWaitingClassAlert(code);
    return crowded;
}

} // namespace tavelo
