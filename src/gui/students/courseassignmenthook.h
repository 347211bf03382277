#pragma once

#include <QtGlobal>
#include <functional>

class QWidget;

namespace tavelo {

// The teacher assignment of one course line ("Ajouter/Modifier le professeur pour cette
// cours . . ."), opened over `parent` on the line of that `PlanningCours` key. The teachers'
// subsystem sets it; until then the menu entry stays disabled.
using CourseAssignmentHook = std::function<void(QWidget *parent, qint64 planningKey)>;
void setCourseAssignmentHook(CourseAssignmentHook hook);
const CourseAssignmentHook &courseAssignmentHook();

} // namespace tavelo
