#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace tavelo {

class Database;
class TableModel;

// A stand-in for the student list panel, until that panel is built: the students ("Liste des
// étudiants") with the current one's details and its courses ("Liste des cours"). It only
// shows; the real panel replaces it whole.
class InterimStudentList final : public QWidget
{
    Q_OBJECT

public:
    explicit InterimStudentList(Database &db, QWidget *parent = nullptr);
    ~InterimStudentList() override;
    Q_DISABLE_COPY_MOVE(InterimStudentList)

    // Every student listed, the one of that key current, its courses beside it.
    void showStudent(qint64 studentKey);
    // The students as the shared table has them, the current one's courses beside it.
    void showCurrent();

private:
    void build();
    void studentChosen(int row);
    void refreshDetails();

    Database &m_db;
    TableModel *m_students = nullptr;
    TableModel *m_courses = nullptr;
    QTableView *m_studentGrid = nullptr;
    QTableView *m_courseGrid = nullptr;
    QWidget *m_details = nullptr;
    QLabel *m_detailValues[6] = {};
};

} // namespace tavelo
