/*
 * Builds a frameless, always-on-top notice whose two headings blink every BlinkMs while it shows.
 * A subclass moves its body rows and extra buttons into it. The notice is placed in the lower
 * right corner at construction, after setBody and at each show, since its size changes as content
 * arrives.
 */
#include "gui/widgets/alertwindow.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/placement.h"
#include "ui_alertwindow.h"

namespace tavelo {

AlertWindow::AlertWindow(Qt::WindowType kind, QWidget *parent)
    : QDialog(parent, kind | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::AlertWindow>())
{
    m_ui->setupUi(this);
    // Lets a style sheet paint the dialog's own background.
    setAttribute(Qt::WA_StyledBackground);
    m_ui->pictureLabel->setPixmap(
        tintedIcon("notifications", QColor(0xc0, 0x39, 0x2b), 56).pixmap(QSize(56, 56)));
    m_blink.setInterval(BlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &AlertWindow::blinkHeadings);
    // The text keeps its place while the headings blink.
    for (QWidget *heading : {static_cast<QWidget *>(m_ui->attentionLabel),
                             static_cast<QWidget *>(m_ui->problemLabel)}) {
        // Kept size while hidden means each blink hides a heading without the rows below moving
        // up.
        QSizePolicy policy = heading->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        heading->setSizePolicy(policy);
    }
    placeInLowerRightCorner(*this);
}

AlertWindow::~AlertWindow() = default;

void AlertWindow::setBody(QWidget *body)
{
    // Its rows share the height with the headings as rows of their own, so that they stand where
    // they always stood; the emptied form goes.
    QLayout *rows = body->layout();
    // `takeAt(0)` until null empties the body's layout. A widget's wrapper item is deleted once
    // the widget is re-added. A sub-layout is itself the item and moves whole, and spacers move as
    // items.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            m_ui->textLayout->addWidget(widget);
            delete item;
        } else if (QLayout *layout = item->layout()) {
            m_ui->textLayout->addLayout(layout);
        } else {
            m_ui->textLayout->addItem(item);
        }
    }
    // The body goes with its emptied layout; its former widgets now belong to this window.
    delete body;
    placeInLowerRightCorner(*this);
}

void AlertWindow::addButton(QPushButton *button)
{
    // "OK" takes the added button's maximum height, so both stand equally tall in the column.
    m_ui->okButton->setFixedHeight(button->maximumHeight());
    m_ui->buttonLayout->addWidget(button);
}

QPushButton *AlertWindow::okButton() const
{
    return m_ui->okButton;
}

void AlertWindow::blinkHeadings()
{
    m_headingsShown = !m_headingsShown;
    m_ui->attentionLabel->setVisible(m_headingsShown);
    m_ui->problemLabel->setVisible(m_headingsShown);
}

void AlertWindow::showEvent(QShowEvent *event)
{
    placeInLowerRightCorner(*this);
    QDialog::showEvent(event);
    // The timer runs only between show and hide, so no tick fires while the notice is hidden.
    m_blink.start();
}

void AlertWindow::hideEvent(QHideEvent *event)
{
    m_blink.stop();
    QDialog::hideEvent(event);
}

} // namespace tavelo
