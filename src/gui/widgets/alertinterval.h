#pragma once

namespace tavelo {

// The interval of the two half-hour timers (class register, notifications): `normalMs`, unless
// TAVELO_ALERT_INTERVAL_MS gives another of at least one second, so that a scripted run sees the
// alerts without waiting half an hour.
int alertTimerInterval(int normalMs);

} // namespace tavelo
