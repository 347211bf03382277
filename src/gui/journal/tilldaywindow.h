#pragma once

#include "core/journal/tillday.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TillDayWindow;
}

namespace tavelo {

class Database;
class TableModel;

// "Caisse du jour": the money each account took and paid out on a day (today at first), with
// the day's total, printed at closing time.
class TillDayWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit TillDayWindow(Database &db, QWidget *parent = nullptr);
    ~TillDayWindow() override;
    Q_DISABLE_COPY_MOVE(TillDayWindow)

    void ShowTillDay();
    void PrintTillDay();

    const TillDay &till() const { return m_till; }

private:
    std::unique_ptr<Ui::TillDayWindow> m_ui;
    Database &m_db;
    TillView m_view;
    std::unique_ptr<TableModel> m_model;
    TillDay m_till;
};

} // namespace tavelo
