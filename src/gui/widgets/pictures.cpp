#include "gui/widgets/pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static void registerPictures()
{
    Q_INIT_RESOURCE(resources);
}

namespace tavelo {

void loadPictures()
{
    registerPictures();
}

} // namespace tavelo
