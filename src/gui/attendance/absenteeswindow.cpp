/*
 * A dialog listing the absentees of a chosen day, optionally with excused absences. They come from
 * a view table filled from attendance::absenteesOn and shown through a TableModel, and the large
 * red label gives the row count. Changing the date or the checkbox calls showDay again, and the
 * constructor calls it once so the grid opens filled. Printing gives the report a resolver that
 * answers the view's name with the table on screen.
 */
#include "gui/attendance/absenteeswindow.h"

#include "core/data/database.h"
#include "core/data/fieldvalue.h"
#include "core/data/tablemodel.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/spreadsheetexport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavelo {

AbsenteesWindow::AbsenteesWindow(Database &db, const QDate &day, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_view(db.store(), views::Absents)
{
    setObjectName(QStringLiteral("AbsenteesWindow"));
    setWindowTitle(QStringLiteral("Absents du jour"));
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Jour :"), this));
    m_day = new QDateEdit(day, this);
    m_day->setObjectName(QStringLiteral("dayEdit"));
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    top->addWidget(m_day);
    m_excused = new QCheckBox(QStringLiteral("Avec les absences excusées"), this);
    m_excused->setObjectName(QStringLiteral("excusedBox"));
    top->addWidget(m_excused);
    top->addStretch();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: #b3261e;"));
    top->addWidget(m_count);
    layout->addLayout(top);

    m_model = new TableModel(m_view.table(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("absenteesGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    giveSpreadsheetMenu(m_grid, QStringLiteral("Absents"));
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimer . . ."), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    bottom->addWidget(print);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_day, &QDateEdit::dateChanged, this, &AbsenteesWindow::showDay);
    connect(m_excused, &QCheckBox::toggled, this, &AbsenteesWindow::showDay);
    connect(print, &QPushButton::clicked, this, &AbsenteesWindow::PrintAbsentees);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showDay();
}

AbsenteesWindow::~AbsenteesWindow() = default;

void AbsenteesWindow::showDay()
{
    // Presences are refreshed before each computation, so marks stored since the last load are
    // counted.
    m_db[tables::Presences].Refresh();
    m_view.show(attendance::absenteesOn(m_db, m_day->date(), m_excused->isChecked()));
    // The columns are refitted each time, because the contents change with the day and the
    // checkbox.
    fitColumnsToContents(m_grid);
    const int count = m_view.table().RecordCount();
    m_count->setText(QString::number(count));
    m_count->setToolTip(QStringLiteral("Nombre d'absents"));
}

void AbsenteesWindow::PrintAbsentees()
{
    printFromScreen(this,
                    [this](QStringView table) -> Table * {
                        // A request for views::Absents gets the table on screen. Any other name
                        // goes to Database::table, which returns null for a table that is not
                        // open.
                        return table == views::Absents ? &m_view.table() : m_db.table(table);
                    },
                    QStringLiteral("ListeAbsents"),
                    {{QStringLiteral("Jour"), formatDate(m_day->date())}});
}

} // namespace tavelo
