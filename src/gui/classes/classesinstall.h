#pragma once

namespace tavelo {

class MainWindow;

// The class register's timer, every 30 minutes from start-up, with its waiting-class alert, and
// the advanced consultation's panel.
void installClassRegister(MainWindow &window);

} // namespace tavelo
