#include "backupinstall.h"

#include "gui/backup/backupscreens.h"
#include "gui/frame/workspace.h"

#include <QTimer>

namespace tavelo {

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
}

} // namespace tavelo
