#pragma once

#include "reportdefinition.h"
#include "reporttext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

class QPainter;

namespace tavelo {

class ListRows;

// The page an attendance grid is laid on: the report's composer, with its page breaks.
class AttendanceSurface
{
public:
    virtual ~AttendanceSurface() = default;
    virtual QPainter *painter() = 0; // null while the report is only measured
    virtual double mm(double v) const = 0;
    virtual double left() const = 0;
    virtual double width() const = 0;
    virtual double top() const = 0; // where the next line goes
    virtual void moveTo(double y) = 0;
    virtual double bottom() const = 0;
    virtual void newPage() = 0;
    virtual QFont font(double points, bool bold = false) const = 0;
    virtual QFontMetricsF metrics(const QFont &font) const = 0;
    // A text fitted to its room: set smaller down to `smallest` points, then over several
    // lines; never cut.
    struct Fitted
    {
        QFont font;
        QStringList lines;
        double lineHeight = 0;
        double height() const { return lineHeight * double(lines.size()); }
    };
    virtual Fitted fit(const QString &text, const QFont &font, double room,
                       double smallest) const = 0;
    // One line of a fitted text, drawn in `r`.
    virtual void text(const QRectF &r, int flags, const QString &text, const QFont &font,
                      const QColor &color)
        = 0;
};

// An attendance sheet's grid: a number, the block's fields, then one empty box column per
// session, titled with its date, for the teacher to mark; the column titles repeat on every page.
void drawAttendanceGrid(AttendanceSurface &surface, const ReportBlock &block, const ListRows &rows,
                        const ReportSources &sources);

// The same grid as titles and rows of text, for the HTML, ODF and plain-text copies.
QStringList attendanceTitles(const ReportBlock &block, const ReportSources &sources);
QStringList attendanceCells(const ReportBlock &block, const ListRows &rows, qint64 row);

} // namespace tavelo
