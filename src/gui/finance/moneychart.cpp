/*
 * A chart view that draws money series as bars and an optional line over named categories. It
 * builds a money axis whose labels sit on round amounts, shows tooltips under the pointer, and
 * switches to short category names when the full ones do not fit. showSeries rebuilds everything
 * each time. fitCategoryNames runs again whenever the plot area changes, using m_categories and
 * m_narrow kept between calls.
 */
#include "gui/finance/moneychart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QFontMetrics>
#include <QLineSeries>
#include <QToolTip>
#include <cmath>

namespace tavelo {

// Example: low 0 and high 1234.00 give a span of 1234 and a raw step of 246.8. The power is 100,
// and the factors give step 500. The ticks are 0, 500, 1000 and 1500, since the loop stops at the
// first tick reaching high.
std::vector<Money> moneyTicks(Money low, Money high)
{
    // Zero always lies in the range, so the bars rise from a labelled zero.
    low = std::min(low, Money());
    high = std::max(high, Money());
    const double span = double((high - low).centimes()) / 100.0;
    double step = 1.0;
    // When every value is zero the span is 0 and the step stays 1.00.
    if (span > 0) {
        const double raw = span / 5.0;
        const double power = std::pow(10.0, std::floor(std::log10(raw)));
        step = power;
        for (double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = factor * power;
            if (raw <= step)
                break;
        }
    }
    const auto stepCentimes = qint64(std::llround(step * 100.0));
    // Rounds low down to a multiple of the step. low ≤ 0, so this is a ceiling division of −low.
    // For example, −120.00 with step 500 gives −500.
    const qint64 first = -((-low.centimes() + stepCentimes - 1) / stepCentimes) * stepCentimes;
    std::vector<Money> ticks;
    for (qint64 at = first; ticks.empty() || ticks.back().centimes() < high.centimes();
         at += stepCentimes)
        ticks.push_back(Money::fromCentimes(at));
    // All-zero values yield only the tick 0, so 1.00 is added to give the axis a non-empty range.
    if (ticks.size() < 2)
        ticks.push_back(Money::fromCentimes(first + stepCentimes));
    return ticks;
}

MoneyChart::MoneyChart(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    // The bars and points answer the pointer passing over them, without a button held.
    setMouseTracking(true);
    // Pointer moves reach a QGraphicsView through its viewport, which needs its own tracking.
    viewport()->setMouseTracking(true);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    chart()->setBackgroundRoundness(6);
    // Resizing changes the room per category, so the names are chosen again.
    connect(chart(), &QChart::plotAreaChanged, this, &MoneyChart::fitCategoryNames);
}

QString MoneyChart::tipText(const QString &category, const QString &series, Money amount)
{
    return QStringLiteral("%1 — %2 : %3").arg(category, series, amount.text());
}

void MoneyChart::showTip(const QString &text)
{
    m_lastTip = text;
    QToolTip::showText(QCursor::pos(), text, this);
}

void MoneyChart::hideTip(const QString &text)
{
    // The pointer may enter the next bar before it leaves the last: only the tip of what it
    // left goes.
    if (QToolTip::isVisible() && QToolTip::text() == text)
        QToolTip::hideText();
}

void MoneyChart::fitCategoryNames()
{
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Horizontal);
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    // Switching needs a bar category axis and a narrow name for each category.
    if (!axis || m_categories.isEmpty() || m_narrow.size() != m_categories.size())
        return;
    const QFontMetrics metrics(axis->labelsFont());
    int widest = 0;
    for (const QString &name : m_categories)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    // The room of one category, less a little space between the names.
    const qreal room = chart()->plotArea().width() / qreal(m_categories.size()) - 8;
    const QStringList &names = widest > room ? m_narrow : m_categories;
    // Names are set only when they differ, so repeated plot-area signals leave the axis alone.
    if (axis->categories() != names)
        axis->setCategories(names);
}

void MoneyChart::showSeries(const QString &title, const QStringList &categories,
                            const std::vector<MoneySeries> &bars, const MoneySeries &line,
                            const QStringList &tipNames)
{
    // Tips use tipNames when given; names.value returns an empty string past its end.
    const QStringList names = tipNames.isEmpty() ? categories : tipNames;
    m_categories = categories;
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    c->setTitle(title);
    QFont titleFont = c->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(9);
    c->setTitleFont(titleFont);
    // Twelve month names must fit under a chart half the width of a small screen.
    QFont labelFont = c->font();
    labelFont.setPointSize(7);

    Money low;
    Money high;
    const auto widen = [&](const std::vector<Money> &values) {
        for (Money m : values) {
            low = std::min(low, m);
            high = std::max(high, m);
        }
    };
    auto *barSeries = new QBarSeries(c);
    for (const MoneySeries &s : bars) {
        auto *set = new QBarSet(s.name, barSeries);
        set->setColor(s.colour);
        set->setBorderColor(s.colour);
        for (Money m : s.values)
            set->append(m.toStored());
        widen(s.values);
        // Copies are captured so the hover handler does not depend on the caller's series after
        // this call.
        const std::vector<Money> values = s.values;
        const QString name = s.name;
        connect(set, &QBarSet::hovered, this, [this, names, values, name](bool on, int at) {
            if (at < 0 || size_t(at) >= values.size())
                return;
            const QString tip = tipText(names.value(at), name, values[size_t(at)]);
            on ? showTip(tip) : hideTip(tip);
        });
        barSeries->append(set);
    }
    c->addSeries(barSeries);
    auto *axisX = new QBarCategoryAxis(c);
    axisX->append(categories);
    axisX->setLabelsFont(labelFont);
    c->addAxis(axisX, Qt::AlignBottom);
    barSeries->attachAxis(axisX);

    QLineSeries *lineSeries = nullptr;
    if (!line.values.empty()) {
        lineSeries = new QLineSeries(c);
        lineSeries->setName(line.name);
        QPen pen(line.colour);
        pen.setWidth(3);
        lineSeries->setPen(pen);
        lineSeries->setPointsVisible(true);
        // Points sit at x = category index, which aligns them with the bars on the category axis.
        for (size_t i = 0; i < line.values.size(); ++i)
            lineSeries->append(double(i), line.values[i].toStored());
        widen(line.values);
        const std::vector<Money> values = line.values;
        const QString name = line.name;
        connect(lineSeries, &QLineSeries::hovered, this,
                [this, names, values, name](const QPointF &point, bool on) {
                    // The hovered position is rounded to the nearest category index.
                    const auto at = qsizetype(std::lround(point.x()));
                    if (at < 0 || size_t(at) >= values.size())
                        return;
                    const QString tip = tipText(names.value(at), name, values[size_t(at)]);
                    on ? showTip(tip) : hideTip(tip);
                });
        c->addSeries(lineSeries);
        lineSeries->attachAxis(axisX);
    }

    // Money on the axis as everywhere else: a category axis whose labels sit on round amounts.
    const std::vector<Money> ticks = moneyTicks(low, high);
    auto *axisY = new QCategoryAxis(c);
    // Labels sit on their amounts rather than between boundaries.
    axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisY->setLabelsFont(labelFont);
    for (Money tick : ticks)
        axisY->append(tick.text(), tick.toStored());
    // The axis spans exactly the first to the last tick, so every label is visible.
    axisY->setRange(ticks.front().toStored(), ticks.back().toStored());
    axisY->setStartValue(ticks.front().toStored());
    c->addAxis(axisY, Qt::AlignLeft);
    barSeries->attachAxis(axisY);
    if (lineSeries)
        lineSeries->attachAxis(axisY);
    // The legend appears only with more than one series: two bars and a line make three, while a
    // single bar series hides it.
    c->legend()->setVisible(bars.size() + (lineSeries ? 1 : 0) > 1);
    // The names are fitted at once to the current plot area, without waiting for a resize.
    fitCategoryNames();
}

} // namespace tavelo
