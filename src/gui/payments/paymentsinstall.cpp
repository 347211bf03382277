/*
 * Fits the payment screens into the workspace: it registers the payment deletions, places an entry
 * body and a control body into their work panels, and binds two navigation items to the calls that
 * open them. If either panel is missing it returns after the deletions are registered, and neither
 * body nor navigation item is set up.
 */
#include "gui/payments/paymentsinstall.h"

#include "core/data/database.h"
#include "core/payments/paymentcontrol.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/payments/paymentcontrolpanel.h"
#include "gui/payments/paymententrypanel.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

// Gives the panel's body a vertical layout with 8-pixel margins holding the widget, and returns
// the widget so the caller keeps its own type.
template<typename Body> Body *placeIn(WorkPanel *panel, Body *body)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(body);
    return body;
}

} // namespace

void installPaymentScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    addPaymentDeletions(services.deletions);
    WorkPanel *entryPanel = workspace.panel(PanelId::PaymentEntry);
    WorkPanel *controlPanel = workspace.panel(PanelId::PaymentControl);
    if (!entryPanel || !controlPanel)
        return;
    auto *entry = placeIn(entryPanel, new PaymentEntryPanel(services.db, entryPanel->body()));
    auto *control = placeIn(controlPanel,
                            new PaymentControlPanel(
                                services.db,
                                [&workspace](const DeletionRequest &request) {
                                    return workspace.ConfirmDeletion(request);
                                },
                                controlPanel->body()));
    workspace.setNavigationAction(QStringLiteral("itemPaymentEntry"),
                                  [entry] { entry->OpenPaymentEntry(); });
    workspace.setNavigationAction(QStringLiteral("itemPaymentControl"),
                                  [control] { control->OpenPaymentControl(); });
}

} // namespace tavelo
