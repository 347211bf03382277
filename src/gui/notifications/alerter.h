#pragma once

#include "gui/widgets/alertwindow.h"

namespace Ui {
class Alerter;
}

namespace tavelo {

// `Alerter`: the notice that renewals wait in the list of notifications. It does not block the
// main window.
class Alerter final : public AlertWindow
{
    Q_OBJECT

public:
    explicit Alerter(QWidget *parent = nullptr);
    ~Alerter() override;
    Q_DISABLE_COPY_MOVE(Alerter)

    void ShowAlert();
    void BlinkAlert() { blinkHeadings(); }

Q_SIGNALS:
    // "Voir les détails !"
    void detailsRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::Alerter> m_ui;
};

} // namespace tavelo
