#pragma once

namespace tavelo {

class MainWindow;

// The panel `Notifications` behind "Notifications !", and the notifications timer, every 30
// minutes from start-up, with its `Alerter`.
void installNotifications(MainWindow &window);

} // namespace tavelo
