#pragma once

#include "core/debts/debtviews.h"

#include <QDialog>
#include <QVariantMap>
#include <memory>

namespace Ui {
class StatementWindow;
}

namespace tavelo {

class Database;
class TableModel;

// "Relevé de compte": every payment of one student, oldest first, with what he still owed
// after each, printable for the parents.
class StatementWindow final : public QDialog
{
    Q_OBJECT

public:
    StatementWindow(Database &db, QWidget *parent = nullptr);
    ~StatementWindow() override;
    Q_DISABLE_COPY_MOVE(StatementWindow)

    // Fills the window with the student's payments and shows it modally.
    void OpenStatement(qint64 studentKey);
    void showStudent(qint64 studentKey);
    void printStatement();

    Table &view() { return m_view.table(); }

private:
    std::unique_ptr<Ui::StatementWindow> m_ui;
    Database &m_db;
    DebtView m_view;
    QVariantMap m_values; // what the print says of the student
};

} // namespace tavelo
