#pragma once

#include "core/catalogue/vocabulary.h"
#include "gui/widgets/recordeditor.h"

#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class StudentCourseBlocks;
class StudentFileWindow;
} // namespace Ui

namespace tavelo {

struct StudentDetails;

class CourseChoice;
class CourseLineMenu;
class Database;
class TableModel;
struct DeletionOutcome;
struct DeletionRequest;

// The student file Form2 ("Détails"): one student's details and photo, locked until "Modifier",
// its course lines with their menu, and the two sections that add a support or an improvement
// line straight to them.
class StudentFileWindow final : public RecordEditor
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    StudentFileWindow(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~StudentFileWindow() override;
    Q_DISABLE_COPY_MOVE(StudentFileWindow)

    // On the current student of `Etudiant`; nothing when it has no row. Returns when the file
    // closes.
    void OpenStudentFile();
    void SwitchCourseSection(int index);
    void RefreshSupportCourseButton();
    void RefreshImprovementCourseButton();
    void AddSupportCourseLine();
    void AddImprovementCourseLine();
    void ChangeStudentPhoto();
    void RemoveStudentPhoto();

    CourseLineMenu *courseMenu() const { return m_courseMenu; }

Q_SIGNALS:
    // The file closed: `Etudiant` is unfiltered, `PlanningCours` still on the student.
    void closed();

protected:
    QWidget *firstInput() override;
    Outcome saveRecord() override;
    QString noRecordText() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpInputs();
    void connectSections();
    void fillListOnEntry(QComboBox *list);
    void changeBooking(vocabulary::CourseType type);
    void showCourses();
    void showPortrait();
    void storePhoto(const QByteArray &picture);
    StudentDetails shownDetails() const;
    void addLine(bool support);

    std::unique_ptr<Ui::StudentFileWindow> m_ui;
    Ui::StudentCourseBlocks *m_course = nullptr;
    CourseChoice *m_courseChoice = nullptr;
    Database &m_db;
    std::unique_ptr<TableModel> m_courses;
    CourseLineMenu *m_courseMenu = nullptr;
};

} // namespace tavelo
