#include "gui/classes/waitingclassalert.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"
#include "ui_waitingclassalert.h"

namespace tavelo {

WaitingClassAlert::WaitingClassAlert(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::WaitingClassAlert>())
{
    m_ui->setupUi(this);
    setModal(true);
    m_ui->pictureLabel->setPixmap(
        tintedIcon("notifications", QColor(0xc0, 0x39, 0x2b), 56).pixmap(QSize(56, 56)));
    m_blink.setInterval(BlinkMs);
    m_close.setInterval(CloseMs);
    m_close.setSingleShot(true);
    connect(&m_blink, &QTimer::timeout, this, &WaitingClassAlert::BlinkHeadings);
    connect(&m_close, &QTimer::timeout, this, &QDialog::accept);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    placeInLowerRightCorner(*this);
    // The text keeps its place while the headings blink.
    for (QWidget *heading : {static_cast<QWidget *>(m_ui->attentionLabel),
                             static_cast<QWidget *>(m_ui->problemLabel)}) {
        QSizePolicy policy = heading->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        heading->setSizePolicy(policy);
    }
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

void WaitingClassAlert::BlinkHeadings()
{
    m_headingsShown = !m_headingsShown;
    m_ui->attentionLabel->setVisible(m_headingsShown);
    m_ui->problemLabel->setVisible(m_headingsShown);
}

void WaitingClassAlert::showEvent(QShowEvent *event)
{
    placeInLowerRightCorner(*this);
    QDialog::showEvent(event);
    // Started on showing rather than on activation: a window manager that does not activate the
    // window must not leave a modal alert open for good.
    m_blink.start();
    m_close.start();
}

void WaitingClassAlert::hideEvent(QHideEvent *event)
{
    m_blink.stop();
    m_close.stop();
    QDialog::hideEvent(event);
}

} // namespace tavelo
