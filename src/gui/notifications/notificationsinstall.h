#pragma once

namespace tavelo {

struct Services;

// The panel `Notifications` behind "Notifications !", and the notifications timer, every 30
// minutes from start-up, with its `Alerter`.
void installNotifications(const Services &services);

} // namespace tavelo
