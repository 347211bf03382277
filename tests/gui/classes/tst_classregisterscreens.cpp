/*
 * Drives the class register's timed tick through the main window's `ClassRegisterScreens` child
 * and checks both the rebuilt `Classes` table and the `WaitingClassAlert` dialogs the tick raises.
 * Each tick test seeds `PlanningCours` rows through `enrol`, opens a window on a fresh
 * `TestSchool`, and queues dialog answers in a `MessageScript`. It then calls `classRegisterTick`
 * and inspects what was shown and what landed in the file. The clock is pinned in `init` and
 * released in `cleanup`, after the window is destroyed. `theAlertWindow` checks the alert on its
 * own: size, placement, timers and blinking headings.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "gui/classes/classregisterscreens.h"
#include "gui/classes/waitingclassalert.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

namespace P = tavelo::fields::PlanningCours;
namespace C = tavelo::fields::Classes;

// The class register's tick in the main window, and its alert `Form18`.
class TestClassRegisterScreens : public QObject
{
    Q_OBJECT

private:
    // Replaced by a fresh school in each `init`.
    std::unique_ptr<TestSchool> m_school;
    // Opened by each test through `openSchoolWindow`; `cleanup` destroys it before releasing the
    // clock.
    std::unique_ptr<MainWindow> m_window;

    // Looks the screens up by object name and dereferences the result unchecked, so it is only
    // usable once a test has opened `m_window`.
    ClassRegisterScreens &screens()
    {
        return *m_window->findChild<ClassRegisterScreens *>("ClassRegisterScreens");
    }

    // Adds `times` identical rows for one badge code on DIMANCHE; status 2 is labelled "En
    // attente" and any other status "Actif". A failing `QVERIFY` here returns from `enrol` only,
    // not from the calling test.
    void enrol(const char *code, int status, int times)
    {
        // One row per pass, so `times` becomes the class's row count, later read back as
        // `NEtudiant`.
        for (int i = 0; i < times; ++i) {
            QVERIFY(TestSchool::add((*m_school)[tables::PlanningCours],
                                    {{P::CodeBadge, code},
                                     {P::CodeStatu, status},
                                     {P::Statu, status == 2 ? "En attente" : "Actif"},
                                     {P::Jours1, "DIMANCHE"}})
                    > 0);
        }
    }

private Q_SLOTS:
    void init()
    {
        // Every test runs on the same fixed moment; `cleanup` undoes it with `Clock::reset`.
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        m_school = std::make_unique<TestSchool>();
        // Stops the test before any window opens if the school could not be prepared.
        QVERIFY(m_school->isReady());
    }

    void cleanup()
    {
        // The window goes while the school it was opened on still exists; the school is only
        // replaced by the next `init`.
        m_window.reset();
        Clock::reset();
    }

    // Seeds four classes: W.1.A with 6 waiting rows, F.1.A with 4 waiting, A.1.A with 7 active and
    // X.1.A with 5 waiting. The expected alerts pick out the waiting classes of five rows or more;
    // F.1.A with four rows and the active A.1.A get none.
    void aTickRebuildsAndAlertsOneClassAfterAnother()
    {
        enrol("W.1.A", 2, 6);
        enrol("F.1.A", 2, 4);
        enrol("A.1.A", 1, 7);
        enrol("X.1.A", 2, 5);
        m_window = openSchoolWindow(*m_school);
        MessageScript script;
        QStringList shown;
        // Queues two answers, one per expected alert; each accepts at once so the tick can go on
        // to the next class.
        for (int i = 0; i < 2; ++i) {
            script.answerDialog([&shown](QDialog &dialog) {
                auto &alert = static_cast<WaitingClassAlert &>(dialog);
                // Records each alert as "code status", read from the alert itself and its
                // `statusLabel`.
                shown << alert.classCode() + " " + alert.findChild<QLabel *>("statusLabel")->text();
                return int(QDialog::Accepted);
            });
        }
        screens().classRegisterTick();
        QCOMPARE(script.dialogs(), (QStringList{"Form18", "Form18"}));
        // The alerts come one after another, W.1.A before X.1.A, and both status labels read
        // "Actif ..".
        QCOMPARE(shown, (QStringList{"W.1.A Actif ..", "X.1.A Actif .."}));
        // All four classes are written to the register, whether they were alerted or not.
        QCOMPARE(m_school->countInFile(tables::Classes), 4);
        // The timed rebuild copies the days too.
        QCOMPARE(m_school->countInFile(tables::Classes, "\"Jours1\" = 'DIMANCHE'"), 4);
        // W.1.A's row counts the six enrolled rows in `NEtudiant`.
        QCOMPARE(m_school->countInFile(tables::Classes,
                                       "\"Classe\" = 'W.1.A' AND "
                                       "\"NEtudiant\" = 6"),
                 1);
    }

    // A code much longer than one line of the alert must still be shown whole.
    void aLongClassCodeShowsWhole()
    {
        const char *code = "AS3.MATHEMATIQUES-APPROFONDIES.GROUPE-DU-SOIR";
        enrol(code, 2, 5);
        m_window = openSchoolWindow(*m_school);
        MessageScript script;
        QString shown;
        bool fits = false;
        script.answerDialog([&](QDialog &dialog) {
            auto &alert = static_cast<WaitingClassAlert &>(dialog);
            shown = alert.classCode();
            // The alert is shown first so that the label has its laid-out `contentsRect` before it
            // is measured.
            alert.show();
            auto *label = alert.findChild<QLabel *>("classLabel");
            // Measures the text word-wrapped to the label's width, with 1000 pixels of height
            // allowed. `fits` holds only if the needed box lies inside the label's content
            // rectangle both ways.
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, label->contentsRect().width(), 1000), Qt::TextWordWrap, label->text());
            fits = needed.height() <= label->contentsRect().height()
                && needed.width() <= label->contentsRect().width();
            return int(QDialog::Accepted);
        });
        screens().classRegisterTick();
        QCOMPARE(shown, QString(code));
        QVERIFY(fits);
    }

    // With the main window hidden, the tick raises no dialog.
    void noAlertBehindTheLogin()
    {
        enrol("W.1.A", 2, 5);
        m_window = openSchoolWindow(*m_school);
        m_window->hide();
        // No answers are queued; `dialogs()` would still record any dialog raised.
        MessageScript script;
        screens().classRegisterTick();
        QVERIFY(script.dialogs().isEmpty());
        // The register is rebuilt all the same.
        QCOMPARE(m_school->countInFile(tables::Classes, "\"Classe\" = 'W.1.A'"), 1);
    }

    void theAlertWindow()
    {
        // Built directly, without a window or a tick.
        WaitingClassAlert alert;
        QCOMPARE(alert.objectName(), QString("Form18"));
        QCOMPARE(alert.size(), QSize(420, 200));
        QVERIFY(alert.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame's bottom-right corner sits 11 pixels inside the primary screen's available
        // area.
        QCOMPARE(alert.frameGeometry().right(), area.right() - 11);
        QCOMPARE(alert.frameGeometry().bottom(), area.bottom() - 11);
        QCOMPARE(alert.findChild<QPushButton *>("okButton")->toolTip(), QString("OK !"));
        // The headings blink every 500 ms and the alert closes after 10000 ms.
        QCOMPARE(alert.blinkTimer().interval(), 500);
        QCOMPARE(alert.closeTimer().interval(), 10000);

        auto *attention = alert.findChild<QLabel *>("attentionLabel");
        auto *problem = alert.findChild<QLabel *>("problemLabel");
        QCOMPARE(attention->text(), QString("ATTENTION !"));
        QCOMPARE(problem->text(), QString("Il ya un problème !"));
        // Showing starts both timers and hiding stops both, as the checks that follow require.
        alert.show();
        QVERIFY(alert.blinkTimer().isActive());
        QVERIFY(alert.closeTimer().isActive());
        // One blink from visible headings hides both labels together.
        alert.blinkHeadings();
        QVERIFY(attention->isHidden() && problem->isHidden());
        alert.hide();
        QVERIFY(!alert.blinkTimer().isActive());
        QVERIFY(!alert.closeTimer().isActive());
        // The next alert goes on from where the last one left the headings.
        alert.show();
        // The heading state survives hide and show: left hidden, it is turned visible by the next
        // blink.
        QVERIFY(!alert.headingsShown());
        alert.blinkHeadings();
        QVERIFY(attention->isVisible() && problem->isVisible());

        // It closes itself.
        alert.closeTimer().start(20);
        QTRY_VERIFY(!alert.isVisible());
        alert.show();
        // The OK button closes the alert as well.
        QTest::mouseClick(alert.findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY(!alert.isVisible());
    }
};

// `QTEST_MAIN` builds the application and runs each private slot as a test, with `init` before it
// and `cleanup` after it.
QTEST_MAIN(TestClassRegisterScreens)
#include "tst_classregisterscreens.moc"
