/*
 * Builds the program's frame and routes control through it: the constructor sets up the widgets,
 * the panels and the connections, opens the database, then hands the finished services to the
 * installer. Session signals drive the visible life: `opened` leads to `showForSession`, and
 * `endRequested` leads to `endProgram`. Navigation items either switch panels or run actions that
 * subsystems registered. Most screens first check `isDatabaseOpen`, and `m_databaseMissing` and
 * `m_damage` decide whether the first-run window replaces the login. Escape is caught on the
 * window handle and runs the registered hooks, and closing asks first, then stops timers, session
 * and database before leaving the event loop.
 */
#include "gui/main/mainwindow.h"

#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/store.h"
#include "core/data/where.h"
#include "core/finance/monthlyseries.h"
#include "core/home/homesummary.h"
#include "core/session/login.h"
#include "core/startup/programfiles.h"
#include "core/startup/yearlist.h"
#include "gui/frame/globalsearchbox.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workpanel.h"
#include "gui/main/aboutwindow.h"
#include "gui/main/firstrunwindow.h"
#include "gui/main/homesummarypanel.h"
#include "gui/session/deletiondialog.h"
#include "gui/session/session.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/namelistdialog.h"
#include "gui/widgets/pictures.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace tavelo {

MainWindow::MainWindow(const WorkFolder &folder, const Installer &install, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_folder(folder)
    , m_openDocument([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    loadPictures();
    m_ui->setupUi(this);
    setMinimumSize(1180, 748);
    m_ui->logoLabel->setPixmap(QIcon(QStringLiteral(":/tavelo.svg")).pixmap(QSize(34, 34)));
    const QColor onDark(0xff, 0xc2, 0x5c);
    m_ui->homeButton->setIcon(tintedIcon("home", Qt::white, 18));
    m_ui->searchModeList->setItemIcon(0, appIcon("student-search"));
    m_ui->searchModeList->setItemIcon(1, appIcon("teacher-search"));
    m_ui->studentModeIcon->setPixmap(
        tintedIcon("student-search", onDark, 26).pixmap(QSize(26, 26)));
    m_ui->teacherModeIcon->setPixmap(
        tintedIcon("teacher-search", onDark, 26).pixmap(QSize(26, 26)));
    // Only the student mode icon shows at first, matching the first entry of the mode list; the
    // search box is handed both icons and switches between them.
    m_ui->teacherModeIcon->hide();
    m_ui->searchEdit->addAction(appIcon("search"), QLineEdit::LeadingPosition);

    m_navigation = new NavigationBar(m_ui->navigationHost);
    // The navigation above, the ways to leave under it.
    m_ui->navigationLayout->insertWidget(0, m_navigation);
    for (QToolButton *leave : {m_ui->switchUserButton, m_ui->quitButton})
        leave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must follow the navigation bar, whose item texts give the panel captions, and precede the
    // connections below that use `m_summary`.
    buildPanels();

    connect(m_navigation, &NavigationBar::itemTriggered, this, &MainWindow::runNavigationItem);
    connect(m_ui->homeButton, &QToolButton::clicked, this, &MainWindow::ShowHomeSummary);
    m_ui->switchUserButton->setIcon(appIcon("accounts"));
    m_ui->quitButton->setIcon(appIcon("close"));
    // `m_session` is still null here; it is assigned further down, before the window can show and
    // this button can be clicked.
    connect(m_ui->switchUserButton, &QToolButton::clicked, this,
            [this] { m_session->lockScreen(); });
    connect(m_ui->quitButton, &QToolButton::clicked, this, &MainWindow::close);
    // `isDatabaseOpen` goes in as a callback, so it is evaluated each time the box calls it, not
    // now, before any table is open.
    m_search = new GlobalSearchBox(
        m_db,
        {m_ui->searchEdit, m_ui->searchModeList, m_ui->studentModeIcon, m_ui->teacherModeIcon},
        [this] { return isDatabaseOpen(); }, this);
    connect(m_summary, &HomeSummaryPanel::showResultsRequested, this,
            &MainWindow::ShowSummaryResults);
    connect(m_summary, &HomeSummaryPanel::hideResultsRequested, this,
            &MainWindow::HideSummaryResults);

    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &MainWindow::updateClock);
    m_clock.start();
    // Fills the label at once rather than leaving it empty until the first tick a second later.
    updateClock();

    // A table that fails to read in the background is reported as a failed open is.
    connect(&m_db, &Database::loaded, this, [this] {
        if (!m_db.loadError().isEmpty())
            Messages::critical(isVisible() ? this : nullptr, m_db.loadError());
    });
    m_session = new Session(m_db, m_journal, *this, this);
    connect(m_session, &Session::opened, this, &MainWindow::showForSession);
    connect(m_session, &Session::endRequested, this, &MainWindow::endProgram);

    OpenDatabase();
    m_nameList = std::make_unique<NameListDialog>(m_db, this);
    m_deletionDialog = std::make_unique<DeletionDialog>(
        [this](const DeletionRequest &request) {
            // The rights level is read at each request, so a later change of level applies to
            // deletions too.
            return m_deletions.PerformDeletion(m_db, m_session->rightsLevel(), request);
        },
        this);
    // Called last, so every service it is handed already exists.
    install(Services{m_db, m_journal, m_folder, *m_session, m_deletions, *m_nameList, *this});
}

DeletionOutcome MainWindow::ConfirmDeletion(const DeletionRequest &request)
{
    return m_deletionDialog->ConfirmDeletion(request);
}

MainWindow::~MainWindow()
{
    // The screens' grids read the open tables, which are members and go before the child
    // widgets: hiding a visible window later would lay its grids out over tables already gone.
    hide();
}

void MainWindow::buildPanels()
{
    // The summary is added first and is the page that `hideAllPanels` returns to.
    m_summary = new HomeSummaryPanel(m_ui->workArea);
    m_ui->workArea->addWidget(m_summary);
    for (const PanelId id : AllPanels) {
        const QString caption = m_navigation->item(panelNavigationItem(id))->text();
        auto *panel = new WorkPanel(panelObjectName(id), caption, m_ui->workArea);
        m_ui->workArea->addWidget(panel);
        m_panels[id] = panel;
        // Closing any panel brings back the home summary; no other panel is shown in its place.
        connect(panel, &WorkPanel::closeRequested, this, &MainWindow::hideAllPanels);
    }
    hideAllPanels();
}

void MainWindow::OpenDatabase()
{
    const DatabaseAddress address = m_folder.databaseAddress();
    // Server addresses skip the file checks and go straight to the open.
    if (!address.isServer()) {
        m_databaseMissing = !QFileInfo::exists(address.file);
        // Returns with no error shown; `showStartScreen` then offers the first-run window.
        if (m_databaseMissing)
            return;
        // A file that is no database, or a damaged one, cannot be logged into: its cure is a
        // restore, offered before anything else.
        Store::Problem problem = Store::Problem::None;
        m_damage = Store::fileProblem(address.file, Store::Access::ReadOnly, &problem);
        // Other problems are dropped here so that the open below is tried and reports its own
        // error.
        if (problem != Store::Problem::NotDatabase && problem != Store::Problem::Damaged)
            m_damage.clear();
        if (!m_damage.isEmpty())
            return;
    }

    const QDate today = Clock::today();
    m_ui->dateLabel->setText(schoolLocale().toString(today, QStringLiteral("ddd d MMM yyyy")));

    QString error;
    // The login and the year list need two small tables; the others are read while the clerk
    // types the password.
    const bool opened = m_db.openInBackground(address, m_folder.databasePassword(),
                                              {tables::Utilisateurs, tables::Annee}, &error);
    // Before the window is on screen a box would hang off an invisible parent.
    QWidget *messageParent = isVisible() ? this : nullptr;
    if (!opened) {
        Messages::critical(messageParent, error);
        return;
    }
    // The year list gets the current year if needed; a failure is shown with the table's last
    // error, and the open itself stands.
    Table &years = m_db[tables::Annee];
    if (!appendCurrentYear(years, today))
        Messages::critical(messageParent, years.lastError());
}

bool MainWindow::isDatabaseOpen() const
{
    // Counts both the schema's tables and the program's own. For example, with 20 schema tables
    // and 3 own tables, 23 must be open; while the background read runs, the count is lower and
    // the check fails.
    return m_db.openTableCount() == int(Schema::tables().size() + Schema::ownTables().size());
}

void MainWindow::showStartScreen()
{
    // Both cures, a new school or a restore, go through the first-run window; otherwise the
    // session starts with its login.
    if (m_databaseMissing || !m_damage.isEmpty()) {
        showFirstRunWindow();
        return;
    }
    m_session->start();
}

void MainWindow::showForSession()
{
    // Without a primary screen, the window keeps its current geometry.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    show();
    setWindowTitle(sessionCaption(m_session->userName()));
    ShowHomeSummary();
    applyRightsLevel(m_session->rightsLevel());
}

void MainWindow::applyRightsLevel(RightsLevel rightsLevel)
{
    // An unknown level leaves the four items as they were.
    if (rightsLevel == RightsLevel::Unknown)
        return;
    // A restore replaces the whole school: only full rights may run it.
    for (const char *item :
         {"itemPaymentControl", "itemAccounts", "itemPrintSettings", "itemRestore"})
        m_navigation->setItemEnabled(QString::fromLatin1(item), rightsLevel == RightsLevel::Full);
}

void MainWindow::endProgram()
{
    // Timers stop before the session and the connection, so no tick runs against a closed
    // database.
    m_clock.stop();
    for (const auto &timer : m_timers)
        timer->stop();
    m_session->stop();
    m_db.close();
    // Set before leaving, so a close that follows is not asked about again.
    m_ended = true;
    QCoreApplication::exit(0);
}

void MainWindow::showFirstRunWindow()
{
    // A new window replaces any earlier one. If the database is still missing or damaged after
    // `schoolCreated`, `showStartScreen` offers it again.
    m_firstRun = std::make_unique<FirstRunWindow>(m_folder, m_damage);
    connect(m_firstRun.get(), &FirstRunWindow::schoolCreated, this, [this] {
        OpenDatabase();
        showStartScreen();
    });
    // Dismissing the first-run window ends the program with exit code 0.
    connect(m_firstRun.get(), &QDialog::rejected, this, [] { QCoreApplication::exit(0); });
    m_firstRun->show();
}

void MainWindow::ShowPanel(PanelId id)
{
    // An id with no panel is ignored, and the current page stays.
    if (WorkPanel *p = panel(id))
        m_ui->workArea->setCurrentWidget(p);
}

void MainWindow::hideAllPanels()
{
    m_ui->workArea->setCurrentWidget(m_summary);
}

WorkPanel *MainWindow::panel(PanelId id) const
{
    const auto it = m_panels.find(id);
    return it == m_panels.end() ? nullptr : it->second;
}

std::optional<PanelId> MainWindow::visiblePanel() const
{
    QWidget *current = m_ui->workArea->currentWidget();
    // The summary is not in `m_panels`, so it gives the empty result.
    for (const auto &[id, panel] : m_panels) {
        if (panel == current)
            return id;
    }
    return std::nullopt;
}

void MainWindow::runNavigationItem(const QString &item)
{
    // Only the about screen, the technical sheet and the restore (which may be the cure) work
    // without every table open.
    if (!isDatabaseOpen() && item != u"itemAbout" && item != u"itemTechnicalSheet"
        && item != u"itemRestore") {
        Messages::warning(this,
                          QStringLiteral("La base de données n'a pas pu être ouverte "
                                         "entièrement : cet écran n'est pas disponible."));
        return;
    }
    // A panel item first shows its panel, then runs any action registered under the same item
    // name.
    for (const PanelId id : AllPanels) {
        if (item == panelNavigationItem(id)) {
            ShowPanel(id);
            if (const auto it = m_navigationActions.find(item); it != m_navigationActions.end())
                it->second();
            return;
        }
    }
    // A registered action takes precedence over the built-in about and technical sheet screens.
    if (const auto it = m_navigationActions.find(item); it != m_navigationActions.end()) {
        it->second();
    } else if (item == u"itemAbout") {
        openAboutScreen();
    } else if (item == u"itemTechnicalSheet") {
        openTechnicalSheet();
    }
    // "Formation de logiciel" and "Demande d'aide !" do nothing.
}

void MainWindow::setNavigationAction(const QString &item, std::function<void()> action)
{
    // A second registration for the same item replaces the first.
    m_navigationActions[item] = std::move(action);
}

void MainWindow::openAboutScreen()
{
    AboutWindow about(this);
    Messages::exec(about);
}

QString MainWindow::technicalSheetPath() const
{
    const QString name = QStringLiteral("/Fiche Technique.pdf");
    const QString inFolder = m_folder.filesFolder() + name;
    // The working folder's copy comes first, then the shipped one. When neither exists, the
    // working folder's path is returned, so the warning names the place it was expected.
    if (QFileInfo::exists(inFolder))
        return inFolder;
    const QString shipped = ProgramFiles::running().filesFolder() + name;
    return QFileInfo::exists(shipped) ? shipped : inFolder;
}

void MainWindow::openTechnicalSheet()
{
    const QString path = technicalSheetPath();
    if (!QFileInfo::exists(path)) {
        Messages::warning(this,
                          QStringLiteral("Le document « Fiche Technique.pdf » est "
                                         "introuvable : %1")
                              .arg(path));
        return;
    }
    // A false return from the opener, the system's or a replacement, is reported with the path.
    if (!m_openDocument(QUrl::fromLocalFile(path))) {
        Messages::warning(this,
                          QStringLiteral("Aucun programme n'a pu ouvrir le document %1").arg(path));
    }
}

void MainWindow::ShowHomeSummary()
{
    // The panels are hidden and the search is reset even when the database is not fully open; in
    // that case the summary keeps its last figures.
    hideAllPanels();
    m_navigation->openLastSection();
    m_search->reset();
    if (!isDatabaseOpen())
        return;
    const QDate today = Clock::today();
    const HomeSummary summary = computeHomeSummary(m_db, today, m_session->rightsLevel());
    // The twelve months of money figures are computed only when the summary shows money; otherwise
    // an empty series is passed.
    m_summary->ShowHomeSummary(
        summary, summary.moneyShown ? lastTwelveMonths(m_db, today) : std::vector<MonthFigures>());
}

void MainWindow::ShowSummaryResults()
{
    if (!isDatabaseOpen())
        return;
    namespace F = fields::Utilisateurs;
    // The level is read afresh from the users table by user name, and not taken from the session.
    // Only a full level raises the session; any other level leaves it unchanged and shows nothing.
    const QVariant level = m_db[tables::Utilisateurs].findValue(
        where::equals(F::Utilisateur, m_session->userName()), F::Numero);
    if (rightsLevelOf(level) == RightsLevel::Full) {
        m_session->setRightsLevel(RightsLevel::Full);
        ShowHomeSummary();
    }
}

void MainWindow::HideSummaryResults()
{
    // Lowering needs no check: the session drops to restricted, and the summary is rebuilt without
    // money.
    m_session->setRightsLevel(RightsLevel::Restricted);
    ShowHomeSummary();
}

void MainWindow::followGlobalSearch(QObject *receiver,
                                    std::function<void(SearchMode, GlobalSearchResult)> follow)
{
    // Qt drops this connection when `receiver` is destroyed.
    connect(m_search, &GlobalSearchBox::changed, receiver, std::move(follow));
}

void MainWindow::setStudentFileOpener(std::function<void()> open)
{
    m_search->setStudentFileOpener(std::move(open));
}

void MainWindow::setTeacherFileOpener(std::function<void()> open)
{
    m_search->setTeacherFileOpener(std::move(open));
}

void MainWindow::updateClock()
{
    m_ui->clockLabel->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
}

void MainWindow::addEscapeHook(std::function<void()> hook, std::function<bool()> holdsInput)
{
    m_escapeHooks.push_back(std::move(hook));
    // `holdsInput` is optional; hooks always run in the order they were added.
    if (holdsInput)
        m_escapeInputs.push_back(std::move(holdsInput));
}

void MainWindow::cancelRegistrations()
{
    // One stray key must not lose a parent's whole form.
    const bool typed = std::any_of(m_escapeInputs.begin(), m_escapeInputs.end(),
                                   [](const auto &holds) { return holds(); });
    // The question defaults to No, so Enter keeps the typed form; with no input held, the hooks
    // run without asking.
    if (typed
        && Messages::question(this,
                              QStringLiteral("L'inscription en cours contient des informations "
                                             "saisies. Voulez-vous vraiment la vider ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    for (const auto &hook : m_escapeHooks)
        hook();
}

QTimer &MainWindow::addTimer(int intervalMs, std::function<void()> tick)
{
    // Owned by `m_timers` instead of a Qt parent; `endProgram` stops each one.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(intervalMs);
    connect(timer.get(), &QTimer::timeout, this, std::move(tick));
    timer->start();
    m_timers.push_back(std::move(timer));
    // The reference stays valid as the vector grows, because the timer itself lives on the heap
    // and does not move.
    return *m_timers.back();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // The window handle can be null before the first show, which is why the filter is installed
    // here.
    QMainWindow::showEvent(event);
    // The window's own key events come before any control's, as the registration screens rely
    // on Escape whatever has the focus. Installing twice keeps one filter.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only Escape presses on the window handle count; the event is still passed on, not consumed.
    if (watched == windowHandle() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelRegistrations();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // One stray click or Alt+F4 never ends the day's work unasked.
    if (!m_ended
        && Messages::question(this, QStringLiteral("Voulez-vous vraiment quitter le logiciel ?"))
            != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Leads to `endProgram`, which closes the connection and leaves the event loop.
    CloseMainWindow();
}

void MainWindow::CloseMainWindow()
{
    endProgram();
}

} // namespace tavelo
