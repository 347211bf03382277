#pragma once

namespace tavelo {

class MainWindow;

// The data safety section: "Sauvegarder les données", "Restauration de données" and the
// automatic backup's timer, 10 seconds after the main window, once.
void installBackupScreens(MainWindow &window);

} // namespace tavelo
