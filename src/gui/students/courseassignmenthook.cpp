/*
 * Keeps one course assignment hook for the whole process in a function-local static, which
 * setCourseAssignmentHook replaces and courseAssignmentHook reads back.
 */
#include "gui/students/courseassignmenthook.h"

namespace tavelo {

namespace {

CourseAssignmentHook &stored()
{
    static CourseAssignmentHook hook;
    return hook;
}

} // namespace

void setCourseAssignmentHook(CourseAssignmentHook hook)
{
    stored() = std::move(hook);
}

const CourseAssignmentHook &courseAssignmentHook()
{
    return stored();
}

} // namespace tavelo
