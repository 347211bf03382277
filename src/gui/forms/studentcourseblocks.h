#pragma once

#include "core/catalogue/vocabulary.h"
#include "core/registration/draftcourses.h"
#include "gui/forms/coursechoice.h"

#include <QWidget>
#include <memory>

namespace Ui {
class StudentCourseBlocks;
}

namespace tavelo {

class Database;

// The course a student is given, on the registration and in the student file: the course type,
// then the support block (school level, subject, booking, group, two days and hours, active or
// waiting) or the improvement block (subject, level and the same), each with its add button.
class StudentCourseBlocks final : public QWidget
{
    Q_OBJECT

public:
    explicit StudentCourseBlocks(QWidget *parent = nullptr);
    ~StudentCourseBlocks() override;
    Q_DISABLE_COPY_MOVE(StudentCourseBlocks)

    // The inputs, for the screen's own steps. Their object names are those tests find.
    Ui::StudentCourseBlocks &form() const { return *m_ui; }

    // The lists are filled from `db`'s tables; `notify` says whether filling them tells the
    // screen, as a clerk's choice would.
    void attach(Database &db, ListSignals notify);
    CourseChoice &choice() const { return *m_choice; }
    void setCourseTypes(vocabulary::CourseTypeList types);
    void showBlock(vocabulary::CourseType type);
    void setNewSubjectButtonsVisible(bool visible);
    // Whether a block holds all a line needs.
    bool supportLineReady() const;
    bool improvementLineReady() const;
    // A group booking offers the groups and chooses the first; any other offers none.
    void followBooking(vocabulary::CourseType type);
    // The line a block describes. The screen adds the student's category, and an improvement
    // line's school level.
    LineChoice lineChoice(vocabulary::CourseType type) const;

private:
    std::unique_ptr<Ui::StudentCourseBlocks> m_ui;
    CourseChoice *m_choice = nullptr;
};

} // namespace tavelo
