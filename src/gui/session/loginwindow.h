#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class LoginWindow;
}

namespace tavelo {

// "Connexion": the user list, the masked password, the wrong-password mark and the screen-size
// message. The main window decides; this window only shows.
class LoginWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 345;
    static constexpr int Height = 161;
    static constexpr int HeightWithScreenMessage = 248;
    static constexpr int PasswordWidth = 163;
    static constexpr int PasswordWidthWithMark = 144;

    explicit LoginWindow(QWidget *parent = nullptr);
    ~LoginWindow() override;
    Q_DISABLE_COPY_MOVE(LoginWindow)

    // Fills the user list and selects its first name.
    void setUsers(const QStringList &users);
    QString selectedUser() const;
    QString password() const;
    void clearPassword();

    void showWrongPassword();
    void showScreenMessage(bool shown);
    bool isScreenMessageShown() const;
    bool isWrongMarkShown() const;

    // Centred on the desktop, at its own size.
    void present();

Q_SIGNALS:
    void passwordEntered();
    void userListEntered();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();

    std::unique_ptr<Ui::LoginWindow> m_ui;
};

} // namespace tavelo
