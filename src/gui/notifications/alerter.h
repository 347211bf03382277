#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class Alerter;
}

namespace tavelo {

// `Alerter`: a borderless notice in the lower right corner that renewals wait in the list of
// notifications. It does not block the main window; its headings blink while it shows.
class Alerter final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BlinkMs = 500;

    explicit Alerter(QWidget *parent = nullptr);
    ~Alerter() override;
    Q_DISABLE_COPY_MOVE(Alerter)

    void ShowAlert();
    // The blink timer's tick; the phase is kept from one showing to the next.
    void BlinkAlert();
    bool headingsShown() const { return m_headingsShown; }
    QTimer &blinkTimer() { return m_blink; }

Q_SIGNALS:
    // "Voir les détails !"
    void detailsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::Alerter> m_ui;
    QTimer m_blink;
    bool m_headingsShown = true;
};

} // namespace tavelo
