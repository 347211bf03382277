#pragma once

#include <QLabel>

namespace tavelo {

class Database;

// "Séances : 6 / 8" beside the course chosen for a payment: the sessions used against those its
// latest payment paid for. Hidden while no course is chosen or the line was never paid.
class SessionsLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit SessionsLabel(Database &db, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SessionsLabel)

    // 0: no course line.
    void showLine(qint64 enrolment);

private:
    Database &m_db;
};

} // namespace tavelo
