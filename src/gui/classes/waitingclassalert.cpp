#include "gui/classes/waitingclassalert.h"

#include "gui/widgets/messages.h"
#include "ui_waitingclassalert.h"

#include <QPushButton>

namespace tavelo {

WaitingClassAlert::WaitingClassAlert(QWidget *parent)
    : AlertWindow(Qt::Dialog, parent)
    , m_ui(std::make_unique<Ui::WaitingClassAlert>())
{
    setObjectName(QStringLiteral("Form18"));
    auto *body = new QWidget(this);
    m_ui->setupUi(body);
    setBody(body);
    setModal(true);
    m_close.setInterval(CloseMs);
    m_close.setSingleShot(true);
    connect(&m_close, &QTimer::timeout, this, &QDialog::accept);
    connect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
}

WaitingClassAlert::~WaitingClassAlert() = default;

void WaitingClassAlert::ShowWaitingClassAlert(const QString &classCode)
{
    // A class code has no spaces: a long one may break after any character, so that it shows
    // whole on two or three lines instead of being cut at the window's edge.
    QString breakable;
    for (const QChar c : classCode)
        breakable += QString(c) + QChar(0x200B);
    m_ui->classLabel->setText(breakable);
    m_ui->classLabel->setToolTip(classCode);
    Messages::exec(*this);
}

QString WaitingClassAlert::classCode() const
{
    return m_ui->classLabel->toolTip();
}

void WaitingClassAlert::showEvent(QShowEvent *event)
{
    AlertWindow::showEvent(event);
    // Started on showing rather than on activation: a window manager that does not activate the
    // window must not leave a modal alert open for good.
    m_close.start();
}

void WaitingClassAlert::hideEvent(QHideEvent *event)
{
    m_close.stop();
    AlertWindow::hideEvent(event);
}

} // namespace tavelo
