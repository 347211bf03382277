#include "gui/main/homesummarypanel.h"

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

    // The options open with the right mouse button, under "Options".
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
}

HomeSummaryPanel::~HomeSummaryPanel() = default;

void HomeSummaryPanel::show(const HomeSummary &s)
{
    m_ui->studentsLabel->setText(s.students);
    m_ui->teachersLabel->setText(s.teachers);
    m_ui->revenueMonthLabel->setText(s.revenueMonth);
    m_ui->revenueTotalLabel->setText(s.revenueTotal);
    m_ui->expensesMonthLabel->setText(s.expensesMonth);
    m_ui->expensesTotalLabel->setText(s.expensesTotal);
    m_ui->debtsMonthLabel->setText(s.debtsMonth);
    m_ui->debtsOverallLabel->setText(s.debtsOverall);
    m_ui->profitMonthLabel->setText(s.profitMonth);
    m_ui->profitTotalLabel->setText(s.profitTotal);
    m_ui->profitMonthCaption->setText(s.profitMonthHint + QStringLiteral(" :"));
    m_ui->profitMonthLabel->setToolTip(s.profitMonthHint);
    m_ui->profitMonthLabel->setAccessibleName(s.profitMonthHint);
    m_ui->profitTotalCaption->setText(s.profitTotalHint + QStringLiteral(" :"));
    m_ui->profitTotalLabel->setToolTip(s.profitTotalHint);
    m_ui->profitTotalLabel->setAccessibleName(s.profitTotalHint);
    // A loss reads in red, a profit in green.
    const auto tone = [](const QString &hint, const QString &figure) {
        if (figure == HiddenFigure)
            return QString();
        return hint.startsWith(u"Pertes") ? QStringLiteral("color: #b3261e;")
                                          : QStringLiteral("color: #1e7b46;");
    };
    m_ui->profitMonthLabel->setStyleSheet(tone(s.profitMonthHint, s.profitMonth));
    m_ui->profitTotalLabel->setStyleSheet(tone(s.profitTotalHint, s.profitTotal));
}

} // namespace tavelo
