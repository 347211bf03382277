#pragma once

#include "core/teachers/courseassignment.h"

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui {
class CourseAssignmentWindow;
}

namespace tavelo {

class Database;

// "Ajouter/Modifier le professeur": sets the teacher of one enrolment. The list names each
// teacher with its code, so that two teachers of one name are told apart, and the enrolment takes
// the key of the one chosen.
class CourseAssignmentWindow final : public QDialog
{
    Q_OBJECT

public:
    CourseAssignmentWindow(Database &db, qint64 enrolmentKey, QWidget *parent = nullptr);
    ~CourseAssignmentWindow() override;
    Q_DISABLE_COPY_MOVE(CourseAssignmentWindow)

    void FillTeacherChooser();
    void ChooseAssignedTeacher();
    void assignChosenTeacher();
    bool assigned() const { return m_assigned; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::CourseAssignmentWindow> m_ui;
    Database &m_db;
    qint64 m_enrolmentKey;
    std::vector<TeacherChoice> m_choices;
    bool m_assigned = false;
};

// Opens the course assignment modally for the enrolment (`PlanningCours` key) the clerk is on;
// true when a teacher was stored. The list offers the teachers as `Professeurs` is filtered now.
bool openCourseAssignment(QWidget *parent, Database &db, qint64 enrolmentKey);

} // namespace tavelo
