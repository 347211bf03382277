#pragma once

#include "core/home/homesummary.h"

#include <QWidget>
#include <memory>

namespace Ui {
class HomeSummaryPanel;
}

class QAction;

namespace tavelo {

// The home summary: ten figures under the work panels, and the options that show or hide the
// money.
class HomeSummaryPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit HomeSummaryPanel(QWidget *parent = nullptr);
    ~HomeSummaryPanel() override;
    Q_DISABLE_COPY_MOVE(HomeSummaryPanel)

    void ShowHomeSummary(const HomeSummary &summary);
    QAction *showResultsAction() const { return m_showResults; }
    QAction *hideResultsAction() const { return m_hideResults; }

Q_SIGNALS:
    void showResultsRequested();
    void hideResultsRequested();

private:
    std::unique_ptr<Ui::HomeSummaryPanel> m_ui;
    QAction *m_showResults;
    QAction *m_hideResults;
};

} // namespace tavelo
