#pragma once

#include "core/session/deletion.h"

#include <QWidget>
#include <functional>
#include <memory>

class QMenu;

namespace Ui {
class TeacherListPanel;
}

namespace tavelo {

class Database;
class Table;
class TableModel;
class TeacherFileWindow;

// "Liste des professeurs": the teachers with a search, the details and subjects of the teacher
// the clerk is on, the teacher file and the deletions.
class TeacherListPanel final : public QWidget
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    TeacherListPanel(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~TeacherListPanel() override;
    Q_DISABLE_COPY_MOVE(TeacherListPanel)

    void OpenTeacherList();
    // After a registration: every teacher, the new one current.
    void showTeacher(qint64 key);
    // The top bar's search narrowed `Professeurs`: the grids follow it.
    void followGlobalSearch();
    void ShowCurrentTeacherSubjects();
    void ShowTeacherListState();
    void ChooseTeacherSearchMode();
    void SearchTeachers();
    void SelectTeacher(int row);
    // From the grid the caption shows "PRF0012", from the menu the plain key.
    void OpenTeacherFile(bool fromGrid = true);
    void PrintTeacherList();
    void PrintTeacherFile();
    void DeleteTeacher();
    void RemoveTeacherSubject();

    TeacherFileWindow &teacherFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildModels();
    void followTableRow(int position);
    void refreshDetails();

    std::unique_ptr<Ui::TeacherListPanel> m_ui;
    Database &m_db;
    ConfirmDeletion m_confirm;
    std::unique_ptr<TableModel> m_teachers;
    std::unique_ptr<TableModel> m_subjects;
    std::unique_ptr<TeacherFileWindow> m_file;
    Table *m_fileTable = nullptr; // the table the file was made over
    QMetaObject::Connection m_followTable;
    QMenu *m_teacherMenu = nullptr;
    QMenu *m_subjectMenu = nullptr;
};

} // namespace tavelo
