#pragma once

#include "gui/widgets/recordeditor.h"

#include <memory>

namespace Ui {
class PaymentEditor;
}

namespace tavelo {

class Database;

// `Form10`, "Modifier les informations de paiement", over the payment current when it opens.
// The amounts show as plain numbers to edit; "Enregistrer" stores the edit with `Reste` and
// `Etat` recomputed.
class PaymentEditor final : public RecordEditor
{
    Q_OBJECT

public:
    explicit PaymentEditor(Database &db, QWidget *parent = nullptr);
    ~PaymentEditor() override;
    Q_DISABLE_COPY_MOVE(PaymentEditor)

    // Shows the editor modally over the current payment; true when an edit was stored.
    bool OpenPaymentEditor();

protected:
    QWidget *firstInput() override;
    Outcome saveRecord() override;
    QString noRecordText() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showRow();
    void followLock();
    void showRemainder();
    void applyDateRule(bool startChanged);

    std::unique_ptr<Ui::PaymentEditor> m_ui;
    Database &m_db;
    bool m_stored = false;
};

} // namespace tavelo
