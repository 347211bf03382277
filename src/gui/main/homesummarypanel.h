#pragma once

#include "core/finance/monthlyseries.h"
#include "core/home/homesummary.h"

#include <QWidget>
#include <memory>

namespace Ui {
class HomeSummaryPanel;
}

class QAction;

namespace tavelo {
class MoneyChart;
}

namespace tavelo {

inline const QString HomeFlowChartTitle = QStringLiteral("Recettes, dépenses et bénéfices");
inline const QString HomeDebtChartTitle = QStringLiteral("Dettes par mois");

// The home summary: ten figures under the work panels, the last twelve months in two charts,
// and the options that show or hide the money.
class HomeSummaryPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit HomeSummaryPanel(QWidget *parent = nullptr);
    ~HomeSummaryPanel() override;
    Q_DISABLE_COPY_MOVE(HomeSummaryPanel)

    // The charts show `months` (the last twelve) and hide with the money.
    void ShowHomeSummary(const HomeSummary &summary, const std::vector<MonthFigures> &months = {});
    QAction *showResultsAction() const { return m_showResults; }
    QAction *hideResultsAction() const { return m_hideResults; }

Q_SIGNALS:
    void showResultsRequested();
    void hideResultsRequested();

private:
    std::unique_ptr<Ui::HomeSummaryPanel> m_ui;
    QAction *m_showResults;
    QAction *m_hideResults;
    MoneyChart *m_flowChart;
    MoneyChart *m_debtChart;
};

} // namespace tavelo
