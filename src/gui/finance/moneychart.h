#pragma once

#include "core/data/money.h"

#include <QChartView>
#include <QColor>
#include <QStringList>
#include <vector>

namespace tavelo {

// One row of amounts over the chart's categories.
struct MoneySeries
{
    QString name;
    std::vector<Money> values; // one per category
    QColor colour;
};

// A chart of amounts by category (months, subjects, teachers): bars, and optionally a line over
// them; the amount axis and the tooltips read money as the program writes it ("1 234,50 DA").
class MoneyChart final : public QChartView
{
    Q_OBJECT

public:
    explicit MoneyChart(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MoneyChart)

    // `tipNames` name the categories in the tooltips ("janv. 2027" under "janv."); the
    // categories themselves when empty.
    void showSeries(const QString &title, const QStringList &categories,
                    const std::vector<MoneySeries> &bars, const MoneySeries &line = {},
                    const QStringList &tipNames = {});
    // What the tooltip over that bar or point says: "janv. 2027 — Recettes : 1 234,50 DA".
    static QString tipText(const QString &category, const QString &series, Money amount);
    // Shorter names for the categories, shown instead when the others do not fit side by side.
    void setNarrowCategories(const QStringList &names) { m_narrow = names; }
    // The last tooltip shown, for tests that hover without a real pointer.
    QString lastTip() const { return m_lastTip; }

private:
    void showTip(const QString &text);
    void hideTip(const QString &text);
    // Shows the narrow category names when the others would be cut.
    void fitCategoryNames();
    QString m_lastTip;
    QStringList m_categories;
    QStringList m_narrow;
};

// Round steps for an amount axis from `low` to `high` (both may be zero): about five, each a
// 1, 2 or 5 times a power of ten dinars.
std::vector<Money> moneyTicks(Money low, Money high);

} // namespace tavelo
