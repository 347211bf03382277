/*
 * Owns the school database for the whole run, along with a grid model over its student table.
 * OpenDatabase detaches the grid, opens the database named by the working folder, reattaches the
 * grid and passes the year table and today's date to AppendCurrentYear. showStartScreen then shows
 * either this window or, when no database file exists, a first-run window. That window's
 * schoolCreated signal reopens the database and shows this window. Escape pressed on the window
 * runs every registered cancel callback. Closing detaches the grid, closes the database and ends
 * the event loop.
 */
#include "mainwindow.h"

#include "app/firstrunwindow.h"
#include "app/messages.h"
#include "app/startprogram.h"
#include "app/yearlist.h"
#include "data/clock.h"
#include "data/formats.h"
#include "data/tablemodel.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QWindow>

namespace tavelo {

MainWindow::MainWindow(const WorkFolder &folder, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_folder(folder)
{
    LoadPictures();
    m_ui->setupUi(this);
    m_ui->logoLabel->setPixmap(QIcon(QStringLiteral(":/tavelo.svg")).pixmap(QSize(36, 36)));
    // Runs last, so the student grid made by setupUi exists when it is filled; the window is still
    // hidden here, so any error box gets no parent.
    OpenDatabase();
}

MainWindow::~MainWindow()
{
    // The view is cut from the model here, while m_ui, m_db and the model all still exist.
    detachStudentGrid();
}

void MainWindow::OpenDatabase()
{
    // On a second call, after a new school is made, the model over the old table must go before
    // the database is reopened.
    detachStudentGrid();
    const QString path = m_folder.databasePath();
    // With no database file nothing is opened and the date label stays unset; showStartScreen
    // reads this flag to choose the first-run window.
    m_databaseMissing = !QFileInfo::exists(path);
    if (m_databaseMissing)
        return;

    const QDate today = Clock::today();
    m_ui->dateLabel->setText(schoolLocale().toString(today, QStringLiteral("ddd d MMM yyyy")));

    QString error;
    const bool opened = m_db.open(path, m_folder.databasePassword(), &error);
    // Attached whether or not the open succeeded; attachStudentGrid leaves the grid without a
    // model when the student table is not open.
    attachStudentGrid();
    // Before the window is on screen a box would hang off an invisible parent.
    QWidget *messageParent = isVisible() ? this : nullptr;
    if (!opened) {
        Messages::critical(messageParent, error);
        return;
    }
    // Reached only after a successful open; a failure to add the year is reported, but the window
    // still opens.
    Table &years = m_db[tables::Annee];
    if (!AppendCurrentYear(years, today))
        Messages::critical(messageParent, years.lastError());
}

void MainWindow::showStartScreen()
{
    if (m_databaseMissing)
        showFirstRunWindow();
    else
        show();
}

void MainWindow::showFirstRunWindow()
{
    // Replacing m_firstRun destroys any earlier first-run window along with its connections.
    m_firstRun = std::make_unique<FirstRunWindow>(m_folder);
    connect(m_firstRun.get(), &FirstRunWindow::schoolCreated, this, [this] {
        OpenDatabase();
        show();
    });
    // Rejecting the first-run window ends the program, because StartProgram turns off quitting
    // when the last window closes.
    connect(m_firstRun.get(), &QDialog::rejected, this, [] { QCoreApplication::exit(0); });
    m_firstRun->show();
}

void MainWindow::attachStudentGrid()
{
    Table *students = m_db.table(tables::Etudiant);
    if (!students)
        return;
    m_studentModel = std::make_unique<TableModel>(*students);
    // setModel does not delete the view's old selection model, so it is taken before the swap and
    // deleted after it.
    QItemSelectionModel *previous = m_ui->studentGrid->selectionModel();
    m_ui->studentGrid->setModel(m_studentModel.get());
    delete previous;
    m_ui->studentGrid->resizeColumnsToContents();
}

void MainWindow::detachStudentGrid()
{
    // The model reads the open table, so it goes before the table does.
    QItemSelectionModel *previous = m_ui->studentGrid->selectionModel();
    m_ui->studentGrid->setModel(nullptr);
    delete previous;
    // Reset only after the view has let go, so the view never points at a destroyed model.
    m_studentModel.reset();
}

void MainWindow::addRegistrationCancel(std::function<void()> cancel)
{
    m_registrationCancels.push_back(std::move(cancel));
}

void MainWindow::CancelRegistrations()
{
    // Each callback runs in the order added, even when it has nothing to cancel.
    for (const auto &cancel : m_registrationCancels)
        cancel();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // windowHandle can be null before the first show, so the filter is installed here and not in
    // the constructor.
    QMainWindow::showEvent(event);
    // The window's own key events come before any control's, as the registration screens rely
    // on Escape whatever has the focus. Installing twice keeps one filter.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only Escape presses sent to the window handle itself trigger the cancels; the event is still
    // passed on, so controls see it as well.
    if (watched == windowHandle() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        CancelRegistrations();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted at once; shutting down asks the user nothing.
    event->accept();
    CloseMainWindow();
}

void MainWindow::CloseMainWindow()
{
    // Same order as the destructor: the grid lets go of the model, the database closes, then the
    // event loop is told to exit with code 0.
    detachStudentGrid();
    m_db.close();
    QCoreApplication::exit(0);
}

} // namespace tavelo
