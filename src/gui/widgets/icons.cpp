/*
 * appIcon loads an SVG from the resources. tintedIcon renders it at twice the pixel ratio and
 * fills it with one colour; SourceIn keeps each pixel's alpha, so the shape stays.
 */
#include "gui/widgets/icons.h"

#include <QPainter>

namespace tavelo {

QIcon appIcon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QIcon tintedIcon(const char *name, const QColor &colour, int size)
{
    QPixmap pixmap = appIcon(name).pixmap(QSize(size, size), 2.0);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}

} // namespace tavelo
