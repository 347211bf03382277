/*
 * Shows the login form as a frameless window that switches between two fixed heights, with or
 * without the screen-size message. The wrong-password mark narrows the password box to make room,
 * and any edit of the password hides the mark and widens the box again. An event filter on the
 * password box and the user list turns Return/Enter and real focus entries into signals, and
 * closing emits closed() for the owner to act on.
 */
#include "gui/session/loginwindow.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/placement.h"
#include "ui_loginwindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace tavelo {

LoginWindow::LoginWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::LoginWindow>())
{
    m_ui->setupUi(this);
    // The mark is made once, at 16 pixels, and stays hidden until showWrongPassword().
    m_ui->wrongMark->setPixmap(tintedIcon("close", QColor(0xb3, 0x26, 0x1e), 16).pixmap(16, 16));
    m_ui->wrongMark->hide();
    m_ui->screenFrame->hide();
    fitHeight();
    m_ui->passwordEdit->installEventFilter(this);
    m_ui->userList->installEventFilter(this);
    // Typing again clears the wrong-password state: the mark is hidden and the box returns to its
    // full width of 163 instead of 144.
    connect(m_ui->passwordEdit, &QLineEdit::textChanged, this, [this] {
        m_ui->wrongMark->hide();
        m_ui->passwordEdit->setFixedWidth(PasswordWidth);
        fitHeight();
    });
    connect(m_ui->quitButton, &QPushButton::clicked, this, &QWidget::close);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::setUsers(const QStringList &users)
{
    m_ui->userList->clear();
    m_ui->userList->addItems(users);
    // -1 leaves nothing selected when there are no names, so selectedUser() then returns an empty
    // text.
    m_ui->userList->setCurrentIndex(users.isEmpty() ? -1 : 0);
}

QString LoginWindow::selectedUser() const
{
    return m_ui->userList->currentText();
}

QString LoginWindow::password() const
{
    return m_ui->passwordEdit->text();
}

void LoginWindow::clearPassword()
{
    m_ui->passwordEdit->clear();
}

void LoginWindow::showWrongPassword()
{
    // Hides the screen message first, which also brings the window back to its 161-pixel height.
    showScreenMessage(false);
    m_ui->passwordEdit->setFixedWidth(PasswordWidthWithMark);
    m_ui->wrongMark->show();
}

void LoginWindow::showScreenMessage(bool shown)
{
    m_ui->screenFrame->setVisible(shown);
    fitHeight();
}

bool LoginWindow::isScreenMessageShown() const
{
    // isHidden() rather than isVisible(), so the answer holds while the window itself is hidden.
    return !m_ui->screenFrame->isHidden();
}

bool LoginWindow::isWrongMarkShown() const
{
    return !m_ui->wrongMark->isHidden();
}

void LoginWindow::fitHeight()
{
    setFixedSize(Width, isScreenMessageShown() ? HeightWithScreenMessage : Height);
}

void LoginWindow::present()
{
    fitHeight();
    centreOnDesktop(*this);
    show();
    raise();
    activateWindow();
    m_ui->passwordEdit->setFocus();
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->passwordEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT passwordEntered();
            // Consumed so the line edit does not handle the key as well.
            return true;
        }
    }
    // Entering the list refills it; the focus coming back from its own popup, or with the
    // window, is no entry, and a refill then would drop the name just chosen.
    if (watched == m_ui->userList && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Q_EMIT userListEntered();
    }
    return QWidget::eventFilter(watched, event);
}

void LoginWindow::changeEvent(QEvent *event)
{
    // Reapplies the fixed size each time the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitHeight();
    QWidget::changeEvent(event);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // Always accepted: the window closes, and the owner decides through closed() what that means.
    event->accept();
    Q_EMIT closed();
}

} // namespace tavelo
