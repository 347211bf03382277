#include "gui/catalogue/catalogueinstall.h"

#include "core/catalogue/subjectdeletion.h"
#include "gui/main/mainwindow.h"

namespace tavelo {

void installCatalogueScreens(MainWindow &window)
{
    addSubjectDeletions(window.deletions());
}

} // namespace tavelo
