/*
 * Drives the notifications panel and its alert inside a main window that is opened on a fresh
 * school for each slot. init fixes the clock, adds the subjects and two students, and each slot
 * then enrols and pays with end dates set around today. Per these slots, an end date on or before
 * today makes a notice, and the day after does not. notificationTick is called by hand to run one
 * alert round: it returns false while the window is hidden or a modal dialog is in front. The
 * notices it writes are counted in the Notifications table of the file.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workpanel.h"
#include "gui/main/mainwindow.h"
#include "gui/notifications/alerter.h"
#include "gui/notifications/notificationsscreen.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace P = tavelo::fields::PlanningCours;
namespace Pay = tavelo::fields::Paiement;
namespace E = tavelo::fields::Etudiant;

// The panel `Notifications` and its alert, in the main window, on a school whose today is fixed.
class TestNotificationsScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;
    // Keys of the two students added in init; enrolAndPay takes them as its student argument.
    int m_amel = 0;
    int m_karim = 0;

    // Finds the one NotificationsScreen among the window's children and dereferences it without a
    // check, so it must only be called once the window is open.
    NotificationsScreen &screen() { return *m_window->findChild<NotificationsScreen *>(); }
    // Looks only inside the notifications panel, so a name also used in other panels, such as
    // studentNameLabel, resolves to this panel's widget.
    template<typename T> T *child(const char *name)
    {
        return m_window->panel(PanelId::Notifications)->findChild<T *>(QString::fromLatin1(name));
    }
    QString label(const char *name) { return child<QLabel>(name)->text(); }

    // Adds a course line on the class code, then a payment on the same class with the given end
    // date, a payment date one month earlier and an amount of 4000.
    void enrolAndPay(int student, const char *classCode, const char *subject, QDate end)
    {
        QVERIFY(m_school->addCourseLine(
                    student, 1, {{P::CodeMatiere, 3}, {P::CodeBadge, classCode}, {P::CodeStatu, 1}})
                > 0);
        QVERIFY(m_school->addPayment(student, 1,
                                     {{Pay::Nom, "NOM"},
                                      {Pay::CodeMatiere, 3},
                                      {Pay::Matiere, subject},
                                      {Pay::CodeBadge, classCode},
                                      {Pay::DateFin, end},
                                      {Pay::DatePaiement, end.addMonths(-1)},
                                      {Pay::Montant, 4000.0}})
                > 0);
    }
    // Asks for activation, then waits with qWaitFor's default timeout until the window is active,
    // which a tick needs in order to run.
    bool activate()
    {
        m_window->activateWindow();
        return QTest::qWaitFor([this] { return m_window->isActiveWindow(); });
    }

private Q_SLOTS:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->isReady());
        QVERIFY(m_school->addSupportSubject("AP3", "FR", "FRANÇAIS", 400) > 0);
        QVERIFY(m_school->addSupportSubject("AP3", "MA", "MATHS", 400) > 0);
        QVERIFY(m_school->addImprovementSubject("AN", "ANGLAIS") > 0);
        // Both students share the same start date, category and observation, so the details pane
        // has fixed values to compare.
        const Fields seen = {{E::Adresse, "12 rue des Oliviers"},
                             {E::DateDebut, QDate(2025, 9, 1)},
                             {E::Categorie, "ET"},
                             {E::Observation, "Vient le soir."}};
        m_amel = m_school->addStudent("BENALI", "Amel", "0001", seen);
        m_karim = m_school->addStudent("SAADI", "Karim", "0002", seen);
        QVERIFY(m_amel > 0 && m_karim > 0);
    }

    void cleanup()
    {
        m_window.reset();
        Clock::reset();
    }

    void openingShowsTheNoticesAndTheFirstStudent()
    {
        // The first end date is before today, the second is today and the third is the day after.
        // Only the first two become notices, hence two rows.
        enrolAndPay(m_karim, "AP3.FR.A", "FRANÇAIS", QDate(2026, 3, 1));
        enrolAndPay(m_amel, "AP3.MA.A", "MATHS", QDate(2026, 3, 15));
        enrolAndPay(m_amel, "AP3.FR.A", "FRANÇAIS", QDate(2026, 3, 16));
        m_window = openSchoolWindow(*m_school);
        m_window->navigation().item("itemNotifications")->click();
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::Notifications));
        auto *grid = child<QTableView>("notificationGrid");
        QVERIFY(screen().isGridShown() && screen().areDetailsShown());
        QCOMPARE(grid->model()->rowCount(), 2);
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{"TYPE", "NOM", "PRÉNOM", "CLASSE", "COURS", "DATE DE FIN", "RESTE"}));
        // Karim paid first, so his notice comes first and his details show.
        QCOMPARE(label("studentNameLabel"), QString("SAADI Karim"));
        QCOMPARE(label("badgeLabel"), QString("0002"));
        QCOMPARE(label("startDateLabel"), QString("01/09/2025"));
        auto *subjects = child<QComboBox>("subjectList");
        QCOMPARE(subjects->count(), 1);
        // Before FillNotificationSubjects is called, the list holds only the catch-all entry.
        QCOMPARE(subjects->currentText(), QString("TOUTES LES MATIERE . . ."));
        // Opening never alerts.
        QVERIFY(!screen().alerter().isVisible());

        // A click on the second notice shows its student.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        // Clicking the centre of the second row's name cell makes it current, which changes the
        // details to that row's student.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(label("studentNameLabel"), QString("BENALI Amel"));
        QCOMPARE(child<QPlainTextEdit>("observationEdit")->toPlainText(),
                 QString("Vient le soir."));
    }

    void theSubjectFilter()
    {
        enrolAndPay(m_karim, "AP3.FR.A", "FRANÇAIS", QDate(2026, 3, 1));
        enrolAndPay(m_amel, "AP3.MA.A", "MATHS", QDate(2026, 3, 2));
        m_window = openSchoolWindow(*m_school);
        m_window->navigation().item("itemNotifications")->click();
        auto *subjects = child<QComboBox>("subjectList");
        // Filling adds the three subjects ahead of the catch-all entry, which stays last at index
        // 3.
        screen().FillNotificationSubjects();
        QCOMPARE(subjects->count(), 4);
        QCOMPARE(subjects->itemText(3), QString("TOUTES LES MATIERE . . ."));
        subjects->setCurrentText("MATHS");
        QCOMPARE(child<QTableView>("notificationGrid")->model()->rowCount(), 1);
        QCOMPARE(label("studentNameLabel"), QString("BENALI Amel"));
        // A subject with no notice hides both the grid and the details rather than showing an
        // empty grid.
        subjects->setCurrentText("ANGLAIS");
        QVERIFY(!screen().isGridShown() && !screen().areDetailsShown());
        subjects->setCurrentText("TOUTES LES MATIERE . . .");
        QVERIFY(screen().isGridShown() && screen().areDetailsShown());
        QCOMPARE(child<QTableView>("notificationGrid")->model()->rowCount(), 2);
    }

    // An end date of the day after today makes no notice: the tick still runs and returns true,
    // but no alert shows and the panel hides its list.
    void noNoticeHidesTheListAndAlertsNobody()
    {
        enrolAndPay(m_amel, "AP3.MA.A", "MATHS", QDate(2026, 3, 16));
        m_window = openSchoolWindow(*m_school);
        QVERIFY(activate());
        QVERIFY(screen().notificationTick());
        QVERIFY(!screen().alerter().isVisible());
        m_window->navigation().item("itemNotifications")->click();
        QVERIFY(!screen().isGridShown() && !screen().areDetailsShown());
    }

    void aNoticeOfAStudentGoneShowsNobody()
    {
        // 4242 is not the key of any added student, so the notice is listed but its details stay
        // hidden and the name label stays empty.
        enrolAndPay(4242, "AP3.MA.A", "MATHS", QDate(2026, 3, 1));
        m_window = openSchoolWindow(*m_school);
        m_window->navigation().item("itemNotifications")->click();
        QVERIFY(screen().isGridShown());
        QVERIFY(!screen().areDetailsShown());
        QCOMPARE(label("studentNameLabel"), QString());
    }

    void theTickWaitsForTheMainWindow()
    {
        enrolAndPay(m_amel, "AP3.MA.A", "MATHS", QDate(2026, 3, 1));
        m_window = openSchoolWindow(*m_school);
        // Behind the login the main window is hidden.
        m_window->hide();
        // A hidden window makes the tick return false, and nothing is written to the file.
        QVERIFY(!screen().notificationTick());
        QCOMPARE(m_school->countInFile(tables::Notifications), 0);
        m_window->show();
        QVERIFY(activate());
        // A modal window in front: nothing now, the next tick tries again.
        QDialog modal(m_window.get());
        modal.setModal(true);
        // The tick is tried from inside the modal's own event loop, where the dialog is in front;
        // rejecting it then lets exec return.
        QTimer::singleShot(0, &modal, [&] {
            QVERIFY(!screen().notificationTick());
            modal.reject();
        });
        modal.exec();
        QCOMPARE(m_school->countInFile(tables::Notifications), 0);
        QVERIFY(!screen().alerter().isVisible());
        QVERIFY(activate());
        // Once the modal is gone and the window is active again, the tick writes the one notice
        // and shows the alert.
        QVERIFY(screen().notificationTick());
        QCOMPARE(m_school->countInFile(tables::Notifications), 1);
        QVERIFY(screen().alerter().isVisible());
    }

    void theAlertAndItsDetails()
    {
        enrolAndPay(m_amel, "AP3.MA.A", "MATHS", QDate(2026, 3, 1));
        m_window = openSchoolWindow(*m_school);
        QVERIFY(activate());
        QVERIFY(screen().notificationTick());
        Alerter &alert = screen().alerter();
        QVERIFY(alert.isVisible());
        QCOMPARE(alert.objectName(), QString("Alerter"));
        QCOMPARE(alert.size(), QSize(420, 200));
        QVERIFY(alert.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The alert sits 11 pixels in from the bottom-right corner of the screen's available area,
        // frame included.
        QCOMPARE(alert.frameGeometry().right(), area.right() - 11);
        QCOMPARE(alert.frameGeometry().bottom(), area.bottom() - 11);
        QVERIFY(alert.blinkTimer().isActive());
        QCOMPARE(alert.blinkTimer().interval(), 500);
        auto *attention = alert.findChild<QLabel *>("attentionLabel");
        // One blink step hides the attention label, and the problem label is hidden at that point
        // too.
        alert.BlinkAlert();
        QVERIFY(attention->isHidden());
        QVERIFY(alert.findChild<QLabel *>("problemLabel")->isHidden());
        // The panel is not on view: the notices wait for "Voir les détails !".
        QCOMPARE(m_window->visiblePanel(), std::optional<PanelId>());
        auto *details = alert.findChild<QPushButton *>("detailsButton");
        QCOMPARE(details->toolTip(), QString("Voir les détails !"));
        // The details button closes the alert, stops the blink, and only then brings up the
        // notifications panel on the student of the notice.
        QTest::mouseClick(details, Qt::LeftButton);
        QVERIFY(!alert.isVisible());
        QVERIFY(!alert.blinkTimer().isActive());
        QCOMPARE(m_window->visiblePanel(), std::optional(PanelId::Notifications));
        QCOMPARE(m_window->navigation().currentIndex(), 0);
        QCOMPARE(label("studentNameLabel"), QString("BENALI Amel"));
        // The next showing goes on from the phase the last one left.
        QVERIFY(activate());
        QVERIFY(screen().notificationTick());
        QVERIFY(!alert.headingsShown());
        // OK only closes the alert, with no panel change.
        QTest::mouseClick(alert.findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY(!alert.isVisible());
    }
};

// Generates main with a QApplication and runs the private slots in declaration order.
QTEST_MAIN(TestNotificationsScreen)
#include "tst_notificationsscreen.moc"
