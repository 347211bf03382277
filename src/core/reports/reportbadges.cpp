/*
 * Prints ID-1 badge cards for rows of a table. renderBadges picks the rows and the page layout,
 * and one BadgePainter draws each card at its place on the page. A card is built from the top
 * down: the school band with an optional logo, the photograph frame, then the name and labelled
 * lines, set smaller until they clear the bar code, and last the Code 128 of the number with its
 * caption. When a PlacedTexts list is given, each drawn line is recorded with its room and
 * measured width; lines drawn through `put` also record how far they run below their floor.
 */
#include "reportbadges.h"

#include "barcode.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "reportpalette.h"
#include "reporttextfit.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>
#include <vector>

namespace tavelo {

namespace {

using namespace palette;
using detail::Fitted;
using detail::fitText;

// Badges: ID-1 cards. One card prints on a page of its own size, for a card printer; more are
// set ten to an A4 sheet, two across, with room to cut between them.
constexpr double CardWidth = 85.6;
// These are the ID-1 card's outer measurements in millimetres.
constexpr double CardHeight = 54.0;
constexpr int CardsAcross = 2;
constexpr int CardsDown = 5;
// The gap in millimetres between cards on the A4 sheet, both across and down.
constexpr double CardGap = 4.0;

// Keeps references to the badge, the inputs and the table, so all three must outlive the painter.
// Millimetres are converted with the device's vertical logical DPI.
class BadgePainter
{
public:
    BadgePainter(const ReportBadge &badge, const ReportInputs &inputs, const Table &table,
                 QPagedPaintDevice &device, PlacedTexts *placed)
        : m_badge(badge)
        , m_in(inputs)
        , m_table(table)
        , m_dpmm(device.logicalDpiY() / 25.4)
        , m_placed(placed)
    {
        // The school's name is the first non-blank header line, trimmed; it stays empty when every
        // line is blank.
        for (const QString &line : inputs.header)
            if (!line.trimmed().isEmpty()) {
                m_school = line.trimmed();
                break;
            }
    }

    // Converts millimetres to device units; at 300 dpi, for example, 1 mm is about 11.8 units.
    double mm(double v) const { return v * m_dpmm; }

    // The value is formatted through the field's own definition, so it reads as it does on screen.
    QString text(int row, const QString &field) const
    {
        const int index = m_table.fieldIndex(field);
        return formatForDisplay(m_table.def().fields[size_t(index)], m_table.valueAt(row, index));
    }

    // Draws the lines of `t` from `top`, each in `room` from `left`; returns the bottom.
    // Draws `t` from `top` down; its lines are to end above `floor`.
    double put(QPainter &p, double left, double top, double room, const Fitted &t,
               double floor = std::numeric_limits<double>::max()) const
    {
        p.setFont(t.font);
        for (const QString &l : t.lines) {
            p.drawText(QRectF(left, top, room, t.lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, l);
            // The recorded overflow is how far the line's bottom passes `floor`, or 0 when it ends
            // above it; the default floor makes it always 0.
            if (m_placed)
                m_placed->push_back({l, room,
                                     QFontMetricsF(t.font, p.device()).horizontalAdvance(l),
                                     std::max(0.0, top + t.lineHeight - floor)});
            // The returned bottom lets calls chain: at 629 the school's bottom plus 0.2 mm becomes
            // the title's top.
            top += t.lineHeight;
        }
        return top;
    }

    void paint(QPainter &p, int row, const QPointF &at) const
    {
        const QRectF card(at, QSizeF(mm(CardWidth), mm(CardHeight)));
        // save and restore bracket the clip path; the outline is stroked after restore, so its
        // stroke is not cut.
        p.save();
        QPainterPath outline;
        outline.addRoundedRect(card, mm(3), mm(3));
        // Clipping to the rounded outline makes the white fill, the band and the photograph follow
        // the card's rounded corners.
        p.setClipPath(outline);
        p.fillRect(card, Qt::white);
        double textLeft = card.left() + mm(3);
        // With a logo, the band's text starts 19 mm in: a 2.5 mm margin, the 14 mm logo and a 2.5
        // mm gap. Without one it starts 3 mm in.
        if (!m_in.logo.isNull())
            textLeft = card.left() + mm(2.5) + mm(14) + mm(2.5);
        const double textWidth = card.right() - mm(3) - textLeft;
        // The school's band, deeper when its name takes several lines.
        const Fitted school = fitText(m_school, font(8, true), textWidth, 5, p.device());
        const Fitted title = fitText(m_badge.title, font(5.5), textWidth, 4.5, p.device());
        // The band is at least 11 mm deep; otherwise it is the two texts plus 2.6 mm, that is 1.2
        // mm above, 0.2 mm between them and 1.2 mm below.
        const QRectF band(card.left(), card.top(), card.width(),
                          std::max(mm(11), school.height() + title.height() + mm(2.6)));
        p.fillRect(band, Accent);
        if (!m_in.logo.isNull()) {
            QSizeF size = m_in.logo.size();
            // The logo fits in 14 by 8.5 mm with its proportions kept, is centred vertically in
            // the band, and sits on a white border 0.4 mm wide.
            size.scale(mm(14), mm(8.5), Qt::KeepAspectRatio);
            const QRectF logo(QPointF(card.left() + mm(2.5), band.center().y() - size.height() / 2),
                              size);
            p.fillRect(logo.adjusted(-mm(0.4), -mm(0.4), mm(0.4), mm(0.4)), Qt::white);
            p.drawImage(logo, m_in.logo);
        }
        p.setPen(Qt::white);
        put(p, textLeft, put(p, textLeft, band.top() + mm(1.2), textWidth, school) + mm(0.2),
            textWidth, title);
        // The photograph, or its empty frame.
        const QRectF photo(card.left() + mm(3), band.bottom() + mm(2.5), mm(21), mm(26));
        // The frame is filled first, so an empty photo field or an image that cannot be decoded
        // still leaves a visible frame.
        p.fillRect(photo, Band);
        if (!m_badge.photo.isEmpty()) {
            const QImage picture = QImage::fromData(
                m_table.valueAt(row, m_table.fieldIndex(m_badge.photo)).toByteArray());
            if (!picture.isNull()) {
                // The picture is scaled to fit the frame with its proportions kept, then centred
                // in it.
                const QSizeF size
                    = QSizeF(picture.size()).scaled(photo.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(photo.center() - QPointF(size.width(), size.height()) / 2, size),
                            picture);
            }
        }
        p.setPen(QPen(Rule, mm(0.2)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(photo);
        // Name and the lines beside the photograph, above the bar code. Long texts are set
        // smaller, then wrapped; should the block still run into the bar code, the whole block
        // is set smaller again, so that nothing leaves the card.
        const double left = photo.right() + mm(3);
        const double width = card.right() - mm(3) - left;
        // The bar code area begins 14.5 mm above the card's bottom and is 9 mm high, leaving 5.5
        // mm below for the caption. It starts 1 mm left of the text column.
        const QRectF bars(left - mm(1), card.bottom() - mm(14.5), width + mm(1), mm(9));
        struct Piece
        {
            Fitted text;
            QColor color;
            double after = 0;
        };
        std::vector<Piece> block;
        // Each try rebuilds the whole block at a scale 0.05 smaller. If no scale fits, the block
        // from the last try is drawn as it is.
        for (double scale = 1; scale > 0.3; scale -= 0.05) {
            block.clear();
            block.push_back({fitText(text(row, m_badge.name), font(9.5 * scale, true), width,
                                     5.5 * scale, p.device()),
                             Ink, mm(1) * scale});
            // Each badge line gives two pieces: its label in capitals in the muted colour, then
            // its value in bold ink followed by 0.6 mm of space.
            for (const auto &[label, field] : m_badge.lines) {
                block.push_back(
                    {fitText(label.toUpper(), font(5.5 * scale), width, 4.5 * scale, p.device()),
                     Muted, 0});
                block.push_back({fitText(text(row, field), font(7.5 * scale, true), width,
                                         5.5 * scale, p.device()),
                                 Ink, mm(0.6) * scale});
            }
            double height = 0;
            for (const Piece &piece : block)
                height += piece.text.height() + piece.after;
            // The block fits when, starting at the photograph's top, it ends at least 0.5 mm above
            // the bars.
            if (photo.top() + height <= bars.top() - mm(0.5))
                break;
        }
        double y = photo.top();
        for (const Piece &piece : block) {
            p.setPen(piece.color);
            // The bars' top is the floor, so any line that runs into the bar code is recorded as
            // overflow.
            y = put(p, left, y, width, piece.text, bars.top()) + piece.after;
        }
        // The bar code along the bottom, its number under it.
        const QString number = text(row, m_badge.number);
        // The number is encoded as it is displayed. When encoding fails, no bars are drawn but the
        // caption is still printed.
        const BarCode code = encodeCode128(number);
        if (code.error.isEmpty() && code.modules > 0) {
            // Quiet zones are part of `modules`, so they take up their share of the area. For
            // example, 77 modules across the 56.6 mm area of a card with a logo make a module of
            // about 0.73 mm.
            const double module = bars.width() / code.modules;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const BarCode::Bar &b : code.bars)
                p.drawRect(QRectF(bars.left() + b.start * module, bars.top(), b.width * module,
                                  bars.height()));
        }
        // A long number is set smaller, then wrapped, in the room left under the bars.
        const Fitted caption = fitText(QStringLiteral("N° %1").arg(number), font(7, true),
                                       bars.width(), 3, p.device());
        p.setFont(caption.font);
        p.setPen(Ink);
        // The caption starts 0.3 mm below the bars and may run past the card's edge, where the
        // clip cuts it.
        double below = bars.bottom() + mm(0.3);
        for (const QString &l : caption.lines) {
            p.drawText(QRectF(bars.left(), below, bars.width(), caption.lineHeight),
                       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, l);
            if (m_placed)
                m_placed->push_back({l, bars.width(),
                                     QFontMetricsF(caption.font, p.device()).horizontalAdvance(l)});
            below += caption.lineHeight;
        }
        p.restore();
        // Stroked after restore, outside the clip, so the whole rounded outline shows.
        p.setPen(QPen(Rule, mm(0.25)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card, mm(3), mm(3));
    }

private:
    static QFont font(double points, bool bold = false)
    {
        // Every text on the card uses this one family. PreferNoShaping asks Qt to skip text
        // shaping when the font does not need it.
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
    PlacedTexts *m_placed;
    QString m_school;
};

} // namespace

RenderResult renderBadges(const ReportDefinition &definition, const ReportInputs &inputs,
                          QPagedPaintDevice &device, QString *error, const ReportProgress &progress,
                          PlacedTexts *placed)
{
    // `sources.table` may be empty; a missing table or one with no records ends with "Aucun badge
    // à imprimer.".
    Table *table = inputs.sources.table ? inputs.sources.table(definition.table) : nullptr;
    if (!table || table->RecordCount() == 0) {
        *error = QStringLiteral("Aucun badge à imprimer.");
        return RenderResult::Failed;
    }
    std::vector<int> rows;
    // When the sources carry a true « TousLesBadges », every record is printed. Otherwise only the
    // current row is, with a position below 0 taken as the first row.
    if (inputs.sources.values.value(QStringLiteral("TousLesBadges")).toBool()) {
        for (int r = 0; r < table->RecordCount(); ++r)
            rows.push_back(r);
    } else {
        rows.push_back(std::max(0, table->currentPosition()));
    }
    // A single card gets a page exactly its own size; several get an A4 sheet. Both have zero
    // margins.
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
    // definition.badge is dereferenced here, so a badge report's definition must have it set.
    BadgePainter badge(*definition.badge, inputs, *table, device, placed);
    // This centres the grid on the A4 sheet: left = (210 − 2×85.6 − 4)/2 = 17.4 mm, top = (297 −
    // 5×54 − 4×4)/2 = 5.5 mm.
    const double left = (210.0 - CardsAcross * CardWidth - (CardsAcross - 1) * CardGap) / 2;
    const double top = (297.0 - CardsDown * CardHeight - (CardsDown - 1) * CardGap) / 2;
    const int perPage = CardsAcross * CardsDown;
    for (size_t i = 0; i < rows.size(); ++i) {
        // `place` runs from 0 to 9 on each sheet: column place % 2, row place / 2. A new page
        // begins before the 11th card, the 21st, and so on.
        const int place = int(i % size_t(perPage));
        if (i > 0 && place == 0)
            device.newPage();
        const QPointF at = single
            ? QPointF(0, 0)
            : QPointF(badge.mm(left + (place % CardsAcross) * (CardWidth + CardGap)),
                      badge.mm(top + (place / CardsAcross) * (CardHeight + CardGap)));
        badge.paint(painter, rows[i], at);
        // Progress is reported after each card; a false answer ends the painter and returns
        // Cancelled.
        if (progress && !progress(qint64(i + 1), qint64(rows.size()))) {
            painter.end();
            return RenderResult::Cancelled;
        }
    }
    painter.end();
    return RenderResult::Done;
}

} // namespace tavelo
