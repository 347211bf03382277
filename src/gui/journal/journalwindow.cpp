/*
 * Read-only dialog over the operation journal. A JournalView copies the matching rows of the
 * journal table into its own table, which the grid shows through a TableModel. Each filter control
 * leads to FilterJournal: it builds a JournalFilter from the inputs and asks the view to show what
 * matches. RefreshJournal first re-reads the journal table and the account list. Printing and
 * export use only the rows on view, and the till-day dialog opens from here.
 */
#include "gui/journal/journalwindow.h"

#include "core/data/clock.h"
#include "core/data/csvexchange.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/journal/operationkinds.h"
#include "gui/journal/journaltexts.h"
#include "gui/journal/tilldaywindow.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_journalwindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSaveFile>

namespace tavelo {

namespace texts = journaltexts;

JournalWindow::JournalWindow(Database &db, QString exportFolder, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::JournalWindow>())
    , m_db(db)
    , m_exportFolder(std::move(exportFolder))
    , m_view(db.store())
{
    m_ui->setupUi(this);
    // The model wraps the view's table, so it is built only after m_view exists. Since m_model is
    // declared after m_view, it is also destroyed first.
    m_model = std::make_unique<TableModel>(m_view.table());
    m_ui->journalGrid->setModel(m_model.get());
    m_ui->journalGrid->verticalHeader()->hide();
    fitColumnsToContents(m_ui->journalGrid);
    giveSpreadsheetMenu(m_ui->journalGrid, QStringLiteral("Journal"));
    // Today's operations first: what an owner looks at most.
    m_ui->fromEdit->setDate(Clock::today());
    m_ui->untilEdit->setDate(Clock::today());
    // Index 0 is AllKinds, so the kind list starts unnarrowed.
    refill(m_ui->kindList, QStringList{texts::AllKinds} + operationkinds::all());

    for (DatePickerEdit *date : {m_ui->fromEdit, m_ui->untilEdit})
        connect(date, &DatePickerEdit::dateChosen, this, &JournalWindow::FilterJournal);
    connect(m_ui->allDatesButton, &QPushButton::clicked, this, &JournalWindow::ShowAllDates);
    connect(m_ui->accountList, &QComboBox::currentIndexChanged, this,
            &JournalWindow::FilterJournal);
    connect(m_ui->kindList, &QComboBox::currentIndexChanged, this, &JournalWindow::FilterJournal);
    // A word is looked for once the clerk pauses: a long journal takes a moment to search.
    m_typing.setSingleShot(true);
    m_typing.setInterval(TypingPause);
    connect(&m_typing, &QTimer::timeout, this, &JournalWindow::FilterJournal);
    // Each keystroke restarts the single-shot timer. Three quick letters therefore trigger one
    // search, TypingPause ms after the last one. qOverload<> picks the start() overload that takes
    // no interval.
    connect(m_ui->textEdit, &QLineEdit::textChanged, &m_typing, qOverload<>(&QTimer::start));
    // Enter searches at once. FilterJournal stops the pending timer, so no second search follows.
    connect(m_ui->textEdit, &QLineEdit::returnPressed, this, &JournalWindow::FilterJournal);
    connect(m_ui->refreshButton, &QPushButton::clicked, this, &JournalWindow::RefreshJournal);
    connect(m_ui->tillButton, &QPushButton::clicked, this, &JournalWindow::OpenTillDay);
    connect(m_ui->printButton, &QPushButton::clicked, this, &JournalWindow::PrintJournal);
    connect(m_ui->exportButton, &QPushButton::clicked, this, &JournalWindow::ExportJournal);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The selection model belongs to the model set above, so this connection must come after
    // setModel.
    connect(m_ui->journalGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &JournalWindow::showChosenDetail);
    // The first refresh reads the journal and shows today's rows.
    RefreshJournal();
}

JournalWindow::~JournalWindow() = default;

const Table &JournalWindow::rows() const
{
    return m_view.table();
}

JournalFilter JournalWindow::filter() const
{
    JournalFilter f;
    f.from = m_ui->fromEdit->date();
    f.until = m_ui->untilEdit->date();
    // Index 0 is AllAccounts, which leaves the account unset and so unnarrowed.
    if (m_ui->accountList->currentIndex() > 0)
        f.account = chosenText(m_ui->accountList);
    if (m_ui->kindList->currentIndex() > 0)
        f.kind = chosenText(m_ui->kindList);
    f.text = m_ui->textEdit->text();
    return f;
}

void JournalWindow::RefreshJournal()
{
    Table &journal = m_db[tables::JournalOperations];
    // On a failed re-read the error is shown, but the lists and the filter still run on what the
    // table holds.
    if (!journal.Refresh())
        Messages::critical(this, journal.lastError());
    fillLists();
    FilterJournal();
}

void JournalWindow::fillLists()
{
    // The blocker keeps each change of the account list during the refill from running
    // FilterJournal. RefreshJournal filters once afterwards.
    const QSignalBlocker quiet(m_ui->accountList);
    refillKeepingText(m_ui->accountList,
                      QStringList{texts::AllAccounts}
                          + journalAccounts(m_db[tables::JournalOperations]));
}

void JournalWindow::FilterJournal()
{
    // A search is already under way, so a pending typing pause must not run a second one.
    m_typing.stop();
    const JournalFilter f = filter();
    const bool period = isJournalPeriod(f.from, f.until);
    m_ui->periodNote->setText(period ? QString() : texts::PeriodReversed);
    // A reversed period only shows the note, and the filter still runs on it.
    m_ui->periodNote->setVisible(!period);
    QString error;
    // Every date of years of journal is a second's copy: the clerk sees it is working.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool shown = m_view.show(m_db[tables::JournalOperations], f, &error);
    // The cursor is restored before any error box, so the box does not appear under the wait
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!shown)
        Messages::critical(this, error);
    showCount();
    // After a refilter the current row may point to another operation, or past the end, so the
    // detail is read again.
    showChosenDetail();
}

void JournalWindow::showChosenDetail()
{
    // The grid cuts a long detail; the whole of it reads here.
    const QModelIndex chosen = m_ui->journalGrid->currentIndex();
    const Table &shown = m_view.table();
    m_ui->detailLabel->setText(
        chosen.isValid() && chosen.row() < shown.RecordCount()
            ? shown.valueAt(chosen.row(), shown.fieldIndex(fields::JournalOperations::Detail))
                  .toString()
            : QString());
}

void JournalWindow::showCount()
{
    const int count = m_view.table().RecordCount();
    m_ui->countLabel->setText(texts::Count.arg(count));
    // With no rows shown, printing and export are disabled, and the methods below check again when
    // called directly.
    m_ui->printButton->setEnabled(count > 0);
    m_ui->exportButton->setEnabled(count > 0);
}

void JournalWindow::ShowAllDates()
{
    m_ui->fromEdit->clearDate();
    m_ui->untilEdit->clearDate();
    FilterJournal();
}

void JournalWindow::PrintJournal()
{
    Table &shown = m_view.table();
    if (shown.RecordCount() == 0) {
        Messages::information(this, texts::NothingToPrint);
        return;
    }
    printFromScreen(this,
                    [this, &shown](QStringView table) -> Table * {
                        // The report asks for its tables by name. JournalOperations resolves to
                        // the filtered rows, and every other table comes from the database. The
                        // filter's description prints as the "Filtre" heading.
                        return table == tables::JournalOperations ? &shown : m_db.table(table);
                    },
                    QStringLiteral("JournalOperations"),
                    {{QStringLiteral("Filtre"), describeJournalFilter(filter())}});
}

void JournalWindow::ExportJournal()
{
    const Table &shown = m_view.table();
    if (shown.RecordCount() == 0) {
        Messages::information(this, texts::NothingToExport);
        return;
    }
    // The suggestion is "Journal dd-MM-yyyy.csv", using today's date, in the export folder.
    const QString suggested
        = QDir(m_exportFolder)
              .filePath(QStringLiteral("Journal %1.csv")
                            .arg(Clock::today().toString(QStringLiteral("dd-MM-yyyy"))));
    const QString path
        = Messages::saveFileName(this, texts::ExportCaption, suggested, texts::CsvFilter);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // The file appears whole or not at all: a half-written export would pass for the journal.
    if (!file.open(QIODevice::WriteOnly) || !exportCsv(shown, file) || !file.commit()) {
        Messages::critical(this, texts::ExportFailed.arg(file.errorString()));
        return;
    }
    Messages::information(
        this, texts::Exported.arg(shown.RecordCount()).arg(QDir::toNativeSeparators(path)));
}

void JournalWindow::OpenTillDay()
{
    // The till dialog shares the database and is modal over the journal.
    TillDayWindow till(m_db, this);
    Messages::exec(till);
}

} // namespace tavelo
