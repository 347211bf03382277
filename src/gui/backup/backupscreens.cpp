#include "backupscreens.h"

#include "core/backup/archive.h"
#include "core/backup/restore.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/startup/workfolder.h"
#include "core/startup/yearlist.h"
#include "gui/backup/savewindow.h"
#include "gui/widgets/messages.h"

#include <QProgressDialog>
#include <QTimer>

namespace tavelo {

namespace {

// The archive is written while the program goes on; it is put in place once the caller's
// waitForPermission() lets it.
WorkerJob::Work backupWork(const WorkFolder &folder, const QString &archive)
{
    return [folder, archive](WorkerJob::Control &control, QString *error) {
        BackupOptions options;
        options.progress = [&control](double done) {
            return control.progress(done);
        };
        options.beforeStep = [&control](BackupStep step) {
            return step != BackupStep::Move || control.waitForPermission();
        };
        return WriteBackupArchive(folder, archive, error, options);
    };
}

QString exceptionText(const QString &error)
{
    return QStringLiteral("Exception: ") + error;
}

} // namespace

BackupScreens::BackupScreens(const Services &services)
    : QObject(&services.workspace.window())
    , m_services(services)
    , m_save(std::make_unique<SaveWindow>(&services.workspace.window()))
{
    setObjectName(QStringLiteral("BackupScreens"));
    connect(m_save.get(), &SaveWindow::succeeded, this, &BackupScreens::recordBackup);
    connect(m_save.get(), &SaveWindow::failed, this, [this](const QString &error) {
        // The error stays in view until the clerk has read it; then the window goes.
        Messages::critical(m_save.get(), exceptionText(error));
        m_save->done(QDialog::Rejected);
    });
    connect(&m_auto, &WorkerJob::finished, this, [this](bool ok, const QString &error) {
        if (ok)
            recordBackup();
        else
            Messages::critical(&m_services.workspace.window(), exceptionText(error));
        Q_EMIT autoBackupFinished(ok ? QString() : error);
    });
    connect(&m_restore, &WorkerJob::progressed, this, [this](int percent) {
        if (m_restoreProgress)
            m_restoreProgress->setValue(percent);
    });
    connect(&m_restore, &WorkerJob::finished, this, &BackupScreens::finishRestore);
}

BackupScreens::~BackupScreens() = default;

void BackupScreens::AutoBackup()
{
    if (m_timer)
        m_timer->stop();
    if (!m_services.workspace.isDatabaseOpen() || m_auto.isRunning())
        return;
    const QDate today = Clock::today();
    if (!isBackupDue(lastBackupDate(m_services.db[tables::Parametres]), today))
        return;
    m_auto.start(backupWork(m_services.folder, backupArchivePath(m_services.folder, today)));
}

void BackupScreens::ManualBackup()
{
    if (m_auto.isRunning())
        m_auto.stopAndWait();
    m_save->start(
        backupWork(m_services.folder, backupArchivePath(m_services.folder, Clock::today())));
    Messages::exec(*m_save);
    // Closed early or not, the window stops what is left of the work.
    m_save->done(QDialog::Rejected);
}

void BackupScreens::recordBackup()
{
    QString error;
    if (!recordBackupDate(m_services.db[tables::Parametres], Clock::today(), &error))
        Messages::critical(&m_services.workspace.window(), error);
    journal(operationkinds::Backup,
            QStringLiteral("Archive écrite : %1")
                .arg(backupArchivePath(m_services.folder, Clock::today())));
}

void BackupScreens::ChooseRestoreArchive()
{
    m_services.workspace.hideAllPanels();
    if (isBusy()) {
        Messages::information(&m_services.workspace.window(),
                              QStringLiteral("Une sauvegarde est en cours : recommencez dans un "
                                             "instant."));
        return;
    }
    const QString path = Messages::openFileName(
        &m_services.workspace.window(), QStringLiteral("Ouvrir le fichier"),
        m_services.folder.root(), QStringLiteral("Archives ZIP (*.zip)"));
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

    m_plan = std::make_shared<RestorePlan>(m_services.folder, path);
    // Nothing can be typed meanwhile: it would be lost with the database it was typed in.
    m_restoreProgress
        = new QProgressDialog(QStringLiteral("Vérification de l'archive…"),
                              QStringLiteral("Annuler"), 0, 100, &m_services.workspace.window());
    m_restoreProgress->setObjectName(QStringLiteral("restoreProgress"));
    m_restoreProgress->setWindowTitle(QStringLiteral("Restauration de données"));
    m_restoreProgress->setWindowModality(Qt::ApplicationModal);
    m_restoreProgress->setMinimumDuration(0);
    m_restoreProgress->setAutoClose(false);
    m_restoreProgress->setAutoReset(false);
    connect(m_restoreProgress, &QProgressDialog::canceled, this, [this] {
        m_restore.stopAndWait();
        finishRestore(false,
                      QStringLiteral("La restauration a été interrompue ; la base de "
                                     "données actuelle n'a pas été modifiée."));
    });
    m_restoreProgress->show();
    m_restore.start(
        [plan = m_plan, now = Clock::now()](WorkerJob::Control &control, QString *error) {
            return plan->prepare(now, error,
                                 [&control](double done) { return control.progress(done); });
        });
}

void BackupScreens::finishRestore(bool prepared, const QString &prepareError)
{
    if (m_restoreProgress) {
        m_restoreProgress->deleteLater();
        m_restoreProgress = nullptr;
    }
    const std::shared_ptr<RestorePlan> plan = std::move(m_plan);
    if (!plan)
        return;
    QString error = prepareError;
    if (prepared && replaceDatabase(*plan, &error)) {
        journal(operationkinds::Restore,
                QStringLiteral("Archive restaurée : %1 ; l'école d'avant "
                               "est gardée dans %2")
                    .arg(plan->archivePath(), plan->keptCopy()));
        m_services.workspace.ShowHomeSummary();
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
    const bool reopened
        = whole && db.reopenWhole(folder.databaseAddress(), folder.databasePassword(), &openError);
    if (reopened) {
        Table &years = db[tables::Annee];
        if (!appendCurrentYear(years, Clock::today()))
            Messages::critical(&m_services.workspace.window(), years.lastError());
    } else {
        // Says what failed in its own words.
        m_services.workspace.OpenDatabase();
    }
    return installed;
}

} // namespace tavelo
