#pragma once

#include "core/catalogue/vocabulary.h"
#include "core/teachers/teachersubjects.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class TeacherSubjectEntry;
}

namespace tavelo {

class CourseChoice;
class Database;

// The two subject entries of the teacher screens: the course type list, the support entry (school
// level, subject) and the improvement entry (subject, level), each with its add button. The lists
// refill from their tables when entered; an add button is enabled exactly when its two lists
// have a choice.
class TeacherSubjectEntry final : public QWidget
{
    Q_OBJECT

public:
    TeacherSubjectEntry(Database &db, vocabulary::CourseTypeList types, QWidget *parent = nullptr);
    ~TeacherSubjectEntry() override;
    Q_DISABLE_COPY_MOVE(TeacherSubjectEntry)

    // Selects a course type; the type step runs even when the type was already selected.
    void selectCourseType(vocabulary::CourseType type);
    void ChooseTeacherCourseType(int index);
    void UpdateSupportAddButton();
    void UpdateImprovementAddButton();
    SubjectChoice supportChoice() const;
    SubjectChoice improvementChoice() const;
    // After an add: the add button of that type waits for the next choice.
    void disableAddButton(vocabulary::CourseType type);
    void setNewSubjectButtonsVisible(bool visible);
    // The improvement subject list's "Supprimer . . ." asks this with the subject chosen.
    void setImprovementSubjectDeletion(std::function<void(const QString &)> remove);

Q_SIGNALS:
    void addRequested(tavelo::SubjectChoice choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillListOnEntry(QComboBox *list);

    std::unique_ptr<Ui::TeacherSubjectEntry> m_ui;
    Database &m_db;
    CourseChoice *m_courseChoice = nullptr;
    std::function<void(const QString &)> m_removeImprovementSubject;
};

} // namespace tavelo
