#include "gui/session/sessioninstall.h"

#include "core/session/deletion.h"
#include "core/session/login.h"
#include "gui/main/mainwindow.h"
#include "gui/session/accountswindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"

namespace tavelo {

void installSessionScreens(MainWindow &window)
{
    window.deletions().add(DeletionKind::User, DeleteUser);
    window.setNavigationAction(QStringLiteral("itemAccounts"), [&window] {
        AccountsWindow accounts(
            window.database(), window.session().userName(),
            [&window](const DeletionRequest &request) { return window.ConfirmDeletion(request); },
            &window);
        QObject::connect(&accounts, &AccountsWindow::loggedInUserDeleted, &window,
                         [&window] { window.setWindowTitle(sessionCaption(QString())); });
        Messages::exec(accounts);
    });
}

} // namespace tavelo
