/*
 * Lays out an attendance grid on an AttendanceSurface. The column edges are computed once. Each
 * row is fitted before it is placed, so page breaks fall between rows, and the heading is drawn
 * again after every break. With no painter, the same steps still run and move the surface's
 * position, so the layout can be measured without drawing. attendanceTitles and attendanceCells
 * give the same columns as plain text.
 */
#include "reportattendance.h"

#include "core/data/formats.h"
#include "reportpalette.h"
#include "reportrows.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tavelo {

namespace {

using namespace palette;

// Sizes below are in millimetres and go through s.mm before use.
constexpr double NumberWidth = 9;
constexpr double MinBoxWidth = 17;
constexpr double RowHeight = 8.5;

// Each box title is filled by fillReportText from the report sources; these filled texts become
// the dates over the box columns.
QStringList boxTitles(const ReportBlock &block, const ReportSources &sources)
{
    QStringList titles;
    for (const QString &box : block.boxes)
        titles << fillReportText(box, sources);
    return titles;
}

} // namespace

void drawAttendanceGrid(AttendanceSurface &s, const ReportBlock &b, const ListRows &rows,
                        const ReportSources &sources)
{
    const QStringList dates = boxTitles(b, sources);
    const QFont head = s.font(7.5, true);
    const QFont body = s.font(8.5);
    QPainter *p = s.painter();
    // Box columns wide enough for their date; the names share what is left.
    double boxWidth = s.mm(MinBoxWidth);
    // Every box column gets the same width: the widest date in the heading font plus 3 mm, and
    // never less than 17 mm.
    for (const QString &d : dates)
        boxWidth = std::max(boxWidth, s.metrics(head).horizontalAdvance(d) + s.mm(3));
    const double numberWidth = s.mm(NumberWidth);
    // The field columns split what is left in proportion to their `width` values. For example,
    // widths 2 and 1 sharing 90 mm get 60 mm and 30 mm.
    const double fieldsWidth = s.width() - numberWidth - boxWidth * double(dates.size());
    double share = 0;
    for (const ReportColumn &c : b.columns)
        share += c.width;
    // `x` holds every column edge from left to right: the left margin, the end of the number
    // column, the end of each field, then the end of each box. Cell i lies between x[i] and
    // x[i+1].
    std::vector<double> x{s.left(), s.left() + numberWidth};
    for (const ReportColumn &c : b.columns)
        x.push_back(x.back() + fieldsWidth * c.width / share);
    for (qsizetype i = 0; i < dates.size(); ++i)
        x.push_back(x.back() + boxWidth);
    const double right = x.back();
    const double rowH = s.mm(RowHeight);
    const double pad = s.mm(1.2);
    QStringList titles{QStringLiteral("N°")};
    for (const ReportColumn &c : b.columns)
        titles << c.title;
    titles += dates;

    // Draws a vertical line at every column edge and the bottom line of the band from `top` to
    // `top + height`; nothing is drawn while only measuring.
    auto rules = [&](double top, double height) {
        if (!p)
            return;
        p->setPen(QPen(Ink, s.mm(0.2)));
        for (double at : x)
            p->drawLine(QPointF(at, top), QPointF(at, top + height));
        p->drawLine(QPointF(x.front(), top + height), QPointF(right, top + height));
    };
    // Titles and cells are set smaller, then wrapped, never cut: a row takes its tallest cell.
    const auto fitRow = [&](const QStringList &texts, const QFont &font, double smallest,
                            std::vector<AttendanceSurface::Fitted> &cells) {
        cells.clear();
        double height = rowH;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            cells.push_back(
                s.fit(texts[i], font, x[size_t(i) + 1] - x[size_t(i)] - 2 * pad, smallest));
            height = std::max(height, cells.back().height() + 2 * pad);
        }
        return height;
    };
    const auto drawRow
        = [&](double top, double height, const std::vector<AttendanceSurface::Fitted> &cells,
              const QColor &color, bool titleRow) {
              for (size_t i = 0; i < cells.size(); ++i) {
                  // The number column (index 0) and the date columns (past the fields) are
                  // centred; field cells follow their column's alignment.
                  const bool box = i == 0 || i > b.columns.size();
                  // Titles of the fields start at the left, whatever their values do.
                  const int align = int(box            ? Qt::AlignHCenter
                                            : titleRow ? Qt::AlignLeft
                                                       : b.columns[i - 1].align);
                  // The cell's lines are centred vertically within the row's height.
                  double y = top + (height - cells[i].height()) / 2;
                  for (const QString &line : cells[i].lines) {
                      s.text(QRectF(x[i] + pad, y, x[i + 1] - x[i] - 2 * pad, cells[i].lineHeight),
                             align | Qt::AlignVCenter, line, cells[i].font, color);
                      y += cells[i].lineHeight;
                  }
              }
          };

    std::vector<AttendanceSurface::Fitted> headCells;
    // The heading is fitted only once, because the same titles are reused on every page.
    const double headH = fitRow(titles, head, 6, headCells);
    auto heading = [&] {
        const double top = s.top();
        if (p) {
            p->fillRect(QRectF(x.front(), top, right - x.front(), headH), Accent);
            drawRow(top, headH, headCells, Qt::white, true);
            p->setPen(QPen(Ink, s.mm(0.2)));
            p->drawLine(QPointF(x.front(), top), QPointF(right, top));
        }
        rules(top, headH);
        s.moveTo(top + headH);
    };

    // If the heading plus one row of minimum height cannot fit, the grid starts on a new page, so
    // a heading is never left alone at the foot of a page.
    if (s.top() + headH + rowH > s.bottom())
        s.newPage();
    heading();
    std::vector<AttendanceSurface::Fitted> cells;
    for (qint64 r = 0; r < rows.count(); ++r) {
        QStringList texts{QString::number(r + 1)};
        for (size_t i = 0; i < b.columns.size(); ++i)
            texts << formatForDisplay(rows.field(i), rows.value(r, i));
        const double height = fitRow(texts, body, 6.5, cells);
        // A row that would pass the bottom goes to a new page under a fresh heading. A row taller
        // than a whole page is still placed there.
        if (s.top() + height > s.bottom()) {
            s.newPage();
            heading();
        }
        const double top = s.top();
        if (p) {
            // Rows with an odd index, the second and fourth and so on, get the zebra fill.
            if (r % 2 == 1)
                p->fillRect(QRectF(x.front(), top, right - x.front(), height), Zebra);
            drawRow(top, height, cells, Ink, false);
            // A small square in each session's cell, to tick or cross.
            const double side = s.mm(4.2);
            p->setPen(QPen(Box, s.mm(0.25)));
            for (qsizetype d = 0; d < dates.size(); ++d) {
                // Box d sits after the number column and all the field columns.
                const size_t i = b.columns.size() + 1 + size_t(d);
                const QPointF centre((x[i] + x[i + 1]) / 2, top + height / 2);
                p->drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
            }
        }
        rules(top, height);
        s.moveTo(top + height);
    }
    // A 4 mm gap follows the grid.
    s.moveTo(s.top() + s.mm(4));
}

QStringList attendanceTitles(const ReportBlock &block, const ReportSources &sources)
{
    QStringList titles{QStringLiteral("N°")};
    for (const ReportColumn &c : block.columns)
        titles << c.title;
    return titles + boxTitles(block, sources);
}

// The row number is 1-based, and one empty string is added per box, so the cells line up with
// attendanceTitles.
QStringList attendanceCells(const ReportBlock &block, const ListRows &rows, qint64 row)
{
    QStringList cells{QString::number(row + 1)};
    for (size_t i = 0; i < block.columns.size(); ++i)
        cells << formatForDisplay(rows.field(i), rows.value(row, i));
    for (qsizetype d = 0; d < block.boxes.size(); ++d)
        cells << QString();
    return cells;
}

} // namespace tavelo
