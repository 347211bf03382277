#include "gui/notifications/alerter.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/placement.h"
#include "ui_alerter.h"

namespace tavelo {

Alerter::Alerter(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::Alerter>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    m_ui->pictureLabel->setPixmap(
        tintedIcon("notifications", QColor(0xc0, 0x39, 0x2b), 56).pixmap(QSize(56, 56)));
    m_blink.setInterval(BlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &Alerter::BlinkAlert);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->detailsButton, &QPushButton::clicked, this, &Alerter::detailsRequested);
    placeInLowerRightCorner(*this);
    // The text keeps its place while the headings blink.
    for (QWidget *heading : {static_cast<QWidget *>(m_ui->attentionLabel),
                             static_cast<QWidget *>(m_ui->problemLabel)}) {
        QSizePolicy policy = heading->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        heading->setSizePolicy(policy);
    }
}

Alerter::~Alerter() = default;

void Alerter::ShowAlert()
{
    show();
    raise();
}

void Alerter::BlinkAlert()
{
    m_headingsShown = !m_headingsShown;
    m_ui->attentionLabel->setVisible(m_headingsShown);
    m_ui->problemLabel->setVisible(m_headingsShown);
}

void Alerter::showEvent(QShowEvent *event)
{
    placeInLowerRightCorner(*this);
    QWidget::showEvent(event);
    m_blink.start();
}

void Alerter::hideEvent(QHideEvent *event)
{
    m_blink.stop();
    QWidget::hideEvent(event);
}

} // namespace tavelo
