// The journal screen and its "Caisse du jour", opened from the navigation bar as the owner does:
// filtered by the clerk chosen, printed, exported; closed to restricted accounts.
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "gui/frame/navigationbar.h"
#include "gui/journal/journalwindow.h"
#include "gui/journal/tilldaywindow.h"
#include "gui/main/mainwindow.h"
#include "gui/payments/datepickeredit.h"
#include "gui/session/session.h"
#include "gui/widgets/messages.h"
#include "support/controls.h"
#include "support/schoolwindow.h"
#include "support/testschool.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace J = fields::JournalOperations;
namespace K = operationkinds;

const QDateTime Evening(QDate(2026, 12, 15), QTime(18, 0));

// What the grid shows in a column, top to bottom.
QStringList columnTexts(const QTableView *grid, const QString &title)
{
    // The last column whose header equals title wins; if none matches, column stays -1 and the row
    // loop never runs, so an unknown title gives an empty list rather than an error.
    const QAbstractItemModel *model = grid->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    }
    QStringList texts;
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QString plain(QString text)
{
    // Locale-formatted amounts use U+202F and U+00A0 as group separators, so these become plain
    // spaces before comparing with strings such as "7 000,00 DA".
    return text.replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
}

} // namespace

// QtTest runs init before and cleanup after each private slot, so every test starts with a fresh
// school, journal rows and main window.
class TestJournalScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    // Opened on m_school; cleanup resets it before the school it was opened on.
    std::unique_ptr<MainWindow> m_window;

    // Runs `step` on the journal window the navigation item opens.
    void inJournal(MessageScript &script, const std::function<void(JournalWindow &)> &step)
    {
        // The answer is registered before the navigation click so it is ready when the journal
        // dialog opens; any other dialog is left untouched and simply rejected.
        script.answerDialog([step](QDialog &dialog) {
            auto *journal = qobject_cast<JournalWindow *>(&dialog);
            if (journal)
                step(*journal);
            return int(QDialog::Rejected);
        });
        m_window->navigation().item("itemJournal")->click();
    }

private Q_SLOTS:
    void init()
    {
        // The app's clock is pinned to Evening so the rows recorded below share that day, which
        // the till totals and the date range test count on.
        Clock::setNow(Evening);
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // The folder is made first so QFile::copy has a target; the two copied report names are
        // the ones script.dialogs() later reports.
        QDir().mkpath(m_school->folder().reportsFolder());
        for (const char *name : {"JournalOperations.json", "CaisseDuJour.json"})
            QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + '/' + name,
                                m_school->folder().reportsFolder() + '/' + name));
        {
            OperationJournal journal(m_school->db().store());
            // Each tuple is account, operation kind, detail text and amount in centimes; the
            // amounts are what the till test adds up.
            const std::tuple<const char *, QStringView, const char *, qint64> rows[] = {
                {"ADMIN", K::Login, "Ouverture de session", 0},
                {"KARIM", K::PaymentSaved, "Reçu 2026-000001 · BENALI Amina", 500000},
                {"SAMIA", K::PaymentSaved, "Reçu 2026-000002 · SAADI Lina", 300000},
                {"KARIM", K::PaymentDeleted, "SAADI Lina", -300000},
                {"SAMIA", K::ExpenseSaved, "Ramette de papier", 120000},
                {"KARIM", K::PaymentSaved, "Reçu 2026-000003 · CHERIF Yanis", 200000},
            };
            for (const auto &[account, kind, detail, centimes] : rows) {
                // The account is set before each record, so every row is attributed to the account
                // on its own tuple.
                journal.setAccount(QString::fromUtf8(account));
                QVERIFY(
                    journal
                        .record(kind, QString::fromUtf8(detail), 0, Money::fromCentimes(centimes))
                        .isDone());
            }
        }
        // Opening the window logs DIRECTEUR in, which adds a seventh journal row and a fourth
        // account to the list.
        m_window = openSchoolWindow(*m_school, Tables::Loaded);
        QVERIFY(m_window);
    }

    void cleanup()
    {
        m_window.reset();
        m_school.reset();
        // Restores the real clock so the pinned time does not leak into later tests.
        Clock::reset();
    }

    // The second account of the list: the grid shows its rows only, newest first; the other
    // filters and the shared table stay as they were.
    void filterBySecondAccount()
    {
        MessageScript script;
        QStringList accounts;
        QStringList shownAccounts;
        QStringList shownKinds;
        QString count;
        QString detail;
        inJournal(script, [&](JournalWindow &journal) {
            auto *list = child<QComboBox>(&journal, "accountList");
            accounts = items(list);
            // KARIM: an account past the first (the window's own login wrote DIRECTEUR's row).
            list->setCurrentIndex(3);
            auto *grid = child<QTableView>(&journal, "journalGrid");
            shownAccounts = columnTexts(grid, "COMPTE");
            shownKinds = columnTexts(grid, "OPÉRATION");
            count = labelText(&journal, "countLabel");
            // KARIM's rows newest first are Reçu 000003, the deletion, then Reçu 000001, so row 1
            // is the deletion and its detail is "SAADI Lina".
            grid->setCurrentIndex(grid->model()->index(1, 2));
            detail = labelText(&journal, "detailLabel");
        });
        QCOMPARE(script.dialogs(), QStringList{"JournalOperations"});
        QCOMPARE(accounts,
                 QStringList({"Tous les comptes", "ADMIN", "DIRECTEUR", "KARIM", "SAMIA"}));
        QCOMPARE(shownAccounts, QStringList({"KARIM", "KARIM", "KARIM"}));
        QCOMPARE(shownKinds,
                 QStringList({K::PaymentSaved.toString(), K::PaymentDeleted.toString(),
                              K::PaymentSaved.toString()}));
        QCOMPARE(count, QString("3 opération(s)"));
        // The second row chosen: its whole detail under the grid.
        QCOMPARE(detail, QString("SAADI Lina"));
        // The window filters its own rows; the main database's table must be neither filtered nor
        // shortened by it.
        const Table &shared = m_window->database()[tables::JournalOperations];
        QVERIFY(!shared.isFiltered());
        // The six rows made here and the window's own login, all still visible.
        QCOMPARE(shared.RecordCount(), 7);
    }

    // A word pasted into the detail box, then a range that ends before it starts.
    void pastedDetailAndReversedDates()
    {
        MessageScript script;
        QStringList details;
        QString note;
        int rowsReversed = -1;
        inJournal(script, [&](JournalWindow &journal) {
            auto *text = child<QLineEdit>(&journal, "textEdit");
            // Pasting through the clipboard drives the edit's paste path rather than key events;
            // the lower-case word still has to match "SAADI".
            QGuiApplication::clipboard()->setText(QStringLiteral("saadi"));
            text->paste();
            // Looked for once the clerk pauses.
            QVERIFY(journal.rows().RecordCount() > 2);
            // Waiting twice the pause lets the delayed search fire before the grid is read.
            QTest::qWait(JournalWindow::TypingPause * 2);
            details = columnTexts(child<QTableView>(&journal, "journalGrid"), "DÉTAIL");
            // The text filter is cleared so only the date range decides what the next check sees.
            text->clear();
            // The start is set to the day after Evening, and dateChosen is emitted so the window
            // reacts as if the clerk had picked a date.
            child<DatePickerEdit>(&journal, "fromEdit")->setDate(Evening.date().addDays(1));
            Q_EMIT child<DatePickerEdit>(&journal, "fromEdit")->dateChosen(Evening.date());
            note = labelText(&journal, "periodNote");
            rowsReversed = journal.rows().RecordCount();
        });
        // Both SAADI rows match, newest first: KARIM's deletion, then SAMIA's receipt.
        QCOMPARE(details, QStringList({"SAADI Lina", "Reçu 2026-000002 · SAADI Lina"}));
        QVERIFY(note.contains("avant la date"));
        QCOMPARE(rowsReversed, 0);
    }

    // Printed and exported as shown: only the account chosen, read back from the files.
    void printAndExportWhatIsShown()
    {
        QTemporaryDir out;
        MessageScript script;
        QString csv;
        inJournal(script, [&](JournalWindow &journal) {
            // Index 4 is SAMIA in the list checked by filterBySecondAccount.
            child<QComboBox>(&journal, "accountList")->setCurrentIndex(4);
            // Answers are taken in order: this file name serves the save triggered inside the
            // print preview, the next one serves the export.
            script.answerFileName(out.filePath("journal.txt"));
            script.answerDialog([](QDialog &preview) {
                if (QAction *save = preview.findChild<QAction *>("saveReportAction"))
                    save->trigger();
                return int(QDialog::Rejected);
            });
            child<QPushButton>(&journal, "printButton")->click();
            script.answerFileName(out.filePath("journal.csv"));
            child<QPushButton>(&journal, "exportButton")->click();
        });
        QFile printed(out.filePath("journal.txt"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString text = plain(QString::fromUtf8(printed.readAll()));
        QVERIFY2(text.contains("JOURNAL DES OPÉRATIONS"), qPrintable(text));
        QVERIFY(text.contains("Compte : SAMIA"));
        QVERIFY(text.contains("Ramette de papier") && text.contains("SAADI Lina"));
        QVERIFY(!text.contains("KARIM") && !text.contains("BENALI"));

        QFile exported(out.filePath("journal.csv"));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QStringList lines
            = QString::fromUtf8(exported.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // the header, then SAMIA's two rows
        // SAMIA's rows newest first: the paper expense, then receipt 000002.
        QVERIFY(lines[1].contains("SAMIA") && lines[1].contains("Ramette de papier"));
        QVERIFY(lines[2].contains("SAMIA") && lines[2].contains("SAADI Lina"));
        QVERIFY(script.texts().last().contains("2 opération(s) exportée(s)"));
    }

    // "Caisse du jour" from the journal: a line per account and the day's total.
    void tillDayFromTheJournal()
    {
        MessageScript script;
        QStringList accounts;
        QString total;
        inJournal(script, [&](JournalWindow &journal) {
            // Registered inside the journal step, before the till button is clicked, so it answers
            // the "Caisse du jour" dialog that opens on top of the journal.
            script.answerDialog([&](QDialog &dialog) {
                auto *till = qobject_cast<TillDayWindow *>(&dialog);
                if (!till)
                    return int(QDialog::Rejected);
                accounts = columnTexts(child<QTableView>(till, "tillGrid"), "COMPTE");
                total = plain(labelText(till, "totalLabel"));
                return int(QDialog::Rejected);
            });
            child<QPushButton>(&journal, "tillButton")->click();
        });
        QCOMPARE(script.dialogs(), QStringList({"JournalOperations", "CaisseDuJour"}));
        // ADMIN and DIRECTEUR, whose rows here are logins, get no line.
        QCOMPARE(accounts, QStringList({"KARIM", "SAMIA"}));
        // Three PaymentSaved rows give 3 payments; receipts are 5 000 + 3 000 + 2 000 − 3 000 for
        // the deletion = 7 000 DA; 7 000 − 1 200 of expenses gives the 5 800 DA balance.
        QVERIFY2(total.contains("TOTAL : 3 paiement(s)"), qPrintable(total));
        QVERIFY(total.contains("Recettes 7 000,00 DA"));
        QVERIFY(total.contains("Dépenses 1 200,00 DA"));
        QVERIFY(total.contains("Solde 5 800,00 DA"));
    }

    // A restricted account finds the item disabled and, should it be triggered anyway, is
    // told why and sees nothing.
    void restrictedAccountCannotOpenIt()
    {
        // Opening a restricted session is enough for the navigation item to turn disabled.
        m_window->session().openSession(QStringLiteral("SECRETAIRE"), RightsLevel::Restricted);
        QToolButton *item = m_window->navigation().item("itemJournal");
        QVERIFY(item && !item->isEnabled());
        MessageScript script;
        // The signal is emitted directly because a disabled button ignores clicks; the guard
        // behind the item must still refuse on its own.
        Q_EMIT m_window->navigation().itemTriggered(QStringLiteral("itemJournal"));
        QVERIFY(script.dialogs().isEmpty());
        QCOMPARE(script.texts(),
                 QStringList{"Le journal des opérations est réservé aux comptes à "
                             "droits complets."});
        // Reopening with full rights re-enables the same item, so its state follows the session.
        m_window->session().openSession(QStringLiteral("DIRECTEUR"), RightsLevel::Full);
        QVERIFY(item->isEnabled());
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class lives in this source file.
QTEST_MAIN(TestJournalScreens)
#include "tst_journalscreens.moc"
