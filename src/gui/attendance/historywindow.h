#pragma once

#include "core/attendance/attendanceviews.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace tavelo {

class Database;
class TableModel;

// A student's attendance: every session he was marked at, newest first, with the count of
// each mark; printable.
class AttendanceHistoryWindow final : public QDialog
{
    Q_OBJECT

public:
    AttendanceHistoryWindow(Database &db, qint64 student, const QString &name,
                            QWidget *parent = nullptr);
    ~AttendanceHistoryWindow() override;
    Q_DISABLE_COPY_MOVE(AttendanceHistoryWindow)

    void PrintHistory();
    Table &rows() { return m_view.table(); }
    QString tally() const { return m_tally; }

private:
    Database &m_db;
    attendance::AttendanceView m_view;
    QString m_name;
    QString m_tally;
};

} // namespace tavelo
