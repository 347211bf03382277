#pragma once

#include "gui/widgets/alertwindow.h"

namespace Ui {
class WaitingClassAlert;
}

namespace tavelo {

// `Form18`: the notice that a waiting class has enough students to be made active. It waits
// for "OK" and closes itself after 10 seconds.
class WaitingClassAlert final : public AlertWindow
{
    Q_OBJECT

public:
    static constexpr int CloseMs = 10000;

    explicit WaitingClassAlert(QWidget *parent = nullptr);
    ~WaitingClassAlert() override;
    Q_DISABLE_COPY_MOVE(WaitingClassAlert)

    // Shows the window modally for that class and returns once it has closed.
    void ShowWaitingClassAlert(const QString &classCode);
    QString classCode() const;
    QTimer &closeTimer() { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::WaitingClassAlert> m_ui;
    QTimer m_close;
};

} // namespace tavelo
