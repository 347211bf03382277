/*
 * Confirms one deletion at a time: ConfirmDeletion stores the request and runs the dialog modally,
 * "OUI" hands that request to the Perform callback before accepting, and done() clears the request
 * on every close.
 */
#include "gui/session/deletiondialog.h"

#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"
#include "ui_deletiondialog.h"

#include <QPushButton>

namespace tavelo {

DeletionDialog::DeletionDialog(Perform perform, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DeletionDialog>())
    , m_perform(std::move(perform))
{
    m_ui->setupUi(this);
    setModal(true);
    connect(m_ui->yesButton, &QPushButton::clicked, this, [this] {
        // Performs before accept(), because done() then clears m_request and the callback would
        // get an empty request.
        m_outcome = m_perform(m_request);
        accept();
    });
    connect(m_ui->noButton, &QPushButton::clicked, this, &QDialog::reject);
}

DeletionDialog::~DeletionDialog() = default;

DeletionOutcome DeletionDialog::ConfirmDeletion(const DeletionRequest &request)
{
    m_request = request;
    m_outcome = DeletionOutcome();
    Messages::exec(*this);
    // Taken out and reset so the dialog holds no outcome between calls; when the dialog closes
    // without "OUI", this is the default value.
    const DeletionOutcome outcome = m_outcome;
    m_outcome = DeletionOutcome();
    return outcome;
}

void DeletionDialog::showEvent(QShowEvent *event)
{
    centreOnDesktop(*this);
    QDialog::showEvent(event);
}

void DeletionDialog::done(int result)
{
    // Whichever way it closes, the kind is used once.
    m_request = DeletionRequest();
    QDialog::done(result);
}

} // namespace tavelo
