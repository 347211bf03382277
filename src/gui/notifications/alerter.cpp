#include "gui/notifications/alerter.h"

#include "ui_alerter.h"

#include <QPushButton>

namespace tavelo {

Alerter::Alerter(QWidget *parent)
    : AlertWindow(Qt::Tool, parent)
    , m_ui(std::make_unique<Ui::Alerter>())
{
    setObjectName(QStringLiteral("Alerter"));
    auto *body = new QWidget(this);
    m_ui->setupUi(body);
    addButton(m_ui->detailsButton);
    setBody(body);
    // A notice that leaves the main window free takes no key: Enter presses no button.
    for (QPushButton *button : {okButton(), m_ui->detailsButton})
        button->setAutoDefault(false);
    connect(okButton(), &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->detailsButton, &QPushButton::clicked, this, &Alerter::detailsRequested);
}

Alerter::~Alerter() = default;

void Alerter::keyPressEvent(QKeyEvent *event)
{
    // Nor does Escape close it: only its buttons do.
    QWidget::keyPressEvent(event);
}

void Alerter::ShowAlert()
{
    show();
    raise();
}

} // namespace tavelo
