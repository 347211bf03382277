#include "gui/payments/paymentsinstall.h"

#include "core/payments/paymentcontrol.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/payments/paymentcontrolpanel.h"
#include "gui/payments/paymententrypanel.h"

#include <QVBoxLayout>

namespace tavelo {

namespace {

template<typename Body> Body *placeIn(WorkPanel *panel, Body *body)
{
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(body);
    return body;
}

} // namespace

void installPaymentScreens(MainWindow &window)
{
    addPaymentDeletions(window.deletions());
    WorkPanel *entryPanel = window.panel(panels::PaymentEntry);
    WorkPanel *controlPanel = window.panel(panels::PaymentControl);
    if (!entryPanel || !controlPanel)
        return;
    auto *entry = placeIn(entryPanel, new PaymentEntryPanel(window.database(), entryPanel->body()));
    auto *control = placeIn(
        controlPanel,
        new PaymentControlPanel(
            window.database(),
            [&window](const DeletionRequest &request) { return window.ConfirmDeletion(request); },
            controlPanel->body()));
    window.setNavigationAction(QStringLiteral("itemPaymentEntry"),
                               [entry] { entry->OpenPaymentEntry(); });
    window.setNavigationAction(QStringLiteral("itemPaymentControl"),
                               [control] { control->OpenPaymentControl(); });
}

} // namespace tavelo
