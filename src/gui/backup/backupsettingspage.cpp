/*
 * Settings page for the backup policy: the interval, the second place, and how many daily, weekly
 * and monthly archives stay. The constructor fills the widgets from the saved policy.
 * showPlaceState re-checks the second place whenever its text or the interval changes. values()
 * builds the policy back from the widgets and refuses a relative second place, or a changed one
 * that fails checkSecondPlace.
 */
#include "gui/backup/backupsettingspage.h"

#include "core/backup/backuprun.h"
#include "core/backup/retention.h"
#include "core/data/clock.h"
#include "gui/backup/backuptexts.h"
#include "gui/widgets/messages.h"
#include "ui_backupsettingspage.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace tavelo {

namespace texts = backuptexts;

BackupSettingsPage::BackupSettingsPage(const SchoolSettings &settings, WorkFolder folder,
                                       QWidget *parent)
    : SettingsPage(parent)
    , m_ui(std::make_unique<Ui::BackupSettingsPage>())
    , m_folder(std::move(folder))
{
    m_ui->setupUi(this);
    const BackupPolicy policy = readBackupPolicy(settings);
    // Each entry stores its day count as item data, which values() reads back; 1 reads as every
    // day.
    for (int days : BackupIntervals)
        m_ui->intervalList->addItem(days == 1 ? texts::EveryDay : texts::EveryNDays.arg(days),
                                    days);
    // A number saved by another version or by hand is offered as it is.
    if (m_ui->intervalList->findData(policy.intervalDays) < 0)
        m_ui->intervalList->addItem(texts::EveryNDays.arg(policy.intervalDays),
                                    policy.intervalDays);
    // findData now always finds the saved interval, since an unknown one was added just above.
    m_ui->intervalList->setCurrentIndex(m_ui->intervalList->findData(policy.intervalDays));
    m_savedPlace = policy.secondPlace;
    m_ui->secondPlaceEdit->setText(QDir::toNativeSeparators(policy.secondPlace));
    m_ui->dailySpin->setValue(policy.keep.daily);
    m_ui->weeklySpin->setValue(policy.keep.weekly);
    m_ui->monthlySpin->setValue(policy.keep.monthly);
    connect(m_ui->chooseButton, &QPushButton::clicked, this,
            &BackupSettingsPage::ChooseSecondPlace);
    connect(m_ui->secondPlaceEdit, &QLineEdit::textChanged, this,
            &BackupSettingsPage::showPlaceState);
    connect(m_ui->intervalList, &QComboBox::currentIndexChanged, this,
            &BackupSettingsPage::showPlaceState);
    showPlaceState();
}

BackupSettingsPage::~BackupSettingsPage() = default;

void BackupSettingsPage::ChooseSecondPlace()
{
    const QString current = m_ui->secondPlaceEdit->text().trimmed();
    const QString chosen = Messages::existingFolder(this, texts::ChooseSecondPlace,
                                                    current.isEmpty() ? QDir::homePath() : current);
    if (!chosen.isEmpty())
        m_ui->secondPlaceEdit->setText(QDir::toNativeSeparators(chosen));
}

void BackupSettingsPage::showPlaceState()
{
    BackupPolicy policy;
    // A scratch policy holds only the typed place and, once that place passes the check, the
    // chosen interval; its other fields keep their defaults.
    policy.secondPlace = QDir::fromNativeSeparators(m_ui->secondPlaceEdit->text().trimmed());
    QString state;
    bool warning = false;
    if (policy.secondPlace.isEmpty()) {
        state = texts::NoSecondPlace;
    } else if (!checkSecondPlace(m_folder, policy.secondPlace, &state)) {
        warning = true;
    } else {
        policy.intervalDays = m_ui->intervalList->currentData().toInt();
        state = secondPlaceNotice(m_folder, policy, Clock::today());
        // An empty notice means the second place is up to date; the line then names the day read
        // from the file name of the first archive programArchives lists.
        warning = !state.isEmpty();
        if (!warning) {
            const QStringList archives = programArchives(policy.secondPlace);
            state = texts::SecondPlaceFine.arg(archiveDay(QFileInfo(archives.front()).fileName())
                                                   .toString(QStringLiteral("dd/MM/yyyy")));
        }
    }
    m_ui->secondPlaceState->setText(state);
    m_ui->secondPlaceState->setProperty("warning", warning);
    // The warning property feeds a stylesheet selector, which Qt applies again only after the
    // widget is re-polished.
    style()->polish(m_ui->secondPlaceState);
}

bool BackupSettingsPage::values(SettingValues *values, QString *refusal) const
{
    BackupPolicy policy;
    policy.intervalDays = m_ui->intervalList->currentData().toInt();
    policy.keep = {m_ui->dailySpin->value(), m_ui->weeklySpin->value(), m_ui->monthlySpin->value()};
    policy.secondPlace = QDir::fromNativeSeparators(m_ui->secondPlaceEdit->text().trimmed());
    if (!policy.secondPlace.isEmpty()) {
        // The refusal quotes the path as typed, not with separators converted.
        if (!QDir::isAbsolutePath(policy.secondPlace)) {
            *refusal = texts::SecondPlaceNotAbsolute.arg(m_ui->secondPlaceEdit->text().trimmed());
            return false;
        }
        // Chosen while it is plugged in: a folder typed wrong would never receive a copy. The
        // place saved before may be unplugged now; the other settings are still saved.
        if (QDir::cleanPath(policy.secondPlace) != m_savedPlace
            && !checkSecondPlace(m_folder, policy.secondPlace, refusal))
            return false;
        policy.secondPlace = QDir::cleanPath(policy.secondPlace);
    }
    *values = backupPolicyValues(policy);
    return true;
}

} // namespace tavelo
