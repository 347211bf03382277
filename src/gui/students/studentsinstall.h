#pragma once

namespace tavelo {

class MainWindow;

// The student list panel, the student file and the two deletion kinds of the students.
void installStudentScreens(MainWindow &window);

} // namespace tavelo
