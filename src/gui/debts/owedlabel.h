#pragma once

#include <QLabel>

namespace tavelo {

class Database;

// "Doit encore : … DA" beside a chosen student: what he still owes over all his payments.
// Hidden while no student is chosen and when he owes nothing.
class OwedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit OwedLabel(Database &db, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(OwedLabel)

    // 0: no student.
    void showStudent(qint64 studentKey);

private:
    Database &m_db;
};

} // namespace tavelo
