#pragma once

namespace tavelo {

class MainWindow;

// The teacher screens: registration, list, file, and the teacher deletions.
void installTeacherScreens(MainWindow &window);

} // namespace tavelo
