/*
 * Shows the renewal notices in a grid beside the details of the chosen notice's student, and
 * rebuilds those notices on demand or on each timer tick. The grid's model is created lazily by
 * the first showDetails call and is dropped when the notices table is destroyed. rebuildNotices
 * resets the subject combo, clears the filter and sorts the table, then showDetails moves the grid
 * to the table's current position and fills the student labels. The subject combo is refilled each
 * time it gains focus, and choosing a subject filters the table. The Alerter pops up after a
 * successful timed rebuild that left notices, and its details request brings the panel forward.
 */
#include "gui/notifications/notificationsscreen.h"

#include "core/attendance/attendancerules.h"
#include "core/attendance/sessionuse.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/notifications/renewalnotices.h"
#include "gui/frame/navigationbar.h"
#include "gui/notifications/alerter.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_notificationsscreen.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalBlocker>

namespace tavelo {

namespace {

namespace N = fields::Notifications;

// An invalid date gives an empty string, so the label is blank. A valid date zero-pads day and
// month to two digits, e.g. 7 January becomes "07/01/" followed by the four-digit year.
QString dayText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

NotificationsScreen::NotificationsScreen(const Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_ui(std::make_unique<Ui::NotificationsScreen>())
    , m_alerter(std::make_unique<Alerter>())
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->notificationGrid);
    // Labels whose object name ends in "Caption" get a dynamic "caption" property that style
    // sheets can select on.
    for (QLabel *caption : findChildren<QLabel *>()) {
        if (caption->objectName().endsWith(u"Caption"))
            caption->setProperty("caption", true);
    }
    m_ui->notificationGrid->verticalHeader()->hide();
    giveSpreadsheetMenu(m_ui->notificationGrid, QStringLiteral("Notifications"));
    // Until the first refill the combo holds only the all-subjects entry. The full list arrives on
    // first focus, through eventFilter.
    m_ui->subjectList->addItem(AllSubjects.toString());
    m_ui->subjectList->installEventFilter(this);

    connect(m_ui->notificationGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) {
                // A click moves the table's cursor to the clicked row, so the value() reads in
                // showDetails return that notice.
                m_services.db[tables::Notifications].setCurrentPosition(index.row());
                ShowNotificationStudent();
            });
    connect(m_ui->subjectList, &QComboBox::currentIndexChanged, this,
            &NotificationsScreen::FilterNotificationsBySubject);
    connect(m_alerter.get(), &Alerter::detailsRequested, this,
            &NotificationsScreen::ShowAlertDetails);
    // The screen starts with the empty label showing and the grid and detail groups hidden, until
    // showDetails finds notices.
    setListShown(false);
}

NotificationsScreen::~NotificationsScreen() = default;

void NotificationsScreen::attachGrid()
{
    // The tables are read while the clerk logs in: the grid meets its table on first use.
    if (m_model)
        return;
    Table &notices = m_services.db[tables::Notifications];
    m_model = new TableModel(notices, this);
    m_ui->notificationGrid->setModel(m_model);
    // The main window closes its tables before its widgets: the grid lets go of the table first.
    connect(&notices, &QObject::destroyed, this, [this] {
        // The view is detached before the model is deleted. Resetting m_model to null lets a later
        // attachGrid build a fresh model over a reopened table.
        m_ui->notificationGrid->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    });
    // The selection model exists only once the model is set, so this link is made here. Keyboard
    // moves in the grid then take the same path as clicks.
    connect(m_ui->notificationGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                m_services.db[tables::Notifications].setCurrentPosition(current.row());
                ShowNotificationStudent();
            });
}

void NotificationsScreen::OpenNotifications()
{
    // The success flag is ignored here: opening the panel never raises the alert.
    rebuildNotices();
}

bool NotificationsScreen::rebuildNotices()
{
    Database &db = m_services.db;
    // The school may also want a notice once the paid sessions are used up.
    const attendance::AttendanceRules rules = attendance::attendanceRules(db);
    // Stays empty when the rules do not ask for used-up renewals. In that case a default
    // SessionsUsedUp is passed instead of a callback.
    std::optional<attendance::SessionUse> use;
    if (rules.renewWhenUsedUp) {
        // Presences is refreshed before SessionUse reads it, so the usage count reflects the
        // table's current contents.
        db[tables::Presences].Refresh();
        use.emplace(db[tables::Presences], rules.absenceCounts);
    }
    // The lambda captures use by reference. use lives until this function returns, which is after
    // RebuildNotifications.
    const Outcome rebuilt = tavelo::RebuildNotifications(
        db, Clock::today(),
        use ? SessionsUsedUp([&use](const RowRef &payment) { return use->paymentUsedUp(payment); })
            : SessionsUsedUp());
    // A failed rebuild says nothing: the last notices stay, and the next one tries again.
    if (rebuilt.isFailed())
        qWarning().noquote() << rebuilt.error();
    {
        // Signals are blocked, so clearing and refilling the combo does not run
        // FilterNotificationsBySubject in the middle of the reset.
        const QSignalBlocker quiet(m_ui->subjectList);
        m_ui->subjectList->clear();
        m_ui->subjectList->addItem(AllSubjects.toString());
        m_ui->subjectList->setCurrentIndex(0);
    }
    Table &notices = db[tables::Notifications];
    // The filter is cleared to match the combo, which has just been reset to all subjects.
    notices.ClearFilter();
    // The rebuild writes only what changed: the list reads by end date, the oldest first.
    notices.SetSort(QStringLiteral("DateDeFin ASC"));
    notices.First();
    // After First() moves the cursor to the oldest end date, showDetails shows that notice's
    // student, or the empty state when there are no notices.
    showDetails();
    return rebuilt.isDone();
}

void NotificationsScreen::FillNotificationSubjects()
{
    Database &db = m_services.db;
    // The current text is kept so the choice survives the refill. If that subject no longer
    // exists, the last entry is selected instead, e.g. index 4 in a list of five.
    const QString chosen = m_ui->subjectList->currentText();
    // The blocker lasts to the end of the function, so neither clear nor setCurrentIndex runs
    // FilterNotificationsBySubject. The table's filter is not reapplied here.
    const QSignalBlocker quiet(m_ui->subjectList);
    m_ui->subjectList->clear();
    m_ui->subjectList->addItems(
        notificationSubjects(db[tables::MatiereSoutiens], db[tables::MatierePerfectionnement]));
    const int at = m_ui->subjectList->findText(chosen, Qt::MatchExactly);
    m_ui->subjectList->setCurrentIndex(at >= 0 ? at : m_ui->subjectList->count() - 1);
}

void NotificationsScreen::FilterNotificationsBySubject()
{
    Table &notices = m_services.db[tables::Notifications];
    const Where filter = subjectFilter(m_ui->subjectList->currentText());
    // When the condition matches every row, the filter is cleared rather than set.
    if (filter.matchesAll())
        notices.ClearFilter();
    else
        notices.SetFilter(filter);
    // The cursor returns to the first notice the filter leaves. showDetails then shows it, or the
    // empty state.
    notices.First();
    showDetails();
}

void NotificationsScreen::ShowNotificationStudent()
{
    showDetails();
}

bool NotificationsScreen::notificationTick()
{
    // The rebuild waits while the clerk is at the login, in a modal window or in another
    // program; the next tick tries again.
    if (!m_services.workspace.isDatabaseOpen() || !m_services.workspace.window().isVisible()
        || !m_services.workspace.window().isActiveWindow() || QApplication::activeModalWidget())
        return false;
    // The alert appears only when the rebuild succeeded and left at least one notice. A failed
    // rebuild keeps the old notices and raises no alert.
    if (rebuildNotices() && m_services.db[tables::Notifications].RecordCount() > 0)
        m_alerter->ShowAlert();
    // True means the tick got past its guards, whether or not an alert was shown.
    return true;
}

void NotificationsScreen::ShowAlertDetails()
{
    m_alerter->close();
    // The alert is closed first, then the panel is brought forward and filled with the current
    // notices.
    m_services.workspace.ShowPanel(PanelId::Notifications);
    showDetails();
    // Moves the navigation bar back to its first entry.
    m_services.workspace.navigation().setCurrentIndex(0);
}

bool NotificationsScreen::isGridShown() const
{
    // isHidden reports the widget's own explicit state. It therefore reflects what setListShown
    // set, even while the panel itself is off screen.
    return !m_ui->notificationGrid->isHidden();
}

bool NotificationsScreen::areDetailsShown() const
{
    return !m_ui->studentGroup->isHidden();
}

bool NotificationsScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Refilling on every focus-in means subjects added elsewhere appear without waiting for a
    // rebuild.
    if (watched == m_ui->subjectList && event->type() == QEvent::FocusIn)
        FillNotificationSubjects();
    // The event is always passed on and is never consumed here.
    return QWidget::eventFilter(watched, event);
}

void NotificationsScreen::setListShown(bool shown)
{
    // The grid and the empty label are always in opposite states. The two detail groups follow the
    // grid, though showDetails may hide them again afterwards.
    m_ui->notificationGrid->setVisible(shown);
    m_ui->emptyLabel->setVisible(!shown);
    m_ui->studentGroup->setVisible(shown);
    m_ui->observationGroup->setVisible(shown);
}

void NotificationsScreen::showDetails()
{
    // Makes sure m_model exists before it is indexed below.
    attachGrid();
    Database &db = m_services.db;
    Table &notices = db[tables::Notifications];
    // No notices means the empty label shows, and the previous student's details are wiped.
    if (notices.RecordCount() == 0) {
        setListShown(false);
        clearDetails();
        return;
    }
    setListShown(true);
    m_ui->notificationGrid->resizeColumnsToContents();
    // Signals from the selection model are blocked, so setting the current index does not loop
    // back into showDetails through the currentRowChanged handler.
    if (notices.currentPosition() >= 0) {
        const QModelIndex index = m_model->index(notices.currentPosition(), 0);
        const QSignalBlocker quiet(m_ui->notificationGrid->selectionModel());
        m_ui->notificationGrid->setCurrentIndex(index);
    }
    // The student is looked up by the notice's student code. The result is tested as a boolean and
    // dereferenced with ->.
    const auto student = findNoticeStudent(db[tables::Etudiant], notices.value(N::CodeEtudiant));
    // A notice whose student is gone shows nobody's details, never another student's.
    m_ui->studentGroup->setVisible(bool(student));
    m_ui->observationGroup->setVisible(bool(student));
    if (!student) {
        clearDetails();
        return;
    }
    m_ui->studentNameLabel->setText(student->name);
    QPixmap portrait;
    // The pixmap is set only when the bytes are non-empty and decode. Otherwise the label is
    // cleared, so an earlier student's portrait does not stay on screen.
    if (!student->portrait.isEmpty() && portrait.loadFromData(student->portrait))
        m_ui->portraitLabel->setPixmap(portrait.scaled(
            m_ui->portraitLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_ui->portraitLabel->clear();
    m_ui->birthDateLabel->setText(dayText(student->birthDate));
    m_ui->birthPlaceLabel->setText(student->birthPlace);
    m_ui->addressLabel->setText(student->address);
    m_ui->telephoneLabel->setText(student->telephone);
    m_ui->startDateLabel->setText(dayText(student->startDate));
    m_ui->categoryLabel->setText(student->category);
    m_ui->badgeLabel->setText(student->badge);
    m_ui->levelLabel->setText(student->schoolLevel);
    m_ui->observationEdit->setPlainText(student->observation);
}

void NotificationsScreen::clearDetails()
{
    // The same labels that showDetails fills, together with the portrait and the observation text.
    for (QLabel *label : {m_ui->studentNameLabel, m_ui->birthDateLabel, m_ui->birthPlaceLabel,
                          m_ui->addressLabel, m_ui->telephoneLabel, m_ui->startDateLabel,
                          m_ui->categoryLabel, m_ui->badgeLabel, m_ui->levelLabel})
        label->clear();
    m_ui->portraitLabel->clear();
    m_ui->observationEdit->clear();
}

} // namespace tavelo
