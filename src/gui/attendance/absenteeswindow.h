#pragma once

#include "core/attendance/attendanceviews.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTableView;

namespace tavelo {

class Database;
class TableModel;

// "Absents du jour": the students marked absent on a day, with the telephone to call the
// parents; printable.
class AbsenteesWindow final : public QDialog
{
    Q_OBJECT

public:
    AbsenteesWindow(Database &db, const QDate &day, QWidget *parent = nullptr);
    ~AbsenteesWindow() override;
    Q_DISABLE_COPY_MOVE(AbsenteesWindow)

    void showDay();
    void PrintAbsentees();
    Table &rows() { return m_view.table(); }

private:
    Database &m_db;
    attendance::AttendanceView m_view;
    TableModel *m_model = nullptr;
    QDateEdit *m_day = nullptr;
    QCheckBox *m_excused = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace tavelo
