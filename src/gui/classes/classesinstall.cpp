#include "gui/classes/classesinstall.h"

#include "gui/classes/classregisterscreens.h"
#include "gui/main/mainwindow.h"
#include "gui/widgets/alertinterval.h"

namespace tavelo {

void installClassRegister(MainWindow &window)
{
    auto *screens = new ClassRegisterScreens(window);
    window.addTimer(alertTimerInterval(ClassRegisterScreens::TimerMs),
                    [screens] { screens->ClassRegisterTick(); });
}

} // namespace tavelo
