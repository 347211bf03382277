/*
 * A dialog that computes one finance report from the database for a chosen kind, year and month.
 * It shows the report in a grid through FinanceModel and as bars, with an optional line, in
 * MoneyChart. Any change of report, month or year runs ShowFinanceReport again. Printing hands the
 * model's last report to FinanceView, so it prints what the screen shows.
 */
#include "gui/finance/financewindow.h"

#include "core/data/database.h"
#include "core/finance/financemodel.h"
#include "core/finance/monthlyseries.h"
#include "gui/finance/moneychart.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_financewindow.h"

#include <QHeaderView>

namespace tavelo {

namespace {

// The colours of the chart's revenue, expense and result series, used in ShowFinanceReport.
const QColor Revenue(0x2e, 0x7d, 0x32);
const QColor Expenses(0xc6, 0x28, 0x28);
const QColor Result(0x17, 0x49, 0x7f);

} // namespace

FinanceWindow::FinanceWindow(Database &db, const QDate &today, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FinanceWindow>())
    , m_db(db)
    , m_view(db.store())
{
    m_ui->setupUi(this);
    // Parented to the dialog, so Qt deletes it with the window; m_model is not owned by a smart
    // pointer.
    m_model = new FinanceModel(this);
    m_ui->financeGrid->setModel(m_model);
    m_ui->financeGrid->verticalHeader()->hide();
    m_chart = new MoneyChart(m_ui->chartArea);
    m_chart->setObjectName(QStringLiteral("financeChart"));
    m_chart->setAccessibleName(QStringLiteral("Graphique du rapport"));
    m_ui->chartLayout->addWidget(m_chart);
    // The chart gets the larger part: the grid holds a few narrow columns.
    m_ui->reportSplitter->setSizes({440, 660});
    m_ui->reportSplitter->setStretchFactor(0, 2);
    m_ui->reportSplitter->setStretchFactor(1, 3);

    // Each item's data is the kind as an int, which ShowFinanceReport casts back.
    for (FinanceReportKind kind : FinanceReportKinds)
        m_ui->reportList->addItem(financeReportTitle(kind), int(kind));
    // Data 0 stands for the whole year and becomes the month of FinancePeriod.
    m_ui->monthList->addItem(QStringLiteral("Toute l'année"), 0);
    for (int m = 1; m <= 12; ++m)
        m_ui->monthList->addItem(monthName(m), m);
    // The lists and the year are filled before the signals are connected, so filling them runs no
    // report.
    m_ui->yearEdit->setValue(today.year());

    const auto show = [this] {
        ShowFinanceReport();
    };
    connect(m_ui->reportList, &QComboBox::currentIndexChanged, this, show);
    connect(m_ui->monthList, &QComboBox::currentIndexChanged, this, show);
    connect(m_ui->yearEdit, &QSpinBox::valueChanged, this, show);
    connect(m_ui->printButton, &QPushButton::clicked, this, &FinanceWindow::PrintFinanceReport);
    connect(m_ui->exportButton, &QPushButton::clicked, this, [this] {
        exportGridToSpreadsheet(this, m_ui->financeGrid, m_ui->reportList->currentText());
    });
    giveSpreadsheetMenu(m_ui->financeGrid, QStringLiteral("Rapport financier"));
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // No signal fired while the inputs were filled, so the first report is shown here.
    ShowFinanceReport();
}

FinanceWindow::~FinanceWindow() = default;

void FinanceWindow::ShowFinanceReport()
{
    const auto kind = FinanceReportKind(m_ui->reportList->currentData().toInt());
    // A report laid out month by month is of a whole year: no month to choose.
    m_ui->monthList->setEnabled(!coversWholeYear(kind));
    // For a whole-year kind the month is forced to 0 even if the disabled list still holds an
    // earlier choice.
    const FinancePeriod period{m_ui->yearEdit->value(),
                               coversWholeYear(kind) ? 0 : m_ui->monthList->currentData().toInt()};
    m_model->setReport(financeReport(m_db, kind, period));
    m_ui->financeGrid->resizeColumnsToContents();

    const FinanceReport &report = m_model->report();
    QStringList categories;
    QStringList narrow;
    // One vector per amount column. amounts[i] collects column i of every line, so with three
    // titles, indexes 0, 1 and 2 feed the three series drawn below.
    std::vector<std::vector<Money>> amounts(size_t(report.amountTitles.size()));
    // ExpensesByCategoryMonth gets no month names. Its narrow list then holds at most "autre", its
    // size differs from the categories, and the chart keeps the full names.
    for (int m = 1; m <= 12 && kind != FinanceReportKind::ExpensesByCategoryMonth; ++m)
        narrow << narrowMonthName(m);
    // A line past the twelfth, such as a thirteenth, gets the narrow label "autre", so the narrow
    // list keeps the same count as the categories.
    if (report.lines.size() > 12)
        narrow << QStringLiteral("autre");
    for (const FinanceLine &line : report.lines) {
        // A line's label is its texts joined by spaces.
        categories << line.texts.join(QStringLiteral(" "));
        for (size_t i = 0; i < amounts.size(); ++i)
            amounts[i].push_back(line.amounts[i]);
    }
    // Month by month, the months' narrow names where the full ones do not fit.
    m_chart->setNarrowCategories(coversWholeYear(kind) ? narrow : QStringList());
    const QString title = financeReportTitle(kind) + QStringLiteral(" — ") + period.text();
    // Revenue and expenses go as two bar series, and their difference as the line.
    if (kind == FinanceReportKind::RevenueLessExpenses) {
        m_chart->showSeries(title, categories,
                            {{QStringLiteral("Recettes"), amounts[0], Revenue},
                             {QStringLiteral("Dépenses"), amounts[1], Expenses}},
                            {QStringLiteral("Recettes − dépenses"), amounts[2], Result});
    } else {
        // The other kinds draw a single bar series, named and coloured as spending or revenue.
        const bool spending = kind == FinanceReportKind::ExpensesByCategoryMonth;
        m_chart->showSeries(title, categories,
                            {{spending ? QStringLiteral("Dépenses") : QStringLiteral("Recettes"),
                              amounts[0], spending ? Expenses : Revenue}});
    }
}

void FinanceWindow::PrintFinanceReport()
{
    // The model's report is the one last computed, so a change of inputs without a show is not
    // possible here.
    const FinanceReport &report = m_model->report();
    m_view.show(report);
    Table &shown = m_view.table();
    printFromScreen(this,
                    [this, &shown](QStringView table) -> Table * {
                        // The report's own table answers to FinanceTableName; any other table name
                        // is looked up in the database.
                        return table == FinanceTableName ? &shown : m_db.table(table);
                    },
                    financeReportName(report.kind),
                    {{QStringLiteral("Periode"), report.period.text()}});
}

} // namespace tavelo
