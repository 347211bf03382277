/*
 * Dialog for one day's till. ShowTillDay re-reads the journal and computes a TillDay for the
 * chosen day. It hands that TillDay to a TillView, whose table the grid shows through a
 * TableModel. m_till keeps the last computation, which the total line, printing and till() all
 * use.
 */
#include "gui/journal/tilldaywindow.h"

#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fieldvalue.h"
#include "core/data/tablemodel.h"
#include "gui/journal/journaltexts.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_tilldaywindow.h"

#include <QHeaderView>

namespace tavelo {

namespace texts = journaltexts;

TillDayWindow::TillDayWindow(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TillDayWindow>())
    , m_db(db)
    , m_view(db.store())
{
    m_ui->setupUi(this);
    // The model wraps the view's table, so the view must be built first.
    m_model = std::make_unique<TableModel>(m_view.table());
    m_ui->tillGrid->setModel(m_model.get());
    m_ui->tillGrid->verticalHeader()->hide();
    fitColumnsToContents(m_ui->tillGrid);
    giveSpreadsheetMenu(m_ui->tillGrid, QStringLiteral("Caisse du jour"));
    m_ui->dayEdit->setDate(Clock::today());
    connect(m_ui->dayEdit, &DatePickerEdit::dateChosen, this, &TillDayWindow::ShowTillDay);
    connect(m_ui->refreshButton, &QPushButton::clicked, this, &TillDayWindow::ShowTillDay);
    connect(m_ui->printButton, &QPushButton::clicked, this, &TillDayWindow::PrintTillDay);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowTillDay();
}

TillDayWindow::~TillDayWindow() = default;

void TillDayWindow::ShowTillDay()
{
    Table &journal = m_db[tables::JournalOperations];
    // The payments saved since the journal was read count too: closing time is now.
    if (!journal.Refresh())
        Messages::critical(this, journal.lastError());
    // An empty picker falls back to today. The day is written back so the picker shows the day
    // that was computed.
    const QDate day = m_ui->dayEdit->isEmptyDate() ? Clock::today() : m_ui->dayEdit->date();
    m_ui->dayEdit->setDate(day);
    m_till = computeTillDay(journal, day);
    m_view.show(m_till);
    // A day with no lines shows the note and disables printing.
    const bool any = !m_till.lines.empty();
    m_ui->emptyNote->setText(any ? QString() : texts::NoMoneyThatDay);
    m_ui->emptyNote->setVisible(!any);
    const TillLine &t = m_till.total;
    // The takings and balance come from the total line's own methods, not from stored fields.
    m_ui->totalLabel->setText(texts::TillTotal.arg(t.payments)
                                  .arg(t.saved.text(), t.corrections.text(), t.takings().text(),
                                       t.expenses.text(), t.balance().text()));
    m_ui->printButton->setEnabled(any);
}

void TillDayWindow::PrintTillDay()
{
    // This check also covers a direct call when the last computed day had no lines.
    if (m_till.lines.empty())
        return;
    Table &shown = m_view.table();
    printFromScreen(
        this,
        [this, &shown](QStringView table) -> Table * {
            // The report's till table resolves to the rows on view, and any other name comes from
            // the database. The day and the current time print as headings.
            return table == TillDayTableName ? &shown : m_db.table(table);
        },
        QStringLiteral("CaisseDuJour"),
        {{QStringLiteral("Jour"), formatDate(m_till.day)},
         {QStringLiteral("Heure"), Clock::now().time().toString(QStringLiteral("HH:mm"))}});
}

} // namespace tavelo
