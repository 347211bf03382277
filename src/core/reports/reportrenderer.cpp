/*
 * Paints a report onto A4 pages of a paged device, repeating the header, titles and a numbered
 * footer on each page. renderReport runs a Composer twice over one definition. The first pass has
 * no painter and walks every block and page break, to count the pages and fix each list's column
 * layout. The second pass reuses those layouts, so its breaks fall in the same places, and it can
 * print "Page n / N". The Composer keeps the vertical position m_y and the page bottom, and each
 * block asks ensure() for room before drawing.
 */
#include "reportrenderer.h"

#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "reportattendance.h"
#include "reportbadges.h"
#include "reportpalette.h"
#include "reportrows.h"
#include "reporttextfit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>
#include <map>
#include <vector>

namespace tavelo {

namespace {

using namespace palette;
using detail::Fitted;
using detail::fitText;

// Lays the report out in two passes over the same steps: the first only measures, to know
// the number of pages; the second paints.
class Composer
{
public:
    // Works in device pixels: m_dpmm converts millimetres, so 1200 dpi gives about 47.2 pixels per
    // mm. The text column runs from 15 mm to the page width less 15 mm. Title, subtitle and print
    // date are filled once, so every page shows the same texts.
    Composer(const ReportDefinition &definition, const ReportInputs &inputs,
             QPagedPaintDevice &device, PlacedTexts *placed = nullptr)
        : m_def(definition)
        , m_in(inputs)
        , m_device(device)
        , m_placed(placed)
    {
        m_dpmm = device.logicalDpiY() / 25.4;
        m_page = QRectF(0, 0, device.width(), device.height());
        m_left = mm(15);
        m_right = m_page.width() - mm(15);
        for (const QString &line : m_in.header)
            if (!line.trimmed().isEmpty())
                m_header << line.trimmed();
        for (const QString &line : m_in.footer)
            if (!line.trimmed().isEmpty())
                m_footer << line.trimmed();
        m_title = fillReportText(m_def.title, m_in.sources);
        m_subtitle = fillReportText(m_def.subtitle, m_in.sources);
        m_printed = QStringLiteral("Imprimé le %1").arg(formatDate(Clock::today()));
    }

    // Returns false when cancelled.
    bool run(QPainter *painter, int pageCount, const ReportProgress &progress)
    {
        m_painter = painter;
        m_pages = pageCount;
        m_pageNumber = 0;
        // A null painter means the measuring pass: nothing is drawn and the progress callback is
        // dropped, so progress is reported only while painting.
        m_progress = painter ? progress : ReportProgress();
        m_done = 0;
        m_total = 0;
        // One ListRows per block, null for blocks that are not lists, so lists[i] stays aligned
        // with blocks[i]; their counts make up the progress total.
        std::vector<std::unique_ptr<ListRows>> lists;
        for (const ReportBlock &b : m_def.blocks) {
            lists.push_back(b.kind == ReportBlock::Kind::Table
                                    || b.kind == ReportBlock::Kind::Attendance
                                ? std::make_unique<ListRows>(b, m_in.sources)
                                : nullptr);
            if (lists.back())
                m_total += lists.back()->count();
        }
        // The first page opens before any block and the last closes after them; startPage closes
        // each earlier page, so each page gets its header and footer once.
        startPage();
        for (size_t i = 0; i < m_def.blocks.size(); ++i) {
            const ReportBlock &b = m_def.blocks[i];
            if (!b.condition.isEmpty() && fillReportText(b.condition, m_in.sources).isEmpty())
                continue;
            // A card draws its own title inside its band, so it gets no section title.
            if (!b.title.isEmpty() && b.kind != ReportBlock::Kind::Card)
                sectionTitle(fillReportText(b.title, m_in.sources));
            bool going = true;
            switch (b.kind) {
            case ReportBlock::Kind::Text:
                paragraph(fillReportText(b.text, m_in.sources));
                break;
            case ReportBlock::Kind::Table:
                going = list(b, *lists[i]);
                break;
            case ReportBlock::Kind::Card:
                card(b);
                break;
            case ReportBlock::Kind::Amounts:
                amounts(b);
                break;
            case ReportBlock::Kind::Signature:
                signature(fillReportText(b.text, m_in.sources));
                break;
            case ReportBlock::Kind::Stamp:
                stamp(fillReportText(b.text, m_in.sources));
                break;
            case ReportBlock::Kind::Attendance: {
                // The grid draws through this adapter, which shares m_y and calls startPage at its
                // breaks.
                Surface surface(*this);
                drawAttendanceGrid(surface, b, *lists[i], m_in.sources);
                break;
            }
            }
            // Only a list can stop the run, when the progress callback answers false.
            if (!going)
                return false;
        }
        finishPage();
        return true;
    }

    // The number of pages opened by the last run. The measuring pass's count becomes the page
    // total of the painting pass.
    int pagesUsed() const { return m_pageNumber; }
    // Lays the lists out as `measured` did, without measuring their rows again.
    void shareLayouts(Composer &measured) { m_layouts = &measured.m_ownLayouts; }

private:
    // The attendance grid draws through this, with the composer's page breaks.
    class Surface final : public AttendanceSurface
    {
    public:
        explicit Surface(Composer &c)
            : m_c(c)
        {
        }
        QPainter *painter() override { return m_c.m_painter; }
        double mm(double v) const override { return m_c.mm(v); }
        double left() const override { return m_c.m_left; }
        double width() const override { return m_c.width(); }
        double top() const override { return m_c.m_y; }
        void moveTo(double y) override { m_c.m_y = y; }
        double bottom() const override { return m_c.m_bottom; }
        void newPage() override { m_c.startPage(); }
        QFont font(double points, bool bold) const override { return m_c.font(points, bold); }
        QFontMetricsF metrics(const QFont &f) const override { return m_c.metrics(f); }
        AttendanceSurface::Fitted fit(const QString &s, const QFont &f, double room,
                                      double smallest) const override
        {
            // Converts the composer's fitted text to the surface's own type, field by field.
            const tavelo::Fitted t = m_c.fit(s, f, room, smallest);
            return {t.font, t.lines, t.lineHeight};
        }
        void text(const QRectF &r, int flags, const QString &s, const QFont &f,
                  const QColor &c) override
        {
            m_c.text(r, flags, s, f, c);
        }

    private:
        Composer &m_c;
    };

    double mm(double v) const { return v * m_dpmm; }
    double width() const { return m_right - m_left; }

    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        // Without ligatures, so that the text read back or copied from the PDF is the text.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }
    QFontMetricsF metrics(const QFont &f) const { return QFontMetricsF(f, &m_device); }

    // One line of text. It has been fitted to `r` before; should it still not fit, it runs
    // over rather than lose characters.
    void text(const QRectF &r, int flags, const QString &s, const QFont &f, const QColor &c)
    {
        // Without a painter nothing is drawn and nothing is recorded.
        if (!m_painter)
            return;
        m_painter->setFont(f);
        m_painter->setPen(c);
        m_painter->drawText(r, flags | Qt::TextDontClip, s);
        // Each drawn text is recorded with the width it was given and the width it actually takes.
        if (m_placed)
            m_placed->push_back({s, r.width(), metrics(f).horizontalAdvance(s)});
    }

    Fitted fit(const QString &s, const QFont &f, double room, double smallest) const
    {
        return fitText(s, f, room, smallest, &m_device);
    }

    // Draws the lines of `t` from the top of `r`, each in the width of `r`.
    void lines(const QRectF &r, Qt::Alignment align, const Fitted &t, const QColor &c)
    {
        // Lines are stacked one lineHeight apart from the top of r; the height of r itself is not
        // used.
        double y = r.top();
        for (const QString &l : t.lines) {
            text(QRectF(r.left(), y, r.width(), t.lineHeight), int(align | Qt::AlignVCenter), l,
                 t.font, c);
            y += t.lineHeight;
        }
    }
    void fill(const QRectF &r, const QColor &c)
    {
        if (m_painter)
            m_painter->fillRect(r, c);
    }
    void line(double x1, double y1, double x2, double y2, const QColor &c, double thick)
    {
        if (!m_painter)
            return;
        m_painter->setPen(QPen(c, thick));
        m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void frame(const QRectF &r, const QColor &c, double thick, double radius)
    {
        if (!m_painter)
            return;
        m_painter->setPen(QPen(c, thick));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRoundedRect(r, radius, radius);
    }

    // Footer lines are 7.5 points, with 6 points as the smallest size fitText may use.
    Fitted footerLine(const QString &s) const { return fit(s, font(7.5), width(), 6); }

    // Measured up from the bottom edge of the page: a 12 mm margin, the print-date line, each
    // footer line's fitted height and 3 mm above them. The content's bottom, m_bottom, lies 3 mm
    // higher still.
    double footerTop() const
    {
        double lines = 0;
        for (const QString &s : m_footer)
            lines += footerLine(s).height();
        return m_page.height() - mm(12) - metrics(font(7.5)).height() - lines - mm(3);
    }

    void startPage()
    {
        // A later page first gets its footer. device.newPage is called only when painting, so the
        // measuring pass leaves the device's pages alone while still counting them.
        if (m_pageNumber > 0 && m_painter) {
            finishPage();
            m_device.newPage();
        } else if (m_pageNumber > 0) {
            finishPage();
        }
        ++m_pageNumber;
        double y = mm(12);
        // The school's identity: logo on the left, header lines centred.
        const double logoHeight = mm(24);
        double textTop = y;
        if (!m_in.logo.isNull()) {
            QSizeF size = m_in.logo.size();
            // The logo is scaled to fit within 34 × 24 mm and keeps its proportions, so a 400 ×
            // 100 image becomes 34 × 8.5 mm.
            size.scale(mm(34), logoHeight, Qt::KeepAspectRatio);
            if (m_painter)
                m_painter->drawImage(QRectF(QPointF(m_left, y), size), m_in.logo);
        }
        // Centred on the page, clear of the logo; a long line is set smaller, then wrapped.
        const double side = m_in.logo.isNull() ? 0 : mm(36);
        // With a logo, 36 mm stays free on both sides, so the centred lines stay centred on the
        // page and clear of the logo.
        const double room = width() - 2 * side;
        for (qsizetype i = 0; i < m_header.size(); ++i) {
            // The first header line is 13 points bold in the accent colour and the rest are 9
            // points; any of them may shrink to 7.
            const Fitted t = fit(m_header[i], i == 0 ? font(13, true) : font(9), room, 7);
            lines(QRectF(m_left + side, textTop, room, t.height()), Qt::AlignHCenter, t,
                  i == 0 ? Accent : Ink);
            textTop += t.height();
        }
        // The rule goes under whichever ends lower: the header text or the full 24 mm logo box,
        // even when the scaled logo is shorter.
        y = std::max(textTop, m_in.logo.isNull() ? textTop : y + logoHeight) + mm(2.5);
        line(m_left, y, m_right, y, Accent, mm(0.6));
        y += mm(5);
        if (!m_title.isEmpty()) {
            const Fitted t = fit(m_title, font(15, true), width(), 11);
            lines(QRectF(m_left, y, width(), t.height()), Qt::AlignHCenter, t, Accent);
            y += t.height();
        }
        if (!m_subtitle.isEmpty()) {
            const Fitted t = fit(m_subtitle, font(10), width(), 7.5);
            lines(QRectF(m_left, y, width(), t.height()), Qt::AlignHCenter, t, Muted);
            y += t.height();
        }
        // Content starts 5 mm under the titles. The header, title and subtitle are drawn again on
        // each page, so every page starts its content at the same height.
        m_y = y + mm(5);
        m_bottom = footerTop() - mm(3);
    }

    void finishPage()
    {
        // The footer is laid out from footerTop, the point from which startPage set m_bottom, so
        // blocks that called ensure() stay above it.
        const double top = footerTop();
        line(m_left, top, m_right, top, Rule, mm(0.3));
        double y = top + mm(1.5);
        const QFont small = font(7.5);
        const double h = metrics(small).height();
        for (const QString &s : std::as_const(m_footer)) {
            const Fitted t = footerLine(s);
            lines(QRectF(m_left, y, width(), t.height()), Qt::AlignHCenter, t, Muted);
            y += t.height();
        }
        text(QRectF(m_left, y + mm(1), width(), h), Qt::AlignLeft, m_printed, small, Muted);
        // The measuring pass has no page total and prints "Page n" alone. That line is just as
        // tall, so both passes break the pages alike.
        text(QRectF(m_left, y + mm(1), width(), h), Qt::AlignRight,
             m_pages > 0 ? QStringLiteral("Page %1 / %2").arg(m_pageNumber).arg(m_pages)
                         : QStringLiteral("Page %1").arg(m_pageNumber),
             font(7.5, true), Muted);
    }

    void ensure(double height)
    {
        // Opens a new page when the height would cross m_bottom; the block itself is never split.
        if (m_y + height > m_bottom)
            startPage();
    }

    void sectionTitle(const QString &s)
    {
        const Fitted t = fit(s, font(10, true), width(), 8);
        const double h = t.height() + mm(2);
        // Asks for 12 mm more than the title needs, so a title is not left at the foot of a page
        // with nothing under it.
        ensure(h + mm(12));
        lines(QRectF(m_left, m_y + mm(1), width(), t.height()), Qt::AlignLeft, t, Accent);
        m_y += h;
        // A short 25 mm accent stroke under the title, not a full rule.
        line(m_left, m_y, m_left + mm(25), m_y, Accent, mm(0.5));
        m_y += mm(2);
    }

    void paragraph(const QString &s)
    {
        const Fitted t = fit(s, font(10), width(), 10);
        ensure(t.height());
        lines(QRectF(m_left, m_y, width(), t.height()), Qt::AlignHCenter, t, Ink);
        m_y += t.height() + mm(3);
    }

    // How a list is set: its columns' edges and the size of its type. A column whose texts are
    // wider than its share takes room from the columns that need less; when all of them cannot
    // fit, the type is set smaller; at the smallest type the name columns wrap, figures last.
    struct ListLayout
    {
        // The n + 1 column edges, starting at m_left. Column i spans x[i] to x[i+1], and its text
        // is inset by pad on each side.
        std::vector<double> x;
        QFont head, body, bold;
        double pad = 0;
        bool wraps = false; // rows may take several lines
    };

    ListLayout layoutList(const ReportBlock &b, const ListRows &rows,
                          const std::vector<Money> &totals) const
    {
        const size_t n = b.columns.size();
        const double bodyPoints = 8.5;
        const double smallestPoints = 6.5;
        ListLayout out{std::vector<double>(n + 1, m_left), font(7.5, true), font(bodyPoints),
                       font(bodyPoints, true), mm(1.2)};
        // The widest text of each column at the body size: its title, its cells, its total.
        std::vector<double> need(n, 0);
        const QFontMetricsF headM = metrics(out.head);
        const QFontMetricsF bodyM = metrics(out.body);
        const QFontMetricsF boldM = metrics(out.bold);
        // need starts at the title's width in the header font, and for a totalled column at its
        // total in bold.
        for (size_t i = 0; i < n; ++i) {
            need[i] = headM.horizontalAdvance(b.columns[i].title);
            if (b.columns[i].total)
                need[i] = std::max(need[i], boldM.horizontalAdvance(totals[i].text()));
        }
        std::vector<bool> figures(n);
        for (size_t i = 0; i < n; ++i)
            figures[i] = isNumericField(rows.field(i));
        // Formatted figures of one length have one width (the digits of the type are all
        // alike), so a long list measures few of them.
        std::vector<QHash<QString, double>> measured(n);
        std::vector<QHash<qsizetype, double>> measuredByLength(n);
        for (qint64 r = 0; r < rows.count(); ++r)
            for (size_t i = 0; i < n; ++i) {
                const QString t = formatForDisplay(rows.field(i), rows.value(r, i));
                double w;
                if (figures[i]) {
                    auto it = measuredByLength[i].find(t.size());
                    if (it == measuredByLength[i].end())
                        it = measuredByLength[i].insert(t.size(), bodyM.horizontalAdvance(t));
                    w = *it;
                } else {
                    auto it = measured[i].find(t);
                    if (it == measured[i].end())
                        it = measured[i].insert(t, bodyM.horizontalAdvance(t));
                    w = *it;
                }
                need[i] = std::max(need[i], w);
            }
        // A hair more, as the edges are added up again from the widths.
        for (double &v : need)
            v = std::ceil(v) + 1;
        // The shares are relative: widths 10, 20 and 10 give a quarter, a half and a quarter of
        // the room left after the padding.
        double share = 0;
        for (const ReportColumn &c : b.columns)
            share += c.width;
        const double pads = 2 * out.pad * double(n);
        const double room = width() - pads;
        std::vector<double> w(n);
        for (size_t i = 0; i < n; ++i)
            w[i] = room * b.columns[i].width / share;
        double needed = 0;
        for (double v : need)
            needed += v;
        // Example: room 100, share widths 50 and 50, needs 70 and 20. The deficit is 20 and the
        // spare 30, so column one gets 70 and column two gives up (50 − 20) × 20/30 = 20, keeping
        // 30; the widths still add up to 100.
        if (needed <= room) {
            // Widen: the columns short of room take it from the others' spare room.
            double deficit = 0, spare = 0;
            for (size_t i = 0; i < n; ++i)
                (need[i] > w[i] ? deficit : spare) += std::abs(need[i] - w[i]);
            for (size_t i = 0; i < n; ++i)
                w[i] = need[i] > w[i] ? need[i]
                                      : w[i] - (w[i] - need[i]) * (spare > 0 ? deficit / spare : 0);
        } else {
            // Smaller type, a little under the exact ratio as text does not scale exactly.
            const double scale = std::max(smallestPoints / bodyPoints,
                                          std::floor(room / needed * 0.97 * 100) / 100);
            for (QFont *f : {&out.head, &out.body, &out.bold})
                f->setPointSizeF(f->pointSizeF() * scale);
            // The needs grow by scale/0.97, a little over the type's own ratio: 500 × 0.77/0.97 ≈
            // 397, under 400, so the widths are stretched in proportion to fill the room.
            for (double &v : need)
                v *= scale / 0.97;
            needed *= scale / 0.97;
            if (needed <= room) {
                for (size_t i = 0; i < n; ++i)
                    w[i] = need[i] * room / needed;
            } else {
                // Wrap: figures keep their width while they leave the names some room; the
                // names share the rest as their shares say.
                double figureNeed = 0, nameShare = 0;
                for (size_t i = 0; i < n; ++i)
                    figures[i] ? figureNeed += need[i] : nameShare += b.columns[i].width;
                out.wraps = true;
                // Figures keep their needed width only when they take at most 60% of the room and
                // some name column has a share. Otherwise every column, figures included, takes
                // its share of the whole room and may wrap.
                const bool keepFigures = figureNeed <= room * 0.6 && nameShare > 0;
                const double rest = room - (keepFigures ? figureNeed : 0);
                const double restShare = keepFigures ? nameShare : share;
                for (size_t i = 0; i < n; ++i)
                    w[i] = keepFigures && figures[i] ? need[i]
                                                     : rest * b.columns[i].width / restShare;
            }
        }
        // Each edge adds a column's width plus its padding on both sides.
        for (size_t i = 0; i < n; ++i)
            out.x[i + 1] = out.x[i] + w[i] + 2 * out.pad;
        return out;
    }

    // Lists repeat their column titles on every page and add their money columns exactly,
    // however many rows.
    bool list(const ReportBlock &b, const ListRows &rows)
    {
        const size_t n = b.columns.size();
        const qint64 count = rows.count();
        // Totals are summed over every row in both passes, because layoutList sizes the totalled
        // columns by their text.
        std::vector<Money> totals(n);
        for (size_t i = 0; i < n; ++i)
            if (b.columns[i].total)
                for (qint64 r = 0; r < count; ++r) {
                    const QVariant v = rows.value(r, i);
                    if (!v.isNull())
                        totals[i] += Money::fromStored(v.toDouble());
                }
        // Measured once, in the pass that counts the pages.
        auto known = m_layouts->find(&b);
        // In the measuring pass m_layouts is the composer's own map, and the layout is computed
        // there. The painting pass finds it through shareLayouts, keyed by the block's address in
        // the definition both composers read.
        if (known == m_layouts->end())
            known = m_layouts->emplace(&b, layoutList(b, rows, totals)).first;
        const ListLayout &layout = known->second;
        const std::vector<double> &x = layout.x;
        std::vector<Qt::Alignment> align(n);
        for (size_t i = 0; i < n; ++i)
            align[i] = b.columns[i].alignGiven || count == 0
                ? b.columns[i].align
                : (isNumericField(rows.field(i)) ? Qt::AlignRight : Qt::AlignLeft);
        // A row is at least 6.2 mm tall; height() grows it for wrapped cells.
        const double rowH = mm(6.2);
        const double pad = layout.pad;
        const auto room = [&](size_t i) {
            return x[i + 1] - x[i] - 2 * pad;
        };
        // A cell's lines at the list's type: one, unless wrapping was the last resort.
        const auto cell = [&](size_t i, const QString &s, const QFont &f) {
            // Passing the font's own size as the smallest keeps the list's type, so a cell too
            // wide wraps instead of shrinking.
            return fit(s, f, room(i), f.pointSizeF());
        };
        // The body cells measured once per text, or once per length for figures.
        const QFontMetricsF bodyMetrics = metrics(layout.body);
        const double bodyLine = bodyMetrics.height();
        std::vector<QHash<QString, double>> measured(n);
        std::vector<QHash<qsizetype, double>> measuredByLength(n);
        std::vector<bool> figures(n);
        for (size_t i = 0; i < n; ++i)
            figures[i] = isNumericField(rows.field(i));
        const auto bodyCell = [&](size_t i, const QString &s) {
            double w;
            if (figures[i]) {
                auto it = measuredByLength[i].find(s.size());
                if (it == measuredByLength[i].end())
                    it = measuredByLength[i].insert(s.size(), bodyMetrics.horizontalAdvance(s));
                w = *it;
            } else {
                auto it = measured[i].find(s);
                if (it == measured[i].end())
                    it = measured[i].insert(s, bodyMetrics.horizontalAdvance(s));
                w = *it;
            }
            // A text that fits on one line and holds no line break skips fitText; any other text
            // is wrapped in its column.
            return w <= room(i) && !s.contains(u'\n')
                ? Fitted{layout.body, QStringList{s}, bodyLine}
                : cell(i, s, layout.body);
        };
        const auto height = [&](const std::vector<Fitted> &cells) {
            double h = 0;
            for (const Fitted &c : cells)
                h = std::max(h, c.height());
            // A row is as tall as its tallest cell plus 1.6 mm, and never less than rowH.
            return std::max(rowH, h + mm(1.6));
        };
        std::vector<Fitted> titles;
        for (size_t i = 0; i < n; ++i)
            titles.push_back(cell(i, b.columns[i].title, layout.head));
        const double headH = height(titles);
        // The heading is drawn again after every page break, with white titles on an accent band.
        auto heading = [&] {
            fill(QRectF(m_left, m_y, width(), headH), Accent);
            for (size_t i = 0; i < n; ++i)
                lines(QRectF(x[i] + pad, m_y + (headH - titles[i].height()) / 2, room(i),
                             titles[i].height()),
                      align[i], titles[i], Qt::white);
            m_y += headH;
        };
        if (count == 0) {
            // An empty list still shows its heading, then a two-row band holding the empty text in
            // bold italic.
            ensure(headH + rowH * 2);
            heading();
            const QRectF r(m_left, m_y, width(), rowH * 2);
            fill(r, Zebra);
            const Fitted t
                = fit(fillReportText(b.empty, m_in.sources), font(10, true, true), width(), 7);
            lines(QRectF(m_left, m_y + (r.height() - t.height()) / 2, width(), t.height()),
                  Qt::AlignHCenter, t, Muted);
            m_y += rowH * 2 + mm(4);
            return true;
        }
        // The heading is kept on the same page as at least one row.
        ensure(headH + rowH);
        heading();
        // Unless the list wraps, every cell takes one line of its column by construction.
        std::vector<Fitted> cells(n);
        for (qint64 r = 0; r < count; ++r) {
            double h = rowH;
            // Cells are fitted row by row only when the layout wraps; otherwise every row is rowH
            // tall and its cells are drawn straight from the values.
            if (layout.wraps) {
                for (size_t i = 0; i < n; ++i)
                    cells[i] = bodyCell(i, formatForDisplay(rows.field(i), rows.value(r, i)));
                h = height(cells);
            }
            // A row that would cross the bottom moves to a new page under a repeated heading. Both
            // passes do this, so their page counts agree.
            if (m_y + h > m_bottom) {
                startPage();
                heading();
            }
            // Only the painting pass draws rows and reports progress; the measuring pass just
            // advances m_y.
            if (m_painter) {
                // Odd rows get the zebra band, counted from the list's first row rather than per
                // page.
                if (r % 2 == 1)
                    fill(QRectF(m_left, m_y, width(), h), Zebra);
                for (size_t i = 0; i < n; ++i) {
                    if (layout.wraps)
                        lines(QRectF(x[i] + pad, m_y + (h - cells[i].height()) / 2, room(i),
                                     cells[i].height()),
                              align[i], cells[i], Ink);
                    else
                        text(QRectF(x[i] + pad, m_y, room(i), h), int(align[i] | Qt::AlignVCenter),
                             formatForDisplay(rows.field(i), rows.value(r, i)), layout.body, Ink);
                }
                // Progress is reported every 500 rows of all lists together and at the last row; a
                // false answer stops the run.
                if (m_progress && (++m_done % 500 == 0 || m_done == m_total)
                    && !m_progress(m_done, m_total))
                    return false;
            }
            m_y += h;
        }
        line(m_left, m_y, m_right, m_y, Accent, mm(0.4));
        const bool anyTotal = std::any_of(b.columns.begin(), b.columns.end(),
                                          [](const ReportColumn &c) { return c.total; });
        if (anyTotal) {
            // first is the first totalled column; the TOTAL label takes the room left of it, but
            // never less than 12 mm.
            size_t first = 0;
            while (first < n && !b.columns[first].total)
                ++first;
            std::vector<Fitted> sums(n);
            for (size_t i = first; i < n; ++i)
                if (b.columns[i].total)
                    sums[i] = cell(i, totals[i].text(), layout.bold);
            const Fitted label
                = fit(QStringLiteral("TOTAL"), layout.bold,
                      std::max(x[first] - m_left - 2 * pad, mm(12)), layout.bold.pointSizeF());
            // The label joins the sums only so that height() counts it.
            sums.push_back(label);
            const double h = height(sums);
            // A totals row that does not fit opens a new page with the heading above it.
            if (m_y + h > m_bottom) {
                startPage();
                heading();
            }
            fill(QRectF(m_left, m_y, width(), h), Band);
            lines(QRectF(m_left + pad, m_y + (h - label.height()) / 2,
                         std::max(x[first] - m_left - 2 * pad, mm(12)), label.height()),
                  Qt::AlignLeft, label, Accent);
            for (size_t i = first; i < n; ++i)
                if (b.columns[i].total)
                    lines(QRectF(x[i] + pad, m_y + (h - sums[i].height()) / 2, room(i),
                                 sums[i].height()),
                          Qt::AlignRight, sums[i], Accent);
            m_y += h;
        }
        if (!b.count.isEmpty()) {
            const Fitted t = fit(QStringLiteral("%1 %2").arg(count).arg(b.count),
                                 font(8.5, false, true), width(), 7);
            const double h = t.height() + mm(2);
            // Only the count line's own height is asked for; it may land on a new page without the
            // list.
            ensure(h);
            lines(QRectF(m_left, m_y + mm(1), width(), t.height()), Qt::AlignRight, t, Muted);
            m_y += h;
        }
        m_y += mm(4);
        return true;
    }

    void card(const ReportBlock &b)
    {
        const double gap = mm(1.6);
        // Captions get 48 mm starting 4 mm in. Values start at 54 mm and end 4 mm before the right
        // margin. Each line is as tall as its taller half plus a 1.6 mm gap.
        const double captionRoom = mm(48);
        const double valueRoom = width() - mm(58);
        std::vector<std::pair<Fitted, Fitted>> rows;
        double linesH = 0;
        for (const auto &[caption, template_] : b.lines) {
            rows.emplace_back(
                fit(caption, font(9), captionRoom, 7),
                fit(fillReportText(template_, m_in.sources), font(10, true), valueRoom, 7.5));
            linesH += std::max(rows.back().first.height(), rows.back().second.height()) + gap;
        }
        const Fitted title
            = fit(fillReportText(b.title, m_in.sources), font(9.5, true), width() - mm(6), 7.5);
        // Without a title no band is drawn; a band, when there is one, is at least 7 mm tall.
        const double titleH = b.title.isEmpty() ? 0 : std::max(mm(7), title.height() + mm(2));
        const double h = titleH + linesH + mm(3);
        // The card is kept whole: if it does not fit, it moves to the next page in one piece.
        ensure(h + mm(2));
        const QRectF box(m_left, m_y, width(), h);
        if (titleH > 0) {
            fill(QRectF(m_left, m_y, width(), titleH), Band);
            lines(QRectF(m_left + mm(3), m_y + (titleH - title.height()) / 2, width() - mm(6),
                         title.height()),
                  Qt::AlignLeft, title, Accent);
        }
        double y = m_y + titleH + mm(1.5);
        for (const auto &[caption, value] : rows) {
            const double lineH = std::max(caption.height(), value.height()) + gap;
            lines(QRectF(m_left + mm(4), y + gap / 2, captionRoom, caption.height()), Qt::AlignLeft,
                  caption, Muted);
            lines(QRectF(m_left + mm(54), y + gap / 2, valueRoom, value.height()), Qt::AlignLeft,
                  value, Ink);
            y += lineH;
        }
        // The frame is drawn last, over the band and the lines.
        frame(box, Rule, mm(0.3), mm(1.5));
        m_y += h + mm(4);
    }

    // The figures a receipt is read for, side by side; the last one stands out.
    void amounts(const ReportBlock &b)
    {
        const double gap = mm(4);
        const double n = double(b.lines.size());
        // The boxes share the width equally, 4 mm apart: 180 mm and three amounts give (180 − 8) /
        // 3 ≈ 57.3 mm each.
        const double w = (width() - gap * (n - 1)) / n;
        const double room = w - mm(4);
        std::vector<std::pair<Fitted, Fitted>> boxes;
        double labelsH = 0, valuesH = 0;
        for (const auto &[label, template_] : b.lines) {
            boxes.emplace_back(
                fit(label.toUpper(), font(8.5, true), room, 6.5),
                fit(fillReportText(template_, m_in.sources), font(14, true), room, 8));
            labelsH = std::max(labelsH, boxes.back().first.height());
            valuesH = std::max(valuesH, boxes.back().second.height());
        }
        // Every box takes the tallest label plus the tallest value plus 7 mm, and is at least 20
        // mm tall.
        const double h = std::max(mm(20), labelsH + valuesH + mm(7));
        ensure(h + mm(2));
        double x = m_left;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const bool last = i + 1 == boxes.size();
            const auto &[label, value] = boxes[i];
            // The last amount is filled with the accent colour and written in white.
            fill(QRectF(x, m_y, w, h), last ? Accent : Band);
            lines(QRectF(x + mm(2), m_y + mm(2.5), room, label.height()), Qt::AlignHCenter, label,
                  last ? Qt::white : Muted);
            // Each value is centred within the height of the tallest value, so values of different
            // heights line up across the boxes.
            lines(QRectF(x + mm(2), m_y + mm(3.5) + labelsH + (valuesH - value.height()) / 2, room,
                         value.height()),
                  Qt::AlignHCenter, value, last ? Qt::white : Accent);
            x += w + gap;
        }
        m_y += h + mm(5);
    }

    // Large and framed, so that nobody takes the copy for the original.
    void stamp(const QString &text)
    {
        // 30 points bold, shrinking no lower than 18, inside a frame with 6 mm of room on each
        // side.
        const Fitted t = fit(text, font(30, true), width() - mm(12), 18);
        const double h = t.height() + mm(8);
        ensure(h + mm(2));
        const QRectF box(m_left, m_y, width(), h);
        frame(box, Accent, mm(0.8), mm(2));
        lines(QRectF(m_left + mm(6), m_y + mm(4), width() - mm(12), t.height()), Qt::AlignHCenter,
              t, Accent);
        m_y += h + mm(4);
    }

    void signature(const QString &caption)
    {
        // A 75 mm box against the right margin: the caption on top, then a framed space of 24 −
        // 1.5 = 22.5 mm to sign in.
        const Fitted t = fit(caption, font(9, true), mm(75), 7);
        const double h = mm(24) + t.height();
        ensure(h);
        const QRectF r(m_right - mm(75), m_y, mm(75), h);
        lines(QRectF(r.left(), r.top() + mm(0.5), r.width(), t.height()), Qt::AlignHCenter, t,
              Muted);
        frame(QRectF(r.left(), r.top() + t.height() + mm(1.5), r.width(), h - t.height() - mm(1.5)),
              Rule, mm(0.3), mm(1.5));
        m_y += h + mm(4);
    }

    const ReportDefinition &m_def;
    const ReportInputs &m_in;
    QPagedPaintDevice &m_device;
    // Null except in the painting pass, when the caller asks for the drawn texts.
    PlacedTexts *m_placed = nullptr;
    std::map<const ReportBlock *, ListLayout> m_ownLayouts;
    // Points at m_ownLayouts unless shareLayouts moved it to the measuring composer's map, which
    // must then outlive this composer's run.
    std::map<const ReportBlock *, ListLayout> *m_layouts = &m_ownLayouts;
    QPainter *m_painter = nullptr;
    ReportProgress m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
    double m_dpmm = 1;
    QRectF m_page;
    double m_left = 0;
    double m_right = 0;
    double m_y = 0;
    double m_bottom = 0;
    int m_pageNumber = 0;
    // Zero while measuring, which leaves the page total out of the footer.
    int m_pages = 0;
    QStringList m_header;
    QStringList m_footer;
    QString m_title;
    QString m_subtitle;
    QString m_printed;
};

} // namespace

void readPrintSettings(const Table &settings, ReportInputs &inputs)
{
    namespace P = fields::Parametres;
    inputs.header.clear();
    inputs.footer.clear();
    // Header and footer come from five settings fields each. Blank ones stay in the lists, and the
    // composer and walkers drop them.
    for (QStringView f : {P::NT1, P::NT2, P::NT3, P::NT4, P::NT5})
        inputs.header << settings.findValue(Where(), f).toString();
    for (QStringView f : {P::PI1, P::PI2, P::PI3, P::PI4, P::PI5})
        inputs.footer << settings.findValue(Where(), f).toString();
    while (inputs.header.size() < 5)
        inputs.header << QString();
    // An empty or unreadable logo gives a null image. No logo is then drawn, and the header lines
    // use the full width.
    inputs.logo = QImage::fromData(settings.findValue(Where(), P::LOGO).toByteArray());
}

RenderResult renderReport(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error, const ReportProgress &progress,
                          PlacedTexts *placed)
{
    // Badge reports are laid out by renderBadges and never reach the page setup below.
    if (definition.badge)
        return renderBadges(definition, inputs, device, error, progress, placed);
    // A4 without device margins: the composer keeps its own 15 mm side margins and 12 mm top and
    // bottom.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4),
                    definition.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    Composer measure(definition, inputs, device);
    // The measuring pass runs with no painter, no page total and no progress; it counts the pages
    // and fills the list layouts.
    measure.run(nullptr, 0, {});
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Impossible de commencer l'impression de l'état « %1 ».")
                     .arg(definition.name);
        return RenderResult::Failed;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    Composer paint(definition, inputs, device, placed);
    // The painting composer reuses the measured list layouts, so its page breaks match the total
    // it prints.
    paint.shareLayouts(measure);
    const bool whole = paint.run(&painter, measure.pagesUsed(), progress);
    painter.end();
    // Cancelled when the progress callback stopped the painting pass.
    return whole ? RenderResult::Done : RenderResult::Cancelled;
}

} // namespace tavelo
