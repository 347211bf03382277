#include "gui/session/accountswindow.h"

#include "core/session/accounts.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "core/data/database.h"
#include "ui_accountswindow.h"

#include <QListWidget>

namespace tavelo {

namespace {

// Stands for the stored password in the masked box; it is never the password itself.
const QString StoredPasswordStandIn = QStringLiteral("********");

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
    setFixedSize(684, 338);
    m_ui->takenSign->setPixmap(tintedIcon("help", QColor(0xb3, 0x26, 0x1e), 16).pixmap(16, 16));
    inputrules::attach(m_ui->nameEdit, KeyRule::Capitals);
    inputrules::enterMovesFocus(this);
    resetInputs();
    m_ui->deleteButton->setEnabled(false);
    m_ui->changeButton->setEnabled(false);

    connect(m_ui->nameEdit, &QLineEdit::editingFinished, this, &AccountsWindow::CheckAccountName);
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &AccountsWindow::UpdateAccountButtons);
    connect(m_ui->passwordEdit, &QLineEdit::textChanged, this,
            &AccountsWindow::UpdateAccountButtons);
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
    ListAccounts();
    QDialog::showEvent(event);
}

void AccountsWindow::ListAccounts()
{
    m_ui->accountList->clear();
    m_ui->accountList->addItems(tavelo::ListAccounts(m_db[tables::Utilisateurs]));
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
        showTakenSign(!name.isEmpty() && isAccountNameTaken(m_db[tables::Utilisateurs], name));
    }
    UpdateAccountButtons();
}

void AccountsWindow::UpdateAccountButtons()
{
    const bool ready = !m_ui->nameEdit->text().isEmpty() && !m_ui->passwordEdit->text().isEmpty()
        && m_ui->typeList->currentIndex() >= 0 && m_ui->takenSign->isHidden();
    m_ui->saveButton->setEnabled(ready);
    m_ui->cancelButton->setEnabled(ready);
}

void AccountsWindow::SelectAccount()
{
    m_ui->typeList->setEnabled(true);
    QListWidgetItem *item = m_ui->accountList->currentItem();
    if (!item)
        return;
    m_ui->deleteButton->setEnabled(true);
    m_ui->changeButton->setEnabled(true);
    Table &users = m_db[tables::Utilisateurs];
    users.ClearFilter();
    if (users.Locate(QStringLiteral("Utilisateur"), {item->text()}))
        m_ui->typeList->setCurrentIndex(users.integer(u"Numéro") - 1);
}

void AccountsWindow::ChangeAccount()
{
    Table &users = m_db[tables::Utilisateurs];
    m_mode = Mode::Change;
    showTakenSign(false);
    m_ui->nameEdit->setText(users.text(u"Utilisateur"));
    m_ui->typeList->setCurrentIndex(users.integer(u"Numéro") - 1);
    m_ui->passwordEdit->setText(StoredPasswordStandIn);
    m_keepPassword = true;
    // An administrator stays an administrator.
    m_ui->typeList->setEnabled(users.integer(u"Numéro") != 1);
    m_ui->changeButton->setEnabled(false);
    m_ui->deleteButton->setEnabled(false);
    UpdateAccountButtons();
}

void AccountsWindow::SaveAccount()
{
    Table &users = m_db[tables::Utilisateurs];
    QString error;
    bool saved = false;
    if (m_mode == Mode::New) {
        saved = SaveNewAccount(users, m_ui->nameEdit->text(), m_ui->passwordEdit->text(),
                               m_ui->typeList->currentIndex(), &error);
    } else {
        const QListWidgetItem *item = m_ui->accountList->currentItem();
        saved = SaveChangedAccount(users, item ? item->text() : QString(), m_ui->nameEdit->text(),
                                   m_ui->passwordEdit->text(), m_keepPassword,
                                   m_ui->typeList->currentIndex(), &error);
    }
    if (!saved) {
        Messages::critical(this, error);
        return;
    }
    ListAccounts();
    resetInputs();
}

void AccountsWindow::CancelAccount()
{
    resetInputs();
}

void AccountsWindow::resetInputs()
{
    m_mode = Mode::New;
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
    const QListWidgetItem *item = m_ui->accountList->currentItem();
    DeletionRequest request;
    request.kind = DeletionKind::User;
    request.selectedUser = item ? item->text() : QString();
    request.loggedInUser = m_loggedInUser;
    const DeletionOutcome outcome = m_confirm(request);
    if (outcome.lastAdministratorKept)
        m_ui->deleteButton->setEnabled(false);
    if (!outcome.error.isEmpty())
        Messages::critical(this, outcome.error);
    if (outcome.loggedInUserDeleted)
        Q_EMIT loggedInUserDeleted();
    ListAccounts();
}

} // namespace tavelo
