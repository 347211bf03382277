#pragma once

namespace tavelo {

struct Services;

// The student list panel, the student file and the two deletion kinds of the students.
void installStudentScreens(const Services &services);

} // namespace tavelo
