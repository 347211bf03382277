/*
 * Adds the "Réglages" navigation item and checks rights in two places: each opened session enables
 * the item only at full rights, and the action checks the rights again when clicked. A click at
 * full rights opens a modal SettingsWindow over the registered pages and, when the clerk saved,
 * emits pages.saved().
 */
#include "gui/settings/settingsinstall.h"

#include "core/session/rights.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"
#include "gui/settings/settingspages.h"
#include "gui/settings/settingstexts.h"
#include "gui/settings/settingswindow.h"
#include "gui/widgets/messages.h"

namespace tavelo {

namespace {

const QString SettingsItem = QStringLiteral("itemSchoolSettings");

} // namespace

void installSettingsScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    Session &session = services.session;
    // The list lives under the main window, so the action can capture it by reference.
    SettingsPages &pages = SettingsPages::of(workspace);
    workspace.navigation().addNavigationItem(
        "sectionSettings",
        {"itemSchoolSettings", settingstexts::Item, settingstexts::ItemHint, "options"});
    QObject::connect(&session, &Session::opened, &workspace.window(), [&workspace, &session] {
        workspace.navigation().setItemEnabled(SettingsItem,
                                              session.rightsLevel() == RightsLevel::Full);
    });
    workspace.setNavigationAction(SettingsItem, [services, &pages] {
        // The home summary may have lowered the rights since the login.
        if (services.session.rightsLevel() != RightsLevel::Full) {
            Messages::warning(&services.workspace.window(), settingstexts::FullRightsOnly);
            return;
        }
        // Built on each click, so every page is made afresh over the values saved at that moment.
        SettingsWindow window(services.db, pages.pages(), &services.workspace.window());
        if (Messages::exec(window) == QDialog::Accepted)
            Q_EMIT pages.saved();
    });
}

} // namespace tavelo
