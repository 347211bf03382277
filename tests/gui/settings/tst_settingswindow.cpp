// The "Réglages" window opened from the navigation bar as the owner does: the pages the
// subsystems added, saved all at once or not at all; closed to restricted accounts.
#include "core/settings/schoolsettings.h"
#include "gui/frame/navigationbar.h"
#include "gui/main/mainwindow.h"
#include "gui/session/session.h"
#include "gui/settings/settingspages.h"
#include "gui/settings/settingswindow.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// A page of one text input over one key; an empty text is refused.
class OneValuePage final : public SettingsPage
{
public:
    // The edit is named after the key, so tests find each page's input by that key; it starts from
    // the stored value.
    OneValuePage(const SchoolSettings &settings, QString key)
        : m_key(std::move(key))
        , m_edit(new QLineEdit(this))
    {
        m_edit->setObjectName(m_key);
        m_edit->setText(settings.value(m_key));
        (new QVBoxLayout(this))->addWidget(m_edit);
    }
    // On an empty text it writes the refusal, such as « second » est vide., and returns false
    // without touching values; otherwise values gets the single key and text.
    bool values(SettingValues *values, QString *refusal) const override
    {
        if (m_edit->text().isEmpty()) {
            *refusal = QStringLiteral("« %1 » est vide.").arg(m_key);
            return false;
        }
        *values = {{m_key, m_edit->text()}};
        return true;
    }

private:
    QString m_key;
    QLineEdit *m_edit;
};

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    std::unique_ptr<MainWindow> m_window;

    // Runs `step` on the window the navigation item opens; returns what the step returns.
    void inSettings(MessageScript &script, const std::function<int(SettingsWindow &)> &step)
    {
        // The answer is registered before the click that opens the dialog; any dialog that is not
        // a SettingsWindow is rejected without running step.
        script.answerDialog([step](QDialog &dialog) {
            auto *window = qobject_cast<SettingsWindow *>(&dialog);
            return window ? step(*window) : int(QDialog::Rejected);
        });
        m_window->navigation().item("itemSchoolSettings")->click();
    }

    QString saved(const QString &key) const
    {
        // Reads through a fresh SchoolSettings on the window's database, so it shows what was
        // stored, with "<absent>" for a key never written.
        return SchoolSettings(m_window->database()).value(key, "<absent>");
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // premier has a stored value before the window opens and second has none; both tests rely
        // on that difference.
        QVERIFY(SchoolSettings(m_school->db()).setValue("premier", "déjà là").isDone());
        m_window = openSchoolWindow(*m_school, Tables::Loaded);
        QVERIFY(m_window);
        // Adds two pages titled PREMIER and SECOND, each built from the school's settings by its
        // factory.
        for (const char *key : {"premier", "second"}) {
            addSettingsPage(
                *m_window, QString::fromUtf8(key).toUpper(), [key](const SchoolSettings &settings) {
                    return std::make_unique<OneValuePage>(settings, QString::fromUtf8(key));
                });
        }
    }

    void cleanup()
    {
        m_window.reset();
        m_school.reset();
    }

    // Both pages' values land with one "Enregistrer", typed on the second page chosen.
    void saveWritesEveryPage()
    {
        MessageScript script;
        int savedSignals = 0;
        // Counts the saved signal to show that one save emits it once, not once per page.
        connect(&SettingsPages::of(*m_window), &SettingsPages::saved, this,
                [&savedSignals] { ++savedSignals; });
        QStringList titles;
        QString shownFirst;
        bool secondShown = false;
        inSettings(script, [&](SettingsWindow &window) {
            auto *list = child<QListWidget>(window, "pageList");
            for (int i = 0; i < list->count(); ++i)
                titles << list->item(i)->text();
            shownFirst = child<QLineEdit>(window, "premier")->text();
            // Chooses the last row, SECOND, before touching its edit.
            list->setCurrentRow(list->count() - 1);
            QLineEdit *second = child<QLineEdit>(window, "second");
            // Selecting the row must make the second page visible inside the window.
            secondShown = second->isVisibleTo(&window);
            second->setText("F:/Sauvegardes");
            child<QLineEdit>(window, "premier")->setText("changé");
            child<QPushButton>(window, "saveButton")->click();
            return window.result();
        });
        // Reglages is the object name of the only dialog opened.
        QCOMPARE(script.dialogs(), QStringList{"Reglages"});
        // After the pages the program's subsystems added.
        QCOMPARE(titles.mid(titles.size() - 2), QStringList({"PREMIER", "SECOND"}));
        QCOMPARE(shownFirst, QString("déjà là"));
        QVERIFY(secondShown);
        QCOMPARE(saved("premier"), QString("changé"));
        QCOMPARE(saved("second"), QString("F:/Sauvegardes"));
        QCOMPARE(savedSignals, 1);
        // No message was shown during the save.
        QVERIFY(script.texts().isEmpty());
    }

    // A page that refuses keeps the window open on it, says why, and nothing of any page lands;
    // "Annuler" then saves nothing either.
    void aRefusalOrCancelSavesNothing()
    {
        MessageScript script;
        QString currentPage;
        int resultAfterRefusal = -1;
        inSettings(script, [&](SettingsWindow &window) {
            // Only premier is filled; second stays empty, so its page refuses the save.
            child<QLineEdit>(window, "premier")->setText("changé");
            child<QPushButton>(window, "saveButton")->click();
            // After the refusal the window shows the refusing page, SECOND, and is still open with
            // a result other than Accepted.
            currentPage = child<QListWidget>(window, "pageList")->currentItem()->text();
            resultAfterRefusal = window.result();
            child<QPushButton>(window, "cancelButton")->click();
            return window.result();
        });
        QCOMPARE(script.texts(), QStringList{"« second » est vide."});
        QCOMPARE(currentPage, QString("SECOND"));
        QVERIFY(resultAfterRefusal != QDialog::Accepted);
        // premier keeps its old value even though its own page was valid: saving is all or
        // nothing.
        QCOMPARE(saved("premier"), QString("déjà là"));
        QCOMPARE(saved("second"), QString("<absent>"));
    }

    void restrictedAccountCannotOpenIt()
    {
        // openSession switches the rights without going through the login window.
        m_window->session().openSession(QStringLiteral("SECRETAIRE"), RightsLevel::Restricted);
        QToolButton *item = m_window->navigation().item("itemSchoolSettings");
        QVERIFY(item && !item->isEnabled());
        MessageScript script;
        // Emitting the signal reaches the handler even though the button is disabled; the handler
        // opens no dialog and answers with a message.
        Q_EMIT m_window->navigation().itemTriggered(QStringLiteral("itemSchoolSettings"));
        QVERIFY(script.dialogs().isEmpty());
        QCOMPARE(script.texts(),
                 QStringList{"Les réglages sont réservés aux comptes à droits complets."});
        // Full rights enable the item again.
        m_window->session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(item->isEnabled());
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
