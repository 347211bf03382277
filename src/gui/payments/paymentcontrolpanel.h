#pragma once

#include "core/payments/paymentcontrol.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTableView;

namespace Ui {
class PaymentControlPanel;
}

namespace tavelo {

class Database;
class PaymentEditor;
class TableModel;

// The body of the panel `ContrôlerPaiement`: the payments narrowed by a search, a period and a
// state, their three totals, and the editing and deletion of the payment chosen. The totals are
// held here and shown from here, not in the settings row.
class PaymentControlPanel final : public QWidget
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    PaymentControlPanel(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~PaymentControlPanel() override;
    Q_DISABLE_COPY_MOVE(PaymentControlPanel)

    void OpenPaymentControl();
    void ChoosePaymentControlSearchMode();
    void runSearch();
    void filterByPeriod();
    void applyCombinedFilter();
    void filterByState(bool paid);
    void showTotals();
    void SelectPaymentStudent();
    void OpenPaymentEditor();
    void DeletePayment();

    // The print entries: "Imprimer" (the list of the period, when both dates are chosen), "Liste
    // des paiements . . ." (the list, with its period if any) and "Fichier de paiement . . ."
    // (the payment chosen). They run only when payments are on view.
    using Printer = std::function<void(const QString &report, const QVariantMap &values)>;
    void setPrinter(Printer printer);
    void PrintPaymentList(bool fromButton);
    void PrintPaymentFile();

    PaymentTotals totals() const { return m_totals; }
    QMenu *paymentMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaymentSearchMode searchMode() const;
    PaymentControlInputs inputs() const;
    // Sets the filter; false (with the grid hidden) when it leaves no row.
    bool filter(const PaymentFilter &filter);
    void showGridByRows();
    void showTotals(bool shown);
    void followTableRow(int position);

    std::unique_ptr<Ui::PaymentControlPanel> m_ui;
    Database &m_db;
    ConfirmDeletion m_confirm;
    std::unique_ptr<TableModel> m_model;
    std::unique_ptr<PaymentEditor> m_editor;
    QMenu *m_menu = nullptr;
    PaymentTotals m_totals;
    QMetaObject::Connection m_followTable;
    Printer m_print;
    bool m_wholeBadge = false; // the badge search was ended by Enter
    QAction *m_printList = nullptr;
    QAction *m_printFile = nullptr;
};

} // namespace tavelo
