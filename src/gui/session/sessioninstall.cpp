/*
 * Registers account deletion with the deletion services and ties the accounts navigation item to a
 * modal AccountsWindow, built afresh on each use.
 */
#include "gui/session/sessioninstall.h"

#include "core/data/database.h"
#include "core/session/deletion.h"
#include "core/session/login.h"
#include "gui/frame/workspace.h"
#include "gui/session/accountswindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"

namespace tavelo {

void installSessionScreens(const Services &services)
{
    services.deletions.add(DeletionKind::User, deleteUser);
    services.workspace.setNavigationAction(QStringLiteral("itemAccounts"), [services] {
        Workspace &workspace = services.workspace;
        AccountsWindow accounts(
            services.db, services.session.userName(),
            [&workspace](const DeletionRequest &request) {
                return workspace.ConfirmDeletion(request);
            },
            &workspace.window());
        // Deleting the logged-in account removes the user part from the main window's caption; the
        // connection ends with the window.
        QObject::connect(
            &accounts, &AccountsWindow::loggedInUserDeleted, &workspace.window(),
            [&workspace] { workspace.window().setWindowTitle(sessionCaption(QString())); });
        Messages::exec(accounts);
    });
}

} // namespace tavelo
