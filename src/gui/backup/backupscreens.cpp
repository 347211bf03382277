/*
 * Runs the automatic and manual backups and the restore for the main window. Both backups hand a
 * backupWork closure to a worker: the automatic one to m_auto, the manual one to the SaveWindow.
 * Each closure fills m_report, and recordBackup reads it after a success to record the date and
 * write the journal. The restore has two steps: RestorePlan::prepare checks the archive on
 * m_restore's thread behind an application-modal progress dialog. Then finishRestore, on the main
 * thread, swaps the file through replaceDatabase and reopens the tables.
 */
#include "backupscreens.h"

#include "core/backup/archive.h"
#include "core/backup/backuprun.h"
#include "core/backup/restore.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/settings/schoolsettings.h"
#include "core/startup/workfolder.h"
#include "core/startup/yearlist.h"
#include "gui/backup/backuptexts.h"
#include "gui/backup/restorelistwindow.h"
#include "gui/backup/savewindow.h"
#include "gui/widgets/homenotice.h"
#include "gui/widgets/messages.h"

#include <QProgressDialog>
#include <QTimer>

namespace tavelo {

namespace {

// The archive is written and checked while the program goes on; it is put in place once the
// caller's waitForPermission() lets it, then copied to the second place. `report` receives what
// was done.
WorkerJob::Work backupWork(const WorkFolder &folder, const QDate &day, const BackupPolicy &policy,
                           const std::shared_ptr<BackupReport> &report)
{
    // Everything is captured by value so the job can outlive this call; the report is a shared
    // pointer so BackupScreens reads what runBackup filled in after the thread ends.
    return [folder, day, policy, report](WorkerJob::Control &control, QString *error) {
        BackupOptions options;
        options.progress = [&control](double done) {
            return control.progress(done);
        };
        // Only the Move step, which puts the archive in place, waits for the caller's permission;
        // every other step gets true at once.
        options.beforeStep = [&control](BackupStep step) {
            return step != BackupStep::Move || control.waitForPermission();
        };
        *report = runBackup(folder, day, policy, options);
        *error = report->error;
        // Success means only that the archive was written; a failed second copy or pruning still
        // succeeds and is reported by recordBackup.
        return report->written;
    };
}

QString exceptionText(const QString &error)
{
    return QStringLiteral("Exception: ") + error;
}

} // namespace

// Parented to the main window, where it is found by the objectName set below.
BackupScreens::BackupScreens(const Services &services)
    : QObject(&services.workspace.window())
    , m_services(services)
    , m_save(std::make_unique<SaveWindow>(&services.workspace.window()))
{
    setObjectName(QStringLiteral("BackupScreens"));
    connect(m_save.get(), &SaveWindow::succeeded, this, &BackupScreens::recordBackup);
    connect(m_save.get(), &SaveWindow::failed, this, [this](const QString &error) {
        journal(operationkinds::Backup, backuptexts::Failed.arg(error));
        // The error stays in view until the clerk has read it; then the window goes.
        Messages::critical(m_save.get(), exceptionText(error));
        // Runs after critical() returns, so the save window closes only once the error has been
        // dismissed.
        m_save->done(QDialog::Rejected);
    });
    // The automatic backup has no window of its own: a failure is journalled and shown over the
    // main window, and autoBackupFinished carries an empty string on success.
    connect(&m_auto, &WorkerJob::finished, this, [this](bool ok, const QString &error) {
        if (ok) {
            recordBackup();
        } else {
            journal(operationkinds::Backup, backuptexts::Failed.arg(error));
            Messages::critical(&m_services.workspace.window(), exceptionText(error));
        }
        Q_EMIT autoBackupFinished(ok ? QString() : error);
    });
    // finishRestore clears m_restoreProgress, so progress arriving after the restore ended is
    // dropped here.
    connect(&m_restore, &WorkerJob::progressed, this, [this](int percent) {
        if (m_restoreProgress)
            m_restoreProgress->setValue(percent);
    });
    connect(&m_restore, &WorkerJob::finished, this, &BackupScreens::finishRestore);
}

BackupScreens::~BackupScreens() = default;

void BackupScreens::AutoBackup()
{
    // Stopped before any check, so the timer does not fire again whatever this tick decides.
    if (m_timer)
        m_timer->stop();
    // A backup the clerk started meanwhile is the one of the day.
    if (!m_services.workspace.isDatabaseOpen() || m_auto.isRunning()
        || m_save->state() == SaveWindow::State::Running)
        return;
    showBackupNotice();
    const QDate today = Clock::today();
    const BackupPolicy policy = readBackupPolicy(SchoolSettings(m_services.db));
    // The date recordBackup stored is weighed against today and the interval from the settings;
    // when no backup is due, nothing runs and m_report keeps the last run's report.
    if (!isBackupDue(lastBackupDate(m_services.db[tables::Parametres]), today, policy.intervalDays))
        return;
    // A fresh report for each run, so recordBackup never reads fields left from an earlier run.
    m_report = std::make_shared<BackupReport>();
    m_auto.start(backupWork(m_services.folder, today, policy, m_report));
}

void BackupScreens::ManualBackup()
{
    // The manual backup takes over: a running automatic one is stopped and waited for, so the two
    // never write at the same time.
    if (m_auto.isRunning())
        m_auto.stopAndWait();
    m_report = std::make_shared<BackupReport>();
    m_save->start(backupWork(m_services.folder, Clock::today(),
                             readBackupPolicy(SchoolSettings(m_services.db)), m_report));
    // Blocks until the save window closes, whether the work finished or the clerk closed it early.
    Messages::exec(*m_save);
    // Closed early or not, the window stops what is left of the work.
    m_save->done(QDialog::Rejected);
}

void BackupScreens::recordBackup()
{
    QWidget *window = &m_services.workspace.window();
    // Copied, or defaulted when no run made a report, so the journal lines below always have
    // values.
    const BackupReport report = m_report ? *m_report : BackupReport();
    QString error;
    if (!recordBackupDate(m_services.db[tables::Parametres], Clock::today(), &error))
        Messages::critical(window, error);
    journal(operationkinds::Backup,
            backuptexts::Written.arg(report.archive)
                .arg(report.school.students)
                .arg(report.school.payments));
    if (!report.secondCopy.isEmpty())
        journal(operationkinds::Backup, backuptexts::SecondWritten.arg(report.secondCopy));
    if (!report.removed.isEmpty())
        journal(operationkinds::Backup, backuptexts::Removed.arg(report.removed.join(u", ")));
    showBackupNotice();
    // The archive in the program folder is kept; the warning goes over the save window while it
    // still shows, otherwise over the main window.
    if (!report.secondError.isEmpty()) {
        journal(operationkinds::Backup, backuptexts::SecondFailed.arg(report.secondError));
        Messages::warning(m_save->isVisible() ? static_cast<QWidget *>(m_save.get()) : window,
                          backuptexts::SecondCopyFailed.arg(report.secondError));
    }
    if (!report.pruneError.isEmpty())
        Messages::warning(window, report.pruneError);
}

void BackupScreens::showBackupNotice()
{
    // The notice is looked up among the main window's children each call; without one there is
    // nothing to update.
    auto *notice = m_services.workspace.window().findChild<HomeNotice *>();
    if (!notice)
        return;
    const BackupPolicy policy = readBackupPolicy(SchoolSettings(m_services.db));
    // With the database closed the notice is cleared rather than computed.
    notice->setNotice(m_services.workspace.isDatabaseOpen()
                          ? secondPlaceNotice(m_services.folder, policy, Clock::today())
                          : QString());
}

void BackupScreens::ChooseRestoreArchive()
{
    m_services.workspace.hideAllPanels();
    // Refused while the automatic backup or another restore runs on its thread.
    if (isBusy()) {
        Messages::information(&m_services.workspace.window(),
                              QStringLiteral("Une sauvegarde est en cours : recommencez dans un "
                                             "instant."));
        return;
    }
    const QString path = chooseArchive();
    if (path.isEmpty())
        return;
    if (Messages::question(&m_services.workspace.window(),
                           QStringLiteral("Les données actuelles seront remplacées par celles de "
                                          "l'archive\n%1\n\nUne copie de la base de données "
                                          "actuelle sera gardée à côté d'elle. Continuer ?")
                               .arg(path),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    // The plan is shared with the worker closure below; finishRestore moves it out, so whichever
    // of cancel and the job's end comes second finds none and returns.
    m_plan = std::make_shared<RestorePlan>(m_services.folder, path);
    // Nothing can be typed meanwhile: it would be lost with the database it was typed in.
    m_restoreProgress
        = new QProgressDialog(QStringLiteral("Vérification de l'archive…"),
                              QStringLiteral("Annuler"), 0, 100, &m_services.workspace.window());
    m_restoreProgress->setObjectName(QStringLiteral("restoreProgress"));
    m_restoreProgress->setWindowTitle(QStringLiteral("Restauration de données"));
    m_restoreProgress->setWindowModality(Qt::ApplicationModal);
    m_restoreProgress->setMinimumDuration(0);
    // Reaching 100 neither resets nor hides the dialog; it stays until finishRestore deletes it.
    m_restoreProgress->setAutoClose(false);
    m_restoreProgress->setAutoReset(false);
    connect(m_restoreProgress, &QProgressDialog::canceled, this, [this] {
        m_restore.stopAndWait();
        finishRestore(false,
                      QStringLiteral("La restauration a été interrompue ; la base de "
                                     "données actuelle n'a pas été modifiée."));
    });
    m_restoreProgress->show();
    // Clock::now() is read here on the main thread and passed by value with the plan to prepare on
    // the worker thread.
    m_restore.start(
        [plan = m_plan, now = Clock::now()](WorkerJob::Control &control, QString *error) {
            return plan->prepare(now, error,
                                 [&control](double done) { return control.progress(done); });
        });
}

QString BackupScreens::chooseArchive()
{
    QWidget *window = &m_services.workspace.window();
    const QString secondPlace = readBackupPolicy(SchoolSettings(m_services.db)).secondPlace;
    RestoreListWindow list(m_services.folder, secondPlace, window);
    if (Messages::exec(list) != QDialog::Accepted)
        return {};
    // The file chooser starts at the work folder's root and lists ZIP files; cancelling it gives
    // an empty path, which the caller treats as no choice.
    if (!list.otherFileAsked())
        return list.chosenArchive();
    return Messages::openFileName(window, QStringLiteral("Ouvrir le fichier"),
                                  m_services.folder.root(), QStringLiteral("Archives ZIP (*.zip)"));
}

void BackupScreens::finishRestore(bool prepared, const QString &prepareError)
{
    if (m_restoreProgress) {
        // deleteLater, since this may run from the dialog's own canceled signal.
        m_restoreProgress->deleteLater();
        m_restoreProgress = nullptr;
    }
    const std::shared_ptr<RestorePlan> plan = std::move(m_plan);
    if (!plan)
        return;
    QString error = prepareError;
    // The database is touched only when prepare succeeded; otherwise prepareError is shown and
    // nothing is swapped.
    if (prepared && replaceDatabase(*plan, &error)) {
        journal(operationkinds::Restore,
                QStringLiteral("Archive restaurée : %1 ; l'école d'avant "
                               "est gardée dans %2")
                    .arg(plan->archivePath(), plan->keptCopy()));
        m_services.workspace.ShowHomeSummary();
        showBackupNotice();
        Messages::information(&m_services.workspace.window(),
                              restoredText(plan->school(), plan->keptCopy()));
        Q_EMIT restoreFinished(QString());
        return;
    }
    Messages::critical(&m_services.workspace.window(),
                       QStringLiteral("Restauration refusée, rien n'a été changé. %1").arg(error));
    Q_EMIT restoreFinished(error);
}

void BackupScreens::journal(QStringView kind, const QString &detail)
{
    if (!m_services.workspace.isDatabaseOpen())
        return;
    const Outcome outcome = m_services.journal.record(kind, detail);
    if (outcome.isFailed())
        Messages::critical(
            &m_services.workspace.window(),
            QStringLiteral("Le journal des opérations n'a pas pu noter : %1").arg(outcome.error()));
}

bool BackupScreens::replaceDatabase(RestorePlan &plan, QString *error)
{
    Database &db = m_services.db;
    const WorkFolder &folder = m_services.folder;
    // Whole, the tables stay the same objects, so that every screen holding one follows the new
    // rows; a partly opened database (often the reason for the restore) is opened afresh.
    const bool whole = m_services.workspace.isDatabaseOpen();
    if (whole)
        db.suspend();
    else
        db.close();
    // Whichever file is in place now, the restored one or the one kept, is opened again.
    const bool installed = plan.install(error);
    QString openError;
    // A database that was only partly open is never reopened whole here; it goes through
    // OpenDatabase below.
    const bool reopened
        = whole && db.reopenWhole(folder.databaseAddress(), folder.databasePassword(), &openError);
    if (reopened) {
        Table &years = db[tables::Annee];
        // After a restore the archive's year list may lack the current year, so it is appended
        // before the tables are used.
        if (!appendCurrentYear(years, Clock::today()))
            Messages::critical(&m_services.workspace.window(), years.lastError());
    } else {
        // Says what failed in its own words.
        m_services.workspace.OpenDatabase();
    }
    return installed;
}

} // namespace tavelo
