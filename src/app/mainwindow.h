#pragma once

#include "app/workfolder.h"
#include "data/database.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class MainWindow;
}

namespace tavelo {

class FirstRunWindow;
class TableModel;

// The main window: it owns the connection and the open tables for the whole run. Closing it ends
// the program.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const WorkFolder &folder, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // Runs while the window is created, and again once a new school has been made. A failure is
    // shown with the error's own text; the tables opened before it stay open.
    void OpenDatabase();
    bool isDatabaseMissing() const { return m_databaseMissing; }
    Database &database() { return m_db; }

    // What follows the start-up: this window over the open database, or the first-run window
    // when the working folder holds no database.
    void showStartScreen();

    // Escape anywhere in this window runs these in the order added, whichever panel is on view:
    // the student registration's cancel, then the teacher registration's.
    void addRegistrationCancel(std::function<void()> cancel);
    void CancelRegistrations();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseMainWindow();
    void showFirstRunWindow();
    void attachStudentGrid();
    void detachStudentGrid();

    std::unique_ptr<Ui::MainWindow> m_ui;
    WorkFolder m_folder;
    Database m_db;
    bool m_databaseMissing = false;
    std::unique_ptr<TableModel> m_studentModel;
    std::unique_ptr<FirstRunWindow> m_firstRun;
    std::vector<std::function<void()>> m_registrationCancels;
};

} // namespace tavelo
