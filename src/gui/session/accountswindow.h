#pragma once

#include "core/session/deletion.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class AccountsWindow;
}

namespace tavelo {

class Database;

// "Paramètres de l'utilisateur": the accounts, created, changed and deleted by an
// administrator.
class AccountsWindow final : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { New, Change };
    using Confirm = std::function<DeletionOutcome(const DeletionRequest &)>;

    AccountsWindow(Database &db, QString loggedInUser, Confirm confirm, QWidget *parent = nullptr);
    ~AccountsWindow() override;
    Q_DISABLE_COPY_MOVE(AccountsWindow)

    Mode mode() const { return m_mode; }

    void refreshAccountList();
    void CheckAccountName();
    void UpdateAccountButtons();
    void SelectAccount();
    void ChangeAccount();
    void SaveAccount();
    void CancelAccount();
    void DeleteAccount();

Q_SIGNALS:
    // The account of the session was deleted: the main window's caption loses its user part.
    void loggedInUserDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The key of the account chosen in the list; 0 when none is.
    qint64 selectedKey() const;
    void showTakenSign(bool shown);
    void resetInputs();

    std::unique_ptr<Ui::AccountsWindow> m_ui;
    Database &m_db;
    QString m_loggedInUser;
    Confirm m_confirm;
    Mode m_mode = Mode::New;
    qint64 m_changingKey = 0;
    // In mode change the password box shows a stand-in until the clerk types a new password.
    bool m_keepPassword = false;
};

} // namespace tavelo
