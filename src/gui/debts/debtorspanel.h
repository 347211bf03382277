#pragma once

#include "core/debts/debtorlist.h"
#include "core/debts/debtviews.h"

#include <QWidget>
#include <memory>

namespace Ui {
class DebtorsPanel;
}

namespace tavelo {

class Database;
class StatementWindow;
class DebtorModel;

// The body of the panel `Débiteurs`: one line per student who still owes, what he owes over
// all his payments, since when, and his telephone, narrowed by course type, level or class.
// The list is its own: `Paiement` and `Etudiant` keep the filters and current rows the other
// screens left.
class DebtorsPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit DebtorsPanel(Database &db, QWidget *parent = nullptr);
    ~DebtorsPanel() override;
    Q_DISABLE_COPY_MOVE(DebtorsPanel)

    void OpenDebtors();
    // The list again, after a choice of the clerk or a change of the payments.
    void refreshDebtors();
    void openStatement();
    void printDebtors();
    void exportDebtors();

    // The list as printed and exported: filled from the grid's lines when asked.
    Table &view();
    DebtorFilter filter() const;
    StatementWindow &statementWindow();

private:
    // The student of the grid's current line; 0 for none.
    qint64 chosenStudent() const;
    void fillFilterLists();
    void paymentsChanged();

    std::unique_ptr<Ui::DebtorsPanel> m_ui;
    Database &m_db;
    DebtView m_view;
    DebtorModel *m_model = nullptr;
    StatementWindow *m_statement = nullptr;
    bool m_pending = false;
};

} // namespace tavelo
