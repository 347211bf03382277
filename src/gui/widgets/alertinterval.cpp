/*
 * Reads an override from the environment; when it is unset, not a number or under 1000 ms,
 * `normalMs` is returned.
 */
#include "gui/widgets/alertinterval.h"

#include <QByteArray>
#include <QtGlobal>

namespace tavelo {

int alertTimerInterval(int normalMs)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TAVELO_ALERT_INTERVAL_MS", &ok);
    return ok && ms >= 1000 ? ms : normalMs;
}

} // namespace tavelo
