#include "gui/debts/debtsinstall.h"

#include "gui/debts/debtorspanel.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"

#include <QVBoxLayout>

namespace tavelo {

void installDebtScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    WorkPanel *panel = workspace.panel(PanelId::Debtors);
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    auto *debtors = new DebtorsPanel(services.db, panel->body());
    layout->addWidget(debtors);
    const QString item = panelNavigationItem(PanelId::Debtors);
    Session &session = services.session;
    workspace.setNavigationAction(item, [debtors, &session, &workspace] {
        if (session.rightsLevel() != RightsLevel::Full) {
            workspace.hideAllPanels();
            return;
        }
        debtors->OpenDebtors();
    });
    NavigationBar &navigation = workspace.navigation();
    QObject::connect(&session, &Session::opened, debtors, [&navigation, &session, item] {
        navigation.setItemEnabled(item, session.rightsLevel() == RightsLevel::Full);
    });
}

} // namespace tavelo
