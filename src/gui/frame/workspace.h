#pragma once

#include "core/home/globalsearch.h"
#include "core/session/deletion.h"

#include <QString>
#include <functional>

class QObject;
class QTimer;
class QWidget;

namespace tavelo {

class Database;
class NameListDialog;
class NavigationBar;
class OperationJournal;
class Session;
class WorkFolder;
class WorkPanel;

// The work panels of the main window, one over the home summary at a time.
enum class PanelId {
    StudentRegistration,
    StudentList,
    Consultation,
    Notifications,
    TeacherRegistration,
    TeacherList,
    PaymentEntry,
    PaymentControl,
    Debtors,
    Expenses,
};
inline constexpr PanelId AllPanels[] = {
    PanelId::StudentRegistration,
    PanelId::StudentList,
    PanelId::Consultation,
    PanelId::Notifications,
    PanelId::TeacherRegistration,
    PanelId::TeacherList,
    PanelId::PaymentEntry,
    PanelId::PaymentControl,
    PanelId::Debtors,
    PanelId::Expenses,
};
// The panel's widget name and the navigation item that opens it.
QString panelObjectName(PanelId id);
QString panelNavigationItem(PanelId id);

// What a subsystem's screens may ask of the window they live in. The main window does it; a
// subsystem knows nothing more of it.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // The window itself, as the parent of a subsystem's dialogs.
    virtual QWidget &window() = 0;
    virtual bool isDatabaseOpen() const = 0;
    // Opens the database file again, after a restore replaced it.
    virtual void OpenDatabase() = 0;

    virtual WorkPanel *panel(PanelId id) const = 0;
    virtual void ShowPanel(PanelId id) = 0;
    virtual void hideAllPanels() = 0;
    virtual void ShowHomeSummary() = 0;

    virtual NavigationBar &navigation() = 0;
    // What a navigation item does. For a work panel's item the action runs after the panel
    // shows.
    virtual void setNavigationAction(const QString &item, std::function<void()> action) = 0;
    // What Enter in the top bar's search opens, for each search mode.
    virtual void setStudentFileOpener(std::function<void()> open) = 0;
    virtual void setTeacherFileOpener(std::function<void()> open) = 0;
    // The shared tables were narrowed by the top bar's search: the list panels show or hide
    // their grids by it. `receiver` ends the following when it goes.
    virtual void followGlobalSearch(QObject *receiver,
                                    std::function<void(SearchMode, GlobalSearchResult)> follow)
        = 0;
    // Escape anywhere in the window runs the hooks in the order added, whichever panel is on
    // view. `holdsInput` says whether the screen holds what the clerk typed: Escape then asks
    // once, for every screen, before emptying them.
    virtual void addEscapeHook(std::function<void()> hook, std::function<bool()> holdsInput) = 0;
    // A timer that ticks from now until the program ends.
    virtual QTimer &addTimer(int intervalMs, std::function<void()> tick) = 0;
    // Asks before a deletion; the registry deletes only at full rights.
    virtual DeletionOutcome ConfirmDeletion(const DeletionRequest &request) = 0;

protected:
    Workspace() = default;
    Workspace(const Workspace &) = default;
    Workspace &operator=(const Workspace &) = default;
};

// Everything a subsystem's install function is handed: the open school and the window.
struct Services
{
    Database &db;
    OperationJournal &journal;
    const WorkFolder &folder;
    Session &session;
    DeletionRegistry &deletions;
    NameListDialog &nameList;
    Workspace &workspace;
};

} // namespace tavelo
