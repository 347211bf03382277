/*
 * Manages the user accounts of the Utilisateurs table through one set of inputs used in two modes.
 * In New mode the inputs describe an account to create, and the name is checked against existing
 * accounts when the clerk leaves the box. ChangeAccount loads the selected account, switches to
 * Change mode and keeps its key in m_changingKey. The password box then holds a fixed mask, and
 * m_keepPassword stays true until the clerk edits that box. resetInputs returns to New mode, and
 * deletions go through the confirm function given at construction, whose outcome decides what the
 * window does.
 */
#include "gui/session/accountswindow.h"

#include "core/data/database.h"
#include "core/session/accounts.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_accountswindow.h"

#include <QListWidget>

namespace tavelo {

namespace {

// Stands for the stored password in the masked box; it is never the password itself.
const QString StoredPasswordStandIn = QStringLiteral("********");

// While the taken sign shows, the name box shrinks to the narrow width so the sign fits beside it.
constexpr int NameWidth = 137;
constexpr int NarrowNameWidth = 120;

} // namespace

AccountsWindow::AccountsWindow(Database &db, QString loggedInUser, Confirm confirm, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AccountsWindow>())
    , m_db(db)
    , m_loggedInUser(std::move(loggedInUser))
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    m_ui->takenSign->setPixmap(tintedIcon("help", QColor(0xb3, 0x26, 0x1e), 16).pixmap(16, 16));
    inputrules::attach(m_ui->nameEdit, KeyRule::Capitals);
    inputrules::enterMovesFocus(this);
    // resetInputs runs before any signal is connected, so its clearing and index change trigger
    // none of the slots below.
    resetInputs();
    m_ui->deleteButton->setEnabled(false);
    m_ui->changeButton->setEnabled(false);

    connect(m_ui->nameEdit, &QLineEdit::editingFinished, this, &AccountsWindow::CheckAccountName);
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &AccountsWindow::UpdateAccountButtons);
    connect(m_ui->passwordEdit, &QLineEdit::textChanged, this,
            &AccountsWindow::UpdateAccountButtons);
    // textEdited fires only on the clerk's typing, not on setText. Loading the mask in
    // ChangeAccount therefore keeps m_keepPassword true, while any keystroke clears it.
    connect(m_ui->passwordEdit, &QLineEdit::textEdited, this, [this] { m_keepPassword = false; });
    connect(m_ui->typeList, &QComboBox::currentIndexChanged, this,
            &AccountsWindow::UpdateAccountButtons);
    connect(m_ui->accountList, &QListWidget::itemClicked, this, &AccountsWindow::SelectAccount);
    connect(m_ui->changeButton, &QPushButton::clicked, this, &AccountsWindow::ChangeAccount);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &AccountsWindow::SaveAccount);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &AccountsWindow::CancelAccount);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &AccountsWindow::DeleteAccount);
}

AccountsWindow::~AccountsWindow() = default;

void AccountsWindow::showEvent(QShowEvent *event)
{
    // The list is refilled at every showing, so accounts changed since the last one appear.
    refreshAccountList();
    QDialog::showEvent(event);
}

void AccountsWindow::refreshAccountList()
{
    m_ui->accountList->clear();
    for (const AccountEntry &account : tavelo::ListAccounts(m_db[tables::Utilisateurs])) {
        auto *item = new QListWidgetItem(account.name, m_ui->accountList);
        // The account key is stored in the item's UserRole data; selectedKey reads it back.
        item->setData(Qt::UserRole, account.key);
    }
    // A refilled list has nothing chosen: nothing to change or delete until the clerk picks.
    m_ui->deleteButton->setEnabled(false);
    m_ui->changeButton->setEnabled(false);
}

qint64 AccountsWindow::selectedKey() const
{
    const QListWidgetItem *item = m_ui->accountList->currentItem();
    // An item that is current but not selected counts as none. Key 0 means no account throughout
    // this class.
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void AccountsWindow::showTakenSign(bool shown)
{
    m_ui->takenSign->setVisible(shown);
    m_ui->nameEdit->setFixedWidth(shown ? NarrowNameWidth : NameWidth);
}

void AccountsWindow::CheckAccountName()
{
    if (m_mode == Mode::New) {
        const QString name = m_ui->nameEdit->text();
        // Only New mode checks for a taken name; ChangeAccount hides the sign.
        showTakenSign(!name.isEmpty() && isAccountNameTaken(m_db[tables::Utilisateurs], name));
    }
    UpdateAccountButtons();
}

void AccountsWindow::UpdateAccountButtons()
{
    // The sign is recomputed only when editing of the name finishes, so save stays off until then.
    // The type list's index of -1 after resetInputs also blocks saving.
    const bool ready = !m_ui->nameEdit->text().isEmpty() && !m_ui->passwordEdit->text().isEmpty()
        && m_ui->typeList->currentIndex() >= 0 && m_ui->takenSign->isHidden();
    m_ui->saveButton->setEnabled(ready);
    m_ui->cancelButton->setEnabled(ready);
}

void AccountsWindow::SelectAccount()
{
    const Account account = findAccount(m_db[tables::Utilisateurs], selectedKey());
    if (m_mode == Mode::Change) {
        // The fields of two accounts never mix: another account chosen is loaded whole, and
        // what was typed for the first is dropped.
        if (account.key != 0 && account.key != m_changingKey)
            ChangeAccount();
        return;
    }
    m_ui->typeList->setEnabled(true);
    // A click that resolves to no account leaves change and delete disabled.
    m_ui->deleteButton->setEnabled(account.key != 0);
    m_ui->changeButton->setEnabled(account.key != 0);
    // A new account being typed keeps the type the clerk gave it.
    const bool typing = !m_ui->nameEdit->text().isEmpty() || !m_ui->passwordEdit->text().isEmpty();
    // When the inputs are empty, a click shows the chosen account's type in the list.
    if (account.key != 0 && !typing)
        m_ui->typeList->setCurrentIndex(accountTypeIndex(account.level));
}

void AccountsWindow::ChangeAccount()
{
    const Account account = findAccount(m_db[tables::Utilisateurs], selectedKey());
    // The selection is gone or its account no longer exists, so the list is refilled to match the
    // table.
    if (account.key == 0) {
        refreshAccountList();
        return;
    }
    m_mode = Mode::Change;
    m_changingKey = account.key;
    showTakenSign(false);
    m_ui->nameEdit->setText(account.name);
    m_ui->typeList->setCurrentIndex(accountTypeIndex(account.level));
    m_ui->passwordEdit->setText(StoredPasswordStandIn);
    m_keepPassword = true;
    // An administrator stays an administrator.
    m_ui->typeList->setEnabled(account.level != RightsLevel::Full);
    m_ui->changeButton->setEnabled(false);
    m_ui->deleteButton->setEnabled(false);
    UpdateAccountButtons();
}

void AccountsWindow::SaveAccount()
{
    Table &users = m_db[tables::Utilisateurs];
    const RightsLevel level = accountTypeLevel(m_ui->typeList->currentIndex());
    // New mode saves the typed password. Change mode passes m_keepPassword, which is true while
    // the box still holds the mask set by ChangeAccount.
    const Outcome saved = m_mode == Mode::New
        ? saveNewAccount(users, m_ui->nameEdit->text(), m_ui->passwordEdit->text(), level)
        : saveChangedAccount(users, m_changingKey, m_ui->nameEdit->text(),
                             m_ui->passwordEdit->text(), m_keepPassword, level);
    if (!saved.isDone()) {
        Messages::critical(this, saved.text());
        // An account gone meanwhile leaves nothing to change: back to a new account.
        if (m_mode == Mode::Change && !users.hasKey(m_changingKey)) {
            refreshAccountList();
            resetInputs();
        }
        return;
    }
    // On success the list is refilled, which disables change and delete, and the inputs return to
    // New mode.
    refreshAccountList();
    resetInputs();
}

void AccountsWindow::CancelAccount()
{
    resetInputs();
}

void AccountsWindow::resetInputs()
{
    m_mode = Mode::New;
    // A key of 0 means no account is being changed.
    m_changingKey = 0;
    m_keepPassword = false;
    m_ui->nameEdit->clear();
    m_ui->passwordEdit->clear();
    m_ui->typeList->setCurrentIndex(-1);
    m_ui->typeList->setEnabled(true);
    showTakenSign(false);
    m_ui->saveButton->setEnabled(false);
    m_ui->cancelButton->setEnabled(false);
}

void AccountsWindow::DeleteAccount()
{
    DeletionRequest request;
    request.kind = DeletionKind::User;
    request.key = selectedKey();
    request.loggedInUser = m_loggedInUser;
    // With nothing selected, delete is disabled and nothing is asked.
    if (request.key == 0) {
        m_ui->deleteButton->setEnabled(false);
        return;
    }
    // m_confirm handles the deletion and reports back. Each outcome flag is checked on its own, so
    // an error message can come together with other flags.
    const DeletionOutcome outcome = m_confirm(request);
    if (!outcome.error.isEmpty())
        Messages::critical(this, outcome.error);
    // The signal is emitted after any error message, so that message has already been shown.
    if (outcome.loggedInUserDeleted)
        Q_EMIT loggedInUserDeleted();
    if (outcome.deleted)
        refreshAccountList();
    // Delete stays off after the last administrator was kept, until a new selection enables it.
    if (outcome.lastAdministratorKept)
        m_ui->deleteButton->setEnabled(false);
}

} // namespace tavelo
