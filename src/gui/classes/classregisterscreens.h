#pragma once

#include "gui/frame/workspace.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace tavelo {

class WaitingClassAlert;

// The class register's timer and its waiting-class alert `Form18`. Found on the main window by
// its objectName "ClassRegisterScreens".
class ClassRegisterScreens final : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerMs = 1800000;

    explicit ClassRegisterScreens(const Services &services);
    ~ClassRegisterScreens() override;
    Q_DISABLE_COPY_MOVE(ClassRegisterScreens)

    // The timer's tick: the register rebuilt over every enrolment, with days, then the alerts.
    void classRegisterTick();
    // One alert after another for each crowded waiting class; returns the classes alerted. No
    // alert while the main window is hidden behind the login: nobody is there to act on it.
    QStringList CheckWaitingClasses();

    WaitingClassAlert &alert() { return *m_alert; }

private:
    const Services m_services;
    std::unique_ptr<WaitingClassAlert> m_alert;
    bool m_running = false;
};

} // namespace tavelo
