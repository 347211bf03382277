#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class WaitingClassAlert;
}

namespace tavelo {

// `Form18`: a borderless notice in the lower right corner that a waiting class has enough
// students to be made active. Its headings blink; it closes itself after 10 seconds.
class WaitingClassAlert final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int BlinkMs = 500;
    static constexpr int CloseMs = 10000;

    explicit WaitingClassAlert(QWidget *parent = nullptr);
    ~WaitingClassAlert() override;
    Q_DISABLE_COPY_MOVE(WaitingClassAlert)

    // Shows the window modally for that class and returns once it has closed.
    void ShowWaitingClassAlert(const QString &classCode);
    // The blink timer's tick: the two headings hide or show together. The phase is kept from one
    // alert to the next.
    void BlinkHeadings();
    bool headingsShown() const { return m_headingsShown; }
    QString classCode() const;
    QTimer &blinkTimer() { return m_blink; }
    QTimer &closeTimer() { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::WaitingClassAlert> m_ui;
    QTimer m_blink;
    QTimer m_close;
    bool m_headingsShown = true;
};

} // namespace tavelo
