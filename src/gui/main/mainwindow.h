#pragma once

#include "core/session/deletion.h"
#include "core/home/globalsearch.h"
#include "core/session/login.h"
#include "core/startup/workfolder.h"
#include "core/data/database.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Ui {
class MainWindow;
}

namespace tavelo {

class DeletionDialog;
class FirstRunWindow;
class IdleTime;
class LoginWindow;
class HomeSummaryPanel;
class NameListDialog;
class NavigationBar;
class WorkPanel;

// The work panels of the main window, by the names the program knows them by.
namespace panels {
inline const QString StudentRegistration = QStringLiteral("InscriptionEtudiants");
inline const QString StudentList = QStringLiteral("ListeEtudiants");
inline const QString Consultation = QStringLiteral("ConsultationAvencé");
inline const QString Notifications = QStringLiteral("Notifications");
inline const QString TeacherRegistration = QStringLiteral("InscriptionProfesseurs");
inline const QString TeacherList = QStringLiteral("ListeProfesseurs");
inline const QString PaymentEntry = QStringLiteral("Paiement");
inline const QString PaymentControl = QStringLiteral("ContrôlerPaiement");
inline const QString Expenses = QStringLiteral("LesFrais");
} // namespace panels

// The frame of the whole program: navigation bar, top bar with clock and global search, and the
// work area where one panel at a time lies over the home summary. It owns the connection, the
// open tables, the session values and the timers. Closing it ends the program.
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
    // Every table is open: the screens can work.
    bool isDatabaseOpen() const;
    Database &database() { return m_db; }
    const WorkFolder &folder() const { return m_folder; }

    // What follows the start-up: this window over the open database, or the first-run window
    // when the working folder holds no database.
    void showStartScreen();

    // Session values.
    QString userName() const { return m_userName; }
    int rightsLevel() const { return m_rightsLevel; }
    void setSession(const QString &userName, int rightsLevel);

    // Login and idle lock. The login timer shows the login window; the idle timer hides this
    // window after two hours without input anywhere in the desktop session.
    static constexpr qint64 IdleLimit = 7200000;
    void ShowLogin();
    void EnterLogin();
    void CheckIdle();
    // A right password on a large enough screen: this window opens for that user.
    void OpenSession(const QString &userName, int rightsLevel);
    void applyRightsLevel(int rightsLevel);
    LoginWindow &loginWindow() { return *m_login; }
    IdleTime &idleTime() { return *m_idle; }
    QTimer &loginTimer() { return m_loginTimer; }
    bool isFirstLogin() const { return m_firstLogin; }
    int wrongPasswords() const { return m_gate.failures(); }
    // The screen the login checks; TAVELO_SCREEN_SIZE (for example 1024x768) or tests set it.
    void setScreenSize(const QSize &size) { m_screenSize = size; }
    QSize screenSize() const;
    // The run ended: the connection is closed and the event loop told to return 0.
    bool hasEnded() const { return m_ended; }

    // Work panels.
    void ShowPanel(const QString &name);
    void hideAllPanels();
    WorkPanel *panel(const QString &name) const;
    // The panel on view, or empty when the home summary shows.
    QString visiblePanel() const;

    // Home summary.
    void ShowHomeSummary();
    void ShowSummaryResults();
    void HideSummaryResults();

    // Global search of the top bar.
    void RunGlobalSearch();
    void OpenSearchResult();
    void SetSearchMode(int mode);
    SearchMode searchMode() const;
    void setStudentFileOpener(std::function<void()> open) { m_openStudentFile = std::move(open); }
    void setTeacherFileOpener(std::function<void()> open) { m_openTeacherFile = std::move(open); }

    // The clock's tick, every second.
    void UpdateClock();

    NavigationBar *navigation() const { return m_navigation; }
    NameListDialog &nameListDialog() { return *m_nameList; }
    // What a navigation item does, for the screens that land later (accounts, print settings,
    // backup, restore).
    void setNavigationAction(const QString &item, std::function<void()> action);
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
    DeletionOutcome ConfirmDeletion(const DeletionRequest &request);

    // Escape anywhere in this window runs these in the order added, whichever panel is on view:
    // the student registration's cancel, then the teacher registration's.
    void addRegistrationCancel(std::function<void()> cancel);
    void CancelRegistrations();

Q_SIGNALS:
    // The shared tables were narrowed by the top bar's search: the list panels show or hide
    // their grids by it.
    void globalSearchChanged(tavelo::SearchMode mode, tavelo::GlobalSearchResult result);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseMainWindow();
    void endProgram();
    void loginClosed();
    void fillLoginUsers();
    void showFirstRunWindow();
    void buildPanels();
    void runNavigationItem(const QString &item);
    void openAboutScreen();
    void openAccounts();
    void openTechnicalSheet();

    std::unique_ptr<Ui::MainWindow> m_ui;
    WorkFolder m_folder;
    Database m_db;
    bool m_databaseMissing = false;
    QString m_userName;
    int m_rightsLevel = 1;

    NavigationBar *m_navigation = nullptr;
    HomeSummaryPanel *m_summary = nullptr;
    std::map<QString, WorkPanel *> m_panels;
    std::map<QString, std::function<void()>> m_navigationActions;
    std::unique_ptr<NameListDialog> m_nameList;
    DeletionRegistry m_deletions;
    std::unique_ptr<DeletionDialog> m_deletionDialog;
    std::unique_ptr<FirstRunWindow> m_firstRun;
    QTimer m_clock;
    QTimer m_loginTimer;
    QTimer m_idleTimer;
    std::unique_ptr<LoginWindow> m_login;
    IdleTime *m_idle = nullptr;
    LoginGate m_gate;
    bool m_firstLogin = true;
    bool m_ended = false;
    QSize m_screenSize;

    std::function<void()> m_openStudentFile;
    std::function<void()> m_openTeacherFile;
    std::function<bool(const QUrl &)> m_openDocument;
    std::vector<std::function<void()>> m_registrationCancels;
};

} // namespace tavelo
