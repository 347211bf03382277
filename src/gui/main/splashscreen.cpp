#include "splashscreen.h"

#include "core/startup/version.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSplashScreen>
#include <QSvgRenderer>
#include <QThread>
#include <QWindow>

namespace tavelo {

namespace {

constexpr QSize SplashSize(530, 270);

// The drawing with its version badge showing the running program's version.
QByteArray splashDrawing()
{
    QFile file(QStringLiteral(":/splash.svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString svg = QString::fromUtf8(file.readAll());
    static const QRegularExpression badge(QStringLiteral("(<text id=\"version\"[^>]*>)[^<]*"));
    const QRegularExpressionMatch found = badge.match(svg);
    if (found.hasMatch())
        svg.replace(found.capturedEnd(1), found.capturedEnd(0) - found.capturedEnd(1),
                    programVersion());
    return svg.toUtf8();
}

// The picture at the screen's pixel density, so that it stays sharp on a dense screen.
QPixmap splashPicture(qreal devicePixelRatio)
{
    QPixmap picture(SplashSize * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(splashDrawing());
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(SplashSize)));
    return picture;
}

} // namespace

void showSplashScreen(std::chrono::milliseconds delay)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QSplashScreen splash(screen, splashPicture(screen ? screen->devicePixelRatio() : 1.0));
    if (screen)
        splash.move(screen->geometry().center() - splash.rect().center());
    splash.show();
    // The window system must map and paint the window before the wait, which handles nothing.
    const QDeadlineTimer mapped(1000);
    while (!(splash.windowHandle() && splash.windowHandle()->isExposed()) && !mapped.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    splash.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(static_cast<unsigned long>(delay.count()));
    splash.hide();
}

} // namespace tavelo
