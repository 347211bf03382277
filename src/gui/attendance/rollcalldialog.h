#pragma once

#include "core/attendance/rollcall.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tavelo {

class Database;

// "Faire l'appel": the students of a class at a session, each marked présent, absent, excusé
// or en retard, "présent" until the clerk says otherwise. Keyboard first: the arrows move, P,
// A, E, R mark the student and go to the next one, Space turns the mark over. A session
// already taken opens with its marks, and saving corrects them.
class RollCallDialog final : public QDialog
{
    Q_OBJECT

public:
    // `account`: who takes the roll call, as the marks and the journal name him.
    RollCallDialog(Database &db, std::function<QString()> account, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RollCallDialog)

    // Reads the session of that class on that date and shows it.
    void openSession(const QString &classCode, const QDate &date);
    // Marks the chosen students (every selected row).
    void markChosen(attendance::Mark mark);
    bool saveSession();

    const attendance::RollCall &rollCall() const { return m_call; }
    QTableWidget *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void showLines();
    void showLine(int row);
    void showCounts();
    void changeDate();
    bool keepOrDrop();

    Database &m_db;
    std::function<QString()> m_account;
    attendance::RollCall m_call;
    QLabel *m_classLabel = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_stateLabel = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tavelo
