/*
 * Start-up dialog that either creates a new school database with its first administrator, or
 * restores one from a backup archive. With a damage message, creation is hidden and only restore
 * or quit remain. Creation runs on the GUI thread under a wait cursor. A restore runs on a
 * WorkerJob: restoreSchool starts a shared RestorePlan's prepare step off the GUI thread, and
 * finishRestore installs the plan once the job finishes. Both successful paths emit schoolCreated
 * before accept().
 */
#include "firstrunwindow.h"

#include "core/backup/archive.h"
#include "core/backup/restore.h"
#include "core/data/clock.h"
#include "core/startup/schoolsetup.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_firstrunwindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>

namespace tavelo {

namespace {

const QString NameMissing = QStringLiteral("Saisissez le nom de l'administrateur.");
const QString PasswordMissing = QStringLiteral("Saisissez le mot de passe.");
const QString ConfirmationMissing = QStringLiteral("Saisissez le mot de passe une seconde fois.");
const QString PasswordsDiffer = QStringLiteral("Les deux mots de passe ne sont pas identiques.");

} // namespace

FirstRunWindow::FirstRunWindow(const WorkFolder &folder, const QString &damage, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FirstRunWindow>())
    , m_folder(folder)
    , m_damage(damage)
{
    m_ui->setupUi(this);
    // The logo is drawn at a fixed 56 by 56 size.
    m_ui->logoLabel->setPixmap(QIcon(QStringLiteral(":/tavelo.svg")).pixmap(QSize(56, 56)));
    m_ui->pathLabel->setText(QDir::toNativeSeparators(m_folder.databasePath()));
    m_ui->messageLabel->hide();
    // Each item shows the archive's file name and its modification time, and keeps the full path
    // in Qt::UserRole for restoreSchool.
    for (const QString &archive : findBackupArchives(m_folder)) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 — %2").arg(
                QFileInfo(archive).fileName(),
                QFileInfo(archive).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
            m_ui->archiveList);
        item->setData(Qt::UserRole, archive);
    }
    // With no archives found, the list's group is hidden, and the restore button instead asks for
    // a file.
    m_ui->archiveGroup->setVisible(m_ui->archiveList->count() > 0);
    // Over a damaged school the newest backup is the likely cure: chosen, ready to restore.
    if (!m_damage.isEmpty() && m_ui->archiveList->count() > 0)
        m_ui->archiveList->setCurrentRow(0);
    if (!m_damage.isEmpty()) {
        // Nothing to create over a school that is there: only its restore, or quitting.
        m_ui->titleLabel->setText(QStringLiteral("Base de données illisible"));
        QString cause = m_damage;
        // This makes the cause end as a sentence before the next one: "fichier corrompu" becomes
        // "fichier corrompu.".
        if (!cause.endsWith(u'.'))
            cause += u'.';
        m_ui->subtitleLabel->setText(
            QStringLiteral("Tavelo ne peut pas ouvrir la base de données de l'école. %1 "
                           "Choisissez une sauvegarde, ou quittez.")
                .arg(cause));
        m_ui->createGroup->hide();
        m_ui->createButton->hide();
        m_ui->restoreButton->setDefault(true);
    }

    // The administrator's name is typed under the Capitals key rule.
    inputrules::attach(m_ui->adminNameEdit, KeyRule::Capitals);
    // Enter moves to the next input; on the last one it creates the school.
    connect(m_ui->adminNameEdit, &QLineEdit::returnPressed, m_ui->passwordEdit,
            [this] { m_ui->passwordEdit->setFocus(); });
    connect(m_ui->passwordEdit, &QLineEdit::returnPressed, m_ui->confirmEdit,
            [this] { m_ui->confirmEdit->setFocus(); });
    connect(m_ui->confirmEdit, &QLineEdit::returnPressed, this, &FirstRunWindow::createSchool);
    connect(m_ui->createButton, &QPushButton::clicked, this, &FirstRunWindow::createSchool);
    connect(m_ui->quitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->restoreButton, &QPushButton::clicked, this, &FirstRunWindow::restoreSchool);
    // The worker's percent is shown in the message label.
    connect(&m_restore, &WorkerJob::progressed, this, [this](int percent) {
        say(QStringLiteral("Restauration en cours : %1 %").arg(percent));
    });
    connect(&m_restore, &WorkerJob::finished, this, &FirstRunWindow::finishRestore);

    // A journal left without its database is said before anything is typed.
    QString leftover;
    // The leftover check runs only when creating. A damaged school skips it and shows its own
    // cause.
    if (m_damage.isEmpty() && !refuseLeftoverJournals(m_folder.databasePath(), &leftover))
        say(leftover);

    setMinimumWidth(560);
    // Once the hidden groups are gone, the height is fitted to what remains.
    resize(width(), sizeHint().height());
    if (m_damage.isEmpty())
        m_ui->adminNameEdit->setFocus();
    else
        m_ui->restoreButton->setFocus();
}

FirstRunWindow::~FirstRunWindow() = default;

void FirstRunWindow::say(const QString &message)
{
    m_ui->messageLabel->setText(message);
    m_ui->messageLabel->setVisible(!message.isEmpty());
}

void FirstRunWindow::createSchool()
{
    const QString name = normalizedAccountName(m_ui->adminNameEdit->text());
    QString password = m_ui->passwordEdit->text();
    QString confirmation = m_ui->confirmEdit->text();
    // The checks run in order, and the first empty or mismatched input gets the message and the
    // focus.
    if (name.isEmpty()) {
        say(NameMissing);
        m_ui->adminNameEdit->setFocus();
        return;
    }
    if (password.isEmpty()) {
        say(PasswordMissing);
        m_ui->passwordEdit->setFocus();
        return;
    }
    if (confirmation.isEmpty()) {
        say(ConfirmationMissing);
        m_ui->confirmEdit->setFocus();
        return;
    }
    if (password != confirmation) {
        say(PasswordsDiffer);
        // Only the confirmation is cleared, so the clerk retypes it to match the kept password.
        m_ui->confirmEdit->clear();
        m_ui->confirmEdit->setFocus();
        return;
    }
    // This clears a message left from an earlier attempt.
    say(QString());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool created = createSchoolDatabase(m_folder, name, password, Clock::today(), &error);
    QGuiApplication::restoreOverrideCursor();
    // The typed password has served: out of the inputs, then out of memory.
    m_ui->passwordEdit->clear();
    m_ui->confirmEdit->clear();
    // The local copies are wiped whether or not the creation succeeded.
    wipePassword(password);
    wipePassword(confirmation);
    if (!created) {
        say(error);
        // Both password inputs are now empty, so the clerk types them again.
        m_ui->passwordEdit->setFocus();
        return;
    }
    // Whoever continues the start-up shows its window before this one goes, so that the
    // program never has no window at all.
    Q_EMIT schoolCreated();
    accept();
}

void FirstRunWindow::restoreSchool()
{
    // A second click during a restore is ignored.
    if (m_restore.isRunning())
        return;
    const QListWidgetItem *found = m_ui->archiveList->currentItem();
    // The selected archive is used if there is one. Otherwise a file dialog opens at the work
    // folder's root, and cancelling it gives an empty path.
    const QString path = found
        ? found->data(Qt::UserRole).toString()
        : Messages::openFileName(this, QStringLiteral("Ouvrir le fichier"), m_folder.root(),
                                 QStringLiteral("Archives ZIP (*.zip)"));
    if (path.isEmpty())
        return;
    say(QStringLiteral("Vérification de l'archive…"));
    // The inputs stay disabled for the whole restore. finishRestore enables them again whatever
    // the result.
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->createGroup), static_cast<QWidget *>(m_ui->restoreButton),
          static_cast<QWidget *>(m_ui->createButton)})
        w->setEnabled(false);
    // The job's lambda holds its own share of the plan. The time is taken once, on the GUI thread,
    // when the restore starts.
    m_plan = std::make_shared<RestorePlan>(m_folder, path);
    m_restore.start(
        [plan = m_plan, now = Clock::now()](WorkerJob::Control &control, QString *error) {
            return plan->prepare(now, error,
                                 [&control](double done) { return control.progress(done); });
        });
}

void FirstRunWindow::finishRestore(bool prepared, const QString &prepareError)
{
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->createGroup), static_cast<QWidget *>(m_ui->restoreButton),
          static_cast<QWidget *>(m_ui->createButton)})
        w->setEnabled(true);
    // Moving the plan out leaves m_plan empty, so the next restore builds a new plan.
    const std::shared_ptr<RestorePlan> plan = std::move(m_plan);
    QString error = prepareError;
    // The install is tried only after a successful prepare. Either step's error text follows the
    // refusal message.
    if (!prepared || !plan->install(&error)) {
        say(QStringLiteral("Restauration refusée, rien n'a été changé. %1").arg(error));
        return;
    }
    say(QString());
    // The message comes from the restored school and from the copy the plan kept.
    Messages::information(this, restoredText(plan->school(), plan->keptCopy()));
    Q_EMIT schoolCreated();
    accept();
}

} // namespace tavelo
