#pragma once

#include <QtGlobal>
#include <functional>

namespace tavelo {

struct Services;

// The student registration panel, its deletions of group and level names, and the confirmation
// after a save that leads to the new student.
void installRegistrationScreens(const Services &services);

// Where the confirmation after a save leads: the student list, on the new student. Set by the
// students' screens; without it the list panel only shows.
void setSavedStudentView(std::function<void(qint64 studentKey)> view);

} // namespace tavelo
