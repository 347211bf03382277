/*
 * A dialog showing one student's attendance entries in a view table, with a tally line above them.
 * The entries and the tally are computed once in the constructor, after presences are refreshed,
 * so the window does not follow later changes. m_name and m_tally are kept for the printed header.
 */
#include "gui/attendance/historywindow.h"

#include "core/data/database.h"
#include "core/data/tablemodel.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/spreadsheetexport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavelo {

AttendanceHistoryWindow::AttendanceHistoryWindow(Database &db, qint64 student, const QString &name,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_view(db.store(), views::HistoriquePresences)
    , m_name(name)
{
    setObjectName(QStringLiteral("AttendanceHistoryWindow"));
    setWindowTitle(QStringLiteral("Présences : %1").arg(name));
    resize(700, 520);
    // Refreshed before reading, so marks stored since the last load are included.
    m_db[tables::Presences].Refresh();
    const std::vector<attendance::AttendanceEntry> history
        = attendance::attendanceHistory(m_db[tables::Presences], student);
    // The tally is computed from the same entries the grid shows, so the label, the grid and the
    // print agree.
    m_tally = attendance::tallyText(attendance::tallyMarks(history));
    m_view.show(history);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(name, this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    auto *tally = new QLabel(m_tally, this);
    tally->setObjectName(QStringLiteral("tallyLabel"));
    layout->addWidget(tally);
    auto *grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("historyGrid"));
    grid->setModel(new TableModel(m_view.table(), this));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    // Fitted after the model is set, so the widths follow the loaded rows.
    fitColumnsToContents(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    giveSpreadsheetMenu(grid, QStringLiteral("Présences"));
    layout->addWidget(grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimer . . ."), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    bottom->addWidget(print);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(print, &QPushButton::clicked, this, &AttendanceHistoryWindow::PrintHistory);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

AttendanceHistoryWindow::~AttendanceHistoryWindow() = default;

void AttendanceHistoryWindow::PrintHistory()
{
    printFromScreen(this,
                    [this](QStringView table) -> Table * {
                        // The history view's name gets the grid's own table. Other names fall back
                        // to the database, which returns null for a table that is not open.
                        return table == views::HistoriquePresences ? &m_view.table()
                                                                   : m_db.table(table);
                    },
                    QStringLiteral("HistoriquePresences"),
                    {{QStringLiteral("Etudiant"), m_name}, {QStringLiteral("Bilan"), m_tally}});
}

} // namespace tavelo
