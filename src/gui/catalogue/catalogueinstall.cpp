/*
 * Hands the shared deletion service to addSubjectDeletions for the subject tables.
 */
#include "gui/catalogue/catalogueinstall.h"

#include "core/catalogue/subjectdeletion.h"
#include "gui/frame/workspace.h"

namespace tavelo {

void installCatalogueScreens(const Services &services)
{
    addSubjectDeletions(services.deletions);
}

} // namespace tavelo
