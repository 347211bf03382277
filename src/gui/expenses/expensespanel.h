#pragma once

#include "core/expenses/expenseentry.h"
#include "core/expenses/expenseviews.h"
#include "core/session/deletion.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace Ui {
class ExpensesPanel;
}

namespace tavelo {

class Database;
class NameListDialog;
class TableModel;

// The body of the work panel `LesFrais`: an expense typed on the left, the expenses of a day,
// a month or all of them on the right with their total. The total is this desk's own, added from
// the rows on view.
class ExpensesPanel final : public QWidget
{
    Q_OBJECT

public:
    using Confirm = std::function<DeletionOutcome(const DeletionRequest &)>;

    ExpensesPanel(Database &db, NameListDialog &names, Confirm confirm, QWidget *parent = nullptr);
    ~ExpensesPanel() override;
    Q_DISABLE_COPY_MOVE(ExpensesPanel)

    void OpenExpenses();
    void AddExpenseCategory();
    void AddSupplier();
    void FillExpenseCategories();
    void FillSuppliers();
    void ChooseExpenseCategory();
    void ChooseDocumentType();
    void UpdateExpenseSaveButton();
    void FillSalaryPersons();
    void fillSalaryNote();
    void submitExpense();
    void ShowDayExpenses();
    void ShowMonthExpenses();
    void ShowAllExpenses();
    void PrintDayExpenses();
    void PrintMonthExpenses();
    // Deletes the expense chosen in the grid, through the deletion confirmation.
    void DeleteExpense();
    void deleteChosenCategory();
    void deleteChosenSupplier();

    // What the entry part holds, as the save rule reads it.
    ExpenseEntry entry() const;
    const ExpenseView &view() const { return m_view; }
    Money total() const { return m_view.total; }
    // The grid's pop-up menu: "De jour", "Du mois", "Afficher toute les frais", "Supprimer".
    QMenu *gridMenu() const { return m_gridMenu; }
    QAction *dayPrintAction() const { return m_dayPrint; }
    QAction *monthPrintAction() const { return m_monthPrint; }
    QAction *deleteAction() const { return m_delete; }
    QMenu *categoryMenu() const { return m_categoryMenu; }
    QMenu *supplierMenu() const { return m_supplierMenu; }
    // The reports plug in here; until then the print items stay disabled.
    void setPrinters(std::function<void()> printDay, std::function<void()> printMonth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpInputs();
    void setUpMenus();
    void setUpEnterChain();
    void connectSteps();
    void attachCalendar(QToolButton *button, QLineEdit *edit);
    void resetEntry();
    void resetSalaryOptions();
    void fillViewLists();
    // "Toutes les catégories" then these, keeping the category the view shows.
    void refillViewCategories(const QStringList &categories);
    // Chooses an item without running its change step, as a reset does.
    static void chooseQuietly(QComboBox *list, int index);
    // The grid lets go of its model: before the panel goes, and when the table goes.
    void dropModel();
    void showView(const ExpenseView &view);
    void showTotal();
    void updateGridVisibility();
    void updatePrintItems();
    qint64 chosenExpenseKey() const;

    std::unique_ptr<Ui::ExpensesPanel> m_ui;
    Database &m_db;
    NameListDialog &m_names;
    Confirm m_confirm;
    std::unique_ptr<TableModel> m_model;
    ExpenseView m_view;
    std::function<void()> m_printDay;
    std::function<void()> m_printMonth;
    QMenu *m_gridMenu = nullptr;
    QAction *m_dayPrint = nullptr;
    QAction *m_monthPrint = nullptr;
    QAction *m_showAll = nullptr;
    QAction *m_delete = nullptr;
    QMenu *m_categoryMenu = nullptr;
    QMenu *m_supplierMenu = nullptr;
    QList<QWidget *> m_entryChain;
    QList<QWidget *> m_viewChain;
};

} // namespace tavelo
