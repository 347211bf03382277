#pragma once

#include "core/session/deletion.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class DeletionDialog;
}

namespace tavelo {

// "Confirmer la suppression": every confirmed deletion goes through it. "OUI" hands the request
// to the deletion path, which deletes only at full rights; "NON" or any other close deletes
// nothing.
class DeletionDialog final : public QDialog
{
    Q_OBJECT

public:
    using Perform = std::function<DeletionOutcome(const DeletionRequest &)>;

    DeletionDialog(Perform perform, QWidget *parent = nullptr);
    ~DeletionDialog() override;
    Q_DISABLE_COPY_MOVE(DeletionDialog)

    // Records the kind, shows the dialog modally and returns what "OUI" did.
    DeletionOutcome ConfirmDeletion(const DeletionRequest &request);
    DeletionKind kind() const { return m_request.kind; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::DeletionDialog> m_ui;
    Perform m_perform;
    DeletionRequest m_request;
    DeletionOutcome m_outcome;
};

} // namespace tavelo
