#pragma once

namespace tavelo {

class MainWindow;

// The expense panel `LesFrais`, its navigation items (the panel, the categories and the
// suppliers) and the expense deletion kind.
void installExpenseScreens(MainWindow &window);

} // namespace tavelo
