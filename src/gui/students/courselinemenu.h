#pragma once

#include <QObject>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QWidget;

namespace tavelo {

class Database;
struct DeletionOutcome;
struct DeletionRequest;

// The pop-up menu of a student's course lines, the same in the student list and in the student
// file: teacher assignment, (in the file) the class status, the level steps and the deletion.
// Each entry acts on the line chosen in the grid (a right click chooses the line under it), by
// its key, and waits while no line is chosen.
class CourseLineMenu final : public QObject
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    CourseLineMenu(Database &db, ConfirmDeletion confirm, QTableView *grid, QLabel *info,
                   bool withStatus, QWidget *parent);
    ~CourseLineMenu() override;
    Q_DISABLE_COPY_MOVE(CourseLineMenu)

    QMenu *menu() const { return m_menu; }

    void assignTeacherToLine();
    void setLineStatus(int statusIndex);
    void promoteLine();
    void returnLine();
    void deleteCourseLine();

Q_SIGNALS:
    // A line changed or went: the screens show their grids by what is left.
    void linesChanged();

private:
    qint64 currentLine() const;
    void step(bool promote);
    void refreshEntries();

    Database &m_db;
    ConfirmDeletion m_confirm;
    QTableView *m_grid;
    QLabel *m_info;
    QWidget *m_parent;
    QMenu *m_menu = nullptr;
    QAction *m_export = nullptr;
    QAction *m_assign = nullptr;
};

} // namespace tavelo
