#pragma once

namespace tavelo {

class MainWindow;

// The deletions of subjects; the subject screens open from the registration lists.
void installCatalogueScreens(MainWindow &window);

} // namespace tavelo
