#include "reportrenderer.h"

#include "barcode.h"
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "reportattendance.h"
#include "reportrows.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tavelo {

namespace {

const QColor Ink(0x1d, 0x25, 0x30);
const QColor Accent(0x1f, 0x3a, 0x5f);
const QColor Muted(0x5b, 0x67, 0x75);
const QColor Band(0xe8, 0xed, 0xf3);
const QColor Zebra(0xf5, 0xf7, 0xfa);
const QColor Rule(0xc3, 0xcc, 0xd6);

// Lays the report out in two passes over the same steps: the first only measures, to know
// the number of pages; the second paints.
class Composer
{
public:
    Composer(const ReportDefinition &definition, const ReportInputs &inputs,
             QPagedPaintDevice &device)
        : m_def(definition)
        , m_in(inputs)
        , m_device(device)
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
        m_progress = painter ? progress : ReportProgress();
        m_done = 0;
        m_total = 0;
        std::vector<std::unique_ptr<ListRows>> lists;
        for (const ReportBlock &b : m_def.blocks) {
            lists.push_back(b.kind == ReportBlock::Kind::Table
                                    || b.kind == ReportBlock::Kind::Attendance
                                ? std::make_unique<ListRows>(b, m_in.sources)
                                : nullptr);
            if (lists.back())
                m_total += lists.back()->count();
        }
        startPage();
        for (size_t i = 0; i < m_def.blocks.size(); ++i) {
            const ReportBlock &b = m_def.blocks[i];
            if (!b.condition.isEmpty() && fillReportText(b.condition, m_in.sources).isEmpty())
                continue;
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
            case ReportBlock::Kind::Attendance: {
                Surface surface(*this);
                drawAttendanceGrid(surface, b, *lists[i], m_in.sources);
                break;
            }
            }
            if (!going)
                return false;
        }
        finishPage();
        return true;
    }

    int pagesUsed() const { return m_pageNumber; }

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

    void text(const QRectF &r, int flags, const QString &s, const QFont &f, const QColor &c)
    {
        if (!m_painter)
            return;
        m_painter->setFont(f);
        m_painter->setPen(c);
        m_painter->drawText(r, flags, s);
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

    double footerTop() const
    {
        const double lines = metrics(font(7.5)).height() * double(m_footer.size());
        return m_page.height() - mm(12) - metrics(font(7.5)).height() - lines - mm(3);
    }

    void startPage()
    {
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
            size.scale(mm(34), logoHeight, Qt::KeepAspectRatio);
            if (m_painter)
                m_painter->drawImage(QRectF(QPointF(m_left, y), size), m_in.logo);
        }
        // Centred on the page, clear of the logo; a long line is set smaller, then cut.
        const double side = m_in.logo.isNull() ? 0 : mm(36);
        const double room = width() - 2 * side;
        for (qsizetype i = 0; i < m_header.size(); ++i) {
            QFont f = i == 0 ? font(13, true) : font(9);
            while (f.pointSizeF() > 7 && metrics(f).horizontalAdvance(m_header[i]) > room)
                f.setPointSizeF(f.pointSizeF() - 0.5);
            const double h = metrics(f).height();
            text(QRectF(m_left + side, textTop, room, h), Qt::AlignHCenter | Qt::AlignVCenter,
                 metrics(f).elidedText(m_header[i], Qt::ElideRight, room), f,
                 i == 0 ? Accent : Ink);
            textTop += h;
        }
        y = std::max(textTop, m_in.logo.isNull() ? textTop : y + logoHeight) + mm(2.5);
        line(m_left, y, m_right, y, Accent, mm(0.6));
        y += mm(5);
        if (!m_title.isEmpty()) {
            const QFont f = font(15, true);
            const double h = metrics(f).height();
            text(QRectF(m_left, y, width(), h), Qt::AlignHCenter, m_title, f, Accent);
            y += h;
        }
        if (!m_subtitle.isEmpty()) {
            const QFont f = font(10);
            const double h = metrics(f).height();
            text(QRectF(m_left, y, width(), h), Qt::AlignHCenter, m_subtitle, f, Muted);
            y += h;
        }
        m_y = y + mm(5);
        m_bottom = footerTop() - mm(3);
    }

    void finishPage()
    {
        const double top = footerTop();
        line(m_left, top, m_right, top, Rule, mm(0.3));
        double y = top + mm(1.5);
        const QFont small = font(7.5);
        const double h = metrics(small).height();
        for (const QString &s : std::as_const(m_footer)) {
            text(QRectF(m_left, y, width(), h), Qt::AlignHCenter, s, small, Muted);
            y += h;
        }
        text(QRectF(m_left, y + mm(1), width(), h), Qt::AlignLeft, m_printed, small, Muted);
        text(QRectF(m_left, y + mm(1), width(), h), Qt::AlignRight,
             m_pages > 0 ? QStringLiteral("Page %1 / %2").arg(m_pageNumber).arg(m_pages)
                         : QStringLiteral("Page %1").arg(m_pageNumber),
             font(7.5, true), Muted);
    }

    void ensure(double height)
    {
        if (m_y + height > m_bottom)
            startPage();
    }

    void sectionTitle(const QString &s)
    {
        const QFont f = font(10, true);
        const double h = metrics(f).height() + mm(2);
        ensure(h + mm(12));
        text(QRectF(m_left, m_y, width(), h), Qt::AlignLeft | Qt::AlignVCenter, s, f, Accent);
        m_y += h;
        line(m_left, m_y, m_left + mm(25), m_y, Accent, mm(0.5));
        m_y += mm(2);
    }

    void paragraph(const QString &s)
    {
        const QFont f = font(10);
        const QRectF r(m_left, m_y, width(), m_bottom);
        const double h = metrics(f).boundingRect(r, Qt::TextWordWrap, s).height();
        ensure(h);
        text(QRectF(m_left, m_y, width(), h), Qt::TextWordWrap | Qt::AlignHCenter, s, f, Ink);
        m_y += h + mm(3);
    }

    // Lists repeat their column titles on every page and add their money columns in whole
    // centimes, exact however many rows.
    bool list(const ReportBlock &b, const ListRows &rows)
    {
        const size_t n = b.columns.size();
        double share = 0;
        for (const ReportColumn &c : b.columns)
            share += c.width;
        std::vector<double> x(n + 1, m_left);
        for (size_t i = 0; i < n; ++i)
            x[i + 1] = x[i] + width() * b.columns[i].width / share;
        std::vector<Qt::Alignment> align(n);
        const qint64 count = rows.count();
        for (size_t i = 0; i < n; ++i)
            align[i] = b.columns[i].alignGiven || count == 0
                ? b.columns[i].align
                : (isNumericField(rows.field(i)) ? Qt::AlignRight : Qt::AlignLeft);
        const QFont head = font(7.5, true);
        const QFont body = font(8.5);
        const QFont bold = font(8.5, true);
        const QFontMetricsF bodyMetrics = metrics(body);
        const double rowH = mm(6.2);
        const double pad = mm(1.2);
        auto heading = [&] {
            fill(QRectF(m_left, m_y, width(), rowH), Accent);
            for (size_t i = 0; i < n; ++i)
                text(QRectF(x[i] + pad, m_y, x[i + 1] - x[i] - 2 * pad, rowH),
                     align[i] | Qt::AlignVCenter, b.columns[i].title, head, Qt::white);
            m_y += rowH;
        };
        if (count == 0) {
            ensure(rowH * 3);
            heading();
            const QRectF r(m_left, m_y, width(), rowH * 2);
            fill(r, Zebra);
            text(r, Qt::AlignCenter, fillReportText(b.empty, m_in.sources), font(10, true, true),
                 Muted);
            m_y += rowH * 2 + mm(4);
            return true;
        }
        std::vector<qint64> totals(n, 0);
        ensure(rowH * 2);
        heading();
        for (qint64 r = 0; r < count; ++r) {
            if (m_y + rowH > m_bottom) {
                startPage();
                heading();
            }
            if (m_painter) {
                if (r % 2 == 1)
                    fill(QRectF(m_left, m_y, width(), rowH), Zebra);
                m_painter->setFont(body);
                m_painter->setPen(Ink);
                for (size_t i = 0; i < n; ++i) {
                    const QVariant v = rows.value(r, i);
                    if (b.columns[i].total && !v.isNull())
                        totals[i] += toCentimes(v.toDouble());
                    const QString s = formatForDisplay(rows.field(i), v);
                    const double w = x[i + 1] - x[i] - 2 * pad;
                    m_painter->drawText(QRectF(x[i] + pad, m_y, w, rowH),
                                        int(align[i] | Qt::AlignVCenter),
                                        bodyMetrics.elidedText(s, Qt::ElideRight, w));
                }
                if (m_progress && (++m_done % 500 == 0 || m_done == m_total)
                    && !m_progress(m_done, m_total))
                    return false;
            }
            m_y += rowH;
        }
        line(m_left, m_y, m_right, m_y, Accent, mm(0.4));
        const bool anyTotal = std::any_of(b.columns.begin(), b.columns.end(),
                                          [](const ReportColumn &c) { return c.total; });
        if (anyTotal) {
            if (m_y + rowH > m_bottom) {
                startPage();
                heading();
            }
            fill(QRectF(m_left, m_y, width(), rowH), Band);
            size_t first = 0;
            while (first < n && !b.columns[first].total)
                ++first;
            text(QRectF(m_left + pad, m_y, x[first] - m_left - 2 * pad, rowH),
                 Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TOTAL"), bold, Accent);
            for (size_t i = first; i < n; ++i)
                if (b.columns[i].total)
                    text(QRectF(x[i] + pad, m_y, x[i + 1] - x[i] - 2 * pad, rowH),
                         Qt::AlignRight | Qt::AlignVCenter, formatMoney(fromCentimes(totals[i])),
                         bold, Accent);
            m_y += rowH;
        }
        if (!b.count.isEmpty()) {
            const double h = bodyMetrics.height() + mm(2);
            ensure(h);
            text(QRectF(m_left, m_y + mm(1), width(), h), Qt::AlignRight,
                 QStringLiteral("%1 %2").arg(count).arg(b.count), font(8.5, false, true), Muted);
            m_y += h;
        }
        m_y += mm(4);
        return true;
    }

    void card(const ReportBlock &b)
    {
        const QFont label = font(9);
        const QFont value = font(10, true);
        const double lineH = metrics(value).height() + mm(1.6);
        const double titleH = b.title.isEmpty() ? 0 : mm(7);
        const double h = titleH + lineH * double(b.lines.size()) + mm(3);
        ensure(h + mm(2));
        const QRectF box(m_left, m_y, width(), h);
        if (titleH > 0) {
            fill(QRectF(m_left, m_y, width(), titleH), Band);
            text(QRectF(m_left + mm(3), m_y, width() - mm(6), titleH),
                 Qt::AlignLeft | Qt::AlignVCenter, fillReportText(b.title, m_in.sources),
                 font(9.5, true), Accent);
        }
        double y = m_y + titleH + mm(1.5);
        for (const auto &[caption, template_] : b.lines) {
            text(QRectF(m_left + mm(4), y, mm(48), lineH), Qt::AlignLeft | Qt::AlignVCenter,
                 caption, label, Muted);
            text(QRectF(m_left + mm(54), y, width() - mm(58), lineH),
                 Qt::AlignLeft | Qt::AlignVCenter, fillReportText(template_, m_in.sources), value,
                 Ink);
            y += lineH;
        }
        frame(box, Rule, mm(0.3), mm(1.5));
        m_y += h + mm(4);
    }

    // The figures a receipt is read for, side by side; the last one stands out.
    void amounts(const ReportBlock &b)
    {
        const double h = mm(20);
        ensure(h + mm(2));
        const double gap = mm(4);
        const double n = double(b.lines.size());
        const double w = (width() - gap * (n - 1)) / n;
        double x = m_left;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const bool last = i + 1 == b.lines.size();
            const QRectF r(x, m_y, w, h);
            fill(r, last ? Accent : Band);
            text(QRectF(x, m_y + mm(2.5), w, mm(6)), Qt::AlignHCenter | Qt::AlignVCenter,
                 b.lines[i].first.toUpper(), font(8.5, true), last ? Qt::white : Muted);
            text(QRectF(x, m_y + mm(9), w, mm(8)), Qt::AlignHCenter | Qt::AlignVCenter,
                 fillReportText(b.lines[i].second, m_in.sources), font(14, true),
                 last ? Qt::white : Accent);
            x += w + gap;
        }
        m_y += h + mm(5);
    }

    void signature(const QString &caption)
    {
        const double h = mm(30);
        ensure(h);
        const QRectF r(m_right - mm(75), m_y, mm(75), h);
        text(QRectF(r.left(), r.top(), r.width(), mm(6)), Qt::AlignHCenter | Qt::AlignVCenter,
             caption, font(9, true), Muted);
        frame(QRectF(r.left(), r.top() + mm(7), r.width(), h - mm(7)), Rule, mm(0.3), mm(1.5));
        m_y += h + mm(4);
    }

    const ReportDefinition &m_def;
    const ReportInputs &m_in;
    QPagedPaintDevice &m_device;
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
    int m_pages = 0;
    QStringList m_header;
    QStringList m_footer;
    QString m_title;
    QString m_subtitle;
    QString m_printed;
};

// Badges: ID-1 cards. One card prints on a page of its own size, for a card printer; more are
// set ten to an A4 sheet, two across, with room to cut between them.
constexpr double CardWidth = 85.6;
constexpr double CardHeight = 54.0;
constexpr int CardsAcross = 2;
constexpr int CardsDown = 5;
constexpr double CardGap = 4.0;

class BadgePainter
{
public:
    BadgePainter(const ReportBadge &badge, const ReportInputs &inputs, const Table &table,
                 QPagedPaintDevice &device)
        : m_badge(badge)
        , m_in(inputs)
        , m_table(table)
        , m_dpmm(device.logicalDpiY() / 25.4)
    {
        for (const QString &line : inputs.header)
            if (!line.trimmed().isEmpty()) {
                m_school = line.trimmed();
                break;
            }
    }

    double mm(double v) const { return v * m_dpmm; }

    QString text(int row, const QString &field) const
    {
        const int index = m_table.fieldIndex(field);
        return formatForDisplay(m_table.def().fields[size_t(index)], m_table.valueAt(row, index));
    }

    void paint(QPainter &p, int row, const QPointF &at) const
    {
        const QRectF card(at, QSizeF(mm(CardWidth), mm(CardHeight)));
        p.save();
        QPainterPath outline;
        outline.addRoundedRect(card, mm(3), mm(3));
        p.setClipPath(outline);
        p.fillRect(card, Qt::white);
        // The school's band.
        const QRectF band(card.left(), card.top(), card.width(), mm(11));
        p.fillRect(band, Accent);
        double textLeft = card.left() + mm(3);
        if (!m_in.logo.isNull()) {
            QSizeF size = m_in.logo.size();
            size.scale(mm(14), mm(8.5), Qt::KeepAspectRatio);
            const QRectF logo(QPointF(card.left() + mm(2.5), band.center().y() - size.height() / 2),
                              size);
            p.fillRect(logo.adjusted(-mm(0.4), -mm(0.4), mm(0.4), mm(0.4)), Qt::white);
            p.drawImage(logo, m_in.logo);
            textLeft = logo.right() + mm(2.5);
        }
        const double textWidth = card.right() - mm(3) - textLeft;
        QFont school = font(8, true);
        while (school.pointSizeF() > 5.5
               && QFontMetricsF(school, p.device()).horizontalAdvance(m_school) > textWidth)
            school.setPointSizeF(school.pointSizeF() - 0.25);
        const QFontMetricsF schoolMetrics(school, p.device());
        p.setPen(Qt::white);
        p.setFont(school);
        p.drawText(QRectF(textLeft, band.top() + mm(1.2), textWidth, mm(5)),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   schoolMetrics.elidedText(m_school, Qt::ElideRight, textWidth));
        p.setFont(font(5.5, false));
        p.drawText(QRectF(textLeft, band.top() + mm(5.6), textWidth, mm(4)),
                   Qt::AlignLeft | Qt::AlignVCenter, m_badge.title);
        // The photograph, or its empty frame.
        const QRectF photo(card.left() + mm(3), band.bottom() + mm(2.5), mm(21), mm(26));
        p.fillRect(photo, Band);
        if (!m_badge.photo.isEmpty()) {
            const QImage picture = QImage::fromData(
                m_table.valueAt(row, m_table.fieldIndex(m_badge.photo)).toByteArray());
            if (!picture.isNull()) {
                const QSizeF size
                    = QSizeF(picture.size()).scaled(photo.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(photo.center() - QPointF(size.width(), size.height()) / 2, size),
                            picture);
            }
        }
        p.setPen(QPen(Rule, mm(0.2)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(photo);
        // Name and the lines beside the photograph.
        const double left = photo.right() + mm(3);
        const double width = card.right() - mm(3) - left;
        double y = photo.top();
        QFont name = font(9.5, true);
        const QString fullName = text(row, m_badge.name);
        while (name.pointSizeF() > 6.5
               && QFontMetricsF(name, p.device()).horizontalAdvance(fullName) > width)
            name.setPointSizeF(name.pointSizeF() - 0.5);
        p.setFont(name);
        p.setPen(Ink);
        p.drawText(QRectF(left, y, width, mm(5)), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(name, p.device()).elidedText(fullName, Qt::ElideRight, width));
        y += mm(6);
        for (const auto &[label, field] : m_badge.lines) {
            p.setFont(font(5.5));
            p.setPen(Muted);
            p.drawText(QRectF(left, y, width, mm(2.6)), Qt::AlignLeft | Qt::AlignVCenter,
                       label.toUpper());
            p.setFont(font(7.5, true));
            p.setPen(Ink);
            p.drawText(QRectF(left, y + mm(2.4), width, mm(3.4)), Qt::AlignLeft | Qt::AlignVCenter,
                       text(row, field));
            y += mm(6.2);
        }
        // The bar code along the bottom, its number under it.
        const QString number = text(row, m_badge.number);
        const BarCode code = encodeCode128(number);
        const QRectF bars(left - mm(1), card.bottom() - mm(14.5), width + mm(1), mm(9));
        if (code.error.isEmpty() && code.modules > 0) {
            const double module = bars.width() / code.modules;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const BarCode::Bar &b : code.bars)
                p.drawRect(QRectF(bars.left() + b.start * module, bars.top(), b.width * module,
                                  bars.height()));
        }
        p.setFont(font(7, true));
        p.setPen(Ink);
        p.drawText(QRectF(bars.left(), bars.bottom() + mm(0.3), bars.width(), mm(3.5)),
                   Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("N° %1").arg(number));
        p.restore();
        p.setPen(QPen(Rule, mm(0.25)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card, mm(3), mm(3));
    }

private:
    static QFont font(double points, bool bold = false)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    const ReportBadge &m_badge;
    const ReportInputs &m_in;
    const Table &m_table;
    double m_dpmm;
    QString m_school;
};

RenderResult renderBadges(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error, const ReportProgress &progress)
{
    Table *table = inputs.sources.table ? inputs.sources.table(definition.table) : nullptr;
    if (!table || table->RecordCount() == 0) {
        *error = QStringLiteral("Aucun badge à imprimer.");
        return RenderResult::Failed;
    }
    std::vector<int> rows;
    if (inputs.sources.values.value(QStringLiteral("TousLesBadges")).toBool()) {
        for (int r = 0; r < table->RecordCount(); ++r)
            rows.push_back(r);
    } else {
        rows.push_back(std::max(0, table->currentPosition()));
    }
    const bool single = rows.size() == 1;
    device.setPageLayout(
        single
            ? QPageLayout(QPageSize(QSizeF(CardWidth, CardHeight), QPageSize::Millimeter,
                                    QStringLiteral("ID-1")),
                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))
            : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Impossible de commencer l'impression de l'état « %1 ».")
                     .arg(definition.name);
        return RenderResult::Failed;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    BadgePainter badge(*definition.badge, inputs, *table, device);
    const double left = (210.0 - CardsAcross * CardWidth - (CardsAcross - 1) * CardGap) / 2;
    const double top = (297.0 - CardsDown * CardHeight - (CardsDown - 1) * CardGap) / 2;
    const int perPage = CardsAcross * CardsDown;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int place = int(i % size_t(perPage));
        if (i > 0 && place == 0)
            device.newPage();
        const QPointF at = single
            ? QPointF(0, 0)
            : QPointF(badge.mm(left + (place % CardsAcross) * (CardWidth + CardGap)),
                      badge.mm(top + (place / CardsAcross) * (CardHeight + CardGap)));
        badge.paint(painter, rows[i], at);
        if (progress && !progress(qint64(i + 1), qint64(rows.size()))) {
            painter.end();
            return RenderResult::Cancelled;
        }
    }
    painter.end();
    return RenderResult::Done;
}

} // namespace

void readPrintSettings(const Table &settings, ReportInputs &inputs)
{
    namespace P = fields::Parametres;
    inputs.header.clear();
    inputs.footer.clear();
    for (QStringView f : {P::NT1, P::NT2, P::NT3, P::NT4, P::NT5})
        inputs.header << settings.findValue(QString(), f).toString();
    for (QStringView f : {P::PI1, P::PI2, P::PI3, P::PI4, P::PI5})
        inputs.footer << settings.findValue(QString(), f).toString();
    while (inputs.header.size() < 5)
        inputs.header << QString();
    inputs.logo = QImage::fromData(settings.findValue(QString(), P::LOGO).toByteArray());
}

RenderResult renderReport(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error, const ReportProgress &progress)
{
    if (definition.badge)
        return renderBadges(definition, inputs, device, error, progress);
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4),
                    definition.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    Composer measure(definition, inputs, device);
    measure.run(nullptr, 0, {});
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Impossible de commencer l'impression de l'état « %1 ».")
                     .arg(definition.name);
        return RenderResult::Failed;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    Composer paint(definition, inputs, device);
    const bool whole = paint.run(&painter, measure.pagesUsed(), progress);
    painter.end();
    return whole ? RenderResult::Done : RenderResult::Cancelled;
}

} // namespace tavelo
