/*
 * Home screen widget. It shows a HomeSummary's counts and money figures in labels, and draws two
 * MoneyCharts, monthly flows and debts, inside chartsArea. It also offers an Options menu whose
 * two actions are passed on as the panel's showResultsRequested and hideResultsRequested signals.
 * ShowHomeSummary rewrites every label on each call; it redraws the charts only when money is
 * shown and there are months to draw.
 */
#include "gui/main/homesummarypanel.h"

#include "gui/finance/moneychart.h"
#include "gui/widgets/homenotice.h"
#include "gui/widgets/icons.h"
#include "ui_homesummarypanel.h"

#include <QIcon>
#include <QMenu>

namespace tavelo {

HomeSummaryPanel::HomeSummaryPanel(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HomeSummaryPanel>())
{
    m_ui->setupUi(this);
    m_ui->optionsButton->setIcon(appIcon("options"));
    // The charts are built in code inside chartsArea and added with equal stretch, so they share
    // its width.
    m_flowChart = new MoneyChart(m_ui->chartsArea);
    m_flowChart->setObjectName(QStringLiteral("flowChart"));
    m_flowChart->setAccessibleName(HomeFlowChartTitle);
    m_debtChart = new MoneyChart(m_ui->chartsArea);
    m_debtChart->setObjectName(QStringLiteral("debtChart"));
    m_debtChart->setAccessibleName(HomeDebtChartTitle);
    m_ui->chartsLayout->addWidget(m_flowChart, 1);
    m_ui->chartsLayout->addWidget(m_debtChart, 1);
    // The notice is inserted at position 1 of the summary layout, just after its first item.
    m_ui->summaryLayout->insertWidget(1, new HomeNotice(this));

    // The options open with either mouse button, under "Options".
    auto *menu = new QMenu(this);
    QMenu *options = menu->addMenu(QStringLiteral("Options"));
    m_showResults = options->addAction(QStringLiteral("Afficher les résultats du résumé . . ."));
    m_hideResults = options->addAction(QStringLiteral("Cacher les résultats du résumé . . ."));
    m_showResults->setObjectName(QStringLiteral("showResultsAction"));
    m_hideResults->setObjectName(QStringLiteral("hideResultsAction"));
    connect(m_showResults, &QAction::triggered, this, &HomeSummaryPanel::showResultsRequested);
    connect(m_hideResults, &QAction::triggered, this, &HomeSummaryPanel::hideResultsRequested);
    connect(m_ui->optionsButton, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_ui->optionsButton->mapToGlobal(at)); });
    connect(m_ui->optionsButton, &QToolButton::clicked, this, [this, menu] {
        // A left click opens the menu at the button's bottom-left corner, just under it.
        menu->popup(m_ui->optionsButton->mapToGlobal(QPoint(0, m_ui->optionsButton->height())));
    });
}

HomeSummaryPanel::~HomeSummaryPanel() = default;

void HomeSummaryPanel::ShowHomeSummary(const HomeSummary &s,
                                       const std::vector<MonthFigures> &months)
{
    // Money hidden from the figures is hidden from the charts too, and so are charts of nothing.
    m_ui->chartsArea->setVisible(s.moneyShown && !months.empty());
    if (s.moneyShown && !months.empty()) {
        QStringList labels;
        QStringList names;
        QStringList narrow;
        std::vector<Money> revenue, expenses, debts, profit;
        // Each month adds one entry at the same index in every list. The short labels are the
        // categories, the full names go as the last argument, and the narrow names go through
        // setNarrowCategories.
        for (const MonthFigures &m : months) {
            labels << shortMonthName(m.month.month());
            names << monthLabel(m.month);
            narrow << narrowMonthName(m.month.month());
            revenue.push_back(m.revenue);
            expenses.push_back(m.expenses);
            debts.push_back(m.debts);
            profit.push_back(m.profit());
        }
        // The month names alone, and the years of the first and last month in the title.
        const QString span
            = QStringLiteral(" (%1 – %2)")
                  .arg(monthLabel(months.front().month), monthLabel(months.back().month));
        m_flowChart->setNarrowCategories(narrow);
        m_debtChart->setNarrowCategories(narrow);
        // The flow chart gets revenue and expenses as its series list, plus profit as its separate
        // series. The debt chart gets only debts and an empty separate series.
        m_flowChart->showSeries(
            HomeFlowChartTitle + span, labels,
            {{QStringLiteral("Recettes"), revenue, QColor(0x2e, 0x7d, 0x32)},
             {QStringLiteral("Dépenses"), expenses, QColor(0xc6, 0x28, 0x28)}},
            {QStringLiteral("Bénéfices / pertes estimés"), profit, QColor(0x17, 0x49, 0x7f)},
            names);
        m_debtChart->showSeries(HomeDebtChartTitle + span, labels,
                                {{QStringLiteral("Dettes"), debts, QColor(0xef, 0x6c, 0x00)}}, {},
                                names);
    }

    m_ui->studentsLabel->setText(QString::number(s.students));
    m_ui->teachersLabel->setText(QString::number(s.teachers));
    // Each figure is formatted through summaryFigure together with the whole summary.
    m_ui->revenueMonthLabel->setText(summaryFigure(s, s.revenueMonth));
    m_ui->revenueTotalLabel->setText(summaryFigure(s, s.revenueTotal));
    m_ui->expensesMonthLabel->setText(summaryFigure(s, s.expensesMonth));
    m_ui->expensesTotalLabel->setText(summaryFigure(s, s.expensesTotal));
    m_ui->debtsMonthLabel->setText(summaryFigure(s, s.debtsMonth));
    m_ui->debtsOverallLabel->setText(summaryFigure(s, s.debtsOverall));
    m_ui->profitMonthLabel->setText(summaryFigure(s, s.profitMonth()));
    m_ui->profitTotalLabel->setText(summaryFigure(s, s.profitTotal()));
    // Each hint is used three times: as the caption followed by " :", as the tooltip and as the
    // accessible name.
    const QString monthHint = profitMonthHint(s);
    const QString totalHint = profitTotalHint(s);
    m_ui->profitMonthCaption->setText(monthHint + QStringLiteral(" :"));
    m_ui->profitMonthLabel->setToolTip(monthHint);
    m_ui->profitMonthLabel->setAccessibleName(monthHint);
    m_ui->profitTotalCaption->setText(totalHint + QStringLiteral(" :"));
    m_ui->profitTotalLabel->setToolTip(totalHint);
    m_ui->profitTotalLabel->setAccessibleName(totalHint);
    // A loss reads in red, a profit in green.
    const auto tone = [&s](Money profit) {
        // When money is hidden the style is empty, so no colour hints at a loss.
        if (!s.moneyShown)
            return QString();
        // The comparison is strict, so a profit of exactly zero reads in the profit colour.
        return profit < Money() ? QStringLiteral("color: #b3261e;")
                                : QStringLiteral("color: #1e7b46;");
    };
    m_ui->profitMonthLabel->setStyleSheet(tone(s.profitMonth()));
    m_ui->profitTotalLabel->setStyleSheet(tone(s.profitTotal()));
}

} // namespace tavelo
