#pragma once

#include "core/startup/workfolder.h"
#include "gui/backup/workerjob.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FirstRunWindow;
}

namespace tavelo {

class RestorePlan;

// Shown instead of the main window when the working folder holds no database: creates a new
// school with its first administrator, restores a school from a backup archive, or quits
// (rejected).
class FirstRunWindow final : public QDialog
{
    Q_OBJECT

public:
    // With `damage` (why the database cannot be opened), the window offers only the restore of
    // a backup and quitting.
    explicit FirstRunWindow(const WorkFolder &folder, const QString &damage = {},
                            QWidget *parent = nullptr);
    ~FirstRunWindow() override;
    Q_DISABLE_COPY_MOVE(FirstRunWindow)

    // Checks the typed name and passwords, then makes the database; a problem is said in the
    // window and leaves it open.
    void createSchool();
    // Restores the archive chosen in the list of those found, else asks for one, and puts its
    // checked database in place, on a thread of its own; a refusal is said in the window and
    // leaves the folder as it was.
    void restoreSchool();
    bool isRestoring() const { return m_restore.isRunning(); }

Q_SIGNALS:
    // The database exists now; the window closes right after.
    void schoolCreated();

private:
    void say(const QString &message);
    void finishRestore(bool prepared, const QString &error);

    std::unique_ptr<Ui::FirstRunWindow> m_ui;
    WorkFolder m_folder;
    QString m_damage;
    WorkerJob m_restore;
    std::shared_ptr<RestorePlan> m_plan;
};

} // namespace tavelo
