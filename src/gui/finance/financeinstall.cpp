/*
 * Adds the financial reports item to the payments section of the navigation. On each session
 * opening it enables the item only for the Full rights level. On activation it checks the rights
 * again and then opens a FinanceWindow for today's date. The lambdas keep references to the
 * workspace and session, so both must outlive these connections.
 */
#include "gui/finance/financeinstall.h"

#include "core/data/clock.h"
#include "core/session/rights.h"
#include "gui/finance/financewindow.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"

namespace tavelo {

namespace {

// This must match the item id given to addNavigationItem below, or the enabling and the action
// reach no item.
const QString FinanceItem = QStringLiteral("itemFinances");
const QString FullRightsOnly
    = QStringLiteral("Les rapports financiers sont réservés aux comptes qui voient les résultats.");

} // namespace

void installFinanceScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    Session &session = services.session;
    workspace.navigation().addNavigationItem(
        "sectionPayments",
        {"itemFinances", QStringLiteral("Rapports financiers"),
         QStringLiteral("Recettes, dépenses et résultats par mois, matière, professeur et niveau"),
         "technical-sheet"});
    // The same rule as the money of the home summary.
    QObject::connect(&session, &Session::opened, &workspace.window(), [&workspace, &session] {
        workspace.navigation().setItemEnabled(FinanceItem,
                                              session.rightsLevel() == RightsLevel::Full);
    });
    workspace.setNavigationAction(FinanceItem, [services] {
        // "Cacher les résultats" may have lowered the rights since the login.
        if (services.session.rightsLevel() != RightsLevel::Full) {
            Messages::warning(&services.workspace.window(), FullRightsOnly);
            return;
        }
        // A local dialog: it lives only while Messages::exec runs it and is rebuilt from the
        // tables on each opening.
        FinanceWindow finance(services.db, Clock::today(), &services.workspace.window());
        Messages::exec(finance);
    });
}

} // namespace tavelo
