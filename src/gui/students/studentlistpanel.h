#pragma once

#include "core/home/globalsearch.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

class QMenu;
class QTableView;

namespace Ui {
class StudentListPanel;
}

namespace tavelo {

class CourseLineMenu;
class Database;
class TableModel;
struct DeletionOutcome;
struct DeletionRequest;

// The course grids' columns, from "CLASSE" to "PROFESSEUR".
inline constexpr std::initializer_list<int> CourseColumnWidths
    = {95, 85, 95, 120, 85, 70, 85, 70, 110, 70, 65, 140};
void setColumnWidths(QTableView *grid, std::initializer_list<int> widths);

// The panel "Liste des étudiants" (ListeEtudiants): the students through one search or filter,
// the current one's details and photo, its course lines beside them, and the menus that reach
// the student file, the level steps and the deletions.
class StudentListPanel final : public QWidget
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    StudentListPanel(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~StudentListPanel() override;
    Q_DISABLE_COPY_MOVE(StudentListPanel)

    // What "Modifier les informations d'étudiant . . .", a double click and Enter open.
    void setStudentFileOpener(std::function<void()> open) { m_openFile = std::move(open); }

    void OpenStudentListPanel();
    void ShowCurrentStudentCourses();
    void ShowStudentListState();
    void chooseSearchMode();
    void SearchStudents();
    void FillFilterValues();
    void FilterStudents();
    void OpenStudentFile();
    void deleteStudent();
    // Every student listed, the one of that key current: after a registration is saved.
    void showStudent(qint64 studentKey);
    // The student file closed with the filter of `Etudiant` lifted: the search text goes too,
    // so that it never names a search the list no longer shows.
    void showAfterStudentFile();
    // The top bar's search narrowed the students.
    void followGlobalSearch(SearchMode mode, const GlobalSearchResult &result);

    QMenu *studentMenu() const { return m_studentMenu; }
    CourseLineMenu *courseMenu() const { return m_courseMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildModels();
    void followTableRow(int position);
    void refreshDetails();
    qint64 currentStudent() const;

    std::unique_ptr<Ui::StudentListPanel> m_ui;
    Database &m_db;
    ConfirmDeletion m_confirm;
    std::function<void()> m_openFile;
    std::unique_ptr<TableModel> m_students;
    std::unique_ptr<TableModel> m_courses;
    QMetaObject::Connection m_followTable;
    QMenu *m_studentMenu = nullptr;
    CourseLineMenu *m_courseMenu = nullptr;
    QList<QAction *> m_studentActions;
};

} // namespace tavelo
