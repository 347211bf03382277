/*
 * Fits a text to a width for drawing. It first shrinks the font in quarter-point steps down to a
 * floor. If the text still does not fit on one line, it wraps the text at that last size.
 */
#include "reporttextfit.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace tavelo::detail {

namespace {

// Breaks between words, and inside a word only when it is wider than the room.
QStringList wrappedText(const QString &s, const QFont &f, double room, QPaintDevice *device)
{
    QString text = s;
    // Line separators keep the breaks inside one paragraph of the layout, so each break ends a
    // line.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, f, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(room);
        lines << text.mid(l.textStart(), l.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

} // namespace

Fitted fitText(const QString &s, QFont f, double room, double smallest, QPaintDevice *device)
{
    const auto fits = [&](const QFont &g) {
        // A text with a newline never counts as fitting, so it shrinks to the floor and is always
        // wrapped.
        return !s.contains(u'\n') && QFontMetricsF(g, device).horizontalAdvance(s) <= room;
    };
    // From 10 pt with a floor of 9, the sizes tried are 9.75, 9.5, 9.25 and 9; the check never
    // goes below the floor.
    while (!fits(f) && f.pointSizeF() - 0.25 >= smallest)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return {f, fits(f) ? QStringList{s} : wrappedText(s, f, room, device),
            QFontMetricsF(f, device).height()};
}

} // namespace tavelo::detail
