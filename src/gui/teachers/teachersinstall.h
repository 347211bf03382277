#pragma once

namespace tavelo {

struct Services;

// The teacher screens: registration, list, file, and the teacher deletions.
void installTeacherScreens(const Services &services);

} // namespace tavelo
