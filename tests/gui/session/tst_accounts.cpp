/*
 * Qt Test suite for AccountsWindow and DeletionDialog, wired together as in use. A delete request
 * from the window goes to the confirmation dialog, and a confirmed request goes to the registry's
 * PerformDeletion with the current m_rightsLevel. The registry handles only user deletion. init
 * creates a school with DIRECTEUR at Numéro 1 and SECRETAIRE at Numéro 2, both with hashed
 * passwords, and opens the window for the session of DIRECTEUR. The helpers find widgets by object
 * name, simulate a click on a list entry, and read a user's stored field straight from the
 * Utilisateurs table.
 */
#include "core/session/passwords.h"
#include "gui/session/accountswindow.h"
#include "gui/session/deletiondialog.h"
#include "gui/widgets/messages.h"
#include "support/testschool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// The accounts screen and the deletion confirmation, used as an administrator does, and what
// lands in `Utilisateurs`.
class TestAccounts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    // Holds the single user-deletion handler. The confirmation lambda reaches it at the moment of
    // each deletion.
    std::unique_ptr<DeletionRegistry> m_registry;
    // Must outlive m_window, because the window's delete callback calls it; cleanup resets the two
    // objects in that order.
    std::unique_ptr<DeletionDialog> m_confirmation;
    std::unique_ptr<AccountsWindow> m_window;
    // Read by the confirmation lambda at each deletion, so a test can lower or restore the rights
    // after init.
    RightsLevel m_rightsLevel = RightsLevel::Full;

    // Returns null when the window has no child of that name.
    template<typename T> T *part(const char *name) { return m_window->findChild<T *>(name); }
    QLineEdit *name() { return part<QLineEdit>("nameEdit"); }
    QLineEdit *password() { return part<QLineEdit>("passwordEdit"); }
    QComboBox *type() { return part<QComboBox>("typeList"); }
    QPushButton *button(const char *n) { return part<QPushButton>(n); }

    QStringList listed()
    {
        QStringList names;
        auto *list = part<QListWidget>("accountList");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    // setCurrentItem alone does not emit itemClicked, so the signal is emitted by hand to run the
    // window's click handling. A failed QVERIFY here leaves only this helper, not the test.
    void select(const QString &user)
    {
        auto *list = part<QListWidget>("accountList");
        const auto items = list->findItems(user, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        list->setCurrentItem(items.first());
        Q_EMIT list->itemClicked(items.first());
    }

    // Clears the table's filter first so that Locate searches every row. An empty result means
    // either that no user has that name or that the field is empty.
    QString stored(const QString &user, const char *field)
    {
        Table &users = (*m_school)[tables::Utilisateurs];
        users.ClearFilter();
        return users.Locate("Utilisateur", {user}) ? users.text(QString::fromUtf8(field))
                                                   : QString();
    }

private Q_SLOTS:
    // Numéro 1 is the administrator level and 2 the simple level, as the checks on Type and the
    // type list below show.
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY(m_school->addAccount("DIRECTEUR", HashPassword("s3cret"), 1) > 0);
        QVERIFY(m_school->addAccount("SECRETAIRE", HashPassword("1234"), 2) > 0);
        m_rightsLevel = RightsLevel::Full;
        m_registry = std::make_unique<DeletionRegistry>();
        m_registry->add(DeletionKind::User, deleteUser);
        // The lambda captures this, so m_registry and m_school must be alive whenever the dialog
        // confirms a deletion.
        m_confirmation = std::make_unique<DeletionDialog>([this](const DeletionRequest &r) {
            return m_registry->PerformDeletion(m_school->db(), m_rightsLevel, r);
        });
        m_window = std::make_unique<AccountsWindow>(
            m_school->db(), "DIRECTEUR",
            [this](const DeletionRequest &r) { return m_confirmation->ConfirmDeletion(r); });
        m_window->show();
    }

    // The window is destroyed before the confirmation dialog it calls; the school and registry are
    // replaced by the next init.
    void cleanup()
    {
        m_window.reset();
        m_confirmation.reset();
    }

    void screen()
    {
        QCOMPARE(m_window->objectName(), QString("Form5"));
        QCOMPARE(m_window->windowTitle(), QString("Paramètres de l'utilisateur"));
        QCOMPARE(m_window->size(), QSize(684, 338));
        QCOMPARE(listed(), (QStringList{"DIRECTEUR", "SECRETAIRE"}));
        QVERIFY(!button("saveButton")->isEnabled());
        QVERIFY(!button("deleteButton")->isEnabled());
        QVERIFY(!button("changeButton")->isEnabled());
        QCOMPARE(type()->currentIndex(), -1);
        // Capitals, and at most 20 characters; at most 29 for the password.
        QTest::keyClicks(name(), "abcdefghijklmnopqrstuvwxyz");
        QCOMPARE(name()->text(), QString("ABCDEFGHIJKLMNOPQRST"));
        // Backspace removes one capital, which leaves 19 characters.
        QTest::keyClick(name(), Qt::Key_Backspace);
        QCOMPARE(name()->text().size(), 19);
        QTest::keyClicks(password(), QString(30, u'p'));
        QCOMPARE(password()->text().size(), 29);
    }

    void nameTakenAndFreed()
    {
        // Typed in lower case and turned into capitals, the name becomes SECRETAIRE, which already
        // exists.
        QTest::keyClicks(name(), "secretaire");
        QTest::keyClicks(password(), "pw");
        type()->setCurrentIndex(1);
        // Emitted by hand so that the name check runs without moving the focus.
        Q_EMIT name()->editingFinished();
        QLabel *sign = part<QLabel>("takenSign");
        QVERIFY(!sign->isHidden());
        // The name box is narrower (120) while the taken sign shows and wider (137) once the sign
        // is hidden.
        QCOMPARE(name()->width(), 120);
        QVERIFY(!button("saveButton")->isEnabled());
        name()->setText("CAISSIER");
        Q_EMIT name()->editingFinished();
        QVERIFY(sign->isHidden());
        QCOMPARE(name()->width(), 137);
        QVERIFY(button("saveButton")->isEnabled());
        button("saveButton")->click();
        QCOMPARE(listed(), (QStringList{"DIRECTEUR", "SECRETAIRE", "CAISSIER"}));
        // Type index 1 stores Numéro 2 with Type "Simple".
        QCOMPARE(stored("CAISSIER", "Numéro"), QString("2"));
        QCOMPARE(stored("CAISSIER", "Type"), QString("Simple"));
        // Never stored as typed.
        QVERIFY(stored("CAISSIER", "Passe").startsWith("$argon2id$"));
        QVERIFY(VerifyPassword(stored("CAISSIER", "Passe"), "pw").matches);
        // After a save the form is cleared for the next new account.
        QVERIFY(name()->text().isEmpty());
        QCOMPARE(type()->currentIndex(), -1);
    }

    void typeChangeKeepsThePassword()
    {
        const QString before = stored("SECRETAIRE", "Passe");
        select("SECRETAIRE");
        // SECRETAIRE is stored at Numéro 2 and shows as index 1.
        QCOMPARE(type()->currentIndex(), 1);
        button("changeButton")->click();
        QCOMPARE(m_window->mode(), AccountsWindow::Mode::Change);
        // Change mode fills the password box with text that does not match the stored hash, so the
        // real password is never shown.
        QVERIFY(!password()->text().isEmpty());
        QVERIFY(!VerifyPassword(before, password()->text()).matches);
        QVERIFY(type()->isEnabled());
        type()->setCurrentIndex(0);
        button("saveButton")->click();
        // The box was left as filled, so the stored hash is kept unchanged while index 0 sets
        // Numéro 1.
        QCOMPARE(stored("SECRETAIRE", "Passe"), before);
        QCOMPARE(stored("SECRETAIRE", "Numéro"), QString("1"));
        QCOMPARE(m_window->mode(), AccountsWindow::Mode::New);

        // A new password typed in mode change replaces the hash.
        select("SECRETAIRE");
        button("changeButton")->click();
        QVERIFY(!type()->isEnabled()); // an administrator stays one
        password()->clear();
        QTest::keyClicks(password(), "neuf");
        button("saveButton")->click();
        QVERIFY(VerifyPassword(stored("SECRETAIRE", "Passe"), "neuf").matches);
    }

    void lastAdministratorKept()
    {
        MessageScript script;
        auto yes = [](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        };
        script.answerDialog(yes);
        select("DIRECTEUR");
        button("deleteButton")->click();
        // The confirmation dialog opens once and is answered yes, yet DIRECTEUR, the only
        // administrator, stays.
        QCOMPARE(script.dialogs(), QStringList{"Form16"});
        QVERIFY(!button("deleteButton")->isEnabled());
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 2);

        // With a second administrator, the one selected goes; the session's own account takes
        // the user part of the caption with it.
        Table &users = (*m_school)[tables::Utilisateurs];
        users.Locate("Utilisateur", {"SECRETAIRE"});
        users.Edit();
        users.setValue(u"Numéro", 1);
        QVERIFY(users.Post());
        // DIRECTEUR is the session's own account, so its deletion must emit loggedInUserDeleted
        // exactly once.
        QSignalSpy self(m_window.get(), &AccountsWindow::loggedInUserDeleted);
        script.answerDialog(yes);
        select("DIRECTEUR");
        button("deleteButton")->click();
        QCOMPARE(self.count(), 1);
        QCOMPARE(listed(), QStringList{"SECRETAIRE"});
        QCOMPARE(m_school->countInFile(tables::Utilisateurs, "Utilisateur = 'DIRECTEUR'"), 0);
    }

    void restrictedSessionDeletesNothing()
    {
        MessageScript script;
        // With restricted rights the confirmation still opens and is answered yes, but
        // PerformDeletion removes nothing, and the dialog's kind is left at None.
        m_rightsLevel = RightsLevel::Restricted;
        script.answerDialog([](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        });
        select("SECRETAIRE");
        button("deleteButton")->click();
        QCOMPARE(script.dialogs(), QStringList{"Form16"});
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 2);
        QCOMPARE(m_confirmation->kind(), DeletionKind::None);
        // "NON" deletes nothing either, at full rights.
        m_rightsLevel = RightsLevel::Full;
        script.answerDialog([](QDialog &d) {
            d.findChild<QPushButton *>("noButton")->click();
            return d.result();
        });
        select("SECRETAIRE");
        button("deleteButton")->click();
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 2);
    }

    // Leaving the name box checks the name against every account; the account the clerk chose
    // stays the one "Modifier" loads and "Enregistrer" changes.
    void nameCheckKeepsTheChosenAccount()
    {
        const QString directorPassword = stored("DIRECTEUR", "Passe");
        const QString clerkPassword = stored("SECRETAIRE", "Passe");
        select("SECRETAIRE");
        // Typing into the name box and leaving it runs the name check while SECRETAIRE is
        // selected.
        QTest::keyClicks(name(), "autre");
        Q_EMIT name()->editingFinished();
        // Change loads SECRETAIRE again, not the typed text, with its own type and the type list
        // enabled.
        button("changeButton")->click();
        QCOMPARE(name()->text(), QString("SECRETAIRE"));
        QCOMPARE(type()->currentIndex(), 1);
        QVERIFY(type()->isEnabled());
        // Saving rewrites neither account: both rows keep their hash and Numéro.
        button("saveButton")->click();
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 2);
        QCOMPARE(stored("DIRECTEUR", "Passe"), directorPassword);
        QCOMPARE(stored("DIRECTEUR", "Numéro"), QString("1"));
        QCOMPARE(stored("SECRETAIRE", "Passe"), clerkPassword);
        QCOMPARE(stored("SECRETAIRE", "Numéro"), QString("2"));
    }

    // Another account chosen while one is being changed is loaded whole: the form never saves
    // one account's name with another's level.
    void accountChosenWhileChangingAnother()
    {
        const QString clerkPassword = stored("SECRETAIRE", "Passe");
        select("SECRETAIRE");
        button("changeButton")->click();
        password()->clear();
        QTest::keyClicks(password(), "tape");
        // Choosing DIRECTEUR in change mode loads it whole: name, index 0 with the type list off,
        // and a password box that does not match its hash.
        select("DIRECTEUR");
        QCOMPARE(name()->text(), QString("DIRECTEUR"));
        QCOMPARE(type()->currentIndex(), 0);
        QVERIFY(!type()->isEnabled());
        QVERIFY(!VerifyPassword(stored("DIRECTEUR", "Passe"), password()->text()).matches);
        // The save writes neither the typed password nor level 2 into DIRECTEUR's row, and
        // SECRETAIRE is left as it was.
        button("saveButton")->click();
        QCOMPARE(stored("SECRETAIRE", "Numéro"), QString("2"));
        QCOMPARE(stored("SECRETAIRE", "Passe"), clerkPassword);
        QCOMPARE(stored("DIRECTEUR", "Numéro"), QString("1"));
        QVERIFY(VerifyPassword(stored("DIRECTEUR", "Passe"), "s3cret").matches);

        // A new account being typed keeps the type the clerk chose.
        QTest::keyClicks(name(), "caissier");
        QTest::keyClicks(password(), "pw");
        type()->setCurrentIndex(1);
        select("DIRECTEUR");
        // In new mode, clicking an existing account does not reset the type already chosen, and
        // the save still creates CAISSIER at Numéro 2.
        QCOMPARE(type()->currentIndex(), 1);
        button("saveButton")->click();
        QCOMPARE(stored("CAISSIER", "Numéro"), QString("2"));
    }

    // An account changed while another desk deleted it is refused; nothing else is written.
    void changeOfAnAccountDeletedMeanwhile()
    {
        MessageScript script;
        select("SECRETAIRE");
        button("changeButton")->click();
        Table &users = (*m_school)[tables::Utilisateurs];
        // The row is removed through the table itself, behind the window's back, while the window
        // is in change mode.
        QVERIFY(users.deleteRow(*users.findKey("Utilisateur like 'SECRETAIRE'")));
        type()->setCurrentIndex(0);
        button("saveButton")->click();
        // The refusal is the only message, and the joined texts are shown if the check fails.
        QCOMPARE(script.texts().size(), 1);
        QVERIFY2(script.texts().first().contains("n'existe plus"),
                 qPrintable(script.texts().join('|')));
        // Only DIRECTEUR remains, with its level unchanged.
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 1);
        QCOMPARE(stored("DIRECTEUR", "Numéro"), QString("1"));
    }

    // After a deletion nothing is selected: "Supprimer" is off, and pressed anyway it deletes
    // nothing, above all not the logged-in administrator.
    void secondDeleteWithoutAChoiceDeletesNothing()
    {
        Table &users = (*m_school)[tables::Utilisateurs];
        // SECRETAIRE is made a second administrator and CAISSIER is added, so the deletions below
        // are not refused for lack of an administrator.
        QVERIFY(users.updateRow(*users.findKey("Utilisateur like 'SECRETAIRE'"),
                                {{u"Numéro", 1}, {u"Type", "Administrateur"}}));
        QVERIFY(TestSchool::add(users, {{u"Utilisateur", "CAISSIER"}, {u"Numéro", 2}}) > 0);
        // The rows were added behind the window, so the list is reloaded before it is used.
        m_window->refreshAccountList();
        MessageScript script;
        auto yes = [](QDialog &d) {
            d.findChild<QPushButton *>("yesButton")->click();
            return d.result();
        };
        script.answerDialog(yes);
        select("CAISSIER");
        button("deleteButton")->click();
        QCOMPARE(listed(), (QStringList{"DIRECTEUR", "SECRETAIRE"}));
        QVERIFY(!button("deleteButton")->isEnabled());
        QVERIFY(!button("changeButton")->isEnabled());
        script.answerDialog(yes);
        // Called directly, past the disabled button, with a yes answer queued. With nothing
        // selected, no row goes, and DIRECTEUR, the session's own account, stays.
        m_window->DeleteAccount();
        QCOMPARE(m_school->countInFile(tables::Utilisateurs), 2);
        QCOMPARE(listed(), (QStringList{"DIRECTEUR", "SECRETAIRE"}));
    }

    void confirmationDialog()
    {
        QCOMPARE(m_confirmation->objectName(), QString("Form16"));
        QCOMPARE(m_confirmation->windowTitle(), QString("Confirmer la suppression"));
        m_confirmation->show();
        // The size is compared only after show.
        QCOMPARE(m_confirmation->size(), QSize(281, 123));
        QCOMPARE(m_confirmation->findChild<QLabel *>("questionLabel")->text(),
                 QString("Etes-vous sûr de la procédure de suppression ?"));
        QCOMPARE(m_confirmation->findChild<QPushButton *>("yesButton")->toolTip(),
                 QString("Confirmer la suppression"));
        QCOMPARE(m_confirmation->findChild<QPushButton *>("noButton")->toolTip(),
                 QString("Annuler la suppression"));
        // Closes the dialog that was shown only for these checks.
        m_confirmation->reject();
    }
};

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
