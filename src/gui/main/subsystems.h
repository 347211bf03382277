#pragma once

namespace tavelo {

class MainWindow;

// Plugs every subsystem's screens into the main window, each through its own install function.
void installSubsystems(MainWindow &window);

} // namespace tavelo
