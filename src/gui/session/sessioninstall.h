#pragma once

namespace tavelo {

class MainWindow;

// The accounts screen on "Paramètres de logiciel" and the deletion of an account.
void installSessionScreens(MainWindow &window);

} // namespace tavelo
