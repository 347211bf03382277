#include "gui/main/subsystems.h"

#include "gui/catalogue/catalogueinstall.h"
#include "gui/session/sessioninstall.h"

namespace tavelo {

void installSubsystems(MainWindow &window)
{
    installSessionScreens(window);
    installCatalogueScreens(window);
}

} // namespace tavelo
