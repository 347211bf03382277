#pragma once

#include "gui/backup/workerjob.h"
#include "gui/frame/workspace.h"

#include <QObject>
#include <QString>
#include <memory>

class QProgressDialog;
class QTimer;

namespace tavelo {

class RestorePlan;
struct BackupReport;
class SaveWindow;

// The data safety screens of the main window: the automatic backup, the manual backup with its
// window `Save`, and the restore. Found on the main window by its objectName "BackupScreens".
class BackupScreens final : public QObject
{
    Q_OBJECT

public:
    explicit BackupScreens(const Services &services);
    ~BackupScreens() override;
    Q_DISABLE_COPY_MOVE(BackupScreens)

    // The backup timer's tick, 10 seconds after the main window: writes the archive when the last
    // one is as old as the settings' interval (15 days unless set), on a thread of its own, and
    // stops the timer for the run.
    void AutoBackup();
    // "Sauvegarder les données": shows `Save` modally while the archive is written.
    void ManualBackup();
    // "Restauration de données": the chosen archive is checked on a thread of its own, then put
    // in place of the database and the tables opened again.
    void ChooseRestoreArchive();

    void setBackupTimer(QTimer *timer) { m_timer = timer; }
    // The home summary's line on the second place, read again (settings saved, a key plugged).
    void showBackupNotice();
    SaveWindow &saveWindow() { return *m_save; }
    // A backup or restore is running on its thread.
    bool isBusy() const { return m_auto.isRunning() || m_restore.isRunning(); }

Q_SIGNALS:
    // The automatic backup ended; `error` is empty when the archive was written.
    void autoBackupFinished(const QString &error);
    // A chosen archive was restored or refused (`error` then says why).
    void restoreFinished(const QString &error);

private:
    void recordBackup();
    // The archive the clerk picks from the list, or from the file chooser; empty for none.
    QString chooseArchive();
    void finishRestore(bool prepared, const QString &error);
    bool replaceDatabase(RestorePlan &plan, QString *error);
    void journal(QStringView kind, const QString &detail);

    const Services m_services;
    std::unique_ptr<SaveWindow> m_save;
    WorkerJob m_auto;
    WorkerJob m_restore;
    std::shared_ptr<RestorePlan> m_plan;
    // What the backup running or last run did.
    std::shared_ptr<BackupReport> m_report;
    QProgressDialog *m_restoreProgress = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace tavelo
