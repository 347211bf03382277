#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

class QPushButton;

namespace Ui {
class AlertWindow;
}

namespace tavelo {

// A borderless notice in the lower right corner of the screen: a picture, the headings
// "ATTENTION !" and "Il ya un problème !" that blink while it shows, what the notice says under
// them, and its buttons, "OK" first.
class AlertWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int BlinkMs = 500;

    ~AlertWindow() override;
    Q_DISABLE_COPY_MOVE(AlertWindow)

    // The blink timer's tick: the two headings hide or show together. The phase is kept from one
    // showing to the next.
    void blinkHeadings();
    bool headingsShown() const { return m_headingsShown; }
    QTimer &blinkTimer() { return m_blink; }

protected:
    // `kind` is Qt::Dialog for a notice that waits for the clerk, Qt::Tool for one that leaves
    // the main window free.
    AlertWindow(Qt::WindowType kind, QWidget *parent);

    // What the notice says, under the headings: the rows of `body`'s layout, taken from it.
    void setBody(QWidget *body);
    // A button under "OK", which then shares the column with it at the same height. Taken from
    // a body before setBody.
    void addButton(QPushButton *button);
    QPushButton *okButton() const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::AlertWindow> m_ui;
    QTimer m_blink;
    bool m_headingsShown = true;
};

} // namespace tavelo
