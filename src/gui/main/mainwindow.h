#pragma once

#include "core/data/database.h"
#include "core/home/globalsearch.h"
#include "core/journal/operationjournal.h"
#include "core/session/deletion.h"
#include "core/startup/workfolder.h"
#include "gui/frame/workspace.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class MainWindow;
}

namespace tavelo {

class DeletionDialog;
class FirstRunWindow;
class GlobalSearchBox;
class HomeSummaryPanel;
class NameListDialog;
class NavigationBar;
class Session;
class WorkPanel;

// The frame of the whole program: navigation bar, top bar with clock and global search, and the
// work area where one panel at a time lies over the home summary. It owns the connection, the
// open tables, the session values and the timers. Closing it ends the program. The subsystems'
// screens are plugged in by `install`, handed the services once the window is built.
class MainWindow final : public QMainWindow, public Workspace
{
    Q_OBJECT

public:
    using Installer = std::function<void(const Services &)>;
    MainWindow(const WorkFolder &folder, const Installer &install, QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // Runs while the window is created, and again once a new school has been made. A failure is
    // shown with the error's own text; the tables opened before it stay open.
    void OpenDatabase() override;
    bool isDatabaseMissing() const { return m_databaseMissing; }
    // Every table is open: the screens can work.
    bool isDatabaseOpen() const override;
    Database &database() { return m_db; }
    const WorkFolder &folder() const { return m_folder; }

    // What follows the start-up: this window over the open database, or the first-run window
    // when the working folder holds no database.
    void showStartScreen();

    // Who is logged in, the login window and the idle lock.
    Session &session() { return *m_session; }
    // The session opened: this window shows for its user, with the rights of its level.
    void showForSession();
    void applyRightsLevel(RightsLevel rightsLevel);
    // The run ended: the connection is closed and the event loop told to return 0.
    bool hasEnded() const { return m_ended; }

    QWidget &window() override { return *this; }

    // Work panels.
    void ShowPanel(PanelId id) override;
    void hideAllPanels() override;
    WorkPanel *panel(PanelId id) const override;
    // The panel on view, or empty when the home summary shows.
    std::optional<PanelId> visiblePanel() const;

    // Home summary.
    void ShowHomeSummary() override;
    void ShowSummaryResults();
    void HideSummaryResults();

    // The top bar's search.
    GlobalSearchBox &globalSearch() { return *m_search; }
    void followGlobalSearch(QObject *receiver,
                            std::function<void(SearchMode, GlobalSearchResult)> follow) override;
    void setStudentFileOpener(std::function<void()> open) override;
    void setTeacherFileOpener(std::function<void()> open) override;

    // The clock's tick, every second.
    void updateClock();

    NavigationBar &navigation() override { return *m_navigation; }
    NameListDialog &nameListDialog() { return *m_nameList; }
    void setNavigationAction(const QString &item, std::function<void()> action) override;
    // Opens a document with the system's viewer; tests replace it.
    void setDocumentOpener(std::function<bool(const QUrl &)> open)
    {
        m_openDocument = std::move(open);
    }
    // "Fichiers/Fiche Technique.pdf" of the working folder, else the one shipped beside the
    // program.
    QString technicalSheetPath() const;

    // Deletions: every subsystem adds its kinds; the dialog asks, the registry deletes only at
    // full rights.
    DeletionRegistry &deletions() { return m_deletions; }
    DeletionDialog &deletionDialog() { return *m_deletionDialog; }
    DeletionOutcome ConfirmDeletion(const DeletionRequest &request) override;

    // The student registration's cancel, then the teacher registration's.
    void addEscapeHook(std::function<void()> hook, std::function<bool()> holdsInput) override;
    void cancelRegistrations();

    QTimer &addTimer(int intervalMs, std::function<void()> tick) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseMainWindow();
    void endProgram();
    void showFirstRunWindow();
    void buildPanels();
    void runNavigationItem(const QString &item);
    void openAboutScreen();
    void openTechnicalSheet();

    std::unique_ptr<Ui::MainWindow> m_ui;
    WorkFolder m_folder;
    Database m_db;
    // Watches every write of m_db's store from here to the end.
    OperationJournal m_journal{m_db.store()};
    bool m_databaseMissing = false;
    // Why the database file cannot be used (no database, damaged); empty when it can.
    QString m_damage;

    NavigationBar *m_navigation = nullptr;
    GlobalSearchBox *m_search = nullptr;
    HomeSummaryPanel *m_summary = nullptr;
    std::map<PanelId, WorkPanel *> m_panels;
    std::map<QString, std::function<void()>> m_navigationActions;
    std::unique_ptr<NameListDialog> m_nameList;
    DeletionRegistry m_deletions;
    std::unique_ptr<DeletionDialog> m_deletionDialog;
    std::unique_ptr<FirstRunWindow> m_firstRun;
    QTimer m_clock;
    Session *m_session = nullptr;
    bool m_ended = false;

    std::function<bool(const QUrl &)> m_openDocument;
    std::vector<std::function<void()>> m_escapeHooks;
    std::vector<std::function<bool()>> m_escapeInputs;
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

} // namespace tavelo
