#pragma once

namespace tavelo {

class MainWindow;

// The student registration panel, its deletions of group and level names, and the confirmation
// after a save that leads to the new student.
void installRegistrationScreens(MainWindow &window);

} // namespace tavelo
