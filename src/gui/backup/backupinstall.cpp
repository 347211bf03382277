#include "backupinstall.h"

#include "gui/backup/backupscreens.h"
#include "gui/backup/backupsettingspage.h"
#include "gui/backup/backuptexts.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"
#include "gui/settings/settingspages.h"

#include <QTimer>

namespace tavelo {

namespace {

// A key plugged in or pulled out shows on the home summary within this.
constexpr int NoticeInterval = 5 * 60 * 1000;

} // namespace

void installBackupScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    auto *screens = new BackupScreens(services);
    workspace.setNavigationAction(QStringLiteral("itemBackup"),
                                  [screens] { screens->ManualBackup(); });
    workspace.setNavigationAction(QStringLiteral("itemRestore"),
                                  [screens] { screens->ChooseRestoreArchive(); });
    QTimer &timer = workspace.addTimer(10000, [screens] { screens->AutoBackup(); });
    timer.setSingleShot(true);
    screens->setBackupTimer(&timer);
    workspace.addTimer(NoticeInterval, [screens] { screens->showBackupNotice(); });
    // Said as the home summary first shows, not only once the backup's check has run.
    QObject::connect(&services.session, &Session::opened, screens,
                     &BackupScreens::showBackupNotice);

    const WorkFolder folder = services.folder;
    addSettingsPage(workspace, backuptexts::SettingsPage, [folder](const SchoolSettings &settings) {
        return std::make_unique<BackupSettingsPage>(settings, folder);
    });
    QObject::connect(&SettingsPages::of(workspace), &SettingsPages::saved, screens,
                     &BackupScreens::showBackupNotice);
}

} // namespace tavelo
