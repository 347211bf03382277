#pragma once

#include "core/finance/financereport.h"
#include "core/finance/financeview.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FinanceWindow;
}

namespace tavelo {

class Database;
class FinanceModel;
class MoneyChart;

// "Rapports financiers": one finance report at a time for a year or a month, as a grid with its
// total line and a chart beside it, and its print.
class FinanceWindow final : public QDialog
{
    Q_OBJECT

public:
    FinanceWindow(Database &db, const QDate &today, QWidget *parent = nullptr);
    ~FinanceWindow() override;
    Q_DISABLE_COPY_MOVE(FinanceWindow)

    // Computes the chosen report again from the tables and shows it.
    void ShowFinanceReport();
    void PrintFinanceReport();

    FinanceModel &model() const { return *m_model; }
    MoneyChart &chart() const { return *m_chart; }

private:
    std::unique_ptr<Ui::FinanceWindow> m_ui;
    Database &m_db;
    FinanceModel *m_model;
    MoneyChart *m_chart;
    FinanceView m_view;
};

} // namespace tavelo
