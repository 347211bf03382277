/*
 * Runs a piece of work through a WorkerJob while the dialog animates its progress bar, then shows
 * success or failure. start() resets everything and launches the job and an 18 ms timer. Each tick
 * adds one to an animation counter, and the bar shows the lower of that counter and the job's
 * percent. Only a full counter lets the job pass waitForPermission(). A success shows once both
 * the work and the counter are done, while a failure shows at once. A success arms a 3-second
 * single-shot timer whose close, like every close, goes through reset().
 */
#include "savewindow.h"

#include "gui/widgets/icons.h"
#include "ui_savewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace tavelo {

namespace {

const QString InProgress = QStringLiteral("Les progrès de la conservation ... ");
const QString Succeeded = QStringLiteral("Processus de conservation a réussi ");
const QString Failed = QStringLiteral("La conservation a échoué ");

} // namespace

SaveWindow::SaveWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::SaveWindow>())
{
    m_ui->setupUi(this);
    m_ui->waitingPicture->setPixmap(appIcon("backup-waiting").pixmap(QSize(44, 44)));
    m_ui->successPicture->setPixmap(appIcon("backup-done").pixmap(QSize(44, 44)));
    m_ui->failurePicture->setPixmap(appIcon("backup-failed").pixmap(QSize(44, 44)));
    m_progress.setInterval(18);
    connect(&m_progress, &QTimer::timeout, this, &SaveWindow::advanceProgress);
    m_close.setInterval(3000);
    m_close.setSingleShot(true);
    connect(&m_close, &QTimer::timeout, this, &SaveWindow::closeSave);
    connect(&m_job, &WorkerJob::progressed, this, [this] {
        // A slow backup moves the bar by its own pace once the animation is ahead of it.
        if (m_state == State::Running && m_animation >= m_job.percent())
            m_ui->progressBar->setValue(m_job.percent());
    });
    connect(&m_job, &WorkerJob::finished, this, &SaveWindow::workFinished);
    // Gives the bar and pictures their idle look before the first show; stopAndWait returns at
    // once here because no job has started.
    reset();
}

SaveWindow::~SaveWindow() = default;

void SaveWindow::start(WorkerJob::Work work)
{
    reset();
    m_state = State::Running;
    m_job.start(std::move(work), true);
    m_progress.start();
}

void SaveWindow::advanceProgress()
{
    if (m_state != State::Running)
        return;
    // At one step per 18 ms tick the counter needs 100 ticks, so a success never shows sooner than
    // about 1.8 seconds after start.
    m_animation = std::min(100, m_animation + 1);
    if (m_animation == 100)
        m_job.allowFinish();
    // Until the work finishes, the bar can't pass the real percent: counter 40 with the job at 25
    // shows 25. After that, only the counter limits it.
    m_ui->progressBar->setValue(std::min(m_animation, m_workDone ? 100 : m_job.percent()));
    if (m_workDone && m_animation == 100)
        showOutcome();
}

void SaveWindow::workFinished(bool ok, const QString &error)
{
    // Kept so that, when the work ends first, the tick that fills the bar can still show the right
    // outcome.
    m_workDone = true;
    m_workOk = ok;
    m_error = error;
    // A failure shows at once; a success waits for the full bar.
    if (!ok || m_animation == 100)
        showOutcome();
}

void SaveWindow::showOutcome()
{
    m_progress.stop();
    m_ui->waitingPicture->hide();
    if (m_workOk) {
        m_state = State::Succeeded;
        m_ui->progressBar->setValue(100);
        m_ui->progressBar->setFormat(Succeeded);
        m_ui->successPicture->show();
        m_close.start();
        Q_EMIT succeeded();
    } else {
        m_state = State::Failed;
        m_ui->progressBar->setFormat(Failed);
        m_ui->progressBar->setProperty("failed", true);
        // A dynamic property changes the styling only after the widget is polished again, so the
        // "failed" look needs this call.
        m_ui->progressBar->style()->polish(m_ui->progressBar);
        m_ui->failurePicture->show();
        Q_EMIT failed(m_error);
    }
}

void SaveWindow::closeSave()
{
    done(Accepted);
}

void SaveWindow::done(int result)
{
    reset();
    QDialog::done(result);
}

void SaveWindow::reset()
{
    m_job.stopAndWait();
    m_progress.stop();
    m_close.stop();
    m_state = State::Idle;
    m_animation = 0;
    m_workDone = false;
    m_workOk = false;
    m_error.clear();
    m_ui->progressBar->setValue(0);
    m_ui->progressBar->setFormat(InProgress);
    m_ui->progressBar->setProperty("failed", false);
    m_ui->progressBar->style()->polish(m_ui->progressBar);
    m_ui->waitingPicture->show();
    m_ui->successPicture->hide();
    m_ui->failurePicture->hide();
}

int SaveWindow::progressValue() const
{
    return m_ui->progressBar->value();
}

QString SaveWindow::progressText() const
{
    return m_ui->progressBar->format();
}

void SaveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // 11 pixels from the right edge and above the taskbar, as every small notice sits.
    const QScreen *screen
        = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // With a right edge at 1919 and a width of 300, x is 1919 - 11 - 300 + 1 = 1609, so the
        // window's last column is 1908 and 11 columns stay free.
        move(area.right() - 11 - width() + 1, area.bottom() - 11 - height() + 1);
    }
}

} // namespace tavelo
