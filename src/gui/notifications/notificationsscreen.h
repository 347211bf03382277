#pragma once

#include "gui/frame/workspace.h"

#include <QWidget>
#include <memory>

class QTimer;

namespace Ui {
class NotificationsScreen;
}

namespace tavelo {

class Alerter;
class TableModel;

// The panel `Notifications`: the renewal notices with the details of the chosen notice's student,
// a subject filter, the notifications timer and its `Alerter`.
class NotificationsScreen final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TimerMs = 1800000;

    NotificationsScreen(const Services &services, QWidget *parent);
    ~NotificationsScreen() override;
    Q_DISABLE_COPY_MOVE(NotificationsScreen)

    // "Notifications !": the panel shows after a rebuild; no alert.
    void OpenNotifications();
    // Rebuilds the notices for today, resets the subject filter and shows the first notice's
    // student. False, the last notices kept, when the write failed.
    bool rebuildNotices();
    void FillNotificationSubjects();
    void FilterNotificationsBySubject();
    // The student of the notice the clerk clicked, or of the current notice.
    void ShowNotificationStudent();
    // The timer's tick: does nothing while the login, a modal window or another program is in
    // front; otherwise rebuilds and shows `Alerter` when there are notices. True when it ran.
    bool notificationTick();
    // "Voir les détails !": the alert closes and the panel shows the last rebuild's notices.
    void ShowAlertDetails();

    Alerter &alerter() { return *m_alerter; }
    bool isGridShown() const;
    bool areDetailsShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachGrid();
    void showDetails();
    void clearDetails();
    void setListShown(bool shown);

    const Services m_services;
    std::unique_ptr<Ui::NotificationsScreen> m_ui;
    TableModel *m_model = nullptr;
    std::unique_ptr<Alerter> m_alerter;
};

} // namespace tavelo
