/*
 * Adds the operation journal's item to the payments section of the navigation bar. The item is
 * enabled on each login only for full rights. Its action opens a modal JournalWindow over the main
 * window and checks the rights again when it is clicked.
 */
#include "gui/journal/journalinstall.h"

#include "core/data/database.h"
#include "core/session/rights.h"
#include "core/startup/workfolder.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workspace.h"
#include "gui/journal/journaltexts.h"
#include "gui/journal/journalwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"

namespace tavelo {

namespace {

// This must match the literal id passed to addNavigationItem below. The enabling and the action
// find the item by this name.
const QString JournalItem = QStringLiteral("itemJournal");

} // namespace

void installJournalScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    Session &session = services.session;
    workspace.navigation().addNavigationItem(
        "sectionPayments",
        {"itemJournal", QStringLiteral("Journal des opérations"),
         QStringLiteral("Journal des opérations : qui a fait quoi, et la caisse du jour"),
         "technical-sheet"});
    // Each login decides, as for the payment control and the accounts.
    QObject::connect(&session, &Session::opened, &workspace.window(), [&workspace, &session] {
        // The connection is made with the main window as its context, so it ends with that window.
        // It runs on every login, so a later login with lesser rights disables the item again.
        workspace.navigation().setItemEnabled(JournalItem,
                                              session.rightsLevel() == RightsLevel::Full);
    });
    // The copied Services holds only references, so the action reaches the same database, session
    // and window. These must outlive the navigation bar.
    workspace.setNavigationAction(JournalItem, [services] {
        // The home summary may have lowered the rights since the login.
        if (services.session.rightsLevel() != RightsLevel::Full) {
            Messages::warning(&services.workspace.window(), journaltexts::FullRightsOnly);
            return;
        }
        // The work folder's root becomes the folder that the export suggests first.
        JournalWindow journal(services.db, services.folder.root(), &services.workspace.window());
        Messages::exec(journal);
    });
}

} // namespace tavelo
