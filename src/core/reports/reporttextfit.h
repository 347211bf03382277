#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

// Shared by the report's pages and its badges. Not for callers: they include reportrenderer.h.
namespace tavelo::detail {

// A text fitted to a width: set smaller down to a smallest size, then over several lines.
struct Fitted
{
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    double height() const { return lineHeight * double(lines.size()); }
};

Fitted fitText(const QString &s, QFont f, double room, double smallest, QPaintDevice *device);

} // namespace tavelo::detail
