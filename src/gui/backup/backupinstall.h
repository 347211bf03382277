#pragma once

namespace tavelo {

struct Services;

// The data safety section: "Sauvegarder les données", "Restauration de données" and the
// automatic backup's timer, 10 seconds after the main window, once.
void installBackupScreens(const Services &services);

} // namespace tavelo
