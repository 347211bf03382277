#pragma once

#include "core/startup/workfolder.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FirstRunWindow;
}

namespace tavelo {

// Shown instead of the main window when the working folder holds no database: creates a new
// school with its first administrator, or quits (rejected).
class FirstRunWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit FirstRunWindow(const WorkFolder &folder, QWidget *parent = nullptr);
    ~FirstRunWindow() override;
    Q_DISABLE_COPY_MOVE(FirstRunWindow)

    // Checks the typed name and passwords, then makes the database; a problem is said in the
    // window and leaves it open.
    void CreateSchool();

Q_SIGNALS:
    // The database exists now; the window closes right after.
    void schoolCreated();

private:
    void say(const QString &message);

    std::unique_ptr<Ui::FirstRunWindow> m_ui;
    WorkFolder m_folder;
};

} // namespace tavelo
