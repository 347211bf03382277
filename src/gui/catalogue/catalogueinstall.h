#pragma once

namespace tavelo {

struct Services;

// The deletions of subjects; the subject screens open from the registration lists.
void installCatalogueScreens(const Services &services);

} // namespace tavelo
