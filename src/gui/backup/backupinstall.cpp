#include "backupinstall.h"

#include "gui/backup/backupscreens.h"
#include "gui/main/mainwindow.h"

#include <QTimer>

namespace tavelo {

void installBackupScreens(MainWindow &window)
{
    auto *screens = new BackupScreens(window);
    window.setNavigationAction(QStringLiteral("itemBackup"),
                               [screens] { screens->ManualBackup(); });
    window.setNavigationAction(QStringLiteral("itemRestore"),
                               [screens] { screens->ChooseRestoreArchive(); });
    QTimer &timer = window.addTimer(10000, [screens] { screens->AutoBackup(); });
    timer.setSingleShot(true);
    screens->setBackupTimer(&timer);
}

} // namespace tavelo
